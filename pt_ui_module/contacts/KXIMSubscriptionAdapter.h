#pragma once
// KXIMSubscriptionAdapter: wraps a core contact request, owned by the core
// and valid while its event is delivered. Its getters join with the
// contacts feature.

#include "ns/Object.h"

class ICVIMSubscription;

class KXIMSubscriptionAdapter : public ns::Object {
public:
    // An adapter for the request; null when there is none.
    static ns::Ref<KXIMSubscriptionAdapter> adapterWithIMSubscription(ICVIMSubscription* subscription)
    {
        return subscription ? ns::make<KXIMSubscriptionAdapter>(subscription) : nullptr;
    }

    explicit KXIMSubscriptionAdapter(ICVIMSubscription* subscription) : subscription_(subscription) {}
    ICVIMSubscription* getIMSubscription() const { return subscription_; }

private:
    ICVIMSubscription* subscription_;
};
