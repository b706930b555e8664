/*
 * Simulates particle effects, leaving the drawing to the renderer, which reads the particle list.
 * Each update passes the frame's time to advance, which first creates particles, from bursts and
 * from a rate, then moves, ages and removes them. Two flags carry the state: emitting_ says that
 * new particles may come, and playing_ stays set after emission ends until the last particle is
 * gone.
 */
#include "platform/Particles.h"

#include <climits>
#include <cmath>

#include "engine/core/EngineCore.h"
#include "platform/Codecs.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(ParticleSystem)

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    QF_FIELDS(t, playOnAwake, looping, duration, rate, burst, lifetime, lifetimeVariation, speed,
              speedVariation, direction, worldDirection, spread, shapeRadius, gravity, startColor, endColor,
              startSize, endSize, sprite, worldSpace, maxParticles, sortingLayer, sortingOrder);
    QF_OP(t, play);
    QF_OP(t, stop);
    QF_OP(t, clear);
    QF_OP(t, emit);
}

// Each effect draws from its own generator, seeded once from the engine's, so that effects stay
// deterministic without taking a number from the game's sequence for every particle.
float ParticleSystem::random01() {
    if (!seeded_) {
        seeded_ = true;
        rng_ = uint64_t(engine().random().range(0, INT_MAX)) * 0x9E3779B97F4A7C15ull + 1;
    }
    // splitmix64
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float's significand exactly, so the result is at least 0 and stays
    // below 1.
    return float(z >> 40) / float(1u << 24);
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // A call during emission changes nothing; once emission has ended, a new cycle starts and
    // particles still alive are kept.
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    burstPending_ = true;  // at the next tick, when the fields set after activation are in
}

void ParticleSystem::stop() {
    emitting_ = false;
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) spawn();
}

void ParticleSystem::spawn() {
    Affine m = object().worldMatrix();
    float angle = (direction + (random01() * 2 - 1) * spread) * kDeg2Rad;
    Vec2 dir{std::cos(angle), std::sin(angle)};
    // The square root spreads points evenly over the disc: a draw of 0.25 lands at half the
    // radius, which encloses a quarter of the area.
    float r = shapeRadius * std::sqrt(random01());
    float theta = random01() * 6.2831853f;
    Vec2 offset{r * std::cos(theta), r * std::sin(theta)};
    Particle p;
    float s = speed * (1 - speedVariation * random01());
    p.lifetime = std::max(0.001f, lifetime * (1 - lifetimeVariation * random01()));
    if (worldSpace) {
        if (!worldDirection) dir = normalize(m.applyVector(dir));
        p.position = {m.tx + offset.x, m.ty + offset.y, m.tz};
        p.velocity = dir * s;
    } else {
        if (worldDirection) dir = normalize(m.inverse().applyVector(dir));
        p.position = {offset.x, offset.y, 0};
        p.velocity = dir * s;
    }
    particles_.push_back(p);
}

void ParticleSystem::advance(float dt) {
    if (dt <= 0) return;
    if (playing_ && emitting_) {
        if (burstPending_) {
            burstPending_ = false;
            emit(burst);
        }
        cycleTime_ += dt;
        // The fraction left over is carried on: at rate 90 and 1/60 s, 1.5 gives one particle now,
        // and the 0.5 kept makes two next tick.
        emitDebt_ += std::max(0.0f, rate) * dt;
        int n = int(emitDebt_);
        emitDebt_ -= float(n);
        emit(n);
        if (cycleTime_ >= duration) {
            if (looping && duration > 0) {
                // Keeps the overshoot so that cycles do not drift: 2.01 s into a 2 s cycle becomes
                // 0.01 s into the next.
                cycleTime_ = std::fmod(cycleTime_, duration);
                emit(burst);
            } else {
                emitting_ = false;
            }
        }
    }
    float g = -9.81f * gravity * dt;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += g;
        p.position += Vec3(p.velocity * dt);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::update() {
    advance(engine().time().deltaTime);
}

}  // namespace qf
