#pragma once
// KLNotificationCenter: the meeting's notification hub, owned by the
// registry, which calls init right after making it and cleanUp before
// releasing it. It observes what the core's callbacks post (and a few
// notices of the main-window module and the system) and tells the
// managers and view controllers of the meeting what changed; it holds no
// meeting state of its own and asks the helpers at the moment of use.
// Bursts are merged: costly refreshes wait 0.1 s or 0.5 s after the last
// notification of a burst, so a burst yields one refresh.
//
// It is also the meeting module's data object on the bridge between the
// modules (klpMTData, from init to cleanUp): the main-window module sends it
// (type, subtype) events and questions and headset commands.
//
// Between keloMeetingIsReady and keloMeetingWillLeave it also follows the
// screens' parameters.
//
// Not reached yet, for want of the main UI manager's side: the window title
// after lock and view-only count changes, the minimal video window's speaker
// and video, and lead mode's switch to the gallery.

#include "ns/Object.h"
#include "ns/PeerCredentials.h"
#include "ns/Value.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Notification;
}

class KLNotificationCenter : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    // Delays of the merged refreshes.
    static constexpr double kVideoStatusDelay = 0.5;
    static constexpr double kAllUserDataDelay = 0.5;
    static constexpr double kRosterDelay = 0.1;
    static constexpr double kActiveAudioDelay = 0.1;
    static constexpr double kAudioTypeDelay = 0.1;
    // The breakout-room tip waits for the meeting window to settle.
    static constexpr double kBOTipDelay = 1.0;
    // Tips of the hub are set in this face.
    static constexpr const char* kTipFontName = "Lucida Grande";
    static constexpr double kStatisticTipFontSize = 18;
    static constexpr double kBOTipFontSize = 22;
    // The distributed notice that the sharing helper finished installing.
    static constexpr const char* kGliderInstallationFinished =
        "example.kelo.glider.notification.installation-finished";

    ~KLNotificationCenter() override;

    // --- Lifecycle ----------------------------------------------------------------------

    // Starts observing and becomes the bridge's klpMTData.
    void init();
    // The meeting window is ready / leaving starts: the screens' parameters
    // are followed in between.
    virtual void keloMeetingIsReady();
    virtual void keloMeetingWillLeave();
    // Stops observing every centre, cancels its delayed updates and clears
    // the bridge's klpMTData.
    virtual void cleanUp();

    // --- Posting ---------------------------------------------------------------------------

    // Posts at once on the default centre, object nil, the dictionary as
    // userInfo (none when absent); nothing for an empty name.
    void postMessage(const std::string& name, const ns::Value& dict) const;
    // "Noti_ConfPoppingUpTipRequest" with the text; nothing for an empty one.
    void postTipWithMessage(const std::string& text) const;

    // --- Merged refreshes -----------------------------------------------------------------

    // A burst of video-status changes settled: the video area follows.
    static void userVideoStatusChangedAfterDelay();
    // Ids of departures waiting for the merged refresh, oldest first.
    const std::vector<uint32_t>& pendingDepartures() const { return departedUserIds_; }

    // --- The bridge (KLUIInterfaceBridgeDataProtocol) -----------------------------------------

    void eventChangedWithType(int type, int subType, const ns::Value& param) override;
    ns::Value getEventValueForType(int type, int subType) override;
    void deviceStatusChangedWithCmd(int command, int param, int handle) override;

