/*
 * Writes one fuzz input as a scene file, loads it in a fresh engine, then passes the same bytes to
 * the mixer, JSON and animator readers. The folder around the scene is prepared once and kept
 * between inputs, while the scene file is overwritten each time. The input-script reader has its
 * own entry, which works from memory.
 */
#include "FuzzTargets.h"

#include <filesystem>
#include <fstream>

#include "engine/core/AnimatorController.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/core/JsonText.h"
#include "engine/sdl/AudioMixerGraph.h"

namespace qffuzz {

namespace fs = std::filesystem;

namespace {
void prepare(const std::string& workDir) {
    static std::string ready;
    if (ready == workDir) return;
    fs::create_directories(fs::path(workDir) / "scenes");
    for (const char* shared : {"templates", "sprites", "animations", "audio"}) {
        fs::path link = fs::path(workDir) / shared;
        std::error_code ec;
        // symlink_status looks at the link itself, so a link left by an earlier run counts as
        // present even if its target is gone.
        if (!fs::exists(fs::symlink_status(link, ec)))
            fs::create_directory_symlink(fs::path(QF_CONTENT_DIR) / shared, link, ec);
    }
    std::ofstream(fs::path(workDir) / "scenes/build.json")
        << R"({"scenes": [{"index": 0, "file": "s.json"}]})";
    ready = workDir;
}
}  // namespace

void fuzzContent(const uint8_t* data, size_t size, const std::string& workDir) {
    prepare(workDir);
    std::string text(reinterpret_cast<const char*>(data), size);
    // The temporary stream closes at the end of this statement, so the whole scene is on disk
    // before the engine opens it.
    std::ofstream(fs::path(workDir) / "scenes/s.json", std::ios::binary | std::ios::trunc) << text;
    {
        qf::EngineCore engine(qf::EngineConfig{workDir, 1, true});
        (void)engine.loadSceneNow(0);
    }
    // The same bytes through the readers that take text or parsed JSON.
    qf::AudioMixerGraph mixer;
    (void)mixer.parse(text, "audio/mixer.json");
    qf::Json j;
    if (qf::parseJsonText(text, j).what.empty()) {
        qf::AnimatorController c;
        (void)qf::parseAnimatorController(j, "animations/fuzz.json", c);
    }
}

void fuzzInputFile(const uint8_t* data, size_t size) {
    qf::InputScript script;
    (void)qf::parseInputScriptText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.jsonl",
                                   script);
}

}  // namespace qffuzz
