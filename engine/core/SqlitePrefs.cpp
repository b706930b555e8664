/*
 * Stores preferences in an SQLite file and keeps working when a write fails. Opening inspects the
 * file, checks it through a connection before writing, moves a damaged store aside, takes a lock
 * for the process and prepares the statements. Reads look at pending values first, then the cache,
 * then the database. Writes and deletes first retry what is pending, then go to the database; a
 * failed one is kept in pending_ and tried again at the next write, delete or in the destructor.
 */
#include "engine/core/SqlitePrefs.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

namespace qf {
namespace {

namespace fs = std::filesystem;

// Written by createSchema() and compared by checkSchema(). A store with another number counts as
// corrupt and is moved aside, so raising this without a migration makes players start with a fresh
// store.
constexpr int kSchemaVersion = 1;
// The first 16 bytes of every SQLite 3 database, the terminating NUL included.
constexpr char kSqliteHeader[16] = "SQLite format 3";
// Files SQLite keeps next to a database; they travel with it when it is moved aside.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

std::string inQuotes(const std::string& text) {
    return "'" + text + "'";
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Decides what open() does: Corrupt moves an existing database aside and starts afresh, Foreign
// refuses the file and leaves it in place, and Failed reports the error without replacing the
// file.
enum class Health { Good, Corrupt, Foreign, Failed };

// A whole integrity check reads every page; our saves are a few pages, so it is cheap up to this size.
constexpr std::uintmax_t kFullCheckBytes = 16 * 1024 * 1024;
// At open another connection may be finishing a write; afterwards writes wait only kLockWaitMs.
constexpr int kOpenLockWaitMs = 250;

// Why a database could not be used: damaged (move it aside) or unusable for another reason (report it).
struct Problem {
    Health health = Health::Good;
    std::string detail;
};

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT. The message is copied here because it belongs to the
// connection, which the caller may close next.
Problem problemFrom(int code, sqlite3* db) {
    int primary = code & 0xff;
    bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {damaged ? Health::Corrupt : Health::Failed, message};
}

// SQLite's reports run over several lines; warnings are one line each.
std::string oneLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "; ");
    return text;
}

// Missing and Empty both go on to connect(), which makes a new database there. Just a file of kind
// Sqlite can later be moved aside as damaged.
enum class FileKind { Missing, Empty, Sqlite, Foreign, Unreadable };

FileKind inspect(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // This comes before the test of `ec`, which may be set for a missing file as well; a first
    // start would otherwise be reported as an error.
    if (status.type() == fs::file_type::not_found) return FileKind::Missing;
    if (ec) {
        error = "prefs: cannot look at " + inQuotes(path) + ": " + ec.message();
        return FileKind::Unreadable;
    }
    if (!fs::is_regular_file(status)) {
        error = "prefs: " + inQuotes(path) + " is not a regular file";
        return FileKind::Unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "prefs: cannot read " + inQuotes(path) + ": " + std::strerror(errno);
        return FileKind::Unreadable;
    }
    char header[sizeof kSqliteHeader] = {};
    in.read(header, sizeof header);
    std::streamsize got = in.gcount();
    // SQLite accepts a zero-length file as a new database, so it is not foreign. A file of 1 to 15
    // bytes fails the length test below and is.
    if (got == 0 && in.eof()) return FileKind::Empty;
    if (got != sizeof header || std::memcmp(header, kSqliteHeader, sizeof header) != 0)
        return FileKind::Foreign;
    return FileKind::Sqlite;
}

// Runs one statement with no parameters and no rows wanted.
int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a one-row statement and returns the first column as text (empty when there is no row).
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Finalizes the statement on each return from here on. The text is copied into `out` before
    // that, as SQLite's pointer dies with the statement.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    rc = sqlite3_step(raw);
    out.clear();
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(raw, 0))
            out = reinterpret_cast<const char*>(text);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

struct Column {
    std::string name;
    std::string type;
    int pk = 0;
};

