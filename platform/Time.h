// Process-wide time: survives scene loads.
#pragma once
#include <cstdint>

namespace qf {

struct Time {
    double time = 0;              // game clock: game seconds since the process started
    double realtime = 0;          // real clock
    float deltaTime = 0;          // this frame's game-time step (the physics step inside physics hooks)
    float unscaledDeltaTime = 0;  // this frame's real step
    float frameDeltaTime = 0;     // this frame's game-time step, also inside physics hooks
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // physics step length
    int64_t frameCount = 0;        // frames started, the current one included
    // How far this frame has got from the last physics step towards the next one, 0..1 (the accumulator's
    // remainder in steps): what drawing interpolates bodies by.
    float stepFraction = 0;
    bool inPhysicsStep = false;
};

constexpr float kMaxPhysicsPerFrame = 0.333f;

}  // namespace qf
