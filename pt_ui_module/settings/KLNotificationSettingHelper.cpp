#include "settings/KLNotificationSettingHelper.h"

#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"

#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "ns/Value.h"

#include <algorithm>
#include <cmath>

namespace notification_setting_detail {

ns::Ref<KLNotificationSettingHelper>& standaloneNotificationSettingHelper()
{
    static ns::Ref<KLNotificationSettingHelper> helper;
    return helper;
}

} // namespace notification_setting_detail

KLNotificationSettingHelper* KLNotificationSettingHelper::sharedHelper()
{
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
    ++registrations_;
}

void KLNotificationSettingHelper::cleanUp()
{
    pttrace::record("KLNotificationSettingHelper.cleanUp");
}

int64_t KLNotificationSettingHelper::getGroupNotifySettingType(const std::string& sessionId) const
{
    const auto found = sessionTypes_.find(sessionId);
    return found == sessionTypes_.end() ? 0 : found->second;
}

void KLNotificationSettingHelper::setGroupNotifySettingType(const std::string& sessionId, int64_t type)
{
    if (type == 0)
        sessionTypes_.erase(sessionId);
    else
        sessionTypes_[sessionId] = type;
}

void KLNotificationSettingHelper::turnOffSnoozeOrSchedule()
{
    dnd_ = false;
    inDNDRange_ = false;
    snoozeMinutes_ = 0;
    snoozeStart_.reset();
    ++snoozeTurnOffs_;
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kSettingDndStatusNotification, nullptr,
        ns::Dict{{kDndSwitchKey, ns::Value(false)}, {kDndDurationKey, ns::Value("0")}});
}

int64_t KLNotificationSettingHelper::getNotDisturbSettingRemainingDuration() const
{
    if (snoozeMinutes_ <= 0)
        return 0;
    if (!snoozeStart_)
        return snoozeMinutes_;
    const double elapsed = ns::Date::now().timeIntervalSince1970() - *snoozeStart_;
    const auto minutes = static_cast<int64_t>(std::floor(std::max(0.0, elapsed) / 60));
    return std::max<int64_t>(0, snoozeMinutes_ - minutes);
}

bool KLNotificationSettingHelper::settingDoNotDisturbTime(int64_t minutes)
{
    snoozeMinutes_ = std::max<int64_t>(0, minutes);
    snoozeStart_ = ns::Date::now().timeIntervalSince1970();
    dnd_ = snoozeMinutes_ > 0 || inDNDRange_;
    return true;
}
bool KLNotificationSettingHelper::setKeepAllUnreadChannelOnTop(bool onTop)
{
    if (keepUnreadOnTop_ == onTop)
        return true;
    keepUnreadOnTop_ = onTop;
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingSortByUnreadChanged, nullptr);
    return true;
}

bool KLNotificationSettingHelper::sessionShowUnreadBadge(const std::string& sessionId) const
{
    const auto found = sessionId.empty() ? hiddenBadges_.end() : hiddenBadges_.find(sessionId);
    return found == hiddenBadges_.end() || found->second;
}

void KLNotificationSettingHelper::setShowUnreadBadgeWithSessionID(const std::string& sessionId, bool show)
{
    if (sessionId.empty())
        return;
    hiddenBadges_[sessionId] = show;
}

bool KLNotificationSettingHelper::settingGroupNotification(const std::string& sessionId, int64_t notifyType)
{
    if (sessionId.empty() || notifyType < kNotifyAllMessages || notifyType > kNotifyNothing)
        return false;
    setGroupNotifySettingType(sessionId, notifyType + 1);
    return true;
}

void KLNotificationSettingHelper::setOnlyShowUnreadForPrivateAndMentions(bool only)
{
    if (onlyPrivateAndMentions_ == only)
        return;
    onlyPrivateAndMentions_ = only;
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingOnlyShowUnreadForPrivateAndMentions,
                                                                 nullptr);
}
