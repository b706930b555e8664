/*
 * Collects content errors as lines of text instead of stopping at the first. checkEngineFiles()
 * needs only a directory: it goes through the sprite manifest and its files, the mixer, the
 * adverts and the cues. validateContent() starts with that, then loads each scene of the build
 * list and walks its object trees with checkObject(), testing the names held in component fields
 * against the manifest and the files on disk. All the checks append to one list, so the order of
 * the messages follows the order of the checks.
 */
#include "engine/sdl/ContentCheck.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/AdvertSystem.h"
#include "engine/core/AnimatorController.h"
#include "engine/core/ContentDir.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/EngineCore.h"
#include "engine/core/JsonText.h"
#include "engine/sdl/AudioClips.h"
#include "engine/sdl/AudioMixerGraph.h"
#include "engine/sdl/SpriteManifest.h"
#include "engine/sdl/XmlCheck.h"

namespace qf {

namespace {

// A file that cannot be opened gives an empty string, not an error. For a PNG sprite the length
// test in checkSpriteFiles() then reports it.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void checkSpriteFiles(const std::string& dir, const SpriteManifest& sprites,
                      std::vector<std::string>& errors) {
    for (const auto& [name, info] : sprites) {
        std::string rel = "sprites/" + info.file;
        std::string text = readAll(dir + "/" + rel);
        // The size test comes first because the subtraction would wrap round for a name shorter
        // than the extension.
        if (info.file.size() > 4 && info.file.compare(info.file.size() - 4, 4, ".svg") == 0) {
            if (std::string bad = xmlProblem(text); !bad.empty())
                errors.push_back(rel + ": not well-formed SVG (" + bad + ")");
        } else if (text.size() < 24 || text.compare(1, 3, "PNG") != 0) {
            // Only the length and the letters after the first byte are looked at; the image is not
            // decoded here.
            errors.push_back(rel + ": not a PNG file");
        }
    }
}

void checkCues(const std::string& dir, std::vector<std::string>& errors) {
    const std::string file = "audio/cues.json";
    // The cue file is optional, so a folder without one passes.
    if (!std::filesystem::exists(dir + "/" + file)) return;
    Json j;
    if (std::string err = readJsonFile(dir + "/" + file, file, j); !err.empty()) return errors.push_back(err);
    if (!j.is_object() || !j.contains("cues") || !j["cues"].is_array())
        return errors.push_back(file + ": expected {\"cues\": [{\"name\": ..., \"file\": ...}, ...]}");
    for (const Json& cue : j["cues"]) {
        // An entry without a file name is passed over without a message; the rest of the list is
        // still checked.
        if (!cue.is_object() || !cue.contains("file") || !cue["file"].is_string()) continue;
        std::string clip = cue["file"].get<std::string>();
        std::string where = file + ": cue " + cue.value("name", std::string("?")) + ": audio/" + clip + ": ";
        // The path is checked before it is joined to the directory, so a clip with a bad path is
        // reported but not opened.
        if (std::string bad = contentPathProblem(clip); !bad.empty()) {
            errors.push_back(where + bad);
            continue;
        }
        double seconds = 0;
        std::string err;
        if (!readClipLength(dir + "/audio/" + clip, seconds, err)) errors.push_back(where + err);
    }
}

std::string pathIn(const Object& o, const std::string& parent) {
    return parent.empty() ? o.name() : parent + "/" + o.name();
}

// Saving a field needs a context that can name objects. Only strings and clip lists are read from
// the saved value here, so the plain object name will do.
struct NoPaths : DumpContext {
    std::string pathOf(const Object& o) override { return o.name(); }
};

// Names that content gives as strings and the engine looks up later: animations and sprites.
void checkObject(EngineCore& engine, const Object& o, const std::string& parent, const std::string& file,
                 const SpriteManifest& sprites, std::vector<std::string>& errors) {
    std::string path = pathIn(o, parent);
    NoPaths ctx;
    for (const auto& c : o.components()) {
        const TypeInfo& info = c->typeInfo();
        for (const FieldInfo& f : info.fields) {
            bool sprite = f.name == "sprite" && (info.name == "SpriteRenderer" || info.name == "Image");
            bool animation = f.name == "controller" && info.name == "Animator";
            // Clip fields are matched by field name on a component of any type, unlike sprites and
            // controllers, which also need the right component type. A new component with a field
            // called "clip" or "sounds" is therefore checked without a change here.
            bool clip = f.name == "clip" || f.name == "sounds";
            if (!sprite && !animation && !clip) continue;
            // Saving the field to JSON lets one piece of code read it whatever its C++ type is.
            Json v = f.save(*c, ctx);
            if (clip) {
                // A clip by name (an audio source's, the music's) or a list of cues that each have one.
                std::vector<std::string> clips;
                if (v.is_string()) clips.push_back(v.get<std::string>());
                if (v.is_array())
                    for (const Json& cue : v)
                        if (cue.is_object() && cue.contains("clip") && cue["clip"].is_string())
                            clips.push_back(cue["clip"].get<std::string>());
                for (const std::string& name : clips) {
                    // An empty name is taken as no clip chosen, not as an error; sprites and
                    // controllers are treated the same way below.
                    if (name.empty()) continue;
                    std::string where =
                        file + ": object " + path + ": component " + info.name + ": field " + f.name + ": ";
                    if (std::string bad = contentPathProblem(name); !bad.empty())
                        errors.push_back(where + "clip \"" + name + "\": " + bad);
                    else if (!std::filesystem::exists(engine.contentDir() + "/audio/" + name))
                        errors.push_back(where + "no clip audio/" + name);
                }
                continue;
            }
            if (!v.is_string() || v.get<std::string>().empty()) continue;
            std::string name = v.get<std::string>();
            std::string where =
                file + ": object " + path + ": component " + info.name + ": field " + f.name + ": ";
            if (sprite && !sprites.count(name))
                errors.push_back(where + "unknown sprite \"" + name + "\" (not in sprites/sprites.json)");
            if (animation) {
                std::shared_ptr<const AnimatorController> controller;
                // The controller is loaded only for its error text and is dropped at the end of
                // the block.
                if (std::string err = loadAnimatorController(engine.contentDir(), name, controller);
                    !err.empty())
                    errors.push_back(where + err);
            }
        }
    }
    // The path built so far becomes the children's parent, so a message names the full route, such
    // as "Root/Arm/Hand".
    for (size_t i = 0; i < o.childCount(); ++i) checkObject(engine, *o.child(i), path, file, sprites, errors);
}

}  // namespace

