#pragma once
// KXConfToolbarView: the bottom toolbar of the meeting window, created and
// owned by the toolbar controller (its view). One strip of buttons known by
// tag (500 to 544): the audio and video group at the left edge, the meeting
// features centred, Leave at the right end. `buttonState` holds the wanted
// buttons (bit = tag - 499): a refresh sets a button's bit when the meeting
// makes it applicable; the width fitting then decides which wanted buttons
// are visible, and a wanted button that is hidden is offered under More.
// The toolbar may be wider than its window when the window is narrower than
// what must always show. Main thread only; cleanUp before release.

#include "controls/KLMenu.h"
#include "frame/layout/KXConfView.h"
#include "toolbar/KXConfDeviceMenus.h"

#include "ns/Value.h"

#include <array>
#include <cstdint>
#include <string>

namespace ns {
class Event;
class Image;
class Timer;
} // namespace ns

class KLButton;
class KLMenuItem;

// The device choices of the toolbar's menus, posted through the meeting's
// event hub to the main-window module, which switches the device.
inline constexpr const char kNotiConfChangeCamera[] = "Noti_Conf_Change_Camera";
inline constexpr const char kNotiConfChangeMic[] = "Noti_Conf_Change_Mic";
inline constexpr const char kNotiConfChangeSpeaker[] = "Noti_Conf_Change_Speaker";
inline constexpr const char kParamDeviceName[] = "Param_Device_Name";
inline constexpr const char kParamDeviceId[] = "Param_Device_Id";

class KXConfToolbarView : public KXConfView, public KLMenuDelegate {
public:
    // The buttons' tags.
    enum Tag : int {
        kTagAudioSetting = 500,
        kTagAudio = 501,
        kTagAudioMenu = 503,
        kTagVideo = 506,
        kTagVideoMenu = 507,
        kTagInvite = 509,
        kTagShare = 510,
        kTagShareMenu = 511,
        kTagChat = 516,
        kTagQA = 518,
        kTagPolling = 519,
        kTagLeave = 520,
        kTagRecord = 521,
        kTagParticipants = 525,
        kTagMore = 526,
        kTagBO = 527,
        kTagHand = 528,
        kTagCC = 529,
        kTagCCMenu = 530,
        kTagSupport = 531,
        kTagInterpretation = 544,
    };
    // Tags of menu items that stand for no button (an item whose tag is a
    // button's stands for that button).
    enum MenuTag : int {
        kMenuTagCameraHeader = 100,
        kMenuTagFirstCamera = 101,
        kMenuTagSwitchToPhone = 504,
        kMenuTagTestAudio = 505,
        kMenuTagVideoSettings = 508,
        kMenuTagShareOneAtATime = 512,
        kMenuTagShareSeveralAtOnce = 514,
        kMenuTagAdvancedSharing = 515,
        kMenuTagCloudRecord = 522,
        kMenuTagPauseResumeRecord = 523,
        kMenuTagLeaveComputerAudio = 535,
        kMenuTagSpeakerSameAsSystem = 536,
        kMenuTagMicSameAsSystem = 537,
        kMenuTagRequestDesktopControl = 538,
        kMenuTagRequestAppControl = 539,
        kMenuTagStopRemoteSupport = 540,
        kMenuTagRequestRestart = 541,
        kMenuTagVirtualBackground = 542,
        kMenuTagStopLiveStream = 543,
        kMenuTagListenLanguage = 545,
        kMenuTagLiveTranscript = 548,
        kMenuTagSubtitle = 549,
        kMenuTagFullTranscript = 550,
        kMenuTagSubtitleSettings = 551,
        kMenuTagLiveChannel = -1,
    };
    // A tag's bit in buttonState.
    static constexpr uint64_t bitOfTag(int tag) { return uint64_t(1) << (tag - 499); }

    explicit KXConfToolbarView(ns::Rect frame = {});
    ~KXConfToolbarView() override;

    // --- Lifecycle --------------------------------------------------------------------
    using KXConfView::initWithController;
    // Called right after make: keeps the controller (not retained), creates
    // the buttons and lays them out, and follows the shortcut settings.
    void initWithController(KXViewController* controller, ns::Rect frame);
    // Hides the toolbar, clears buttonState, detaches the buttons' actions,
    // closes the menus and stops the timers and delayed refreshes.
    void cleanUp() override;

