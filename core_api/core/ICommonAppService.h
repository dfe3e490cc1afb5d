#pragma once
// ICommonAppService: the core's common-app (chatbot card) service, handed
// out by operation 29 of the app interface's first base (null when none).
// Owned by the core. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

namespace ns_kelo_messager {
class CommonAppUICallback;
class IMessageTemplate;
}

class ICommonAppService {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the card template of a message of a conversation; null when
    // the message has none. The service keeps it.
    virtual ns_kelo_messager::IMessageTemplate* GetMessageTemplate(const Rnx::CStringT<char>& sessionId,
                                                                   const Rnx::CStringT<char>& messageId) = 0;
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    // Slot 10: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_kelo_messager::CommonAppUICallback* sink) = 0;

protected:
    ~ICommonAppService() = default;
};
