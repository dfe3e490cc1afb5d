#pragma once
// KXConfButtonContainer: the row of buttons of the meeting toolbar, owned by
// the toolbar controller. So far it takes the mouse events the meeting's
// monitors route to it, closing its open menus on a mouse-down outside
// them, and keeps whether the count of participants without video is
// offered.

#include "controls/KLMenu.h"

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

    // Called right after make: keeps the toolbar controller (not retained).
    void initWithToolbarController(KXConfToolbarController* controller);
    KXConfToolbarController* toolbarController() const { return controller_; }
    // Closes its menu and forgets the controller.
    void cleanUp()
    {
        closeMenu();
        controller_ = nullptr;
    }

    // Least form: the status items come with the container; until then the
    // meeting's readiness, user updates and the toolbar's showing and
    // hiding have no item to refresh, and no meeting information shows.
    virtual void onConfReady() {}
    virtual void onUserUpdated() {}
    virtual void updateUI() {}
    virtual void relayoutUI() {}
    virtual void updateAllButtons() {}
    virtual bool isMeetingInfoShow() const { return false; }
    virtual void updateLiveStreamView() {}
    virtual void updateBandWidthButton(bool) {}
    virtual void showBOAttendeeUnassignView() {}
    virtual void hideBOAttendeeUnassignView() {}
    virtual void showUnlockButton() {}
    virtual void unlockUser() {}
    // The no-video-user count button's frame; zero while it has none.
    virtual ns::Rect getNoVideUserButtonFrame() const { return {}; }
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

    // The button that counts participants without video, in the gallery.
    void showNoVideoUserCountButton() { noVideoUserCountButtonShown_ = true; }
    void hideNoVideoUserCountButton() { noVideoUserCountButtonShown_ = false; }
    bool isNoVideoUserCountButtonShown() const { return noVideoUserCountButtonShown_; }
    // The gallery names a talking participant without video on the
    // no-video banner (an empty name and 0: the count again), and the
    // active speaker off the page on the attendee banner. Least form: the
    // banners come with the talking-user button, so only whom they would
    // name is kept.
    void updateNoVideoTalkingUserName(const std::string& name, uint32_t userId)
    {
        noVideoTalkingUserName_ = name;
        noVideoTalkingUserId_ = userId;
    }
    std::string noVideoTalkingUserName() const { return noVideoTalkingUserName_; }
    uint32_t noVideoTalkingUserId() const { return noVideoTalkingUserId_; }
    void try2ShowActiveTalkingViewForAttendee(uint32_t userId) { attendeeTalkingUserId_ = userId; }
    void hideActiveTalkingViewForAttendee() { attendeeTalkingUserId_ = 0; }
    uint32_t attendeeTalkingUserId() const { return attendeeTalkingUserId_; }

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
    // The meeting-time clock follows its setting.
    virtual void updateTimeClockStatus() {}

    // Far-end camera control: the switch-camera button of the camera I
    // steer, and the unpin button (the buttons come with the toolbar).
    virtual void updateCameraButton() {}
    // The show-self-view button follows the gallery switch. Least form: the
    // container has no such button yet.
    virtual void updateShowSelfView() {}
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
    KXConfToolbarController* controller_ = nullptr;
    ns::Ref<KLMenu> noVideoUserMenu_;
    bool noVideoUserCountButtonShown_ = false;
    std::string noVideoTalkingUserName_;
    uint32_t noVideoTalkingUserId_ = 0;
    uint32_t attendeeTalkingUserId_ = 0;
    bool cameraButtonShown_ = false;
};
