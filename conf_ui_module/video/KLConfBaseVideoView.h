#pragma once
// KLConfBaseVideoView: the common base of the small video tiles (the
// strip's thumbnails, the floating single video, the gallery cells). A tile
// owns the video item the core draws one participant into, inset in the
// tile by its subclass's frame offset; its user is the item's user. Over the
// video it lays four overlay buttons, made once and then only shown and
// hidden: lower hand (350) and mute/unmute (351) for the host, co-hosts and
// the participant's own tile, the per-user menu (352), and the far-end
// camera stand (353). A click opens the per-user menu; a double click pins
// or unpins the participant within the pin rules; a tile dragged with its
// window does neither.
//
// Owners recycle tiles: stopShowingVideo and resetVideoView make one ready
// for another participant, cleanup ends it. Not flipped. Main thread only.

#include "ns/View.h"

#include <cstdint>
#include <string>

namespace ns {
class Font;
class TrackingArea;
}

class KLButton;
class KXConfVideoViewItem;

class KLConfBaseVideoView : public ns::View {
public:
    // Tags of the overlay buttons.
    static constexpr int kHandButtonTag = 350;
    static constexpr int kUnmuteButtonTag = 351;
    static constexpr int kMoreButtonTag = 352;
    static constexpr int kKubiButtonTag = 353;
    static constexpr double kMinHandsButtonWidth = 22;

    explicit KLConfBaseVideoView(ns::Rect frame) : ns::View(frame) {}
    ~KLConfBaseVideoView() override;
    // Called right after make: the video item (render type 2) in the video
    // rectangle, the overlay buttons, the user (when not 0); a host sees a
    // raised hand at once.
    void initWithUserID(uint32_t userId);
    std::string className() const override { return "KLConfBaseVideoView"; }
    // Releases the video item (the core stops drawing into it), the
    // tracking, and every subview (buttons lose their actions first).
    virtual void cleanup();
    // Drops only the hover tracking (a pooled tile keeps its buttons).
    void cleanUpTracking();

    // --- Video ------------------------------------------------------------------

    uint32_t userID() const;
    void setUserID(uint32_t userId);
    // The item shows the user; the overlays follow.
    void startShowingVideo(uint32_t userId);
    // The video item drops its user.
    void stopShowingVideo();
    // Readies the tile for reuse: no active flag, window position or hover;
    // the video item reset.
    void resetVideoView();
    // Gives the video item its present user again.
    void refreshRender();
    void lockVideo();
    void unlockVideo();
    bool isVideoLocked() const;
    // Marks the tile (and its item) as the active speaker's; a change redraws.
    void setIsActiveVideo(bool active);
    bool isActiveVideo() const { return isActiveVideo_; }
    // The item's forced update; flag 2 refreshes the overlays too.
    void forceUpdateVideoView(uint64_t flags);
    // The item's update; type 4 (audio, picture) and 9 (the menu closed)
    // refresh the overlays.
    void updateWithType(int type);
    void forceRenderUpdate();
    void updateImageOnVideo(uint32_t userId);
    void destroyRender();
    KXConfVideoViewItem* videoItem() const { return videoItem_.get(); }

    // --- Overlays -------------------------------------------------------------------

    // Every overlay button follows the participant, the menu and the hover.
    void updateUI();
    // The hand follows the participant's raised hand (either call).
    void showRaiseHandButton();
    void hideRaiseHandButton();
    // The hand button (either form) is shown.
    bool isRaiseHandShown() const;
    void updateUnmuteButton();
    void updateHandButton();
    void updateMoreButton();
    // The camera-stand button follows the stand's state; YES lays out too.
    void updateKubiButtonIfRelayout(bool relayout);
    bool shouldShowAudioButton() const;
    bool shouldShowHandsButton() const;
    bool shouldShowHandsIndicator() const;
    bool shouldShowKubiButton() const;
    bool shouldShowKubiIndicator() const;
    // 9 or 10 points beside a received share with the strip on the main
    // window and both hand and mute showing; else 12.
    ns::Ref<ns::Font> getProperFont() const;
    // Narrow tiles shrink the mute and hand buttons to fit beside more.
    void resetButtonsFrameToFit();
    KLButton* overlayButton(int tag) const;

    // How far a visible paging arrow of the strip covers the tile: the
    // arrow (previous or next page), whether it runs across a vertical
    // list, and by how much; not covered when no arrow lies over it.
    struct ArrowCover {
        bool covered = false;
        bool previous = false;
        bool vertical = false;
        double width = 0;
    };
    // Places the visible overlay buttons in the corners, clear of the
    // strip's paging arrows.
    virtual void relayoutUI();
    ArrowCover arrowCover() const { return arrowCover_; }

    // --- Actions ----------------------------------------------------------------------
    void onHandButtonClicked();
    void onUnmuteButtonClicked();
    void onKubiButtonClicked();
    void onMoreButtonClicked();

    // --- Hover and mouse --------------------------------------------------------------

    bool hovered() const { return hovered_; }
    // The item shows the name while hovered (unless names always show);
    // the overlays follow.
    void setHovered(bool hovered);
    // The window's origin at the last mouse-down (a tile dragged with its
    // window opens nothing).
    ns::Point windowPos() const { return windowPos_; }
    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    // Records the window's origin, cancels a pending menu, and passes the
    // press on to the superview.
    void mouseDown(ns::Event& event) override;
    // A click opens the per-user menu, a double click pins or unpins.
    void mouseUp(ns::Event& event) override;
    bool canBecomeKeyView() const override { return false; }
    void drawRect(ns::Rect) override {}

    // --- Geometry -----------------------------------------------------------------

    // How far the video item is inset on every side.
    virtual int getBaseViewFrameOffset() const { return 0; }
    // The frame less the offset on every side, in the tile's coordinates.
    ns::Rect getVideoRectFromViewFrame(ns::Rect frame) const;
    // Moves the tile with its video locked, then fits the video item.
    void setFrame(ns::Rect frame) override;

private:
    void initSubviews();
    bool isMenuOpen() const;
    bool isToolbarVisible() const;
    // The meeting has enough people for the menu or a pin.
    bool hasOthersForMenu() const;

    ns::Ref<KXConfVideoViewItem> videoItem_;
    ns::Ref<ns::TrackingArea> trackingArea_;
    bool isActiveVideo_ = false;
    bool hovered_ = false;
    ns::Point windowPos_;
    ArrowCover arrowCover_;
};
