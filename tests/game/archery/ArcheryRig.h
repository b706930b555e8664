// A small archer built in code for the bow and arrow tests: scripted touches, a camera showing 100 layout
// pixels per unit with the screen's centre at the world origin, a fresh preference store and, when asked,
// physics.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/archery/arrow.h"
#include "game/archery/bowScript.h"
#include "game/audio/audioManage.h"
#include "game/player/health.h"
#include "game/player/movement.h"
#include "game/progress/skinGame.h"
#include "game/progress/skintype.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "support/TestUtil.h"

namespace game {
// Reads the bow's working state.
struct bowScriptProbe {
    static bool clickCheck(const bowScript& b) { return b.clickCheck; }
    static qf::Vec2 clickPoint(const bowScript& b) { return b.clickPoint; }
    static float posX(const bowScript& b) { return b.posX; }
    static float lengthX(const bowScript& b) { return b.lengthX; }
    static float lengthY(const bowScript& b) { return b.lengthY; }
    static float bowY(const bowScript& b) { return b.bowY; }
    static float ang(const bowScript& b) { return b.ang; }
    static float length(const bowScript& b) { return b.length; }
    static bool check(const bowScript& b) { return b.check; }
    // Null while no arrow is on the string.
    static qf::Object* arr(const bowScript& b) { return b.arr.get(); }
    static std::vector<qf::Object*> dots(const bowScript& b) {
        std::vector<qf::Object*> out;
        // Dots that have been destroyed are skipped, so a position in the result need not match
        // the one in points.
        for (auto& p : b.points)
            if (p) out.push_back(p.get());
        return out;
    }
    static size_t liveDots(const bowScript& b) {
        size_t n = 0;
        for (auto& p : b.points) n += p ? 1 : 0;
        return n;
    }
};
}  // namespace game

namespace archerytest {

// Plays back whatever touches the test put in the list and reports no keys, so the bow sees touch
// input alone. getTouch uses at(), so an index outside the list throws instead of reading past it.
struct FakeInput : qf::Input {
    std::vector<qf::Touch> touches;
    int touchCount() const override { return int(touches.size()); }
    qf::Touch getTouch(int i) const override { return touches.at(size_t(i)); }
    bool keyHeld(const std::string&) const override { return false; }
    bool keyPressed(const std::string&) const override { return false; }
};

// Follows from the camera size of 5.4 set in Rig: that is half the view's height, so 1080 layout
// pixels show 10.8 units, 100 pixels each.
constexpr float kPixelsPerUnit = 100;

inline qf::Touch touch(int id, qf::TouchPhase phase, float x, float y) {
    qf::Touch t;
    t.fingerId = id;
    t.position = {x, y};
    t.rawPosition = {x, y};
    t.phase = phase;
    return t;
}
inline qf::Touch began(int id, float x, float y) {
    return touch(id, qf::TouchPhase::Began, x, y);
}
inline qf::Touch moved(int id, float x, float y) {
    return touch(id, qf::TouchPhase::Moved, x, y);
}
inline qf::Touch still(int id, float x, float y) {
    return touch(id, qf::TouchPhase::Stationary, x, y);
}
inline qf::Touch ended(int id, float x, float y) {
    return touch(id, qf::TouchPhase::Ended, x, y);
}

inline const std::vector<std::string> kArrowLooks{"arrows/plain",        "arrows/ice",      "arrows/fire",
                                                  "arrows/poison",       "arrows/piercing", "arrows/triple",
                                                  "arrows/piercing_fire"};

// The bow stands at (0.5, 1.2), level, facing right: the hand rests 0.3 behind the front point and draws
// back along -x.
struct Rig {
    static constexpr float kStep = 1.0f / 60;
    // The pullover at 0.1 minus the resting hand at -0.2, both along the bow's x axis. Moving
    // either object in the constructor means changing this too.
    static constexpr float kRestLength = 0.3f;

    qf::EngineCore e;
    std::unique_ptr<qf::SqlitePrefs> prefs;
    FakeInput input;
    qf::Object* templates = nullptr;
    qf::Object* arrowTemplate = nullptr;
    qf::Object* player = nullptr;
    qf::Object* bow = nullptr;
    qf::Object* handStart = nullptr;
    qf::Object* rightHand = nullptr;
    qf::Object* pullover = nullptr;
    qf::Object* bowRotate = nullptr;
    game::bowScript* bs = nullptr;
    game::movement* mv = nullptr;
    game::health* hp = nullptr;

