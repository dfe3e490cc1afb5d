#pragma once
// A compact hash table from a key to the first member of its group, for
// indexes whose members live in a slot vector and chain to one another by
// slot number. It stores only 32 bits of the key's hash and the head's slot
// (eight bytes a group), so a look-up touches one small run of memory and
// large tables stay in cache; several keys may share those bits, and the
// caller tells which group is the key's by looking at the head.
//
// Open addressing with linear probing; removing a group shifts the probe run
// back, so no tombstones build up. Slot numbers are the caller's; kNone is
// never one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ns {

class HashGroupTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The head of the group whose head satisfies `isKey(head)` among those
    // stored under `hash`, or kNone.
    template <class IsKey>
    uint32_t find(uint64_t hash, IsKey isKey) const
    {
        if (slots_.empty())
            return kNone;
        const uint32_t t = tag(hash);
        for (size_t i = home(t);; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            if (slot.head == kNone)
                return kNone;
            if (slot.tag == t && isKey(slot.head))
                return slot.head;
        }
    }

    // The head of the key's group, to be read and replaced; kNone when the
    // group is new, and then the caller must store a head in it. Valid until
    // the table next changes.
    template <class IsKey>
    uint32_t& findOrAdd(uint64_t hash, IsKey isKey)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        const uint32_t t = tag(hash);
        for (size_t i = home(t);; i = (i + 1) & mask()) {
            Slot& slot = slots_[i];
            if (slot.head == kNone) {
                slot.tag = t;
                ++count_;
                return slot.head;
            }
            if (slot.tag == t && isKey(slot.head))
                return slot.head;
        }
    }

    // The group stored under `hash` with head `head` gets `newHead`; kNone
    // removes the group.
    void replaceHead(uint64_t hash, uint32_t head, uint32_t newHead);

    size_t size() const { return count_; }
    void clear();

private:
    struct Slot {
        uint32_t tag = 0;
        uint32_t head = kNone;
    };

    static uint32_t tag(uint64_t hash) { return uint32_t(hash >> 32) ^ uint32_t(hash); }
    size_t mask() const { return slots_.size() - 1; }
    // Fibonacci hashing spreads even weak hashes (raw addresses) over the
    // table's high bits.
    size_t home(uint32_t tag) const { return size_t(uint32_t(tag * 0x9E3779B9u) >> shift_); }
    void grow();
    void erase(size_t index);

    std::vector<Slot> slots_;
    size_t count_ = 0;
    unsigned shift_ = 32;
};

} // namespace ns
