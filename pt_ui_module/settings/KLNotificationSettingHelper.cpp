#include "settings/KLNotificationSettingHelper.h"

#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"

KLNotificationSettingHelper* KLNotificationSettingHelper::sharedHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->settingHelper() : nullptr;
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
