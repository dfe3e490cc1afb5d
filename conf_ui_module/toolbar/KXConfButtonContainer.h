#pragma once
// KXConfButtonContainer: the transparent strip of status items over the top
// edge of the meeting window's video, owned by the toolbar controller. Its
// items are subviews known by tags 1000 to 1026, made the first time they
// are shown and afterwards only hidden and shown; relayoutUI places the
// visible ones in rows of 36 points (a right-hand group, a flow group that
// wraps, centred banners and notices). It also takes the mouse events the
// meeting's monitors route to it, closing its open menus on a mouse-down
// outside them.

#include "controls/KLMenu.h"
#include "toolbar/KLNoVideoUserCounter.h"

#include "ns/View.h"

#include <cstdint>
#include <string>

namespace ns {
class Event;
class Menu;
class MenuItem;
class Timer;
}

class KLMeetingInfoWindow;
class KXConfToolbarController;

class KXConfButtonContainer : public ns::View, public KLMenuDelegate {
public:
    using ns::View::View;

    // Item tags.
    enum ItemTag : int {
        kUnpinTag = 1000,
        kRecordingIndicatorTag = 1001,
        kCancelSpotlightTag = 1003,
        kOriginalSoundItemTag = 1017,
        kOriginalSoundMenuTag = 1018,
        kNoVideoBannerTag = 1006,
        kAttendeeTalkingBannerTag = 1007,
        kSwitchCameraTag = 1010,
        kBroadcastBarTag = 1011,
        kEncryptionTag = 1012,
        kBreakoutNoticeTag = 1013,
        kCameraStandTag = 1014,
        kBackToSharingTag = 1015,
        kOriginalSoundTag = 1016,
        kClockTag = 1020,
        kNameWatermarkTag = 1021,
        kShowSelfViewTag = 1022,
        kKeypadTag = 1023,
        kAudioWatermarkTag = 1024,
        kBandwidthTag = 1025,
        kMeetingInfoTag = 1026,
    };

    // Called right after make: keeps the toolbar controller (not retained),
    // flips the coordinates (y grows downwards) and lets the width follow
    // the superview. No item is made yet.
    void initWithToolbarController(KXConfToolbarController* controller);
    KXConfToolbarController* toolbarController() const { return controller_; }
    // Stops the blink and the clock, takes every item and both talking
    // banners away, closes the menu and forgets the controller.
    void cleanUp()
    {
        cleanUpStatusItems();
        removeTalkingBanners();
        closeMenu();
        controller_ = nullptr;
    }

    // The meeting's starting state: encryption, audio watermark, live
    // stream (its tip once more), original sound, clock, name watermark.
    virtual void onConfReady();
    // The camera stand and self view follow the participants, then relayout.
    virtual void onUserUpdated();
    // Hidden in the waiting room; the back-to-sharing item leaves a split
    // sharing view unless it can act; self view, then relayout.
    virtual void updateUI();
    // Places every visible item and sets the container's height by rows:
    // at once, or in a meeting event's KXRelayoutBatch once it closes.
    virtual void relayoutUI();
    // How often the container was laid out, for the benchmarks and tests.
    uint64_t relayoutCount() const { return relayoutCount_; }
    // The items that follow the toolbar's showing, then one relayout.
    virtual void updateAllButtons();
    // The flow step of the layout: places an item of width w in the row
    // when the remaining width `leave` holds it, else opens row n + 1 at
    // x = 10. Returns the item's x and y.
    static ns::Point calculationPosition(int& row, float rowWidth, float rowHeight, float& leave, float width,
                                         float height);
    // The meeting information window is open (the toolbar stays shown).
    virtual bool isMeetingInfoShow() const;
    virtual void updateLiveStreamView();
    virtual void updateBandWidthButton(bool relayout);
    virtual void showBOAttendeeUnassignView();
    virtual void hideBOAttendeeUnassignView();
    virtual void showUnlockButton();
    // Unpins the main window's video, clears the strip's selection (not in
    // a two-person meeting), hides the unpin item and resets what records.
    virtual void unlockUser();
    // The no-video banner's frame while it is shown; zero otherwise.
    virtual ns::Rect getNoVideUserButtonFrame() const;
    // Where the live-stream tip (indicator 1) points, in screen points
    // (zero without a visible indicator in a window), and its click.
    virtual ns::Rect liveStreamTipRect() const;
    virtual void onLiveStreamTipClicked(ns::Object* sender);

