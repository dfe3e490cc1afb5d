#pragma once
// ICVIMSubscription: a contact request as the app sink's subscription event
// carries it. Owned by the core; valid while the event is being delivered.
// Texts are UTF-8. One slot per line.

#include "rnx/CStringT.h"

#include <cstdint>

class ICVIMSubscription {
public:
    // The other user's JID and screen name (empty when the core has none).
    virtual Rnx::CStringT<char> GetJid() = 0;
    virtual Rnx::CStringT<char> GetBuddySN() = 0;
    // The core's subscription type of the request.
    virtual int32_t GetSubscriptionType() = 0;

protected:
    ~ICVIMSubscription() = default;
};
