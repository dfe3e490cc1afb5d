#pragma once
// KLFitStatusView: the content of a share status pill (KLFitStatusWindow).
// One line of state text sits between a button at the right end (Stop
// Share while I send, View Options over a received share, Stop Share for
// my computer sound) and, at the left end, the dock button (my share) or
// the sound icon (computer sound); small indicators (recording, mute, live
// stream, encryption, audio watermark) and the meeting clock stand left of
// the button, and one tip at a time points at it. What it shows follows
// the bar's type and what its window attaches to. Its parts are found by
// tag, each step skipping a part that is missing or hidden. The view owns
// its parts, its open menu and its tip; cleanUp before release. Main
// thread only.

#include "controls/KLMenu.h"
#include "KCommonUI/KLTrackingView.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class Event;
class Timer;
class TrackingArea;
class Window;
}

class KLAnnotationMgr;
class KLFitMgr;
class KLTipWindow;
class KXConfSharingMainViewController;
class KXConfSharingView;

class KLFitStatusView : public KLTrackingView, public KLMenuDelegate {
public:
    // --- Tags of the parts -----------------------------------------------------------
    static constexpr int64_t kLabelTag = 0;
    static constexpr int64_t kRecordingTag = 1;
    static constexpr int64_t kMuteTag = 2;
    static constexpr int64_t kRightButtonTag = 4;
    static constexpr int64_t kSoundIconTag = 5;
    static constexpr int64_t kEncryptionTag = 18;
    static constexpr int64_t kDockButtonTag = 19;
    static constexpr int64_t kLiveStreamTag = 23;
    static constexpr int64_t kClockTag = 24;
    static constexpr int64_t kAudioWatermarkTag = 29;

    // --- Tags of the view-options items ----------------------------------------------
    static constexpr int64_t kMenuExitFullScreen = 6;
    static constexpr int64_t kMenuFitToWindow = 7;
    static constexpr int64_t kMenuOriginalSize = 8;
    static constexpr int64_t kMenuScale50 = 9;
    static constexpr int64_t kMenuScale100 = 10;
    static constexpr int64_t kMenuScale150 = 11;
    static constexpr int64_t kMenuScale200 = 12;
    static constexpr int64_t kMenuScale300 = 13;
    static constexpr int64_t kMenuRemoteControl = 15;
    static constexpr int64_t kMenuAnnotate = 16;
    static constexpr int64_t kMenuStopShare = 17;
    static constexpr int64_t kMenuStopRemoteSupport = 20;
    static constexpr int64_t kMenuSharedScreen = 21;
    static constexpr int64_t kMenuVideoPanel = 22;
    static constexpr int64_t kMenuMeetingControls = 25;
    static constexpr int64_t kMenuFollowPointer = 26;
    static constexpr int64_t kMenuSideBySide = 27;
    static constexpr int64_t kMenuSelectScreen = 28;

    // The clock's handler on the shared 1.0 s timer.
    static constexpr const char* kClockTimerName = "kKLTimerConfClockTime";
    static constexpr double kTipSeconds = 6.0;

    explicit KLFitStatusView(ns::Rect frame = {});
    ~KLFitStatusView() override;
    std::string className() const override { return "KLFitStatusView"; }

    // --- Lifecycle ---------------------------------------------------------------------
    // Keeps the bar's type (0 sending a share, 1 sending computer sound, 2
    // viewing a share, 3 receiving computer sound) and builds the parts.
    void initWithFrame(ns::Rect frame, int64_t fitbarType);
    int64_t fitbarType() const { return fitbarType_; }
    // Timers, tip, menu and parts go; the buttons no longer act.
    void cleanUp() override;

    // --- State, layout and width --------------------------------------------------------
    // Everything again for the current mode; a changed text is read out.
    void updateUI();
    void relayout();
    // The width the window must have; its integer part is always even.
    float getNeededWidth() const;
    void updateStopShareButton();
    void resetButtonsSizeToFit();
    void updateDockButton();
    // The parts follow a change of width.
    void resizeSubviewsWithOldSize(ns::Size oldSize) override;

    // --- Actions -------------------------------------------------------------------------
    void onStopShareButtonClicked(ns::Object* sender);
    void onDockButtonClicked(ns::Object* sender);
    // Opens the view-options menu, or closes it when open.
    void onMoreButtonClicked(ns::Object* sender);
    void onMenuAction(ns::Object* sender);

