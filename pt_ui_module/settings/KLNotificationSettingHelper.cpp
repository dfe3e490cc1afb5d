#include "settings/KLNotificationSettingHelper.h"

#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"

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
