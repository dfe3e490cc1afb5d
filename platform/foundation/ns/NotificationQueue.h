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

#include "ns/Notification.h"
#include "ns/Object.h"
#include "ns/RunLoop.h"

#include <array>
#include <list>
#include <string>
#include <unordered_map>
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
    size_t queuedCount() const { return asap_.size() + idle_.size(); }

    // --- Called by the run loop --------------------------------------------

    bool hasQueued(PostingStyle style, RunLoopMode mode) const;
    // Posts, in order, the notifications of `style` queued for `mode` when
    // the call begins; those enqueued meanwhile wait for the next call.
    void postQueued(PostingStyle style, RunLoopMode mode);
    void dropQueued();

private:
    struct Entry;
    using List = std::list<Entry>;
    // Queued notifications sharing a key; an entry knows its slot in each
    // group it is in, so leaving one is constant time.
    using Group = std::vector<Entry*>;
    struct Entry {
        Notification notification;
        RunLoopMode modes;
        PostingStyle style;
        List::iterator self;
        size_t pairSlot = 0;
        size_t nameSlot = 0;
        size_t senderSlot = 0;
    };
    struct PairKey {
        std::string name;
        const Object* sender;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& key) const;
    };

    List& listFor(PostingStyle style) { return style == PostingStyle::ASAP ? asap_ : idle_; }
    void index(Entry* entry);
    void unindex(Entry* entry);
    // Moves the entry out of its list and groups into `out`.
    void take(Entry* entry, List& out);
    // The groups by name alone or by sender alone, made on first use.
    void indexByName();
    void indexBySender();
    template <class Map, class Key>
    static void join(Map& map, const Key& key, size_t& slot, Entry* entry);

    NotificationCenter* center_;
    Ref<NotificationCenter> centerRef_;
    List asap_;
    List idle_;
    // Coalescing finds its matches here rather than by scanning the lists.
    std::unordered_map<PairKey, Group, PairHash> byPair_;
    std::unordered_map<std::string, Group> byName_;
    std::unordered_map<const Object*, Group> bySender_;
    bool byNameKept_ = false;
    bool bySenderKept_ = false;
    // Queued entries per style (0: ASAP, 1: idle) and set of modes.
    std::array<std::array<size_t, 8>, 2> modeCounts_{};
};

} // namespace ns
