#pragma once
// KXConfVideoActiveViewItem: the video view item of an active-speaker frame:
// its renderer has render type 0 (quality mark, watermark, aspect mode, the
// recording told whom it shows).

#include "video/KXConfVideoViewItem.h"

class KXConfVideoActiveViewItem : public KXConfVideoViewItem {
public:
    using KXConfVideoViewItem::KXConfVideoViewItem;

    static ns::Size getBaseViewSize() { return ns::Size(880, 495); }

protected:
    int initialRenderType() const override;
};
