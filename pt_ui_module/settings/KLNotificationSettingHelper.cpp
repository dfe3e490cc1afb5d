/*
 * Translates between the notification kinds the user interface uses and the records of the core's
 * settings manager. The receive type, the schedule and the snooze are changed by reading the
 * core's record, altering some fields and writing it back, so the other fields survive and a
 * failed read stops the write. Changes travel the other way through one callback object, which
 * passes them to the helper that registered last; the helper then restarts its snooze clock or
 * posts a notification. No reports arrive until registerUICallBack has run with a manager present,
 * and cleanUp detaches the callback again.
 */
#include "settings/KLNotificationSettingHelper.h"

#include "adapters/KXAppAdapterBase.h"
#include "core/ICVPTAppAPI.h"
#include "core/NotificationSettingMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"

#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "ns/Value.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

// The core's change reports, handed to the helper that registered last.
// One object per process, attached at every sign-in; the owner is held
// weakly so a report after the helper is gone does nothing.
class KLNotifyUICallBack final : public ns_im_notification::SettingUICallBack {
public:
    void setOwner(KLNotificationSettingHelper* owner)
    {
        // Cleared first, so a null owner simply leaves the callback without one.
        owner_.reset();
        if (owner)
            owner_ = ns::refOf(owner);
    }
    // The strong reference ends on return, so the pointer is only for comparing, as cleanUp does,
    // and not for keeping.
    KLNotificationSettingHelper* owner() const { return owner_.lock().get(); }

    // The empty handlers drop their reports. The settings read through the manager are not cached
    // in the helper, so the next getter call sees the new value anyway.
    void onBlockAllSettingsUpdated() override {}
    void onDNDSettingsUpdated() override {}
    void onSnoozeSettingsUpdated() override
    {
        // The locked reference keeps the helper alive until the handler returns.
        if (auto owner = owner_.lock())
            owner->onSnoozeSettingsUpdated();
    }
    void onInCallSettingUpdated() override {}
    void onDNDNowSettingUpdated() override {}
    void onMucSettingUpdated() override {}
    void onReserved8() override {}
    void onReserved9() override {}
    void onUnreadOnTopSettingUpdated() override
    {
        if (auto owner = owner_.lock())
            owner->onUnreadOnTopSettingUpdated();
    }
    void onChannelsUnreadBadgeSettingUpdated() override
    {
        if (auto owner = owner_.lock())
            owner->onChannelsUnreadBadgeSettingUpdated();
    }
    // Badge and count changes end in the same notification.
    void onChannelsUnreadCountSettingUpdated() override { onChannelsUnreadBadgeSettingUpdated(); }
    // Least form: the hint-line option's migration joins with Settings.
    void onHintLineOptionUpdated() override {}

private:
    ns::Weak<KLNotificationSettingHelper> owner_;
};

namespace notification_setting_detail {

// Returned by reference so that sharedHelper can fill the slot and resetForTesting can empty it.
ns::Ref<KLNotificationSettingHelper>& standaloneNotificationSettingHelper()
{
    static ns::Ref<KLNotificationSettingHelper> helper;
    return helper;
}

// Static storage keeps the address handed to the core valid while helpers come and go.
KLNotifyUICallBack& notifyUICallBack()
{
    static KLNotifyUICallBack callback;
    return callback;
}

} // namespace notification_setting_detail

NotificationSettingMgr* KLNotificationSettingHelper::getNotifySettingMgr()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    return app ? app->GetNotificationSettingMgr() : nullptr;
}

KLNotificationSettingHelper* KLNotificationSettingHelper::sharedHelper()
{
    // The loader is asked on every call, so the answer can change from the stand-alone helper to
    // the loader's. Fetch it anew rather than keep the pointer: the snooze start and the
    // registration count belong to one instance and are not carried over.
    if (KXLoader* loader = KXLoader::sharedInstance()) {
        if (KLNotificationSettingHelper* owned = loader->settingHelper())
            return owned;
    }
    auto& helper = notification_setting_detail::standaloneNotificationSettingHelper();
    if (!helper)
        helper = ns::make<KLNotificationSettingHelper>();
    return helper.get();
}

