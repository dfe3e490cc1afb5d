#include "frame/entry/KLNotificationCenter.h"

#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

namespace {

constexpr const char* kNotiSDKConfReady = "Noti_SDK_Conf_Ready";
constexpr const char* kUserVideoStatusChangedAfterDelay = "userVideoStatusChangedAfterDelay";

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
    center.addObserver(this, kNotiUserActiveVideo, nullptr, [this](const ns::Notification& n) {
        activeVideoChanged(uint32_t(KXConfEventHandler::parseNotify(n).toInt64()));
    });
    center.addObserver(this, kNotiUserVideoStatus, nullptr, [this](const ns::Notification&) {
        ns::cancelPerforms(this, kUserVideoStatusChangedAfterDelay);
        ns::perform(this, kUserVideoStatusChangedAfterDelay, kVideoStatusDelay,
                    [] { userVideoStatusChangedAfterDelay(); });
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

void KLNotificationCenter::activeVideoChanged(uint32_t userId)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto controller = ns::protect(main ? main->activeVideoController() : nullptr))
        controller->activeVideoChangedByUserId(userId);
}

void KLNotificationCenter::userVideoStatusChangedAfterDelay()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (!main)
        return;
    auto protect = ns::protect(main);
    if (auto video = ns::protect(main->mainViewController()))
        video->updateWhenUserVideoStatusChanged();
    // The speaker's picture follows a video that started or stopped.
    if (auto active = ns::protect(main->activeVideoController()))
        active->userVideoStatusChanged();
}
