// The shop as the menu shows it: buying a shield use, a bow skin and placing ice arrows in slot 2, with
// the real content.
#include <gtest/gtest.h>

#include "FlowLevel.h"
#include "engine/core/EngineCore.h"
#include "game/progress/coin.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace {

struct Menu {
    flowtest::Store store;
    qf::EngineCore e;
    explicit Menu(const std::string& name) : store(name) {
        flowtest::resetSingletons();
        e.setPrefs(store.prefs.get());
    }
    ~Menu() { flowtest::resetSingletons(); }
    void frame() { e.frame(1.0 / 60); }
    // Taps the button at `path` under the shop, as a finger would: only an active, interactable one works.
    void press(const std::string& path) {
        qf::Object* o = e.find("Canvas/Panels/Shop/Content/" + path);
        ASSERT_NE(o, nullptr) << path;
        auto* b = o->getComponent<qf::Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy() && b->interactable) << path;
        b->press();
        frame();
    }
    std::string label(const std::string& path) {
        qf::Object* o = e.find("Canvas/Panels/Shop/Content/" + path);
        auto* t = o ? o->getComponent<qf::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
};

TEST(ShopMenu, BuysAShieldUseASkinAndPlacesIceArrowsInSlotTwo) {
    Menu m("shop_menu");
    m.store.prefs->setInt("coins", 150);
    ASSERT_EQ(m.e.loadSceneNow(0), "");
    m.frame();
    qf::Object* tab = m.e.find("Canvas/Tabs/ShopTab");
    ASSERT_TRUE(tab);
    tab->getComponent<qf::Button>()->press();
    m.frame();
    m.frame();
    EXPECT_EQ(m.label("Top/Gems/Count"), "10");
    EXPECT_EQ(m.label("Top/Coins/Count"), "150");
    EXPECT_EQ(m.label("Pages/Skills/ShieldUses/Value/Count"), "2");

    m.press("Pages/Skills/ShieldUses/Buy");
    EXPECT_EQ(m.store.prefs->getInt("shild001", -1), 3);
    EXPECT_EQ(game::coin::Instance(*m.store.prefs).getcoin(), 30);
    EXPECT_EQ(m.label("Pages/Skills/ShieldUses/Value/Count"), "3");

    m.press("Tabs/Bows");
    m.press("Pages/Bows/Grid/Skin1");  // a preview: the worn skin stays
    EXPECT_EQ(m.store.prefs->getInt("bowskin", -1), 0);
    m.press("Pages/Bows/Buy");
    EXPECT_EQ(m.store.prefs->getInt("bowskin", -1), 1);
    EXPECT_EQ(m.store.prefs->getString("bowskinstr", ""), "0,1");
    EXPECT_EQ(m.store.prefs->getInt("gem", -1), 5);

    // Ice sits in slot 1: move piercing arrows there first, then ice into slot 2.
    m.press("SlotsButton");
    m.press("Slots/Types/Type4");
    EXPECT_EQ(m.store.prefs->getInt("aroowslot1", -1), 4);
    m.press("Slots/Slot2");
    m.press("Slots/Types/Type1");
    EXPECT_EQ(m.store.prefs->getInt("aroowslot2", -1), 1);
    EXPECT_EQ(m.label("Slots/Slot2/Count"), "2");
}

}  // namespace
