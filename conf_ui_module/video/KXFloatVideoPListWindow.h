#pragma once
// KXFloatVideoPListWindow: the floating video window, owned by the floating
// video manager. While the meeting window cannot show the participants'
// videos it floats above other windows in the displaying mode the manager
// chose (5: none, after creation): the speaker line (0), a small (1) or a
// large (2) single video, the thumbnail strip's list (3) or the talking
// line (4). Its control bar switches the mode: the window passes the
// request to its manager's control-bar delegate and takes the mode's size,
// keeping its top-left corner; a large video that does not fit its screen
// is moved in and goes back where it was on the next small or minimal
// mode, unless the user moved the window in between. The user drags the
// window by any of its views. Like every floating panel of the meeting it
// stays out of the shared picture.
//
// So far the single video, the speaker line, the hover tracking and the
// docking of the list come with those views. In the list mode the window
// takes the size of the list's videos and runs them only while it shows
// the list. Main thread only; the owner calls cleanUp before releasing it.

#include "frame/loader/KLInvisibleWindow.h"

#include <cstdint>

class KLConfBaseVideoView;
class KLFloatingVideoWindowBar;
class KXFloatVideoPanel;
class KXUserListVideosMgr;

class KXFloatVideoPListWindow : public KLInvisibleWindow {
public:
    static constexpr int kDisplayingModeNone = 5;
    static constexpr double kToolbarControllerHeight = 30;
    static constexpr double kWindowBarThickness = 32;

    explicit KXFloatVideoPListWindow(ns::Rect frame);
    ~KXFloatVideoPListWindow() override;
    // Called right after make: keeps the manager (not retained) and puts
    // the control bar along the top.
    void initWithManager(KXUserListVideosMgr* manager);
    std::string className() const override { return "KXFloatVideoPListWindow"; }
    // Orders the window out, takes the strip's view and the bar out and
    // forgets the manager.
    void cleanUp();

    // --- Sizes -----------------------------------------------------------------------------

    static ns::Size getActiveSpeakerViewSize() { return ns::Size(244, 68); }
    static ns::Size getBaseViewSizeSmall() { return ns::Size(244, 169); }
    static ns::Size getBaseViewSizeLarge() { return ns::Size(644, 394); }
    static double getToolbarControllerHeight() { return kToolbarControllerHeight; }

    // --- The strip's view ---------------------------------------------------------------

    // Puts the view below the bar: at the origin in vertical layout, right
    // of the bar otherwise.
    void addPListView(const ns::Ref<ns::View>& view);
    // Takes the strip's view out of the window.
    void removePlistView();
    ns::View* plistView() const { return plistView_.get(); }

    // --- Modes and showing -------------------------------------------------------------------

    // Takes the mode's size, bar layout and selected button; the same mode
    // again does nothing.
    void resetDisplayingMode(int mode);
    int displayingMode() const { return displayingMode_; }
    int getWindowDisplayingVideoType() const { return displayingMode_; }
    // YES: orders the window out (a single video's mode becomes none); NO:
    // shows it in front.
    void hideWindow(bool hide);
    // The strip's videos were hidden (YES) or shown (NO).
    void onHideVideos(bool hide);
    void onFrameChanged(ns::Rect rect);
    void resizeTospeakerView();
    void resizeToSmallVideo();
    void resizeToLargeVideo();
    void resizeToListVideo();
    // Moves a rectangle that leaves the window's screen back in; the size stays.
    ns::Rect correctFrame4SingleVideo(ns::Rect rect) const;
    // The users changed: the list window takes its videos' size (or the
    // list lays out again) and, while the window is on screen, the bar's
    // list button follows the number of video users.
    void onUsersChanged();

    // --- The single video and the speaker line -----------------------------------------

    // Least form: no single video view yet (null); the window shows none.
    KLConfBaseVideoView* singleVideoView() const { return nullptr; }
    // The single video's place on screen: the window less the bar's band
    // along the top.
    ns::Rect getVideoFrame() const;
    void forceUpdateAllVideos(uint64_t flags);
    void updateWithType(int type);
    void destroyAllRenders();
    // Least form: no speaker line yet, so there is no name to refresh.
    void activeSpeakerChanged() {}
    // Least form: no single video yet to follow the active video.
    void activeVideoChanged() {}
    // The received share takes the single video's place (YES) or goes
    // back; the mode is applied again. Least form: the share view itself
    // is not moved yet.
    void onSwitchShowVideoWhenSharing(bool show);
    // The mode is applied again.
    void onSwitchIsShowedWithSplitView(bool split);
    bool isShowVideoWhenSharing() const { return isShowVideoWhenSharing_; }

    // --- Control bar ---------------------------------------------------------------------

    // YES: the bar along the top (buttons in a row); NO: along the left side.
    void reLayout(bool vertical);
    // The bar runs along the top.
    bool isVerticalLayout() const { return isVerticalLayout_; }
    KLFloatingVideoWindowBar* windowBar() const { return windowBar_.get(); }
    // YES: the bar is shown (as while the pointer is over the window); NO:
    // it goes, unless accessibility keeps the meeting controls visible.
    void updateWindowBarShowing(bool show);
    void onmouseEntered();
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
    // Moves the window into the meeting window's screen when the large
    // video would not fit, remembering where to go back.
    void onFloatingToggleSingleLarge();
    void onFloatingToggleUserList();
    bool isNeedRecoverWindowLocation() const { return isNeedRecoverWindowLocation_; }

    // --- Moving with the mouse ------------------------------------------------------------------

    // Starts a drag: remembers the pointer's offset to the top-left corner.
    void mouseDown(ns::Event& event) override;
    // While dragging, the top-left corner follows the pointer.
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    void setDragging(bool dragging) { isDragging_ = dragging; }
    bool isDragging() const { return isDragging_; }
    bool hasDragged() const { return hasDragged_; }

private:
    KXFloatVideoPanel* hostedList() const;
    void resizeKeepingTopLeft(ns::Size size, bool correct);
    void recoverWindowLocation();
    void endDragging();
    void windowDidMoveByUser();
    void windowDidChangeScreenByUser();
    void applyCurrentModeAgain();

    KXUserListVideosMgr* manager_ = nullptr;
    ns::Ref<KLFloatingVideoWindowBar> windowBar_;
    ns::Ref<ns::View> plistView_;
    int displayingMode_ = kDisplayingModeNone;
    bool isVerticalLayout_ = false;
    bool isAttendeeFollowingHost_ = false;
    bool isShowVideoWhenSharing_ = false;
    bool isNeedRecoverWindowLocation_ = false;
    ns::Point preLocation_;
    bool isDragging_ = false;
    bool hasDragged_ = false;
    ns::Point relativePoint_;
    ns::Weak<ns::Screen> prevWindowScreen_;
};
