#pragma once
// NotificationSettingMgr: the messaging core's store of the user's chat
// notification settings, handed out by the app interface's
// GetNotificationSettingMgr (null when the core has none). Owned by the
// core. Each "Get" operation fills its record and answers success; the core
// tells the attached SettingUICallBack when a setting changed. One slot per
// line; reserved slots keep the places of operations not called yet, named
// in their comments.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

namespace ns_im_notification {

// The core's change reports; the core keeps the object until another is
// attached.
class SettingUICallBack {
public:
    virtual ~SettingUICallBack() = default;
    virtual void onBlockAllSettingsUpdated() = 0;
    virtual void onDNDSettingsUpdated() = 0;
    virtual void onSnoozeSettingsUpdated() = 0;
    virtual void onInCallSettingUpdated() = 0;
    virtual void onDNDNowSettingUpdated() = 0;
    virtual void onMucSettingUpdated() = 0;
    virtual void onReserved8() = 0;
    virtual void onReserved9() = 0;
    virtual void onUnreadOnTopSettingUpdated() = 0;
    virtual void onChannelsUnreadBadgeSettingUpdated() = 0;
    // A second report of the same change.
    virtual void onChannelsUnreadCountSettingUpdated() = 0;
    virtual void onHintLineOptionUpdated() = 0;
};

// One conversation's own notification type: 0 none of its own (the global
// type applies), 1 all messages, 2 private messages and mentions, 3 nothing.
struct MucNotifySetting_s {
    Rnx::CStringT<char> sessionId;
    int32_t type = 0;
};

// The global receive setting: kind 1 with detail 1 notifies every message,
// kind 1 with detail 4 private messages and mentions, kind 2 nothing; the
// third field is 1 once the user chose.
struct ReceiveSetting_s {
    int32_t kind = 1;
    int32_t detail = 1;
    int32_t chosen = 0;
};

// A snooze of that many minutes (0: none); the rest is the core's own and
// goes back as it came.
struct SnoozeSetting_s {
    int64_t duration = 0;
    uint8_t opaque[16] = {};
};

// The daily do-not-disturb period; off 0 means it is on.
struct DndSchedule_s {
    int32_t off = 1;
    int32_t startHour = 0;
    int32_t startMinute = 0;
    int32_t endHour = 0;
    int32_t endMinute = 0;
};

// The period set before the current one.
struct HistoryDndSchedule_s {
    int32_t startHour = 0;
    int32_t startMinute = 0;
    int32_t endHour = 0;
    int32_t endMinute = 0;
};

} // namespace ns_im_notification

class NotificationSettingMgr {
public:
    // Slot 0: the object that receives the change reports.
    virtual void AttachUICallBack(ns_im_notification::SettingUICallBack* callback) = 0;
    // Slots 1 to 9: the receive setting, the snooze, the schedule, DND-now
    // and the previous schedule; the getters' second argument is 0.
    virtual bool SetReceiveSetting(const ns_im_notification::ReceiveSetting_s& setting) = 0;
    virtual bool GetReceiveSetting(ns_im_notification::ReceiveSetting_s* setting, int32_t reserved) = 0;
    virtual bool SetSnooze(const ns_im_notification::SnoozeSetting_s& snooze) = 0;
    virtual bool GetSnooze(ns_im_notification::SnoozeSetting_s* snooze, int32_t reserved) = 0;
    virtual bool SetDndSchedule(const ns_im_notification::DndSchedule_s& schedule) = 0;
    virtual bool GetDndSchedule(ns_im_notification::DndSchedule_s* schedule, int32_t reserved) = 0;
    virtual bool SetDndNow(int32_t status) = 0;
    virtual bool GetDndNow(int32_t* status, int32_t reserved) = 0;
    virtual bool GetHistoryDndSchedule(ns_im_notification::HistoryDndSchedule_s* schedule) = 0;
    // Slots 10 and 11: chat notifications held back during meetings and
    // calls (1) or not (0); the getter's second argument is 0.
    virtual bool SetMuteInCall(int32_t mute) = 0;
    virtual bool GetMuteInCall(int32_t* mute, int32_t reserved) = 0;
    // Slots 12 and 13: conversations' own types; the getter fills the
    // records of the conversations that have one.
    virtual bool SetMucSettings(const std::vector<ns_im_notification::MucNotifySetting_s>& settings) = 0;
    virtual bool GetMucSettings(std::vector<ns_im_notification::MucNotifySetting_s>& settings) = 0;
    CV_RESERVED_SLOT(14) // GetExceptionalMucSettings
    CV_RESERVED_SLOT(15) // ResetMucSettings
    CV_RESERVED_SLOT(16) // ChangeExceptionContacts
    CV_RESERVED_SLOT(17) // QueryExceptionContacts
    // Slots 18 and 19: now lies in the schedule (which is on); a snooze runs.
    virtual bool IsNowInDndSchedule() = 0;
    virtual bool IsSnoozeRunning() = 0;
    CV_RESERVED_SLOT(20) // ChangeKeywords
    CV_RESERVED_SLOT(21) // QueryKeywords
    // Slots 22 and 23: unread channels kept at the top of the chat list.
    virtual bool SetKeepUnreadChannelsOnTop(bool onTop) = 0;
    virtual bool GetKeepUnreadChannelsOnTop() = 0;
    // Slots 24 and 25: unread counts shown for channels.
    virtual bool SetChannelUnreadCount(bool show) = 0;
    virtual bool GetChannelUnreadCount() = 0;
    // Slots 26 and 27: one conversation's unread badge; the getter answers
    // 1 when it shows.
    virtual void SetSessionUnreadBadge(const Rnx::CStringT<char>& sessionId, bool show) = 0;
    virtual int32_t GetSessionUnreadBadge(const Rnx::CStringT<char>& sessionId) = 0;

protected:
    ~NotificationSettingMgr() = default;
};
