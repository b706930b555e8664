// A headless engine with a physics world, and a component that counts the contacts it is told about.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineCore.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"

namespace physicstest {

constexpr double kFrame = 1.0 / 60;

struct Heard {
    std::string what;   // "triggerEnter", "collisionStay", ...
    std::string other;  // the other party's object name
    std::string tag;
    int64_t step;
};

// Counts physics steps (its fixedUpdate) and writes down every contact hook.
struct ContactLog : qf::Component {
    std::vector<Heard>* heard = nullptr;
    int64_t* steps = nullptr;
    // Called on the first collision begin, e.g. to remove things from inside a handler.
    std::function<void(const qf::Contact&)> onHit;

    void put(const char* what, const qf::Contact& c) {
        if (heard)
            heard->push_back(
                {what, c.other ? c.other->name() : "(gone)", std::string(c.otherTag), steps ? *steps : 0});
    }
    void fixedUpdate() override {
        if (steps) ++*steps;
    }
    void onTriggerEnter(const qf::Contact& c) override { put("triggerEnter", c); }
    void onTriggerStay(const qf::Contact& c) override { put("triggerStay", c); }
    void onTriggerExit(const qf::Contact& c) override { put("triggerExit", c); }
    void onCollisionEnter(const qf::Contact& c) override {
        put("collisionEnter", c);
        if (onHit) onHit(c);
    }
    void onCollisionStay(const qf::Contact& c) override { put("collisionStay", c); }
    void onCollisionExit(const qf::Contact& c) override { put("collisionExit", c); }
};

inline int count(const std::vector<Heard>& h, const std::string& what, const std::string& other = "") {
    int n = 0;
    for (auto& e : h)
        if (e.what == what && (other.empty() || e.other == other)) ++n;
    return n;
}

struct World {
    qf::EngineCore e;
    qf::PhysicsSystem* physics;
    World() {
        physics = static_cast<qf::PhysicsSystem*>(&e.addSystem(std::make_unique<qf::PhysicsSystem>(e)));
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) e.frame(kFrame);
    }
    qf::Object& box(const std::string& name, qf::Vec2 at, qf::Vec2 size, bool body, bool trigger = false) {
        auto& o = e.createObject(name);
        o.setPosition({at.x, at.y, 0});
        auto& c = o.addComponent<qf::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        if (body) o.addComponent<qf::Rigidbody>();
        return o;
    }
};

}  // namespace physicstest
