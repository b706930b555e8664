// The practice range and level 1 played headless with random input (fixed seed) for a bounded number of
// frames, twice as long the second time: no crash, and the peak memory hardly grows with the length.
// Under the sanitize preset the leak checker runs at each exit. QF_SOAK_FRAMES lengthens the run.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "support/TestUtil.h"

namespace {

int framesWanted() {
    if (const char* n = std::getenv("QF_SOAK_FRAMES")) return std::max(60, std::atoi(n));
    return 1800;
}

// Drags and releases in the aiming area, joystick moves and jumps, each line at its frame.
void randomInput(const std::string& path, int frames, unsigned seed) {
    std::mt19937 rng(seed);
    std::ofstream out(path);
    bool down = false;
    for (int f = 2; f < frames; f += 1 + int(rng() % 6)) {
        int kind = int(rng() % 10);
        if (kind < 5) {
            const char* phase = !down ? "began" : (kind == 0 ? "ended" : "moved");
            down = std::string(phase) != "ended";
            out << "{\"frame\": " << f << ", \"touch\": {\"id\": 1, \"phase\": \"" << phase
                << "\", \"x\": " << 700 + rng() % 1200 << ", \"y\": " << 100 + rng() % 900 << "}}\n";
        } else if (kind < 8) {
            out << "{\"frame\": " << f << ", \"joystick\": [" << (int(rng() % 201) - 100) / 100.0 << ", "
                << (int(rng() % 201) - 100) / 100.0 << "]}\n";
        } else {
            out << "{\"frame\": " << f
                << ", \"key\": {\"name\": \"space\", \"down\": " << (rng() % 2 ? "true" : "false") << "}}\n";
        }
    }
}

struct SoakRun {
    int code = -1;
    long peakKb = 0;
};

SoakRun play(int scene, int frames, const std::filesystem::path& dir) {
    std::string input = (dir / ("in" + std::to_string(scene) + ".jsonl")).string();
    randomInput(input, frames, 11);
    std::string prefs = (dir / ("p" + std::to_string(scene) + "_" + std::to_string(frames) + ".db")).string();
    std::string frameText = std::to_string(frames), sceneText = std::to_string(scene);
    SoakRun run;
    std::fflush(stdout);  // the child must not print the parent's lines again
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::freopen("/dev/null", "w", stdout);
        execl(QF_APP_PATH, QF_APP_PATH, "--headless", "--scene", sceneText.c_str(), "--frames",
              frameText.c_str(), "--input", input.c_str(), "--prefs", prefs.c_str(), "--seed", "5",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKb = usage.ru_maxrss;
    return run;
}

}  // namespace

TEST(Soak, PracticeRangeAndLevelOneRunLongWithoutGrowing) {
    auto dir = qftest::freshDir("soak");
    int frames = framesWanted();
    for (int scene : {8, 1}) {
        SoakRun shortRun = play(scene, frames, dir);
        SoakRun longRun = play(scene, frames * 2, dir);
        // Input lines that do not apply (a touch while the game is paused) fail with 2 and say so.
        EXPECT_TRUE(shortRun.code == 0 || shortRun.code == 2)
            << "scene " << scene << ": exit " << shortRun.code;
        EXPECT_TRUE(longRun.code == 0 || longRun.code == 2) << "scene " << scene << ": exit " << longRun.code;
        double slope = double(longRun.peakKb - shortRun.peakKb) * 1000.0 / frames;
        std::printf(
            "soak scene %d: %d and %d frames, exits %d and %d, peak memory %ld KB and %ld KB (%.1f KB per "
            "1000 "
            "frames)\n",
            scene, frames, frames * 2, shortRun.code, longRun.code, shortRun.peakKb, longRun.peakKb, slope);
        // The cue and log histories grow until their bound, and the first frame's image threads make the peak
        // vary by a megabyte or so between runs: only a gross leak (kilobytes a frame) fails here; the slope
        // itself is the printed figure. Under the address sanitizer freed memory waits in quarantine, so the
        // peak says nothing there: the leak checker at the game's exit (exit 0 above) is the figure.
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(slope, 4000.0) << "scene " << scene;
#endif
    }
}