    // A left, right or other mouse-down outside an open menu (the
    // no-video-user menu, the live-stream indicator's channel menu) closes it.
    virtual void receiveEvent(ns::Event& event);
    // The no-video-user banner's open menu (null while closed).
    KLMenu* noVideoUserMenu() const { return noVideoUserMenu_.get(); }
    void setNoVideoUserMenu(ns::Ref<KLMenu> menu) { noVideoUserMenu_ = std::move(menu); }
    // Closes the no-video-user menu when it is open.
    void closeMenu();
    // Escape in the no-video-user menu closes it.
    void requestCloseMenu(KLMenu* menu) override;
    // The status item with tag 1019.
    static constexpr int kLiveStreamViewTag = 1019;

    // --- The talking banners (KXConfButtonContainerBanners.cpp) -----------------
    // Item tags of the no-video banner's menu: show or hide the participants
    // without video, manage participants.
    static constexpr int kNoVideoMenuShowTag = 1008;
    static constexpr int kNoVideoMenuManageTag = 1009;
    // The no-video banner (1006), made on first show with the count; it
    // only informs (no arrow, no menu) when showing them is mandatory and I
    // am neither host nor co-host. The quick-start panel hides it instead.
    void showNoVideoUserCountButton();
    void hideNoVideoUserCountButton();
    bool isNoVideoUserCountButtonShown() const;
    // A talking participant without video, named in blue (at most 300
    // points); an empty name or id 0 brings back the count.
    void updateNoVideoTalkingUserName(const std::string& name, uint32_t userId);
    // The named talker muted, left audio or turned video on: the count again.
    void updateNoVideoTalkingUserWhenAudioChanged(uint32_t userId);
    void removeNoVideoUserCountButton();
    void onClickNoVideoUserCount(ns::Object* sender);
    // The banner's menu by my role; null when it would have no item.
    ns::Ref<KLMenu> getNoVideoUserMenu();
    void onMenuAction(ns::Object* item);
    // The attendee banner (1007) names the active speaker while the speaker
    // is not on the received gallery page; hidden otherwise.
    void try2ShowActiveTalkingViewForAttendee(uint32_t userId);
    void hideActiveTalkingViewForAttendee();
    void removeActiveTalkingView();
    // The core reported a participant's video or roster change (left: the
    // participant left): the kept count follows it, and a counting banner
    // shows the new count once at the end of the run-loop turn, however
    // many changes came in it.
    void noVideoUserStatusChanged(uint32_t userId, bool left = false);
    // A change went by unseen (the waiting room drops the core's events):
    // the count is read afresh, once, at the end of the turn.
    void forgetNoVideoUserCount();
    KLNoVideoUserCounter& noVideoUserCounter() { return noVideoCounter_; }

    // The webinar's practice-session bar (with its broadcast button) for
    // its host and co-hosts.
    virtual void updateBroadcastView();
    // A webinar left its practice session: the bar stays without its button.
    virtual void webinarBroadcasted();
    // The cancel-spotlight item follows the spotlight, my role and the gallery.
    virtual void updateLeaderShipStatus(bool relayout);
    // The room-system keypad item follows the pinned, spotlighted or active video.
    virtual void updateKeypad(bool relayout);
    // The dial-in pad opened (YES) or closed: the keypad item's title.
    virtual void resetKeypadTitle(bool shown);
    // The camera-stand item follows the active video's stand.
    virtual void updateKubiButton();
    bool shouldShowKubiButton() const;
    // The items that disappear with the toolbar (YES: relay out here).
    virtual void updateE2EView(bool relayout);
    virtual void updateAudioWatermarkView(bool relayout);
    virtual void updateBacktoSharingButton(bool relayout);
    virtual void updateUnlockButton(bool relayout);
    virtual void updateMeetingInfoButton();
    // The connected-time clock (or the breakout countdown) follows its setting.
    virtual void updateTimeClockStatus();
    // Once a second while shown: the clock's text, width and description.
    void updateTimeClock();
    // The confidential name watermark of the meeting.
    virtual void updateWatermarkName();
    // The original-sound control (YES: relay out here).
    virtual void updateOriginalSoundButton(bool relayout);
    // The own recording view follows my recording.
    virtual void updateRecordingView();
    // The meeting topic changed: an open information window follows.
    virtual void resetMeetingInfoTopic();

