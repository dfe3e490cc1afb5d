#pragma once
// ns::PointerIndex: a number kept for each of many objects, found by the
// object's address. The entries stand side by side in one array (open
// addressing, linear probing), so a look-up in a hundred thousand of them
// reads one or two cache lines, where a node-based map reads its bucket and
// then a node somewhere else on the heap. A null address is no key.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ns {

template <typename V>
class PointerIndex {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear()
    {
        slots_.clear();
        size_ = 0;
    }
    // Room for count entries without growing.
    void reserve(size_t count)
    {
        if (capacityFor(count) > slots_.size())
            rehash(capacityFor(count));
    }
    // The value kept for key, or null.
    V* find(const void* key)
    {
        return const_cast<V*>(static_cast<const PointerIndex&>(*this).find(key));
    }
    const V* find(const void* key) const
    {
        if (!key || slots_.empty())
            return nullptr;
        for (size_t at = home(key);; at = next(at)) {
            const Slot& slot = slots_[at];
            if (slot.key == key)
                return &slot.value;
            if (!slot.key)
                return nullptr;
        }
    }
    // Keeps value for key (a null key is ignored).
    void set(const void* key, V value)
    {
        if (!key)
            return;
        if (capacityFor(size_ + 1) > slots_.size())
            rehash(capacityFor(size_ + 1));
        size_t at = home(key);
        while (slots_[at].key && slots_[at].key != key)
            at = next(at);
        if (!slots_[at].key)
            ++size_;
        slots_[at] = Slot{key, value};
    }
    // Forgets key; false when it was not kept.
    bool erase(const void* key)
    {
        if (!key || slots_.empty())
            return false;
        size_t at = home(key);
        while (slots_[at].key != key) {
            if (!slots_[at].key)
                return false;
            at = next(at);
        }
        // The entries after it in its run move back into the gap when their
        // home is not between the gap and them, so no look-up stops short.
        size_t gap = at;
        for (size_t probe = next(gap); slots_[probe].key; probe = next(probe)) {
            const size_t want = home(slots_[probe].key);
            const bool stays = gap <= probe ? (gap < want && want <= probe) : (gap < want || want <= probe);
            if (!stays) {
                slots_[gap] = slots_[probe];
                gap = probe;
            }
        }
        slots_[gap] = Slot{};
        --size_;
        return true;
    }

private:
    struct Slot {
        const void* key = nullptr;
        V value{};
    };

    // Kept below three entries in four slots, so runs stay short.
    static size_t capacityFor(size_t count)
    {
        size_t capacity = 16;
        while (capacity * 3 / 4 < count + 1)
            capacity *= 2;
        return capacity;
    }
    size_t home(const void* key) const
    {
        // Addresses are aligned and close together: mixed so that their
        // high bits, which pick the slot, differ.
        const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return size_t(mixed >> shift_);
    }
    size_t next(size_t at) const { return (at + 1) & (slots_.size() - 1); }
    void rehash(size_t capacity)
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        shift_ = 64;
        for (size_t c = capacity; c > 1; c /= 2)
            --shift_;
        size_ = 0;
        for (const Slot& slot : old)
            if (slot.key)
                set(slot.key, slot.value);
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
    unsigned shift_ = 64;
};

} // namespace ns