    // --- Wanted buttons and queries ---------------------------------------------------
    uint64_t buttonState() const { return buttonState_; }
    void setButtonState(uint64_t state) { buttonState_ = state; }
    bool isWanted(int tag) const { return (buttonState_ & bitOfTag(tag)) != 0; }
    // The button of that tag; null when it was not created.
    KLButton* buttonWithTag(int tag) const;
    // The button's screen rectangle when it is visible, else More's when More
    // is visible, else the zero rectangle.
    ns::Rect buttonFrameWithTag(int tag) const;
    // The Leave button's far edges (4 points) and corner (12 x 12) answer
    // the toolbar itself, so a click there does not leave.
    ns::View* hitTest(ns::Point pointInSuperview) override;
    // I host the meeting, or the breakout room I am in.
    bool isHost() const;
    bool isCloseCaptionBtnVisible() const;
    void showAudioMenuButton();
    void hideAudioMenuButton();
    // The toolbar always draws its own background.
    bool canShowBlur() const { return false; }
    void drawRect(ns::Rect dirtyRect) override;
    // Kept for callers; the video button follows the meeting instead.
    void setVideoEnabled(bool) {}
    void setSharingStatus(bool sharing, bool paused);

    // --- Menus (built when they open) ---------------------------------------------------
    KLMenu* moreMenu() const { return moreMenu_.get(); }
    void setMoreMenu(ns::Ref<KLMenu> menu) { moreMenu_ = std::move(menu); }
    KLMenu* videoOptionMenu() const { return videoOptionMenu_.get(); }
    void setVideoOptionMenu(ns::Ref<KLMenu> menu) { videoOptionMenu_ = std::move(menu); }
    KLMenu* audioOptionMenu() const { return audioOptionMenu_.get(); }
    void setAudioOptionMenu(ns::Ref<KLMenu> menu) { audioOptionMenu_ = std::move(menu); }
    KLMenu* recordMenu() const { return recordMenu_.get(); }
    void setRecordMenu(ns::Ref<KLMenu> menu) { recordMenu_ = std::move(menu); }
    KLMenu* supportMenu() const { return supportMenu_.get(); }
    void setSupportMenu(ns::Ref<KLMenu> menu) { supportMenu_ = std::move(menu); }
    KLMenu* shareMenu() const { return shareMenu_.get(); }
    void setShareMenu(ns::Ref<KLMenu> menu) { shareMenu_ = std::move(menu); }
    KLMenu* liveTranscriptMenu() const { return liveTranscriptMenu_.get(); }
    void setLiveTranscriptMenu(ns::Ref<KLMenu> menu) { liveTranscriptMenu_ = std::move(menu); }
    KLMenu* interpretationMenu() const { return interpretationMenu_.get(); }
    void setInterpretationMenu(ns::Ref<KLMenu> menu) { interpretationMenu_ = std::move(menu); }
    // Any of the eight menus is open.
    bool isMenuShowing() const;
    // Escape in a menu: closes that menu when it is one of the eight.
    void requestCloseMenu(KLMenu* menu) override;
    // Closes every menu, in the order More, video, audio, record, support,
    // share, interpretation, live transcript.
    void closeMenu();
    // Each closes its menu (released) and clears its button's highlight.
    void closeMoreMenu();
    void closeVideoOptionMenu();
    void closeAudioOptionMenu();
    void closeRecordMenu();
    void closeSupportMenu();
    void closeShareMenu();
    void closeInterpretationMenu();
    void closeLiveTranscriptMenu();

    // --- Menu builders (KXConfToolbarViewMenus.cpp, KXConfToolbarViewMoreMenu.cpp) -----
    // Each builds a new menu (delegate and items' target: this view) from
    // the meeting as it is now; null when there is nothing to offer.
    ns::Ref<KLMenu> getAudioOptionMenu();
    ns::Ref<KLMenu> getVideoOptionMenu();
    ns::Ref<KLMenu> getShareMenu();
    ns::Ref<KLMenu> getRecordMenu();
    ns::Ref<KLMenu> getSupportMenu();
    ns::Ref<KLMenu> getInterpretationMenu();
    ns::Ref<KLMenu> getLiveTranscriptMenu();
    // The wanted buttons that did not fit, grouped, after the host's live
    // streams; never null (it may be empty).
    ns::Ref<KLMenu> getMoreMenu();
    ns::Ref<KLMenuItem> getRecordMenuItem();
    ns::Ref<KLMenuItem> getCMRMenuItem();
    ns::Ref<KLMenuItem> getPauseResumeRecordMenuItem();
    // The button's item when it is wanted but hidden (with the separator
    // rule; tag 530 adds the live transcript items); NO when not overflowed.
    bool addMenuItem(KLMenu* menu, int tag, bool& pending, bool& separated);
    // The button's item, unchecked.
    void addMenuItem(KLMenu* menu, int tag);
    // A wanted button hidden for want of room.
    bool isOverflowed(int tag) const;

