// A table of contact pairs kept in insertion order, for the physics step's bookkeeping: one flat array of
// entries and an open-addressed index into it, both keeping their storage from step to step (no node per
// pair, as a tree or a node map would allocate). Entries are reused, not made again: a value that add()
// returns still holds what an earlier step left there, and the caller sets every part it will read.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace qf {

template <class Key, class Value, class Hash>
class PairTable {
public:
    // On lines of its own, with what a look-up reads (key and flag) at the front: a look-up or an add
    // touches the entry's first line, and a short value the lines it fills.
    struct alignas(64) Entry {
        Key key;
        bool live = true;
        Value value;
    };

    void clear() {
        used_ = 0;
        std::fill(slots_.begin(), slots_.end(), kEmpty);
        live_ = 0;
    }
    // Every entry in the order it was added; erased ones have `live` false.
    std::span<const Entry> entries() const { return {entries_.data(), used_}; }
    std::span<Entry> entries() { return {entries_.data(), used_}; }
    size_t size() const { return live_; }

    Value* find(const Key& k) {
        int32_t i = indexOf(k);
        return i >= 0 ? &entries_[size_t(i)].value : nullptr;
    }
    const Value* find(const Key& k) const { return const_cast<PairTable*>(this)->find(k); }
    bool contains(const Key& k) const { return indexOf(k) >= 0; }
    // The place of the live entry with the key in entries(), or -1.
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

    // Adds an entry at the end and returns its value to be filled in, in one look-up; null (and nothing
    // added) when the key is there already.
    Value* add(const Key& k) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        size_t s = slotOf(k);
        for (;; s = (s + 1) & (slots_.size() - 1)) {
            int32_t i = slots_[s];
            if (i == kEmpty) break;
            const Entry& e = entries_[size_t(i)];
            if (e.live && e.key == k) return nullptr;
        }
        if (used_ == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[used_];
        e.key = k;
        e.live = true;
        slots_[s] = int32_t(used_++);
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
    void place(const Key& k, int32_t index) {
        size_t s = slotOf(k);
        while (slots_[s] != kEmpty) s = (s + 1) & (slots_.size() - 1);
        slots_[s] = index;
    }
    void grow() {
        slots_.assign(std::max<size_t>(16, slots_.size() * 2), kEmpty);
        for (size_t i = 0; i < used_; ++i) place(entries_[i].key, int32_t(i));
    }

    std::vector<Entry> entries_;  // the first used_ are this table's; the rest are storage kept
    size_t used_ = 0;
    std::vector<int32_t> slots_;  // a power of two, at least twice the entries
    size_t live_ = 0;
};

}  // namespace qf