    // --- Questions -----------------------------------------------------------------------
    ns::Rect stopShareButtonFrame() const;
    ns::Rect trackingDockButtonFrame() const;
    bool isViewSharingOnParentWnd() const;
    bool isAttach2SendFitBar() const;
    KXConfSharingMainViewController* getAttachedSharingController() const;
    KXConfSharingView* getShareView() const;
    int getShareSourceId() const;
    KLAnnotationMgr* getAnnotationMgr() const;
    KLFitMgr* getFitMgr() const;

    // --- Pointer and drawing ---------------------------------------------------------------
    void createTrackingArea();
    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;

    // --- Indicators --------------------------------------------------------------------------
    void updateRecordIndicator();
    void showRecordingIndicator();
    void hideRecordingIndicator();
    void startTimer();
    void stopTimer();
    void onTimer();
    void showMuteIndicator();
    void hideMuteIndicator();
    void updateLiveIndicator();
    void showLiveIndicator();
    void hideLiveIndicator();
    void updateE2EView();
    void showE2EView();
    void hideE2EView();
    void updateAudioWatermarkView();
    void showAudioWatermarkView();
    void hideAudioWatermarkView();
    bool isBlinking() const { return blinkTimer_ != nullptr; }

    // --- Meeting clock -------------------------------------------------------------------------
    void updateTimeClockStatus();
    void showTimeClock();
    void hideTimeClock();
    void updateTimeClock();

    // --- Tips ------------------------------------------------------------------------------------
    // One tip at a time, pointing at the right-hand button, closing after
    // `delay` seconds.
    void showTipByStringAndDelayCloseTime(const std::string& text, float delay);
    void closeCommonTipWindow();
    void tipWindowShouldCloseWithWindow(ns::Window* window);
    KLTipWindow* tipWindow() const { return tipWindow_.get(); }
    void showSwitchViewTip();
    void showSwitchToOriginalSizeTip();
    void showNewShareViewTipByUserId(int userId);
    void showNewShareViewTipByUserName(const std::string* name);
    void showTipForFollowPresenterPointer();

    // --- Following the presenter's pointer ----------------------------------------------------
    bool isMouseFollowingByAutoScrollingDisabled() const { return mouseFollowingDisabled_; }
    void setMouseFollowingByAutoScrollingDisabled() { mouseFollowingDisabled_ = true; }
    bool isSupportCursorFollow() const;

    // --- View options ---------------------------------------------------------------------------
    ns::Ref<KLMenu> getReceiveShareMenu();
    KLMenu* moreMenu() const { return moreMenu_.get(); }
    bool isMenuShowing() const;
    void closeMoreMenu();
    // A mouse-down away from the menu and the button closes the menu.
    void receiveEvent(ns::Event& event);
    void requestCloseMenu(KLMenu* menu) override;

private:
    void initSubviews();
    ns::View* visiblePart(int64_t tag) const;
    bool isSendingShare() const;
    bool isSoundKind() const { return (fitbarType_ | 2) == 3; }
    void updateReceivingShareUI();
    void updateSendingShareUI();
    void updateSendingSoundUI();
    void updateReceivingSoundUI();
    void setLabel(const std::string& text, const std::string& tooltip, double cap, bool capFitted);
    // A name cut to the bar's length; the last one is kept, as the bar
    // shows the same sharer through many updates.
    const std::string& shortName(const std::string& name);
    std::string meetingText() const;
    ns::View* addIndicator(int64_t tag);
    bool wantsBreakoutClock() const;
    bool controlsShownShare() const;
    bool isSharingPaused() const;
    // A menu building step, with the separator rules.
    void addViewSizeItems(KLMenu* menu, KXConfSharingMainViewController* controller);
    void addSharedScreenItems(KLMenu* menu, bool& pending, bool& blank);

    int64_t fitbarType_ = 2;
    // The look the right-hand button was last given (Stop Share or View
    // Options, and its title): the bar updates many times a share with the
    // same look, and each look is six images and two colours.
    struct ButtonLook {
        ns::Weak<ns::Object> button;
        bool stopShare = false;
        std::string title;
    };
    ButtonLook buttonLook_;
    std::optional<std::string> shortNameOf_;
    std::string shortName_;
    ns::Ref<KLMenu> moreMenu_;
    ns::Ref<ns::Timer> blinkTimer_;
    int blinkTicket_ = 0;
    ns::Ref<KLTipWindow> tipWindow_;
    bool fitToWindowTipShown_ = false;
    bool originalSizeTipShown_ = false;
    bool mouseFollowingDisabled_ = false;
    bool followPointerTipPending_ = true;
    int prevClockWidth_ = 0;
    ns::Ref<ns::TrackingArea> sendingTrackingArea_;
};
