// A table of contact pairs kept in insertion order, for the physics step's bookkeeping: one flat array of
// entries and an open-addressed index into it, both keeping their storage from step to step (no node per
// pair, as a tree or a node map would allocate).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qf {

template <class Key, class Value, class Hash>
class PairTable {
public:
    struct Entry {
        Key key;
        Value value;
        bool live = true;
    };

    void clear() {
        entries_.clear();
        std::fill(slots_.begin(), slots_.end(), kEmpty);
        live_ = 0;
    }
    // Every entry in the order it was added; erased ones have `live` false.
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>& entries() { return entries_; }
    size_t size() const { return live_; }

    Value* find(const Key& k) {
        int32_t i = indexOf(k);
        return i >= 0 ? &entries_[size_t(i)].value : nullptr;
    }
    const Value* find(const Key& k) const { return const_cast<PairTable*>(this)->find(k); }
    bool contains(const Key& k) const { return indexOf(k) >= 0; }

    // Adds a default value at the end and returns it to be filled in, in one look-up; null (and nothing
    // added) when the key is there already.
    Value* add(const Key& k) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        size_t s = slotOf(k);
        for (;; s = (s + 1) & (slots_.size() - 1)) {
            int32_t i = slots_[s];
            if (i == kEmpty) break;
            const Entry& e = entries_[size_t(i)];
            if (e.live && e.key == k) return nullptr;
        }
        Entry& e = entries_.emplace_back();
        e.key = k;
        slots_[s] = int32_t(entries_.size() - 1);
        ++live_;
        return &e.value;
    }
    // Marks the entry erased; its place in the order stays (skipped by readers).
    void erase(Entry& e) {
        if (!e.live) return;
        e.live = false;
        --live_;
    }

private:
    static constexpr int32_t kEmpty = -1;

    size_t slotOf(const Key& k) const { return Hash()(k) & (slots_.size() - 1); }
    int32_t indexOf(const Key& k) const {
        if (slots_.empty()) return -1;
        // At most one live entry has the key (an erased one may have been added again).
        for (size_t s = slotOf(k);; s = (s + 1) & (slots_.size() - 1)) {
            int32_t i = slots_[s];
            if (i == kEmpty) return -1;
            const Entry& e = entries_[size_t(i)];
            if (e.live && e.key == k) return i;
        }
    }
    void place(const Key& k, int32_t index) {
        size_t s = slotOf(k);
        while (slots_[s] != kEmpty) s = (s + 1) & (slots_.size() - 1);
        slots_[s] = index;
    }
    void grow() {
        slots_.assign(std::max<size_t>(16, slots_.size() * 2), kEmpty);
        for (size_t i = 0; i < entries_.size(); ++i) place(entries_[i].key, int32_t(i));
    }

    std::vector<Entry> entries_;
    std::vector<int32_t> slots_;  // a power of two, at least twice the entries
    size_t live_ = 0;
};

}  // namespace qf
