// A small world for the enemy tests: physics, the audio manager with every cue the enemies play, a fresh
// preference store, a floor, and a player with hit points. Headless, fixed 1/60 s frames, fixed seed.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/audio/audioManage.h"
#include "game/enemies/enemyArrow.h"
#include "game/enemies/enemyHealth.h"
#include "game/enemies/enemyScript.h"
#include "game/player/health.h"
#include "game/progress/coin.h"
#include "game/progress/score.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "support/TestUtil.h"

namespace game {
// Reads and writes the archer's working state.
struct enemyScriptProbe {
    static bool clickCheck(const enemyScript& s) { return s.clickCheck; }
    static qf::Vec2 clickPoint(const enemyScript& s) { return s.clickPoint; }
    static float x(const enemyScript& s) { return s.x; }
    static float y(const enemyScript& s) { return s.y; }
    static float lengthX(const enemyScript& s) { return s.lengthX; }
    static float lengthY(const enemyScript& s) { return s.lengthY; }
    static float angle(const enemyScript& s) { return s.angle; }
    static float bowY(const enemyScript& s) { return s.bowY; }
    // Fixes this shot's random offset.
    static void setOffset(enemyScript& s, float x, float y) {
        s.x = x;
        s.y = y;
        s.check = true;
    }
};
}  // namespace game

namespace enemytest {

constexpr double kFrame = 1.0 / 60;

struct World {
    std::unique_ptr<qf::SqlitePrefs> prefs;
    qf::EngineCore e;
    game::audioManage* audio = nullptr;

    explicit World(const std::string& name, bool physics = true) {
        game::coin::resetForTests();
        game::score::resetForTests();
        game::audioManage::resetForTests();
        prefs = qf::SqlitePrefs::open((qftest::freshDir("enemies_" + name) / "prefs.db").string()).store;
        e.setPrefs(prefs.get());
        if (physics) e.addSystem(std::make_unique<qf::PhysicsSystem>(e));
        auto& a = e.createObject("Audio");
        a.setActive(false);  // the manager makes its sources when it is first active
        audio = &a.addComponent<game::audioManage>();
        for (const char* cue :
             {"hurt", "die", "dead", "knock", "fire", "ice", "poison", "hit", "gun", "jump", "win"}) {
            game::sound s;
            s.name = cue;
            s.clip = cue;
            audio->sounds.push_back(s);
        }
        a.setActive(true);
    }
    ~World() {
        e.clearAll();
        game::coin::resetForTests();
        game::score::resetForTests();
        game::audioManage::resetForTests();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(kFrame);
    }
    // Runs frames until `seconds` of game time have passed.
    void run(double seconds) { frames(int(seconds / kFrame + 0.5)); }
    double now() const { return e.time().time; }

    int cues(const std::string& name) const {
        int n = 0;
        for (auto& c : const_cast<qf::EngineCore&>(e).diagnostics().cues) n += c.name == name;
        return n;
    }
    // The frame of the first cue of that name, or -1.
    int64_t firstCue(const std::string& name) const {
        for (auto& c : const_cast<qf::EngineCore&>(e).diagnostics().cues)
            if (c.name == name) return c.frame;
        return -1;
    }
    int infoLines(const std::string& text) {
        int n = 0;
        for (auto& l : e.log().entries()) n += l.level == qf::LogLevel::Info && l.text == text;
        return n;
    }

    qf::Object& floor() {
        auto& g = e.createObject("Floor");
        g.setTag("Ground");
        g.setPosition({0, -0.5f});
        g.addComponent<qf::BoxCollider>().size = {200, 1};
        return g;
    }

    // A player standing at `at` (its origin at the soles), tagged "Player", with 1000 hit points.
    struct Player {
        qf::Object* root = nullptr;
        game::health* hp = nullptr;
    };
    Player player(qf::Vec3 at, float hitPoints = 1000) {
        Player p;
        p.root = &e.createObject("Player");
        p.root->setTag("Player");
        p.root->setPosition(at);
        auto& rb = p.root->addComponent<qf::Rigidbody>();
        rb.setFreezeRotation(true);
        rb.setBodyType(qf::BodyType::Kinematic);
        auto& col = p.root->addComponent<qf::CapsuleCollider>();
        col.size = {0.5f, 1.8f};
        col.offset = {0, 0.9f};
        col.layer = "Default";
        p.hp = &p.root->addComponent<game::health>();
        p.hp->isPlayer = true;
        p.hp->maxHealthAmount = hitPoints;
        return p;
    }
};

// A contact with `o` as the other party, the way a trigger or collision hook receives it.
inline qf::Contact contactWith(qf::Object& o) {
    qf::Contact c;
    c.other = &o;
    c.otherTag = o.tag();
    return c;
}

// An enemy archer in the layout its kill sequence relies on, facing left at x = `at`:
//   Wrapper (the parent) / Archer (tag "enemy": sprite, body, enemyScript, enemyHealth)
//     child 0 "Rig": bones bone_13 (hip) > bone_2 (chest) > bone_8 (head), bone_6 > bone_7 (bow arm, the
//                    bow under it), bone_4 > bone_5 (drawing arm); bone_9, bone_11 (legs); "Belt" (no bone)
//     child 1 "Loose": inactive, static body
//     the pieces Head, Body, Lhand, Rleg, Lleg (sprite off, static body) and Rhandp (body) > Rhand (sprite)
//     BowRotate
// Its bow is level at height 1.2: the hand rests 0.6 behind the arrow rest and draws towards +x.
struct Archer {
    qf::Object* wrapper = nullptr;
    qf::Object* root = nullptr;
    qf::Object* rig = nullptr;
    qf::Object* loose = nullptr;
    qf::Object* bow = nullptr;
    qf::Object* bowRotate = nullptr;
    qf::Object* pieces[6] = {};  // head, body, Rhand (the look), Lhand, Rleg, Lleg
    qf::Object* rhandp = nullptr;
    qf::Object* arrowTemplate = nullptr;
    game::enemyScript* script = nullptr;
    game::enemyHealth* eh = nullptr;

