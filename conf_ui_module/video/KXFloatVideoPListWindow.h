#pragma once
// KXFloatVideoPListWindow: the floating video window, owned by the floating
// video manager. While the meeting window cannot show the participants'
// videos it floats above other windows in the displaying mode the manager
// chose (5: none, after creation): the speaker line (0), a small (1) or a
// large (2) single video, the thumbnail strip's list (3) or the talking
// line (4). The single video runs only in modes 1 and 2; a received share
// swapped with the video takes the single video's place.
//
// The control bar shows while the pointer is over the window and goes
// 0.6 s after it left (never for an attendee who follows the host, never
// in mode 4; it stays when accessibility keeps meeting controls visible).
// Its buttons switch the mode: the window passes the request to its
// manager's control-bar delegate and takes the mode's size, keeping its
// top-left corner; a large video that does not fit its screen is moved in
// and goes back where it was on the next small or minimal mode, unless the
// user moved the window in between.
//
// The user drags the window by any of its views, resizes the single video
// by the grip in its bottom-right corner (16:9, between the small and the
// large size), and a list dropped near a screen edge docks to it. Like
// every floating panel of the meeting it stays out of the shared picture.
// Main thread only; the owner calls cleanUp before releasing it.

#include "frame/loader/KLInvisibleWindow.h"
#include "video/KLFloatingVideoResetProtocol.h"

#include <cstdint>

class KLActiveSpeakerTextView;
class KLConfBaseVideoView;
class KLFloatingSingleDragView;
class KLFloatingSingleVideoView;
class KLFloatingUserListWindowHelper;
class KLFloatingVideoWindowBar;
class KLFloatingWindowTrackingView;
class KXFloatVideoPanel;
class KXUserListVideosMgr;

