#include "ns/NotificationQueue.h"

#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/Thread.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace ns {

namespace {

size_t queueStyleIndex(PostingStyle style)
{
    return style == PostingStyle::ASAP ? 0 : 1;
}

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
    RunLoop::main().unregisterQueue(this);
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
    dequeueNotificationsMatching(notification, coalesceMask);
    if (style == PostingStyle::Now) {
        auto& loop = RunLoop::main();
        if (!loop.isRunning() || modesIntersect(modes, loop.currentMode())) {
            auto protect = ns::protect(this);
            auto protectCenter = centerRef_;
            center_->postNotification(notification);
            return;
        }
        Log::write(LogSeverity::Warning, "NotificationQueue",
                   "dropped \"" + notification.name() + "\" posted now: the loop runs in " +
                       runLoopModeName(loop.currentMode()) + ", not in one of its modes");
        return;
    }
    auto& list = listFor(style);
    list.push_back({notification, modes, style, {}});
    list.back().self = std::prev(list.end());
    index(&list.back());
}

template <class Map, class Key>
void NotificationQueue::join(Map& map, const Key& key, size_t& slot, Entry* entry)
{
    auto& group = map[key];
    slot = group.size();
    group.push_back(entry);
}

size_t NotificationQueue::PairHash::operator()(const PairKey& key) const
{
    return std::hash<std::string>()(key.name) ^ (std::hash<const void*>()(key.sender) * 31);
}

void NotificationQueue::index(Entry* entry)
{
    const std::string& name = entry->notification.name();
    const Object* sender = entry->notification.object();
    join(byPair_, PairKey{name, sender}, entry->pairSlot, entry);
    if (byNameKept_)
        join(byName_, name, entry->nameSlot, entry);
    if (bySenderKept_)
        join(bySender_, sender, entry->senderSlot, entry);
    ++modeCounts_[queueStyleIndex(entry->style)][queueModeMask(entry->modes)];
}

void NotificationQueue::unindex(Entry* entry)
{
    // Leaves a group by moving its last member into the slot.
    auto leave = [](auto& map, const auto& key, size_t slot, size_t Entry::*slotOf) {
        auto it = map.find(key);
        if (it == map.end())
            return;
        auto& group = it->second;
        if (slot < group.size() && group[slot] != group.back()) {
            group[slot] = group.back();
            group[slot]->*slotOf = slot;
        }
        group.pop_back();
        if (group.empty())
            map.erase(it);
    };
    const std::string& name = entry->notification.name();
    const Object* sender = entry->notification.object();
    leave(byPair_, PairKey{name, sender}, entry->pairSlot, &Entry::pairSlot);
    if (byNameKept_)
        leave(byName_, name, entry->nameSlot, &Entry::nameSlot);
    if (bySenderKept_)
        leave(bySender_, sender, entry->senderSlot, &Entry::senderSlot);
    --modeCounts_[queueStyleIndex(entry->style)][queueModeMask(entry->modes)];
}

void NotificationQueue::indexByName()
{
    if (byNameKept_)
        return;
    byNameKept_ = true;
    for (auto* list : {&asap_, &idle_})
        for (auto& e : *list)
            join(byName_, e.notification.name(), e.nameSlot, &e);
}

void NotificationQueue::indexBySender()
{
    if (bySenderKept_)
        return;
    bySenderKept_ = true;
    for (auto* list : {&asap_, &idle_})
        for (auto& e : *list)
            join(bySender_, static_cast<const Object*>(e.notification.object()), e.senderSlot, &e);
}

void NotificationQueue::take(Entry* entry, List& out)
{
    unindex(entry);
    out.splice(out.end(), listFor(entry->style), entry->self);
}

void NotificationQueue::dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask)
{
    using namespace NotificationCoalescing;
    const bool onName = coalesceMask & OnName;
    const bool onSender = coalesceMask & OnSender;
    const Group* matches = nullptr;
    if (onName && onSender) {
        auto it = byPair_.find(PairKey{notification.name(), notification.object()});
        matches = it == byPair_.end() ? nullptr : &it->second;
    } else if (onName) {
        indexByName();
        auto it = byName_.find(notification.name());
        matches = it == byName_.end() ? nullptr : &it->second;
    } else if (onSender) {
        indexBySender();
        auto it = bySender_.find(notification.object());
        matches = it == bySender_.end() ? nullptr : &it->second;
    }
    if (!matches)
        return;
    // Moved out before they are destroyed: a dying sender may enqueue again.
    List removed;
    const std::vector<Entry*> found(*matches);
    for (Entry* e : found)
        take(e, removed);
}

bool NotificationQueue::hasQueued(PostingStyle style, RunLoopMode mode) const
{
    const auto& counts = modeCounts_[queueStyleIndex(style)];
    for (size_t mask = 0; mask < counts.size(); ++mask)
        if (counts[mask] && modesIntersect(RunLoopMode(mask), mode))
            return true;
    return false;
}

void NotificationQueue::postQueued(PostingStyle style, RunLoopMode mode)
{
    auto& list = listFor(style);
    if (list.empty())
        return;
    List due;
    for (auto it = list.begin(); it != list.end();) {
        Entry* e = &*it++;
        if (modesIntersect(e->modes, mode))
            take(e, due);
    }
    // The centre may die with the last observer's reference to us.
    auto protectCenter = centerRef_;
    auto protect = ns::protect(this);
    for (const auto& e : due)
        center_->postNotification(e.notification);
}

void NotificationQueue::dropQueued()
{
    auto asap = std::move(asap_);
    auto idle = std::move(idle_);
    asap_.clear();
    idle_.clear();
    byPair_.clear();
    byName_.clear();
    bySender_.clear();
    modeCounts_ = {};
}

} // namespace ns