int tableColumns(sqlite3* db, const char* sql, std::vector<Column>& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    out.clear();
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(raw, column);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        out.push_back({text(0), text(1), sqlite3_column_int(raw, 2)});
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Compares columns by position, so their order matters too. An empty wanted type accepts whatever
// is declared, and type names are compared without regard to case.
bool hasShape(const std::vector<Column>& columns, const std::vector<Column>& wanted) {
    if (columns.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (columns[i].name != wanted[i].name || columns[i].pk != wanted[i].pk) return false;
        if (!wanted[i].type.empty() && sqlite3_stricmp(columns[i].type.c_str(), wanted[i].type.c_str()) != 0)
            return false;
    }
    return true;
}

// Checks the tables without writing anything; `missing` tells whether some must still be created.
Problem checkSchema(sqlite3* db, bool& missing) {
    std::vector<Column> prefs;
    std::vector<Column> meta;
    if (int rc = tableColumns(db, "SELECT name, type, pk FROM pragma_table_info('prefs')", prefs))
        return problemFrom(rc, db);
    if (int rc = tableColumns(db, "SELECT name, type, pk FROM pragma_table_info('prefs_meta')", meta))
        return problemFrom(rc, db);
    if (!prefs.empty() && !hasShape(prefs, {{"key", "TEXT", 1}, {"type", "TEXT", 0}, {"value", "", 0}}))
        return {Health::Corrupt, "table prefs does not have the columns (key, type, value)"};
    if (!meta.empty() && !hasShape(meta, {{"name", "TEXT", 1}, {"value", "", 0}}))
        return {Health::Corrupt, "table prefs_meta does not have the columns (name, value)"};
    // The version is read as text and compared as text. A prefs_meta table without that row gives
    // an empty string, which is reported as "(none)" and treated like a wrong version.
    if (!meta.empty()) {
        std::string version;
        if (int rc = queryText(db, "SELECT value FROM prefs_meta WHERE name = 'schema_version'", version))
            return problemFrom(rc, db);
        if (version != std::to_string(kSchemaVersion))
            return {Health::Corrupt, "schema version " + (version.empty() ? std::string("(none)") : version) +
                                         " is not one this build reads"};
    }
    missing = prefs.empty() || meta.empty();
    return {};
}

Problem createSchema(sqlite3* db) {
    // BEGIN IMMEDIATE takes the write lock at once, so both tables and the version row appear
    // together or not at all. The value column has no declared type, so SQLite keeps the storage
    // class that was bound, which decode() depends on.
    int rc = execute(db,
                     "BEGIN IMMEDIATE;"
                     "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL,"
                     " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value);"
                     "CREATE TABLE IF NOT EXISTS prefs_meta(name TEXT PRIMARY KEY NOT NULL, value);");
    if (rc == SQLITE_OK) {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db,
                                "INSERT OR IGNORE INTO prefs_meta(name, value) VALUES('schema_version', ?1)",
                                -1, &raw, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int(raw, 1, kSchemaVersion);
            rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(raw);
    }
    if (rc == SQLITE_OK) rc = execute(db, "COMMIT");
    if (rc == SQLITE_OK) return {};
    // The message is fetched before the rollback, because that call would replace the connection's
    // last error. Autocommit is off just while a transaction is open, so nothing is rolled back if
    // BEGIN itself failed.
    Problem problem = problemFrom(rc, db);
    if (!sqlite3_get_autocommit(db)) execute(db, "ROLLBACK");
    return problem;
}

// Opens `path` and checks it; `db` holds the connection only when the result is Good. Nothing is
// written to the file before it has passed every check, so a damaged one is moved aside as it was.
Problem connect(const std::string& path, Db& db, std::vector<std::string>& warnings) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the result is looked at, since SQLite usually hands out a connection even when
    // opening fails, and that one must be closed too.
    Db connection(raw);
    if (rc != SQLITE_OK) return problemFrom(rc, raw);
    sqlite3_extended_result_codes(raw, 1);
    // Until the file is known to be sound, closing must not checkpoint into it or drop its WAL.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, kOpenLockWaitMs);

    // quick_check misses an index that disagrees with its table; the full check finds it.
    std::error_code sizeError;
    std::uintmax_t bytes = fs::file_size(path, sizeError);
    // Up to 16 MiB, or when the size cannot be read, the full check runs; larger files get the
    // quick one.
    bool full = sizeError || bytes <= kFullCheckBytes;
    std::string check;
    if ((rc = queryText(raw, full ? "PRAGMA integrity_check" : "PRAGMA quick_check", check)))
        return problemFrom(rc, raw);
    // A sound database gives the single row "ok". Otherwise the first row describes a problem, and
    // that row is what ends up in the warning.
    if (check != "ok")
        return {Health::Corrupt,
                std::string(full ? "integrity_check" : "quick_check") + " says: " + oneLine(check)};
    std::string appId;
    if ((rc = queryText(raw, "PRAGMA application_id", appId))) return problemFrom(rc, raw);
    bool marked = appId == std::to_string(SqlitePrefs::kApplicationId);
    if (!marked) {
        // An application_id of 0 is SQLite's default and says nothing about the owner, so the
        // tables decide below. Another number that isn't ours belongs to some other program.
        if (appId != "0" && !appId.empty())
            return {Health::Foreign, "it is another application's database (application_id " + appId + ")"};
        // Unmarked: an empty database, or one of ours from before the mark; anything else is not ours.
        std::string ours, others;
        if ((rc = queryText(raw,
                            "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"
                            " AND name IN ('prefs', 'prefs_meta')",
                            ours)))
            return problemFrom(rc, raw);
        if ((rc = queryText(raw,
                            "SELECT group_concat(name, ', ') FROM sqlite_schema WHERE type = 'table'"
                            " AND name NOT LIKE 'sqlite_%' AND name NOT IN ('prefs', 'prefs_meta')",
                            others)))
            return problemFrom(rc, raw);
        // A file with just a "notes" table gives ours "0" and others "notes", and is refused. One
        // of our tables is enough to accept the file even if there are others, and a database with
        // no tables passes as new.
        if (ours == "0" && !others.empty())
            return {Health::Foreign, "it is another application's database (tables " + others + ")"};
    }
    bool missing = false;
    Problem schema = checkSchema(raw, missing);
    if (schema.health != Health::Good) return schema;

    bool readOnly = sqlite3_db_readonly(raw, "main") == 1;
    if (readOnly) {
        // A read-only store with its tables can still serve reads, so it opens with a warning.
        // Without them there is nothing to read and no way to create them.
        if (missing) return {Health::Failed, "the file is read-only and has no prefs tables"};
        warnings.push_back("prefs: " + inQuotes(path) + " is read-only; changes will not be saved");
    } else {
        std::string mode;
        if ((rc = queryText(raw, "PRAGMA journal_mode = WAL", mode))) return problemFrom(rc, raw);
        if (sqlite3_stricmp(mode.c_str(), "wal") != 0)
            return {Health::Failed, "cannot switch to WAL (journal mode stays " + mode + ")"};
        // In WAL mode NORMAL skips the sync at each commit. A power cut may lose the latest
        // commits, but it does not corrupt the database.
        if ((rc = execute(raw, "PRAGMA synchronous = NORMAL"))) return problemFrom(rc, raw);
        if (missing) {
            Problem created = createSchema(raw);
            if (created.health != Health::Good) return created;
        }
        // The mark is set after the tables exist. If the run ends in between, the next open still
        // recognises the file by its table names and sets the mark then.
        if (!marked) {
            std::string set = "PRAGMA application_id = " + std::to_string(SqlitePrefs::kApplicationId);
            if ((rc = execute(raw, set.c_str()))) return problemFrom(rc, raw);
        }
    }

    // The checks are over, so the shorter wait for play and the usual checkpoint on close come
    // into force. `db` is filled after this; the earlier returns close the connection through Db.
    sqlite3_busy_timeout(raw, SqlitePrefs::kLockWaitMs);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    db = std::move(connection);
    return {};
}

