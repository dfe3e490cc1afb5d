#include "ns/NotificationCenter.h"

#include "ns/HeldObjects.h"
#include "ns/Thread.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace ns {

namespace {

// The token of a block-style registration; it observes through itself.
class NotificationObserverToken : public Object {
public:
    std::string className() const override { return "__NSObserver"; }
};

} // namespace

void NotificationCenter::visitHeld(const std::function<void(const void*, const std::string&)>& visitor,
                                   const std::string& holder) const
{
    auto visitBucket = [&](const Bucket& bucket) {
        for (const Entry* e = bucket.head; e; e = e->next) {
            if (e->removed)
                continue;
            const std::string what = holder + ": observer of \"" + e->name + "\"";
            if (auto observer = e->observerRef.lock())
                visitor(HeldObjects::anchorOf(observer.get()), what);
            visitor(HeldObjects::anchorOfClosure(e->handler), what + " (its handler)");
        }
    };
    for (const auto& [name, index] : byName_) {
        visitBucket(index.anySender);
        for (const auto& [sender, bucket] : index.bySender)
            visitBucket(bucket);
    }
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<NotificationCenter>& center = *new Ref<NotificationCenter>(make<NotificationCenter>());
    return *center;
}

void NotificationCenter::addObserver(const Object* observer, std::string name, const Object* sender, Handler handler)
{
    if (!observer || !handler)
        return;
    auto entry = std::make_unique<Entry>();
    entry->sequence = nextSequence_++;
    entry->observer = observer;
    entry->observerRef = weakRef(observer);
    entry->observerOwned = !entry->observerRef.expired();
    entry->name = std::move(name);
    entry->sender = sender;
    entry->senderRef = weakRef(sender);
    entry->senderOwned = !entry->senderRef.expired();
    entry->handler = std::move(handler);
    link(entry.get());
    byObserver_[observer].push_back(std::move(entry));
    ++entryCount_;
    sweepIfWorthIt();
}

Ref<Object> NotificationCenter::addObserverForName(std::string name, const Object* sender, Handler handler)
{
    auto token = make<NotificationObserverToken>();
    addObserver(token.get(), std::move(name), sender, std::move(handler));
    return token;
}

void NotificationCenter::removeObserver(const Object* observer)
{
    removeObserver(observer, {}, nullptr);
}

void NotificationCenter::removeObserver(const Object* observer, std::string_view name, const Object* sender)
{
    auto it = byObserver_.find(observer);
    if (it == byObserver_.end())
        return;
    std::vector<Entry*> matching;
    for (const auto& e : it->second) {
        if (!name.empty() && e->name != name)
            continue;
        if (sender && e->sender != sender)
            continue;
        matching.push_back(e.get());
    }
    retire(detach(observer, matching));
}

NotificationCenter::Bucket& NotificationCenter::bucketFor(const Entry& e)
{
    auto& index = byName_[e.name];
    return e.sender ? index.bySender[e.sender] : index.anySender;
}

void NotificationCenter::link(Entry* e)
{
    Bucket& bucket = bucketFor(*e);
    e->prev = bucket.tail;
    e->next = nullptr;
    (bucket.tail ? bucket.tail->next : bucket.head) = e;
    bucket.tail = e;
}

void NotificationCenter::unlink(Entry* e)
{
    auto named = byName_.find(e->name);
    if (named == byName_.end())
        return;
    NameIndex& index = named->second;
    auto bySender = e->sender ? index.bySender.find(e->sender) : index.bySender.end();
    if (e->sender && bySender == index.bySender.end())
        return;
    Bucket& bucket = e->sender ? bySender->second : index.anySender;
    (e->prev ? e->prev->next : bucket.head) = e->next;
    (e->next ? e->next->prev : bucket.tail) = e->prev;
    e->prev = e->next = nullptr;
    // Empty lists go, so that many short-lived senders leave nothing behind.
    if (e->sender && !bucket.head)
        index.bySender.erase(bySender);
    if (!index.anySender.head && index.bySender.empty())
        byName_.erase(named);
}

