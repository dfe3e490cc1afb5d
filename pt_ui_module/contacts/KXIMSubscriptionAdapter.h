#pragma once
// KXIMSubscriptionAdapter: wraps a core contact request, owned by the core
// and valid while its event is delivered; the adapter never deletes it.

#include "ns/Object.h"

#include <cstdint>
#include <string>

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

    // The other user's JID and screen name; empty without a request or
    // when the core has none.
    std::string getJid() const;
    std::string getBuddySN() const;
    // The request's subscription type; 0 without a request.
    int32_t getSubscriptiontype() const;

    // What a posted notification's trace shows of it.
    std::string description() const override;

private:
    ICVIMSubscription* subscription_;
};