// Looks at the link itself, so a symbolic link to nothing still counts as a taken name.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames the damaged database and its sidecar files to the first free "<path>.corrupt-<N>".
bool moveAside(const std::string& path, std::string& target, std::string& error) {
    // A number is used when the database name and its sidecar names are free, so the set stays
    // together under one name. If ".corrupt-1" exists, ".corrupt-2" is tried. The suffix goes
    // after the new name, which is where SQLite looks for the WAL of the moved database.
    for (int n = 1; n < 100000; ++n) {
        target = path + ".corrupt-" + std::to_string(n);
        bool taken = exists(target);
        for (const char* suffix : kSidecars) taken = taken || exists(target + suffix);
        if (taken) continue;
        std::error_code ec;
        // Sidecars first: a stale WAL left beside the fresh database would be replayed into it.
        for (const char* suffix : kSidecars) {
            if (!exists(path + suffix)) continue;
            fs::rename(path + suffix, target + suffix, ec);
            if (ec) {
                error = "prefs: cannot move " + inQuotes(path + suffix) + " aside to " +
                        inQuotes(target + suffix) + ": " + ec.message();
                return false;
            }
        }
        fs::rename(path, target, ec);
        if (ec) {
            error = "prefs: cannot move " + inQuotes(path) + " aside to " + inQuotes(target) + ": " +
                    ec.message();
            return false;
        }
        return true;
    }
    error = "prefs: cannot move " + inQuotes(path) + " aside: every \".corrupt-<N>\" name is taken";
    return false;
}

