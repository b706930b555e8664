// A pile of falling boxes through the engine's physics (components, pose sync, contact reports) against a
// raw Box2D world with the same bodies: the ratio is the engine's overhead per physics step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/core/EngineCore.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"

namespace {

constexpr float kStep = 0.02f;

qf::Object& addBox(qf::EngineCore& e, qf::Vec2 at, qf::Vec2 size, bool dynamic) {
    auto& o = e.createObject("Box");
    o.setPosition({at.x, at.y, 0});
    o.addComponent<qf::BoxCollider>().size = size;
    if (dynamic) o.addComponent<qf::Rigidbody>();
    return o;
}

void BM_EnginePhysicsPile(benchmark::State& state) {
    qf::EngineCore e;
    e.addSystem(std::make_unique<qf::PhysicsSystem>(e));
    e.setPhysicsStep(kStep);
    addBox(e, {0, -1}, {100, 2}, false);
    int n = int(state.range(0));
    for (int i = 0; i < n; ++i)
        addBox(e, {float(i % 20) * 1.1f - 11, 1 + float(i / 20) * 1.1f}, {1, 1}, true);
    // One frame of 0.02 s game time is exactly one physics step.
    for (auto _ : state) e.frame(kStep);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EnginePhysicsPile)->Arg(100)->Arg(400);

void BM_RawBox2dPileBaseline(benchmark::State& state) {
    b2World world(b2Vec2(0, -9.81f));
    world.SetAllowSleeping(false);  // the engine keeps every body awake, so that triggers never miss one
    b2BodyDef groundDef;
    groundDef.position.Set(0, -1);
    b2PolygonShape groundShape;
    groundShape.SetAsBox(50, 1);
    world.CreateBody(&groundDef)->CreateFixture(&groundShape, 0);
    int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(float(i % 20) * 1.1f - 11, 1 + float(i / 20) * 1.1f);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        world.CreateBody(&def)->CreateFixture(&shape, 1);
    }
    for (auto _ : state) world.Step(kStep, 8, 3);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RawBox2dPileBaseline)->Arg(100)->Arg(400);

}  // namespace
