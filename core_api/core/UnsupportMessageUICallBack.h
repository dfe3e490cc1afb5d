#pragma once
// UnsupportMessageUICallBack: the unsupported-message service's callback,
// a base of the module's messenger callback object; registered with the
// service's slot 3. Slots 0 and 1 are the destructor pair.

#include "core/CoreSlots.h"

namespace ns_unsupport_message {

class UnsupportMessageUICallBack {
public:
    virtual ~UnsupportMessageUICallBack() = default;
    CV_RESERVED_SLOT(2)
};

} // namespace ns_unsupport_message
