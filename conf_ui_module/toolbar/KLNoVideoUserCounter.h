#pragma once
// KLNoVideoUserCounter: the number of listed participants without video
// (me included), as the no-video banner shows it, kept from the core's
// per-participant events instead of walking the participant list at every
// change. The first read after creation or invalidate() counts the whole
// list once and remembers who was counted; afterwards userChanged(id)
// re-reads only that participant. Owned by the status-button container;
// main thread only.

#include <cstdint>
#include <unordered_set>

class KLNoVideoUserCounter {
public:
    // The current count; counts the list when nothing is kept yet.
    int count();
    // Re-reads one participant after an event about their video or place
    // in the roster; one who left (or whom the core no longer knows) is no
    // longer counted. YES when the kept count changed; nothing is read
    // while nothing is kept, since the next count() reads everybody anyway.
    bool userChanged(uint32_t userId, bool left = false);
    // Forgets what is kept: the next count() reads the whole list.
    void invalidate();
    bool isKept() const { return kept_; }
    // How often the whole list was read, for the benchmarks.
    uint64_t fullCounts() const { return fullCounts_; }

private:
    void countAll();

    std::unordered_set<uint32_t> noVideoUsers_;
    bool kept_ = false;
    uint64_t fullCounts_ = 0;
};
