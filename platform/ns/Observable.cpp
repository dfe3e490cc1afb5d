/*
 * Keeps callbacks keyed by observer and runs them with the old and new value on a change. Entries
 * are shared pointers, so a notify() in progress and the list see the same removed flag.
 */
#include "ns/Observable.h"

#include <algorithm>

namespace ns::observable_detail {

namespace {

class ObservationToken : public Object {
public:
    std::string className() const override { return "__NSObservation"; }
};

} // namespace

Ref<Object> makeObservationToken()
{
    return make<ObservationToken>();
}

void ObserverList::add(const Object* observer, Call call)
{
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->observerRef = weakRef(observer);
    // A weak reference already expired here means the observer is not reference counted, so later
    // expiry says nothing and only remove() ends the entry.
    entry->observerOwned = !entry->observerRef.expired();
    entry->call = std::move(call);
    std::erase_if(entries_, [this](const std::shared_ptr<Entry>& e) { return !alive(*e); });
    entries_.push_back(std::move(entry));
}

void ObserverList::remove(const Object* observer)
{
    for (auto& e : entries_) {
        // Flagged as well as erased, because a running notify() walks its own copy of the list and
        // checks the flag.
        if (e->observer == observer)
            e->removed = true;
    }
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
}

bool ObserverList::alive(const Entry& e) const
{
    return !e.removed && !(e.observerOwned && e.observerRef.expired());
}

void ObserverList::notify(const void* oldValue, const void* newValue)
{
    if (entries_.empty())
        return;
    auto targets = entries_;  // observers may register or remove observers
    for (const auto& e : targets) {
        if (!alive(*e))
            continue;
        // Holds a counted observer alive until its callback returns.
        auto keep = e->observerRef.lock();
        e->call(oldValue, newValue);
    }
}

size_t ObserverList::count() const
{
    // Entries of dead observers stay listed until the next add(), so they are filtered out here.
    return size_t(std::count_if(entries_.begin(), entries_.end(), [this](const auto& e) { return alive(*e); }));
}

} // namespace ns::observable_detail
