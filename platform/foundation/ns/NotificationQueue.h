#pragma once
// A notification queue: posts notifications later, through a notification
// centre, at a chosen moment of the main run loop, merging duplicates.
//
// Posting styles (numeric values as the platform's): when idle (1) posts when
// the loop has nothing else due; as soon as possible (2) posts at the end of
// the current run-loop pass, or of the next pass when enqueued outside one;
// now (3) posts before enqueue returns. Coalescing (a mask: on name 1, on
// sender 2, both 3, none 0) first removes every queued notification that
// matches the new one on those attributes; the new one then takes its place
// at the end of its queue. Notifications wait while the loop runs in a mode
// they were not enqueued for. Queued notifications keep their senders alive.
//
// defaultQueue() posts through the default centre; a queue made with
// another centre posts through that one (which must outlive it). Queues
// belong to the main thread.

#include "ns/HashGroupTable.h"
#include "ns/Notification.h"
#include "ns/Object.h"
#include "ns/RunLoop.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class NotificationCenter;

enum class PostingStyle : int {
    WhenIdle = 1,
    ASAP = 2,
    Now = 3,
};

namespace NotificationCoalescing {
inline constexpr unsigned None = 0;
inline constexpr unsigned OnName = 1;
inline constexpr unsigned OnSender = 2;
} // namespace NotificationCoalescing

// The platform's names, so that code reads like the design.
inline constexpr PostingStyle NSPostWhenIdle = PostingStyle::WhenIdle;
inline constexpr PostingStyle NSPostASAP = PostingStyle::ASAP;
inline constexpr PostingStyle NSPostNow = PostingStyle::Now;
inline constexpr unsigned NSNotificationNoCoalescing = NotificationCoalescing::None;
inline constexpr unsigned NSNotificationCoalescingOnName = NotificationCoalescing::OnName;
inline constexpr unsigned NSNotificationCoalescingOnSender = NotificationCoalescing::OnSender;

class NotificationQueue : public Object {
public:
    static NotificationQueue& defaultQueue();

    // Posts through the default centre.
    NotificationQueue();
    explicit NotificationQueue(NotificationCenter& center);
    ~NotificationQueue() override;

    // --- Queueing ----------------------------------------------------------

    // Coalesces on name and sender, in the default mode.
    void enqueueNotification(const Notification& notification, PostingStyle style);
    // `modes` are those in which the loop may post it; a "now" notification
    // posts only when the loop is not running or runs in one of them.
    void enqueueNotification(const Notification& notification, PostingStyle style, unsigned coalesceMask,
                             RunLoopMode modes = RunLoopMode::Default);
    // Removes the queued notifications that match on the mask's attributes;
    // a mask of none removes nothing.
    void dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask);

    // Queued notifications of both styles (tests and diagnostics).
    size_t queuedCount() const { return queued_[0] + queued_[1]; }

    // --- Called by the run loop --------------------------------------------

    bool hasQueued(PostingStyle style, RunLoopMode mode) const;
    // Posts, in order, the notifications of `style` queued for `mode` when
    // the call begins; those enqueued meanwhile wait for the next call.
    void postQueued(PostingStyle style, RunLoopMode mode);
    void dropQueued();

private:
    // Coalescing keys: name and sender, name alone, sender alone.
    enum Key : size_t { ByPair, ByName, BySender, KeyCount };
    static constexpr uint32_t kNone = HashGroupTable::kNone;

    // A queued notification, in a slot that is reused once it leaves. Within
    // each key's group the entries chain to one another by slot number.
    struct Link {
        uint32_t prev = kNone;
        uint32_t next = kNone;
    };
    // Two cache lines on a line boundary, holding what coalescing on the
    // pair reads and writes: matching it and taking it out cost one fetch of
    // one line pair. The links by name alone and sender alone, rarely kept,
    // live apart (sideLinks_).
    struct alignas(64) Entry {
        Notification notification;
        uint64_t nameHash = 0;
        Link pairLink;
        PostingStyle style = PostingStyle::ASAP;
        RunLoopMode modes = RunLoopMode::Default;
    };
    // The order's record of a slot: the slot and its state when it was
    // queued (see slotStates_).
    struct Record {
        uint32_t slot;
        uint32_t state;
    };

    static size_t styleIndex(PostingStyle style) { return style == PostingStyle::ASAP ? 0 : 1; }
    static uint64_t keyHash(Key key, uint64_t nameHash, const Object* sender);
    bool hasKey(Key key, uint32_t slot, const std::string& name, const Object* sender) const;
    bool isCurrent(Record record) const;

    void add(const Notification& notification, uint64_t nameHash, PostingStyle style, RunLoopMode modes);
    void dequeueMatching(const Notification& notification, uint64_t nameHash, unsigned coalesceMask);
    Link& linkOf(uint32_t slot, Key key);
    void index(uint32_t slot, Key key);
    void unindex(uint32_t slot, Key key);
    // Frees the slot and hands back its notification, to be destroyed once
    // the queue is consistent again.
    Notification take(uint32_t slot);
    // The groups by name alone or by sender alone, made on first use.
    void keep(Key key);
    // Drops the stale records of a style's order once they outnumber the
    // queued ones.
    void sweep(size_t style);

    NotificationCenter* center_;
    Ref<NotificationCenter> centerRef_;
    std::vector<Entry> entries_;
    // Per slot, its links by name alone and by sender alone.
    std::vector<std::array<Link, KeyCount - 1>> sideLinks_;
    // Per slot, its generation times two plus one while queued. The
    // generation is bumped when the slot is freed, so that the order's stale
    // records are told from the slot's next occupant; kept apart from the
    // entries so that sweeping the order stays within a small array.
    std::vector<uint32_t> slotStates_;
    std::vector<uint32_t> freeSlots_;
    // Per style (0: ASAP, 1: idle), the slots in enqueue order; records of
    // slots freed since are skipped.
    std::array<std::vector<Record>, 2> order_;
    std::array<size_t, 2> queued_{};
    // Coalescing finds its matches here rather than by scanning the queue.
    std::array<HashGroupTable, KeyCount> groups_;
    std::array<bool, KeyCount> kept_{true, false, false};
    // Queued entries per style and set of modes.
    std::array<std::array<size_t, 8>, 2> modeCounts_{};
};

} // namespace ns
