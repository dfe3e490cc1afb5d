/*
 * Asks the wrapped request anew on each call and returns the texts as strings of their own, which
 * outlive the request; the adapter itself must not be asked once the request is gone.
 */
#include "contacts/KXIMSubscriptionAdapter.h"

#include "core/ICVIMSubscription.h"

std::string KXIMSubscriptionAdapter::getJid() const
{
    return subscription_ ? std::string(subscription_->GetJid()) : std::string();
}

std::string KXIMSubscriptionAdapter::getBuddySN() const
{
    return subscription_ ? std::string(subscription_->GetBuddySN()) : std::string();
}

int32_t KXIMSubscriptionAdapter::getSubscriptiontype() const
{
    return subscription_ ? subscription_->GetSubscriptionType() : 0;
}

std::string KXIMSubscriptionAdapter::description() const
{
    return "<KXIMSubscriptionAdapter " + getJid() + " \"" + getBuddySN() + "\" type " +
           std::to_string(getSubscriptiontype()) + ">";
}
