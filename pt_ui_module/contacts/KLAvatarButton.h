#pragma once
// KLAvatarButton: the signed-in user's avatar in the main window's header.
// It draws through layers (it wants updateLayer): the button's image
// clipped to a rounded square, a shade while hovered and, with instant
// messaging, the user's presence badge on a white disc at its corner. Its
// tool tip and accessibility label say the presence. Owned by its
// superview; the layers belong to its own layer and live as long as it.

#include "KCommonUI/KLButtons.h"

#include "ns/Notification.h"
#include "ns/Window.h"

#include <cstdint>

namespace ca {
class Layer;
}

class KLAvatarButton : public KXTrackingButton {
public:
    explicit KLAvatarButton(ns::Rect frame = {});
    ~KLAvatarButton() override;
    std::string className() const override { return "KLAvatarButton"; }

    // --- Presence (the owner sets the status first: setPresence reads it) ---
    int64_t presence() const { return presence_; }
    // Picks the badge and the presence text, then redraws.
    void setPresence(int64_t presence);
    int64_t presenceStatus() const { return presenceStatus_; }
    void setPresenceStatus(int64_t status) { presenceStatus_ = status; }
    ns::Image* presenceImage() const { return presenceImage_.get(); }

    // --- Pointer -------------------------------------------------------------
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

    // --- Drawing -------------------------------------------------------------
    // Makes the layers the first time in a window; on systems before 10.13
    // also redraws whenever the window resizes (they lose layer contents).
    void viewDidMoveToWindow() override;
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void updateWhenWindowResize(const ns::Notification& notification);
    // The layers take the screen's backing scale.
    void viewDidChangeBackingProperties() override;
    bool wantsUpdateLayer() const override { return true; }
    void updateLayer() override;
    // The layers are placed by updateLayer; nothing to lay out.
    void layout() override {}
    // The drawing layers, null until the button first enters a window.
    ca::Layer* avatarLayer() const { return avatarLayer_.get(); }
    ca::Layer* maskLayer() const { return maskLayer_.get(); }
    ca::Layer* presenceBottomLayer() const { return presenceBottomLayer_.get(); }
    ca::Layer* presenceLayer() const { return presenceLayer_.get(); }

protected:
    void setHovered(bool hovered) override;

private:
    void createLayers();

    ns::CursorKind boundsCursor_ = ns::CursorKind::Arrow;
    int64_t presence_ = 0;
    int64_t presenceStatus_ = 0;
    bool ignoresMultiClick_ = false;
    ns::Ref<ns::Image> presenceImage_;
    ns::Ref<ca::Layer> avatarLayer_;
    ns::Ref<ca::Layer> maskLayer_;
    ns::Ref<ca::Layer> presenceBottomLayer_;
    ns::Ref<ca::Layer> presenceLayer_;
};
