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

#include "frame/layout/KXConfView.h"

#include <cstdint>
#include <string>

namespace ns {
class Event;
class Image;
class Timer;
} // namespace ns

class KLButton;
class KLMenu;

class KXConfToolbarView : public KXConfView {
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
    void requestCloseMenu(KLMenu* menu);
    // Closes every menu / one menu (the menu is released).
    void closeMenu();
    void closeVideoOptionMenu();
    void closeShareMenu();
    void closeInterpretationMenu();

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

    // --- Events and timers ----------------------------------------------------------------
    // A click anywhere: an open toolbar menu closes when it falls outside.
    virtual void receiveEvent(ns::Event&) {}
    // The shortcuts changed: the tooltips that show them follow.
    void hotkeyValueDidChanged();
    // The microphone-level timer (0.1 s) of the audio button.
    void startAudioTimer();
    void stopAudioTimer();
    bool isAudioTimerRunning() const { return audioTimer_ != nullptr; }
    // Least form: the participants button does not flash yet (its flash
    // comes with the toolbar's actions); a ticket of 0 resets it.
    void flashParticipantButtonWithTimerTicket(int) {}
    // Least form: the support menu's dialogs come with the toolbar's menus;
    // until then there is none to close.
    virtual void closeAllSupportDialog() {}

private:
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
};
