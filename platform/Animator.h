// The animator: a state machine of key-framed clips from content/animations/<controller>.json, driven by
// bool, float and trigger parameters. It ticks in the late tick with the game-time step, so a time scale
// of 0 freezes it, and switching it off (setEnabled(false)) holds the pose where it is.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Component.h"
#include "platform/Fresh.h"

namespace qf {

struct AnimatorController;
struct AnimTransition;
struct AnimatorRuntime;
template <class T>
class TypeBuilder;

// A parameter named once, for the setters that take it: the name is looked up again only when the
// animator has read another animation file, so a tick that sets it every frame compares no names.
class AnimatorParam {
public:
    explicit AnimatorParam(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    friend class Animator;
    std::string name_;
    // Where the name was found: its index among the parameters of that file, for that type.
    std::shared_ptr<const AnimatorController> in_;
    int index_ = -1;
    int type_ = -1;
};

class Animator : public Component {
public:
    std::string controller;  // animation file under content/animations/, without ".json"; may be changed
    float speed = 1;         // multiplies every state's speed
    // The current state's name: content may set it to start elsewhere than the file's default state.
    std::string state;

    Animator();
    // A copy keeps the controller, the parameters and the state, and finds its own targets again.
    Animator(const Animator& o);
    ~Animator() override;

    // Parameters by name. An unknown name, or one of another type, does nothing and warns once.
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    // The same through a parameter found once; an unknown name or type still warns once.
    void setBool(AnimatorParam& p, bool value);
    void setFloat(AnimatorParam& p, float value);
    bool getBool(const std::string& name) const;
    float getFloat(const std::string& name) const;

    // Jumps to a state at its start, dropping any cross-fade.
    void Play(std::string stateName);

    // Seconds into the current state (its speed applied) and the same as a fraction of one pass.
    float stateTime() const;
    float normalizedTime() const;
    bool inTransition() const;
    // False when the animation file is missing or broken (the error is in the log).
    bool hasController() const;

    // One evaluation of `dt` game seconds; the late tick calls it with the frame's game-time step.
    void advance(float dt);

    void awake() override;
    void lateUpdate() override;
    static void reflect(TypeBuilder<Animator>& t);

private:
    // Reads the animation file (through the engine's cache) when `controller` names another one.
    bool ensureLoaded(bool quietIfUnset = false);
    const EngineCore& engineCore() const;  // the animator's engine, read from where a tick keeps it
    bool load(bool quietIfUnset);          // the rare part of it, out of the way of every tick
    const AnimatorController* loaded() const;
    void advanceTime(float dt);
    void takeTransition();
    void enter(const AnimTransition& t);  // takes it: the new state, and the pose a cross-fade starts from
    void writePose();
    Object* findTarget(size_t binding);  // by its path again; null (and warned) when it is not there
    void fireEvents();
    void opSetBool(std::string name, bool value);
    void opSetFloat(std::string name, float value);
    void opSetTrigger(std::string name);
    void opResetTrigger(std::string name);
    int paramIndex(const AnimatorController* c, std::string_view name, int wantType) const;
    int paramIndex(AnimatorParam& p, int wantType) const;  // past a true ensureLoaded()
    void warnOnce(const std::string& key, const std::string& text) const;

    mutable Boxed<AnimatorRuntime> rt_;
};

}  // namespace qf