class KXFloatVideoPListWindow : public KLInvisibleWindow,
                                public ns::WindowDelegate,
                                public KLFloatingVideoResetProtocol {
public:
    static constexpr int kDisplayingModeNone = 5;
    static constexpr double kToolbarControllerHeight = 30;
    static constexpr double kWindowBarThickness = 32;
    // The grip's video keeps this border inside the window's video area.
    static constexpr double kVideoBorder = 2;

    explicit KXFloatVideoPListWindow(ns::Rect frame);
    ~KXFloatVideoPListWindow() override;
    // Called right after make: the views (tracking view, speaker line,
    // hidden single video with its grip, control bar along the top), the
    // docking helper, and the manager (not retained).
    void initWithManager(KXUserListVideosMgr* manager);
    std::string className() const override { return "KXFloatVideoPListWindow"; }
    // Orders the window out and takes every view, the helper and the
    // manager away.
    void cleanUp();
    bool canBecomeKeyWindow() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }

    // --- Sizes -----------------------------------------------------------------------------

    static ns::Size getActiveSpeakerViewSize() { return ns::Size(244, 68); }
    static ns::Size getBaseViewSizeSmall() { return ns::Size(244, 169); }
    static ns::Size getBaseViewSizeLarge() { return ns::Size(644, 394); }
    static double getToolbarControllerHeight() { return kToolbarControllerHeight; }

    // --- The strip's view ---------------------------------------------------------------

    // Puts the view below the bar, hidden: at the origin in vertical
    // layout, right of the bar otherwise.
    void addPListView(const ns::Ref<ns::View>& view);
    // Takes the strip's view out of the window and orders the window out.
    void removePlistView();
    ns::View* plistView() const { return plistView_.get(); }
    // The strip's natural size as a column (YES) or a row; zero without it.
    ns::Size getPListViewSize(bool vertical) const;

    // --- Modes and showing -------------------------------------------------------------------

    // Pauses what the old mode showed, then takes the new mode's size, bar
    // layout, content and selected button; the same mode again does
    // nothing (the list recomputes its size).
    void resetDisplayingMode(int mode);
    int displayingMode() const { return displayingMode_; }
    int getWindowDisplayingVideoType() const { return displayingMode_; }
    // YES: orders the window out (a single video stops and its mode
    // becomes none); NO: shows it in front.
    void hideWindow(bool hide);
    // The strip hid its videos (YES: the window goes) or showed them.
    void onHideVideos(bool hide);
    void onFrameChanged(ns::Rect rect) { setFrame(rect, true); }
    // While the list is shown, the window takes the list's size, kept on
    // screen, and the list fills it less the bar's band; otherwise the
    // frame as given. The recording's layout follows either way.
    void setFrame(ns::Rect frame, bool display) override;
    void resizeTospeakerView();
    void resizeToSmallVideo();
    void resizeToLargeVideo();
    void resizeToListVideo();
    // Moves a rectangle that leaves the window's screen back in; the size stays.
    ns::Rect correctFrame4SingleVideo(ns::Rect rect) const;
    // The users changed: the single video follows the floating user, the
    // list window takes its videos' size (or the list lays out again) and,
    // while the window is on screen, the bar's list button follows the
    // number of video users.
    void onUsersChanged();

    // --- The single video and the speaker line -----------------------------------------

    KLFloatingSingleVideoView* singleVideoView() const;
    KLActiveSpeakerTextView* speakerTextView() const { return speakerTextView_.get(); }
    KLFloatingWindowTrackingView* trackingView() const { return trackingView_.get(); }
    KLFloatingSingleDragView* draggingView() const { return draggingView_.get(); }
    KLFloatingUserListWindowHelper* listWindowHelper() const { return listWindowHelper_.get(); }
    bool isVideoStopped() const { return isVideoStopped_; }
    void pauseFloatingSingleVideo();
    void restartFloatingSingleVideo();
    // The single video's place on screen.
    ns::Rect getVideoFrame() const;
    void forceUpdateAllVideos(uint64_t flags);
    void updateWithType(int type);
    void destroyAllRenders();
    // The speaker line names the new speaker.
    void activeSpeakerChanged();
    // The single video follows the active video.
    void activeVideoChanged();
    // The received share takes the single video's place (YES) or goes back
    // to the meeting window; the mode is applied again.
    void onSwitchShowVideoWhenSharing(bool show);
    // The mode is applied again.
    void onSwitchIsShowedWithSplitView(bool split);
    bool isShowVideoWhenSharing() const { return isShowVideoWhenSharing_; }
    bool isHiddenSharingViewByShowVideoWhenSharing() const { return isHiddenSharingViewByShowVideoWhenSharing_; }

    // --- Control bar ---------------------------------------------------------------------

    // YES: the bar along the top (buttons in a row); NO: along the left side.
    void reLayout(bool vertical);
    // The bar runs along the top.
    bool isVerticalLayout() const { return isVerticalLayout_; }
    bool isVerticalUserList() const { return isVerticalLayout_; }
    KLFloatingVideoWindowBar* windowBar() const { return windowBar_.get(); }
    // YES: as the pointer entering; NO: as the pointer gone.
    void updateWindowBarShowing(bool show);
    // The pointer came over the window: the bar (unless mode 4 or a
    // following attendee), the hover look of the views.
    void onmouseEntered();
    // The pointer left 0.6 s ago: the bar goes unless accessibility keeps
    // meeting controls visible (and the user does not follow the host).
    void onmouseExited();
    // The list button only with two users or more.
    void updateControlBarStatus();
    void relayoutUI() { updateControlBarStatus(); }
    void updateShowVideoWhenSharingButton();
    bool isAttendeeFollowingHost() const { return isAttendeeFollowingHost_; }
    void setIsAttendeeFollowingHost(bool following) { isAttendeeFollowingHost_ = following; }

    // --- Control actions (from the bar) ---------------------------------------------------------

    void onFloatingToggleMinimize();
    void onFloatingToggleSingleSmall();
    // Moves the window into its screen when the large video would not fit,
    // remembering where to go back.
    void onFloatingToggleSingleLarge();
    void onFloatingToggleUserList();
    bool isNeedRecoverWindowLocation() const { return isNeedRecoverWindowLocation_; }

    // --- Docking and the grip ---------------------------------------------------------------

    // A docking frame for the list: taken only in list mode while the
    // meeting window is in full screen or I send a share, with the bar
    // turned to the frame's orientation.
    void dockUserListWindow(ns::Rect rect);
    void updateVideoLayoutStyleByFrame(ns::Rect rect) { reLayout(rect.size.height > rect.size.width); }
    // KLFloatingVideoResetProtocol: the grip's frame, fitted to 16:9.
    void drag2Frame(ns::Rect proposed, ns::Rect from) override;
    void stopDragging() override;
    void showDraggingArea(bool show) override;
    // A 16:9 video (2-point border) below the 30-point bar, keeping the
    // video's top edge; the dimension that moved further from `from` wins
    // (the larger one when both grow, as the grip first did), then the
    // size limits.
    static ns::Rect calcDragRectFromRect(ns::Rect rect, ns::Rect from);
    // Outside a 240..640 video width the small or the large size, top edge kept.
    static ns::Rect constrainDragRectFromRect(ns::Rect rect);

    // --- Meeting-window utility ---------------------------------------------------------------

    // The floating panel never goes to full screen.
    void toggleFullScreen() override {}
    bool isFullScreen() const { return false; }
    bool isControlWindow() const { return false; }
    bool isWindowShowingVideo() const;
    bool isWindowShowingSharing() const { return !isWindowShowingVideo(); }
    // Escape: the meeting window leaves full screen, as the user chose.
    void cancelOperation();

    // --- Moving with the mouse ------------------------------------------------------------------

    // Starts a drag: remembers the pointer's offset to the top-left corner.
    void mouseDown(ns::Event& event) override;
    // While dragging, the top-left corner follows the pointer.
    void mouseDragged(ns::Event& event) override;
    // Ends the drag; a list dropped near an edge docks.
    void mouseUp(ns::Event& event) override;
    void setDragging(bool dragging) { isDragging_ = dragging; }
    bool isDragging() const { return isDragging_; }
    bool hasDragged() const { return hasDragged_; }
    void windowDidResize(ns::Window* window) override;

