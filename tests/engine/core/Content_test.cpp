/*
 * Writes small content folders, loads them into an engine and checks either the objects that come
 * out or the words of the error. Mover and Hopper are components made for this: registered by
 * name, they give the loader fields to set, references to resolve and an operation to look up.
 * contentWith writes a build list and the one scene that loadSceneNow(0) then loads; an empty
 * string from a load means success. The last tests turn to the game's own content, working on a
 * copy where they change it, and go through its animations, scenes and bindings.
 */
#include <gtest/gtest.h>

#include "engine/core/AnimatorController.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/EngineCore.h"
#include "platform/Registry.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

using namespace qf;

namespace {

struct Mover : Component {
    float speed = 0;
    int lives = 3;
    bool on = false;
    std::string label;
    std::string type;  // a field that shares its name with the component entry's "type" key
    Vec3 offset;
    // Content writes both references as an object path. Ref<Object> takes the object at that path,
    // while Ref<Mover> takes the Mover on it and is an error if the object has none.
    Ref<Object> target;
    Ref<Mover> buddy;
    static void reflect(TypeBuilder<Mover>& t) {
        // The names given here are the keys the JSON uses, so renaming one breaks the scene texts
        // in these tests; a key that matches none of them is reported as an unknown field.
        t.field("speed", &Mover::speed)
            .field("lives", &Mover::lives)
            .field("on", &Mover::on)
            .field("label", &Mover::label)
            .field("type", &Mover::type)
            .field("offset", &Mover::offset)
            .field("target", &Mover::target)
            .field("buddy", &Mover::buddy);
    }
};
QF_REGISTER(Mover)

// Something for animation events to call.
struct Hopper : Component {
    int hops = 0;
    void hop() { ++hops; }
    static void reflect(TypeBuilder<Hopper>& t) {
        QF_FIELDS(t, hops);
        // Makes hop callable by name from an animation event. It takes no arguments, which is why
        // the event with "args": [1] is turned down when the content loads.
        QF_OP(t, hop);
    }
};
QF_REGISTER(Hopper)

// A content folder with a build list of one scene, "scenes/s.json".
std::filesystem::path contentWith(const std::string& name, const std::string& scene,
                                  const std::map<std::string, std::string>& extra = {}) {
    // The build list has index 0 only, so callers load with loadSceneNow(0). Paths in extra are
    // relative to the content folder, as the template paths in a scene are.
    auto dir = qftest::freshDir("content_" + name);
    qftest::writeFile(dir / "scenes/build.json", R"({"scenes": [{"index": 0, "file": "s.json"}]})");
    qftest::writeFile(dir / "scenes/s.json", scene);
    for (auto& [file, text] : extra) qftest::writeFile(dir / file, text);
    return dir;
}

}  // namespace

