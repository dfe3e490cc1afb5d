#pragma once
// KLNotificationMgr: the module's system notifications. It delivers new
// chat messages to the system notification centre and acts when the user
// clicks one or replies in it; as the centre's delegate it also handles the
// activation of notifications delivered elsewhere (a contact became
// available). Its state is what the centre holds: a conversation has at
// most one alert there.
//
// One per process, made on first use (sharedInstance, which makes it the
// centre's delegate); the UI manager starts it at sign-in with messaging
// (initComponents) and cleans it up at sign-out (cleanUp, which also drops
// the delegate), after which it can start again. Main thread.
//
// What a notification may do depends on the system version: nothing below
// 8; replies and removals from 9 on.

#include "ns/Object.h"
#include "ns/UserNotificationCenter.h"

#include <string>

class KLNotificationMgr : public ns::Object, public ns::UserNotificationCenterDelegate {
public:
    // User-information keys of the notifications built or read here.
    static constexpr const char* kSessionIDKey = "sessionID";
    static constexpr const char* kUserAvailableKey = "UserAvailable";
    static constexpr const char* kJidKey = "jid";
    static constexpr const char* kActionTypeKey = "actionType";
    static constexpr const char* kNotifiTypeKey = "notifiType";
    static constexpr const char* kReminderNotifiType = "reminder";
    static constexpr const char* kMeetingIDKey = "meetingID";
    static constexpr const char* kTypeNumKey = "typeNum";
    static constexpr const char* kVanityMeetingIDKey = "vanityMeetingID";
    static constexpr const char* kMeetingEncodedPasswordKey = "meetingEncodedPassword";
    // Keys of the reminder the settings pass on.
    static constexpr const char* kReminderTypeKey = "reminderType";
    static constexpr const char* kReminderActionTypeKey = "reminderActionType";
    static constexpr const char* kMeetingLocationKey = "meetingLocation";
    static constexpr const char* kMeetingNumStrKey = "meetingNumStr";
    static constexpr const char* kReminderIDKey = "reminderID";
    static constexpr const char* kMeetingTitleKey = "meetingTitle";
    static constexpr const char* kReminderTimeKey = "reminderTime";
    // The conversation that lists contact requests.
    static constexpr const char* kContactRequestSessionID = "ContactRequestSessionID";
    // The icon of a group's generated picture.
    static constexpr const char* kGroupIconImage = "GroupIcon";
    // Contact-request alerts: a request (0), and answers to the user's own
    // request, accepted (1) or declined (2).
    static constexpr int kSubscribeRequest = 0;
    static constexpr int kSubscribeAccepted = 1;
    static constexpr int kSubscribeDeclined = 2;

    static KLNotificationMgr* sharedInstance();
    // cleanUp, then drops the shared manager.
    static void releaseInstance();
    static void resetForTesting();

    KLNotificationMgr();
    ~KLNotificationMgr() override;

    // --- Lifecycle --------------------------------------------------------------------
    // Listens to the contacts module's requests and answers.
    void initComponents();
    // Stops listening and stops being the centre's delegate.
    void cleanUp();
    bool isStarted() const { return started_; }

    // --- Delivering ---------------------------------------------------------------------
    // A chat-message alert; nothing for an unknown conversation or message,
    // for the user's own message, or below version 8. Replaces the
    // conversation's previous alert.
    void showMsgNotificationWithMsgId(const std::string& msgId, const std::string& senderId,
                                      const std::string& sessionId, bool isScreenSaving, bool isPromptVoice);

    // A contact-request alert: "<name> <text>" of the request or answer;
    // nothing for an empty id or an unknown contact.
    void notifySubscribeRequestWithPeerJid(const std::string& jid, int actionType);

    // Shows ("reminderActionType" 0) or withdraws (1) a meeting reminder;
    // from version 9 on only.
    void upcomingMeetingReminderWithMeetingInfo(const ns::Dict& info);

    // --- Delivered notifications (from version 9) --------------------------------
    // The first delivered notification of that conversation / reminder; null
    // for an empty id.
    ns::Ref<ns::UserNotification> hasDeliveredNotificationWithSessionID(const std::string& sessionId) const;
    ns::Ref<ns::UserNotification> hasDeliveredNotificationWithReminderID(const std::string& reminderId) const;
    void removeUserNotificationWithSessionID(const std::string& sessionId);
    void removeUserNotificationWithReminderID(const std::string& reminderId);
    // Removes every delivered meeting reminder.
    void deliverAllReminderNotification();

    // --- Centre delegate -----------------------------------------------------------------
    bool shouldPresentNotification(ns::UserNotificationCenter*, ns::UserNotification*) override { return true; }
    void didActivateNotification(ns::UserNotificationCenter* center, ns::UserNotification* notification) override;
    void didDismissAlert(ns::UserNotificationCenter* center, ns::UserNotification* notification) override;
    // A contact-request alert was clicked: with requests waiting, the
    // requests' conversation opens (the contact's details when chat is
    // disabled).
    void onClickNoSessionIDUserNotification(ns::UserNotification* notification);

    // The system version as the gates count it (8, 9, ...).
    static int systemVersion();

private:
    // A clicked reminder joins or starts its meeting; false when it names none.
    bool startMeetingOfReminder(const ns::UserNotification& notification);

    bool started_ = false;
};
