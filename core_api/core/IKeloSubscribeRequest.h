#pragma once
// IKeloSubscribeRequest: one contact request the core's messenger holds,
// received or sent. Pointers to it belong to the core: read during the
// call, never kept. Texts are UTF-8, empty when unknown. One slot per line.

#include "rnx/CStringT.h"

#include <cstdint>

class IKeloSubscribeRequest {
public:
    // Slot 0: the request's own index in the core's list.
    virtual uint32_t GetIndex() = 0;
    // Slot 1: the JID of the other user; slot 2: the message sent with it.
    virtual const Rnx::CStringT<char>& GetRequestJid() = 0;
    virtual const Rnx::CStringT<char>& GetRequestMessage() = 0;
    // Slot 3: 0 pending, 1 accepted, 2 declined.
    virtual int32_t GetRequestStatus() = 0;
    // Slot 4: 0 received from the other user, 1 sent by this user.
    virtual int32_t GetRequestType() = 0;
    // Slot 5: when it was made, in seconds since 1970.
    virtual int64_t GetTimeStamp() = 0;
    // Slot 6: the user has seen it.
    virtual bool IsRead() = 0;

protected:
    ~IKeloSubscribeRequest() = default;
};
