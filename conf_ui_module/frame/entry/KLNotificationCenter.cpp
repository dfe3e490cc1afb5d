#include "frame/entry/KLNotificationCenter.h"

#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

namespace {

constexpr const char* kNotiSDKConfReady = "Noti_SDK_Conf_Ready";

} // namespace

KLNotificationCenter::~KLNotificationCenter()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLNotificationCenter::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNotiConfReady, nullptr, [this](const ns::Notification&) { confReadyNotification(); });
    center.addObserver(this, kNotiConfFail, nullptr, [](const ns::Notification& n) {
        if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
            loader->confFailedWithError(KXConfEventHandler::parseNotify(n).toInt32());
    });
}

void KLNotificationCenter::postMessage(const std::string& name, const ns::Value& dict) const
{
    if (name.empty())
        return;
    ns::NotificationCenter::defaultCenter().postNotification(
        ns::Notification(name, nullptr, dict.isDict() ? dict.dictValue() : ns::Dict()));
}

void KLNotificationCenter::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
}

void KLNotificationCenter::confReadyNotification()
{
    auto protect = ns::protect(this);
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onConfReady();
    postMessage(kNotiSDKConfReady, ns::Value());
}
