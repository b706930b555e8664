// A headless engine with a fresh preference store and a fresh coin balance, for the shop's screens.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "game/progress/coin.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

namespace shoptest {

struct ShopScene {
    std::unique_ptr<qf::SqlitePrefs> prefs;
    qf::EngineCore e;

    explicit ShopScene(const std::string& name) {
        game::coin::resetForTests();
        prefs = qf::SqlitePrefs::open((qftest::freshDir(name) / "prefs.db").string()).store;
        e.setPrefs(prefs.get());
    }
    ~ShopScene() { game::coin::resetForTests(); }
    void frame() { e.frame(1.0 / 60); }
    int coins() { return game::coin::Instance(*prefs).getcoin(); }
    void setCoins(int n) { game::coin::Instance(*prefs).addCoins(n - coins()); }
    qf::Text& label(const std::string& name) { return e.createObject(name).addComponent<qf::Text>(); }
};

}  // namespace shoptest
