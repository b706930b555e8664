// Content names files only inside the content folder, and an error in a template says who uses it.
#include <gtest/gtest.h>

#include "engine/core/ContentLoader.h"
#include "engine/core/EngineCore.h"
#include "engine/sdl/SpriteManifest.h"
#include "support/TestUtil.h"

using namespace qf;

// Each case loads scene 0 from a fresh folder and looks for its fragments in the error. A message
// has to lead the author of the content to the file, the object and the field, so the fragments
// cover these and not just the refusal. In "templates/../../x.json" the first step up cancels
// "templates" and the second leaves the folder, so looking at the start of a path is not enough.
TEST(ContentPaths, PathsOutsideTheContentFolderAreRefusedNamingFileAndField) {
    struct Case {
        const char* name;
        std::string build, scene;
        std::vector<std::string> mustSay;
    } cases[] = {
        {"scene_template_up",
         "",
         R"({"templates": ["../outside.json"]})",
         {"scenes/s.json", "field templates", "steps out"}},
        {"object_template_absolute",
         "",
         R"({"objects": [{"name": "A", "template": "/etc/hostname"}]})",
         {"scenes/s.json", "object A", "field template", "absolute path"}},
        {"object_template_inner_up",
         "",
         R"({"objects": [{"name": "A", "template": "templates/../../x.json"}]})",
         {"object A", "field template", "steps out"}},
        {"build_list_up",
         R"({"scenes": [{"index": 0, "file": "../../s.json"}]})",
         "{}",
         {"scenes/build.json", "entry 0", "field file", "steps out"}},
        {"missing_template_names_its_user",
         "",
         R"({"objects": [{"name": "A", "template": "templates/none.json"}]})",
         {"scenes/s.json: object A: field template: templates/none.json: cannot open"}},
        {"broken_nested_template_names_the_chain",
         "",
         R"({"objects": [{"name": "A", "template": "templates/outer.json"}]})",
         {"scenes/s.json: object A: field template: templates/outer.json: object Outer/Inner: field "
          "template: "
          "templates/none.json: cannot open"}},
    };
    for (auto& c : cases) {
        auto dir = qftest::freshDir(std::string("paths_") + c.name);
        // An empty build stands for the plain list that maps index 0 to s.json. Only the case
        // about the list itself brings its own.
        qftest::writeFile(dir / "scenes/build.json",
                          c.build.empty() ? R"({"scenes": [{"index": 0, "file": "s.json"}]})" : c.build);
        qftest::writeFile(dir / "scenes/s.json", c.scene);
        qftest::writeFile(dir / "outside.json", R"({"name": "Outside"})");
        // Outer exists but its child names a missing template. The chain case needs this to show
        // that the message runs from the scene through object A and outer.json down to
        // Outer/Inner.
        qftest::writeFile(
            dir / "templates/outer.json",
            R"({"name": "Outer", "children": [{"name": "Inner", "template": "templates/none.json"}]})");
        EngineCore e(EngineConfig{dir.string(), 0, true});
        std::string err = e.loadSceneNow(0);
        for (auto& f : c.mustSay) EXPECT_NE(err.find(f), std::string::npos) << c.name << ": " << err;
    }
}

// Covers a step up, an absolute path and a step up hidden behind a folder name.
TEST(ContentPaths, SpriteFilesStayInsideTheSpritesFolder) {
    for (const char* file : {"../scenes/build.json", "/etc/hostname", "a/../../x.svg"}) {
        auto dir = qftest::freshDir("paths_sprites");
        // Seen from the sprites folder, the first path leads to this file. As it exists, that
        // refusal cannot come from a missing file.
        qftest::writeFile(dir / "scenes/build.json", "{}");
        qftest::writeFile(dir / "sprites/sprites.json",
                          std::string(R"({"a": {"file": ")") + file + R"(", "size": [2, 2]}})");
        SpriteManifest m;
        std::string err = loadSpriteManifest(dir.string(), m);
        EXPECT_NE(err.find("sprite \"a\": field file"), std::string::npos) << file << ": " << err;
        // A refused manifest must leave no sprite behind for a caller to use.
        EXPECT_TRUE(m.empty());
    }
}
