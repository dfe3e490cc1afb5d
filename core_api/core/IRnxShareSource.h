#pragma once
// One participant's share (IRnxShareAPI slots 12, 21, 22).

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxShareSource {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5)
    // Slot 6: the sharing participant's user id.
    virtual uint32_t GetUserId() = 0;
    // Slot 7: the sharing type (1 window, 2 desktop, 3 whiteboard, ...).
    virtual int32_t GetShareType() = 0;
    // Slot 8: viewers may pick which of the sender's screens they control.
    virtual int IsScreenSelectable() = 0;
    // Slot 9: the sender's capture follows the cursor.
    virtual int IsCursorFollowSupported() = 0;
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    // Slot 12: the user holding remote-control privilege on this share; 0 for
    // none.
    virtual uint32_t GetRemoteControllerId() = 0;
    // Slot 13: someone controls this share now.
    virtual int IsBeingRemoteControlled() = 0;
    // Slot 14: 1 once the share's content is shown.
    virtual int32_t GetContentStatus() = 0;
    CV_RESERVED_SLOT(15)
    // Slot 16: non-zero when the core has a view state for this share; the
    // out value is the core's and starts at 0.
    virtual int GetViewState(int32_t& value) = 0;
    // Slot 17: the sender has more than one screen to pick from.
    virtual int HasSelectableMonitors() = 0;

protected:
    ~IRnxShareSource() = default;
};
