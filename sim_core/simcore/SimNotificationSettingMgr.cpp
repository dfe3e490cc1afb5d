/*
 * Stores notification settings and answers questions about them, with the answer table able to
 * override most results. Most setters follow one order: record the call, ask the table, store the
 * value, then notify the attached callback. The callback runs synchronously after the store, so
 * code that reads the setting back from inside it gets the new value, while a refused set neither
 * stores nor notifies. Whether the quiet schedule or a snooze applies right now is worked out on
 * each call from the stored values and the current clock.
 */
#include "simcore/SimNotificationSettingMgr.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

#include "ns/Date.h"

#include <cmath>
#include <ctime>

namespace simcore {

// The fallback is what the caller gets when the table has no entry for the slot. Setters pass
// true, while state queries pass the computed value, so a test can force either answer.
bool SimNotificationSettingMgr::answer(int slot, bool fallback) const
{
    return core_.answerFor(kInterface, 0, slot, ns::Value(fallback)).toBool();
}

// Records whether a callback was given rather than its address, which would differ between runs.
// Attaching triggers no notification for settings already stored.
void SimNotificationSettingMgr::AttachUICallBack(ns_im_notification::SettingUICallBack* callback)
{
    core_.recorder().recordNamed(kInterface, 0, 0, "AttachUICallBack", {ns::Value(callback != nullptr)});
    callback_ = callback;
}

bool SimNotificationSettingMgr::SetReceiveSetting(const ns_im_notification::ReceiveSetting_s& setting)
{
    core_.recorder().recordNamed(kInterface, 0, 1, "SetReceiveSetting",
                                 {ns::Value(int64_t{setting.kind}), ns::Value(int64_t{setting.detail}),
                                  ns::Value(int64_t{setting.chosen})});
    if (!answer(1, true))
        return false;
    receive = setting;
    // There is no comparison with the old value, so setting the same values again notifies again,
    // unlike SetMuteInCall.
    if (callback_)
        callback_->onBlockAllSettingsUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetReceiveSetting(ns_im_notification::ReceiveSetting_s* setting, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 0, 2, "GetReceiveSetting", {ns::Value(int64_t{reserved})});
    // A null target fails before the table is asked, though the call has already been recorded.
    // The reserved argument is recorded and has no other effect.
    if (!setting || !answer(2, true))
        return false;
    *setting = receive;
    return true;
}

bool SimNotificationSettingMgr::SetSnooze(const ns_im_notification::SnoozeSetting_s& setting)
{
    core_.recorder().recordNamed(kInterface, 0, 3, "SetSnooze", {ns::Value(setting.duration)});
    if (!answer(3, true))
        return false;
    snooze = setting;
    // The start time is taken together with the duration, so setting the same snooze again
    // restarts it from now. IsSnoozeRunning needs both values.
    snoozeSetAt = ns::Date::now().timeIntervalSince1970();
    if (callback_)
        callback_->onSnoozeSettingsUpdated();
    return true;
}

// Hands back the duration as it was set, not the time that remains.
bool SimNotificationSettingMgr::GetSnooze(ns_im_notification::SnoozeSetting_s* setting, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 0, 4, "GetSnooze", {ns::Value(int64_t{reserved})});
    if (!setting || !answer(4, true))
        return false;
    *setting = snooze;
    return true;
}

bool SimNotificationSettingMgr::SetDndSchedule(const ns_im_notification::DndSchedule_s& setting)
{
    core_.recorder().recordNamed(kInterface, 0, 5, "SetDndSchedule",
                                 {ns::Value(int64_t{setting.off}), ns::Value(int64_t{setting.startHour}),
                                  ns::Value(int64_t{setting.startMinute}), ns::Value(int64_t{setting.endHour}),
                                  ns::Value(int64_t{setting.endMinute})});
    if (!answer(5, true))
        return false;
    // The outgoing times must be copied before schedule is overwritten. Changing 22:00-07:00 to
    // 23:00-06:00 leaves 22:00-07:00 as history; the off flag is not part of it.
    historySchedule = {schedule.startHour, schedule.startMinute, schedule.endHour, schedule.endMinute};
    hasHistorySchedule = true;
    schedule = setting;
    if (callback_)
        callback_->onDNDSettingsUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetDndSchedule(ns_im_notification::DndSchedule_s* setting, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 0, 6, "GetDndSchedule", {ns::Value(int64_t{reserved})});
    if (!setting || !answer(6, true))
        return false;
    *setting = schedule;
    return true;
}

