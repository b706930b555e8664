// A small archer built in code for the body tests: a body with an upper and a lower collider, a feet
// sensor on its own child, hit points and the legs; a floor tagged "Ground"; the audio manager with the
// cues the body plays. Headless, fixed 1/60 s frames, fresh preference store.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/audio/audioManage.h"
#include "game/player/checkground.h"
#include "game/player/health.h"
#include "game/player/movement.h"
#include "game/progress/coin.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"
#include "support/TestUtil.h"

namespace bodytest {

constexpr double kFrame = 1.0 / 60;

// A stick held where the test puts it; no fingers, no keys.
class StickInput : public qf::Input {
public:
    qf::Vec2 held;
    int touchCount() const override { return 0; }
    qf::Touch getTouch(int) const override { return {}; }
    bool keyHeld(const std::string&) const override { return false; }
    bool keyPressed(const std::string&) const override { return false; }
    qf::Vec2 stick() const override { return held; }
};

// The archer's animator parameters, in a content folder of the test's own.
inline qf::EngineConfig withArcherAnimations(const std::string& name) {
    auto dir = qftest::freshDir(name + "_content");
    qftest::writeFile(dir / "animations" / "archer.json", R"({
      "parameters": [
        {"name": "jump", "type": "bool"}, {"name": "crouch", "type": "bool"}, {"name": "sprint", "type": "bool"},
        {"name": "isdead", "type": "bool"}, {"name": "move", "type": "float"},
        {"name": "jumping", "type": "trigger"}, {"name": "croching", "type": "trigger"},
        {"name": "crouchup", "type": "trigger"}, {"name": "ground", "type": "trigger"},
        {"name": "dead", "type": "trigger"}],
      "states": [{"name": "idle", "length": 1, "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0]]}]}]
    })");
    qf::EngineConfig c;
    c.contentDir = dir.string();
    return c;
}

struct World {
    std::unique_ptr<qf::SqlitePrefs> prefs;
    StickInput input;
    qf::EngineCore e;
    game::audioManage* audio = nullptr;
    qf::Joystick* joystick = nullptr;

    explicit World(const std::string& name) : e(withArcherAnimations(name)) {
        game::coin::resetForTests();
        game::audioManage::resetForTests();
        prefs = qf::SqlitePrefs::open((qftest::freshDir(name) / "prefs.db").string()).store;
        e.setPrefs(prefs.get());
        e.addSystem(std::make_unique<qf::PhysicsSystem>(e));
        e.setInput(&input);
        joystick = &e.createObject("Joystick").addComponent<qf::Joystick>();
        // Filled before it wakes up: that is when the manager makes its sources.
        auto& a = e.createObject("Audio");
        a.setActive(false);
        audio = &a.addComponent<game::audioManage>();
        for (const char* cue : {"hurt", "die", "walk", "jump", "land"}) {
            game::sound s;
            s.name = cue;
            s.clip = cue;
            audio->sounds.push_back(s);
        }
        a.setActive(true);
    }
    ~World() {
        e.clearAll();
        e.setInput(nullptr);
        game::coin::resetForTests();
        game::audioManage::resetForTests();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(kFrame);
    }
    // Runs frames until `seconds` of game time have passed.
    void run(double seconds) { frames(int(seconds / kFrame + 0.5)); }

    int cues(const std::string& name) const {
        int n = 0;
        for (auto& c : const_cast<qf::EngineCore&>(e).diagnostics().cues) n += c.name == name;
        return n;
    }
    // The error lines written so far, in order.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : e.log().entries())
            if (l.level == qf::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    // A floor whose top is at y = 0.
    qf::Object& floor() {
        auto& g = e.createObject("Floor");
        g.setTag("Ground");
        g.setPosition({0, -0.5f});
        g.addComponent<qf::BoxCollider>().size = {40, 1};
        return g;
    }
};

// The archer: the root's origin is at the soles.
struct Archer {
    qf::Object* root = nullptr;
    qf::Rigidbody* rb = nullptr;
    qf::BoxCollider* upper = nullptr;
    qf::CapsuleCollider* lower = nullptr;
    qf::Object* feet = nullptr;
    game::checkground* sensor = nullptr;
    game::health* hp = nullptr;
    game::movement* legs = nullptr;
    qf::Animator* animator = nullptr;

    Archer(qf::EngineCore& e, qf::Vec3 at, bool withSensor = true, bool isPlayer = true) {
        root = &e.createObject(isPlayer ? "Player" : "Enemy");
        root->setTag(isPlayer ? "Player" : "enemy");
        root->setPosition(at);
        rb = &root->addComponent<qf::Rigidbody>();
        rb->setFreezeRotation(true);
        lower = &root->addComponent<qf::CapsuleCollider>();
        lower->size = {0.5f, 1.0f};
        lower->offset = {0, 0.5f};
        upper = &root->addComponent<qf::BoxCollider>();
        upper->size = {0.5f, 0.8f};
        upper->offset = {0, 1.3f};
        if (withSensor) {
            feet = &e.createObject("Feet", root);
            feet->setLocalPosition({0, 0});
            auto& box = feet->addComponent<qf::BoxCollider>();
            box.size = {0.4f, 0.1f};
            box.isTrigger = true;
            sensor = &feet->addComponent<game::checkground>();
        }
        animator = &root->addComponent<qf::Animator>();
        animator->controller = "archer";
        hp = &root->addComponent<game::health>();
        hp->animator = animator;
        hp->isPlayer = isPlayer;
        hp->maxHealthAmount = 100;
        hp->checkground = sensor;
        hp->colliderup = upper;
        legs = &root->addComponent<game::movement>();
        legs->rb = rb;
        legs->health = hp;
        legs->animator = animator;
        legs->joystick = e.findObjectOfType<qf::Joystick>();
        legs->checkground = sensor;
        legs->colliderup = upper;
        legs->gravityup = 2;
        legs->gravitydown = 3;
    }
};

}  // namespace bodytest
