#pragma once
// KLThumbnailVideoView: one participant's video in the thumbnail strip (the
// floating video panel). It holds the video item the core draws into, inset
// in the view by its frame offset, draws the frame around it (a white ring,
// or the active speaker's border) and keeps the raised-hand mark of its
// user. Views come from and go back to one process-wide pool so that a
// layout change never destroys a video view; the panel and the gallery
// empty the pool when they are cleaned up. Main thread only.
//
// So far the view holds only what the strip shows: the name strip, hover
// and camera-control buttons of a full video view come with that view.

#include "ns/View.h"

#include <cstdint>

class KXConfVideoViewItem;

class KLThumbnailVideoView : public ns::View {
public:
    // The video's inset in its view: 2 in floating mode, 4 otherwise.
    static constexpr int kFloatingFrameOffset = 2;
    static constexpr int kWindowedFrameOffset = 4;

    explicit KLThumbnailVideoView(ns::Rect frame) : ns::View(frame) {}
    ~KLThumbnailVideoView() override;
    // Called right after make: the video item (attendee render type) in the
    // video rectangle, showing the user when not 0.
    void initWithUserID(uint32_t userId);
    std::string className() const override { return "KLThumbnailVideoView"; }

    // --- Pool -------------------------------------------------------------------

    // A view from the pool (reset), or a new one of (0, 0, 16, 9) and no user.
    static ns::Ref<KLThumbnailVideoView> getNewVideoView();
    // Drops the view's user, resets it, takes it off screen and keeps it for
    // reuse (once, however often it is recycled).
    static void recyclingVideoView(const ns::Ref<KLThumbnailVideoView>& view);
    // Cleans up every pooled view and empties the pool.
    static void cleanUpVideoViewPool();
    static size_t videoViewPoolCount();

    // --- Video ------------------------------------------------------------------

    uint32_t userID() const;
    void startShowingVideo(uint32_t userId);
    void stopShowingVideo();
    // Clears the active flag and the raised hand and resets the video item.
    void resetVideoView();
    // Gives the video item its present user again.
    void refreshRender();
    void lockVideo();
    void unlockVideo();
    void setIsActiveVideo(bool active);
    bool isActiveVideo() const { return isActiveVideo_; }
    // Forwarded to the video item.
    void forceUpdateVideoView(uint64_t flags);
    void updateWithType(int type);
    void destroyRender();
    // The item's participant marks are drawn again (the camera-stand state
    // is among them).
    void updateKubiButtonIfRelayout(bool relayout);
    // Releases the video item (the core stops drawing into it).
    void cleanup();
    KXConfVideoViewItem* videoItem() const { return videoItem_.get(); }

    // --- Raised hand --------------------------------------------------------------

    void showRaiseHandButton();
    void hideRaiseHandButton();
    bool isRaiseHandShown() const { return isRaiseHandShown_; }

    // --- Geometry and drawing -------------------------------------------------------

    static int getBaseViewFrameOffset();
    // The frame less the offset on every side.
    ns::Rect getVideoRectFromViewFrame(ns::Rect frame) const;
    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirty) override;

private:
    ns::Ref<KXConfVideoViewItem> videoItem_;
    bool isActiveVideo_ = false;
    bool isRaiseHandShown_ = false;
};