bool SimNotificationSettingMgr::SetDndNow(int32_t status)
{
    core_.recorder().recordNamed(kInterface, 0, 7, "SetDndNow", {ns::Value(int64_t{status})});
    if (!answer(7, true))
        return false;
    dndNow = status;
    if (callback_)
        callback_->onDNDNowSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetDndNow(int32_t* status, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 0, 8, "GetDndNow", {ns::Value(int64_t{reserved})});
    if (!status || !answer(8, true))
        return false;
    *status = dndNow;
    return true;
}

bool SimNotificationSettingMgr::GetHistoryDndSchedule(ns_im_notification::HistoryDndSchedule_s* setting)
{
    core_.recorder().recordNamed(kInterface, 0, 9, "GetHistoryDndSchedule", {});
    // Until a schedule change has been accepted there is no earlier schedule, so the call fails
    // and leaves the target untouched.
    if (!setting || !hasHistorySchedule || !answer(9, true))
        return false;
    *setting = historySchedule;
    return true;
}

bool SimNotificationSettingMgr::IsNowInDndSchedule()
{
    core_.recorder().recordNamed(kInterface, 0, 18, "IsNowInDndSchedule", {});
    // A nonzero off disables the schedule, so the times are not examined; the table can still
    // force true.
    if (schedule.off != 0)
        return answer(18, false);
    const auto now = static_cast<time_t>(std::floor(ns::Date::now().timeIntervalSince1970()));
    std::tm local{};
    localtime_r(&now, &local);
    // Times are compared as minutes since local midnight, so seconds are ignored and 22:30 becomes
    // 1350.
    const int minute = local.tm_hour * 60 + local.tm_min;
    const int start = schedule.startHour * 60 + schedule.startMinute;
    const int end = schedule.endHour * 60 + schedule.endMinute;
    // The end minute is excluded, and a start later than the end means the window crosses
    // midnight. For 22:00-07:00 (1320 to 420), 23:30 is 1410 and 03:00 is 180, both inside, while
    // noon at 720 is outside. Equal start and end give an empty window.
    const bool inside = start <= end ? (minute >= start && minute < end) : (minute >= start || minute < end);
    return answer(18, inside);
}

bool SimNotificationSettingMgr::IsSnoozeRunning()
{
    core_.recorder().recordNamed(kInterface, 0, 19, "IsSnoozeRunning", {});
    const double elapsed = ns::Date::now().timeIntervalSince1970() - snoozeSetAt;
    // The duration is in minutes and the clock in seconds: a snooze of 30 runs while less than
    // 1800 seconds have passed. A duration of 0 or less counts as not running.
    return answer(19, snooze.duration > 0 && elapsed < double(snooze.duration) * 60);
}

bool SimNotificationSettingMgr::SetMuteInCall(int32_t mute)
{
    core_.recorder().recordNamed(kInterface, 0, 10, "SetMuteInCall", {ns::Value(int64_t{mute})});
    if (!answer(10, true))
        return false;
    // The comparison has to come before the store, or it would find no difference and the callback
    // would not fire. Setting an unchanged value still returns true.
    const bool changed = muteInCall != mute;
    muteInCall = mute;
    if (changed && callback_)
        callback_->onInCallSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetMuteInCall(int32_t* mute, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 0, 11, "GetMuteInCall", {ns::Value(int64_t{reserved})});
    if (!mute || !answer(11, true))
        return false;
    *mute = muteInCall;
    return true;
}

