#include "frame/loader/KXConfUILoader.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/IRnxConfMgrAPI.h"

namespace {

ns::Ref<KXConfUILoader>& confUILoaderInstance()
{
    static ns::Ref<KXConfUILoader> loader;
    return loader;
}

} // namespace

void KXConfUILoader::initUILoader()
{
    if (confUILoaderInstance())
        return;
    auto loader = ns::make<KXConfUILoader>();
    loader->init();
    confUILoaderInstance() = std::move(loader);
}

KXConfUILoader* KXConfUILoader::sharedInstance()
{
    return confUILoaderInstance().get();
}

void KXConfUILoader::uninitUILoader()
{
    confUILoaderInstance().reset();
}

void KXConfUILoader::setSharedInstanceForTesting(ns::Ref<KXConfUILoader> loader)
{
    confUILoaderInstance() = std::move(loader);
}

void KXConfUILoader::init()
{
    KXLeaveConfConfirmWindowController::sharedLeaveWindow()->onMeetingUICreated();
}

void KXConfUILoader::createUI()
{
    KXConfUIMgr::initUIMgr();
    if (KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr())
        registry->initUI();
}

KXLeaveConfConfirmWindowController* KXConfUILoader::leaveConfirmController() const
{
    return KXLeaveConfConfirmWindowController::sharedLeaveWindow();
}

IRnxConfMgrAPI* KXConfUILoader::getConfAPI() const
{
    return g_pConfUI ? g_pConfUI->GetConfMgrAPI() : nullptr;
}

IRnxConfContext* KXConfUILoader::getConfContext() const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api ? api->GetConfContext() : nullptr;
}

void KXConfUILoader::showMeetingUI(bool) {}

void KXConfUILoader::showVerifyInfoWindow() {}

void KXConfUILoader::onVerifyResult(int) {}

void KXConfUILoader::onRequestRealNameAuthSMS(int) {}