    // --- Menu item actions ------------------------------------------------------------------
    // Every item of the toolbar's menus, by its tag.
    void onMenuAction(ns::Object* sender);
    // Device choices: posted to the main-window module, which switches.
    void onCamListMenuAction(ns::Object* sender);
    void onMicListMenuAction(ns::Object* sender);
    void onSpeakerListMenuAction(ns::Object* sender);
    // A live-stream channel starts, or the running stream stops.
    void onLiveStreamMenuAction(ns::Object* sender);

    // --- Layout and width fitting (KXConfToolbarViewLayout.cpp) ------------------------
    // Sizes the toolbar to its window (at least the minimum width), fits the
    // wanted buttons, places them and moves the tips with them.
    virtual void relayoutUI();
    // Shows or hides wanted buttons by the room there is; never changes
    // buttonState.
    void updateButtonState();
    // Places the visible buttons: left group, Leave at the right edge, the
    // centre group centred between them.
    void relayoutUIForNormal();
    // A button's slot, ceil(width + 1): when it is wanted / when it is visible;
    // 0 otherwise and for a missing button.
    double getViewWidthByTag(int tag) const;
    double getViewWidthIgnoreHiddenByTag(int tag) const;
    // What must always show; every wanted button; the visible centre group.
    double getMinWidthNeededForToolbar() const;
    float getTotalWidthNeededForToolbar() const;
    float getCenterButtonsWidth() const;
    void windowDidEnterFullscreen() { updateAllButtons(); }
    void windowDidExitFullscreen() { updateAllButtons(); }
    // More turns orange while unread chat waits under it.
    void updateMoreButtonBackground();

    // --- Refreshes (KXConfToolbarViewRefresh.cpp) ---------------------------------------
    // Each reads the meeting, sets or clears its button's bit (hiding an
    // unwanted button) and sets its title, images, tooltip and badge; none
    // lays out unless said.
    void updateAudioButton();
    virtual void updateVideoButton();
    void updateInviteButton();
    virtual void updateParticipantButton();
    void updateQAButton();
    void updatePollingButton();
    void updateShareButton();
    void updateShareMenuButton();
    virtual void updateChatButton();
    void updateRecordButton();
    void updateHandButton();
    void updateClosedCaptionButton();
    // YES when the breakout button exists.
    bool updateBOButton();
    void updateSupportButton();
    void updateInterpretationButton();
    void updateMoreButton();
    void updateLeaveButton();
    // buttonState := 0, every refresh in order, then relayoutUI.
    void updateAllButtons();
    void becomeHost();
    void loseHost();
    void becomeBOHost();
    void loseBOHost();
    virtual void recordStarted();
    virtual void recordStopped();
    // The microphone-level timer runs while I talk on computer audio.
    virtual void activeSpeakerChanged();
    virtual void updateAudio();
    void updateChatBadge();
    void showChatBadgeWithNumber(int number);
    void hideChatBadge();
    void updateBOBadge();
    virtual void redisplayClosedCaptionButton();
    void updateAudioButtonAccessibility();
    void updateVideoButtonAccessibility(bool videoOff);
    void updateChatButtonAccessibility();
    void updateClosedCaptionButtonAccessibility();
    // A copy of the image, 16 points wider, with a drop-down arrow at its
    // right; null for no image.
    static ns::Ref<ns::Image> getArrawIconwithImage(const ns::Ref<ns::Image>& image);

    // --- Button actions (KXConfToolbarViewActions.cpp) --------------------------------------
    // Each button's action; also registered under its selector name
    // ("onChatButtonClicked:"), which the button sends and menu items run.
    // The sender may be null.
    void onAudioSettingButtonClicked(ns::Object* sender);
    void onAudioButtonClicked(ns::Object* sender);
    void onAudioWizardButtonClicked(ns::Object* sender);
    void onVideoButtonClicked(ns::Object* sender);
    void onVideoWizardButtonClicked(ns::Object* sender);
    void onInviteButtonClicked(ns::Object* sender);
    void onParticipantButtonClicked(ns::Object* sender);
    void onShareButtonClicked(ns::Object* sender);
    void onShareMenuButtonClicked(ns::Object* sender);
    void onChatButtonClicked(ns::Object* sender);
    void onRecordButtonClicked(ns::Object* sender);
    void onBOButtonClicked(ns::Object* sender);
    void onQAButtonClicked(ns::Object* sender);
    void onPollingButtonClicked(ns::Object* sender);
    void onSupportButtonClicked(ns::Object* sender);
    void onInterpretationButtonClicked(ns::Object* sender);
    void onMoreButtonClicked(ns::Object* sender);
    void onLiveTranscriptMenuButtonClicked(ns::Object* sender);
    void onClosedCaptionButtonClicked(ns::Object* sender);
    void onHandButtonClicked(ns::Object* sender);
    void onLeaveButtonClicked(ns::Object* sender);
    // The Touch Bar's settings: the main-window module's general page.
    void onSettingButtonClicked(ns::Object* sender);
    // The main-window module's settings on the Audio / Video page.
    void openAudioSettings();
    void openMediaSettingOEX();
    // NO in the partner build, which offers no telephone audio.
    static bool isSupportTelephonyOEX();
    // The main-window module's phone call changed: the cannot-join tip follows.
    void onPTSIPCallStatusChanged();
    // Closes the support menu, the remote-control user list and the request alert.
    virtual void closeAllSupportDialog();
    // Hides every toolbar tip.
    void hideTips();