void KLNotificationSettingHelper::resetForTesting()
{
    notification_setting_detail::standaloneNotificationSettingHelper().reset();
}

KLNotificationSettingHelper::KLNotificationSettingHelper()
{
    pttrace::record("new KLNotificationSettingHelper");
}

KLNotificationSettingHelper::~KLNotificationSettingHelper()
{
    pttrace::record("delete KLNotificationSettingHelper");
}

void KLNotificationSettingHelper::registerUICallBack()
{
    pttrace::record("KLNotificationSettingHelper.registerUICallBack");
    // Counts the calls, including those made while the core has no manager to attach to.
    ++registrations_;
    KLNotifyUICallBack& callback = notification_setting_detail::notifyUICallBack();
    // The owner is set before attaching, so a report sent during the attach would already find
    // this helper.
    callback.setOwner(this);
    if (NotificationSettingMgr* mgr = getNotifySettingMgr())
        mgr->AttachUICallBack(&callback);
}

void KLNotificationSettingHelper::cleanUp()
{
    pttrace::record("KLNotificationSettingHelper.cleanUp");
    // The callback lives in this module: the core lets go of it before the
    // module may be unloaded.
    KLNotifyUICallBack& callback = notification_setting_detail::notifyUICallBack();
    // Another helper may have registered since; detaching now would cut off its reports.
    if (callback.owner() != this)
        return;
    // Done even without a manager, so that a late report finds no owner and does nothing.
    callback.setOwner(nullptr);
    if (NotificationSettingMgr* mgr = getNotifySettingMgr())
        mgr->AttachUICallBack(nullptr);
}

int64_t KLNotificationSettingHelper::getGroupNotifySettingType(const std::string& sessionId) const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    std::vector<ns_im_notification::MucNotifySetting_s> settings;
    // An unreadable list answers 0, the same as a session that has no entry, so callers cannot
    // tell the two apart.
    if (!mgr || !mgr->GetMucSettings(settings))
        return 0;
    for (const auto& setting : settings) {
        if (std::string(setting.sessionId) == sessionId)
            return setting.type;
    }
    return 0;
}

bool KLNotificationSettingHelper::getNotificationStatusInCall() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    int32_t mute = 0;
    return mgr && mgr->GetMuteInCall(&mute, 0) && mute != 0;
}

bool KLNotificationSettingHelper::settingMuteNoticeInCall(bool mute)
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    int32_t current = 0;
    // The read serves as a check: when the core cannot give the current value, nothing is written.
    if (!mgr || !mgr->GetMuteInCall(&current, 0))
        return false;
    return mgr->SetMuteInCall(mute ? 1 : 0);
}

int64_t KLNotificationSettingHelper::getReceiveNotifyMessagesType() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    ns_im_notification::ReceiveSetting_s setting;
    if (!mgr || !mgr->GetReceiveSetting(&setting, 0))
        return kNotifyAllMessages;
    // Kind 2 decides alone, whatever the detail is. Kind 1 needs detail 4 to count as private and
    // mentions; every other pair reads as all messages.
    if (setting.kind == 2)
        return kNotifyNothing;
    return setting.kind == 1 && setting.detail == 4 ? kNotifyPrivateAndMentions : kNotifyAllMessages;
}

bool KLNotificationSettingHelper::settingReceiveNotifyMsgType(int64_t type)
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    ns_im_notification::ReceiveSetting_s setting;
    if (!mgr || !mgr->GetReceiveSetting(&setting, 0))
        return false;
    setting.chosen = 1;
    // (kind, detail) per type; another type keeps what the core holds.
    static constexpr std::pair<int32_t, int32_t> kKinds[] = {{1, 1}, {1, 4}, {2, 1}};
    // The type is also the index into the table, so this range test guards the access. Type 1
    // stores the pair (1, 4), which getReceiveNotifyMessagesType reads back as 1. A type of 7
    // leaves kind and detail alone, but the record is still written with chosen set.
    if (type >= kNotifyAllMessages && type <= kNotifyNothing)
        std::tie(setting.kind, setting.detail) = kKinds[type];
    return mgr->SetReceiveSetting(setting);
}

