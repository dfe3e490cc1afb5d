#pragma once
// KXCMDWindowManager: the incoming-call windows, one controller per call
// invitation, in the order they were shown, cascading from the centre of
// the screen. Owned by the main-window manager (its invitationCallMgr),
// which hands it each invitation and closes the window of a call handled
// elsewhere; the headset and phone helpers accept or decline the visible
// call through it.
//
// The ring: every new window starts the media ring (the phone's own ring
// during a phone call; none during do-not-disturb) and a fresh 60 s timer;
// when the timer ends, every open window ends as a missed call. The ring
// stops 0.2 s after the last visible window closed.

#include "main_window/KXCMDWindowController.h"

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class KXCMDWindowModel;
namespace ns {
class Timer;
}

class KXCMDWindowManager : public ns::Object {
public:
    // The cascade step between windows, in points.
    static constexpr double kCascadeOffset = 50;
    // Where the window after `steps` others goes: each one 50 points right
    // and down from the last, from first on; one that would leave the
    // visible area starts again at its top-left corner.
    static ns::Point cascadedOrigin(ns::Point first, ns::Size size, ns::Rect visible, size_t steps);
    static constexpr double kRingSeconds = 60;
    static constexpr double kStopRingDelay = double(0.2f);
    // Group names longer than this are shortened in the window.
    static constexpr size_t kMaxGroupNameLength = 40;
    // Call states the headset hears.
    static constexpr uint8_t kHeadsetRinging = 0;
    static constexpr uint8_t kHeadsetNoCall = 2;
    // Tells the bridge's headset helper, when there is one.
    static void setHeadsetCallState(uint8_t state);

    ~KXCMDWindowManager() override;

    // --- Invitations ------------------------------------------------------------------
    // Admits one invitation: ignored for a caller who already has a window
    // or for the meeting the user is in; a further caller of an open
    // meeting joins that window; otherwise a new window shows and rings.
    void incomeaVideoCall(ns::Ref<KXCMDWindowModel> model);
    void showWithCMDWindowModel(ns::Ref<KXCMDWindowModel> model);
    void updateExistCMDWindowController(KXCMDWindowController* controller, KXCMDWindowModel* model,
                                        const std::string& message);

    // --- Queries ---------------------------------------------------------------------
    // The first controller of that meeting / caller; null when none.
    KXCMDWindowController* getWindowControllerWithMeetingNumber(int64_t meetingNumber) const;
    KXCMDWindowController* getWindowControllerWithFriendId(const std::string& friendId) const;
    // Whether any call window is visible.
    bool existsCMDWindow() const;
    const std::vector<ns::Ref<KXCMDWindowController>>& controllers() const { return controllers_; }
    KXCMDWindowModel* incomeModel() const { return incomeModel_.get(); }
    bool isRingTimerRunning() const { return ringTimer_ != nullptr; }

    // --- Headset and phone ----------------------------------------------------------
    // Accept / decline of the first visible window; nothing when none.
    void acceptCallFromDevice();
    void denyCallFromDevice();

    // --- Endings ----------------------------------------------------------------------
    // Every other window ends as a missed call.
    void callHasBeenAnswered(KXCMDWindowController* controller);
    // Every window but `except` (may be null) ends as a missed call, last first.
    void closeAllUnansweredWindow(KXCMDWindowController* except);
    void declineControllerWithMeetingNumber(int64_t meetingNumber);
    void removeCmdItems(KXCMDWindowController* controller);

    // --- Ring ---------------------------------------------------------------------------
    void startRingTimer();
    void stopRingTimer();
    // Stops the phone's ring now and, 0.2 s later, the media ring when no
    // call window is visible any more.
    void stopRinging();
    void stopRingAction();

    // --- Teardown ---------------------------------------------------------------------
    // Stops the ring and closes every window without telling the core.
    void cleanUp();
    void cleanupAllControllers();
    void resetManager();

private:
    void onRingTimer();
    void startRing();

    std::vector<ns::Ref<KXCMDWindowController>> controllers_;
    ns::Ref<ns::Timer> ringTimer_;
    ns::Ref<KXCMDWindowModel> incomeModel_;
};