std::vector<NotificationCenter::EntryPtr> NotificationCenter::detach(const Object* observer,
                                                                    const std::vector<Entry*>& entries)
{
    std::vector<EntryPtr> out;
    auto it = byObserver_.find(observer);
    if (it == byObserver_.end() || entries.empty())
        return out;
    auto& owned = it->second;
    for (Entry* e : entries) {
        e->removed = true;
        unlink(e);
    }
    // One pass over the observer's own registrations keeps the order of the
    // others.
    auto keep = std::stable_partition(owned.begin(), owned.end(), [](const EntryPtr& e) { return !e->removed; });
    std::move(keep, owned.end(), std::back_inserter(out));
    owned.erase(keep, owned.end());
    if (owned.empty())
        byObserver_.erase(it);
    entryCount_ -= out.size();
    for (auto& e : out) {
        // A removed registration lets go of the objects at once; the handler
        // goes with the entry (what it captured and its code may be gone
        // soon: a module can be unloaded after it stopped observing).
        e->observerRef.reset();
        e->senderRef.reset();
    }
    return out;
}

void NotificationCenter::retire(std::vector<EntryPtr> entries)
{
    if (deliveryDepth_ > 0) {
        // A post may be running one of these handlers, or hold the entry.
        std::move(entries.begin(), entries.end(), std::back_inserter(retired_));
        return;
    }
    entries.clear();  // handlers' captures die here, after the bookkeeping
}

bool NotificationCenter::alive(const Entry& e) const
{
    if (e.removed)
        return false;
    if (e.observerOwned && e.observerRef.expired())
        return false;
    if (e.senderOwned && e.senderRef.expired())
        return false;
    return true;
}

void NotificationCenter::sweepIfWorthIt()
{
    if (deliveryDepth_ > 0 || entryCount_ < sweepAt_)
        return;
    std::vector<std::pair<const Object*, std::vector<Entry*>>> dead;
    for (const auto& [observer, entries] : byObserver_) {
        std::vector<Entry*> gone;
        for (const auto& e : entries)
            if (!alive(*e))
                gone.push_back(e.get());
        if (!gone.empty())
            dead.emplace_back(observer, std::move(gone));
    }
    std::vector<EntryPtr> retired;
    for (const auto& [observer, entries] : dead) {
        auto out = detach(observer, entries);
        std::move(out.begin(), out.end(), std::back_inserter(retired));
    }
    sweepAt_ = std::max<size_t>(64, entryCount_ * 2);
    retire(std::move(retired));
}

void NotificationCenter::postNotification(const Notification& notification)
{
    if (this == &defaultCenter())
        NS_ASSERT_MAIN_THREAD("NotificationCenter::post");
    // Only the lists that can match: this name's and any name's, each for
    // this sender and for any sender. Snapshot them, merged back into
    // registration order, so changes made by handlers do not disturb this
    // delivery (detached entries live until the post ends).
    std::array<Entry*, 4> heads{};
    size_t lists = 0;
    auto addIndex = [&](NameIndex& index) {
        if (index.anySender.head)
            heads[lists++] = index.anySender.head;
        if (!notification.object())
            return;
        auto it = index.bySender.find(notification.object());
        if (it != index.bySender.end() && it->second.head)
            heads[lists++] = it->second.head;
    };
    if (auto named = byName_.find(notification.name()); named != byName_.end() && !notification.name().empty())
        addIndex(named->second);
    if (auto anyName = byName_.find(std::string()); anyName != byName_.end())
        addIndex(anyName->second);
    std::vector<Entry*> targets;
    while (true) {
        size_t best = lists;
        for (size_t i = 0; i < lists; ++i)
            if (heads[i] && (best == lists || heads[i]->sequence < heads[best]->sequence))
                best = i;
        if (best == lists)
            break;
        targets.push_back(heads[best]);
        heads[best] = heads[best]->next;
    }

    auto protect = ns::protect(this);  // a handler may drop the last reference
    ++deliveryDepth_;
    for (Entry* e : targets) {
        if (e->sender && e->sender != notification.object())
            continue;
        if (!alive(*e)) {
            // Its observer or sender died without removing it: what the
            // handler captured goes once this post ends, not at some later
            // sweep (by then the module whose code it is may be gone).
            if (!e->removed)
                retire(detach(e->observer, {e}));
            continue;
        }
        // Keep the observer, and so its registration, alive during its call.
        auto protectObserver = ns::protect(e->observer);
        e->handler(notification);
    }
    --deliveryDepth_;
    if (deliveryDepth_ == 0) {
        auto retired = std::move(retired_);
        retired_.clear();
    }
}

void NotificationCenter::postNotificationName(std::string name, const Object* sender, Dict userInfo)
{
    postNotification(Notification(std::move(name), sender, std::move(userInfo)));
}

size_t NotificationCenter::observerCount() const
{
    size_t n = 0;
    for (const auto& [observer, list] : byObserver_)
        for (const auto& e : list)
            n += alive(*e) ? 1 : 0;
    return n;
}

} // namespace ns
