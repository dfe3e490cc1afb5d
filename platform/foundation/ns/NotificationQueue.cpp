/*
 * Holds notifications in reusable slots and posts them through the centre when the run loop asks.
 * An enqueue first takes out the matching entries, found through hash groups rather than a scan,
 * then either posts at once or adds a slot and appends a record of it to its style's order. Taking
 * a slot out does not touch the order: the slot's state changes, so the old record no longer
 * matches and is skipped or swept later. Destroying a notification can release its sender and
 * re-enter the queue, so notifications are moved out and the bookkeeping finished before they are
 * destroyed.
 */
#include "ns/NotificationQueue.h"

#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/Thread.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ns {

namespace {

// The mask keeps the result within 0 to 7, the bounds of the eight counters per style in
// modeCounts_. add() and take() must both go through it, or a count would be raised in one place
// and lowered in another.
size_t queueModeMask(RunLoopMode modes)
{
    return size_t(uint8_t(modes) & 7);
}

} // namespace

NotificationQueue& NotificationQueue::defaultQueue()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<NotificationQueue>& queue = *new Ref<NotificationQueue>(make<NotificationQueue>());
    return *queue;
}

NotificationQueue::NotificationQueue() : NotificationQueue(NotificationCenter::defaultCenter()) {}

NotificationQueue::NotificationQueue(NotificationCenter& center) : center_(&center), centerRef_(refOf(&center))
{
    RunLoop::main().registerQueue(this);
}

NotificationQueue::~NotificationQueue()
{
    // Unregistering comes first, so that the loop has no queue to call while the entries are being
    // drained.
    RunLoop::main().unregisterQueue(this);
    // A sender released here may enqueue again as it dies: drain until none
    // comes back, so the members are destroyed empty.
    while (!entries_.empty())
        dropQueued();
}

void NotificationQueue::enqueueNotification(const Notification& notification, PostingStyle style)
{
    enqueueNotification(notification, style, NotificationCoalescing::OnName | NotificationCoalescing::OnSender);
}

void NotificationQueue::enqueueNotification(const Notification& notification, PostingStyle style,
                                            unsigned coalesceMask, RunLoopMode modes)
{
    if (this == &defaultQueue())
        NS_ASSERT_MAIN_THREAD("NotificationQueue::enqueue");
    // Hashed once here and passed on to both the matching and the new entry.
    // dequeueNotificationsMatching() must use the same hash function, or equal names would land in
    // different groups.
    const uint64_t nameHash = std::hash<std::string>()(notification.name());
    dequeueMatching(notification, nameHash, coalesceMask);
    if (style == PostingStyle::Now) {
        auto& loop = RunLoop::main();
        // A loop that is not running has no mode to conflict with, so the post goes ahead whatever
        // modes were given.
        if (!loop.isRunning() || modesIntersect(modes, loop.currentMode())) {
            // An observer may drop the last reference to this queue or its centre during the post;
            // both are held until it returns.
            auto protect = ns::protect(this);
            auto protectCenter = centerRef_;
            center_->postNotification(notification);
            return;
        }
        Log::write(LogSeverity::Warning, "NotificationQueue",
                   "dropped \"" + notification.name() + "\" posted now: the loop runs in " +
                       runLoopModeName(loop.currentMode()) + ", not in one of its modes");
        // The notification is not kept for a later pass, and the matches taken out above stay out.
        return;
    }
    add(notification, nameHash, style, modes);
}

// Equal keys must give equal hashes; unequal ones may collide, and hasKey() then decides. The pair
// hash folds the sender into the name's hash, so one name posted by many senders spreads over many
// groups.
uint64_t NotificationQueue::keyHash(Key key, uint64_t nameHash, const Object* sender)
{
    // Addresses differ in a few middle bits only: mix them all in.
    uint64_t s = uint64_t(reinterpret_cast<uintptr_t>(sender));
    s ^= s >> 33;
    s *= 0xff51afd7ed558ccdull;
    s ^= s >> 33;
    switch (key) {
    case ByName:
        return nameHash;
    case BySender:
        return s;
    default:
        return nameHash ^ (s + 0x9e3779b97f4a7c15ull + (nameHash << 6) + (nameHash >> 2));
    }
}