TEST(Content, LoadsObjectsFieldsReferencesAndTemplates) {
    // Player comes before Goal in the file and yet points at it, so references can be resolved
    // only once the objects exist. Paths start at a scene root; a loaded template is found under
    // Templates by its own name, here Arrow.
    auto dir = contentWith(
        "good", R"({
      "templates": ["templates/arrow.json"],
      "objects": [
        {"name": "Level", "children": [
          {"name": "Player", "tag": "Player", "position": [1, 2], "rotation": 30, "scale": [-1, 1],
           "components": [{"type": "Mover", "speed": 2.5, "lives": 2, "on": true, "label": "hi",
                           "offset": [1, 2, 3], "target": "Level/Goal", "buddy": "Level/Goal"}]},
          {"name": "Goal", "active": false, "components": [{"type": "Mover", "target": "Templates/Arrow"}]}
        ]},
        {"name": "Hud", "template": "templates/arrow.json", "position": [5, 0]}
      ]})",
        {{"templates/arrow.json", R"({"name": "Arrow", "components": [{"type": "Mover", "target": "Tip"}],
                             "children": [{"name": "Tip", "position": [0.5, 0]}]})"}});
    EngineCore e(EngineConfig{dir.string(), 0, true});
    ASSERT_EQ(e.loadSceneNow(0), "");
    Object* player = e.find("Level/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_FLOAT_EQ(player->localScale().x, -1);
    auto* m = player->getComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->lives, 2);
    EXPECT_TRUE(m->on);
    EXPECT_EQ(m->label, "hi");
    EXPECT_FLOAT_EQ(m->offset.z, 3);
    EXPECT_EQ(m->target.get(), e.find("Level/Goal"));
    // The same path as target, but the type of the field asks for the component. Goal is inactive,
    // and both find and the references still reach it.
    EXPECT_EQ(m->buddy.get(), e.find("Level/Goal")->getComponent<Mover>());
    EXPECT_FALSE(e.find("Level/Goal")->activeInHierarchy());
    // Templates are inactive; references inside a template file resolve from its root.
    Object* arrow = e.find("Templates/Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->activeInHierarchy());
    // The path "Tip" is written relative to the arrow. Looked up from the scene's roots it would
    // find nothing, as no root has that name.
    EXPECT_EQ(arrow->getComponent<Mover>()->target.get(), arrow->child(0));
    EXPECT_EQ(e.find("Level/Goal")->getComponent<Mover>()->target.get(), arrow);
    // A template instance in the scene is a live object with its own references.
    Object* hud = e.find("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->activeInHierarchy());
    EXPECT_FLOAT_EQ(hud->position().x, 5);
    EXPECT_EQ(hud->getComponent<Mover>()->target.get(), hud->child(0));
    // Copying the template gives an active copy whose reference points at its own tip.
    Object& copy = e.instantiate(*arrow, {0, 0, 0}, 0);
    EXPECT_TRUE(copy.activeInHierarchy());
    // instantiate has to redirect references that point inside the copied tree; a plain copy of
    // the field would leave the new arrow aiming at the template's tip.
    EXPECT_EQ(copy.getComponent<Mover>()->target.get(), copy.child(0));
}

// A template instance reaches into the template's children: "override" on a child entry sets fields on the
// child of that name instead of adding one.
TEST(Content, AnInstanceSetsFieldsOnATemplatesChild) {
    // The Mover sits two levels below the template's root, so the scene text marks each step on
    // the way with "override": Tip, Point and the Mover itself.
    const std::map<std::string, std::string> files{
        {"templates/arrow.json", R"({"name": "Arrow", "children": [{"name": "Tip", "children": [
            {"name": "Point", "components": [{"type": "Mover", "speed": 1, "lives": 4}]}]}]})"}};
    auto dir = contentWith("child_override", R"({"objects": [{"name": "A", "template": "templates/arrow.json",
        "children": [{"name": "Tip", "override": true, "position": [2, 0], "children": [{"name": "Point",
            "override": true, "components": [{"type": "Mover", "override": true, "speed": 7}]}]}]}]})",
                           files);
    EngineCore e(EngineConfig{dir.string(), 0, true});
    ASSERT_EQ(e.loadSceneNow(0), "");
    Object* a = e.find("A");
    ASSERT_EQ(a->childCount(), 1u) << "the override adds no child";
    EXPECT_FLOAT_EQ(e.find("A/Tip")->localPosition().x, 2);
    auto* m = e.find("A/Tip/Point")->getComponent<Mover>();
    EXPECT_FLOAT_EQ(m->speed, 7);
    EXPECT_EQ(m->lives, 4) << "what the override leaves out stays the template's";
    // Two ways to get an override wrong: a child the template lacks is an error and not a new
    // child, and the value has to be the JSON true, so 1 is refused.
    struct Bad {
        const char* name;
        const char* child;
        const char* says;
    } bad[] = {{"no_child", R"({"name": "Nib", "override": true})", "object A/Nib: nothing to override"},
               {"not_true", R"({"name": "Tip", "override": 1})", "override: expected true"}};
    for (const Bad& b : bad) {
        auto d = contentWith(std::string("child_override_") + b.name,
                             std::string(R"({"objects": [{"name": "A", "template": "templates/arrow.json",
                                 "children": [)") +
                                 b.child + "]}]}",
                             files);
        EngineCore e2(EngineConfig{d.string(), 0, true});
        std::string err = e2.loadSceneNow(0);
        EXPECT_NE(err.find(b.says), std::string::npos) << b.name << ": " << err;
    }
}

