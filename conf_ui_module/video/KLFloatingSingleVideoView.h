#pragma once
// KLFloatingSingleVideoView: the one video of the floating video window in
// its small and large modes, 2 points inside a dark rounded frame. Its
// hover comes only from the window (the pointer over any part of the
// window shows the overlays and the resize grip), never from its own
// tracking. Presses and drags move the window. While it shows the active
// speaker (user 1) it follows the active video. Owned by the window, which
// passes itself as parent (not retained); main thread only.

#include "video/KLConfBaseVideoView.h"

#include "ns/Delegate.h"

class KLFloatingVideoResetProtocol;

class KLFloatingSingleVideoView : public KLConfBaseVideoView {
public:
    static constexpr int kFloatingRenderType = 3;

    explicit KLFloatingSingleVideoView(ns::Rect frame) : KLConfBaseVideoView(frame) {}
    ~KLFloatingSingleVideoView() override;
    // Called right after make: the base's video item (rendered as floating)
    // for the user, the parent, and the video-quality observer.
    void initWithUserID(uint32_t userId, KLFloatingVideoResetProtocol* parentWnd);
    std::string className() const override { return "KLFloatingSingleVideoView"; }
    // Forgets the parent, then the base's cleanup.
    void cleanup() override;

    int getBaseViewFrameOffset() const override { return 2; }
    bool focused() const { return focused_; }
    // Redraws only on a change.
    void setFocused(bool focused);
    // The window's hover: the overlays and the grip follow.
    void setHoveredbyWindow(bool hovered);
    // Showing the active speaker, a new active video is shown as newly active.
    void activeVideoChanged();
    int oldUserID() const { return oldUserID_; }

    void drawRect(ns::Rect dirty) override;
    // Its own tracking does not count: hover comes from the window.
    void mouseEntered(ns::Event&) override {}
    void mouseExited(ns::Event&) override {}
    // The base's press, which reaches the window through the superviews.
    void mouseDown(ns::Event& event) override;
    // The base's release, then the window's.
    void mouseUp(ns::Event& event) override;
    // Moves the window.
    void mouseDragged(ns::Event& event) override;
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }

private:
    bool focused_ = false;
    ns::WeakDelegate<KLFloatingVideoResetProtocol> parentWnd_;
    int oldUserID_ = 0;
};
