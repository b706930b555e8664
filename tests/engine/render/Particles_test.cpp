/*
 * Steps particle effects through fixed frames of 1/60 second and compares counts and positions
 * with sums done by hand. Settings are given before the first frame, since that frame already
 * emits the burst. Most checks read the particle list directly; the one on world and local
 * simulation looks at drawn pixels instead.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "platform/Particles.h"

using namespace qf;
using qftest::RenderScene;

namespace {

// With no variation in lifetime, particles born together die together, so the tests can count
// frames exactly.
ParticleSystem& effect(EngineCore& e, const char* name = "Fx", Object* parent = nullptr) {
    auto& p = e.createObject(name, parent).addComponent<ParticleSystem>();
    p.lifetimeVariation = 0;
    return p;
}

}  // namespace

TEST(ParticleSystem, BurstsThenRunsOut) {
    RenderScene s;
    auto& p = effect(s.engine);
    p.looping = false;
    p.rate = 0;
    p.burst = 12;
    p.lifetime = 0.5f;
    p.duration = 0.1f;
    s.frame();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 12);
    // With the frame above this makes 32 frames, about 0.53 seconds: past the 0.5 second lifetime
    // and the 0.1 second duration.
    for (int i = 0; i < 31; ++i) s.frame();
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST(ParticleSystem, EmitsAtItsRateWhileLooping) {
    RenderScene s;
    auto& p = effect(s.engine);
    p.rate = 30;
    p.lifetime = 10;
    for (int i = 0; i < 60; ++i) s.frame();
    // 60 frames are one second, so a rate of 30 gives 30; the lifetime of 10 seconds lets none die
    // meanwhile. The tolerance allows for rounding at a frame's edge.
    EXPECT_NEAR(p.particleCount(), 30, 1);
    p.stop();
    for (int i = 0; i < 30; ++i) s.frame();
    EXPECT_NEAR(p.particleCount(), 30, 1);  // stopping keeps what is alive
    p.clear();
    EXPECT_EQ(p.particleCount(), 0);
}

TEST(ParticleSystem, GravityPullsParticlesDown) {
    RenderScene s;
    auto& p = effect(s.engine);
    p.rate = 0;
    p.burst = 1;
    p.speed = 0;
    p.gravity = 1;
    p.lifetime = 5;
    for (int i = 0; i < 60; ++i) s.frame();
    ASSERT_EQ(p.particleCount(), 1);
    // A fall from rest for one second covers half of 9.8 units; the tolerance leaves room for
    // moving in steps.
    EXPECT_NEAR(p.particles()[0].position.y, -4.9f, 0.15f);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    auto run = [](uint64_t seed) {
        RenderScene s;
        // Seeded before the effect exists, so that every draw it makes comes from this seed.
        s.engine.random().setSeed(seed);
        auto& p = effect(s.engine);
        p.burst = 20;
        p.spread = 180;
        p.shapeRadius = 1;
        for (int i = 0; i < 10; ++i) s.frame();
        // Copied out as plain numbers, because the scene and its particles end with this call.
        std::vector<float> xs;
        for (auto& q : p.particles()) xs.push_back(q.position.x);
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ParticleSystem, WorldSimulationStaysBehindLocalFollows) {
    for (bool world : {true, false}) {
        RenderScene s;
        auto& p = effect(s.engine);
        p.worldSpace = world;
        p.rate = 0;
        p.burst = 1;
        p.speed = 0;
        p.lifetime = 5;
        // The particle must be born at the origin before the object moves; at speed 0 it then
        // shows by itself which space it lives in.
        s.frame();
        p.object().setPosition({3, 0, 0});
        s.frame();
        SDL_Surface* img = s.draw();
        auto lit = [&](int x) { return qftest::pixelAt(img, x, 540).r > 150; };
        EXPECT_EQ(lit(960), world) << world;
        EXPECT_EQ(lit(960 + 3 * 108), !world) << world;
    }
}

TEST(ParticleSystem, ADetachedEffectPlaysOnAfterItsParentIsRemoved) {
    RenderScene s;
    auto& arrow = s.engine.createObject("Arrow");
    auto& p = effect(s.engine, "Fire", &arrow);
    p.rate = 20;
    p.lifetime = 1;
    s.frame();
    // Detached before the arrow is destroyed, so the effect is no longer its child when it goes.
    p.object().setParent(nullptr);
    s.engine.destroy(arrow);
    for (int i = 0; i < 30; ++i) s.frame();
    EXPECT_TRUE(p.isPlaying());
    // Half a second at 20 a second gives about 10, and none has reached its lifetime of one
    // second.
    EXPECT_GT(p.particleCount(), 5);
}

TEST(ParticleSystem, ACopyStartsEmptyAndPlaysOnItsOwn) {
    RenderScene s;
    auto& p = effect(s.engine);
    p.burst = 5;
    p.rate = 0;
    p.lifetime = 5;
    s.frame();
    Object& copy = s.engine.instantiate(p.object());
    auto* q = copy.getComponent<ParticleSystem>();
    ASSERT_NE(q, nullptr);
    // The copy takes the settings but not the five particles alive in the source.
    EXPECT_EQ(q->particleCount(), 0);
    s.frame();
    EXPECT_EQ(q->particleCount(), 5);  // played on activation: its own burst
    EXPECT_EQ(q->burst, 5);
}
