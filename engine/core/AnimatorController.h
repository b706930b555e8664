// An animator's state machine as read from content/animations/<name>.json (format in docs/content.md):
// parameters, states with key-framed tracks and events, and the transitions between them.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SameName.h"

namespace qf {

enum class AnimParamType { Bool, Float, Trigger };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float defaultValue = 0;  // bools and triggers as 0 or 1
};

// What a track writes on its target object.
enum class AnimProperty { Position, Rotation, Scale, Active, Field };
// How its keys are read and blended.
enum class AnimValueKind { Number, Vector, Flag, Text, Colour };

// One animated property of one object, shared by every state that animates it. (Aligned to 32 bytes,
// which rounds its size up to 128 with libstdc++: every tick finds bindings by number.)
struct alignas(32) AnimBinding {
    std::string path;  // relative to the animator's object; "" is the object itself
    AnimProperty property = AnimProperty::Position;
    std::string component;  // Field: the component type and its registered field
    std::string field;
    AnimValueKind kind = AnimValueKind::Number;
    std::string label() const;  // "Body/Arm rotation", for messages
};

// A sampled or stored value. Vectors use v[0..n-1]; a position or scale with n = 2 keeps the object's z.
struct AnimValue {
    float v[4] = {0, 0, 0, 0};
    int n = 0;
    bool flag = false;
    std::string text;
};

struct AnimKey {
    float time = 0;
    AnimValue value;
};

struct AnimTrack {
    int binding = 0;
    bool step = false;  // hold each key until the next (always so for flags and texts)
    std::vector<AnimKey> keys;
};

struct AnimEvent {
    float time = 0;
    std::string op;
    std::vector<nlohmann::json> args;
};

// What every tick reads comes first, in the state's first cache line.
struct alignas(64) AnimState {
    bool loop = true;
    bool waits = false;  // one of its exits waits for an exit time
    float speed = 1;
    float length = 0;               // seconds of one pass
    size_t trackBase = 0;           // how many tracks the states before it have
    std::vector<AnimTrack> tracks;  // in binding order
    std::vector<AnimEvent> events;  // sorted by time
    std::string name;
    std::vector<int> trackOf;  // per binding: index into tracks, or -1
    std::vector<int> exits;    // the transitions that may leave it: any-state ones, then its own
};

enum class AnimConditionOp { Equals, NotEquals, Greater, Less, Trigger };

struct AnimCondition {
    int param = 0;
    AnimConditionOp op = AnimConditionOp::Trigger;
    float value = 0;
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimCondition> conditions;
    float duration = 0;             // seconds of cross-fade; 0 switches at once
    std::optional<float> exitTime;  // normalised time of the source state it waits for
    float offset = 0;               // normalised start time in the destination
    bool toSelf = false;            // an any-state transition may restart the state it is in
                                    // (one from a state to itself always may)
};

struct AnimatorController {
    std::string file;  // "animations/<name>.json", for messages
    std::vector<AnimParam> params;
    std::vector<AnimBinding> bindings;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // any-state ones first, then in file order
    size_t anyCount = 0;                      // how many of them are any-state ones
    int defaultState = 0;

    int findParam(std::string_view name) const;
    int findState(const std::string& name) const;
};

// fmod(t, length) for a looping state's clock (length > 0), bit for bit, without fmod's long division.
double loopTime(double t, float length);
// The same, trying first the whole number of passes it found last time (kept in `passes`): a clock that
// stays within one pass needs no division.
double loopTimeAfresh(double t, float length, double& passes);
inline double loopTime(double t, float length, double& passes) {
    double len = length, n = passes;
    // The one whole n with n * len <= t < (n + 1) * len (exact products while n < 2^28) is what a
    // fresh look would find.
    if (n >= 0 && n < double(1 << 28) && n * len <= t && t < (n + 1) * len) return t - n * len;
    return loopTimeAfresh(t, length, passes);
}

class Animator;
// What is wrong with an animator's content, checked when its scene or template loads: its animation file,
// its starting state, the component fields its tracks write and the operations its events call on its
// object. "" when all is well.
std::string animatorContentProblem(Animator& a);

// Parses a controller; returns an error naming the file and the state, track, key or transition, or "".
std::string parseAnimatorController(const nlohmann::json& j, const std::string& file,
                                    AnimatorController& out);
// Reads content/animations/<name>.json (name with or without ".json").
std::string loadAnimatorController(const std::string& contentDir, const std::string& name,
                                   std::shared_ptr<const AnimatorController>& out);

}  // namespace qf
