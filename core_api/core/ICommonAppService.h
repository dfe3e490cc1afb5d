#pragma once
// ICommonAppService: the core's common-app (chatbot card) service, handed
// out by operation 29 of the app interface's first base (null when none).
// Owned by the core. One slot per line.

#include "core/CoreSlots.h"

namespace ns_kelo_messager {
class CommonAppUICallback;
}

class ICommonAppService {
public:
    CV_RESERVED_SLOTS_10()
    // Slot 10: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_kelo_messager::CommonAppUICallback* sink) = 0;

protected:
    ~ICommonAppService() = default;
};