    // --- Events and timers ----------------------------------------------------------------
    // A mouse-down outside an open toolbar menu and outside its button
    // closes that menu.
    virtual void receiveEvent(ns::Event& event);
    // A shortcut changed (its identifier under kKLHotkeyName): the buttons
    // whose tooltips show it follow; without one, every button.
    void hotkeyValueDidChanged(const ns::Dict& userInfo);
    // The microphone-level timer (0.1 s) of the audio button.
    void startAudioTimer();
    void stopAudioTimer();
    bool isAudioTimerRunning() const { return audioTimer_ != nullptr; }
    // One tick: the audio button shows the microphone's level.
    void onTimer();
    // The core's microphone level; 0 without the audio interface.
    static int getMicLevel();
    // One flash tick (odd: attention colours, even or 0: the normal look).
    // Chat's colours go to More when Chat waits under it.
    void flashChatButtonWithTimerTicket(int ticket);
    void flashParticipantButtonWithTimerTicket(int ticket);

private:
    // The toolbar's tags and actions for the shared device menus.
    confdevicemenus::Owner deviceMenuOwner();
    void initButtons();
    void setWanted(int tag, bool wanted);
    void p_updateAudioSettingButton();
    void p_updateAudioButton();
    void p_updateAudioMenuButton();
    void p_updateVideoButton();
    void p_updateVideoMenuButton();
    bool isAttendeeWhoMayNotTalk() const;
    std::string participantsAccessibility() const;
    std::string qaAccessibility() const;
    void applyMinWidth(int tag, double minWidth);
    // Records whether the button is wanted: an unwanted one hides, a wanted
    // one gets at least its minimum width.
    void applyWanted(int tag, bool wanted, double minWidth);
    void setImages(int tag, const std::string& normal, const std::string& pressed);
    void setToolTipAgain(int tag, const std::string& tip);
    void updateWindowTouchBar(bool reload);
    void registerButtonActions();
    // The button's target and selector, by its tag.
    void connectButtonAction(KLButton* button);
    // What most actions do first: hide the tips, close the caption options.
    void actionPreamble();
    // Builds the live transcript menu and pops it up above that button.
    void openLiveTranscriptMenuAbove(int tag);
    // Levels above this are looked up each time (the core's range is small).
    static constexpr int kMaxCachedMicLevel = 64;
    // The menu toggle of a button that owns a menu: closes the open menu
    // (answering Closed), else builds, keeps and pops one up above the
    // button with its highlight (Opened), or answers NotBuilt.
    enum class Toggle { Closed, Opened, NotBuilt };
    Toggle toggleMenu(ns::Ref<KLMenu>& slot, int tag, ns::Ref<KLMenu> (KXConfToolbarView::*build)(),
                      void (KXConfToolbarView::*close)());
    void popUpAboveButton(KLMenu* menu, int tag);
    // Closes the menu in the slot and clears the button's background.
    void closeMenuInSlot(ns::Ref<KLMenu>& slot, int tag);
    void clearButtonBackground(int tag);
    void afterMenuAction(int tag);
    void applyFlashRow(KLButton* button, bool odd, bool images);
    ns::Ref<ns::Image> micLevelImage(int level);

    uint64_t buttonState_ = 0;
    ns::Ref<KLMenu> moreMenu_;
    ns::Ref<KLMenu> videoOptionMenu_;
    ns::Ref<KLMenu> audioOptionMenu_;
    ns::Ref<KLMenu> recordMenu_;
    ns::Ref<KLMenu> supportMenu_;
    ns::Ref<KLMenu> shareMenu_;
    ns::Ref<KLMenu> liveTranscriptMenu_;
    ns::Ref<KLMenu> interpretationMenu_;
    ns::Ref<ns::Timer> audioTimer_;
    // The audio button's level images, loaded once per level (0 is the
    // mute image); a level without an image is remembered as null.
    std::vector<std::pair<bool, ns::Ref<ns::Image>>> micLevelImages_;
};
