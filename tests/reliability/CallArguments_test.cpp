// "call" lines are checked when the input file is read, sums of currencies hold at the int range, and a
// count that allocates is bounded.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/core/SqlitePrefs.h"
#include "game/progress/coin.h"
#include "game/progress/colletion.h"
#include "platform/Render.h"
#include "support/TestUtil.h"

using namespace qf;

// Runs each argument through the parser alone, with no scene loaded, so a bad call is found before
// the game starts. 25.0 passes because it is a whole number, and 2.5 does not. -1e300 is whole too
// but far outside an int, and a string or a bool is refused even if it could be converted.
TEST(CallArguments, EveryArgumentIsCheckedAtTheLineCheck) {
    struct Case {
        const char* args;
        const char* mustSay;  // empty: accepted
    } cases[] = {
        {"[25]", ""},
        {"[25.0]", ""},
        {"[2.5]", "whole number"},
        {"[3000000000]", "outside the range"},
        {"[-1e300]", "outside the range"},
        {"[18446744073709551615]", "outside the range"},
        {"[\"25\"]", "expected an integer"},
        {"[true]", "expected an integer"},
    };
    for (auto& c : cases) {
        InputScript s;
        std::string text =
            "{\"frame\": 1, \"joystick\": [0, 0]}\n{\"frame\": 3, \"call\": \"endMenu.addCoin\", \"args\": " +
            std::string(c.args) + "}\n";
        std::string err = parseInputScriptText(text, "in.jsonl", s);
        if (!*c.mustSay) {
            EXPECT_EQ(err, "") << c.args;
            continue;
        }
        EXPECT_NE(err.find("in.jsonl: line 2"), std::string::npos) << c.args << ": " << err;
        EXPECT_NE(err.find("argument 1"), std::string::npos) << c.args << ": " << err;
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << c.args << ": " << err;
    }
}

// Sums stop at the ends of the int range instead of wrapping round. The reset comes first so that
// the balance starts from this test's own empty store, and again at the end so that later tests do
// not meet these values.
TEST(CallArguments, CoinAndGemSumsHoldAtTheIntRange) {
    game::coin::resetForTests();
    auto opened = SqlitePrefs::open((qftest::freshDir("saturate") / "p.db").string());
    ASSERT_TRUE(opened.store) << opened.error;
    Prefs& prefs = *opened.store;
    game::coin& balance = game::coin::Instance(prefs);
    balance.addCoins(INT_MAX);
    balance.addCoins(INT_MAX);
    EXPECT_EQ(balance.getcoin(), INT_MAX);
    EXPECT_EQ(prefs.getInt("coins"), INT_MAX);
    // The first removal gives 0, the second -2147483647, and the third would go below the range,
    // so it stops at INT_MIN.
    balance.removeCoin(INT_MAX);
    balance.removeCoin(INT_MAX);
    balance.removeCoin(INT_MAX);
    EXPECT_EQ(balance.getcoin(), INT_MIN);
    game::colletion::addGems(prefs, INT_MAX);
    game::colletion::addGems(prefs, 5);
    EXPECT_EQ(game::colletion::getGems(prefs), INT_MAX);
    // Removing INT_MIN means adding 2147483648, which does not fit an int, so a plain negation
    // would overflow. The sum must stay at INT_MAX.
    game::colletion::removeGems(prefs, INT_MIN);
    EXPECT_EQ(game::colletion::getGems(prefs), INT_MAX);
    game::coin::resetForTests();
}

TEST(CallArguments, ALineCountIsBounded) {
    EngineCore e;
    Object& o = e.createObject("Line");
    auto& line = o.addComponent<LineRenderer>();
    line.setPositionCount(INT_MAX);
    EXPECT_EQ(line.points.size(), size_t(LineRenderer::kMaxPositions));
    // A negative count empties the line; turned into a size unchecked, it would become a huge
    // number.
    line.setPositionCount(-5);
    EXPECT_TRUE(line.points.empty());
}
