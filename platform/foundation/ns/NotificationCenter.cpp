#include "ns/NotificationCenter.h"

#include "ns/HeldObjects.h"
#include "ns/Thread.h"

#include <algorithm>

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
    auto visitEntry = [&](const EntryPtr& e) {
        if (e->removed)
            return;
        const std::string what = holder + ": observer of \"" + e->name + "\"";
        if (auto observer = e->observerRef.lock())
            visitor(HeldObjects::anchorOf(observer.get()), what);
        visitor(HeldObjects::anchorOfClosure(e->handler), what + " (its handler)");
    };
    for (const auto& [name, entries] : byName_) {
        for (const auto& e : entries)
            visitEntry(e);
    }
    for (const auto& e : anyName_)
        visitEntry(e);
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
    auto entry = std::make_shared<Entry>();
    entry->sequence = nextSequence_++;
    entry->observer = observer;
    entry->observerRef = weakRef(observer);
    entry->observerOwned = !entry->observerRef.expired();
    entry->name = std::move(name);
    entry->sender = sender;
    entry->senderRef = weakRef(sender);
    entry->senderOwned = !entry->senderRef.expired();
    entry->handler = std::move(handler);
    if (entry->name.empty())
        anyName_.push_back(entry);
    else
        byName_[entry->name].push_back(entry);
    byObserver_[observer].push_back(entry);
    ++entryCount_;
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
    for (auto& e : it->second) {
        if (e->removed)
            continue;
        if (!name.empty() && e->name != name)
            continue;
        if (sender && e->sender != sender)
            continue;
        e->removed = true;
        ++removedSincePurge_;
        releaseHandler(e);
    }
    purgeIfWorthIt();
}

void NotificationCenter::releaseHandler(const EntryPtr& entry)
{
    // A removed registration lets go of what it refers to at once (the
    // objects, what the handler captured and the code it runs may all be
    // gone soon: a module can be unloaded after it stopped observing); only
    // a handler that a post may be running waits for the post to end.
    entry->observerRef.reset();
    entry->senderRef.reset();
    if (deliveryDepth_ == 0)
        entry->handler = nullptr;
    else
        handlersToRelease_.push_back(entry);
}

void NotificationCenter::releaseDead(Entry& entry)
{
    // Its observer or sender died without removing it: what the handler
    // captured goes now, not at some later purge (by then the module whose
    // code it is may be gone).
    entry.removed = true;
    ++removedSincePurge_;
    auto it = byObserver_.find(entry.observer);
    if (it == byObserver_.end())
        return;
    for (const auto& e : it->second) {
        if (e.get() == &entry) {
            releaseHandler(e);
            return;
        }
    }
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

void NotificationCenter::purgeIfWorthIt()
{
    if (deliveryDepth_ == 0 && removedSincePurge_ > 64 && removedSincePurge_ * 4 > entryCount_)
        purge();
}

void NotificationCenter::purge()
{
    removedSincePurge_ = 0;
    auto dead = [this](const EntryPtr& e) { return !alive(*e); };
    for (auto it = byName_.begin(); it != byName_.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
        it = list.empty() ? byName_.erase(it) : std::next(it);
    }
    anyName_.erase(std::remove_if(anyName_.begin(), anyName_.end(), dead), anyName_.end());
    entryCount_ = 0;
    for (auto it = byObserver_.begin(); it != byObserver_.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
        entryCount_ += list.size();
        it = list.empty() ? byObserver_.erase(it) : std::next(it);
    }
}

void NotificationCenter::postNotification(const Notification& notification)
{
    if (this == &defaultCenter())
        NS_ASSERT_MAIN_THREAD("NotificationCenter::post");
    // Snapshot the matching registrations, merged back into registration
    // order, so changes made by handlers do not disturb this delivery.
    // Plain pointers are enough: registrations are only freed by a purge,
    // and none runs while a post is in progress.
    std::vector<Entry*> targets;
    auto named = byName_.find(notification.name());
    size_t namedCount = named == byName_.end() ? 0 : named->second.size();
    targets.reserve(namedCount + anyName_.size());
    if (namedCount && anyName_.empty()) {
        for (const auto& e : named->second)
            targets.push_back(e.get());
    } else if (namedCount) {
        auto bySequence = [](const EntryPtr& a, const EntryPtr& b) { return a->sequence < b->sequence; };
        auto a = named->second.begin(), aEnd = named->second.end();
        auto b = anyName_.begin(), bEnd = anyName_.end();
        while (a != aEnd || b != bEnd) {
            bool takeA = b == bEnd || (a != aEnd && bySequence(*a, *b));
            targets.push_back(takeA ? (a++)->get() : (b++)->get());
        }
    } else {
        for (const auto& e : anyName_)
            targets.push_back(e.get());
    }

    auto protect = ns::protect(this);  // a handler may drop the last reference
    ++deliveryDepth_;
    size_t deadSeen = 0;
    for (Entry* e : targets) {
        if (e->sender && e->sender != notification.object())
            continue;
        if (!alive(*e)) {
            if (!e->removed)
                releaseDead(*e);
            ++deadSeen;
            continue;
        }
        // Keep the observer, and so its registration, alive during its call.
        auto protectObserver = ns::protect(e->observer);
        e->handler(notification);
    }
    --deliveryDepth_;
    if (deliveryDepth_ == 0) {
        for (const auto& entry : handlersToRelease_)
            entry->handler = nullptr;
        handlersToRelease_.clear();
    }
    // Skipping dead registrations costs each post; that cost pays for the
    // purge that ends it.
    removedSincePurge_ += deadSeen;
    purgeIfWorthIt();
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
