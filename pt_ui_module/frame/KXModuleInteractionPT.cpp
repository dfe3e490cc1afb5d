#include "frame/KXModuleInteractionPT.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"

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
        if (KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr)
            ui->handleReopen(notification[kIsReopenActivityKey].toBool());
    });
    center.addObserver(this, kNoti_ConfRequestPTForceQuitting, nullptr,
                       [](const ns::Notification&) { ns::Application::shared().terminate(); });
}

void KXModuleInteractionPT::cleanUp()
{
    pttrace::record("KXModuleInteractionPT.cleanUp");
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}