TEST(Content, AFieldCalledTypeIsSetThroughFields) {
    // In a component entry "type" picks the component, so the Mover field of that name is set
    // inside "fields". Both forms work side by side: lives is set directly, type and speed through
    // the inner object.
    auto dir = contentWith("fields", R"({"objects": [{"name": "A", "components": [
        {"type": "Mover", "lives": 5, "fields": {"type": "bowskin", "speed": 2}}]}]})");
    EngineCore e(EngineConfig{dir.string(), 0, true});
    ASSERT_EQ(e.loadSceneNow(0), "");
    auto* m = e.find("A")->getComponent<Mover>();
    EXPECT_EQ(m->type, "bowskin");
    EXPECT_EQ(m->lives, 5);
    EXPECT_FLOAT_EQ(m->speed, 2);
}

TEST(Content, ErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* name;
        std::string scene;
        // Fragments that must each occur somewhere in the message, in any order. They pin down
        // where the mistake is, by file, object path or field: a bad lives on B under L is
        // reported as object L/B, field lives.
        std::vector<std::string> mustSay;
    } cases[] = {
        {"unknown_type",
         R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"scenes/s.json", "object A", "unknown component type \"Nope\""}},
        {"unknown_field",
         R"({"objects": [{"name": "A", "components": [{"type": "Mover", "sped": 1}]}]})",
         {"scenes/s.json", "object A", "component Mover", "unknown field \"sped\""}},
        {"wrong_type",
         R"({"objects": [{"name": "L", "children": [{"name": "B", "components": [{"type": "Mover", "lives": "x"}]}]}]})",
         {"scenes/s.json", "object L/B", "field lives", "expected an integer"}},
        {"dangling_ref",
         R"({"objects": [{"name": "A", "components": [{"type": "Mover", "target": "Level/Missing"}]}]})",
         {"object A", "field target", "\"Level/Missing\" resolves to nothing"}},
        {"ref_without_component",
         R"({"objects": [{"name": "A", "components": [{"type": "Mover", "buddy": "B"}]}, {"name": "B"}]})",
         {"object A", "field buddy", "no component"}},
        {"bad_json", "{\"objects\": [\n{\"name\": \"A\",,}]}", {"scenes/s.json", "line 2", "not valid JSON"}},
        {"missing_template",
         R"({"templates": ["templates/none.json"]})",
         {"templates/none.json", "cannot open"}},
        {"bad_transform", R"({"objects": [{"name": "A", "position": [1]}]})", {"object A", "field position"}},
        {"unknown_key",
         R"({"objects": [{"name": "A", "postion": [1, 2]}]})",
         {"object A", "postion", "unknown key"}},
        // The message names the field that is wrong, whichever of the two is present.
        {"bad_tag_beside_active",
         R"({"objects": [{"name": "A", "tag": 5, "active": true}]})",
         {"object A", "field tag", "expected a string"}},
        {"bad_active_beside_tag",
         R"({"objects": [{"name": "A", "tag": "Player", "active": 1}]})",
         {"object A", "field active", "expected true or false"}},
    };
    for (auto& c : cases) {
        auto dir = contentWith(c.name, c.scene);
        EngineCore e(EngineConfig{dir.string(), 0, true});
        std::string err = e.loadSceneNow(0);
        for (auto& frag : c.mustSay) EXPECT_NE(err.find(frag), std::string::npos) << c.name << ": " << err;
        // A scene that fails to load leaves nothing behind, not even objects with no mistake of
        // their own, such as B in ref_without_component.
        EXPECT_TRUE(e.roots().empty()) << c.name;
    }
}

TEST(Content, BrokenBuildListsAreReported) {
    struct Case {
        const char* name;
        const char* build;
        const char* mustSay;
    } cases[] = {
        {"no_scenes", R"({"levels": []})", "expected {\"scenes\""},
        {"twice", R"({"scenes": [{"index": 1, "file": "a.json"}, {"index": 1, "file": "b.json"}]})",
         "listed twice"},
        {"no_file", R"({"scenes": [{"index": 1}]})", "entry 0: field file"},
    };
    for (auto& c : cases) {
        auto dir = qftest::freshDir(std::string("build_") + c.name);
        qftest::writeFile(dir / "scenes/build.json", c.build);
        BuildList list;
        std::string err = loadBuildList(dir.string(), list);
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << c.name << ": " << err;
        // The engine knows no scene then, and every load says why.
        EngineCore e(EngineConfig{dir.string(), 0, true});
        // Two of the lists do mention index 1: a single mistake makes the engine drop the whole
        // list, not just the entry at fault.
        EXPECT_FALSE(e.hasScene(1)) << c.name;
        EXPECT_EQ(e.loadSceneNow(1), err) << c.name;
    }
}

