#include "frame/KXPTSystemHelper.h"

#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/WorkspaceNotifications.h"

KXPTSystemHelper::KXPTSystemHelper()
{
    pttrace::record("new KXPTSystemHelper");
}

KXPTSystemHelper::~KXPTSystemHelper()
{
    KXPTSystemHelper::cleanUp();
    pttrace::record("delete KXPTSystemHelper");
}

void KXPTSystemHelper::init()
{
    isSystemShuttingDown_ = false;
    ns::workspaceNotificationCenter().addObserver(this, ns::NSWorkspaceWillPowerOffNotification, nullptr,
                                                  [this](const ns::Notification&) { systemWillPowerOff(); });
}

void KXPTSystemHelper::cleanUp()
{
    pttrace::record("KXPTSystemHelper.cleanUp");
    ns::workspaceNotificationCenter().removeObserver(this);
    isSystemShuttingDown_ = false;
}

void KXPTSystemHelper::systemWillPowerOff()
{
    KXLoader* loader = KXLoader::sharedInstance();
    // In a meeting the normal quit path asks the meeting module to confirm.
    if (loader && loader->isInMeeting())
        return;
    isSystemShuttingDown_ = true;
    // The system is ending the session: nothing left to save may hold it up.
    ns::ProcessInfo::processInfo().enableSuddenTermination();
    if (loader)
        loader->cleanBeforeShuttingDown();
    ns::Application::shared().terminate();
}
