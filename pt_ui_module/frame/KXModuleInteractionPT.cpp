/*
 * Turns two notifications into actions: a reopen request goes to the UI manager, and a forced quit
 * ends the application. Observing starts at init and ends at cleanUp. The destructor calls cleanUp
 * as well, so releasing the object is enough to detach it.
 */
#include "frame/KXModuleInteractionPT.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"

KXModuleInteractionPT::KXModuleInteractionPT()
{
    pttrace::record("new KXModuleInteractionPT");
}

KXModuleInteractionPT::~KXModuleInteractionPT()
{
    KXModuleInteractionPT::cleanUp();
    pttrace::record("delete KXModuleInteractionPT");
}

void KXModuleInteractionPT::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_PTDockClick2ReopenWindows, nullptr, [](const ns::Notification& notification) {
        KXLoader* loader = KXLoader::sharedInstance();
        // The loader and its UI manager are looked up at each delivery; if either is null, the
        // request is dropped.
        if (KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr)
            ui->handleReopen(notification[kIsReopenActivityKey].toBool());
    });
    center.addObserver(this, kNoti_ConfRequestPTForceQuitting, nullptr,
                       [](const ns::Notification&) { ns::Application::shared().terminate(); });
}

void KXModuleInteractionPT::cleanUp()
{
    pttrace::record("KXModuleInteractionPT.cleanUp");
    // A phone-call warning asked on this object's behalf must not answer it
    // once it is gone.
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* phone = loader ? loader->sipCallHelper() : nullptr;
    if (KLSipWarningDlgMgr* warning = phone ? phone->existingSipWarningDlgMgr() : nullptr)
        warning->closeWhenDelegateRelease(this);
    // Both observers were registered under this object, so one call removes them both.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}
