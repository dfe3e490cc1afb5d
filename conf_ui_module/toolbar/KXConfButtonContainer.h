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
}

class KXConfToolbarController;

class KXConfButtonContainer : public ns::View, public KLMenuDelegate {
public:
    using ns::View::View;

    // Item tags.
    enum ItemTag : int {
        kUnpinTag = 1000,
        kRecordingIndicatorTag = 1001,
        kCancelSpotlightTag = 1003,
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
    // Removes the talking banners, closes the menu, forgets the controller.
    void cleanUp()
    {
        removeTalkingBanners();
        closeMenu();
        controller_ = nullptr;
    }

    // Least form: the status items of the meeting's start (encryption,
    // audio watermark, live stream, original sound, clock, name watermark)
    // come with those items; until then readiness has nothing to set.
    virtual void onConfReady() {}
    // The camera stand and self view follow the participants, then relayout.
    virtual void onUserUpdated();
    // Hidden in the waiting room; the back-to-sharing item leaves a split
    // sharing view unless it can act; self view, then relayout.
    virtual void updateUI();
    // Places every visible item and sets the container's height by rows.
    virtual void relayoutUI();
    // How often relayoutUI ran, for the benchmarks and tests.
    uint64_t relayoutCount() const { return relayoutCount_; }
    // The items that follow the toolbar's showing, then one relayout.
    virtual void updateAllButtons();
    // The flow step of the layout: places an item of width w in the row
    // when the remaining width `leave` holds it, else opens row n + 1 at
    // x = 10. Returns the item's x and y.
    static ns::Point calculationPosition(int& row, float rowWidth, float rowHeight, float& leave, float width,
                                         float height);
    virtual bool isMeetingInfoShow() const { return false; }
    virtual void updateLiveStreamView() {}
    virtual void updateBandWidthButton(bool) {}
    virtual void showBOAttendeeUnassignView() {}
    virtual void hideBOAttendeeUnassignView() {}
    virtual void showUnlockButton() {}
    virtual void unlockUser() {}
    // The no-video banner's frame while it is shown; zero otherwise.
    virtual ns::Rect getNoVideUserButtonFrame() const;
    // Where the live-stream tip (indicator 1) points, and its click. Least
    // form: the live-stream indicator comes with the status items; until
    // then there is no rectangle to point at and no channel menu to open.
    virtual ns::Rect liveStreamTipRect() const { return {}; }
    virtual void onLiveStreamTipClicked(ns::Object*) {}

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

    // The meeting became ready: the webinar broadcast button follows.
    virtual void updateBroadcastView() {}
    // A webinar left its practice session and is broadcast.
    virtual void webinarBroadcasted() {}
    // The lead-mode button follows the active video or the lead mode.
    virtual void updateLeaderShipStatus(bool) {}
    // The room-system keypad button follows the active video.
    virtual void updateKeypad(bool) {}
    // The far-end camera control button follows the camera's state.
    virtual void updateKubiButton() {}
    // Least form: the encryption, audio watermark, back-to-sharing, unpin and
    // meeting information items come with the status items; until then
    // there is no item to show or hide with the toolbar.
    virtual void updateE2EView(bool) {}
    virtual void updateAudioWatermarkView(bool) {}
    virtual void updateBacktoSharingButton(bool) {}
    virtual void updateUnlockButton(bool) {}
    virtual void updateMeetingInfoButton() {}
    // The meeting-time clock follows its setting.
    virtual void updateTimeClockStatus() {}

    // Far-end camera control: the switch-camera button of the camera I
    // steer, and the unpin button (the buttons come with the toolbar).
    virtual void updateCameraButton() {}
    // Self view is offered outside the gallery while my video is hidden;
    // made on first update, always relays out.
    virtual void updateShowSelfView();
    void onSwitchShowMyselfView(ns::Object* sender);
    virtual void showCameraButton() { cameraButtonShown_ = true; }
    virtual void hideCameraButton() { cameraButtonShown_ = false; }
    bool isCameraButtonShown() const { return cameraButtonShown_; }
    virtual void hideUnlockButton() {}

    // The recording view (tag kRecordingViewTag) shows its action buttons
    // (pause, stop) only while the toolbar shows; nothing while the view is
    // missing or hidden.
    static constexpr int kRecordingViewTag = 1002;
    virtual void try2ShowRecordingViewActionButtons();
    virtual void try2HideRecordingViewActionButtons();

private:
    void addShowSelfViewButton();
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
    bool cameraButtonShown_ = false;
};
