/*
 * Carries one run from options to exit code. Help, version and validation end early, before the
 * save is opened; a normal run checks the content and the input script, opens the preferences,
 * adds the script player and the recorder, creates the platform and loads the scene. The loop then
 * feeds steps from the host, or from the script where it has them, to the engine until it quits,
 * fails or reaches its frame limit. The closing steps save what is pending, write the requested
 * outputs and may still raise the exit code.
 */
#include "engine/core/GameRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/ContentDir.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/core/JsonText.h"
#include "engine/core/Platform.h"
#include "engine/core/SqlitePrefs.h"
#include "engine/core/StateDump.h"
#include "engine/sdl/ContentCheck.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"

namespace qf {

namespace {

// The type tag decides which of i, f and text is read; the other two are ignored.
void applySetting(Prefs& prefs, const PrefSetting& s) {
    switch (s.type) {
        case PrefSetting::Type::Int:
            prefs.setInt(s.key, s.i);
            break;
        case PrefSetting::Type::Float:
            prefs.setFloat(s.key, s.f);
            break;
        case PrefSetting::Type::String:
            prefs.setString(s.key, s.text);
            break;
    }
}

// The preferences a recording started with, so that its replay is the same run.
void applyHeaderPrefs(Prefs& prefs, const Json& header) {
    // A header without a prefs object leaves the store as it was.
    if (!header.contains("prefs") || !header["prefs"].is_object()) return;
    for (auto& [key, v] : header["prefs"].items()) {
        // A value that does not fit its type is left out rather than wrapped.
        if (v.is_number_integer()) {
            // A number such as 3000000000 does not fit a 32-bit int: checkedInt throws, the key is
            // skipped and the loop goes on to the next one.
            try {
                prefs.setInt(key, checkedInt(v));
            } catch (const ValueError&) {
            }
        } else if (v.is_number()) {
            float f = checkedFloatOr(v, NAN);
            if (!std::isnan(f)) prefs.setFloat(key, f);
        } else if (v.is_string())
            prefs.setString(key, v.get<std::string>());
    }
}

// Keeps ints and floats apart in the JSON: a float 2 is written as 2.0, which applyHeaderPrefs()
// reads back as a float, while an int 2 stays a whole number and goes back through setInt().
Json prefsJson(Prefs& prefs) {
    Json out = Json::object();
    for (auto& e : prefs.entries()) {
        if (auto* i = std::get_if<int>(&e.value))
            out[e.key] = *i;
        else if (auto* f = std::get_if<float>(&e.value))
            out[e.key] = double(*f);
        else
            out[e.key] = std::get<std::string>(e.value);
    }
    return out;
}

// The log file goes beside the save in use.
std::string logPathBeside(const std::string& prefsPath) {
    // A bare file name has an empty parent path, so the log then lands in the working directory.
    std::filesystem::path dir = std::filesystem::path(prefsPath).parent_path();
    return (dir / "quiverfell.log").string();
}

// Keeps the previous run's log as "<file>.1", the one before that is dropped.
void openLogFile(Log& log, const std::string& path) {
    // The overloads taking an error code do not throw, so a folder or rename that fails does not
    // stop the run; whether the log can be written is decided by fopen alone.
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (std::filesystem::exists(p, ec)) std::filesystem::rename(p, path + ".1", ec);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "quiverfell: cannot write the log file %s: %s; logging to the dump only\n",
                     path.c_str(), std::strerror(errno));
        return;
    }
    log.setFile(file);
    log.info(std::string("quiverfell ") + QF_VERSION + " log");
}

}  // namespace

int runGame(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!parseCommandLine(args, options, error)) {
        std::fprintf(stderr, "quiverfell: %s\n", error.c_str());
        return 2;
    }
    return runGame(options);
}