TEST(Scenes, LoadingKeepsSurvivorsAndReplacesTheRest) {
    auto dir = qftest::freshDir("scenes_survive");
    qftest::writeFile(dir / "scenes/build.json",
                      R"({"scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"}]})");
    qftest::writeFile(dir / "scenes/a.json", R"({"objects": [{"name": "Keeper"}, {"name": "OnlyA"}]})");
    qftest::writeFile(dir / "scenes/b.json", R"({"objects": [{"name": "OnlyB"}]})");
    EngineCore e(EngineConfig{dir.string(), 0, true});
    for (int i : {0, 1}) EXPECT_TRUE(e.hasScene(i)) << i;
    for (int i : {-1, 2, 7}) EXPECT_FALSE(e.hasScene(i)) << i;
    ASSERT_EQ(e.loadSceneNow(0), "");
    e.dontDestroyOnLoad(*e.find("Keeper"));
    // A Ref and not a plain pointer, because it can tell whether its object is gone: the test
    // reads it again after the scene change.
    Ref<Object> keeper = e.find("Keeper");
    // Only asks for the change, unlike loadSceneNow. The objects of the old scene stay until a
    // frame has run, so the caller may go on using them up to then.
    e.loadScene(1);
    EXPECT_NE(e.find("OnlyA"), nullptr);  // applied at the end of the frame
    e.frame(1.0 / 60.0);
    EXPECT_EQ(e.sceneIndex(), 1);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(e.find("OnlyA"), nullptr);
    EXPECT_NE(e.find("OnlyB"), nullptr);
    // An index that is not in the build list logs an error and stays.
    e.loadScene(7);
    e.frame(1.0 / 60.0);
    EXPECT_EQ(e.sceneIndex(), 1);
    EXPECT_TRUE(e.log().contains(LogLevel::Error, "scene 7 is not in the build list"));
}

// An animator's file, starting state, track fields and event operations are checked when content loads.
TEST(Content, AnimatorMistakesStopLoading) {
    // The correct controller, which some of the cases below damage in one place. The empty track
    // path stands for the animator's own object, where sceneWith puts the Hopper that has the hops
    // field and the hop operation.
    const std::string clip = R"({"parameters": [], "states": [
        {"name": "idle", "tracks": [{"path": "", "component": "Hopper", "field": "hops",
                                     "keys": [[0, 1]]}],
         "events": [{"time": 0.1, "op": "hop"}]}]})";
    auto sceneWith = [](const std::string& animator) {
        return R"({"objects": [{"name": "L", "children": [{"name": "Body", "components": [{"type": "Hopper"},
                 )" +
               animator + "]}]}]}";
    };
    // Mistakes in the component entry are reported with its field, mistakes in the controller with
    // animations/hop.json. The edits swap an exact stretch of text: "hop" with its quotes is 5
    // characters and does not match "hops", so the first hit is the event's operation.
    struct Case {
        const char* name;
        std::string animator;
        std::string clipFile;
        std::vector<std::string> mustSay;  // empty: loads
    } cases[] = {
        {"good", R"({"type": "Animator", "controller": "hop"})", clip, {}},
        {"no_file",
         R"({"type": "Animator", "controller": "hopp"})",
         clip,
         {"scenes/s.json", "object L/Body", "component Animator", "field controller",
          "animations/hopp.json"}},
        {"no_state",
         R"({"type": "Animator", "controller": "hop", "state": "run"})",
         clip,
         {"object L/Body", "field state", "no state \"run\""}},
        {"event_typo",
         R"({"type": "Animator", "controller": "hop"})",
         std::string(clip).replace(clip.find("\"hop\""), 5, "\"hopp\""),
         {"scenes/s.json", "object L/Body", "animations/hop.json", "state \"idle\"", "event \"hopp\""}},
        {"event_arguments",
         R"({"type": "Animator", "controller": "hop"})",
         std::string(clip).replace(clip.find("\"op\": \"hop\""), 11, "\"op\": \"hop\", \"args\": [1]"),
         {"animations/hop.json", "event \"hop\"", "number of arguments"}},
        {"track_field",
         R"({"type": "Animator", "controller": "hop"})",
         std::string(clip).replace(clip.find("\"hops\""), 6, "\"hopz\""),
         {"animations/hop.json", "Hopper has no field \"hopz\""}},
    };
    for (auto& c : cases) {
        auto dir = contentWith(std::string("anim_") + c.name, sceneWith(c.animator),
                               {{"animations/hop.json", c.clipFile}});
        EngineCore e(EngineConfig{dir.string(), 0, true});
        std::string err = e.loadSceneNow(0);
        EXPECT_EQ(err.empty(), c.mustSay.empty()) << c.name << ": " << err;
        for (auto& frag : c.mustSay) EXPECT_NE(err.find(frag), std::string::npos) << c.name << ": " << err;
    }
}

