#pragma once
// KLRemoteControlMgr: remote control of a share, one per received-share
// area. The state lives in the core: the manager asks who holds privilege
// and who controls, asks the core to grant, give up or take control, sends
// the support centre's requests and keeps the windows that choose users
// (the remote-control list and the support centre's picker). Each change of
// control it asks for refreshes the meeting's Touch Bar. The request and
// grant alerts of a received share are not built yet.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Event;
}
class KLRemoteControlUserListWindowController;
class KLRemoteControlWindowController;
class KXConfSharingMainViewController;

class KLRemoteControlMgr : public ns::Object {
public:
    // Whether this client controls the share source now (NO for a view-only
    // client and without the share interface), and a mouse event anywhere
    // while I share: my own user's press takes the control of my share back
    // from whoever controls it; what the core injects for them never does.
    virtual bool amIControllingShareSource(uint32_t sourceUserId) const;
    virtual void receiveEvent(ns::Event& event);

    ~KLRemoteControlMgr() override;

    // The received-share area that owns this manager (held weakly).
    KXConfSharingMainViewController* shareMgr() const;
    void setShareMgr(KXConfSharingMainViewController* controller);
    // At the area's teardown: the windows close and the back reference goes.
    void cleanUp();

    // --- Queries (NO, 0 or nil without the core's share interface) ------------------

    // NO for a view-only client; otherwise the core's answer (share slot 114
    // with the source and my id).
    bool amIHasPrivilegeWithShareSourceId(uint32_t sourceUserId) const;
    // Someone holds privilege on that share (its share source names a user).
    bool isSomeoneHasPrivilegeWithShareSourceId(uint32_t sourceUserId) const;
    // The user holding privilege on that share; 0 for none.
    uint32_t getHasPrivilegeUserForShareSourceId(uint32_t sourceUserId) const;
    // Someone controls that share now.
    bool isSomeoneControllingShareSource(uint32_t sourceUserId) const;
    // The meeting lets the host ask for remote support.
    bool isSupportCenterEnabled() const;
    // The same questions for any user: holds privilege on / controls that
    // share now (NO for a view-only client).
    bool hasPrivilegeWithUserId(uint32_t userId, uint32_t sourceUserId) const;
    bool isControllingWithUserId(uint32_t userId, uint32_t sourceUserId) const;
    // The sender's share takes requests to control it (NO for a view-only
    // client).
    bool isSenderSupportRequestControlWithId(uint32_t userId) const;
    // Asks me to confirm a request to control that share. Least form: the
    // request-confirmation alert is not built yet, so nothing opens.
    virtual void showRequestRemoteControlWindowWithShareSourceId(uint32_t) {}

    // --- Taking and giving control --------------------------------------------------

    // I take control of that share (a viewer starts, the presenter takes it
    // back).
    void onGrabRemoteControlWithShareSourceId(uint32_t sourceUserId);
    // I give up my privilege on that share.
    void giveUpRemoteControlPrivilegeWithShareSourceId(uint32_t sourceUserId);
    // The presenter takes the privilege back from whoever holds it on my
    // share.
    void presenterStopRemoteControl();
    // Gives or takes away the user's privilege on that share.
    void assignPrivilegeWithShareSourceId(uint32_t sourceUserId, uint32_t userId, bool allow);

    // --- The remote-control list window --------------------------------------------

    // The open list window's controller; null when none.
    KLRemoteControlWindowController* getRemoteControllUserList() const { return remoteControlWindow_.get(); }
    KLRemoteControlWindowController* createRemoteControlWindow();
    void closeRemoteControlWindow();

    // --- Support centre ---------------------------------------------------------------

    // The host's request from a menu: 1 desktop control, 2 application
    // control, 3 restart (a picker with three or more participants), 4 stop
    // the remote support of whoever shares.
    void onSupportCenterRequestRemoteControlWithType(int type);
    // Sends one request; the tip tells the host it waits for the answer.
    void onSupportCenterRequestRemoteControlWithUserId(uint32_t userId, int type);
    // Opens the support centre's participant picker for that type.
    void showUserListWindowWithType(int type);
    // Closes the picker when it exists.
    void hideUserListWindow();

    // The support centre's participant picker; null until it is first shown.
    KLRemoteControlUserListWindowController* remoteControlUserListWindowController() const
    {
        return remoteControlUserListWindowController_.get();
    }
    void setRemoteControlUserListWindowController(ns::Ref<KLRemoteControlUserListWindowController> controller);

    // Roster changes reach the controller list.
    virtual void userNameChangedById(uint32_t) {}
    virtual void userJoinById(uint32_t) {}
    virtual void userLeftById(uint32_t) {}
    // This client takes the mouse back for the windows hidden from sharing;
    // none of the module's windows is hidden from sharing yet.
    virtual void gainControl() {}
    // Asks the system for accessibility trust, with its prompt, on systems
    // from version 14 (remote input needs it).
    void attemptPopupAXTrustedOptionAbove13();
    // Switches the render view showing that share into (YES) or out of
    // remote-control input.
    void attendeeConfigureRenderWithShareSourceId(uint32_t sourceId, bool isControl);

    // The remote select-screen window. Least form: the window that picks
    // the sender's screen is not built, so it never shows.
    virtual bool isSelectScreenWindowShowing() const { return false; }
    virtual void showSelectScreenWindowWithShareSourceId(uint32_t) {}
    virtual void updateSelectScreenWindowWithShareSourceId(uint32_t) {}
    virtual void hideSelectScreenWindow() {}

    // The core's remote-control events. Least form: their alerts, tips and
    // render changes come with remote control of a received share.
    virtual void remoteControlRequestReceivedWithUserId(int) {}
    virtual void remoteControlPrivilegeChangedWithShareSourceId(int, int) {}
    virtual void remoteControlStatusChangedWithShareSourceId(int, int) {}
    virtual void remoteControlDeclineReceivedWithShareSourceId(int) {}
    virtual void attendeeGotRemoteControlPrivilegeWithShareSourceId(int) {}
    virtual void attendeeLostRemoteControlPrivilegeWithShareSourceId(int) {}
    virtual void attendeeStartedRemoteControlWithShareSourceId(int) {}
    virtual void attendeeStoppedRemoteControlWithShareSourceId(int) {}

    // A support centre asks to control this computer (1 desktop, 2 an
    // application, 3 a restart: the request alert) or ends its remote
    // support (4: my share stops). Answers 1 when the request was taken.
    virtual int supportCenterRequestRemoteControlReceivedWithUserId(uint32_t userId, int type);
    // The asked participant answered my request: a tip names him and says
    // whether he approved. Answers 1 when a tip was shown.
    virtual int supportCenterResponseRemoteControlReceivedWithUserId(uint32_t userId, int type, bool isApporved);
    // My answer to a support centre's request reaches the core.
    void onSupportCenterResponseRemoteControlWithUserId(uint32_t userId, int type, bool isApproved);

private:
    ns::Weak<ns::Object> shareMgr_;
    ns::Ref<KLRemoteControlUserListWindowController> remoteControlUserListWindowController_;
    ns::Ref<KLRemoteControlWindowController> remoteControlWindow_;
};
