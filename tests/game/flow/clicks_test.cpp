// Every button of the menus and of the pause and end panels clicks, once: through the sound buttons'
// manager or through the panel switcher, which clicks itself.
#include <gtest/gtest.h>

#include "FlowLevel.h"

namespace {

int clicks(const qf::Button& b) {
    int n = 0;
    for (const qf::UiBinding& k : b.onClick)
        if ((k.component == "soundManage" && k.operation == "clickSound") ||
            (k.component == "panelActivate" && k.operation == "activate"))
            ++n;
    return n;
}

TEST(Clicks, EveryMenuAndPanelButtonClicksOnce) {
    struct Case {
        int scene;
        const char* under;  // the buttons below this object
    };
    for (Case c : {Case{0, "Canvas"}, Case{1, "Game/HUD/PausePanel"}, Case{1, "Game/HUD/EndPanel"},
                   Case{3, "Game/HUD/EndPanel"}}) {
        flowtest::Store store("clicks_" + std::to_string(c.scene));
        flowtest::resetSingletons();
        qf::EngineCore e;
        e.setPrefs(store.prefs.get());
        ASSERT_EQ(e.loadSceneNow(c.scene), "");
        qf::Object* root = e.find(c.under);
        ASSERT_NE(root, nullptr) << c.under;
        int buttons = 0;
        for (qf::Button* b : root->getComponentsInChildren<qf::Button>(true)) {
            ++buttons;
            EXPECT_EQ(clicks(*b), 1) << e.pathOf(b->object());
        }
        EXPECT_GT(buttons, 3) << c.under;
    }
}

}  // namespace