// The sender is compared before the name because a pointer test is cheaper than a string
// comparison. By name alone the sender is ignored.
bool NotificationQueue::hasKey(Key key, uint32_t slot, const std::string& name, const Object* sender) const
{
    const Notification& queued = entries_[slot].notification;
    if (key != ByName && queued.object() != sender)
        return false;
    return key == BySender || queued.name() == name;
}

bool NotificationQueue::isCurrent(Record record) const
{
    return slotStates_[record.slot] == record.state;
}

void NotificationQueue::add(const Notification& notification, uint64_t nameHash, PostingStyle style,
                            RunLoopMode modes)
{
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // entries_, sideLinks_ and slotStates_ grow together, so one slot number indexes all
        // three.
        slot = uint32_t(entries_.size());
        entries_.emplace_back();
        sideLinks_.emplace_back();
        slotStates_.push_back(0);
    }
    Entry& entry = entries_[slot];
    entry.notification = notification;
    entry.nameHash = nameHash;
    // An odd state means queued. A new slot goes from 0 to 1, becomes 2 when taken and 3 when
    // reused, so a record holding state 1 cannot be mistaken for the second occupant.
    const uint32_t state = slotStates_[slot] | 1;
    slotStates_[slot] = state;
    entry.style = style;
    entry.modes = modes;
    // The notification and name hash must already be in the entry, since index() computes the
    // group's key from them.
    for (size_t key = 0; key < KeyCount; ++key)
        if (kept_[key])
            index(slot, Key(key));
    const size_t s = styleIndex(style);
    ++queued_[s];
    ++modeCounts_[s][queueModeMask(modes)];
    order_[s].push_back({slot, state});
    sweep(s);
}

NotificationQueue::Link& NotificationQueue::linkOf(uint32_t slot, Key key)
{
    // The side links leave out the pair key, hence the minus one: ByName (1) uses element 0 and
    // BySender (2) element 1.
    return key == ByPair ? entries_[slot].pairLink : sideLinks_[slot][key - 1];
}

void NotificationQueue::index(uint32_t slot, Key key)
{
    Entry& entry = entries_[slot];
    const std::string& name = entry.notification.name();
    const Object* sender = entry.notification.object();
    uint32_t& head = groups_[key].findOrAdd(keyHash(key, entry.nameHash, sender),
                                            [&](uint32_t other) { return hasKey(key, other, name, sender); });
    // The new slot goes in front, so a chain runs from newest to oldest: after slots 4 and 7 join
    // a group, its head is 7 and 7 links to 4.
    linkOf(slot, key) = {kNone, head};
    if (head != kNone)
        linkOf(head, key).prev = slot;
    head = slot;
}

void NotificationQueue::unindex(uint32_t slot, Key key)
{
    Entry& entry = entries_[slot];
    Link& own = linkOf(slot, key);
    // Copied before the reset, because the neighbours are joined from the old values. A slot
    // without a predecessor is its group's head, so the table is changed instead of a link.
    const Link link = own;
    own = {};
    if (link.prev != kNone)
        linkOf(link.prev, key).next = link.next;
    else
        groups_[key].replaceHead(keyHash(key, entry.nameHash, entry.notification.object()), slot, link.next);
    if (link.next != kNone)
        linkOf(link.next, key).prev = link.prev;
}

// Unindexing must precede the move, as finding the group needs the sender still stored in the
// entry. The order's record is left behind and goes stale through the new state.
Notification NotificationQueue::take(uint32_t slot)
{
    for (size_t key = 0; key < KeyCount; ++key)
        if (kept_[key])
            unindex(slot, Key(key));
    Entry& entry = entries_[slot];
    const size_t s = styleIndex(entry.style);
    --queued_[s];
    --modeCounts_[s][queueModeMask(entry.modes)];
    slotStates_[slot] = (slotStates_[slot] | 1) + 1;
    freeSlots_.push_back(slot);
    return std::move(entry.notification);
}

