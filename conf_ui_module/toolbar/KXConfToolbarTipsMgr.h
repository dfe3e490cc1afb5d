#pragma once
// KXConfToolbarTipsMgr: every tip window that points at a control of the
// meeting window (the toolbar, the top bar's status buttons, the share
// toolbar) or at a place on a screen. The toolbar controller creates one in
// its init, owns it as its tipsMgr and calls cleanup before releasing it;
// other features reach it through the controller. It keeps four families:
// - button tips, one KLTipWindow per kind, pointing at a toolbar button and
//   re-anchored on every toolbar relayout;
// - the cloud-recording tip, a centred window with a busy indicator;
// - indicator tips known by a tag 1 to 9, whose anchors it computes per tag;
// - self-closing notices (queued, no duplicates, at most five on screen) and
//   manual-close notices in full-screen banners, plus the full-screen and
//   spotlight hint.
// Tip windows are child windows of the window they point into. Main thread.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

namespace ns {
class Font;
class Screen;
class Timer;
class View;
class Window;
} // namespace ns

class KLCMRTipWindowController;
class KLTipWindow;
class KXConfChatTipView;
class KXConfFullScreenTipWindowController;

class KXConfToolbarTipsMgr : public ns::Object {
public:
    // --- Indicator tags ----------------------------------------------------------------
    static constexpr int kIndicatorTipLiveStream = 1;
    static constexpr int kIndicatorTipWaitingRoom = 2;
    static constexpr int kIndicatorTipJoinComputerAudio = 3;
    static constexpr int kIndicatorTipSelectAudioDevice = 4;
    static constexpr int kIndicatorTipCannotJoinAudioInToolBar = 5;
    static constexpr int kIndicatorTipCannotJoinAudioInFitBar = 6;
    static constexpr int kIndicatorTipTempUnmute = 7;
    static constexpr int kIndicatorTipAudioError = 8;
    static constexpr int kIndicatorTipInterpretLanguage = 9;

    // --- Texts ---------------------------------------------------------------------------
    static constexpr const char* kInviteTip = "Click to invite participants";
    static constexpr const char* kCopyInvitationURLTip = "The invitation URL has been copied to the clipboard";
    static constexpr const char* kSettingTip = "CONF_BIN_SETTING_TIP";
    static constexpr const char* kJoinAudioTip = "Click to join audio";
    static constexpr const char* kShareScreenTip = "Click to Share Screen";
    static constexpr const char* kRaiseHandPlural = "LN_Participants_Raised_Hand_39858";
    static constexpr const char* kRaiseHandSingular = "LN_Raised_Hand_39858";
    static constexpr const char* kCannotJoinAudioTip = "Your audio has been switched to the connected voice call, and your audio will automatically reconnect back after the end of the voice call.";
    static constexpr const char* kTempUnmuteTip = "LN_Temporarily_Unmuted_542";
    static constexpr const char* kTempTalkImageFormat = "temp_talk_%d";
    // Keys of a queued notice.
    static constexpr const char* kTipWindowMessage = "Tip_Window_Message";
    static constexpr const char* kTipWindowMessageFont = "Tip_Window_Message_Font";
    static constexpr const char* kTipWindowScreen = "Tip_Window_Screen";
    static constexpr const char* kIndicationTipWindow = "INDICATION_TIP_WINDOW";

    // --- Limits and timing ----------------------------------------------------------------
    static constexpr size_t kMaxRunningTips = 5;
    static constexpr size_t kMaxManualCloseTips = 6;
    static constexpr double kRunningTipGap = 20;
    static constexpr double kCopyURLTipHideDelay = 15;
    static constexpr double kSettingTipHideDelay = 30;
    static constexpr double kShareScreenTipHideDelay = 10;
    static constexpr double kBOTipHideDelay = 5;
    static constexpr double kCMRTipHideDelay = 5;
    static constexpr double kCannotJoinAudioTipDelay = 30;
    static constexpr int kChatTipSeconds = 10;

    KXConfToolbarTipsMgr();
    ~KXConfToolbarTipsMgr() override;

    // --- Lifecycle ------------------------------------------------------------------------
    // Creates the full-screen hint, the manual-close list and the filter.
    void init();
    // Ends every tip, in the order the toolbar's teardown needs.
    void cleanup();

