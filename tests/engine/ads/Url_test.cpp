/*
 * Checks how text is escaped for a URL query and which links an engine with a UrlSystem agrees to
 * open, comparing the results with its diagnostics, state dump and log.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "engine/core/StateDump.h"
#include "engine/sdl/UrlSystem.h"
#include "platform/Url.h"

using namespace qf;

TEST(Url, EscapeQueryUsesFormEncoding) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A space becomes "+", so a literal "+" has to become "%2B" to stay distinct. Escaping goes
    // byte by byte: the two UTF-8 bytes of the accented letter give "%C3%A9".
    std::vector<Case> cases = {
        {"", ""},
        {"Quiverfell", "Quiverfell"},
        {"two words", "two+words"},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"a+b&c=d?e#f/g", "a%2Bb%26c%3Dd%3Fe%23f%2Fg"},
        {"100% @home", "100%25+%40home"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"line\nbreak", "line%0Abreak"},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlOpener::escapeQuery(c.in), c.out) << c.in;
    // With no punctuation kept, only letters and digits stay as they are.
    std::vector<Case> strict = {
        {"Quiverfell 2", "Quiverfell+2"},
        {"a-b_c.d~e", "a%2Db%5Fc%2Ed%7Ee"},
        {"caf\xC3\xA9!", "caf%C3%A9%21"},
    };
    for (const Case& c : strict) EXPECT_EQ(UrlOpener::escapeQuery(c.in, ""), c.out) << c.in;
}

TEST(Url, OnlyMailAndWebLinksOpenAndEachIsRecorded) {
    EngineCore e;
    e.addSystem(std::make_unique<UrlSystem>(e, true));
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme matches in either case, and an address without one is refused. The last two have
    // an accepted scheme but fail for their raw space and line break.
    std::vector<Case> cases = {
        {"mailto:support@example.org?subject=Quiverfell&body=", true},
        {"https://example.org/quiverfell", true},
        {"HTTP://example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"quiverfell.org", false},
        {"https://example.org/a b", false},
        {"mailto:a@b.org?body=x\nBcc:c@d.org", false},
    };
    std::vector<std::string> opened;
    for (const Case& c : cases) {
        EXPECT_EQ(e.urls().open(c.url), c.opens) << c.url;
        if (c.opens) opened.push_back(c.url);
    }
    e.urls().open(cases[0].url);  // twice is twice
    opened.push_back(cases[0].url);
    // Exact equality also checks the order, and that no refused link was recorded.
    EXPECT_EQ(e.diagnostics().urls, opened);
    EXPECT_EQ(buildStateDump(e)["urls"], nlohmann::json(opened));
    int refusals = 0;
    // rfind with position 0 can match only at the start, so this counts warnings that begin with
    // "refusing".
    for (auto& l : e.log().entries())
        refusals += l.level == LogLevel::Warning && l.text.rfind("refusing", 0) == 0;
    // One for each false row in the table; adding a refused case means raising this number.
    EXPECT_EQ(refusals, 5);
}
