#include "frame/KLPTUIEventCenter.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "login/KLLoginMgr.h"

#include "ns/NotificationCenter.h"

namespace {

KLLoginMgr* eventCenterLoginMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->loginMgr() : nullptr;
}

void eventCenterSignOut(const ns::Notification& notification)
{
    if (KLLoginMgr* login = eventCenterLoginMgr())
        login->signOutWithSwichAccount(KXPTSinkEventHandler::parseNotify(notification).toBool());
}

void eventCenterLoginFinished(const ns::Notification&)
{
    if (KLLoginMgr* login = eventCenterLoginMgr())
        login->createMainWindow();
}

// The notifications observed, in registration order, and their handlers.
struct EventCenterRoute {
    const char* name;
    void (*handle)(const ns::Notification& notification);
};

constexpr EventCenterRoute kEventCenterRoutes[] = {
    {kNoti_SignOut, &eventCenterSignOut},
    {kNoti_Login_FB_Login_Finished, &eventCenterLoginFinished},
};

} // namespace

KLPTUIEventCenter::KLPTUIEventCenter()
{
    pttrace::record("new KLPTUIEventCenter");
}

KLPTUIEventCenter::~KLPTUIEventCenter()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    pttrace::record("delete KLPTUIEventCenter");
}

void KLPTUIEventCenter::init()
{
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(
        std::static_pointer_cast<KLPTUIEventCenter>(self()));
    initComponents();
}

void KLPTUIEventCenter::initComponents()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    for (const EventCenterRoute& route : kEventCenterRoutes)
        center.addObserver(this, route.name, nullptr, route.handle);
}

void KLPTUIEventCenter::cleanUp()
{
    pttrace::record("KLPTUIEventCenter.cleanUp");
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(nullptr);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLPTUIEventCenter::eventChangedWithType(int, int, const ns::Value&) {}

ns::Value KLPTUIEventCenter::getEventValueForType(int, int)
{
    return {};
}