// The names follow the order of the alternatives in Prefs::Value, since index() picks one. The
// same words appear in the table's CHECK and in decode(), so the three have to change together.
const char* typeName(const Prefs::Value& value) {
    static constexpr const char* names[] = {"int", "float", "string"};
    return names[value.index()];
}

// The value in columns (type, value) of the current row, or nothing when the row does not hold one.
std::optional<Prefs::Value> decode(sqlite3_stmt* statement, int typeColumn) {
    const unsigned char* rawType = sqlite3_column_text(statement, typeColumn);
    if (!rawType) return std::nullopt;
    std::string type = reinterpret_cast<const char*>(rawType);
    int column = typeColumn + 1;
    int storage = sqlite3_column_type(statement, column);
    // The type label and SQLite's storage class must agree, or the row counts as unreadable.
    // SQLite integers have 64 bits, so 3000000000 is refused here instead of being cut down to an
    // int.
    if (type == "int" && storage == SQLITE_INTEGER) {
        sqlite3_int64 value = sqlite3_column_int64(statement, column);
        if (value < INT_MIN || value > INT_MAX) return std::nullopt;
        return Prefs::Value(static_cast<int>(value));
    }
    if (type == "float" && storage == SQLITE_FLOAT)
        return Prefs::Value(static_cast<float>(sqlite3_column_double(statement, column)));
    if (type == "string" && storage == SQLITE_TEXT) {
        // The text is fetched before its length, as column_text may convert the value and change
        // the byte count. Using the length keeps NUL characters inside the string.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        int bytes = sqlite3_column_bytes(statement, column);
        return Prefs::Value(std::string(text ? text : "", static_cast<size_t>(bytes)));
    }
    return std::nullopt;
}

// The key is parameter 1 in the statements that take one. SQLITE_TRANSIENT makes SQLite copy it,
// so the string may go away while the statement stays bound.
void bindKey(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Reads the row `findRow` left on `statement`, noting a row that holds no value of ours.
template <typename T>
std::optional<T> readAs(sqlite3_stmt* statement, const std::string& key, std::string& error,
                        const std::string& path) {
    std::optional<Prefs::Value> value = decode(statement, 0);
    sqlite3_reset(statement);
    if (!value) {
        error = "prefs: key " + inQuotes(key) + " in " + inQuotes(path) + " holds no readable value";
        return std::nullopt;
    }
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
    return std::nullopt;
}

}  // namespace

