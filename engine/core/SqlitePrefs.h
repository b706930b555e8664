// The preference store on an SQLite database: one connection, WAL, each set committed before it returns.
#pragma once
#include <memory>
#include <optional>
#include <string>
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
        bool refused = false;                // the file exists and is not an SQLite database at all
    };

    // Creates parent folders; a missing or empty file becomes a fresh store. A damaged database is
    // renamed to "<path>.corrupt-<N>" and replaced; a file that is not SQLite at all is left alone.
    static OpenResult open(const std::string& path);
    // SDL's pref folder for the game plus "prefs.sqlite3", or "$HOME/.local/share/Quiverfell/prefs.sqlite3".
    static std::string defaultPath();

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    int getInt(const std::string& key, int fallback = 0) override;
    float getFloat(const std::string& key, float fallback = 0) override;
    std::string getString(const std::string& key, const std::string& fallback = "") override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) override;
    void deleteKey(const std::string& key) override;
    std::vector<Entry> entries() override;

    // Why the latest call failed (a failed set keeps the old value); empty when it succeeded.
    const std::string& lastError() const { return lastError_; }
    const std::string& path() const { return path_; }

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
    void fail(const std::string& what, int code);
    // The value of `key` (empty: no such key) from memory or the database; null when it cannot be read.
    const std::optional<Value>* read(const std::string& key);
    template <typename T>
    T readOr(const std::string& key, const T& fallback);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string lastError_;
    Statement get_;
    Statement put_;
    Statement remove_;
    Statement list_;
    std::unordered_map<std::string, std::optional<Value>> cache_;
};

}  // namespace qf
