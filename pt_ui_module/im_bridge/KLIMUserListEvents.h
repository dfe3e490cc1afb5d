#pragma once
// KLIMUserListEvents: the signed-in user's own presence changes, as the
// profile menu posts them, and the refresh of the chat list's last
// messages. Owned by KLIMMsgSinkWrapper; main thread only.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Notification;
}

// Posted by the profile menu with the new presence as "IMUserStatus" (3
// available, 1 away, ...).
inline constexpr char kIMUserStatusChanged[] = "IMUserStatusChanged";
inline constexpr char kIMUserStatusKey[] = "IMUserStatus";

class KLIMUserListEvents : public ns::Object {
public:
    // How many of the chat list's first sessions have their last message refreshed.
    static constexpr size_t kLastMessageSessions = 15;

    KLIMUserListEvents() = default;
    ~KLIMUserListEvents() override;

    // Observes kIMUserStatusChanged.
    void init();
    void initNotifications();
    // Nothing to do for these three: the events object keeps no state.
    void cleanup() {}
    void loginFinished(bool) {}
    void onConnectRetrurn(int32_t) {}

    // Sets the presence through the messenger; available (3) and away (1)
    // end a snooze; the main window's user button is refreshed.
    void onSendUserStatusChange(const ns::Notification& notification);
    // Asks the core for the last-message context of the first 15 sessions
    // that have an identifier.
    void updateChatsListLastMessage();
};