void KLNotificationSettingHelper::turnOffSnoozeOrSchedule()
{
    // A snooze and the schedule can both be in force, so each is tested on its own.
    if (isInSnoozeRange())
        settingDoNotDisturbTime(0);
    if (isInDNDRange()) {
        // Without a previous schedule there are no hours to write, and this step is skipped.
        if (std::optional<KLAutoNotifySettingItem> previous = getHistoryDndSettingItem())
            settingAutoNotifyTime(previous->startHour, previous->startMinute, previous->endHour, previous->endMinute,
                                  false);
    }
    // Posted after the writes, so observers that read the settings again do so after them.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kSettingDndStatusNotification, nullptr,
        ns::Dict{{kDndSwitchKey, ns::Value(false)}, {kDndDurationKey, ns::Value("0")}});
}

std::optional<KLAutoNotifySettingItem> KLNotificationSettingHelper::getAutoNotifySettingTime() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    ns_im_notification::DndSchedule_s schedule;
    if (!mgr || !mgr->GetDndSchedule(&schedule, 0))
        return std::nullopt;
    return KLAutoNotifySettingItem{schedule.startHour, schedule.startMinute, schedule.endHour, schedule.endMinute,
                                   schedule.off == 0};
}

std::optional<KLAutoNotifySettingItem> KLNotificationSettingHelper::getHistoryDndSettingItem() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    ns_im_notification::HistoryDndSchedule_s previous;
    if (!mgr || !mgr->GetHistoryDndSchedule(&previous))
        return std::nullopt;
    return KLAutoNotifySettingItem{previous.startHour, previous.startMinute, previous.endHour, previous.endMinute,
                                   false};
}

bool KLNotificationSettingHelper::settingAutoNotifyTime(int64_t startHour, int64_t startMinute, int64_t endHour,
                                                        int64_t endMinute, bool enableDnd)
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    ns_im_notification::DndSchedule_s schedule;
    if (!mgr || !mgr->GetDndSchedule(&schedule, 0))
        return false;
    // The core keeps an off flag, the reverse of the switch passed in. Only these five fields
    // change. The hours and minutes are narrowed to 32 bits without a range check, so the caller
    // must pass valid ones.
    schedule.off = enableDnd ? 0 : 1;
    schedule.startHour = static_cast<int32_t>(startHour);
    schedule.startMinute = static_cast<int32_t>(startMinute);
    schedule.endHour = static_cast<int32_t>(endHour);
    schedule.endMinute = static_cast<int32_t>(endMinute);
    return mgr->SetDndSchedule(schedule);
}

bool KLNotificationSettingHelper::isInDNDRange() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    return mgr && mgr->IsNowInDndSchedule();
}

bool KLNotificationSettingHelper::isInSnoozeRange() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    return mgr && mgr->IsSnoozeRunning();
}

int64_t KLNotificationSettingHelper::getNotDisturbSettingDuration() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    ns_im_notification::SnoozeSetting_s snooze;
    // 0 also stands for a record that could not be read, not only for a snooze of no length.
    if (!mgr || !mgr->GetSnooze(&snooze, 0))
        return 0;
    return snooze.duration;
}

int64_t KLNotificationSettingHelper::getNotDisturbSettingRemainingDuration() const
{
    const int64_t duration = getNotDisturbSettingDuration();
    if (!snoozeStart_)
        return duration;
    // A snooze of 60 minutes begun 150 seconds ago gives 2.5, floored to 2, so 58 remain. This
    // uses the wall clock, so setting the clock moves the result: 30 seconds before the start
    // gives -0.5, floored to -1, and 61 remain.
    const double elapsed = ns::Date::now().timeIntervalSince1970() - *snoozeStart_;
    return duration - static_cast<int64_t>(std::floor(elapsed / 60));
}

