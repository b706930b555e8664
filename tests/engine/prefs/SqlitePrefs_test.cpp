/*
 * Tests the SQLite-backed preference store both through its own calls and through the bytes and
 * rows it leaves on disk. Each test gets an empty folder from the fixture, opens a store there,
 * and mostly closes and reopens it to prove that values reached the file. Other tests first
 * prepare the file by raw bytes or a separate SQLite connection, then check whether open adopts
 * it, moves it aside or refuses it. Crashes, a full disk and a second running game are played out
 * in forked child processes, which report back through exit codes or pipes.
 */
#include "engine/core/SqlitePrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qf {
namespace {

namespace fs = std::filesystem;
using Value = Prefs::Value;

// Reads through stream buffer iterators, which skip no whitespace and stop at no NUL. A file that
// cannot be opened reads as an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares file contents without printing megabytes when they differ.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // Ends at the first differing byte, or at the length of the shorter string when one is a
    // prefix of the other.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure()
           << actual.size() << " bytes, expected " << expected.size() << "; first difference at byte " << at;
}

// Bytes that no valid SQLite page holds; fixed so that every run sees the same file.
std::string junk(size_t size) {
    std::string out(size, '\0');
    // Gives 11, 48, 85 and so on, and repeats every 251 bytes, so the pattern does not line up
    // with 4096-byte pages.
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 37 + 11) % 251);
    return out;
}

// A variant holds one alternative at a time, so at most one of the three setters runs.
void set(Prefs& prefs, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) prefs.setInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) prefs.setFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) prefs.setString(key, *s);
}

// Reads `key` as the type `like` holds, with a fallback no test stores.
Value get(Prefs& prefs, const std::string& key, const Value& like) {
    // The numbers follow the order of the alternatives in Prefs::Value: int, float, then string.
    switch (like.index()) {
        case 0:
            return prefs.getInt(key, -777);
        case 1:
            return prefs.getFloat(key, -777.5f);
        default:
            return prefs.getString(key, "<fallback>");
    }
}

// One fallback per type, in variant order. They must equal the ones inside get(), because the type
// mismatch test compares what get() returns with these.
const Value kFallbacks[] = {-777, -777.5f, std::string("<fallback>")};

// Float equality that tells 0 from -0 and compares the bits, not the arithmetic.
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        // With == a lost sign on -0.0f would go unnoticed, and a NaN would not even equal itself.
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

std::string describe(const Value& v) {
    if (const int* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) {
        char text[64];
        // %a prints the float in hexadecimal, which is exact, so two values that differ in the
        // last bit also look different in a failure message.
        std::snprintf(text, sizeof text, "float %a", static_cast<double>(*f));
        return text;
    }
    return "string \"" + std::get<std::string>(v) + "\" (" + std::to_string(std::get<std::string>(v).size()) +
           " bytes)";
}

// Runs `body` in a child process; returns the wait status.
int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    // _exit ends the child without running exit handlers or flushing buffers copied from the
    // parent, and keeps it from going on with the rest of the test run. Only the low 8 bits of the
    // result reach the parent, so bodies return small codes. Objects local to the body are
    // destroyed before this, when it returns.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Gives each test a folder of its own, named after its suite and test, so tests do not meet each
// other's databases.
class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterized tests have slashes in their suite and test names, which would otherwise
        // create nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::path(QF_TEST_TMP) / "prefs" / name;
        // Clearing happens before the test and not after it, so the files of the latest run stay
        // on disk while a rerun still starts empty.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.sqlite3").string();
    }

    // Opens a store that is expected to be in perfect order: a refusal, a missing store or a
    // single warning fails the test. Reopening with this therefore also proves that the previous
    // session left nothing to repair. The result can be null, so callers check it before use.
    std::unique_ptr<SqlitePrefs> openStore(const std::string& path) {
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path);
        EXPECT_FALSE(result.refused) << result.error;
        EXPECT_TRUE(result.store) << result.error;
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
        return std::move(result.store);
    }
    std::unique_ptr<SqlitePrefs> openStore() { return openStore(path_); }

    // Runs SQL on the file with a connection of its own (the store must be closed or idle).
    void rawSql(const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // sqlite3_free accepts null, which is what error holds when the SQL succeeded.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    fs::path dir_;
    std::string path_;
};

