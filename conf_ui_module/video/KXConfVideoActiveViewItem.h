#pragma once
// KXConfVideoActiveViewItem: the video view item of an active-speaker frame:
// its renderer has render type 0 (quality mark, watermark, aspect mode, the
// recording told whom it shows); it draws black behind the video, and in a
// two-person meeting that allows far-end camera control a right click opens
// the per-user menu (the camera's items).

#include "video/KXConfVideoViewItem.h"

class KXConfVideoActiveViewItem : public KXConfVideoViewItem {
public:
    using KXConfVideoViewItem::KXConfVideoViewItem;

    static ns::Size getBaseViewSize() { return ns::Size(880, 495); }

    // Black under the video.
    void drawRect(ns::Rect dirty) override;
    // The base's handling, then a pending per-user menu is cancelled.
    void rightMouseDown(ns::Event& event) override;
    // The base's handling; then, inside the bounds and when shouldShowMenu,
    // the per-user menu for the shown participant at the mouse.
    void rightMouseUp(ns::Event& event) override;
    // Not for a view-only attendee or in companion mode; else only with
    // camera control allowed and exactly two people in the meeting.
    bool shouldShowMenu() const;

protected:
    int initialRenderType() const override;
};