bool KLNotificationSettingHelper::settingDoNotDisturbTime(int64_t minutes)
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    ns_im_notification::SnoozeSetting_s snooze;
    if (!mgr || !mgr->GetSnooze(&snooze, 0))
        return false;
    snooze.duration = minutes;
    // Noted before the write, so it is in place if the core reports the change from within
    // SetSnooze; that report would just set it again.
    snoozeStart_ = ns::Date::now().timeIntervalSince1970();
    return mgr->SetSnooze(snooze);
}

// The report carries no time, so its arrival counts as the start. This also covers a snooze that
// was not set through this helper.
void KLNotificationSettingHelper::onSnoozeSettingsUpdated()
{
    snoozeStart_ = ns::Date::now().timeIntervalSince1970();
}

bool KLNotificationSettingHelper::keepAllUnreadChannelOnTop() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    return mgr && mgr->GetKeepUnreadChannelsOnTop();
}

bool KLNotificationSettingHelper::setKeepAllUnreadChannelOnTop(bool onTop)
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    return mgr && mgr->SetKeepUnreadChannelsOnTop(onTop);
}

bool KLNotificationSettingHelper::sessionShowUnreadBadge(const std::string& sessionId) const
{
    // An empty id is turned into a null manager, so the single test below covers both cases.
    NotificationSettingMgr* mgr = sessionId.empty() ? nullptr : getNotifySettingMgr();
    // Only an answer of exactly 1 shows the badge.
    return !mgr || mgr->GetSessionUnreadBadge(Rnx::CStringT<char>(sessionId)) == 1;
}

void KLNotificationSettingHelper::setShowUnreadBadgeWithSessionID(const std::string& sessionId, bool show)
{
    if (NotificationSettingMgr* mgr = sessionId.empty() ? nullptr : getNotifySettingMgr())
        mgr->SetSessionUnreadBadge(Rnx::CStringT<char>(sessionId), show);
}

bool KLNotificationSettingHelper::settingGroupNotification(const std::string& sessionId, int64_t notifyType)
{
    NotificationSettingMgr* mgr = sessionId.empty() ? nullptr : getNotifySettingMgr();
    if (!mgr)
        return false;
    const bool known = notifyType >= kNotifyAllMessages && notifyType <= kNotifyNothing;
    ns_im_notification::MucNotifySetting_s setting;
    setting.sessionId = Rnx::CStringT<char>(sessionId);
    // Shifted by one to keep 0 free for "no setting of its own": kind 2 is stored as 3, and an
    // unknown kind such as 7 as 0. getGroupNotifySettingType returns the stored number, so a
    // caller must take 1 off to get back to the kind.
    setting.type = known ? static_cast<int32_t>(notifyType + 1) : 0;
    return mgr->SetMucSettings({setting});
}

bool KLNotificationSettingHelper::showUnreadForChannels() const
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    return mgr && mgr->GetChannelUnreadCount();
}

bool KLNotificationSettingHelper::setShowUnreadForChannels(bool show)
{
    NotificationSettingMgr* mgr = getNotifySettingMgr();
    // False means either no manager or a refusal by the core. Nothing is posted from here;
    // observers hear of the change through the core's report.
    return mgr && mgr->SetChannelUnreadCount(show);
}

// The notification carries no value, so observers must ask keepAllUnreadChannelOnTop for the new
// state.
void KLNotificationSettingHelper::onUnreadOnTopSettingUpdated()
{
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingSortByUnreadChanged, nullptr);
}

// Reached from both the badge and the count report. The notification does not say which, so
// observers should read both settings again.
void KLNotificationSettingHelper::onChannelsUnreadBadgeSettingUpdated()
{
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingOnlyShowUnreadForPrivateAndMentions,
                                                                 nullptr);
}
