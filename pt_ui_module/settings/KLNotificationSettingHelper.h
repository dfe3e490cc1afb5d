#pragma once
// KLNotificationSettingHelper: the user's notification settings as the
// user interface needs them (which chat messages notify, quiet during
// calls, do-not-disturb). The loader makes the instance the module uses
// (its settingHelper), which sharedHelper answers; without a loader (before
// it is built or after its teardown) a stand-alone instance answers. The UI
// manager registers the callback with the core at every sign-in. cleanUp
// has no effect: there is nothing to release, but the loader's teardown
// sends it.
//
// Least form: it holds the values the settings feature last gave it;
// reading and storing them through the core's notification-settings
// manager joins with Settings (the core's interface for it is not
// declared yet).

#include "ns/Object.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Posted when do-not-disturb is switched: "DndSwitch" (bool) and "Duration"
// (the snooze minutes as a number, or "0" when it was turned off).
inline constexpr char kSettingDndStatusNotification[] = "SettingDndStatusNotification";
inline constexpr char kDndSwitchKey[] = "DndSwitch";
inline constexpr char kDndDurationKey[] = "Duration";

// The scheduled do-not-disturb period of every day.
struct KLAutoNotifySettingItem {
    int64_t startHour = 0;
    int64_t startMinute = 0;
    int64_t endHour = 0;
    int64_t endMinute = 0;
    bool enableSetting = false;
};

class KLNotificationSettingHelper : public ns::Object {
public:
    // Chat notification kinds.
    static constexpr int64_t kNotifyAllMessages = 0;
    static constexpr int64_t kNotifyPrivateAndMentions = 1;
    static constexpr int64_t kNotifyNothing = 2;

    static KLNotificationSettingHelper* sharedHelper();
    // Drops the stand-alone instance.
    static void resetForTesting();

    KLNotificationSettingHelper();
    ~KLNotificationSettingHelper() override;

    // Registers the module's callback with the core's settings manager.
    void registerUICallBack();
    bool isUICallBackRegistered() const { return registrations_ > 0; }
    int registrationCount() const { return registrations_; }
    void cleanUp();

    int64_t getReceiveNotifyMessagesType() const { return receiveType_; }
    // A conversation's own setting (the global kinds plus 1); 0 when it
    // has none.
    int64_t getGroupNotifySettingType(const std::string& sessionId) const;
    // 0 removes the conversation's own setting.
    void setGroupNotifySettingType(const std::string& sessionId, int64_t type);
    // Channels open at their first unread message.
    bool isStartAtFirstUnreadForChannels() const { return startAtFirstUnread_; }
    void setStartAtFirstUnreadForChannels(bool start) { startAtFirstUnread_ = start; }
    void setReceiveNotifyMessagesType(int64_t type) { receiveType_ = type; }
    // Notifications are suppressed during calls and meetings.
    bool getNotificationStatusInCall() const { return quietInCall_; }
    void setNotificationStatusInCall(bool quiet) { quietInCall_ = quiet; }
    // Snoozed, or inside the do-not-disturb time range now.
    bool isDndStatusInCurrentTime() const { return dnd_; }
    void setDndStatusInCurrentTime(bool dnd) { dnd_ = dnd; }
    // Ends a running snooze and the do-not-disturb period for now (the user
    // set themselves available or away) and announces it
    // (kSettingDndStatusNotification, switch off).
    // Least form: the core's settings manager is not told yet; the state
    // kept here ends.
    void turnOffSnoozeOrSchedule();
    int snoozeTurnOffCount() const { return snoozeTurnOffs_; }

    // --- Snooze and the scheduled period ------------------------------------------------
    // The scheduled period; nullopt when none was given.
    // Least form: the period comes from the settings feature (setter), not
    // yet from the core's settings manager.
    std::optional<KLAutoNotifySettingItem> getAutoNotifySettingTime() const { return autoSetting_; }
    void setAutoNotifySettingTime(std::optional<KLAutoNotifySettingItem> setting) { autoSetting_ = setting; }
    // Whether the scheduled period is running now (the settings feature
    // tells it) / a snooze is running now.
    bool isInDNDRange() const { return inDNDRange_; }
    void setInDNDRange(bool inRange) { inDNDRange_ = inRange; }
    bool isInSnoozeRange() const { return getNotDisturbSettingRemainingDuration() > 0; }
    // Minutes left of the snooze: its length less the whole minutes since it
    // started (the length itself when no start was recorded); 0 without one.
    int64_t getNotDisturbSettingRemainingDuration() const;
    // Starts a snooze of that many minutes now (0 ends it); true when set.
    // Least form: the snooze is kept here; the core's settings manager is
    // not told yet.
    bool settingDoNotDisturbTime(int64_t minutes);
    // --- The chat list's settings -------------------------------------------------------
    // Unread chats kept at the top of the list; a change posts
    // kKXSettingSortByUnreadChanged. YES: the setting was stored.
    bool keepAllUnreadChannelOnTop() const { return keepUnreadOnTop_; }
    bool setKeepAllUnreadChannelOnTop(bool onTop);
    // Whether the session shows its unread badge: YES unless turned off for
    // it (YES for an empty id).
    bool sessionShowUnreadBadge(const std::string& sessionId) const;
    // Nothing for an empty id.
    void setShowUnreadBadgeWithSessionID(const std::string& sessionId, bool show);
    // The group's notification kind (0 all, 1 mentions only, 2 nothing),
    // stored as its own setting (1, 2 or 3). Other kinds are refused.
    bool settingGroupNotification(const std::string& sessionId, int64_t notifyType);
    // Unread counts only for private chats and mentions; a change posts
    // kKXSettingOnlyShowUnreadForPrivateAndMentions.
    bool onlyShowUnreadForPrivateAndMentions() const { return onlyPrivateAndMentions_; }
    void setOnlyShowUnreadForPrivateAndMentions(bool only);

private:
    int64_t receiveType_ = kNotifyAllMessages;
    std::map<std::string, int64_t> sessionTypes_;
    bool startAtFirstUnread_ = true;
    bool quietInCall_ = false;
    bool dnd_ = false;
    int registrations_ = 0;
    int snoozeTurnOffs_ = 0;
    std::optional<KLAutoNotifySettingItem> autoSetting_;
    bool inDNDRange_ = false;
    int64_t snoozeMinutes_ = 0;
    std::optional<double> snoozeStart_;
    bool keepUnreadOnTop_ = false;
    bool onlyPrivateAndMentions_ = false;
    std::map<std::string, bool> hiddenBadges_;
};

inline constexpr char kKXSettingSortByUnreadChanged[] = "kKXSettingSortByUnreadChanged";
inline constexpr char kKXSettingOnlyShowUnreadForPrivateAndMentions[] = "kKXSettingOnlyShowUnreadForPrivateAndMentions";
