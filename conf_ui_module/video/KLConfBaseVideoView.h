#pragma once
// KLConfBaseVideoView: the common base of the small video tiles (the
// strip's thumbnails, the floating single video, the gallery cells). A tile
// owns the video item the core draws one participant into, inset in the
// tile by its subclass's frame offset; its user is the item's user. Owners
// recycle tiles: stopShowingVideo and resetVideoView make one ready for
// another participant, cleanup ends it. Main thread only.
//
// So far the tile holds the video, the active flag, the hover state, the
// window position at mouse-down and the raised-hand mark; the overlay
// buttons and the click menu come with the tiles that show them.

#include "ns/View.h"

#include <cstdint>
#include <string>

class KXConfVideoViewItem;

class KLConfBaseVideoView : public ns::View {
public:
    explicit KLConfBaseVideoView(ns::Rect frame) : ns::View(frame) {}
    ~KLConfBaseVideoView() override;
    // Called right after make: the video item (render type 2) in the video
    // rectangle, showing the user when not 0.
    void initWithUserID(uint32_t userId);
    std::string className() const override { return "KLConfBaseVideoView"; }
    // Releases the video item (the core stops drawing into it) and removes
    // every subview.
    virtual void cleanup();

    // --- Video ------------------------------------------------------------------

    uint32_t userID() const;
    void startShowingVideo(uint32_t userId);
    // The video item drops its user.
    void stopShowingVideo();
    // Readies the tile for reuse: no active flag, window position, hover or
    // raised hand; the video item reset.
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
    KXConfVideoViewItem* videoItem() const { return videoItem_.get(); }

    // --- Hover, raised hand, mouse ---------------------------------------------------

    bool hovered() const { return hovered_; }
    void setHovered(bool hovered) { hovered_ = hovered; }
    void showRaiseHandButton();
    void hideRaiseHandButton();
    bool isRaiseHandShown() const { return isRaiseHandShown_; }
    // The window's origin at the last mouse-down (a tile dragged with its
    // window opens nothing).
    ns::Point windowPos() const { return windowPos_; }
    // Records the window's origin; the click is not passed on.
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;

    // --- Geometry -----------------------------------------------------------------

    // How far the video item is inset on every side.
    virtual int getBaseViewFrameOffset() const { return 0; }
    // The frame less the offset on every side, in the tile's coordinates.
    ns::Rect getVideoRectFromViewFrame(ns::Rect frame) const;
    // Moves the tile with its video locked, then fits the video item.
    void setFrame(ns::Rect frame) override;

    // --- Overlays -------------------------------------------------------------------

    // How far a visible paging arrow of the strip covers the tile: the
    // arrow (previous or next page), whether it runs across a vertical
    // list, and by how much; not covered when no arrow lies over it.
    struct ArrowCover {
        bool covered = false;
        bool previous = false;
        bool vertical = false;
        double width = 0;
    };
    // Lays the overlays out, clear of the strip's paging arrows. Least
    // form: the tile draws no name strip yet, so only the arrows' cover is
    // kept for it.
    virtual void relayoutUI();
    ArrowCover arrowCover() const { return arrowCover_; }

private:
    ns::Ref<KXConfVideoViewItem> videoItem_;
    bool isActiveVideo_ = false;
    bool isRaiseHandShown_ = false;
    bool hovered_ = false;
    ns::Point windowPos_;
    ArrowCover arrowCover_;
};