int runGame(const Options& o) {
    if (o.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("quiverfell %s\n", QF_VERSION);
        return 0;
    }

    // Declared before the engine so that they outlive it: its last hooks may still read them.
    std::unique_ptr<SqlitePrefs> prefsStore;
    std::unique_ptr<PlatformHost> host;
    EngineConfig config;
    config.seed = o.seed;
    config.headless = o.headless;
    config.contentDir = findContentDir();
    EngineCore engine(config);
    engine.log().setEcho(o.verbose ? Log::Echo::All : Log::Echo::Engine);
    if (o.validate) {
        // Touches no save and no log file: a check of the content folder only.
        int scenes = 0;
        std::vector<std::string> errors = validateContent(engine, scenes);
        for (const std::string& e : errors)
            std::fprintf(stderr, "quiverfell: content error: %s\n", e.c_str());
        std::printf("validate: %s: %d scene(s) loaded, %zu error(s)\n", engine.contentDir().c_str(), scenes,
                    errors.size());
        engine.clearAll();
        return errors.empty() ? 0 : 2;
    }
    // The save's path is settled first because the default log path is derived from it.
    std::string prefsPath = o.prefs.empty() ? SqlitePrefs::defaultPath() : o.prefs;
    openLogFile(engine.log(), o.log.empty() ? logPathBeside(prefsPath) : o.log);
    // A message that ends the run goes to standard error and the log file alike.
    auto say = [&engine](const std::string& text) {
        std::fprintf(stderr, "quiverfell: %s\n", text.c_str());
        engine.log().record(LogLevel::Error, text);
    };

    // The build list, engine files, scene index and input script are all checked before the
    // preferences are opened, so an error in any of them ends the run with the save untouched.
    BuildList builds;
    if (std::string err = loadBuildList(engine.contentDir(), builds); !err.empty()) {
        say("content error: " + err);
        return 2;
    }
    if (std::vector<std::string> errors = checkEngineFiles(engine.contentDir()); !errors.empty()) {
        for (const std::string& e : errors) say("content error: " + e);
        return 2;
    }
    if (!builds.files.count(o.scene)) {
        say("--scene " + std::to_string(o.scene) + ": no scene at that build index (see quiverfell --help)");
        return 2;
    }

    InputScript script;
    bool hasScript = !o.input.empty();
    if (hasScript) {
        if (std::string err = parseInputScript(o.input, script); !err.empty()) {
            say(err);
            return 2;
        }
    }

    auto opened = SqlitePrefs::open(prefsPath);
    if (!opened.store) {
        say(opened.error);
        // A refused save counts as bad usage (2), any other failure to open it as a general one
        // (1).
        return opened.refused ? 2 : 1;
    }
    for (auto& w : opened.warnings) engine.log().engineWarning(w);
    if (opened.movedAside)
        engine.notify("your save was damaged: it was kept aside and the game starts afresh");
    prefsStore = std::move(opened.store);
    // An empty notice marks a line for the log only; otherwise the line is logged as a warning and
    // the player sees the notice.
    prefsStore->setReporter([&engine](const std::string& line, const std::string& notice) {
        if (notice.empty()) return engine.log().info(line);
        engine.log().engineWarning(line);
        engine.notify(notice);
    });
    engine.setPrefs(prefsStore.get());

    // Hashing reads every content file: only a recording or a replay needs it.
    std::string hash = script.header || !o.record.empty() ? contentHash(engine.contentDir()) : std::string();
    if (script.header) {
        const Json& h = *script.header;
        if (h.contains("content") && h["content"].is_string() && h["content"].get<std::string>() != hash)
            engine.log().engineWarning("the input file was recorded with other content (" +
                                       h["content"].get<std::string>() + ", now " + hash +
                                       "); the replay may differ");
        // The recorded seed is only compared. The engine was already built with o.seed, and the
        // run keeps it.
        if (h.contains("seed") && h["seed"].is_number_unsigned() && h["seed"].get<uint64_t>() != o.seed)
            engine.log().engineWarning("the input file was recorded with seed " +
                                       std::to_string(h["seed"].get<uint64_t>()) + ", this run uses " +
                                       std::to_string(o.seed));
        applyHeaderPrefs(*prefsStore, h);
    }
    // Applied after the header's preferences, so a setting given for this run wins over a recorded
    // value of the same key.
    for (auto& s : o.settings) applySetting(*prefsStore, s);

    // Systems are called in the order they were added: the player comes before the recorder, so a
    // frame's replayed events are written ahead of its step line.
    ScriptPlayer* player = nullptr;
    if (hasScript)
        player = static_cast<ScriptPlayer*>(&engine.addSystem(std::make_unique<ScriptPlayer>(script)));
    if (!o.record.empty()) {
        // Taken after the header preferences and settings are applied, so the new recording holds
        // the values this run really starts with.
        Json header = {
            {"version", QF_VERSION}, {"seed", o.seed}, {"content", hash}, {"prefs", prefsJson(*prefsStore)}};
        auto rec = std::make_unique<Recorder>(o.record, header, !o.headless);
        // Checked while the recorder is still held here, so one that could not create its file
        // never joins the engine.
        if (!rec->ok()) {
            say(rec->error());
            return 1;
        }
        engine.addSystem(std::move(rec));
    }

    PlatformOptions po;
    po.headless = o.headless;
    po.fullscreen = o.fullscreen;
    po.adResult = o.adResult;
    std::string platformError;
    host = createPlatform(engine, po, platformError);
    if (!host) {
        say(platformError);
        return 1;
    }

    // Comes after the preferences, script systems and platform, so that they are in place when the
    // scene's components first run.
    if (std::string err = engine.loadSceneNow(o.scene); !err.empty()) {
        say("content error: " + err);
        return 2;
    }

    // A frame limit of 0 means no limit. A host failure is picked up after the frame in which it
    // appeared and ends the loop.
    std::string failure;
    while (failure.empty() && !engine.quitRequested() &&
           (o.frames == 0 || engine.time().frameCount < o.frames)) {
        // The host is asked for a step even when the script then replaces it. frameCount still
        // names the last frame run, hence the + 1 for the one about to start.
        double step = host->nextFrameStep();
        if (player)
            if (auto recorded = player->stepFor(engine.time().frameCount + 1)) step = *recorded;
        engine.frame(step);
        failure = host->failure();
    }

    int code = 0;
    if (!failure.empty()) {
        say(failure);
        code = 1;
    }
    // A last try for values that could not be written during play; what still fails is lost, so say so.
    if (!prefsStore->flushPending()) {
        say(std::to_string(prefsStore->pendingCount()) + " value(s) could not be saved to " +
            prefsStore->path() + ": " + prefsStore->lastError());
        code = 1;
    }
    // Skipped after a host failure, which has already set the exit code.
    if (!o.screenshot.empty() && failure.empty()) {
        if (std::string err = host->screenshot(o.screenshot); !err.empty()) {
            say(err);
            code = 1;
        }
    }
    // Lines since the recorder's last write are still in its buffer; this puts them in the file
    // before the run ends.
    if (auto* rec = engine.system<Recorder>()) rec->flush();
    // Must come before clearAll(), which removes the scene that the dump describes.
    if (!o.dump.empty()) {
        if (std::string err = writeStateDump(engine, o.dump); !err.empty()) {
            say(err);
            code = 1;
        }
    }
    // Failed script lines give 2 only when nothing else went wrong, so an earlier 1 is kept.
    if (player && player->errors() > 0 && code == 0) {
        say(std::to_string(player->errors()) + " input line(s) failed; see the log");
        code = 2;
    }
    engine.clearAll();
    return code;
}

}  // namespace qf
