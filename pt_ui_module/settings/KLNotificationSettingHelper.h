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
// The receive type, the snooze, the do-not-disturb schedule, the chat
// list's settings (unread on top, unread badges, channels' own
// notification types) and muting during calls are read from and stored in
// the core's notification-setting manager on every call; without it they
// answer their neutral values. Only the snooze's start time lives here (in
// memory). The core's change reports arrive through the callback object
// that registerUICallBack attaches.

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

    // 2 when the core's kind is 2, 1 for kind 1 with detail 4, else 0 (also
    // without the core's manager).
    int64_t getReceiveNotifyMessagesType() const;
    // Stores the global type (0 all, 1 private and mentions, 2 nothing) over
    // the core's record; the core's answer, NO when it cannot be read.
    bool settingReceiveNotifyMsgType(int64_t type);
    // A conversation's own setting as the core stores it (the global kinds
    // plus 1); 0 when it has none or without the core's manager.
    int64_t getGroupNotifySettingType(const std::string& sessionId) const;
    // Channels open at their first unread message.
    // Least form: kept here; the core's hint-line option joins with Settings.
    bool isStartAtFirstUnreadForChannels() const { return startAtFirstUnread_; }
    void setStartAtFirstUnreadForChannels(bool start) { startAtFirstUnread_ = start; }
    // Notifications are suppressed during calls and meetings; NO without
    // the core's manager or when it cannot tell.
    bool getNotificationStatusInCall() const;
    // Stores it in the core over the value just read; its answer.
    bool settingMuteNoticeInCall(bool mute);
    // A snooze runs, or now lies in the schedule.
    bool isDndStatusInCurrentTime() const { return isInSnoozeRange() || isInDNDRange(); }
    // Ends a running snooze and, when now lies in the schedule, turns the
    // schedule off on the previous schedule's hours; then announces it
    // (kSettingDndStatusNotification, switch off) in every case.
    void turnOffSnoozeOrSchedule();

    // --- Snooze and the scheduled period ------------------------------------------------
    // The core's schedule, its switch on when the core's off flag is 0;
    // nullopt when it cannot be read.
    std::optional<KLAutoNotifySettingItem> getAutoNotifySettingTime() const;
    // The previous schedule's hours, switch off; nullopt when none.
    std::optional<KLAutoNotifySettingItem> getHistoryDndSettingItem() const;
    // Stores the schedule over the core's record; the core's answer.
    bool settingAutoNotifyTime(int64_t startHour, int64_t startMinute, int64_t endHour, int64_t endMinute,
                               bool enableDnd);
    // The core says now lies in the schedule / a snooze runs.
    bool isInDNDRange() const;
    bool isInSnoozeRange() const;
    // The snooze's length in minutes as the core keeps it.
    int64_t getNotDisturbSettingDuration() const;
    // Minutes left of the snooze: its length less the whole minutes since it
    // started here (the length itself when it did not start in this run).
    // Not held at 0: past the end it goes below while the core still
    // reports the old length.
    int64_t getNotDisturbSettingRemainingDuration() const;
    // Starts a snooze of that many minutes now (0 ends it); the core's
    // answer, NO when its record cannot be read.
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
    // The core changed the snooze: it runs from now.
    void onSnoozeSettingsUpdated();
    void onUnreadOnTopSettingUpdated();
    void onChannelsUnreadBadgeSettingUpdated();

private:
    bool startAtFirstUnread_ = true;
    int registrations_ = 0;
    std::optional<double> snoozeStart_;
};

inline constexpr char kKXSettingSortByUnreadChanged[] = "kKXSettingSortByUnreadChanged";
inline constexpr char kKXSettingOnlyShowUnreadForPrivateAndMentions[] = "kKXSettingOnlyShowUnreadForPrivateAndMentions";
