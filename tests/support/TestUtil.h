// Small helpers shared by the tests: temp folders, files, running the game binary.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace qftest {

// A fresh, empty folder for one test. ctest runs every test in a process of its own and several at once,
// so the process id keeps two tests that pass the same name apart.
inline std::filesystem::path freshDir(const std::string& name) {
    std::filesystem::path p = std::filesystem::path(QF_TEST_TMP) / (name + "." + std::to_string(getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr together
};

// Runs a shell command line, collecting what it prints.
inline RunResult runCommand(const std::string& cmd) {
    RunResult r;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.output.append(buf, n);
    int status = pclose(f);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the quiverfell binary with these arguments (a shell-quoted string).
inline RunResult runGame(const std::string& args, const std::string& env = "") {
    return runCommand(env + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(QF_APP_PATH) + " " +
                      args + " 2>&1");
}

}  // namespace qftest
