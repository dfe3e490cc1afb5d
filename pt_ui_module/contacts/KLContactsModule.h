#pragma once
// KLContactsModule: the contact-group data module, owned by the UI manager
// (its contactModule); made at start, again at sign-in when missing and
// messaging is available, released at sign-out.
//
// So far it holds no groups, only the contact-request counts the contacts
// feature reports; the groups join with the contacts feature.

#include "ns/Object.h"

#include <cstdint>

class KLContactsModule : public ns::Object {
public:
    KLContactsModule();
    ~KLContactsModule() override;

    // Contact requests the user has not seen yet.
    virtual uint32_t getUnreadSubscribeRequestCount() const { return unreadSubscribeRequests_; }
    // Answers to the user's own requests not seen yet.
    virtual uint32_t getUnreadSubscribeCount() const { return unreadSubscribes_; }
    void setUnreadSubscribeCounts(uint32_t requests, uint32_t updates)
    {
        unreadSubscribeRequests_ = requests;
        unreadSubscribes_ = updates;
    }

private:
    uint32_t unreadSubscribeRequests_ = 0;
    uint32_t unreadSubscribes_ = 0;
};