void SqlitePrefs::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePrefs::OpenResult SqlitePrefs::open(const std::string& path) {
    OpenResult result;
    if (path.empty()) {
        result.error = "prefs: no path given for the store";
        return result;
    }
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            result.error = "prefs: cannot create the folder " + inQuotes(parent.string()) + " for " +
                           inQuotes(path) + ": " + ec.message();
            return result;
        }
    }

    FileKind kind = inspect(path, result.error);
    if (kind == FileKind::Unreadable) return result;
    if (kind == FileKind::Foreign) {
        result.refused = true;
        result.error = "prefs: " + inQuotes(path) + " is not an SQLite database; left it untouched";
        return result;
    }

    Db db;
    Problem problem = connect(path, db, result.warnings);
    if (problem.health == Health::Foreign) {
        result.refused = true;
        result.error = "prefs: " + inQuotes(path) + " is not a Quiverfell save: " + problem.detail +
                       "; left it untouched";
        return result;
    }
    // A damaged result for a new or empty file is reported as an error instead, because there is
    // no earlier save to keep. connect() has closed its connection by now, so the files can be
    // renamed.
    if (problem.health == Health::Corrupt && kind == FileKind::Sqlite) {
        db.reset();
        std::string target;
        if (!moveAside(path, target, result.error)) return result;
        result.movedAside = true;
        result.warnings.push_back("prefs: " + inQuotes(path) + " is damaged (" + problem.detail +
                                  "); moved it to " + inQuotes(target) + " and started a fresh store");
        // The path is free now, so this creates a new database. If that fails as well, the check
        // below reports it, and there is no second move.
        problem = connect(path, db, result.warnings);
    }
    if (problem.health != Health::Good) {
        result.error = "prefs: cannot open " + inQuotes(path) + ": " + problem.detail;
        return result;
    }

    // One game a save: two that both add to the coins would each overwrite the other's sums.
    int lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // LOCK_NB makes flock return at once, with EWOULDBLOCK when another process has the lock, so a
    // second start is told so instead of hanging. The lock belongs to this descriptor and lasts
    // until the store closes it.
    if (lockFd >= 0 && flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        db.reset();
        ::close(lockFd);
        if (err == EWOULDBLOCK) {
            result.inUse = true;
            result.error =
                "prefs: " + inQuotes(path) +
                " is in use by another running Quiverfell; close that one first (or pass another --prefs)";
            return result;
        }
        lockFd = -1;  // a file system without locks: carry on unguarded
    }
    // From here the store owns the connection, and with the next line the lock too. If
    // prepareAll() fails, its destructor lets go of both.
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(db.release(), path));
    store->lockFd_ = lockFd;
    if (!store->prepareAll(result.error)) return result;
    result.store = std::move(store);
    return result;
}

std::string SqlitePrefs::defaultPath() {
    // SDL returns the folder with a trailing separator, so the file name can be appended directly.
    // The string is SDL's allocation and must go back through SDL_free.
    if (char* base = SDL_GetPrefPath("", "Quiverfell")) {
        std::string folder = base;
        SDL_free(base);
        return folder + "prefs.sqlite3";
    }
    const char* home = std::getenv("HOME");
    // Without a home folder the working folder is the only place left.
    if (!home || !*home) return "prefs.sqlite3";
    return std::string(home) + "/.local/share/Quiverfell/prefs.sqlite3";
}

