#pragma once
// KXConfTipNotifications: turns meeting events into short pop-up tips that
// the main-window module shows (through KXConfHelper's tip request): the
// camera cannot start, the network is too weak for good audio, video or
// screen-share quality, invitations were sent, and the floating videos were
// hidden because a video is shared. The first three are dropped while this
// client sends a share. The
// loader creates one with itself (init subscribes) and calls cleanUp before
// releasing it. It holds no state but its subscriptions. Main thread only.

#include "ns/Object.h"

#include <optional>
#include <string>

namespace ns {
class Notification;
}

class KXConfTipNotifications : public ns::Object {
public:
    static constexpr const char* kNotiFloatingVideoHidden = "Noti_Video_Share_Hide_Floating_Video";

    ~KXConfTipNotifications() override;
    // Called right after make: subscribes.
    void init() { initMessages(); }
    void cleanUp() { uninitMessages(); }

    void initMessages();
    void uninitMessages();

    // "Your network bandwidth is not sufficient for high quality %@" with the
    // kind of stream of the status code (11 audio, 14 video, 15 screen
    // share); the score does not enter the text.
    static std::string getQualityMsgByType(int type, int score);
    // The sentence naming who was invited, from the core's XML answer about
    // sent invitations; nullopt when the answer is not XML or names nobody.
    // A lone room system also puts its waiting line on the information view.
    static std::optional<std::string> getStringFromInvitationXML(const std::string& xml);

private:
    void onCameraError();
    void onConfQuality(const ns::Notification& notification);
    void onInvitationSent(const ns::Notification& notification);
    void onVideoShareHideFloatingVideo();
};
