#pragma once
// SimNotificationSettingMgr: the simulated core's chat notification
// settings. It records every call, keeps what it is told and, as the real
// core does, tells the attached callback object when a setting changed.
// Getters answer failure when the core's answer table says false for their
// slot. Main thread only.

#include "core/NotificationSettingMgr.h"

#include <map>
#include <string>

namespace simcore {

class SimCore;

class SimNotificationSettingMgr final : public NotificationSettingMgr {
public:
    static constexpr const char* kInterface = "NotificationSettingMgr";

    explicit SimNotificationSettingMgr(SimCore& core) : core_(core) {}

    // --- The model (not recorded) ---------------------------------------------------
    ns_im_notification::SettingUICallBack* callback() const { return callback_; }
    int32_t muteInCall = 0;
    bool keepUnreadOnTop = false;
    bool channelUnreadCount = true;
    std::map<std::string, int32_t> mucTypes;
    std::map<std::string, bool> unreadBadges;
    ns_im_notification::ReceiveSetting_s receive;
    ns_im_notification::SnoozeSetting_s snooze;
    // When the snooze was set (seconds since 1970 on the platform clock).
    double snoozeSetAt = 0;
    ns_im_notification::DndSchedule_s schedule;
    ns_im_notification::HistoryDndSchedule_s historySchedule;
    bool hasHistorySchedule = false;
    int32_t dndNow = 0;

    // --- NotificationSettingMgr (recorded) ------------------------------------------
    void AttachUICallBack(ns_im_notification::SettingUICallBack* callback) override;
    bool SetReceiveSetting(const ns_im_notification::ReceiveSetting_s& setting) override;
    bool GetReceiveSetting(ns_im_notification::ReceiveSetting_s* setting, int32_t reserved) override;
    // A snooze runs from when it is set for its duration.
    bool SetSnooze(const ns_im_notification::SnoozeSetting_s& snooze) override;
    bool GetSnooze(ns_im_notification::SnoozeSetting_s* snooze, int32_t reserved) override;
    // The schedule replaced becomes the previous one.
    bool SetDndSchedule(const ns_im_notification::DndSchedule_s& schedule) override;
    bool GetDndSchedule(ns_im_notification::DndSchedule_s* schedule, int32_t reserved) override;
    bool SetDndNow(int32_t status) override;
    bool GetDndNow(int32_t* status, int32_t reserved) override;
    // False until a schedule was replaced.
    bool GetHistoryDndSchedule(ns_im_notification::HistoryDndSchedule_s* schedule) override;
    // The local time of day (the platform clock, the process's time zone)
    // from the start up to the end, across midnight when the end comes first.
    bool IsNowInDndSchedule() override;
    bool IsSnoozeRunning() override;
    bool SetMuteInCall(int32_t mute) override;
    bool GetMuteInCall(int32_t* mute, int32_t reserved) override;
    // Type 0 removes the conversation's own setting.
    bool SetMucSettings(const std::vector<ns_im_notification::MucNotifySetting_s>& settings) override;
    bool GetMucSettings(std::vector<ns_im_notification::MucNotifySetting_s>& settings) override;
    bool SetKeepUnreadChannelsOnTop(bool onTop) override;
    bool GetKeepUnreadChannelsOnTop() override;
    bool SetChannelUnreadCount(bool show) override;
    bool GetChannelUnreadCount() override;
    void SetSessionUnreadBadge(const Rnx::CStringT<char>& sessionId, bool show) override;
    int32_t GetSessionUnreadBadge(const Rnx::CStringT<char>& sessionId) override;

private:
    bool answer(int slot, bool fallback) const;

    SimCore& core_;
    ns_im_notification::SettingUICallBack* callback_ = nullptr;
};

} // namespace simcore
