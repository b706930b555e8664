// A campaign level's flow objects built in code: the flow controller, the end screen, their panels and
// labels, on a headless engine with a fresh preference store.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "game/ads/AdsManager.h"
#include "game/audio/audioManage.h"
#include "game/flow/endMenu.h"
#include "game/flow/mainMenu.h"
#include "game/progress/coin.h"
#include "game/progress/score.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

namespace flowtest {

// Every process-wide holder starts afresh for each test.
inline void resetSingletons() {
    game::coin::resetForTests();
    game::score::resetForTests();
    game::audioManage::resetForTests();
    game::AdsManager::resetForTests();
}

// Opens a preference database in a directory named after the test and owns it for as long as the
// fixture lives.
struct Store {
    std::unique_ptr<qf::SqlitePrefs> prefs;
    explicit Store(const std::string& name) {
        auto r = qf::SqlitePrefs::open((qftest::freshDir(name) / "prefs.db").string());
        prefs = std::move(r.store);
    }
};

struct FlowLevel {
    // Declared before the engine on purpose: members are destroyed in reverse order, and the
    // engine holds a plain pointer to these preferences until it is gone.
    Store store;
    qf::EngineCore e;
    game::mainMenu* menu = nullptr;
    game::endMenu* end = nullptr;
    qf::Object* endpanel = nullptr;
    qf::Object* winpanel = nullptr;
    qf::Object* losepanel = nullptr;
    qf::Object* x2coin = nullptr;
    qf::Object* continueBtn = nullptr;
    qf::Text* coinTxt = nullptr;
    qf::Text* starsTxt = nullptr;
    qf::Text* starTxtgame = nullptr;

    explicit FlowLevel(const std::string& name, int level = 1, qf::EngineConfig config = {})
        : store(name), e(config) {
        // The holders are shared by the whole process, so building a second FlowLevel in one test
        // also resets those the first was using. Finish with one level before building the next.
        resetSingletons();
        e.setPrefs(store.prefs.get());
        qf::Object& ui = e.createObject("Ui");
        endpanel = &e.createObject("EndPanel", &ui);
        winpanel = &e.createObject("Win", endpanel);
        losepanel = &e.createObject("Lose", endpanel);
        x2coin = &e.createObject("Double", winpanel);
        continueBtn = &e.createObject("Continue", losepanel);
        coinTxt = &e.createObject("Coins", endpanel).addComponent<qf::Text>();
        starsTxt = &e.createObject("Stars", winpanel).addComponent<qf::Text>();
        // Hangs under the Ui object and not the end panel, so the counter stays visible while that
        // panel is hidden.
        starTxtgame = &e.createObject("StarCounter", &ui).addComponent<qf::Text>();
        // Hidden before the first frame, so a test can take an active end panel as the sign that
        // the run has ended.
        endpanel->setActive(false);

        qf::Object& flow = e.createObject("Flow");
        end = &flow.addComponent<game::endMenu>();
        end->coinTxt = coinTxt;
        end->starsTxt = starsTxt;
        end->starTxtgame = starTxtgame;
        end->panel = endpanel;
        end->x2coin = x2coin;
        end->countiueBtn = continueBtn;
        menu = &flow.addComponent<game::mainMenu>();
        menu->level = level;
        menu->endpanel = endpanel;
        menu->winpanel = winpanel;
        menu->losepanel = losepanel;
        menu->endMenu = end;
        // Runs once all references are set, so the components meet a fully wired level on their
        // first frame.
        e.frame(1.0 / 60);
    }
    qf::Prefs& prefs() { return *store.prefs; }
    // Reads the balance from the shared coin holder, not from the label, so tests can compare the
    // two.
    int balance() { return game::coin::Instance(prefs()).getcoin(); }
};

}  // namespace flowtest
