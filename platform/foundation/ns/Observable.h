#pragma once
// An observable property, standing in for key-value observing: setting the
// value calls every observer with the old and the new value before the
// setter returns, in registration order, on every set (equal values too, as
// automatic change notification does).
//
// Observers are held weakly, as notification observers are: one that has
// died is skipped and forgotten, its handler released as soon as a set sees
// the death. One removed during a notification is not
// called for it; one added during a notification is called from the next
// set on. Registration may ask for an initial call, made at once with the
// current value as both old and new. Observables belong to their owner's
// thread and cannot be copied.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ns {

namespace observable_detail {

// The type-independent part: the registrations and their delivery.
class ObserverList {
public:
    using Call = std::function<void(const void* oldValue, const void* newValue)>;

    void add(const Object* observer, Call call);
    // Removes every registration of the observer (or token).
    void remove(const Object* observer);
    // May outlive the list: an observer can release the list's owner.
    void notify(const void* oldValue, const void* newValue);
    size_t count() const;

private:
    struct Entry {
        const Object* observer;
        Weak<const Object> observerRef;
        bool observerOwned;
        Call call;
        bool removed = false;
    };
    static bool alive(const Entry& e);

    std::vector<std::shared_ptr<Entry>> entries_;
};

// The token of a block-style registration.
Ref<Object> makeObservationToken();

} // namespace observable_detail

template <class T>
class Observable {
public:
    using Handler = std::function<void(const T& oldValue, const T& newValue)>;

    Observable() = default;
    explicit Observable(T value) : value_(std::move(value)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }
    // Stores value, then notifies every observer with (old, new). Every
    // observer of this change gets these two values, even when one of them
    // sets again (its own change is announced in full first) or lets go of
    // the observable's owner.
    void set(T value)
    {
        T newValue = value;
        T old = std::exchange(value_, std::move(value));
        observers_.notify(&old, &newValue);
    }

    // Registration by observer: lasts while observer lives or until removed.
    void addObserver(const Object* observer, Handler handler, bool initial = false)
    {
        if (!observer || !handler)
            return;
        if (initial)
            handler(value_, value_);
        observers_.add(observer, [handler = std::move(handler)](const void* oldValue, const void* newValue) {
            handler(*static_cast<const T*>(oldValue), *static_cast<const T*>(newValue));
        });
    }
    // Block-style registration: lasts while the returned token lives or
    // until removeObserver(token).
    [[nodiscard]] Ref<Object> observe(Handler handler, bool initial = false)
    {
        auto token = observable_detail::makeObservationToken();
        addObserver(token.get(), std::move(handler), initial);
        return token;
    }
    void removeObserver(const Object* observerOrToken) { observers_.remove(observerOrToken); }
    size_t observerCount() const { return observers_.count(); }

private:
    T value_{};
    observable_detail::ObserverList observers_;
};

} // namespace ns
