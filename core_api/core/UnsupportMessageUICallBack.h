#pragma once
// UnsupportMessageUICallBack: the unsupported-message service's callback,
// a base of the module's messenger callback object; registered with the
// service's slot 3. Slots 0 and 1 are the destructor pair.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

namespace ns_unsupport_message {

class UnsupportMessageUICallBack {
public:
    virtual ~UnsupportMessageUICallBack() = default;
    // Slot 2: a message asked about can now be shown (result 0); the
    // second argument is the core's.
    virtual void OnUnsupportMessageRefresh(int32_t result, int32_t reserved, const Rnx::CStringT<char>& sessionId,
                                           const Rnx::CStringT<char>& messageId) = 0;
};

} // namespace ns_unsupport_message
