// The preference store on an SQLite database: one connection, WAL, each set committed before it returns or
// kept as pending when the file cannot take it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qf {

class SqlitePrefs final : public Prefs {
public:
    struct OpenResult {
        std::unique_ptr<SqlitePrefs> store;  // null when refused or when the file cannot be opened
        std::string error;                   // why there is no store (names the path)
        std::vector<std::string> warnings;   // e.g. the corrupt database was moved aside
        bool refused = false;                // not ours: not SQLite at all, or another application's database
        bool inUse = false;                  // another running game holds this save
        bool movedAside = false;             // the save was damaged and set aside; the store starts afresh
    };

    // Creates parent folders; a missing or empty file becomes a fresh store. A damaged database is
    // renamed to "<path>.corrupt-<N>" and replaced; a file that is not SQLite at all, or an SQLite
    // database of another application, is left alone. One store holds a save at a time: a second open of
    // a save that a live store holds (in this process or another) is refused with `inUse`.
    static OpenResult open(const std::string& path);
    // SDL's pref folder for the game plus "prefs.sqlite3", or "$HOME/.local/share/Quiverfell/prefs.sqlite3".
    static std::string defaultPath();

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    int getInt(std::string_view key, int fallback = 0) override;
    float getFloat(std::string_view key, float fallback = 0) override;
    std::string getString(std::string_view key, const std::string& fallback = "") override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) override;
    void deleteKey(const std::string& key) override;
    std::vector<Entry> entries() override;

    // Why the latest call failed; empty when it succeeded. A set that cannot be written is kept as
    // pending: reads answer with it, and it is retried at the next write and by flushPending.
    const std::string& lastError() const { return lastError_; }
    const std::string& path() const { return path_; }

    // Told once per key when its value cannot be written (a log line naming the key and the reason, and
    // a short notice for the player), and again only after that key has been saved once more.
    using Reporter = std::function<void(const std::string& line, const std::string& notice)>;
    void setReporter(Reporter reporter) { reporter_ = std::move(reporter); }
    // Writes every pending value; true when none is left.
    bool flushPending();
    size_t pendingCount() const { return pending_.size(); }
    // How long a write waits for a lock that another connection holds before it goes pending.
    static constexpr int kLockWaitMs = 5;
    // Marks our databases (SQLite's application_id): "QVF1".
    static constexpr int kApplicationId = 0x51564631;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqlitePrefs(sqlite3* db, std::string path);
    bool prepareAll(std::string& error);
    // Steps the lookup of `key`; true when a row is ready to read (the caller resets).
    bool findRow(const std::string& key);
    void write(const std::string& key, const Prefs::Value& value);
    // One write or delete (nullopt) to the file; the SQLite result code.
    int store(const std::string& key, const std::optional<Prefs::Value>& value);
    void keepPending(const std::string& key, std::optional<Prefs::Value> value, int code);
    void fail(const std::string& what, int code);
    // The value of `key` (empty: no such key) from memory or the database; null when it cannot be read.
    const std::optional<Value>* read(std::string_view key);
    template <typename T>
    T readOr(std::string_view key, const T& fallback);
    // Looked up by a view, without making a string of it.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string lastError_;
    Statement get_;
    Statement put_;
    Statement remove_;
    Statement list_;
    std::unordered_map<std::string, std::optional<Value>, KeyHash, std::equal_to<>>
        cache_;          // what the file holds, once read
    int lockFd_ = -1;    // holds the save against a second game
    int flushCode_ = 0;  // why the last retry of pending values failed (0: it did not)
    // Values given but not yet written; nullopt is a delete.
    std::map<std::string, std::optional<Prefs::Value>, std::less<>> pending_;
    std::set<std::string> reported_;
    Reporter reporter_;
};

}  // namespace qf
