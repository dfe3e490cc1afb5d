#pragma once
// A weak reference to a delegate. Delegate protocols are abstract classes
// with empty default bodies (not ns::Objects themselves); the object that
// implements one is an ns::Object, held weakly here, so a delegate that has
// died is simply absent.

#include "ns/Object.h"

namespace ns {

template <class Protocol>
class WeakDelegate {
public:
    WeakDelegate() = default;

    void set(Protocol* delegate)
    {
        ptr_ = delegate;
        owner_.reset();
        if (auto* object = dynamic_cast<Object*>(delegate))
            owner_ = object->weak_from_this();
        owned_ = !owner_.expired();
    }
    // The delegate, or null when none was set or it has died. A delegate that
    // is not owned by a Ref is returned as is: its owner must clear it first.
    Protocol* get() const
    {
        if (!ptr_)
            return nullptr;
        if (owned_ && owner_.expired())
            return nullptr;
        return ptr_;
    }
    // The delegate with its owner held, for the length of a call to it (see
    // ns::protect); null when there is none. A delegate not owned by a Ref
    // comes back unowned.
    Ref<Protocol> lock() const
    {
        Protocol* delegate = get();
        if (!delegate)
            return {};
        if (!owned_)
            return Ref<Protocol>(Ref<void>(), delegate);
        auto owner = owner_.lock();
        if (!owner)
            return {};
        return Ref<Protocol>(owner, delegate);
    }
    explicit operator bool() const { return get() != nullptr; }
    Protocol* operator->() const { return get(); }

private:
    Protocol* ptr_ = nullptr;
    Weak<Object> owner_;
    bool owned_ = false;
};

// Keeps a delegate alive across a call to it, as ns::protect(this) keeps the
// caller:
//     if (auto d = ns::protect(delegate_))
//         d->windowDidMove(this);
template <class Protocol>
[[nodiscard]] Ref<Protocol> protect(const WeakDelegate<Protocol>& delegate)
{
    return delegate.lock();
}

} // namespace ns
