// Every JSON reader of the game against numbers beyond range and nesting beyond reason: a message that
// names the file (and the line or field), never an abort.
#include <gtest/gtest.h>

#include "engine/core/AnimatorController.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/sdl/AudioMixerGraph.h"
#include "engine/sdl/SpriteManifest.h"
#include "platform/Registry.h"
#include "support/TestUtil.h"

using namespace qf;

namespace {

// Gives the loader one field of each kind with a range to check: a float, an int and a vector.
// Registering it lets a scene name it as the type "Gauge".
struct Gauge : Component {
    float level = 0;
    int count = 0;
    Vec3 spot;
    static void reflect(TypeBuilder<Gauge>& t) {
        t.field("level", &Gauge::level).field("count", &Gauge::count).field("spot", &Gauge::spot);
    }
};
QF_REGISTER(Gauge)

bool says(const std::string& text, const std::vector<std::string>& fragments) {
    // Every fragment has to occur, in whatever order, so the wording between them can change
    // freely.
    for (auto& f : fragments)
        if (text.find(f) == std::string::npos) return false;
    return true;
}

// Opens depth arrays and closes them again: nested(2) is "[[]]". The result is valid JSON, so a
// refusal can only come from its depth.
std::string nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

}  // namespace

// Loads one scene per case, each with a single bad value. Two limits are at work. 1e400 is too
// large even for a double, so the JSON itself is refused and the message can give a line. 1e39
// fits a double but not a float, which ends near 3.4e38, so it is parsed and then refused by the
// field that should hold it. In the same way 3000000000 is a valid number but lies above the int
// limit of 2147483647.
TEST(HostileJson, SceneAndTemplateValuesAreRefusedWithTheFileAndField) {
    struct Case {
        const char* name;
        std::string scene;
        std::vector<std::string> mustSay;
    } cases[] = {
        {"double_overflow",
         "{\"objects\": [\n{\"name\": \"A\", \"position\": [1e400, 0]}]}",
         {"scenes/s.json", "line 2", "not valid JSON"}},
        {"float_overflow_position",
         R"({"objects": [{"name": "A", "position": [1e39, 0]}]})",
         {"scenes/s.json", "object A", "field position", "outside a float's range"}},
        {"float_overflow_scale",
         R"({"objects": [{"name": "A", "scale": -1e39}]})",
         {"object A", "field scale", "outside a float's range"}},
        {"float_overflow_field",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "level": 1e39}]}]})",
         {"object A", "field level", "outside a float's range"}},
        {"int_overflow_field",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "count": 3000000000}]}]})",
         {"object A", "field count", "outside the range"}},
        {"huge_unsigned_field",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "count": 18446744073709551615}]}]})",
         {"object A", "field count", "outside the range"}},
        {"int_from_huge_double",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "count": 1e300}]}]})",
         {"object A", "field count", "outside the range"}},
        {"fraction_for_int",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "count": 2.5}]}]})",
         {"object A", "field count", "whole number"}},
        {"vector_overflow",
         R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "spot": [0, 1e39]}]}]})",
         {"object A", "field spot", "outside a float's range"}},
        {"template_overflow",
         R"({"templates": ["templates/t.json"]})",
         {"templates/t.json", "not valid JSON"}},
        {"too_deep",
         "{\"objects\": [{\"name\": \"A\", \"comment\": " + nested(60000) + "}]}",
         {"scenes/s.json", "nested deeper than 256 levels"}},
    };
    for (auto& c : cases) {
        auto dir = qftest::freshDir(std::string("json_") + c.name);
        qftest::writeFile(dir / "scenes/build.json", R"({"scenes": [{"index": 0, "file": "s.json"}]})");
        qftest::writeFile(dir / "scenes/s.json", c.scene);
        // Written for every case, but only the one that lists this template reads it. The other
        // scenes load without touching it.
        qftest::writeFile(dir / "templates/t.json", "{\"name\": \"T\",\n \"position\": [0, 1e400]}");
        EngineCore e(EngineConfig{dir.string(), 0, true});
        // The error comes back as text; a hostile value must not throw past this call or end the
        // process.
        std::string err = e.loadSceneNow(0);
        EXPECT_TRUE(says(err, c.mustSay)) << c.name << ": " << err;
        // A short message: the value is not echoed whole.
        EXPECT_LT(err.size(), 400u) << c.name;
    }
}

