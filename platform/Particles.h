// Particle effects: blood, flames, poison, sparks. Simulated in game time, so they freeze in a pause.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Math.h"
#include "platform/Render.h"

namespace qf {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vec3 position;  // world space, or the object's local space when not simulating in the world
        Vec2 velocity;
        float age = 0, lifetime = 1;
    };

    bool playOnAwake = true;  // plays whenever the object becomes active
    bool looping = true;
    float duration = 1;              // seconds of emission per cycle
    float rate = 10;                 // particles per second while emitting
    int burst = 0;                   // particles at the start of each cycle
    float lifetime = 1;              // seconds
    float lifetimeVariation = 0.2f;  // each lifetime is shortened by up to this share
    float speed = 2;                 // world units per second
    float speedVariation = 0.3f;     // each speed is lowered by up to this share
    float direction = 90;            // degrees, in the object's space (mirrored and turned with it)
    bool worldDirection = false;     // `direction` ignores the object's rotation and mirroring
    float spread = 30;               // degrees off `direction`, either way
    float shapeRadius = 0;           // particles start anywhere within this distance of the object
    float gravity = 0;               // multiples of 9.81 downwards; negative rises
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float startSize = 0.2f, endSize = 0.2f;  // world units
    std::string sprite;                      // from the sprite manifest; empty draws a soft dot
    bool worldSpace = true;                  // particles stay where they were emitted when the object moves
    int maxParticles = 500;
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    ParticleSystem() = default;

    // Starts emitting; the burst comes out at the next frame tick.
    void play();
    // Stops emitting; live particles run out their lives.
    void stop();
    void clear();
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnable() override;
    void update() override;

    static void reflect(TypeBuilder<ParticleSystem>& t);

private:
    void spawn();
    float random01();
    void advance(float dt);

    // A copy starts with no particles and not playing.
    Fresh<std::vector<Particle>> particles_;
    Fresh<bool> playing_;
    Fresh<bool> emitting_;
    Fresh<bool> burstPending_;
    Fresh<float> cycleTime_;
    Fresh<float> emitDebt_;
    Fresh<bool> seeded_;
    Fresh<uint64_t> rng_;
};

}  // namespace qf