SqlitePrefs::SqlitePrefs(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqlitePrefs::~SqlitePrefs() {
    // Whoever listened may be gone by now (the engine is destroyed first); a last try all the same.
    reporter_ = nullptr;
    flushPending();
    // Statements are finalized before the connection is closed. sqlite3_close_v2 would otherwise
    // keep the connection, and its hold on the file, until the last of them is gone.
    get_.reset();
    put_.reset();
    remove_.reset();
    list_.reset();
    sqlite3_close_v2(db_);
    // After SQLite has let go: closing another descriptor of the file would drop its locks.
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool SqlitePrefs::prepareAll(std::string& error) {
    struct Wanted {
        Statement* statement;
        const char* sql;
    };
    // get_ has type and value in columns 0 and 1, while list_ has the key first, so decode()
    // starts at 0 for one and at 1 for the other. The upsert replaces the type along with the
    // value, which lets a key change from int to string.
    const Wanted wanted[] = {
        {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&put_,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
         " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&remove_, "DELETE FROM prefs WHERE key = ?1"},
        {&list_, "SELECT key, type, value FROM prefs ORDER BY key"},
    };
    for (const Wanted& w : wanted) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
            error = "prefs: cannot prepare a statement on " + inQuotes(path_) + ": " + sqlite3_errmsg(db_);
            return false;
        }
        w.statement->reset(raw);
    }
    return true;
}

void SqlitePrefs::fail(const std::string& what, int code) {
    std::string message = sqlite3_errmsg(db_);
    std::string kind = sqlite3_errstr(code);
    lastError_ = "prefs: " + what + " in " + inQuotes(path_) + ": " + message;
    // The general text for the code is added just when it says something other than the
    // connection's own message.
    if (kind != message) lastError_ += " (" + kind + ")";
}

// On true the statement still stands on the row: the caller reads the columns and then resets it,
// since an open read would hold on to its snapshot of the database. On false, lastError_ tells a
// failed read from a key that isn't there.
bool SqlitePrefs::findRow(const std::string& key) {
    lastError_.clear();
    sqlite3_reset(get_.get());
    bindKey(get_.get(), key);
    int rc = sqlite3_step(get_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail("cannot read " + inQuotes(key), rc);
    return false;
}

namespace {
// A pending value answers a read as a stored one would: the default for a delete or another type.
template <typename T>
std::optional<T> pendingAs(const std::map<std::string, std::optional<Prefs::Value>, std::less<>>& pending,
                           std::string_view key, const T& fallback) {
    // An empty result means nothing is pending and the store must be asked. A pending delete gives
    // the fallback itself, so the old row still in the database does not show through.
    auto it = pending.find(key);
    if (it == pending.end()) return std::nullopt;
    if (!it->second) return fallback;
    if (const T* typed = std::get_if<T>(&*it->second)) return *typed;
    return fallback;
}
}  // namespace

// A null result means the read failed. A pointer to an empty optional means the key is known to be
// absent.
const std::optional<Prefs::Value>* SqlitePrefs::read(std::string_view keyView) {
    // This connection is the store's only writer, so a value read or written once is known until it
    // changes here: the frame's reads (stocks, cooldowns) cost no query and no file lock.
    if (auto it = cache_.find(keyView); it != cache_.end()) {
        lastError_.clear();
        return &it->second;
    }
    std::string key(keyView);
    std::optional<Value> value;
    if (findRow(key)) {
        value = decode(get_.get(), 0);
        sqlite3_reset(get_.get());
        if (!value) {
            lastError_ =
                "prefs: key " + inQuotes(key) + " in " + inQuotes(path_) + " holds no readable value";
            return nullptr;
        }
    } else if (!lastError_.empty()) {
        return nullptr;
    }
    // Absent keys are cached as well, so asking for one again costs no query. The failures above
    // return before this and are tried afresh on the next read.
    return &cache_.emplace(key, std::move(value)).first->second;
}

template <typename T>
T SqlitePrefs::readOr(std::string_view key, const T& fallback) {
    // There is no conversion between types: a key stored as the int 5 gives getFloat() its
    // fallback.
    const std::optional<Value>* v = read(key);
    if (!v || !*v) return fallback;
    if (const T* typed = std::get_if<T>(&**v)) return *typed;
    return fallback;
}

int SqlitePrefs::getInt(std::string_view key, int fallback) {
    // Pending values come first because they are newer than what the database holds; a failed
    // store() has also dropped the key from the cache.
    if (!pending_.empty())
        if (auto v = pendingAs<int>(pending_, key, fallback)) return *v;
    return readOr<int>(key, fallback);
}

float SqlitePrefs::getFloat(std::string_view key, float fallback) {
    if (!pending_.empty())
        if (auto v = pendingAs<float>(pending_, key, fallback)) return *v;
    return readOr<float>(key, fallback);
}

std::string SqlitePrefs::getString(std::string_view key, const std::string& fallback) {
    if (!pending_.empty())
        if (auto v = pendingAs<std::string>(pending_, key, fallback)) return *v;
    return readOr<std::string>(key, fallback);
}

void SqlitePrefs::setInt(const std::string& key, int value) {
    write(key, value);
}

void SqlitePrefs::setFloat(const std::string& key, float value) {
    // SQLite would store NaN as NULL; refuse it rather than save a value that reads back as the default.
    if (std::isnan(value)) {
        // Nothing is written, so the value saved earlier stays. The caller learns of this through
        // lastError_ alone.
        lastError_ = "prefs: cannot save " + inQuotes(key) + " in " + inQuotes(path_) + ": the float is NaN";
        return;
    }
    write(key, value);
}

void SqlitePrefs::setString(const std::string& key, const std::string& value) {
    write(key, value);
}

void SqlitePrefs::write(const std::string& key, const Prefs::Value& value) {
    changed();
    // The new value replaces a pending one for this key, so the old one must not be flushed first,
    // nor remain to hide the new one from reads.
    pending_.erase(key);
    // While another connection holds the lock, one wait a write is enough.
    int rc = flushPending() ? 0 : flushCode_;
    // After a lock this write is not attempted and goes straight to pending. Other flush errors,
    // such as a value the disk had no room for, do not hold it back; a smaller one may still fit.
    bool locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    lastError_.clear();
    if (locked) {
        fail("cannot save " + inQuotes(key), rc);
        return keepPending(key, value, rc);
    }
    rc = store(key, value);
    if (rc != SQLITE_DONE) return keepPending(key, value, rc);
    reported_.erase(key);
}

// An empty optional deletes the key. The result is SQLITE_DONE on success, also when a delete
// finds no row.
int SqlitePrefs::store(const std::string& key, const std::optional<Prefs::Value>& value) {
    sqlite3_stmt* statement = value ? put_.get() : remove_.get();
    sqlite3_reset(statement);
    bindKey(statement, key);
    if (value) {
        // The type names are string literals that outlive the statement, so SQLite need not copy
        // them; the string value below may not outlive it and is copied.
        sqlite3_bind_text(statement, 2, typeName(*value), -1, SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&*value)) sqlite3_bind_int(statement, 3, *i);
        if (const float* f = std::get_if<float>(&*value))
            sqlite3_bind_double(statement, 3, static_cast<double>(*f));
        if (const std::string* s = std::get_if<std::string>(&*value))
            sqlite3_bind_text(statement, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) fail(std::string(value ? "cannot save " : "cannot delete ") + inQuotes(key), rc);
    // The cache follows the database: it takes the value after a successful step, and after a
    // failure it forgets the key, so that a later read asks the database again.
    if (rc == SQLITE_DONE)
        cache_[key] = value;
    else
        cache_.erase(key);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A failed write must not leave a transaction open behind the next set.
    if (!sqlite3_get_autocommit(db_)) execute(db_, "ROLLBACK");
    return rc;
}

namespace {
std::string noticeFor(int code) {
    // The low byte groups the extended codes: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
    // SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "progress could not be saved: disk full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "progress could not be saved: the save is in use";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return "progress could not be saved: the save is read-only";
        default:
            return "progress could not be saved: the disk could not be written";
    }
}
}  // namespace

void SqlitePrefs::keepPending(const std::string& key, std::optional<Prefs::Value> value, int code) {
    // A later value for the same key overwrites the pending one, so just the newest is retried.
    pending_[key] = std::move(value);
    // One report per key until it is saved. A coin count that fails to save many times in a row
    // produces a single notice; a successful save removes the key from reported_, and the next
    // failure is reported again.
    if (reported_.insert(key).second && reporter_)
        reporter_(lastError_ + "; the value is kept and saved again at the next write", noticeFor(code));
}

bool SqlitePrefs::flushPending() {
    if (pending_.empty()) return true;
    size_t saved = 0;
    flushCode_ = 0;
    // Keys are saved one by one, so a failure does not undo the others. With three pending and the
    // second too large for the disk, the first and third can still be saved; the result is false
    // and flushCode_ holds the error. store() leaves pending_ alone, which keeps the iterator
    // good.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (int rc = store(it->first, it->second); rc != SQLITE_DONE) {
            flushCode_ = rc;
            // A held lock holds for the rest too: no wait for each.
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) break;
            ++it;
            continue;
        }
        reported_.erase(it->first);
        it = pending_.erase(it);
        ++saved;
    }
    if (saved > 0 && reporter_)
        reporter_(
            "prefs: saved " + std::to_string(saved) + " value(s) that had been pending in " + inQuotes(path_),
            "");
    return pending_.empty();
}

