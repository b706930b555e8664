// Hit feedback drawn over the world: nothing here is a scene object, nothing here changes the game's
// state, the dump's objects, the camera or where a finger aims. A flash on a body that is hit, a floating
// damage number, a short camera shake, a puff where an arrow strikes the ground or a wall, coins flying to
// the coin counter, a sparkle, a marker above a body while a status effect runs on it. Players can
// switch the shake ("fxShake") and the flashes ("fxFlash") off.
#pragma once
#include "platform/Math.h"

namespace qf {

class Engine;
class Object;

// Status effects told apart on the body: each marker has its own shape, motion and colour (a flickering
// flame in a round badge, a bobbing skull drop in a hexagon, a slowly turning snowflake in a diamond).
enum class StatusMark { Burning, Poisoned, Frozen };

class Feedback {
public:
    virtual ~Feedback() = default;
    virtual void flash(const Object& body) = 0;
    // `heavy` draws it larger and warmer (a kill, a big hit).
    virtual void damageNumber(Vec2 world, float amount, bool heavy) = 0;
    // `strength` 0..1: 1 is a kill.
    virtual void shake(float strength) = 0;
    virtual void puff(Vec2 world) = 0;
    // `count` coins from `world` to the UI object `counter` (its centre on screen).
    virtual void coins(Vec2 world, int count, const Object* counter) = 0;
    virtual void sparkle(Vec2 world) = 0;
    // Shows `mark` above `body` for `seconds` of game time from now (a pause or slow motion stretches it
    // as it stretches the effect), or until it is cleared or the body goes; a second call renews it.
    virtual void status(const Object& body, StatusMark mark, double seconds) = 0;
    virtual void clearStatus(const Object& body, StatusMark mark) = 0;
};

// The engine's feedback drawer, or null where nothing draws (bare test engines).
Feedback* feedback(Engine& engine);

// Preference keys of the switches (int, 1 on, 0 off; absent is on).
inline constexpr const char* kShakePref = "fxShake";
inline constexpr const char* kFlashPref = "fxFlash";

}  // namespace qf
