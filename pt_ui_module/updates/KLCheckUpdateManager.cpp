/*
 * Decides from a stored flag which window a check leads to, and announces that flag to observers
 * whenever it is set.
 */
#include "updates/KLCheckUpdateManager.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXCVPTUIHelper.h"

#include "ns/NotificationCenter.h"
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

void KLCheckUpdateManager::setNewVersionAvailable(bool available)
{
    // Stored before posting, so observers that query the manager read the new value. Setting the
    // same value again still posts.
    newVersionAvailable_ = available;
    ns::NotificationCenter::defaultCenter().postNotificationName(kNewVersionReadyNotification, nullptr);
}

void KLCheckUpdateManager::checkUpdate()
{
    checkStarted_ = true;
    if (isNewVersionAvailable())
        showNewVersionWindow();
    else
        showNoNewVersionWindow();
}
