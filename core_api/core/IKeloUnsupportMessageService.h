#pragma once
// IKeloUnsupportMessageService: the core's service for messages this
// client cannot show yet, handed out by operation 30 of the app
// interface's first base; it answers later through the messenger's
// callback object. Owned by the core. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

namespace ns_unsupport_message {
class UnsupportMessageUICallBack;
}

class IKeloUnsupportMessageService {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: asks about the message of a conversation at a server time;
    // the request id is written to requestId.
    virtual bool SearchUnsupportMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& serverTime,
                                        Rnx::CStringT<char>& requestId) = 0;
    // Slot 3: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_unsupport_message::UnsupportMessageUICallBack* sink) = 0;

protected:
    ~IKeloUnsupportMessageService() = default;
};
