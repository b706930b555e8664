// The campaign level select and the generated-level list, built in code over a preference store.
#include <gtest/gtest.h>

#include <vector>

#include "FlowLevel.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelManeger.h"
#include "game/flow/levelShow.h"

namespace {

// A content folder whose build list holds empty scenes 0 to n, so that a test sees which one loads.
qf::EngineConfig buildOf(const std::string& name, int n) {
    auto dir = qftest::freshDir(name + "_content");
    std::string list;
    for (int i = 0; i <= n; ++i)
        list +=
            std::string(i ? "," : "") + R"({"index": )" + std::to_string(i) + R"(, "file": "empty.json"})";
    qftest::writeFile(dir / "scenes" / "build.json", R"({"scenes": [)" + list + "]}");
    qftest::writeFile(dir / "scenes" / "empty.json", R"({"name": "Empty", "objects": []})");
    qf::EngineConfig config;
    config.contentDir = dir.string();
    return config;
}

// A manager, a play button and `n` level buttons, each with a lock, a frame, a caption and three stars.
struct Select {
    flowtest::Store store;
    qf::EngineCore e;
    game::LevelManeger* manager = nullptr;
    qf::Object* play = nullptr;
    std::vector<game::LevelButton*> buttons;

    // `saved`: the saved "level", or nothing saved when negative.
    Select(const std::string& name, int n, int saved = -1) : store(name), e(buildOf(name, n)) {
        flowtest::resetSingletons();
        e.setPrefs(store.prefs.get());
        if (saved >= 0) store.prefs->setInt("level", saved);
        // Buttons before their manager: the order of the scene does not matter.
        qf::Object& screen = e.createObject("Select");
        for (int i = 1; i <= n; ++i) {
            qf::Object& b = e.createObject("Level" + std::to_string(i), &screen);
            auto& lb = b.addComponent<game::LevelButton>();
            lb.level = i;
            lb.isboss = i == 3;
            lb.text = &b.addComponent<qf::Text>();
            auto& button = b.addComponent<qf::Button>();
            button.interactable = false;
            lb.button = &button;
            lb.block = &e.createObject("Lock", &b);
            lb.highlight = &e.createObject("Frame", &b);
            lb.highlight->setActive(false);
            for (int s = 0; s < 3; ++s)
                lb.stars.push_back(&e.createObject("Star" + std::to_string(s), &b).addComponent<qf::Image>());
            buttons.push_back(&lb);
        }
        play = &e.createObject("Play", &screen);
        play->setActive(false);
        qf::Object& m = e.createObject("Manager", &screen);
        manager = &m.addComponent<game::LevelManeger>();
        manager->playbtn = play;
        for (auto* b : buttons) b->levelManeger = manager;
    }
    void frame() { e.frame(1.0 / 60); }
    bool open(int level) {
        auto* b = buttons[size_t(level - 1)];
        return b->button->interactable && !b->block->activeSelf();
    }
    bool lit(int level) { return buttons[size_t(level - 1)]->highlight->activeSelf(); }
};

TEST(LevelSelect, OpenLevelsAndThePreselectedOneFollowTheSavedLevel) {
    struct Case {
        int saved;  // 0: nothing saved
        int open;
    };
    for (Case c : {Case{0, 1}, Case{3, 3}}) {
        Select s("select_" + std::to_string(c.saved), 4, c.saved ? c.saved : -1);
        s.frame();
        for (int l = 1; l <= 4; ++l) {
            EXPECT_EQ(s.open(l), l <= c.open) << "saved " << c.saved << ", level " << l;
            EXPECT_EQ(s.lit(l), l == c.open) << "saved " << c.saved << ", level " << l;
            // A locked tile's caption is hidden under its lock.
            EXPECT_EQ(s.buttons[size_t(l - 1)]->text->enabled(), l <= c.open) << "level " << l;
        }
        EXPECT_TRUE(s.play->activeSelf());
        EXPECT_EQ(s.manager->levelButton.get(), s.buttons[size_t(c.open - 1)]);
        EXPECT_EQ(s.buttons[0]->text->text, "1");
        EXPECT_EQ(s.buttons[2]->text->text, "boss");
    }
}

TEST(LevelSelect, StarsShowTheBestRunAtFullAlpha) {
    Select s("select_stars", 2);
    s.store.prefs->setInt("stars1", 2);
    s.store.prefs->setInt("stars2", 7);
    s.frame();
    auto alphas = [&](int level) {
        std::vector<float> a;
        for (auto& img : s.buttons[size_t(level - 1)]->stars) a.push_back(img->color.a);
        return a;
    };
    EXPECT_EQ(alphas(1), (std::vector<float>{1, 1, 0.2f}));
    EXPECT_EQ(alphas(2), (std::vector<float>{1, 1, 1}));
    s.buttons[0]->stars[2]->color = {0.9f, 0.8f, 0.1f, 1};
    s.buttons[0]->setStarts(0);
    EXPECT_EQ(s.buttons[0]->stars[2]->color, (qf::Color{0.9f, 0.8f, 0.1f, 0.2f}));  // the tint stays
}

TEST(LevelSelect, SelectingMovesTheFrameAndPlayLoadsTheSelectedLevel) {
    Select s("select_move", 3, 2);
    s.frame();
    s.buttons[1]->select();
    s.buttons[0]->select();
    EXPECT_TRUE(s.lit(1));
    EXPECT_FALSE(s.lit(2));
    EXPECT_FALSE(s.lit(3));
    s.manager->loadLevel();
    s.frame();
    EXPECT_EQ(s.e.sceneIndex(), 1);
}

TEST(LevelSelect, PlayDoesNothingWithoutAnOpenSelection) {
    Select s("select_none", 3, 0);  // below every level: nothing preselected
    s.frame();
    EXPECT_FALSE(s.play->activeSelf());
    s.manager->loadLevel();
    s.buttons[2]->select();  // a locked level selected by code
    s.manager->loadLevel();
    s.frame();
    EXPECT_EQ(s.e.sceneIndex(), -1);  // still the scene built in code
}

TEST(LevelSelect, NextLevelTwiceSavesAndOpensOnTheNextFrame) {
    Select s("select_next", 4, 2);
    s.frame();
    s.manager->nextLevel();
    s.manager->nextLevel();
    EXPECT_EQ(s.store.prefs->getInt("level", 0), 4);
    EXPECT_FALSE(s.open(3));
    s.frame();
    EXPECT_TRUE(s.open(3));
    EXPECT_TRUE(s.open(4));
    EXPECT_TRUE(s.buttons[3]->text->enabled());  // the caption shows once the lock is gone
}

TEST(LevelSelect, GeneratedLevelsAreDoneNextOrLocked) {
    struct Case {
        int saved;                // 0: nothing saved
        std::vector<char> marks;  // per level 1..5: 'd' done, 'n' next, '-' locked
    };
    for (Case c : {Case{0, {'n', '-', '-', '-', '-'}}, Case{3, {'d', 'd', 'd', 'n', '-'}}}) {
        flowtest::Store store("generated_" + std::to_string(c.saved));
        flowtest::resetSingletons();
        qf::EngineCore e;
        e.setPrefs(store.prefs.get());
        if (c.saved) store.prefs->setInt("level", c.saved);
        std::vector<game::levelShow*> entries;
        for (int l = 1; l <= 5; ++l) {
            qf::Object& o = e.createObject("Entry" + std::to_string(l));
            auto& ls = o.addComponent<game::levelShow>();
            ls.level = l;
            ls.txt = &o.addComponent<qf::Text>();
            ls.image1 = &e.createObject("Next", &o);
            ls.image2 = &e.createObject("Done", &o);
            ls.image1->setActive(false);
            ls.image2->setActive(false);
            ls.block = &e.createObject("Lock", &o);  // shown in the scene until the level opens
            o.addComponent<qf::Button>();
            entries.push_back(&ls);
        }
        e.frame(1.0 / 60);
        for (int l = 1; l <= 5; ++l) {
            auto* ls = entries[size_t(l - 1)];
            char mark = ls->image2->activeSelf() ? 'd' : ls->image1->activeSelf() ? 'n' : '-';
            EXPECT_EQ(mark, c.marks[size_t(l - 1)]) << "saved " << c.saved << ", level " << l;
            EXPECT_EQ(ls->block->activeSelf(), mark == '-')
                << "the lock, saved " << c.saved << ", level " << l;
            // Focus from the keys or the pad passes over a locked tile.
            EXPECT_EQ(ls->object().getComponent<qf::Button>()->interactable, mark != '-') << "level " << l;
        }
        EXPECT_EQ(entries[3]->txt->text, "Level 4");
        // Only an open level starts, and it says which one to play.
        int next = c.saved + 1;
        entries[size_t(next)]->show();  // the one after the next: locked
        EXPECT_EQ(store.prefs->getInt("loadlevel", -1), -1);
        entries[size_t(next - 1)]->show();
        EXPECT_EQ(store.prefs->getInt("loadlevel", -1), next);
    }
}

}  // namespace
