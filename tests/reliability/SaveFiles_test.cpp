// Damaged and foreign save files given to the game: for each, the exit code, whether the file is kept
// byte for byte, and what the player is told. Never a crash, never a lost file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/SqlitePrefs.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

// A sound save of ours with a few keys, made by the game itself.
void goodSave(const fs::path& path) {
    // The path is single-quoted because runGame hands the whole string to a shell and the test's
    // save path has a space in it.
    auto r = qftest::runGame("--headless --frames 1 --set-int coins=7 --prefs '" + path.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    // Fold the WAL in so the main file holds everything.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The checkpoint copies the WAL into the main file, and leaving WAL mode then removes the side
    // file. Without this the cases below would damage a file whose latest pages still sat in the
    // WAL.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode = DELETE;", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

// Repeatable filler, so a failure can be reproduced: with seed 1 the bytes start 10, 141, 21 (272
// % 251), and no value exceeds 250.
std::string bytes(size_t n, unsigned seed) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = char((i * 131 + seed * 7 + 3) % 251);
    return out;
}

struct Case {
    const char* name;
    // Puts the file under test at the given path; it may also make a directory there or nothing at
    // all.
    std::function<void(const fs::path&)> make;
    int exit;          // what the game exits with
    bool movedAside;   // the damaged file is kept as <save>.corrupt-1
    // An empty string means that no message is checked.
    const char* says;  // a fragment of the message
};

}  // namespace

TEST(SaveFiles, DamagedAndForeignFilesAreHandledAndKept) {
    auto dir = qftest::freshDir("save_files");
    // In the two header cases the length 16 takes in the literal's closing NUL, which is part of
    // SQLite's signature. With the 8176 filler bytes the file comes to 8192.
    Case cases[] = {
        {"not SQLite", [](const fs::path& p) { qftest::writeFile(p, "coins=5\nname=Wren\n"); }, 2, false,
         "not an SQLite database"},
        {"truncated",
         [](const fs::path& p) {
             goodSave(p);
             std::string b = qftest::readFile(p);
             // 1500 bytes keep SQLite's 100-byte header whole, so the file still counts as a
             // database, but a damaged one.
             qftest::writeFile(p, b.substr(0, 1500));
         },
         0, true, "is damaged"},
        {"zeroed pages",
         [](const fs::path& p) {
             goodSave(p);
             std::string b = qftest::readFile(p);
             // The first 4096 bytes, header included, and the file's length stay as they were;
             // only what follows is wiped.
             for (size_t i = 4096; i < b.size(); ++i) b[i] = 0;
             qftest::writeFile(p, b);
         },
         0, true, "is damaged"},
        {"random bytes after the header",
         [](const fs::path& p) { qftest::writeFile(p, std::string("SQLite format 3", 16) + bytes(8176, 1)); },
         0, true, "is damaged"},
        {"a header only", [](const fs::path& p) { qftest::writeFile(p, std::string("SQLite format 3", 16)); },
         0, true, "is damaged"},
        {"a WAL left beside",
         [](const fs::path& p) {
             goodSave(p);
             // SQLite ignores a WAL whose header does not check out, and goodSave left everything
             // in the main file, so the save is expected to open normally.
             qftest::writeFile(p.string() + "-wal", bytes(5000, 2));
         },
         0, false, ""},
        {"another application's database",
         [](const fs::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // The file is sound SQLite, so only its contents can show that it belongs to
             // something else.
             sqlite3_exec(db, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a');", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         },
         2, false, "another application's database"},
        {"a directory", [](const fs::path& p) { fs::create_directories(p); }, 1, false, "not a regular file"},
        {"a folder that does not exist", [](const fs::path&) {}, 0, false, ""},
    };
    int crashes = 0, notKept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index names its folder, so the first one uses "0". This works only while c is
        // a reference into the array; a copy would have an unrelated address.
        fs::path case_dir = dir / std::to_string(&c - cases);
        fs::path save = case_dir / "missing folder" / "prefs.sqlite3";
        fs::create_directories(case_dir);
        // The last case is picked out by its name, so renaming it in the table means renaming it
        // here. For that case the save's parent folder is left for the game to create.
        if (std::string(c.name) != "a folder that does not exist") fs::create_directories(save.parent_path());
        c.make(save);
        // Read before the game runs, since the game may move or change the file. A directory or an
        // absent file gives an empty string, which is never compared.
        std::string before = fs::is_regular_file(save) ? qftest::readFile(save) : "";
        auto r = qftest::runGame("--headless --frames 2 --set-int coins=9 --prefs '" + save.string() +
                                 "' --dump " + (case_dir / "d.json").string());
        // The game's own exits are 0, 1 and 2. A death by signal shows up as 128 plus the signal
        // from the shell, such as 139 for a segfault, or as -1 from runCommand.
        if (r.code != 0 && r.code != 1 && r.code != 2) ++crashes;
        EXPECT_EQ(r.code, c.exit) << r.output;
        if (*c.says) {
            EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        }
        // Stays true for cases that compare nothing, so notKept counts only files that were really
        // checked.
        bool keptWhole = true;
        if (c.movedAside) {
            keptWhole = qftest::readFile(save.string() + ".corrupt-1") == before;
            EXPECT_TRUE(keptWhole);
            // Told on screen too.
            EXPECT_NE(qftest::readFile(case_dir / "d.json").find("your save was damaged"), std::string::npos);
        } else if (c.exit == 2) {
            // Refused files must still be in their own place, unlike damaged ones, which are
            // looked for under the .corrupt-1 name.
            keptWhole = qftest::readFile(save) == before;
            EXPECT_TRUE(keptWhole);
        }
        notKept += !keptWhole;
        std::printf("save file %-32s exit %d, %s, %s\n", (std::string("\"") + c.name + "\":").c_str(), r.code,
                    c.movedAside ? (keptWhole ? "moved aside byte for byte" : "NOT KEPT")
                                 : (c.exit == 2 ? (keptWhole ? "left untouched" : "CHANGED") : "used"),
                    *c.says ? c.says : "no message");
    }
    std::printf("save-file table: %zu cases, %d crashes, %d files not kept byte for byte\n", std::size(cases),
                crashes, notKept);
    EXPECT_EQ(crashes, 0);
}

TEST(SaveFiles, ASecondGameOnOneSaveSaysSoAndExitsOne) {
    auto dir = qftest::freshDir("save_second");
    std::string save = (dir / "prefs.sqlite3").string();
    {
        // This process plays the first game: it holds the save through the store.
        auto held = qf::SqlitePrefs::open(save);
        ASSERT_TRUE(held.store) << held.error;
        held.store->setInt("coins", 2000);
        // runGame waits for the second game to end, so the store is held open for that game's
        // whole life.
        auto second = qftest::runGame("--headless --frames 1 --set-int coins=4000 --prefs " + save);
        EXPECT_EQ(second.code, 1) << second.output;
        EXPECT_NE(second.output.find("in use by another running Quiverfell"), std::string::npos)
            << second.output;
        EXPECT_EQ(held.store->getInt("coins"), 2000);
    }
    // The block above has ended and destroyed the store, so the same save must now open again.
    auto later = qftest::runGame("--headless --frames 1 --prefs " + save);
    EXPECT_EQ(later.code, 0) << later.output;
}
