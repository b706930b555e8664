// A child writes and acknowledges values and is killed with SIGKILL at a moment picked by a fixed seed;
// after each kill every acknowledged value is in the save and the file passes integrity_check.
// QF_KILL_RUNS raises the number of kills (40 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/SqlitePrefs.h"
#include "support/TestUtil.h"

namespace {

int runsWanted() {
    if (const char* n = std::getenv("QF_KILL_RUNS")) return std::max(1, std::atoi(n));
    return 40;
}

std::string text(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
    sqlite3_finalize(st);
    return out;
}

}  // namespace

TEST(KillTest, NoAcknowledgedWriteIsLostAndNothingIsCorrupt) {
    std::string path = (qftest::freshDir("kill_test") / "prefs.sqlite3").string();
    std::mt19937 rng(7);
    int runs = runsWanted(), lost = 0, corrupt = 0;
    for (int run = 0; run < runs; ++run) {
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(acks[0]);
            auto opened = qf::SqlitePrefs::open(path);
            if (!opened.store) _exit(3);
            std::string key = "run" + std::to_string(run);
            for (int i = 1;; ++i) {
                opened.store->setInt(key, i);
                opened.store->setString("last", key + "=" + std::to_string(i));
                if (!opened.store->lastError().empty() || opened.store->pendingCount() != 0) _exit(4);
                if (write(acks[1], &i, sizeof i) != sizeof i) _exit(5);
            }
        }
        close(acks[1]);
        // Kill after a seeded number of acknowledgements: the child is then somewhere inside a write.
        int wanted = 1 + int(rng() % 120), seen = 0, last = 0, v = 0;
        while (seen < wanted && read(acks[0], &v, sizeof v) == sizeof v) last = v, ++seen;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(acks[0], &v, sizeof v) == sizeof v) last = v;  // acknowledged before it died
        close(acks[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        if (text(db, "PRAGMA integrity_check") != "ok") ++corrupt;
        std::string stored = text(db, "SELECT value FROM prefs WHERE key = 'run" + std::to_string(run) + "'");
        if (stored.empty() || std::stoi(stored) < last) ++lost;
        for (int earlier = 0; earlier < run; ++earlier)
            if (text(db, "SELECT count(*) FROM prefs WHERE key = 'run" + std::to_string(earlier) + "'") !=
                "1")
                ++lost;
        sqlite3_close(db);
    }
    std::printf("kill test: %d runs, %d lost, %d corrupt\n", runs, lost, corrupt);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(corrupt, 0);
}
