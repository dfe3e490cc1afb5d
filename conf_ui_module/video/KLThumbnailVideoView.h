#pragma once
// KLThumbnailVideoView: one participant's video in the thumbnail strip (the
// floating video panel) and in the gallery. It adds to the base tile the
// frame around the video (a white ring, or the active speaker's border),
// the 16:9 fitting of a frame, an inset that is smaller while the strip
// floats, and mouse forwarding to the floating window so that the window
// can be dragged by its videos.
//
// Views come from and go back to one process-wide pool, so that a layout
// change never destroys a video view: getNewVideoView hands out a pooled
// view (reset) or a new one, recyclingVideoView detaches a view from its
// user and the screen and keeps it, cleanUpVideoViewPool (the panel's and
// the gallery's clean-up) ends every pooled view. Main thread only; the
// pool's operations called elsewhere move onto the main thread.

#include "video/KLConfBaseVideoView.h"

#include <cstdint>
#include <vector>

namespace ns {
class Image;
} // namespace ns

class KLThumbnailVideoView : public KLConfBaseVideoView {
public:
    // The video's inset in its view: 2 in floating mode, 4 otherwise.
    static constexpr int kFloatingFrameOffset = 2;
    static constexpr int kWindowedFrameOffset = 4;
    // The border the active speaker's tile draws.
    static constexpr const char* kActiveBorderImageName = "wallview_active_border";

    explicit KLThumbnailVideoView(ns::Rect frame) : KLConfBaseVideoView(frame) {}
    ~KLThumbnailVideoView() override;
    // Called right after make: the base tile, then the active border image.
    void initWithUserID(uint32_t userId);
    std::string className() const override { return "KLThumbnailVideoView"; }
    // Releases the border image, then the base tile's clean-up.
    void cleanup() override;

    // --- Pool -------------------------------------------------------------------

    // A view from the pool (reset), or a new one of (0, 0, 16, 9) and no
    // user; null off the main thread. The caller sets its frame and user.
    static ns::Ref<KLThumbnailVideoView> getNewVideoView();
    // Drops the view's user, resets it, keeps it for reuse (once, however
    // often it is recycled) and takes it off screen.
    static void recyclingVideoView(const ns::Ref<KLThumbnailVideoView>& view);
    // Cleans up every pooled view and empties the pool.
    static void cleanUpVideoViewPool();
    static size_t videoViewPoolCount();
    static bool isInVideoViewPool(const KLThumbnailVideoView* view);
    // The idle views, first to be handed out first.
    static std::vector<ns::Ref<KLThumbnailVideoView>> pooledVideoViews();

    // --- Geometry and drawing -------------------------------------------------------

    static bool isFloatingVideoMode();
    int getBaseViewFrameOffset() const override;
    // The rectangle shrunk (origin kept) to hold a 16:9 video of whole
    // points, in steps of 16 by 9, plus the inset on every side.
    ns::Rect getThumbnailViewFrameFromOriginal(ns::Rect original) const;
    void drawRect(ns::Rect dirty) override;
    // The window-tree dump: the tile's user and, for the active speaker's
    // tile, the border picture it draws.
    std::string dumpSummary() const override;
    // The user is the video item's.
    bool dumpSummaryReadsOtherObjects() const override { return true; }

    // --- Mouse ---------------------------------------------------------------------

    // In floating mode the window sees the press first (it may start a drag).
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    // In floating mode only the window sees drags.
    void mouseDragged(ns::Event& event) override;
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }

    ns::Point lastMousePoint() const { return lastMousePoint_; }
    void setLastMousePoint(ns::Point point) { lastMousePoint_ = point; }
    ns::Image* activeBkImage() const { return activeBkImage_.get(); }
    void setActiveBkImage(ns::Ref<ns::Image> image);

private:
    ns::Point lastMousePoint_;
    ns::Ref<ns::Image> activeBkImage_;
};