    // --- Button tips (anchor: the button's screen rectangle; isTop places the
    // tip above it) ------------------------------------------------------------------------------
    void showInviteTip(ns::Rect anchor, ns::Window* parent, bool isTop);
    void hideInviteTip();
    bool isInviteTipShowing() const;
    void showCopyInvitationURLTip(ns::Rect anchor, ns::Window* parent, bool isTop);
    void hideCopyInvitationURL();
    void showSettingTip(ns::Rect anchor, ns::Window* parent, bool isTop);
    void hideSettingTip();
    void showAudioTip(ns::Rect anchor, ns::Window* parent, bool isTop);
    void hideAudioTip();
    void showShareScreenTip(ns::Rect anchor, ns::Window* parent, bool isTop);
    void hideShareScreenTip();
    bool isShareScreenTipShowing() const;
    // The text follows the raised-hand count; the name is not used.
    void showRaiseHandTip(ns::Rect anchor, ns::Window* parent, bool isTop, const std::string& raiseHandUserName);
    void hideRaiseHandTip();
    bool isRaiseHandTipShowing() const;
    void showBOTip(ns::Rect anchor, ns::Window* parent, bool isTop, const std::string& tip);
    void hideBOTip();
    bool isBOTipShowing() const;
    void showBOUnsignUserTip(ns::Rect anchor, ns::Window* parent, bool isTop, const std::string& tip);
    void hideBOUnsignUserTip();
    bool isBOUnsignUserTipShowing() const;
    void showCCTip(ns::Rect anchor, ns::Window* parent, bool isTop, const std::string& tip);
    void hideCCTip();
    // Prepares the chat tip's content for the next showChatTip.
    void setChatMessage(const std::string& message, const std::string& name, const std::string& photoUrl,
                        int32_t from, int32_t to);
    void showChatTip(ns::Rect anchor, ns::Window* parent, bool isTop);
    void hideChatTip();
    bool isChatTipShowing() const;

    // --- Cloud-recording tip ---------------------------------------------------------------------
    void showCMRTip(const std::string& text, ns::Rect frame, ns::Window* parent, bool showConnectIndicator);
    void hideCMRTip();

    // --- The whole set -----------------------------------------------------------------------------
    // Hides the button tips and the indicator tips 1, 2, 5 and 9 (not the
    // join-audio, cloud-recording, other indicator or queued tips).
    void hideAllTips();
    // Re-anchors every tip after the window or the toolbar moved.
    void updateWindowTipPosition();
    void windowWillEnterFullScreen() {}
    void windowDidEnterFullScreen() { updateWindowTipPosition(); }
    void windowWillExitFullScreen() {}
    void windowDidExitFullScreen() { updateWindowTipPosition(); }
    // A click on a tip window.
    void tipWindowShouldCloseWithWindow(ns::Window* window);
    bool isTipWndVisible(ns::Window* window) const;
    // Whether a tip that keeps the toolbar up is visible.
    bool isTipWindowExist() const;
    // I am no longer host: the host's tips go.
    void loseHostOrCoHost();
    // Keep the invite tip across a full-screen change.
    void initTipWindowLastVisibleStatus();
    void hideTipsBeforeChangeFullScreen();
    void showTipsAfterChangeFullScreen();

    // --- Indicator tips ------------------------------------------------------------------------------
    // Registers and shows the tip (its tag says which); a delay above zero
    // removes it after that many seconds.
    void showIndicatorTip(ns::Ref<KLTipWindow> window, ns::Window* parentWindow, float delayHide);
    KLTipWindow* getIndicatorTipWithTag(int tag) const;
    // Re-anchors the tip with that tag, or every one for 0.
    void updateIndicatorTipWithTag(int tag);
    void removeIndicatorTipWithTag(int tag);
    void removeIndicatorTipWithWindow(KLTipWindow* window);
    void removeAllIndicatorTip();
    ns::Rect getTipArrowBaseRectWithTag(int tag) const;
    // A white-bordered dark tip with the text in 13 points and an arrow.
    ns::Ref<KLTipWindow> buildStandardIndicatorTip(const std::string& text, ns::Point point, ns::Window* parent,
                                                   int side, double arrowMargin, int tag);
    void onIndicatorTipAction(int tag);
    void showCannotJoinAudioTipInToolBar();
    void hideCannotJoinAudioTipInToolBar();
    void showCannotJoinAudioTipInFitBar();
    void hideCannotJoinAudioTipInFitBar();
    bool isVisibleOfCannotJoinAudioTipInFitBar() const;
    void showTempUnmuteTip();
    void hideTempUnmuteTip();
    void showAvailableInterpretLanguageTip(const std::string& text);
    void hideAvailableInterpretLanguageTip();
    size_t indicatorTipCount() const { return indicatorTipArray_.size(); }

    // --- Queued and manual-close notices -------------------------------------------------------------
    // Queues a self-closing notice (no duplicate of a waiting one) and shows
    // the next if there is room.
    void showWithTip(const std::string& text, ns::Font* font, ns::Screen* screen);
    // Starts the next queued notice when fewer than five run.
    void showNextTip();
    // Stacks the running notices on that screen, centred, 20 points apart.
    void layoutRunningTipWindowInScreen(ns::Screen* screen);
    // Closes the waiting or running notice with that text.
    void closeTipWithString(const std::string& text);
    void closeAllAutoCloseTip();
    // A notice the user closes; each text once per meeting, later ones queue.
    void showManualCloseTip(const std::string& text, ns::Font* font, ns::Screen* screen);
    // The frame of the lowest visible manual-close notice (zero when none).
    ns::Rect getLastManualCloseTipWndFrame() const;
    void closeAllManualCloseTip();

