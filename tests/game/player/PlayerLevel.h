// A level built in code around the player manager: a player template with hit points, the life counter,
// the flow controller and the end screen, on a headless engine with physics and a fresh preference store.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/audio/audioManage.h"
#include "game/flow/endMenu.h"
#include "game/flow/mainMenu.h"
#include "game/player/health.h"
#include "game/player/playerManeger.h"
#include "game/progress/coin.h"
#include "game/progress/score.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

namespace playertest {

// The store is declared before the engine because members are destroyed in reverse order: the
// engine keeps a plain pointer to the store and has to go first. The other pointers refer to
// objects that the engine owns.
struct PlayerLevel {
    std::unique_ptr<qf::SqlitePrefs> prefs;
    qf::EngineCore e;
    qf::Object* templates = nullptr;
    qf::Object* tpl = nullptr;
    qf::Object* start = nullptr;
    game::mainMenu* menu = nullptr;
    game::endMenu* end = nullptr;
    game::playerManeger* pm = nullptr;
    qf::Object* endpanel = nullptr;
    qf::Object* losepanel = nullptr;
    qf::Text* lives = nullptr;

    // Builds everything but starts nothing: `begin` runs the first frame, so a test may set prefs first.
    explicit PlayerLevel(const std::string& name) {
        // These three keep state outside any one level, so without the resets a test would start
        // with what the previous one left behind.
        game::coin::resetForTests();
        game::score::resetForTests();
        game::audioManage::resetForTests();
        prefs = qf::SqlitePrefs::open((qftest::freshDir(name) / "prefs.db").string()).store;
        e.setPrefs(prefs.get());
        e.addSystem(std::make_unique<qf::PhysicsSystem>(e));

        templates = &e.createObject("Templates");
        // Switched off before the template is built, so the template itself never plays; the
        // player in the level is the one held in the manager's `ply`.
        templates->setActive(false);
        tpl = &e.createObject("Player", templates);
        tpl->setTag("Player");
        auto& body = tpl->addComponent<qf::Rigidbody>();
        // There is no floor here, so with gravity the player would fall out of the level.
        body.setGravityScale(0);
        tpl->addComponent<qf::BoxCollider>();
        auto& h = tpl->addComponent<game::health>();
        h.isPlayer = true;
        h.maxHealthAmount = 100;

        start = &e.createObject("Start");
        start->setPosition({-5, 0, 0});
        endpanel = &e.createObject("EndPanel");
        losepanel = &e.createObject("Lose", endpanel);
        // The lose panel is a child, so it stays hidden with its parent until the end panel is
        // shown.
        endpanel->setActive(false);
        auto& flow = e.createObject("Flow");
        end = &flow.addComponent<game::endMenu>();
        end->panel = endpanel;
        menu = &flow.addComponent<game::mainMenu>();
        menu->level = 1;
        menu->endpanel = endpanel;
        menu->losepanel = losepanel;
        menu->endMenu = end;
        lives = &e.createObject("Lives").addComponent<qf::Text>();
        pm = &e.createObject("Manager").addComponent<game::playerManeger>();
        pm->player = tpl;
        pm->spondPosition = start;
        pm->mainMenu = menu;
        pm->text = lives;
        // Closes the ring from manager to menu to end screen and back, so it has to wait until the
        // manager exists.
        end->playerManeger = pm;
    }
    void begin() { e.frame(1.0 / 60); }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.99 seconds is 59.4 frames and runs 59, while a
        // product just under a whole number doesn't lose a frame.
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) e.frame(1.0 / 60);
    }
    qf::Object* player() { return pm->ply.get(); }
    void killPlayer() {
        // A failed ASSERT leaves only this helper, not the test that called it, but it does keep
        // the null pointer from being used below.
        ASSERT_NE(player(), nullptr);
        player()->getComponent<game::health>()->reduceHealth(1000);
    }
    int livePlayers() {
        int n = 0;
        // A dead player may still be present as an object, so finding its health is not enough to
        // count it as alive.
        for (auto* h : e.findObjectsOfType<game::health>())
            if (h->isPlayer && !h->dead) ++n;
        return n;
    }
};

}  // namespace playertest
