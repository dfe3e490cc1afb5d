#include "settings/KLNotificationSettingHelper.h"

namespace notification_setting_detail {

ns::Ref<KLNotificationSettingHelper>& sharedNotificationSettingHelper()
{
    static ns::Ref<KLNotificationSettingHelper> helper;
    return helper;
}

} // namespace notification_setting_detail

KLNotificationSettingHelper* KLNotificationSettingHelper::sharedHelper()
{
    auto& helper = notification_setting_detail::sharedNotificationSettingHelper();
    if (!helper)
        helper = ns::make<KLNotificationSettingHelper>();
    return helper.get();
}

void KLNotificationSettingHelper::resetForTesting()
{
    notification_setting_detail::sharedNotificationSettingHelper().reset();
}
