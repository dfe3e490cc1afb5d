#include "updates/KLCheckUpdateManager.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXCVPTUIHelper.h"

#include "ns/UserDefaults.h"

KLCheckUpdateManager* KLCheckUpdateManager::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->checkUpdateManager() : nullptr;
}

bool KLCheckUpdateManager::remindShowUpdateWhenMeetExit() const
{
    return ns::UserDefaults::standardUserDefaults()->boolForKey(kExitMeetingRemindKey);
}