private:
    using Handler = void (KLNotificationCenter::*)(const ns::Notification&);
    struct Observation {
        const char* name;
        Handler handler;
    };
    static const Observation kObservations[];

    void initNotifications();

    void confReadyNotification(const ns::Notification&);
    void confFailedNotification(const ns::Notification&);
    void activeVideoChanged(const ns::Notification&);
    void userVideoStatusChangedNotification(const ns::Notification&);
    void hostRequestVideoOnNotification(const ns::Notification&);
    void webinarMaxPanelistNotification(const ns::Notification&);
    void confLeaveNotification(const ns::Notification&);
    void meetingLockStatusChangedNotification(const ns::Notification&);
    void shareLockStatusChangedNotification(const ns::Notification&);
    void userRaiseHandStatusChanged(const ns::Notification&);
    void userLowerHandStatusChanged(const ns::Notification&);
    void recordPrivilegeChanged(const ns::Notification&);
    void viewOnlyTelephoneUserCountChangedNotification(const ns::Notification&);
    void muteAllStatusChangedNotification(const ns::Notification&);
    void avatarReadyNotification(const ns::Notification&);
    void allowAttendeeRaiseHandStatusChangeNotification(const ns::Notification&);
    void userUpdatedNotification(const ns::Notification&);
    void boModeratorChangedNotification(const ns::Notification&);
    void bringWindowToFrontNotification(const ns::Notification&);
    void closedCaptionUserChangedNotification(const ns::Notification&);
    void recordErrorReceivedNotificaiton(const ns::Notification&);
    void userJoinedNotification(const ns::Notification&);
    void userLeftNotification(const ns::Notification&);
    void silentModeChangedNotification(const ns::Notification&);
    void waitingRoomDataReadyNotification(const ns::Notification&);
    void verifyHostKeyStatusNotification(const ns::Notification&);
    void dualMonitorStatusChangedNotification(const ns::Notification&);
    void showAudioDeviceCheckResult(const ns::Notification&);
    void webinarAttendeeExpeledNotification(const ns::Notification&);
    void logitechAudioStatusChangedNotification(const ns::Notification&);
    void userAudioStatusChanged(const ns::Notification&);
    void applicationActiveChange(const ns::Notification&);
    void systemDidWakeupNotification(const ns::Notification&);
    void systemActiveSpaceChanged(const ns::Notification&);
    // The helper says it finished installing; the glider manager decides
    // whether the sender is the helper.
    void gliderDidFinishInstallNotification(const std::optional<ns::PeerCredentials>& sender);
    void confShowConnectingNotification(const ns::Notification&);
    void attendeeTurnOnVideoLaterNotification(const ns::Notification&);
    void hideNoVideoUserNotification(const ns::Notification&);
    void spotlightSelfNotification(const ns::Notification&);
    void hostChangedNotification(const ns::Notification&);
    void shareCaptureChangedNotification(const ns::Notification&);
    void coHostChangedNotification(const ns::Notification&);
    void annotationWhiteboardWindowStateChanged(const ns::Notification&);
    void annotationWhiteboardAutoSave(const ns::Notification&);
    void videoMutedByHostNotification(const ns::Notification&);
    void allowAttendeeChatStatusChangedNotification(const ns::Notification&);
    void controlledCameraTypeChangedNotification(const ns::Notification&);
    void myVideoStatusChangedNotification(const ns::Notification&);
    void practiceStatusChangedNotification(const ns::Notification&);
    void activeShareChangedNotification(const ns::Notification&);
    void activeVideoChangedFor2ndScreen(const ns::Notification&);
    void viewOnlyUserCountChangedNotification(const ns::Notification&);
    void activeAudioChangedNotification(const ns::Notification&);
    void userAudioTypeChangedNotification(const ns::Notification&);
    void tipWindowShouldCloseNotification(const ns::Notification&);
    void cameraDeviceChangedNotification(const ns::Notification&);
    void annotationToolChangedNotification(const ns::Notification&);
    void annotationUndoRedoChangedNotification(const ns::Notification&);
    void videoFECCUpdatedNotification(const ns::Notification&);
    void browserOpenedNotification(const ns::Notification&);
    void notSupportAnnotationUserJoinedNotification(const ns::Notification&);
    void statisticWarningReceived(const ns::Notification&);
    void leaderShipModeOnOffChangedNotification(const ns::Notification&);
    void onVanityURLSelect(const ns::Notification&);
    void screenResolusionChangedNotification(const ns::Notification&);

    void updateAllUserDataAfterDelay();
    void showJoinLeaveBOTipAfterDelay();
    void delayUpdateAfterActiveAudioChange();
    void delayUpdateAudioTypeChange();
    void delayUpdateAfterUserJoin();
    void delayUpdateAfterUserLeft();

    // Departures since the last merged refresh, in the order they came.
    std::vector<uint32_t> departedUserIds_;
};
