// The bare-library side of scripts/bench.sh: the same work as the engine's figures, done with SDL, Box2D
// and SQLite alone. Prints one number a command, in the unit the engine's counterpart uses.
//   qf_bare_figures draw SPRITES_DIR DRAWS [--quick]              ms per frame of exact-size draws
//   qf_bare_figures frame WORLD STEPS_PER_FRAME STEP [MOTION] [--quick]
//                                                                 us per frame of world steps, with the
//                                                                 engine's recorded changes when given
//   qf_bare_figures arrows WORLD STEPS_PER_FRAME STEP [--quick]   the same, bullets turned along their flight
//   qf_bare_figures pref DB [--quick]                             us per prepared UPSERT (WAL, NORMAL)
//   qf_bare_figures start-headless | start-window                 start, one frame, quit
//   qf_bare_figures peak-rss COMMAND ARGS...                      runs COMMAND; prints its peak RSS in MB
#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "DrawList.h"
#include "MotionLog.h"
#include "Timing.h"
#include "WorldFile.h"

namespace {

using qfbench::medianPerCall;

// Returns the exit code for a bad command line, 2, so that main can return it directly; a figure
// that fails gives 1.
int usage() {
    std::fputs(
        "usage: qf_bare_figures draw SPRITES_DIR DRAWS | frame WORLD STEPS STEP [MOTION] | arrows WORLD "
        "STEPS STEP |"
        " pref DB | start-headless | start-window | peak-rss COMMAND...  [--quick]\n",
        stderr);
    return 2;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Decodes every picture and makes its texture before the clock starts, so the timed part is only
// clearing, copying and presenting.
int figureDraw(const std::string& spritesDir, const std::string& drawsFile, bool quick) {
    std::vector<qfbench::Draw> draws = qfbench::readDraws(drawsFile);
    if (draws.empty()) return std::fprintf(stderr, "no draws in %s\n", drawsFile.c_str()), 1;
    // The software renderer draws into this surface in memory, so the figure needs neither a
    // window nor a display.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    // Each file rasterised once per size it lands on: the bare program's best case.
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures;
    std::map<std::string, std::string> files;
    // One texture pointer for each draw, by index, so that the timed loop makes no map lookups.
    // Draws of the same file and size share a texture.
    std::vector<SDL_Texture*> perDraw;
    for (const qfbench::Draw& d : draws) {
        auto key = std::make_tuple(d.file, d.width, d.height);
        auto it = textures.find(key);
        if (it == textures.end()) {
            // The encoded bytes are kept per file, so an SVG wanted in several sizes is read from
            // disk once. The stream below reads from them in place, without a copy.
            auto& bytes = files[d.file];
            if (bytes.empty()) bytes = readFile(spritesDir + "/" + d.file);
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
            bool svg = d.file.size() > 4 && d.file.substr(d.file.size() - 4) == ".svg";
            // An SVG is rasterised at the size it is drawn; other formats keep their own size and
            // are scaled by the copy to dst. Neither loader closes the stream here, hence the
            // close that follows.
            SDL_Surface* s = svg ? IMG_LoadSizedSVG_RW(rw, d.width, d.height) : IMG_Load_RW(rw, 0);
            SDL_RWclose(rw);
            SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
            if (s) SDL_FreeSurface(s);
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            it = textures.emplace(key, t).first;
        }
        perDraw.push_back(it->second);
    }
    auto frame = [&] {
        SDL_SetRenderDrawColor(r, 140, 190, 235, 255);
        SDL_RenderClear(r);
        for (size_t i = 0; i < draws.size(); ++i) {
            const qfbench::Draw& d = draws[i];
            // A picture that did not decode has a null texture and is passed over in each frame.
            if (!perDraw[i]) continue;
            // Alpha belongs to the texture, not to the copy, so it is set for each draw: the draw
            // before may have left another value on a shared texture.
            SDL_SetTextureAlphaMod(perDraw[i], Uint8(d.alpha));
            // Turns the centre into a whole-pixel top left corner: a sprite 25 wide centred on 100
            // starts at 87.5, which lround takes to 88.
            SDL_Rect dst{int(std::lround(d.cx - float(d.width) * 0.5f)),
                         int(std::lround(d.cy - float(d.height) * 0.5f)), d.width, d.height};
            // An upright, unmirrored sprite takes the plain copy, which does no rotation work; the
            // other turns about the centre of dst.
            if (std::fabs(d.angle) < 0.01f && d.flip == 0)
                SDL_RenderCopy(r, perDraw[i], nullptr, &dst);
            else
                SDL_RenderCopyEx(r, perDraw[i], nullptr, &dst, double(d.angle), nullptr,
                                 d.flip == 1 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
    };
    // Untimed frames first, to keep one-time costs out of the measurement.
    for (int i = 0; i < 3; ++i) frame();
    // The full run is 9 batches of 10 frames, and the result is the fifth fastest batch's average;
    // the quick run is 3 batches of 2.
    double s = medianPerCall(quick ? 3 : 9, quick ? 2 : 10, frame);
    std::printf("%.4f\n", s * 1e3);
    // Textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    for (auto& [k, t] : textures)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return 0;
}

int figureWorld(const std::string& worldFile, double stepsPerFrame, float step, bool turnBullets,
                const std::string& motionFile, bool quick) {
    // This gravity holds only until the file's world line replaces it.
    b2World world(b2Vec2(0, -9.81f));
    std::vector<b2Body*> bodies;
    if (qfbench::readWorld(world, worldFile, &bodies) < 0)
        return std::fprintf(stderr, "cannot read %s\n", worldFile.c_str()), 1;
    qfbench::MotionPlayer motion(world, bodies);
    if (!motionFile.empty() && !motion.load(motionFile))
        return std::fprintf(stderr, "cannot read %s\n", motionFile.c_str()), 1;
    // The same pacing as the engine's accumulator: whole steps as the frames' time adds up.
    double owed = 0;
    auto frame = [&] {
        // The fraction left over carries to the next frame. With 5/6 of a step a frame, the first
        // frame takes none and each of the next five takes one. The small margin below counts a
        // sum that rounding leaves just short of 1 as a whole step.
        owed += stepsPerFrame;
        int steps = 0;
        while (owed >= 1 - 1e-9) owed -= 1, ++steps;
        // With a log, the recorded step marks decide how often the world steps; the count worked
        // out here is used only once the log is spent.
        if (!motionFile.empty()) return motion.frame(step, steps);
        for (int i = 0; i < steps; ++i) {
            world.Step(step, 8, 3);
            if (!turnBullets) continue;
            for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
                if (!b->IsBullet()) continue;
                b2Vec2 v = b->GetLinearVelocity();
                // Points the body opposite to its velocity's angle, half a turn round: a velocity
                // of (10, 0) gives an angle of pi, and (0, -5) gives pi / 2. The position stays as
                // it was.
                b->SetTransform(b->GetPosition(), std::atan2(v.y, v.x) + b2_pi);
            }
        }
    };
    // Batches times frames fixes how much of a log is played: 9 * 120 = 1080 frames in full, 3 *
    // 20 = 60 when quick. A log with more frames than that sets off the message below.
    int perBatch = turnBullets ? 10 : quick ? 20 : 120;
    double s = medianPerCall(turnBullets ? (quick ? 2 : 6) : (quick ? 3 : 9), perBatch, frame);
    if (!motionFile.empty()) {
        if (!motion.done()) std::fputs("the motion log was not played to its end\n", stderr);
        // The engine's world at the end of the recorded frames: as many bodies should be left here.
        std::ifstream end(worldFile + ".end");
        // Counts the body lines of the end file, if there is one. A mismatch is only reported on
        // stderr, so stdout still carries the single number and the exit code stays 0.
        int expected = 0, left = world.GetBodyCount();
        for (std::string line; std::getline(end, line);) expected += line.rfind("body ", 0) == 0;
        if (end.is_open() && expected != left)
            std::fprintf(stderr, "the bare world ended with %d bodies, the engine's with %d\n", left,
                         expected);
    }
    std::printf("%.3f\n", s * 1e6);
    return 0;
}

int figurePref(const std::string& db, bool quick) {
    // The table is created without a check for an old one, so the run has to start from a new
    // database.
    std::remove(db.c_str());
    sqlite3* h = nullptr;
    if (sqlite3_open(db.c_str(), &h) != SQLITE_OK)
        return std::fprintf(stderr, "cannot open %s\n", db.c_str()), 1;
    sqlite3_exec(h,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    // Prepared once, outside the timing, so the figure covers binding, running and resetting but
    // no SQL parsing.
    sqlite3_prepare_v3(h,
                       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
                       " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &put, nullptr);
    int i = 0;
    // Only the very first call inserts the row; the others take the conflict branch and update
    // that same key with a new number.
    double s = medianPerCall(quick ? 3 : 9, quick ? 20 : 200, [&] {
        sqlite3_bind_text(put, 1, "coins", -1, SQLITE_STATIC);
        sqlite3_bind_text(put, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(put, 3, ++i);
        // No transaction is open, so each call commits by itself. The reset is needed before the
        // next round, since SQLite refuses to bind values to a statement that has run and not been
        // reset.
        sqlite3_step(put);
        sqlite3_reset(put);
    });
    std::printf("%.3f\n", s * 1e6);
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(put);
    sqlite3_close(h);
    for (const char* ext : {"", "-wal", "-shm"}) std::remove((db + ext).c_str());
    return 0;
}

// Starts SDL with no subsystems, since a software renderer on a surface needs no video driver. It
// prints no number of its own.
int startHeadless() {
    if (SDL_Init(0) != 0) return 1;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_SetRenderDrawColor(r, 140, 190, 235, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    SDL_Quit();
    return 0;
}

// The game's window as a bare program opens it: the same flags, the same 1920 x 1080 target, a few frames.
int startWindow(int frames) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    SDL_Renderer* r = SDL_CreateRenderer(
        w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Falls back to software drawing where no accelerated renderer with these features can be had.
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* target =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1920, 1080);
    for (int i = 0; i < frames; ++i) {
        SDL_Event ev;
        // Empties the event queue each frame and ignores what it held, so that the window goes on
        // answering the system.
        while (SDL_PollEvent(&ev)) {
        }
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawColor(r, 140, 190, 235, 255);
        SDL_RenderClear(r);
        SDL_SetRenderTarget(r, nullptr);
        // Stretches the whole target over the whole window: at 1280 x 720 that is a scale of 2/3
        // both ways, so the shape is kept.
        SDL_RenderCopy(r, target, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

// Runs the command in a child process and asks wait4 for the resources used by that child, so this
// program's own memory doesn't count. The list must end in a null pointer, as argv does.
int peakRss(char** command) {
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        execvp(command[0], command);
        // Reached only when execvp fails. Leaving by _exit keeps the child from flushing its copy
        // of the parent's output buffers; 127 is the shell's code for a command not found.
        _exit(127);
    }
    int status = 0;
    struct rusage use {};
    if (wait4(pid, &status, 0, &use) < 0) return 1;
    // Linux gives the peak in kilobytes, so 51200 prints as 50.0.
    std::printf("%.1f\n", double(use.ru_maxrss) / 1024.0);
    // Passes the command's own exit code on, so its failure shows to the caller; an end by a
    // signal counts as 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before the loop takes out --quick, so that a --quick meant for the measured command
    // still reaches it.
    if (argc >= 3 && std::string(argv[1]) == "peak-rss") return peakRss(argv + 2);
    std::vector<std::string> args;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--quick")
            quick = true;
        else
            args.emplace_back(argv[i]);
    }
    if (args.size() == 3 && args[0] == "draw") return figureDraw(args[1], args[2], quick);
    // The optional fifth argument, the motion log, is accepted for frame only, so arrows always
    // steps by the pacing alone.
    if ((args.size() == 4 || (args.size() == 5 && args[0] == "frame")) &&
        (args[0] == "frame" || args[0] == "arrows"))
        return figureWorld(args[1], std::strtod(args[2].c_str(), nullptr),
                           std::strtof(args[3].c_str(), nullptr), args[0] == "arrows",
                           args.size() == 5 ? args[4] : std::string(), quick);
    if (args.size() == 2 && args[0] == "pref") return figurePref(args[1], quick);
    if (args.size() == 1 && args[0] == "start-headless") return startHeadless();
    if (args.size() == 1 && args[0] == "start-window") return startWindow(1);
    // The same window path as start-window, for as many frames as the caller asks.
    if (args.size() == 2 && args[0] == "window") return startWindow(std::atoi(args[1].c_str()));
    return usage();
}
