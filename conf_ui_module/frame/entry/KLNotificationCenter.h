#pragma once
// KLNotificationCenter: the meeting's notification hub, owned by the
// registry, which calls init right after making it and cleanUp before
// releasing it. So far it posts what the callbacks hand it, turns the
// meeting-ready notification into the registry's ready sequence and a failed
// join into the loader's failure report, hands a new active speaker to the
// meeting window and refreshes the video area 0.5 s after a burst of
// video-status changes; the other notifications it will drive the managers
// with are not observed yet.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

class KLNotificationCenter : public ns::Object {
public:
    ~KLNotificationCenter() override;

    // Starts observing.
    void init();
    // Posts at once on the default centre, object nil, the dictionary as
    // userInfo (none when absent); nothing for an empty name.
    void postMessage(const std::string& name, const ns::Value& dict) const;

    // --- Lifecycle the registry calls ----------------------------------------------

    // The meeting window is ready / leaving starts.
    virtual void keloMeetingIsReady() {}
    virtual void keloMeetingWillLeave() {}
    // Stops observing and cancels its delayed calls.
    virtual void cleanUp();

    // A burst of video-status changes settled: the video area follows.
    static void userVideoStatusChangedAfterDelay();
    static constexpr double kVideoStatusDelay = 0.5;

private:
    // "Noti_ConfReady": the registry's ready sequence, then
    // "Noti_SDK_Conf_Ready".
    void confReadyNotification();
    // "Noti_User_ActiveVideo": the active-speaker frame shows the user.
    void activeVideoChanged(uint32_t userId);
};