struct Stored {
    std::string key;
    Value value;
};

// Values at the edges of each type. The string with embedded NULs is built with an explicit length
// of 4, because a plain literal would be cut at the first NUL.
const std::vector<Stored>& typedValues() {
    static const std::vector<Stored> values = {
        {"int.zero", 0},
        {"int.negative", -1},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.tenth", 0.1f},
        {"float.negative_zero", -0.0f},
        {"float.smallest_denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.lowest", std::numeric_limits<float>::lowest()},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"float.third", 1.0f / 3.0f},
        {"string.empty", std::string()},
        {"string.plain", std::string("Robin")},
        {"string.utf8", std::string("B\xc3\xb6gen \xf0\x9f\x8f\xb9")},
        {"string.embedded_nul", std::string("a\0b\0", 4)},
        {"string.quotes", std::string("it's \"quoted\"; DROP TABLE prefs; --")},
        {"string.long", std::string(100000, 'x')},
    };
    return values;
}

TEST_F(SqlitePrefsTest, EachTypeRoundTripsAndSurvivesReopening) {
    {
        // The inner scope closes the store, so the second half reads from the file and not from
        // anything the first store kept in memory.
        auto store = openStore();
        ASSERT_TRUE(store);
        for (const Stored& s : typedValues()) {
            set(*store, s.key, s.value);
            EXPECT_EQ(store->lastError(), "") << s.key;
        }
        for (const Stored& s : typedValues())
            EXPECT_TRUE(sameValue(get(*store, s.key, s.value), s.value))
                << s.key << ": " << describe(s.value);
    }
    auto store = openStore();
    ASSERT_TRUE(store);
    for (const Stored& s : typedValues()) {
        Value back = get(*store, s.key, s.value);
        EXPECT_TRUE(sameValue(back, s.value))
            << s.key << ": wrote " << describe(s.value) << ", read " << describe(back);
        EXPECT_TRUE(store->hasKey(s.key)) << s.key;
    }
}

TEST_F(SqlitePrefsTest, MissingKeysReturnTheDefaults) {
    auto store = openStore();
    ASSERT_TRUE(store);
    // One stored key makes sure that the lookups below miss in a table that has rows. A miss is an
    // ordinary answer and must leave lastError empty.
    store->setInt("present", 5);
    EXPECT_EQ(store->getInt("absent"), 0);
    EXPECT_EQ(store->getFloat("absent"), 0.0f);
    EXPECT_EQ(store->getString("absent"), "");
    EXPECT_EQ(store->getInt("absent", 42), 42);
    EXPECT_EQ(store->getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store->getString("absent", "none"), "none");
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_EQ(store->lastError(), "");
}

TEST_F(SqlitePrefsTest, ReadingAnotherTypeReturnsTheDefault) {
    const Value stored[] = {12, 3.25f, std::string("12")};
    auto store = openStore();
    ASSERT_TRUE(store);
    for (const Value& value : stored) {
        for (const Value& fallback : kFallbacks) {
            // Skipping equal types leaves six of the nine pairs, such as the string "12" read as
            // an int, which must give the fallback and not 12.
            if (fallback.index() == value.index()) continue;
            SCOPED_TRACE("stored " + describe(value) + ", read as " + describe(fallback));
            set(*store, "key", value);
            EXPECT_TRUE(sameValue(get(*store, "key", fallback), fallback));
            EXPECT_TRUE(sameValue(get(*store, "key", value), value));
            EXPECT_TRUE(store->hasKey("key"));
            EXPECT_EQ(store->lastError(), "");
        }
    }
}