// Puts the same limits to the readers that do not go through a scene: sprites, mixer, animations
// and input lines. Each case has a function that writes its file, if it needs one, and returns the
// reader's message, so one loop can check them all.
TEST(HostileJson, EngineFilesAndInputLinesAreRefusedWithTheFile) {
    auto dir = qftest::freshDir("json_engine_files");
    // The picture really exists, so the sprite cases fail on their numbers and not on a missing
    // file.
    qftest::writeFile(dir / "sprites/a.svg",
                      "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'/>");
    struct Case {
        const char* name;
        std::function<std::string()> read;
        std::vector<std::string> mustSay;
    } cases[] = {
        {"sprite_manifest",
         [&] {
             // The sprite cases share one file name, so each writes its own text right before
             // reading; their order does not matter.
             qftest::writeFile(dir / "sprites/sprites.json",
                               R"({"a": {"file": "a.svg", "size": [2, 2], "ppu": 1e400}})");
             SpriteManifest m;
             return loadSpriteManifest(dir.string(), m);
         },
         {"sprites/sprites.json", "not valid JSON"}},
        {"sprite_float_range",
         [&] {
             qftest::writeFile(dir / "sprites/sprites.json",
                               R"({"a": {"file": "a.svg", "size": [2, 2], "pivot": [1e39, 0]}})");
             SpriteManifest m;
             return loadSpriteManifest(dir.string(), m);
         },
         {"sprites/sprites.json", "sprite \"a\"", "field pivot"}},
        {"sprite_size_bound",
         [&] {
             // 2000000000 still fits an int, so the refusal has to come from a limit on the size
             // of a sprite and not from the number's type.
             qftest::writeFile(dir / "sprites/sprites.json",
                               R"({"a": {"file": "a.svg", "size": [2, 2000000000]}})");
             SpriteManifest m;
             return loadSpriteManifest(dir.string(), m);
         },
         {"sprites/sprites.json", "field size"}},
        {"mixer",
         [] {
             // The mixer is parsed from text, and the path is passed along only to appear in the
             // message; no such file is written.
             AudioMixerGraph g;
             return g.parse(R"({"groups": [{"name": "M", "volume": 1e400}]})", "audio/mixer.json");
         },
         {"audio/mixer.json", "not valid JSON"}},
        {"mixer_float_range",
         [] {
             AudioMixerGraph g;
             return g.parse(R"({"groups": [{"name": "M", "volume": 1e39}]})", "audio/mixer.json");
         },
         {"audio/mixer.json", "volume"}},
        {"animation",
         [&] {
             // The bad number stands on the second line of the file, and the message must point
             // there.
             qftest::writeFile(dir / "animations/a.json",
                               "{\"states\": [\n{\"name\": \"s\", \"length\": 1e400}]}");
             std::shared_ptr<const AnimatorController> c;
             return loadAnimatorController(dir.string(), "a", c);
         },
         {"animations/a.json", "line 2", "not valid JSON"}},
        {"animation_float_range",
         [&] {
             qftest::writeFile(dir / "animations/a.json", R"({"states": [{"name": "s", "length": 1e39}]})");
             std::shared_ptr<const AnimatorController> c;
             return loadAnimatorController(dir.string(), "a", c);
         },
         {"animations/a.json", "length"}},
        {"input_line",
         [] {
             // Each line of an input file is JSON of its own, so the line number in the message
             // counts lines of the file. The first line is valid here and the second is at fault.
             InputScript s;
             return parseInputScriptText("{\"frame\": 1, \"joystick\": [0, 0]}\n{\"frame\": 1e400}\n",
                                         "in.jsonl", s);
         },
         {"in.jsonl: line 2", "not valid JSON"}},
        {"input_touch_range",
         [] {
             // 1e39 is valid JSON, so the line parses and the touch itself has to be refused.
             InputScript s;
             return parseInputScriptText(
                 R"({"frame": 1, "touch": {"id": 1, "phase": "began", "x": 1e39, "y": 0}})", "in.jsonl", s);
         },
         {"in.jsonl: line 1", "touch"}},
        {"input_deep",
         [] {
             InputScript s;
             return parseInputScriptText(nested(60000), "in.jsonl", s);
         },
         {"in.jsonl: line 1", "nested deeper"}},
    };
    for (auto& c : cases) {
        std::string err = c.read();
        EXPECT_TRUE(says(err, c.mustSay)) << c.name << ": " << err;
        EXPECT_LT(err.size(), 400u) << c.name;
    }
}

// Checks the whole way through the real program: an unreadable input file must end it with exit
// code 2 and a message, not with a crash. The input is written before the game starts, and the
// prefs go to the test's own folder so that no other save is touched.
TEST(HostileJson, TheGameExitsTwoNamingTheFile) {
    auto dir = qftest::freshDir("json_game");
    std::string input = (dir / "in.jsonl").string();
    qftest::writeFile(input, "{\"frame\": 2, \"joystick\": [1e400, 0]}\n");
    auto r = qftest::runGame("--headless --frames 2 --scene 8 --prefs " + (dir / "p.db").string() +
                             " --input " + input);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("in.jsonl: line 1"), std::string::npos) << r.output;
}
