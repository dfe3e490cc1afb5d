#pragma once
// CommonAppUICallback: the common-app (chatbot card) service's callback, a
// base of the module's messenger callback object; registered with the
// service's slot 10 (ICommonAppService.h). It has no destructor entries:
// the core never deletes through it.

#include "core/CoreSlots.h"

namespace ns_kelo_messager {

class CommonAppUICallback {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)

protected:
    ~CommonAppUICallback() = default;
};

} // namespace ns_kelo_messager