    // The name goes into the folder of the preference store, so rigs with different names do not
    // share saved values.
    explicit Rig(const std::string& name, bool withPhysics = false) {
        // The audio manager is static, so one left by an earlier test has to go before this engine
        // makes its own.
        game::audioManage::resetForTests();
        auto dir = qftest::freshDir("archery_" + name);
        prefs = std::move(qf::SqlitePrefs::open((dir / "prefs.db").string()).store);
        e.setPrefs(prefs.get());
        e.setInput(&input);
        // 100 layout pixels per unit, the screen's centre at the world origin.
        e.createObject("Camera").addComponent<qf::Camera>().size = 5.4f;
        if (withPhysics) e.addSystem(std::make_unique<qf::PhysicsSystem>(e));

        auto& sound = e.createObject("Audio");
        sound.setActive(false);  // the manager makes its sources when it is first active
        auto& am = sound.addComponent<game::audioManage>();
        for (const char* cue : {"shoot", "hit", "fire"}) {
            game::sound s;
            s.name = cue;
            s.clip = std::string(cue) + ".wav";
            am.sounds.push_back(s);
        }
        sound.setActive(true);

        templates = &e.createObject("Templates");
        // The inactive parent keeps the arrow and dot models from running or being drawn
        // themselves; they are there to be referred to by the bow.
        templates->setActive(false);
        arrowTemplate = &makeArrowTemplate(*templates);
        auto& dot = e.createObject("Dot", templates);
        dot.addComponent<qf::SpriteRenderer>().sprite = "fx/dot";

        player = &e.createObject("Player");
        player->setTag("Player");
        mv = &player->addComponent<game::movement>();
        // Matches the layout below, where the bow's parts are placed for an archer facing right.
        mv->faceleft = false;
        // Movement and health are there for the bow to refer to, but stay disabled so that their
        // own updates do not disturb a scripted draw.
        mv->setEnabled(false);
        hp = &player->addComponent<game::health>();
        hp->setEnabled(false);
        bowRotate = &e.createObject("BowRotate", player);
        // One unit in front of the bow and at the same height, so the line between the two is
        // level.
        bowRotate->setLocalPosition({1.5f, 1.2f});
        bow = &e.createObject("Bow", player);
        bow->setLocalPosition({0.5f, 1.2f});
        handStart = &e.createObject("HandStart", bow);
        handStart->setLocalPosition({-0.2f, 0});
        auto& handEnd = e.createObject("HandEnd", bow);
        // The hand rests at -0.2 and this end point is at -0.8, which leaves 0.6 units between the
        // start and the end of the draw.
        handEnd.setLocalPosition({-0.8f, 0});
        rightHand = &e.createObject("RightHand", bow);
        rightHand->setLocalPosition({-0.2f, 0});
        pullover = &e.createObject("Pullover", bow);
        pullover->setLocalPosition({0.1f, 0});
        auto& string = e.createObject("String", bow);
        string.addComponent<qf::LineRenderer>();
        auto& head = e.createObject("Head", player);

        // Added after the objects it refers to, and wired completely before the first frame below
        // starts it.
        bs = &player->addComponent<game::bowScript>();
        bs->player = player;
        bs->movement = mv;
        bs->health = hp;
        bs->handStart = handStart;
        bs->handEnd = &handEnd;
        bs->rightHand = rightHand;
        bs->pullover = pullover;
        bs->bowRotate = bowRotate;
        bs->head = &head;
        bs->bowString = &string;
        bs->arrow = arrowTemplate;
        bs->point = &dot;
        bs->numberOfPoints = 10;
        bs->spaceBetweenPoints = 0.05f;
        bs->powerTime = 1;
        e.frame(kStep);  // everything starts
    }
    ~Rig() {
        // Destroys the objects while the store and the input are still alive. Members go in
        // reverse order, so both would be gone before the engine if this were left to its
        // destructor.
        e.clearAll();
        game::audioManage::resetForTests();
    }

    qf::Object& makeArrowTemplate(qf::Object& parent) {
        auto& a = e.createObject("Arrow", &parent);
        a.addComponent<game::arrow>();
        auto& col = a.addComponent<qf::CapsuleCollider>();
        col.horizontal = true;
        col.size = {1.0f, 0.1f};
        // With a length of 1 and this offset the capsule covers x from -1 to 0, so the arrow's
        // origin is its front end and the shaft trails behind.
        col.offset = {-0.5f, 0};
        // The template's collider starts switched off, so a copy hits nothing until something
        // enables it.
        col.setEnabled(false);
        auto& skin = a.addComponent<game::skinGame>();
        skin.isarrow = true;
        auto& look = e.createObject("Look", &a);
        // The look is a child of its own, so the picture can be turned round without turning the
        // arrow or its collider.
        look.setLocalRotation(180);
        look.addComponent<qf::SpriteRenderer>().sprite = "arrows/plain";
        auto& part = look.addComponent<game::skintype>();
        part.allskin = kArrowLooks;
        skin.skintypes = {&part};
        return a;
    }

    // Replaces the whole touch list and advances one step. A finger left out is simply no longer
    // reported, without an Ended phase; to hold one down, pass it again with still().
    void frame(std::vector<qf::Touch> touches = {}) {
        input.touches = std::move(touches);
        e.frame(kStep);
    }
    // Runs with no touches, so it suits waiting after a release and not holding a draw.
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A finger put down, latched by a 1 pixel move, then dragged by (dx, dy) world units and held there.
    void drag(float dx, float dy, int id = 1, float x = 1000, float y = 600) {
        // Takes three frames. With the defaults, drag(-0.5, 0) puts the finger at x 1000, then
        // 1001, then 951: the offset counts from the latched point, not from where the finger came
        // down.
        frame({began(id, x, y)});
        frame({moved(id, x + 1, y)});
        frame({moved(id, x + 1 + dx * kPixelsPerUnit, y + dy * kPixelsPerUnit)});
    }
    // Takes the same arguments as the drag before it, so the finger lifts exactly where it was
    // held and the release adds no movement of its own.
    void releaseAt(float dx, float dy, int id = 1, float x = 1000, float y = 600) {
        frame({ended(id, x + 1 + dx * kPixelsPerUnit, y + dy * kPixelsPerUnit)});
    }
    game::arrow* nocked() const {
        qf::Object* a = game::bowScriptProbe::arr(*bs);
        // Gives null both when nothing is on the string and when the object there has no arrow
        // component.
        return a ? a->getComponent<game::arrow>() : nullptr;
    }
    int cues(const std::string& name) const {
        int n = 0;
        // diagnostics() is not a const member, so the cast is needed to call it from this const
        // method; the cues are just read.
        for (auto& c : const_cast<qf::EngineCore&>(e).diagnostics().cues) n += c.name == name ? 1 : 0;
        return n;
    }
};

}  // namespace archerytest
