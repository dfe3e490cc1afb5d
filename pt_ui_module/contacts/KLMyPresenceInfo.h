#pragma once
// KLMyPresenceInfo: the signed-in user's own presence as the status menu,
// the settings and the avatar button show it: the localised description,
// the badge image and the screen-reader text naming the user, the
// presence and the account kind. Own presence values (1 away, 2 busy in a
// calendar event, call, presentation or meeting by its status, 3
// available, 4 do not disturb, else offline) are not a buddy's presence
// types. A plain model made with ns::make.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

// The core's own-presence pair.
struct KeloIMPresenceInfo_s {
    int32_t presence = 0;
    int32_t status = 0;
};

class KLMyPresenceInfo : public ns::Object {
public:
    // Own presence values.
    static constexpr int32_t kAway = 1, kBusy = 2, kAvailable = 3, kDoNotDisturb = 4;
    // Statuses of kBusy.
    static constexpr int32_t kInCalendarEvent = 2, kInCall = 3, kPresenting = 4;

    static ns::Ref<KLMyPresenceInfo> infoWithPresence(int32_t presence, int32_t status);
    static ns::Ref<KLMyPresenceInfo> infoWithPresenceInfo(const KeloIMPresenceInfo_s& info);
    // Fills the three fields; without the core's app interface the
    // screen-reader text stays empty.
    void initWithPresence(int32_t presence, int32_t status);

    // The key of the description and the image's name of a presence.
    static const char* descriptionKeyFor(int32_t presence, int32_t status);
    static const char* imageNameFor(int32_t presence, int32_t status);
    static constexpr const char* kAccessibilityFormat = "Kelo, %@, %@, %@ account";

    std::string statusDescription;
    ns::Ref<ns::Image> presenceImage;
    std::string accessibilityString;
};
