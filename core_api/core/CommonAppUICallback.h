#pragma once
// CommonAppUICallback: the common-app (chatbot card) service's callback, a
// base of the module's messenger callback object; registered with the
// service's slot 10 (ICommonAppService.h). It has no destructor entries:
// the core never deletes through it.

#include "core/CommonAppUIRecords.h"
#include "core/CoreSlots.h"

namespace ns_kelo_messager {

class CommonAppUICallback {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    // Slot 3: a card's select menu changed.
    virtual void OnCommonAppSelectionChanged(bool result, const CommonAppSelectionChange_s& record) = 0;
    CV_RESERVED_SLOT(4)
    // Slots 5 and 6: a card was edited.
    virtual void OnCommonAppEditChanged(bool result, const CommonAppEditChange_s& record) = 0;
    virtual void OnCommonAppEditChanged180(bool result, const CommonAppEditChange_s& record) = 0;

protected:
    ~CommonAppUICallback() = default;
};

} // namespace ns_kelo_messager
