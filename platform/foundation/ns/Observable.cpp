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
    entry->observerOwned = !entry->observerRef.expired();
    entry->call = std::move(call);
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !alive(*e); });
    entries_.push_back(std::move(entry));
}

void ObserverList::remove(const Object* observer)
{
    for (auto& e : entries_) {
        if (e->observer == observer)
            e->removed = true;
    }
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
}

bool ObserverList::alive(const Entry& e)
{
    return !e.removed && !(e.observerOwned && e.observerRef.expired());
}

void ObserverList::notify(const void* oldValue, const void* newValue)
{
    if (entries_.empty())
        return;
    // A copy: observers may register or remove observers, or destroy this
    // list (nothing here touches it after the copy).
    auto targets = entries_;
    for (const auto& e : targets) {
        if (!alive(*e)) {
            // The observer died unremoved: its handler (and what it captured)
            // goes now, not whenever the list is next changed. It cannot be
            // running: a running handler's observer is kept alive below.
            if (!e->removed) {
                e->removed = true;
                auto released = std::move(e->call);
            }
            continue;
        }
        auto protect = ns::protect(e->observerRef.lock().get());
        e->call(oldValue, newValue);
    }
}

size_t ObserverList::count() const
{
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return alive(*e); }));
}

} // namespace ns::observable_detail
