/*
 * Hands out slots named by index and generation: add() reuses the slot released last, and
 * release() raises its generation, so a handle made earlier no longer matches it.
 */
#include "platform/Handle.h"

namespace qf {

uint32_t HandleTable::add(void* target, uint32_t& generation) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    generation = slots_[index].generation;
    return index;
}

void HandleTable::release(uint32_t index) {
    if (index >= slots_.size()) return;
    Slot& s = slots_[index];
    s.target = nullptr;
    ++s.generation;
    free_.push_back(index);
}

}  // namespace qf