std::vector<std::string> checkEngineFiles(const std::string& dir) {
    std::vector<std::string> errors;
    // A content folder without sprites (a test's, a tool's) has no manifest; a broken one is an error.
    if (std::filesystem::exists(dir + "/sprites/sprites.json")) {
        SpriteManifest sprites;
        std::vector<std::string> spriteErrors;
        std::string first = loadSpriteManifest(dir, sprites, &spriteErrors);
        // The loader returns one error and also fills the list. The returned one is added only
        // when the list is empty, so that a failure of the whole file is not lost and one already
        // listed does not appear twice.
        if (!first.empty() && spriteErrors.empty()) spriteErrors.push_back(first);  // the file itself
        errors.insert(errors.end(), spriteErrors.begin(), spriteErrors.end());
        // Runs even after manifest errors, over whatever entries were loaded, so one run reports
        // both kinds of problem.
        checkSpriteFiles(dir, sprites, errors);
    }
    AudioMixerGraph mixer;
    if (std::string err = mixer.load(dir); !err.empty()) errors.push_back(err);
    std::vector<std::string> placements;
    if (std::filesystem::exists(dir + "/adverts.json"))
        if (std::string err = loadAdvertPlacements(dir, placements); !err.empty()) errors.push_back(err);
    checkCues(dir, errors);
    return errors;
}

std::vector<std::string> validateContent(EngineCore& engine, int& scenes) {
    scenes = 0;
    std::vector<std::string> errors = checkEngineFiles(engine.contentDir());
    BuildList builds;
    // Without a build list there are no scenes to go through, so the errors found so far are
    // returned and the count stays 0.
    if (std::string err = loadBuildList(engine.contentDir(), builds); !err.empty()) {
        errors.push_back(err);
        return errors;
    }
    SpriteManifest sprites;
    // The result is ignored because checkEngineFiles() has already reported the errors of an
    // existing manifest; this load only fills the map for the name checks.
    loadSpriteManifest(engine.contentDir(), sprites);
    for (const auto& [index, file] : builds.files) {
        LoadedScene scene;
        if (std::string err = loadSceneContent(engine, engine.contentDir(), index, scene); !err.empty()) {
            errors.push_back(err);
            // A scene that fails to load is reported and not counted, and the next one is still
            // tried.
            continue;
        }
        ++scenes;
        std::string rel = "scenes/" + file;
        for (const auto& root : scene.roots) checkObject(engine, *root, "", rel, sprites, errors);
        // Templates hang under one object and are walked like a root, so their names appear in
        // messages under that object's path.
        if (scene.templates) checkObject(engine, *scene.templates, "", rel, sprites, errors);
    }
    return errors;
}

}  // namespace qf
