// A headless engine with physics and a "Player" body that tests place by hand, for the level objects.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EngineCore.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/audio/audioManage.h"
#include "platform/Physics.h"

namespace leveltest {

struct LevelWorld {
    qf::EngineCore e;
    qf::Object* player = nullptr;

    explicit LevelWorld(qf::EngineConfig config = {}) : e(config) {
        game::audioManage::resetForTests();
        e.addSystem(std::make_unique<qf::PhysicsSystem>(e));
        player = &e.createObject("Player");
        player->setTag("Player");
        player->setPosition({-50, 0, 0});
        auto& rb = player->addComponent<qf::Rigidbody>();
        rb.setGravityScale(0);
        player->addComponent<qf::BoxCollider>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0 / 60);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // A trigger box at `at`, optionally with a body of `type`.
    qf::Object& triggerAt(const char* name, qf::Vec3 at, qf::Vec2 size = {2, 2}) {
        auto& o = e.createObject(name);
        o.setPosition(at);
        auto& box = o.addComponent<qf::BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        return o;
    }
    qf::Object& point(const char* name, qf::Vec3 at) {
        auto& o = e.createObject(name);
        o.setPosition(at);
        return o;
    }
};

}  // namespace leveltest
