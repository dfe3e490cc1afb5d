/*
 * Keeps probe runs unbroken while groups change head, leave, or move to a larger table. Look-ups
 * stop at the first empty slot, and findOrAdd keeps at least half the slots empty, which is what
 * ends every probing loop here.
 */
#include "ns/HashGroupTable.h"

#include <utility>

namespace ns {

void HashGroupTable::replaceHead(uint64_t hash, uint32_t head, uint32_t newHead)
{
    if (slots_.empty() || head == kNone)
        return;
    const uint32_t t = tag(hash);
    for (size_t i = home(t);; i = (i + 1) & mask()) {
        Slot& slot = slots_[i];
        if (slot.head == kNone)
            return;
        // Different keys can share a tag, so the head must agree too.
        if (slot.tag != t || slot.head != head)
            continue;
        if (newHead == kNone)
            erase(i);
        else
            slot.head = newHead;
        return;
    }
}

void HashGroupTable::erase(size_t index)
{
    // Moves back each later member of the probe run whose home does not lie
    // cyclically in (index, next]: a later look-up would stop at the hole.
    size_t hole = index;
    for (size_t next = (hole + 1) & mask(); slots_[next].head != kNone; next = (next + 1) & mask()) {
        const size_t want = home(slots_[next].tag);
        // The second form handles a wrapped run: with 16 slots, hole 15 and next 1, home 0 stays
        // but home 15 moves.
        const bool staysPut = hole <= next ? (hole < want && want <= next) : (hole < want || want <= next);
        if (staysPut)
            continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    slots_[hole] = Slot();
    --count_;
}

void HashGroupTable::grow()
{
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 16 : slots_.size() * 2));
    // Leaves the shift that keeps the top log2(size) bits: 28 for 16 slots.
    shift_ = 32;
    for (size_t size = slots_.size(); size > 1; size >>= 1)
        --shift_;
    for (const Slot& slot : old) {
        if (slot.head == kNone)
            continue;
        size_t i = home(slot.tag);
        while (slots_[i].head != kNone)
            i = (i + 1) & mask();
        slots_[i] = slot;
    }
}

void HashGroupTable::clear()
{
    slots_.clear();
    count_ = 0;
    shift_ = 32;
}

} // namespace ns
