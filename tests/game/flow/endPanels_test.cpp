// The result panels of the end screen and the reward popups over the player.
#include <gtest/gtest.h>

#include "FlowLevel.h"
#include "game/flow/resultPanel.h"
#include "game/flow/rewardPopup.h"
#include "game/flow/txtAnimation.h"
#include "game/player/playerManeger.h"

namespace {

// A win panel with three slots, a coin label, the double-coins offer and the two ways on.
struct WinPanel {
    flowtest::FlowLevel l;
    game::resultPanel* rp;
    qf::Object* next;
    qf::Object* generated;
    // The panel is switched off before the component is added and stays off until the win, so
    // resultPanel has its slots, labels and buttons by the time it is shown.
    WinPanel(const std::string& name, qf::EngineConfig config = {}) : l(name, 1, config) {
        auto& panel = *l.winpanel;
        panel.setActive(false);
        rp = &panel.addComponent<game::resultPanel>();
        rp->endMenu = l.end;
        for (int k = 0; k < 3; ++k)
            rp->starSlots.push_back(&l.e.createObject("Slot", &panel).addComponent<qf::Image>());
        rp->coinTxt = &l.e.createObject("RunCoins", &panel).addComponent<qf::Text>();
        rp->x2coin = l.x2coin;
        next = &l.e.createObject("Next", &panel);
        generated = &l.e.createObject("Generated", &panel);
        generated->setActive(false);
        l.menu->nextButton = next;
        rp->generatedButton = generated;
    }
    // Turns the slots' sprites into a short string in slot order, so two stars out of three read
    // "**." and a failure shows which slot is wrong.
    std::string slots() {
        std::string s;
        for (auto& r : rp->starSlots) s += r->sprite == "ui/icon_star" ? '*' : '.';
        return s;
    }
};

TEST(EndPanels, TheWinShowsTheRunsStarsAndCoinsAndOffersDoublingOnlyForCoins) {
    struct Case {
        int stars, coins;
        const char* slots;
        bool offer;
    };
    // Stars and coins vary apart from each other: no coins means no offer, and even 5 coins are
    // enough for one.
    for (Case c : {Case{0, 0, "...", false}, Case{2, 40, "**.", true}, Case{3, 5, "***", true}}) {
        WinPanel w("endpanel_" + std::to_string(c.stars));
        for (int i = 0; i < c.stars; ++i) w.l.end->addStars(1);
        if (c.coins) w.l.end->addCoin(c.coins);
        w.l.menu->winLevel();
        w.l.e.frame(1.0 / 60);
        EXPECT_EQ(w.slots(), c.slots);
        EXPECT_EQ(w.rp->coinTxt->text, std::to_string(c.coins));
        EXPECT_EQ(w.l.x2coin->activeSelf(), c.offer) << c.coins;
        EXPECT_FALSE(w.generated->activeSelf());
        if (c.offer) {
            // Doubling happens while the panel is already open, so the label has to follow a
            // change made after it was shown: 40 becomes 80 and 5 becomes 10, one frame later.
            w.l.end->doubleCoin();
            w.l.e.frame(1.0 / 60);
            EXPECT_EQ(w.rp->coinTxt->text, std::to_string(2 * c.coins));
        }
    }
}

TEST(EndPanels, TheLastCampaignLevelOffersTheGeneratedLevelsInsteadOfNext) {
    struct Case {
        int scene;
        bool generatedBuilt;
        bool next, generated;
    };
    // Level 2 leads on to the next level. Level 3 hides Next in both of its cases, and the
    // generated levels are offered only when the build list holds scene 4.
    for (Case c : {Case{2, true, true, false}, Case{3, false, false, false}, Case{3, true, false, true}}) {
        std::string name = "endpanel_scene" + std::to_string(c.scene) + (c.generatedBuilt ? "_4" : "");
        auto dir = qftest::freshDir(name);
        // The build list is written to a fresh content folder for each case. All entries share one
        // empty scene file, so the cases differ in the scene numbers that exist and not in what
        // the scenes hold.
        std::string list = R"({"index": 2, "file": "empty.json"}, {"index": 3, "file": "empty.json"})";
        if (c.generatedBuilt) list += R"(, {"index": 4, "file": "empty.json"})";
        qftest::writeFile(dir / "scenes" / "build.json", R"({"scenes": [)" + list + "]}");
        qftest::writeFile(dir / "scenes" / "empty.json", R"({"name": "Empty", "objects": []})");
        flowtest::Store store(name + "_prefs");
        // Each pass has its own preference store, so singletons kept from the pass before are
        // dropped before this engine starts.
        flowtest::resetSingletons();
        qf::EngineConfig config;
        config.contentDir = dir.string();
        qf::EngineCore e(config);
        e.setPrefs(store.prefs.get());
        // Loading comes before the objects are made, so the engine stands in scene `c.scene` and
        // the flow objects are added to that scene.
        ASSERT_EQ(e.loadSceneNow(c.scene), "");
        auto& flow = e.createObject("Flow");
        auto& end = flow.addComponent<game::endMenu>();
        auto& panel = e.createObject("Win");
        panel.setActive(false);
        auto& rp = panel.addComponent<game::resultPanel>();
        rp.endMenu = &end;
        auto& menu = flow.addComponent<game::mainMenu>();
        menu.level = c.scene;
        menu.winpanel = &panel;
        menu.endMenu = &end;
        menu.nextButton = &e.createObject("Next", &panel);
        // Unlike in WinPanel, neither button is switched off here, so a false expected below has
        // to come from the win hiding it.
        rp.generatedButton = &e.createObject("Generated", &panel);
        e.frame(1.0 / 60);
        menu.winLevel();
        // Read straight after winLevel with no frame between, so the choice of button must be made
        // by the time that call returns.
        EXPECT_EQ(menu.nextButton->activeSelf(), c.next) << name;
        EXPECT_EQ(rp.generatedButton->activeSelf(), c.generated) << name;
    }
}

TEST(EndPanels, RewardsFloatUpOverThePlayerAndStack) {
    flowtest::FlowLevel l("popups");
    auto& shelf = l.e.createObject("Templates");
    // The template has the same name as its copies. It rests under an inactive parent so that the
    // search by name below counts the two copies and not the template.
    shelf.setActive(false);
    auto& tpl = l.e.createObject("Popup", &shelf);
    tpl.addComponent<qf::Text>();
    tpl.addComponent<game::txtAnimation>();
    auto& player = l.e.createObject("Player");
    // Away from the origin, so a popup that ignored the player's place would fail the check on x.
    player.setPosition({4, 1, 0});
    auto& pm = l.e.createObject("Manager").addComponent<game::playerManeger>();
    // The player is given to the manager by hand; no spawning is needed for the popups to find
    // him.
    pm.ply = &player;
    auto& rp = l.e.createObject("Rewards").addComponent<game::rewardPopup>();
    rp.endMenu = l.end;
    rp.playerManeger = &pm;
    rp.popup = &tpl;
    l.e.frame(1.0 / 60);
    l.end->addCoin(70);
    l.end->addStars(1);
    l.e.frame(1.0 / 60);
    std::vector<qf::Text*> shown;
    for (auto* t : l.e.findObjectsOfType<qf::Text>())
        if (t->object().name() == "Popup") shown.push_back(t);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->text, "+70");
    EXPECT_EQ(shown[1]->text, "+1 \u2605");
    EXPECT_NEAR(shown[0]->object().position().x, 4, 1e-4f);
    // Both rewards came in the same frame, so without stacking the two texts would lie on each
    // other. The second must sit more than half a unit higher.
    EXPECT_GT(shown[1]->object().position().y, shown[0]->object().position().y + 0.5f);
    // Both fade out and go.
    for (int i = 0; i < 60; ++i) l.e.frame(1.0 / 60);
    int left = 0;
    // The comparison adds 1 for each popup still there, so zero after 60 frames, one second, means
    // both are gone.
    for (auto* t : l.e.findObjectsOfType<qf::Text>()) left += t->object().name() == "Popup";
    EXPECT_EQ(left, 0);
}

}  // namespace