// A pending delete counts as absent although its row is still in the database. A row whose value
// cannot be decoded counts as present, since just the row is looked for.
bool SqlitePrefs::hasKey(const std::string& key) {
    if (auto it = pending_.find(key); it != pending_.end()) return it->second.has_value();
    bool found = findRow(key);
    sqlite3_reset(get_.get());
    return found;
}

// Takes the same path as write(), with an empty optional in place of a value. If it cannot reach
// the database, that empty entry stays in pending_ and hides the old row from reads until the
// delete succeeds.
void SqlitePrefs::deleteKey(const std::string& key) {
    changed();
    pending_.erase(key);
    int rc = flushPending() ? 0 : flushCode_;
    lastError_.clear();
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        fail("cannot delete " + inQuotes(key), rc);
        return keepPending(key, std::nullopt, rc);
    }
    rc = store(key, std::nullopt);
    if (rc != SQLITE_DONE) return keepPending(key, std::nullopt, rc);
    reported_.erase(key);
}

// Reads the table itself, not the cache, so keys not asked for before are included. A row that
// cannot be decoded is left out and named in lastError_, and the listing goes on.
std::vector<Prefs::Entry> SqlitePrefs::entries() {
    lastError_.clear();
    std::vector<Entry> out;
    sqlite3_stmt* statement = list_.get();
    sqlite3_reset(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string name(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        if (std::optional<Value> value = decode(statement, 1)) {
            out.push_back({std::move(name), std::move(*value)});
        } else {
            lastError_ =
                "prefs: key " + inQuotes(name) + " in " + inQuotes(path_) + " holds no readable value";
        }
    }
    if (rc != SQLITE_DONE) fail("cannot list the keys", rc);
    sqlite3_reset(statement);
    if (pending_.empty()) return out;
    // Pending changes are laid over the rows: a stored "coins" of 5 with a pending 8 is listed as
    // 8, and a pending delete drops it. The map sorts keys by their bytes, like the query's
    // default ordering, so the order is the same with and without pending values.
    std::map<std::string, Value> merged;
    for (Entry& e : out) merged.emplace(std::move(e.key), std::move(e.value));
    for (const auto& [key, value] : pending_) {
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }
    out.clear();
    for (auto& [key, value] : merged) out.push_back({key, std::move(value)});
    return out;
}

}  // namespace qf
