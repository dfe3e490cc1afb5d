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
// The chat list's settings (unread on top, unread badges, channels' own
// notification types) and muting during calls are read from and stored in
// the core's notification-setting manager on every call; without it they
// answer their neutral values. The core's change reports arrive through the
// callback object that registerUICallBack attaches.
// Least form: the receive type, do-not-disturb and snooze still hold the
// values the settings feature last gave them; they move to the core's
// manager with Settings.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class NotificationSettingMgr;
namespace ns_im_notification {
class SettingUICallBack;
}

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

    // The core's manager; null without the core or when it has none.
    static NotificationSettingMgr* getNotifySettingMgr();
    // Attaches the process's callback object (made once, owned by this
    // helper from now on) to the core's settings manager.
    void registerUICallBack();
    bool isUICallBackRegistered() const { return registrations_ > 0; }
    int registrationCount() const { return registrations_; }
    void cleanUp();

    int64_t getReceiveNotifyMessagesType() const { return receiveType_; }
    // A conversation's own setting as the core stores it (the global kinds
    // plus 1); 0 when it has none or without the core's manager.
    int64_t getGroupNotifySettingType(const std::string& sessionId) const;
    // Channels open at their first unread message.
    bool isStartAtFirstUnreadForChannels() const { return startAtFirstUnread_; }
    void setStartAtFirstUnreadForChannels(bool start) { startAtFirstUnread_ = start; }
    void setReceiveNotifyMessagesType(int64_t type) { receiveType_ = type; }
    // Notifications are suppressed during calls and meetings; NO without
    // the core's manager or when it cannot tell.
    bool getNotificationStatusInCall() const;
    // Stores it in the core over the value just read; its answer.
    bool settingMuteNoticeInCall(bool mute);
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
    // Unread chats kept at the top of the list (NO without the core's
    // manager). The core reports a change, which posts
    // kKXSettingSortByUnreadChanged. YES: the core stored it.
    bool keepAllUnreadChannelOnTop() const;
    bool setKeepAllUnreadChannelOnTop(bool onTop);
    // Whether the session shows its unread badge: YES unless the core says
    // it is off (YES for an empty id or without the core's manager).
    bool sessionShowUnreadBadge(const std::string& sessionId) const;
    // Nothing for an empty id or without the core's manager.
    void setShowUnreadBadgeWithSessionID(const std::string& sessionId, bool show);
    // The group's notification kind (0 all, 1 mentions only, 2 nothing),
    // stored in the core as its own setting (1, 2 or 3); any other kind
    // removes the group's own setting. The core's answer; NO for an empty id.
    bool settingGroupNotification(const std::string& sessionId, int64_t notifyType);
    // Unread counts shown for channels; the core reports a change, which
    // posts kKXSettingOnlyShowUnreadForPrivateAndMentions.
    bool showUnreadForChannels() const;
    bool setShowUnreadForChannels(bool show);

    // --- The core's change reports ----------------------------------------------------
    void onUnreadOnTopSettingUpdated();
    void onChannelsUnreadBadgeSettingUpdated();

private:
    int64_t receiveType_ = kNotifyAllMessages;
    bool startAtFirstUnread_ = true;
    bool dnd_ = false;
    int registrations_ = 0;
    int snoozeTurnOffs_ = 0;
    std::optional<KLAutoNotifySettingItem> autoSetting_;
    bool inDNDRange_ = false;
    int64_t snoozeMinutes_ = 0;
    std::optional<double> snoozeStart_;
};

inline constexpr char kKXSettingSortByUnreadChanged[] = "kKXSettingSortByUnreadChanged";
inline constexpr char kKXSettingOnlyShowUnreadForPrivateAndMentions[] = "kKXSettingOnlyShowUnreadForPrivateAndMentions";
