#pragma once
// KLAvatarButton: the signed-in user's avatar in the main window's header,
// with a presence badge. Owned by its superview.
//
// So far it keeps the presence values; drawing the badge joins with
// Contacts.

#include "KCommonUI/KLButtons.h"

#include "ns/Window.h"

#include <cstdint>

class KLAvatarButton : public KXTrackingButton {
public:
    using KXTrackingButton::KXTrackingButton;
    std::string className() const override { return "KLAvatarButton"; }

    int64_t presence() const { return presence_; }
    void setPresence(int64_t presence) { presence_ = presence; }
    int64_t presenceStatus() const { return presenceStatus_; }
    void setPresenceStatus(int64_t status) { presenceStatus_ = status; }
    // The cursor over the whole button.
    void setBoundsCursor(ns::CursorKind cursor)
    {
        boundsCursor_ = cursor;
        if (ns::Window* owner = window())
            owner->invalidateCursorRectsForView(this);
    }
    void resetCursorRects() override { addCursorRect(bounds(), boundsCursor_); }
    bool ignoresMultiClick() const { return ignoresMultiClick_; }
    void setIgnoresMultiClick(bool ignores) { ignoresMultiClick_ = ignores; }

private:
    ns::CursorKind boundsCursor_ = ns::CursorKind::Arrow;
    int64_t presence_ = 0;
    int64_t presenceStatus_ = 0;
    bool ignoresMultiClick_ = false;
};
