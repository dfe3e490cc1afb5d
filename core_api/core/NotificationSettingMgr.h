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

} // namespace ns_im_notification

class NotificationSettingMgr {
public:
    // Slot 0: the object that receives the change reports.
    virtual void AttachUICallBack(ns_im_notification::SettingUICallBack* callback) = 0;
    CV_RESERVED_SLOT(1) // SetReceiveSetting
    CV_RESERVED_SLOT(2) // GetReceiveSetting
    CV_RESERVED_SLOT(3) // SetSnooze
    CV_RESERVED_SLOT(4) // GetSnooze
    CV_RESERVED_SLOT(5) // SetDndSchedule
    CV_RESERVED_SLOT(6) // GetDndSchedule
    CV_RESERVED_SLOT(7) // SetDndNow
    CV_RESERVED_SLOT(8) // GetDndNow
    CV_RESERVED_SLOT(9) // GetHistoryDndSchedule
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
    CV_RESERVED_SLOT(18) // IsNowInDndSchedule
    CV_RESERVED_SLOT(19) // IsSnoozeRunning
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