// A typo in the archer's take-off event stops the game at start with exit code 2, naming the file.
TEST(Content, AnAnimationEventTypoExitsTwo) {
    auto dir = qftest::freshDir("content_event_typo");
    // Works on a copy, so the typo stays out of the real content. The game is pointed at that copy
    // by an environment variable, and its prefs go into the same test folder.
    std::filesystem::copy(QF_CONTENT_DIR, dir / "content", std::filesystem::copy_options::recursive);
    auto archer = dir / "content/animations/archer.json";
    std::string text = qftest::readFile(archer);
    // If the event had another name in the real file, find would give npos and replace would
    // throw; this stops with a plain failure first. The 14 below is the 12 letters of addJumpForce
    // and its two quotes.
    ASSERT_NE(text.find("\"addJumpForce\""), std::string::npos);
    text.replace(text.find("\"addJumpForce\""), 14, "\"addJumpFroce\"");
    qftest::writeFile(archer, text);
    auto r = qftest::runGame("--headless --scene 1 --frames 2 --prefs " + (dir / "p.db").string(),
                             "QUIVERFELL_CONTENT=" + (dir / "content").string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("animations/archer.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("addJumpFroce"), std::string::npos) << r.output;
}

// Every animation file parses.
TEST(Content, EveryAnimationFileLoads) {
    int files = 0;
    for (auto& f :
         std::filesystem::directory_iterator(std::filesystem::path(QF_CONTENT_DIR) / "animations")) {
        if (f.path().extension() != ".json") continue;
        std::shared_ptr<const AnimatorController> c;
        // Controllers are loaded by bare name: archer.json is asked for as archer, and the loader
        // adds the folder and the extension.
        EXPECT_EQ(loadAnimatorController(QF_CONTENT_DIR, f.path().stem().string(), c), "") << f.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

// Every scene of the real build list loads without a content error.
TEST(Content, EverySceneOfTheBuildListLoads) {
    // One engine serves all the scenes: loadSceneContent fills a new LoadedScene on each pass, and
    // the test does not go through loadSceneNow, so only the content itself is checked here.
    EngineCore e;
    BuildList list;
    ASSERT_EQ(loadBuildList(e.contentDir(), list), "");
    ASSERT_TRUE(list.files.count(0)) << "the main menu is build index 0";
    for (auto& [index, file] : list.files) {
        LoadedScene scene;
        EXPECT_EQ(loadSceneContent(e, e.contentDir(), index, scene), "")
            << "scene " << index << " (" << file << ")";
    }
}

// Every button and slider binding of every scene names an object and an operation that exist.
TEST(Content, EveryBindingOfEverySceneResolves) {
    BuildList list;
    ASSERT_EQ(loadBuildList(QF_CONTENT_DIR, list), "");
    for (auto& [index, file] : list.files) {
        // A new engine for each scene, so the buttons and sliders found belong to that scene and
        // none is left over from the one before.
        EngineCore e;
        ASSERT_EQ(e.loadSceneNow(index), "") << file;
        // ADD_FAILURE notes a problem and carries on, so one run can list several broken bindings,
        // each with the file of its scene.
        for (Button* b : e.findObjectsOfType<Button>(true))
            for (auto& p : b->bindingProblems()) ADD_FAILURE() << file << ": " << p;
        for (Slider* sl : e.findObjectsOfType<Slider>(true))
            for (auto& p : sl->bindingProblems()) ADD_FAILURE() << file << ": " << p;
    }
}