    // --- Full-screen and spotlight hint -----------------------------------------------------------------
    void showFullScreenTip();
    void hideFullScreenTip();
    void showLeadModeTip(bool on);

    // --- Queries (what is on screen) ---------------------------------------------------------------------
    KLTipWindow* inviteTipWindow() const { return inviteTipWindow_.get(); }
    KLTipWindow* copyInvitationURLTipWindow() const { return copyInvitationURLTipWindow_.get(); }
    KLTipWindow* settingTipWindow() const { return settingTipWindow_.get(); }
    KLTipWindow* audioTipWindow() const { return audioTipWindow_.get(); }
    KLTipWindow* chatTipWindow() const { return chatTipWindow_.get(); }
    KLTipWindow* shareScreenTipWindow() const { return shareScreenTipWindow_.get(); }
    KLTipWindow* raiseHandTipWindow() const { return raiseHandTipWindow_.get(); }
    KLTipWindow* CCTipWindow() const { return CCTipWindow_.get(); }
    KLTipWindow* boTipWindow() const { return boTipWindow_.get(); }
    KLTipWindow* boUnsignUserTipWindow() const { return boUnsignUserTipWindow_.get(); }
    KXConfChatTipView* chatTipView() const { return chatTipView_.get(); }
    KLCMRTipWindowController* cmrTipWindowController() const { return cmrTipWindowController_.get(); }
    KXConfFullScreenTipWindowController* fullscreenTipController() const { return fullscreenTipController_.get(); }
    const std::vector<ns::Ref<KXConfFullScreenTipWindowController>>& manualCloseTips() const
    {
        return manualCloseTipArray_;
    }
    const std::vector<ns::Ref<KXConfFullScreenTipWindowController>>& runningTips() const
    {
        return runningTipWindowArray_;
    }
    // The texts waiting to show, oldest first.
    std::vector<std::string> queuedTips() const;
    bool isChatTipTimerRunning() const;

private:
    struct QueuedTip {
        std::string message;
        ns::Ref<ns::Font> font;
        ns::Ref<ns::Screen> screen;
    };
    ns::Ref<KLTipWindow> buildButtonTip(ns::Ref<ns::View> content, ns::Point point, ns::Window* parent, int side,
                                        double margin);
    // Builds (when missing) and attaches the tip, then schedules its
    // auto-hide, replacing a pending one.
    void showButtonTip(ns::Ref<KLTipWindow>& field, ns::Ref<ns::View> (*content)(const std::string&, ns::Window*),
                       const std::string& text, ns::Rect anchor, ns::Window* parent, bool isTop, int side,
                       const char* hideName, double hideDelay, void (KXConfToolbarTipsMgr::*hide)());
    void attachTip(KLTipWindow* window, ns::Window* parent);
    void destroyTip(ns::Ref<KLTipWindow>& field);
    void startChatTipTimer();
    void stopChatTipTimer();
    void onChatTipTimer();
    void removeIndicatorAt(size_t index);
    void showCannotJoinAudioTip(int tag, ns::Window* parent, int side, double arrowMargin, bool bottomAnchor);
    bool hasQueuedTip(const std::string& text) const;
    void dropFinishedRunningTips();
    ns::Ref<KXConfFullScreenTipWindowController> makeHintController() const;

    ns::Ref<KLTipWindow> inviteTipWindow_;
    ns::Ref<KLTipWindow> copyInvitationURLTipWindow_;
    ns::Ref<KLTipWindow> settingTipWindow_;
    ns::Ref<KLTipWindow> audioTipWindow_;
    ns::Ref<KLTipWindow> chatTipWindow_;
    ns::Ref<KLTipWindow> shareScreenTipWindow_;
    ns::Ref<KLTipWindow> raiseHandTipWindow_;
    ns::Ref<KLTipWindow> CCTipWindow_;
    ns::Ref<KXConfChatTipView> chatTipView_;
    ns::Ref<KLCMRTipWindowController> cmrTipWindowController_;
    ns::Ref<KLTipWindow> boTipWindow_;
    ns::Ref<KLTipWindow> boUnsignUserTipWindow_;
    ns::Ref<ns::Timer> chatTipTimer_;
    int chatTipTicket_ = 0;
    ns::Ref<KXConfFullScreenTipWindowController> fullscreenTipController_;
    std::vector<ns::Ref<KXConfFullScreenTipWindowController>> manualCloseTipArray_;
    bool lastInviteTipVisible_ = false;
    // Texts already shown as manual-close notices this meeting, matched
    // whole.
    std::unordered_set<std::string> manualCloseTipFilter_;
    std::deque<QueuedTip> newTipWindowArray_;
    // The texts waiting, for the duplicate check.
    std::unordered_set<std::string> queuedTexts_;
    std::vector<ns::Ref<KXConfFullScreenTipWindowController>> runningTipWindowArray_;
    std::vector<ns::Ref<KLTipWindow>> indicatorTipArray_;
    bool initialized_ = false;
};