TEST_F(SqlitePrefsTest, ASetReplacesTheTypeAndDeleteRemovesTheKey) {
    auto store = openStore();
    ASSERT_TRUE(store);
    // Readers that keep a value re-read when the revision moves: every set and delete moves it.
    uint64_t revision = store->revision();
    store->setInt("volume", 7);
    store->setString("volume", "loud");
    EXPECT_EQ(store->revision(), revision + 2);
    // The string replaced the int under the same key, so the old 7 must not show through: reading
    // an int gives the default.
    EXPECT_EQ(store->getInt("volume", -1), -1);
    EXPECT_EQ(store->getString("volume"), "loud");
    // The three reads in between must not move the revision, or readers that cache values would
    // refresh for nothing.
    EXPECT_EQ(store->revision(), revision + 2);
    store->deleteKey("volume");
    store->deleteKey("never.there");
    // Deleting a key that was never there counts as well, so two deletes take the revision from +2
    // to +4.
    EXPECT_EQ(store->revision(), revision + 4);
    EXPECT_EQ(store->lastError(), "");
    EXPECT_FALSE(store->hasKey("volume"));
    EXPECT_EQ(store->getString("volume", "gone"), "gone");
    store.reset();
    store = openStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->hasKey("volume"));
}

// The keys are stored out of order, so the sorted result cannot come from insertion order. The
// reopened store must list neither the deleted key nor the schema version, which is kept in a
// table of its own.
TEST_F(SqlitePrefsTest, EntriesListOnlyTheGameKeysSortedWithTheirTypes) {
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->entries().empty());
        store->setString("player.name", "Wren");
        store->setFloat("audio.volume", 0.75f);
        store->setInt("level.best", 3);
        store->setInt("deleted", 1);
        store->deleteKey("deleted");
        store->setInt("Zeta", 9);  // upper case sorts before lower case
    }
    auto store = openStore();
    ASSERT_TRUE(store);
    const std::vector<Stored> expected = {
        {"Zeta", 9},
        {"audio.volume", 0.75f},
        {"level.best", 3},
        {"player.name", std::string("Wren")},
    };
    std::vector<Prefs::Entry> entries = store->entries();
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].key);
        EXPECT_TRUE(sameValue(entries[i].value, expected[i].value))
            << entries[i].key << ": " << describe(entries[i].value);
    }
    EXPECT_EQ(store->lastError(), "");
}

// Keys that would break out of a quoted SQL string, look like bound parameters or act as LIKE
// wildcards must all be treated as plain data. The empty key is valid too.
TEST_F(SqlitePrefsTest, KeysWithQuotesAndOddCharactersRoundTrip) {
    const std::vector<std::string> keys = {
        "",
        "'",
        "\"",
        "it's",
        "a\"b'c",
        "'); DROP TABLE prefs; --",
        "key = ?1",
        ":name @name $name",
        "100%_like",
        "back\\slash",
        "new\nline\ttab",
        " spaced ",
        "\xc3\xa9t\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8f\xb9",
        std::string("nul\0inside", 10),
        std::string(2000, 'k'),
    };
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        // Values start at 1 because getInt returns 0 for a missing key, so a lost first key would
        // otherwise pass unnoticed.
        for (size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i) + 1);
        EXPECT_EQ(store->lastError(), "");
    }
    auto store = openStore();
    ASSERT_TRUE(store);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->getInt(keys[i]), static_cast<int>(i) + 1) << i;
    EXPECT_EQ(store->entries().size(), keys.size());
    EXPECT_FALSE(store->hasKey("nul"));  // the key with a NUL is not cut short
    // Deleting the lone quote must match the whole key and leave "it's" in place.
    store->deleteKey("'");
    EXPECT_FALSE(store->hasKey("'"));
    EXPECT_TRUE(store->hasKey("it's"));
}

TEST_F(SqlitePrefsTest, TheFileUsesWalAndHoldsItsVersionOutsideTheKeyTable) {
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        store->setInt("k", 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // Returns the first column of the first row as text, or an empty string when the statement
    // fails, has no row or yields NULL. A failed query thus shows up as a mismatch in the checks
    // below.
    auto text = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return out;
    };
    // WAL mode is recorded in the database file, so a fresh connection reports it without setting
    // it.
    EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
    // The count is 1 for "k" alone, which shows that the version row is not stored among the
    // game's keys.
    EXPECT_EQ(text("SELECT count(*) FROM prefs"), "1");
    EXPECT_EQ(text("SELECT value FROM prefs_meta WHERE name = 'schema_version'"), "1");
    sqlite3_close(db);
}

