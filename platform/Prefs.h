// The persistent key-value preference store: int, float and string, each read with a default.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qf {

class Prefs {
public:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    virtual ~Prefs() = default;
    // A read of a missing key, or of a key that holds another type, returns the default. Scripts read
    // every frame, so a key is a view: a name written in the code costs no copy.
    virtual int getInt(std::string_view key, int fallback = 0) = 0;
    virtual float getFloat(std::string_view key, float fallback = 0) = 0;
    virtual std::string getString(std::string_view key, const std::string& fallback = "") = 0;
    // Each set is durable before it returns.
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) = 0;
    virtual void deleteKey(const std::string& key) = 0;
    // Every key the store holds, sorted by key.
    virtual std::vector<Entry> entries() = 0;
    // Grows with every set and delete: a script that shows a saved value keeps what it read and reads
    // again only when this has moved.
    uint64_t revision() const { return revision_; }

protected:
    void changed() { ++revision_; }

private:
    uint64_t revision_ = 0;
};

}  // namespace qf