bool SimNotificationSettingMgr::SetMucSettings(const std::vector<ns_im_notification::MucNotifySetting_s>& settings)
{
    // The whole batch is recorded in the caller's order, including type 0 entries, even if the
    // table then refuses it.
    ns::Array arguments;
    for (const auto& setting : settings)
        arguments.push_back(ns::Value(ns::Array{ns::Value(std::string(setting.sessionId)),
                                                ns::Value(int64_t{setting.type})}));
    core_.recorder().recordNamed(kInterface, 0, 12, "SetMucSettings", {ns::Value(std::move(arguments))});
    if (!answer(12, true))
        return false;
    for (const auto& setting : settings) {
        // Type 0 is represented by having no entry, so it erases the session. Entries apply in
        // order and the last one wins: type 2 followed by type 0 for the same session leaves
        // nothing stored.
        if (setting.type == 0)
            mucTypes.erase(std::string(setting.sessionId));
        else
            mucTypes[std::string(setting.sessionId)] = setting.type;
    }
    // One notification covers the whole batch, and it is sent even when the list is empty.
    if (callback_)
        callback_->onMucSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetMucSettings(std::vector<ns_im_notification::MucNotifySetting_s>& settings)
{
    core_.recorder().recordNamed(kInterface, 0, 13, "GetMucSettings", {});
    if (!answer(13, true))
        return false;
    // The caller's list is cleared only after acceptance, so a refusal leaves it as it was.
    // Sessions set to type 0 do not appear in the result.
    settings.clear();
    for (const auto& [session, type] : mucTypes)
        settings.push_back({Rnx::CStringT<char>(session), type});
    return true;
}

bool SimNotificationSettingMgr::SetKeepUnreadChannelsOnTop(bool onTop)
{
    core_.recorder().recordNamed(kInterface, 0, 22, "SetKeepUnreadChannelsOnTop", {ns::Value(onTop)});
    if (!answer(22, true))
        return false;
    // Compared before storing, as in SetMuteInCall, so the callback fires only on a real change.
    const bool changed = keepUnreadOnTop != onTop;
    keepUnreadOnTop = onTop;
    if (changed && callback_)
        callback_->onUnreadOnTopSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetKeepUnreadChannelsOnTop()
{
    core_.recorder().recordNamed(kInterface, 0, 23, "GetKeepUnreadChannelsOnTop", {});
    // The stored flag is the fallback, so a table entry for slot 23 hides it without changing it.
    // False here means the setting is off or was overridden, not that the call failed.
    return answer(23, keepUnreadOnTop);
}

bool SimNotificationSettingMgr::SetChannelUnreadCount(bool show)
{
    core_.recorder().recordNamed(kInterface, 0, 24, "SetChannelUnreadCount", {ns::Value(show)});
    if (!answer(24, true))
        return false;
    const bool changed = channelUnreadCount != show;
    channelUnreadCount = show;
    if (changed && callback_)
        callback_->onChannelsUnreadBadgeSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetChannelUnreadCount()
{
    core_.recorder().recordNamed(kInterface, 0, 25, "GetChannelUnreadCount", {});
    return answer(25, channelUnreadCount);
}

void SimNotificationSettingMgr::SetSessionUnreadBadge(const Rnx::CStringT<char>& sessionId, bool show)
{
    core_.recorder().record(
        {kInterface, 0, 26, "SetSessionUnreadBadge", {ns::Value(std::string(sessionId)), ns::Value(show)}});
    // Stored without asking the table and without a callback. False has to be stored explicitly,
    // because a session with no entry reads as shown.
    unreadBadges[std::string(sessionId)] = show;
}

int32_t SimNotificationSettingMgr::GetSessionUnreadBadge(const Rnx::CStringT<char>& sessionId)
{
    core_.recorder().recordNamed(kInterface, 0, 27, "GetSessionUnreadBadge", {ns::Value(std::string(sessionId))});
    const auto found = unreadBadges.find(std::string(sessionId));
    // The condition groups as (no entry or true), so a session that was never set gives 1 and one
    // set to false gives 0.
    return found == unreadBadges.end() || found->second ? 1 : 0;
}

} // namespace simcore