TEST_F(SqlitePrefsTest, ASetThatReturnedSurvivesSigkill) {
    int status = inChild([&] {
        // Codes 3 and 4 tell the parent which step failed. SIGKILL cannot be caught, so no
        // destructor or closing step runs: whatever the parent reads afterwards was written by the
        // time each set returned.
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path_);
        if (!result.store) return 3;
        result.store->setInt("arrows", 42);
        result.store->setString("player.name", "Wren");
        result.store->setFloat("audio.volume", 0.3f);
        if (!result.store->lastError().empty()) return 4;
        raise(SIGKILL);
        return 5;
    });
    // WIFSIGNALED has to hold before WTERMSIG means anything; a child that returned a code instead
    // ends the test here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("arrows"), 42);
    EXPECT_EQ(store->getString("player.name"), "Wren");
    EXPECT_EQ(store->getFloat("audio.volume"), 0.3f);
}

TEST_F(SqlitePrefsTest, ACreatedStoreMakesItsFoldersAndAnEmptyFileBecomesAStore) {
    const std::string nested = (dir_ / "a" / "b" / "c" / "prefs.sqlite3").string();
    const std::string empty = (dir_ / "empty.sqlite3").string();
    // A file of zero bytes counts as a new database, while a file with a single stray byte is
    // refused in a later test.
    writeBytes(empty, "");
    for (const std::string& path : {nested, empty}) {
        SCOPED_TRACE(path);
        {
            auto store = openStore(path);
            ASSERT_TRUE(store);
            store->setString("k", "v");
        }
        auto store = openStore(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getString("k"), "v");
    }
}

// A database with the header whose content cannot be trusted.
struct Damage {
    const char* name;
    // Leaves a closed, damaged database at the path. It runs before the test takes its copy of the
    // original bytes.
    std::function<void(SqlitePrefsTest&, const std::string& path)> make;
    bool withWal;         // a -wal file lies beside it
    bool firstNameTaken;  // "<path>.corrupt-1" already exists
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, in place
// of a dump of the struct's bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedDatabaseTest : public SqlitePrefsTest, public ::testing::WithParamInterface<Damage> {};

void junkAfterHeader(SqlitePrefsTest&, const std::string& path) {
    {
        // The store is closed at the end of this scope, so its content has been moved from the WAL
        // into the main file before that file is read and altered.
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path);
        ASSERT_TRUE(result.store);
        for (int i = 0; i < 50; ++i) result.store->setInt("k" + std::to_string(i), i);
    }
    // The first 100 bytes are SQLite's file header, so the file still passes for a database. What
    // follows is 12288 bytes of junk, starting where the first page's own tree header belongs.
    std::string bytes = readBytes(path).substr(0, 100) + junk(3 * 4096);
    writeBytes(path, bytes);
}

void junkInALaterPage(SqlitePrefsTest&, const std::string& path) {
    {
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path);
        ASSERT_TRUE(result.store);
        // 400 values of 100 bytes come to 40000 bytes, about ten pages of 4096, so there are later
        // pages to damage.
        for (int i = 0; i < 400; ++i) result.store->setString("k" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 4u * 4096);
    // Overwrites bytes 8192 to 12287, the third page. The header, the first page and the file size
    // stay as they were, so only a check that looks at the page content can notice.
    bytes.replace(2 * 4096, 4096, junk(4096));
    writeBytes(path, bytes);
}

// An intact database whose prefs table lacks the expected columns. It carries no application mark,
// and having a table of this name is enough for it to be moved aside instead of refused as another
// application's.
void wrongShape(SqlitePrefsTest&, const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, amount INTEGER); INSERT INTO prefs VALUES('a', 1);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