    // Far-end camera control: the switch-camera item of the camera the
    // active video shows.
    virtual void updateCameraButton();
    // Self view is offered outside the gallery while my video is hidden;
    // made on first update, always relays out.
    virtual void updateShowSelfView();
    void onSwitchShowMyselfView(ns::Object* sender);
    virtual void showCameraButton();
    virtual void hideCameraButton();
    bool isCameraButtonShown() const;
    virtual void hideUnlockButton();

    // --- Show and hide of the status items --------------------------------------------
    // Shows create a missing item; hides do nothing without one. Which of
    // them relay out is each item's own rule.
    void showLeaderModeButton();
    void hideLeaderModeButton();
    void showE2EView();
    void hideE2EView();
    void showAudioWatermarkView();
    void hideAudioWatermarkView();
    void showBandWidthButton();
    void hideBandWidthButton();
    void showBacktoSharingButton();
    void hideBacktoSharingButton();
    void showMeetingInfoButton();
    void hideMeetingInfoButton();
    void showKeypadButton();
    void hideKeypadButton();
    void showKubiButton();
    void hideKubiButton();
    void showBroadcastView();
    void hideBroadcastView();
    void showLiveStreamView();
    void hideLiveStreamView();
    void showLiveStreamTip();
    void showTimeClock();
    void hideTimeClock();
    void showWatermarkName();
    void hideWatermarkName();
    void showOriginalSoundButton();
    void hideOriginalSoundButton();
    // Someone else records the meeting: the blinking indicator.
    virtual void showRecordingButton();
    virtual void hideRecordingButton();
    void showRecordingView();
    void hideRecordingView();

    // --- Clicks ----------------------------------------------------------------------------
    void onUnlock(ns::Object* sender);
    void onLeaderMode(ns::Object* sender);
    void onBacktoSharingContent(ns::Object* sender);
    void onCameraButtonClicked(ns::Object* sender);
    void onKubiButtonClicked(ns::Object* sender);
    void onKeypadButtonClicked(ns::Object* sender);
    void onOriginalSoundButtonClicked(ns::Object* sender);
    void onOriginalSoundMenuClicked(ns::Object* sender);
    void onOriginalSoundMenuAction(ns::MenuItem* item);
    void onMeetingInfoButtonClicked(ns::Object* sender);
    // The microphones that may always use original sound; null without the
    // core audio interface or microphones.
    ns::Ref<ns::Menu> getOriginalSoundMenu();

    // --- The recording blink (0.5 s) ------------------------------------------------------
    void startTimer();
    void stopTimer();
    // Neither the indicator nor the own recording view shows.
    bool shouldStopTimer() const;
    void onTimer();
    ns::Timer* timer() const { return timer_.get(); }
    int32_t ticket() const { return ticket_; }
    void setTicket(int32_t ticket) { ticket_ = ticket; }
    KLMeetingInfoWindow* meetingInfoWindow() const { return meetingInfoWindow_.get(); }
    // The clock's handler on the shared 1.0 s timer.
    static constexpr const char* kClockTimerName = "kKLTimerConfClockTime";

    // The recording view (tag kRecordingViewTag) shows its action buttons
    // (pause, stop) only while the toolbar shows; nothing while the view is
    // missing or hidden.
    static constexpr int kRecordingViewTag = 1002;
    virtual void try2ShowRecordingViewActionButtons();
    virtual void try2HideRecordingViewActionButtons();

private:
    void relayoutUINow();
    void addShowSelfViewButton();
    // The items' own clean-up and the timers', before the banners go.
    void cleanUpStatusItems();
    ns::View* itemOrNull(int tag) const;
    void addNoVideoUserButton();
    void addActiveTalkingView();
    void registerBannerActions();
    void scheduleNoVideoUserCountRefresh();
    void refreshNoVideoUserCount();
    void removeTalkingBanners();

    KXConfToolbarController* controller_ = nullptr;
    ns::Ref<KLMenu> noVideoUserMenu_;
    KLNoVideoUserCounter noVideoCounter_;
    bool noVideoCountRefreshPending_ = false;
    uint64_t relayoutCount_ = 0;
    ns::Ref<ns::Timer> timer_;
    int32_t ticket_ = 0;
    bool isLiveSteamTipShowed_ = false;
    int32_t prevClockWidth_ = 0;
    ns::Ref<KLMeetingInfoWindow> meetingInfoWindow_;
};