    Archer(qf::EngineCore& e, float at, float freqence = 2) {
        auto& templates = e.createObject("Templates");
        templates.setActive(false);
        arrowTemplate = &e.createObject("EnemyArrow", &templates);
        arrowTemplate->addComponent<game::enemyArrow>();
        auto& cap = arrowTemplate->addComponent<qf::CapsuleCollider>();
        cap.horizontal = true;
        cap.size = {0.7f, 0.1f};
        cap.setEnabled(false);
        cap.layer = "Default";

        wrapper = &e.createObject("Wrapper");
        root = &e.createObject("Archer", wrapper);
        root->setTag("enemy");
        root->setPosition({at, 0});
        root->addComponent<qf::SpriteRenderer>();
        auto& rb = root->addComponent<qf::Rigidbody>();
        rb.setBodyType(qf::BodyType::Kinematic);
        rig = &e.createObject("Rig", root);
        loose = &e.createObject("Loose", root);
        loose->setActive(false);
        loose->addComponent<qf::Rigidbody>().setBodyType(qf::BodyType::Static);
        const char* names[6] = {"Head", "Body", "Rhand", "Lhand", "Rleg", "Lleg"};
        for (int i = 0; i < 6; ++i) {
            qf::Object* parent = root;
            if (i == 2) {
                rhandp = &e.createObject("Rhandp", root);
                rhandp->addComponent<qf::Rigidbody>().setBodyType(qf::BodyType::Static);
                parent = rhandp;
            }
            pieces[i] = &e.createObject(names[i], parent);
            pieces[i]->setLocalPosition({0, 0.3f * float(i)});
            pieces[i]->addComponent<qf::SpriteRenderer>().setEnabled(false);
            if (i != 2) pieces[i]->addComponent<qf::Rigidbody>().setBodyType(qf::BodyType::Static);
        }
        auto& hip = e.createObject("bone_13", rig);
        hip.setLocalPosition({0, 0.8f});
        auto& chest = e.createObject("bone_2", &hip);
        e.createObject("bone_8", &chest);
        auto& bowArm = e.createObject("bone_6", &chest);
        auto& bowHand = e.createObject("bone_7", &bowArm);
        auto& drawArm = e.createObject("bone_4", &chest);
        e.createObject("bone_5", &drawArm);
        e.createObject("bone_9", &hip);
        e.createObject("bone_11", &hip);
        e.createObject("Belt", &hip);
        bow = &e.createObject("Bow", &bowHand);
        bow->setPosition({at - 0.6f, 1.2f});
        auto& handStart = e.createObject("HandStart", bow);
        handStart.setPosition({at - 0.3f, 1.2f});
        auto& handEnd = e.createObject("HandEnd", bow);
        handEnd.setPosition({at + 0.4f, 1.2f});
        auto& rightHand = e.createObject("RightHand", bow);
        rightHand.setPosition({at - 0.3f, 1.2f});
        auto& pullover = e.createObject("Pullover", bow);
        pullover.setPosition({at - 0.9f, 1.2f});
        auto& string = e.createObject("String", bow);
        string.addComponent<qf::LineRenderer>();
        bowRotate = &e.createObject("BowRotate", root);
        bowRotate->setPosition({at - 1.5f, 1.2f});

        script = &root->addComponent<game::enemyScript>();
        script->handStart = &handStart;
        script->handEnd = &handEnd;
        script->rightHand = &rightHand;
        script->pullover = &pullover;
        script->bowRotate = bowRotate;
        script->bowString = &string;
        script->arrow = arrowTemplate;
        script->freqence = freqence;
        script->range = 2;

        eh = &root->addComponent<game::enemyHealth>();
        eh->bow = bow;
        eh->head = pieces[0];
        eh->body = pieces[1];
        eh->Rhand = pieces[2];
        eh->Lhand = pieces[3];
        eh->Rleg = pieces[4];
        eh->Lleg = pieces[5];
        eh->Rhandp = rhandp;
    }
    qf::Object& bone(const std::string& path) const { return *rig->find(path); }
};

}  // namespace enemytest