private:
    KXFloatVideoPanel* hostedList() const;
    ns::View* sharingView() const;
    bool isSharingViewInWindow() const;
    void resizeKeepingTopLeft(ns::Size size, bool correct);
    void swapSharingViewToSingleVideoFrame();
    void showSingleVideoOrSharing();
    // Moves the window without the list's frame fitting, as a drag does.
    void moveTopLeftTo(ns::Point topLeft);
    void recoverWindowLocation();
    void endDragging();
    void p_windowDidMove();
    void p_windowDidChangeScreen();
    void applyCurrentModeAgain();
    void setHoverLook(bool hovered);

    KXUserListVideosMgr* manager_ = nullptr;
    ns::Ref<KLFloatingWindowTrackingView> trackingView_;
    ns::Ref<KLFloatingVideoWindowBar> windowBar_;
    ns::Ref<KLActiveSpeakerTextView> speakerTextView_;
    ns::Ref<KLFloatingSingleVideoView> singleVideoView_;
    ns::Ref<KLFloatingSingleDragView> draggingView_;
    ns::Ref<KLFloatingUserListWindowHelper> listWindowHelper_;
    ns::Ref<ns::View> plistView_;
    int displayingMode_ = kDisplayingModeNone;
    bool isVerticalLayout_ = false;
    bool isAttendeeFollowingHost_ = false;
    bool isVideoStopped_ = true;
    bool isShowVideoWhenSharing_ = false;
    bool isHiddenSharingViewByShowVideoWhenSharing_ = false;
    bool isNeedRecoverWindowLocation_ = false;
    ns::Point preLocation_;
    bool isDragging_ = false;
    bool hasDragged_ = false;
    ns::Point relativePoint_;
    ns::Weak<ns::Screen> prevWindowScreen_;
};