void newerVersion(SqlitePrefsTest&, const std::string& path) {
    {
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path);
        ASSERT_TRUE(result.store);
        result.store->setInt("k", 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Leaving WAL mode folds everything into the main file, so that one file holds the whole
    // damage and can be compared byte for byte. The store writes version 1; 99 stands for a later
    // schema.
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = DELETE; UPDATE prefs_meta SET value = 99;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// An index that disagrees with its table: quick_check passes it, and writes would leave two rows under
// one key. The index is hidden from the schema while a key is changed, then put back.
void staleIndex(SqlitePrefsTest& t, const std::string& path) {
    {
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path);
        ASSERT_TRUE(result.store);
        result.store->setInt("a", 1);
        result.store->setInt("b", 2);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string tableSql, indexRoot;
    auto text = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        std::string out =
            sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        return out;
    };
    // The original table definition and the index's root page are kept so that both can be put
    // back exactly after the key has been changed.
    tableSql = text("SELECT sql FROM sqlite_schema WHERE name = 'prefs'");
    indexRoot = text("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'");
    ASSERT_FALSE(indexRoot.empty());
    // writable_schema permits direct edits of the schema table. The index row is removed, and the
    // table is redefined without its primary key, since that constraint is what calls for the
    // automatic index.
    ASSERT_EQ(sqlite3_exec(
                  db,
                  "PRAGMA journal_mode = DELETE; PRAGMA writable_schema = ON;"
                  "DELETE FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1';"
                  "UPDATE sqlite_schema SET sql = 'CREATE TABLE prefs(key TEXT NOT NULL, type TEXT NOT NULL, "
                  "value)' WHERE name = 'prefs';",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // A new connection loads the edited schema. It knows of no index, so the UPDATE below changes
    // the table row and leaves the index pages alone: the table then holds "a" twice while the
    // index still lists "a" and "b".
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET key = 'a' WHERE key = 'b'; PRAGMA writable_schema = ON;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // Binding the saved definition avoids having to quote it inside another SQL string.
    sqlite3_prepare_v2(db, "UPDATE sqlite_schema SET sql = ?1 WHERE name = 'prefs'", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, tableSql.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    // The index row points at its old root page again, which brings the outdated pages back into
    // use. Its SQL is NULL, as SQLite stores it for automatic indexes.
    std::string index = "INSERT INTO sqlite_schema VALUES('index', 'sqlite_autoindex_prefs_1', 'prefs', " +
                        indexRoot + ", NULL);";
    ASSERT_EQ(sqlite3_exec(db, index.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    (void)t;
}

TEST_P(DamagedDatabaseTest, IsMovedAsideByteForByteAndAFreshStoreTakesItsPlace) {
    const Damage& damage = GetParam();
    damage.make(*this, path_);
    // An ASSERT inside a damage function returns only from that function, so the test checks for
    // itself that there is a file to work on.
    ASSERT_TRUE(fs::exists(path_));
    const std::string original = readBytes(path_);
    const std::string wal = junk(5000);
    // Written after the original was read and just before open, so that no SQLite connection of
    // the damage functions can touch or remove it.
    if (damage.withWal) writeBytes(path_ + "-wal", wal);
    const std::string taken = "an older damaged copy";
    if (damage.firstNameTaken) writeBytes(path_ + ".corrupt-1", taken);
    // The next free number is used: with ".corrupt-1" taken, the file has to go to ".corrupt-2".
    const std::string target = path_ + (damage.firstNameTaken ? ".corrupt-2" : ".corrupt-1");

    SqlitePrefs::OpenResult result = SqlitePrefs::open(path_);
    ASSERT_TRUE(result.store) << result.error;
    EXPECT_FALSE(result.refused);
    ASSERT_EQ(result.warnings.size(), 1u);
    // The single warning must name both the path that was opened and the place the old file went,
    // so that a player can find it.
    EXPECT_NE(result.warnings[0].find("'" + path_ + "'"), std::string::npos) << result.warnings[0];
    EXPECT_NE(result.warnings[0].find("'" + target + "'"), std::string::npos) << result.warnings[0];

    EXPECT_TRUE(sameBytes(readBytes(target), original));
    if (damage.withWal) {
        EXPECT_TRUE(sameBytes(readBytes(target + "-wal"), wal));
    }
    if (damage.firstNameTaken) {
        // The earlier copy must not be overwritten by the newer one.
        EXPECT_TRUE(sameBytes(readBytes(path_ + ".corrupt-1"), taken));
    }

    EXPECT_TRUE(result.store->entries().empty());
    result.store->setInt("fresh", 1);
    EXPECT_EQ(result.store->lastError(), "");
    result.store.reset();
    // openStore fails on any warning, so this also shows that the replacement is a sound store
    // which is not moved aside in turn.
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("fresh"), 1);
    EXPECT_EQ(store->entries().size(), 1u);
    EXPECT_TRUE(sameBytes(readBytes(target), original));
}

// The last argument turns each Damage name into part of the test name. GoogleTest requires such
// names to be unique and made of letters, digits and underscores, hence no spaces in them.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedDatabaseTest,
                         ::testing::Values(Damage{"JunkAfterHeader", junkAfterHeader, false, false},
                                           Damage{"JunkAfterHeaderWithWal", junkAfterHeader, true, false},
                                           Damage{"JunkAfterHeaderFirstNameTaken", junkAfterHeader, false,
                                                  true},
                                           Damage{"JunkInALaterPage", junkInALaterPage, false, false},
                                           Damage{"WrongTableShape", wrongShape, false, false},
                                           Damage{"NewerSchemaVersion", newerVersion, false, false},
                                           Damage{"IndexDisagreesWithItsTable", staleIndex, false, false}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST_F(SqlitePrefsTest, AFileThatIsNotSqliteIsRefusedAndLeftUntouched) {
    // None of these has the full 16-byte SQLite signature. The short header stops after 15 bytes,
    // just before the closing NUL, and the "format 2" file is a whole 4096-byte page, so its size
    // does not give it away. Without the signature a file is refused and not moved aside.
    const std::pair<const char*, std::string> files[] = {
        {"text", "volume=0.5\nname=Wren\n"},
        {"one byte", "S"},
        {"header cut short", std::string("SQLite format 3", 15)},
        {"other version", std::string("SQLite format 2\0", 16) + junk(4080)},
        {"zeros", std::string(4096, '\0')},
        {"json", R"({"prefs": {"volume": 0.5}})"},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        writeBytes(path_, bytes);
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path_);
        EXPECT_TRUE(result.refused);
        EXPECT_FALSE(result.store);
        EXPECT_NE(result.error.find("'" + path_ + "'"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("not an SQLite database"), std::string::npos) << result.error;
        EXPECT_TRUE(sameBytes(readBytes(path_), bytes));
        // Refusal must come before SQLite opens the file for writing, or one of these companion
        // files could appear next to it.
        for (const char* other : {"-wal", "-shm", "-journal", ".corrupt-1"})
            EXPECT_FALSE(fs::exists(path_ + other)) << other;
    }
}

TEST_F(SqlitePrefsTest, RowsWrittenByHandThatHoldNoValueReadAsTheDefaultAndAreReported) {
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        store->setInt("good", 1);
    }
    // 1099511627776 is 2^40 and does not fit an int. The other rows have a type name that
    // disagrees with how the value is stored.
    rawSql(path_,
           "INSERT INTO prefs VALUES('int.too_big', 'int', 1099511627776);"
           "INSERT INTO prefs VALUES('float.as_text', 'float', 'abc');"
           "INSERT INTO prefs VALUES('string.as_blob', 'string', x'00ff');"
           "INSERT INTO prefs VALUES('float.as_integer', 'float', 5);");
    auto store = openStore();
    ASSERT_TRUE(store);
    const std::pair<const char*, Value> bad[] = {
        {"int.too_big", -777},
        {"float.as_text", -777.5f},
        {"string.as_blob", std::string("<fallback>")},
        {"float.as_integer", -777},  // the type column decides, not how SQLite stored the number
    };
    for (const auto& [key, fallback] : bad) {
        EXPECT_TRUE(sameValue(get(*store, key, fallback), fallback)) << key;
        // An ordinary read of the wrong type leaves lastError empty, but a row that holds no valid
        // value is reported with its key.
        EXPECT_NE(store->lastError().find(key), std::string::npos) << store->lastError();
    }
    std::vector<Prefs::Entry> entries = store->entries();
    // Listing skips the four bad rows and still returns the good one, leaving an error behind to
    // say that something was left out.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "good");
    EXPECT_NE(store->lastError(), "");
}

TEST_F(SqlitePrefsTest, AFailedSetIsKeptPendingReadBackToldOnceAndRetried) {
    // Writes past the file size limit fail as a full disk would; the child keeps the limit to itself.
    int status = inChild([&] {
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path_);
        if (!result.store) return 3;
        SqlitePrefs& store = *result.store;
        std::vector<std::string> lines, notices;
        store.setReporter([&](const std::string& line, const std::string& notice) {
            lines.push_back(line);
            if (!notice.empty()) notices.push_back(notice);
        });
        store.setString("name", "old");
        store.setFloat("volume", 0.5f);
        if (!store.lastError().empty()) return 4;

        // NaN is turned away and not kept pending: the error mentions it, and the stored 0.5 stays
        // readable.
        store.setFloat("volume", std::nanf(""));
        if (store.lastError().find("NaN") == std::string::npos) return 5;
        if (store.getFloat("volume") != 0.5f) return 6;

        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlim_t saved = limit.rlim_cur;
        // Only the soft limit is lowered, to 65536 bytes. The hard limit stays, which is what
        // allows the old value to be restored later.
        limit.rlim_cur = 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 7;
        // 1 MiB, sixteen times the limit, so this write cannot succeed while small ones still can.
        const std::string big(1 << 20, 'n');
        store.setString("name", big);
        if (store.lastError().find("name") == std::string::npos) return 8;
        // The value the game was given answers every read until it is written.
        if (store.getString("name") != big || !store.hasKey("name") || store.pendingCount() != 1) return 9;
        bool listed = false;
        // Listing has to include values that are pending, just as single reads do.
        for (auto& e : store.entries()) listed = listed || (e.key == "name" && e.value == Value(big));
        if (!listed) return 10;
        store.setString("name", big);  // told once per key
        // Still one line and one notice after two failed sets of the same key. The line count also
        // shows that the rejected NaN did not go through the reporter.
        if (notices.size() != 1 || lines.size() != 1 || lines[0].find("'name'") == std::string::npos)
            return 11;
        store.setInt("after", 1);  // small writes still go through while the big one waits
        // lastError speaks of the latest operation and is empty again, so pendingCount is what
        // still shows the waiting value.
        if (!store.lastError().empty() || store.pendingCount() != 1) return 12;
        store.deleteKey("after");
        if (store.hasKey("after")) return 13;

        limit.rlim_cur = saved;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 14;
        store.setInt("later", 2);  // the next write retries what was pending
        if (store.pendingCount() != 0 || !store.lastError().empty()) return 15;
        return 0;
    });
    // A child ended by a signal has no exit code to read, so this comes first.
    ASSERT_TRUE(WIFEXITED(status)) << "child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("name"), std::string(1 << 20, 'n'));
    EXPECT_EQ(store->getFloat("volume"), 0.5f);
    EXPECT_FALSE(store->hasKey("after"));
    EXPECT_EQ(store->getInt("later"), 2);
}

TEST_F(SqlitePrefsTest, AHeldLockSendsWritesPendingAndTheyLandOnceItIsReleased) {
    auto store = openStore();
    ASSERT_TRUE(store);
    store->setInt("coins", 1);
    std::vector<std::string> notices;
    store->setReporter([&](const std::string&, const std::string& notice) {
        if (!notice.empty()) notices.push_back(notice);
    });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, before any change. In WAL mode others can
    // still read, but no other connection can write until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int coins = 2; coins <= 10; ++coins) {
        uint64_t revision = store->revision();
        store->setInt("coins", coins);
        EXPECT_EQ(store->getInt("coins"), coins);
        EXPECT_GT(store->revision(), revision);  // a pending value is read back like a stored one
    }
    // Nine sets of one key leave a single pending entry holding the latest value, and the player
    // is told once and not nine times.
    EXPECT_EQ(store->pendingCount(), 1u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("in use"), std::string::npos) << notices[0];
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Returns true once the waiting value has been written. Reopening below then finds 10, the
    // last of the nine, in the file.
    EXPECT_TRUE(store->flushPending());
    store.reset();
    store = openStore();
    EXPECT_EQ(store->getInt("coins"), 10);
}

TEST_F(SqlitePrefsTest, ASecondStoreOnALiveSaveIsRefusedAsInUse) {
    // The holder is another process, as a second game would be.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    if (pid == 0) {
        SqlitePrefs::OpenResult held = SqlitePrefs::open(path_);
        char c = held.store ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        if (read(done[0], &c, 1) != 1) _exit(3);
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has answered. Without this the parent could open the store first and
    // find nobody holding it.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    SqlitePrefs::OpenResult second = SqlitePrefs::open(path_);
    EXPECT_FALSE(second.store);
    EXPECT_TRUE(second.inUse);
    // In use and refused are separate outcomes: the first passes when the other game closes, the
    // second concerns the file itself.
    EXPECT_FALSE(second.refused);
    EXPECT_NE(second.error.find("in use by another running Quiverfell"), std::string::npos) << second.error;
    ASSERT_EQ(write(done[1], "x", 1), 1);
    int status = 0;
    // The child leaves through _exit without closing its store, so its hold ends with the process.
    // Waiting for that end has to come before the next open.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(openStore());
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(SqlitePrefsTest, OnlyOurOwnOrEmptyDatabasesAreAdopted) {
    struct Case {
        const char* name;
        const char* sql;  // run on a fresh file first
        bool refused;
    } cases[] = {
        {"another application's tables",
         "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('a');", true},
        {"another application's mark", "PRAGMA application_id = 1234; CREATE TABLE prefs(x);", true},
        {"an empty database", "PRAGMA user_version = 0;", false},
        {"ours from before the mark",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
         "CREATE TABLE prefs_meta(name TEXT PRIMARY KEY NOT NULL, value);"
         "INSERT INTO prefs_meta VALUES('schema_version', 1); INSERT INTO prefs VALUES('coins', 'int', 7);",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new file at the same path; the raw connection creates it.
        fs::remove(path_);
        rawSql(path_, c.sql);
        const std::string before = readBytes(path_);
        SqlitePrefs::OpenResult result = SqlitePrefs::open(path_);
        EXPECT_EQ(result.refused, c.refused) << result.error;
        // A store is returned exactly when the file was not refused.
        EXPECT_EQ(!result.store, c.refused);
        if (c.refused) {
            EXPECT_NE(result.error.find("another application's database"), std::string::npos) << result.error;
            // A foreign file must stay as it was, byte for byte, without a -wal file appearing
            // beside it.
            EXPECT_TRUE(sameBytes(readBytes(path_), before));
            EXPECT_FALSE(fs::exists(path_ + "-wal"));
            continue;
        }
        result.store.reset();
        sqlite3* db = nullptr;
        // Read through a separate connection, this shows that adopting a file writes the mark into
        // it, also when it held data from before the mark.
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), SqlitePrefs::kApplicationId);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // The path still holds the file of the last case, so this checks that its row survived
    // adoption. Reordering the cases would break it.
    auto store = openStore();
    EXPECT_EQ(store->getInt("coins"), 7);
}

TEST_F(SqlitePrefsTest, TheDefaultPathIsTheGamesPrefFolder) {
    // Copies the value, because the pointer from getenv may no longer be valid after setenv. An
    // unset variable is kept apart from one that is set but empty, so that restore can tell them
    // apart.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    const std::optional<std::string> home = saved("HOME");
    const std::optional<std::string> xdg = saved("XDG_DATA_HOME");

    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    // EXPECT and not ASSERT, so that a mismatch does not skip restoring the environment, which is
    // shared by every later test in the process.
    EXPECT_EQ(SqlitePrefs::defaultPath(), (dir_ / "data" / "Quiverfell" / "prefs.sqlite3").string());
    // With XDG_DATA_HOME unset the path falls back to .local/share under HOME, as the XDG
    // convention lays down.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (dir_ / "home").c_str(), 1);
    EXPECT_EQ(SqlitePrefs::defaultPath(), (dir_ / "home" / ".local/share/Quiverfell/prefs.sqlite3").string());

    restore("HOME", home);
    restore("XDG_DATA_HOME", xdg);
}

}  // namespace
}  // namespace qf