void NotificationQueue::keep(Key key)
{
    if (kept_[key])
        return;
    // From here on add() and take() maintain this key too, so the pass over the slots already
    // queued happens once per key.
    kept_[key] = true;
    for (size_t slot = 0; slot < entries_.size(); ++slot)
        if (slotStates_[slot] & 1)
            index(uint32_t(slot), key);
}

void NotificationQueue::sweep(size_t style)
{
    auto& order = order_[style];
    // With 10 queued, compaction waits for 52 records, at least 42 of them stale, so its cost is
    // spread over many enqueues.
    if (order.size() < 2 * queued_[style] + 32)
        return;
    // The records name slots in no particular order: fetch ahead so the
    // state look-ups overlap instead of waiting on memory one by one.
    constexpr size_t ahead = 16;
    size_t kept = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + ahead < order.size())
            __builtin_prefetch(&slotStates_[order[i + ahead].slot]);
        if (isCurrent(order[i]))
            order[kept++] = order[i];
    }
    order.resize(kept);
}

void NotificationQueue::dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask)
{
    dequeueMatching(notification, std::hash<std::string>()(notification.name()), coalesceMask);
}

void NotificationQueue::dequeueMatching(const Notification& notification, uint64_t nameHash, unsigned coalesceMask)
{
    using namespace NotificationCoalescing;
    const bool onName = coalesceMask & OnName;
    const bool onSender = coalesceMask & OnSender;
    if (!onName && !onSender)
        return;
    const Key key = onName && onSender ? ByPair : onName ? ByName : BySender;
    keep(key);
    const std::string& name = notification.name();
    const Object* sender = notification.object();
    uint32_t slot = groups_[key].find(keyHash(key, nameHash, sender),
                                      [&](uint32_t head) { return hasKey(key, head, name, sender); });
    if (slot == kNone)
        return;
    // Moved out before they are destroyed: a dying sender may enqueue again.
    uint32_t next = linkOf(slot, key).next;
    // The first match has its own variable, so the common single match needs no vector allocation.
    Notification first = take(slot);
    std::vector<Notification> more;
    for (slot = next; slot != kNone; slot = next) {
        // Read before take(), which clears the slot's links.
        next = linkOf(slot, key).next;
        more.push_back(take(slot));
    }
}

bool NotificationQueue::hasQueued(PostingStyle style, RunLoopMode mode) const
{
    // Looks at eight counters, so the cost does not grow with the queue.
    const auto& counts = modeCounts_[styleIndex(style)];
    for (size_t mask = 0; mask < counts.size(); ++mask)
        if (counts[mask] && modesIntersect(RunLoopMode(mask), mode))
            return true;
    return false;
}

void NotificationQueue::postQueued(PostingStyle style, RunLoopMode mode)
{
    const size_t s = styleIndex(style);
    auto& order = order_[s];
    if (!queued_[s]) {
        order.clear();
        return;
    }
    // Taken out in order first, and the order kept for those that stay:
    // observers may enqueue and dequeue while the due ones post.
    std::vector<Notification> due;
    size_t kept = 0;
    // Compacts in place: kept never passes the record being read. If A and C are due and B waits
    // for another mode, A and C move to due and the order becomes just B.
    for (const Record record : order) {
        if (!isCurrent(record))
            continue;
        if (modesIntersect(entries_[record.slot].modes, mode))
            due.push_back(take(record.slot));
        else
            order[kept++] = record;
    }
    order.resize(kept);
    // The centre may die with the last observer's reference to us.
    auto protectCenter = centerRef_;
    auto protect = ns::protect(this);
    for (const auto& notification : due)
        center_->postNotification(notification);
}

void NotificationQueue::dropQueued()
{
    // Destroyed once the queue is empty: a dying sender may enqueue again.
    auto entries = std::move(entries_);
    // The states restart from 0, so the orders must be cleared with them; an old record could
    // otherwise match a new occupant. kept_ stays set, and later entries are indexed under the
    // same keys.
    entries_.clear();
    sideLinks_.clear();
    slotStates_.clear();
    freeSlots_.clear();
    for (auto& order : order_)
        order.clear();
    queued_ = {};
    for (auto& groups : groups_)
        groups.clear();
    modeCounts_ = {};
}

} // namespace ns
