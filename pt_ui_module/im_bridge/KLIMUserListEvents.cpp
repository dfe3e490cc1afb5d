/*
 * Applies the user's new presence to the messenger, the snooze setting and the main window, and
 * separately asks for the last messages of the first chats. init subscribes to the notification,
 * whose handler does the presence work; the destructor ends the subscription.
 */
#include "im_bridge/KLIMUserListEvents.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

KLIMUserListEvents::~KLIMUserListEvents()
{
    // The observer's lambda holds a bare this, so it must be gone before the object is.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
}

void KLIMUserListEvents::init()
{
    initNotifications();
}

void KLIMUserListEvents::initNotifications()
{
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kIMUserStatusChanged, nullptr,
        [this](const ns::Notification& notification) { onSendUserStatusChange(notification); });
}

void KLIMUserListEvents::onSendUserStatusChange(const ns::Notification& notification)
{
    const int64_t status = notification[kIMUserStatusKey].toInt64();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    // Keeps this object alive until the handler returns, even if one of the calls below drops its
    // last outside reference.
    auto protect = ns::protect(this);
    messenger->setPresenct(int32_t(status));
    if (status == 1 || status == 3) {
        if (KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper())
            settings->turnOffSnoozeOrSchedule();
    }
    // Each manager may be missing; the presence is already set by then, and just the button
    // refresh is skipped.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* mainWindow = ui ? ui->ptMainWindowMgr() : nullptr;
    if (KLMainTabsMgr* tabs = mainWindow ? mainWindow->mainTabsMgr() : nullptr)
        tabs->updateUserButton();
}

void KLIMUserListEvents::updateChatsListLastMessage()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    const auto sessions = messenger->getChatSessions();
    std::vector<std::string> ids;
    // The limit counts list positions, not collected ids: with 20 sessions and two blank ones
    // among the first 15, 13 ids are sent.
    for (size_t i = 0; i < sessions.size() && i < kLastMessageSessions; ++i) {
        if (sessions[i] && !sessions[i]->getSessionID().empty())
            ids.push_back(sessions[i]->getSessionID());
    }
    if (!ids.empty())
        messenger->searchSessionLastMessageCtx(ids);
}
