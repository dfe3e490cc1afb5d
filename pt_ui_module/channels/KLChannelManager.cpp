/*
 * Puts up the sheets for creating, joining, editing, inviting to, listing, assigning and leaving
 * channels, plus the alert that confirms disbanding one. Each request goes through the manager
 * held by the UI manager, finds a window to show on, and does nothing if either is missing. The
 * create, invite and edit sheets are rebuilt for each showing, while the join, members, assign and
 * leave sheets are made once and reused. A sheet about a channel gets its id before its view is
 * handed to the window. Disbanding also has a request in flight, tracked by lastRequestKey_, which
 * is empty when nothing is pending. cleanUp takes down the sheets, the request and the alert.
 */
#include "channels/KLChannelManager.h"

#include "channels/KLAssignChannelAdminViewController.h"
#include "channels/KLChannelMembersViewController.h"
#include "channels/KLChannelModule.h"
#include "channels/KLCreateChannelViewController.h"
#include "channels/KLEditChannelViewController.h"
#include "channels/KLInviteChannelMembersViewController.h"
#include "channels/KLJoinChannelViewController.h"
#include "channels/KLLeaveChannelViewController.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Error.h"
#include "ns/Format.h"
#include "ns/Window.h"

KLChannelManager::KLChannelManager()
{
    pttrace::record("new KLChannelManager");
}

KLChannelManager::~KLChannelManager()
{
    pttrace::record("delete KLChannelManager");
}

// Can run more than once: a second pass finds the members empty and no request key, so nothing is
// dismissed or cancelled twice.
void KLChannelManager::cleanUp()
{
    pttrace::record("KLChannelManager.cleanUp");
    // Each sheet is moved into a local first, so anything that dismiss or cleanUp calls back into
    // finds the member already empty, while the local keeps the sheet alive until the block ends.
    if (auto sheet = std::move(createChannel_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(joinChannel_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(editChannel_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(members_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(invite_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(assign_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    if (auto sheet = std::move(leave_)) {
        sheet->dismiss();
        sheet->cleanUp();
    }
    cancelLastRequest();
    releaseAlert();
}

// Creates nothing: the result is null while there is no UI manager, so callers have to check it.
KLChannelManager* KLChannelManager::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->channelManager() : nullptr;
}

namespace {

// Null both when there is no main window and when that window is of another type, because the
// dynamic_cast yields null in either case. Callers then show nothing.
KLInvisiblePlainWindow* channelSheetMainWindow()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return dynamic_cast<KLInvisiblePlainWindow*>(main ? main->window() : nullptr);
}

} // namespace

void KLChannelManager::showCreateChannelPanel()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLInvisiblePlainWindow* window = channelSheetMainWindow();
    // Checked before the previous sheet is touched, so a call that cannot show a new sheet leaves
    // the old one in place.
    if (!manager || !window)
        return;
    // A new sheet every time: the previous one goes with its content.
    if (auto previous = std::move(manager->createChannel_)) {
        previous->dismiss();
        previous->cleanUp();
    }
    manager->createChannel_ = ns::make<KLCreateChannelViewController>();
    window->setAlertView(manager->createChannel_->viewRef());
    // This sheet needs an explicit show once its view is on the window; the other sheets here are
    // only handed to setAlertView.
    manager->createChannel_->show();
}

void KLChannelManager::showJoinChannelPanel()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLInvisiblePlainWindow* window = channelSheetMainWindow();
    if (!manager || !window)
        return;
    // Kept between showings, so closing and reopening reuses the same controller and view. The
    // comparison with the window's current alert view below depends on that.
    if (!manager->joinChannel_)
        manager->joinChannel_ = ns::make<KLJoinChannelViewController>();
    ns::Ref<ns::View> sheet = manager->joinChannel_->viewRef();
    // Shown again while on screen: a fresh search all the same.
    if (window->alertView() == sheet.get())
        manager->joinChannel_->viewWillAppear();
    else
        window->setAlertView(sheet);
}

namespace {

// Sheets without a window of their own go on the main window.
ns::Window* sheetWindow(ns::Window* window)
{
    if (window)
        return window;
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main ? main->window() : nullptr;
}

// The window that holds the sheet: the given one's host, or the main
// window's when the given one cannot hold sheets (a sheet asked for from
// a detached panel still shows rather than going nowhere).
KLInvisiblePlainWindow* sheetHost(ns::Window* window)
{
    // A null window becomes the main window first. For a panel with no host the first lookup fails
    // and the second one tries the main window, so the result is null only when neither has a
    // host.
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(sheetWindow(window)))
        return host;
    return KLInvisiblePlainWindow::hostWindow(sheetWindow(nullptr));
}

} // namespace

// Either id is enough: a group id alone, a buddy id alone, or both. Only a call with both empty is
// refused.
void KLChannelManager::showInviteChannelMembersPanel(const std::string& groupId, const std::string& buddyId,
                                                     ns::Window* window)
{
    if (groupId.empty() && buddyId.empty())
        return;
    ns::Window* target = sheetWindow(window);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLInvisiblePlainWindow* host = sheetHost(target);
    if (!manager || !host)
        return;
    // A new sheet every time: the previous one goes with its tokens.
    if (auto previous = std::move(manager->invite_)) {
        previous->dismiss();
        previous->cleanUp();
    }
    manager->invite_ = ns::make<KLInviteChannelMembersViewController>();
    // Both ids are passed on even when one is empty, and before viewRef is asked for, so the sheet
    // has them by the time its view reaches the host.
    manager->invite_->setChannelId(groupId);
    manager->invite_->setBuddyId(buddyId);
    host->setAlertView(manager->invite_->viewRef());
}

void KLChannelManager::showEditChannlePanel(const std::string& groupId, ns::Window* window)
{
    if (groupId.empty())
        return;
    ns::Window* target = sheetWindow(window);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    const ns::Ref<KLSessionGroupAdapter> group = channels ? channels->getChannelById(groupId) : nullptr;
    KLInvisiblePlainWindow* host = sheetHost(target);
    // None for a channel the module does not know.
    if (!manager || !group || !host)
        return;
    if (auto previous = std::move(manager->editChannel_)) {
        previous->dismiss();
        previous->cleanUp();
    }
    manager->editChannel_ = ns::make<KLEditChannelViewController>();
    // The height depends on the kind of group: a room gets kChannelHeight, any other group chat
    // kGroupChatHeight. It is set before the view is requested below.
    manager->editChannel_->setSheetHeight(group->isRoom() ? KLEditChannelViewController::kChannelHeight
                                                          : KLEditChannelViewController::kGroupChatHeight);
    manager->editChannel_->setChannelId(groupId);
    host->setAlertView(manager->editChannel_->viewRef());
}

void KLChannelManager::showChannleMembersPanel(const std::string& groupId, ns::Window* window)
{
    if (groupId.empty())
        return;
    ns::Window* target = sheetWindow(window);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLInvisiblePlainWindow* host = sheetHost(target);
    if (!manager || !host)
        return;
    if (!manager->members_)
        manager->members_ = ns::make<KLChannelMembersViewController>();
    // The controller is shared by all channels, so the id must be set on every call; otherwise a
    // reused sheet would still hold the previous channel's.
    manager->members_->setChannelId(groupId);
    ns::Ref<ns::View> sheet = manager->members_->viewRef();
    // Already on screen: shown again for this channel.
    if (host->alertView() == sheet.get())
        manager->members_->showInfo();
    else
        host->setAlertView(sheet);
}

// The leave flag is handed to the sheet on every call along with the id, because the reused
// controller would otherwise keep the mode of its last showing.
void KLChannelManager::showAssignChannelAdminPanel(const std::string& groupId, bool leave, ns::Window* window)
{
    KLChannelManager* manager = shareInstance();
    KLInvisiblePlainWindow* host = sheetHost(window);
    if (groupId.empty() || !manager || !host)
        return;
    if (!manager->assign_)
        manager->assign_ = ns::make<KLAssignChannelAdminViewController>();
    manager->assign_->setChannelId(groupId);
    manager->assign_->setAssignAndLeave(leave);
    ns::Ref<ns::View> sheet = manager->assign_->viewRef();
    // Already on screen: shown again for this channel and mode.
    if (host->alertView() == sheet.get()) {
        // The view stays on the host, so setAlertView is not called again. The old showing is
        // ended by hand before showInfo starts the next one, and the order matters.
        manager->assign_->viewWillDisappear();
        manager->assign_->showInfo();
    } else {
        host->setAlertView(sheet);
    }
}

void KLChannelManager::showLeaveChannelPanel(const std::string& groupId, ns::Window* window)
{
    KLChannelManager* manager = shareInstance();
    KLInvisiblePlainWindow* host = sheetHost(window);
    if (groupId.empty() || !manager || !host)
        return;
    if (!manager->leave_)
        manager->leave_ = ns::make<KLLeaveChannelViewController>();
    manager->leave_->setChannelId(groupId);
    ns::Ref<ns::View> sheet = manager->leave_->viewRef();
    // Same handling as the assign sheet: when the view is already up, the earlier showing is
    // closed by hand and the new channel is then shown in place.
    if (host->alertView() == sheet.get()) {
        manager->leave_->viewWillDisappear();
        manager->leave_->showChannelInfo();
    } else {
        host->setAlertView(sheet);
    }
}

void KLChannelManager::showDisbandChannelPanel(const std::string& groupId, ns::Window* window)
{
    KLChannelManager* manager = shareInstance();
    KLChannelModule* channels = KLChannelModule::shareInstance();
    ns::Window* target = sheetWindow(window);
    // Needs only a window, not a sheet host, because the alert is shown with showInWindow instead
    // of setAlertView.
    if (groupId.empty() || !manager || !channels || !target)
        return;
    const ns::Ref<KLSessionGroupAdapter> group = channels->getChannelById(groupId);
    if (!group)
        return;
    const auto loc = [](const char* key) { return KXBundleHelper::localizedString(key); };
    const bool room = group->isRoom();
    if (!manager->alert_)
        manager->alert_ = ns::make<KLPopupAlertViewController>();
    KLPopupAlertViewController* alert = manager->alert_.get();
    // A room's title carries its name: if the delete word localizes to Delete and the room is
    // called Design, the title reads Delete "Design". Other group chats get a fixed title without
    // a name.
    alert->setTitleString(room ? ns::str::formatv("%@ \"%@\"", loc(kDeleteKey), group->m_gName)
                               : loc(kDeleteDiscussionKey));
    alert->setContentString(loc(room ? kDeleteChannelInfoKey : kDeleteDiscussionInfoKey));
    alert->setConfirmTitle(loc(room ? kDeleteChannelKey : kDeleteDiscussionKey));
    alert->setShowCancel(true);
    // The manager holds the alert and the alert holds this handler, so a strong capture would be a
    // cycle that keeps both alive.
    const ns::Weak<KLChannelManager> weak = ns::weakRef(manager);
    // Replaced on every showing, since the alert is reused and the handler carries its own copy of
    // the group id. Confirm starts the request and leaves the alert alone here; any other button
    // cancels a pending request and lets the alert go.
    alert->setActionHandler([weak, groupId](int index) {
        auto self = weak.lock();
        if (!self)
            return;
        if (index == KLPopupAlertViewController::kConfirmIndex) {
            self->disbandChannel(groupId);
            return;
        }
        self->cancelLastRequest();
        self->releaseAlert();
    });
    alert->showInWindow(target);
}

void KLChannelManager::disbandChannel(const std::string& groupId)
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // One request at a time: while a key is held, confirming again does nothing. The key is
    // cleared by completion or by cancelLastRequest.
    if (!channels || !lastRequestKey_.empty())
        return;
    // Keeps the manager alive until the returned key has been stored, even if a callback run
    // inside the call drops the last other reference.
    auto protect = ns::protect(this);
    const ns::Weak<KLChannelManager> weak = ns::weakRef(this);
    // A failure at once completes before the call returns, with no key.
    lastRequestKey_ = channels->disbandChannel(groupId, [weak](const std::string&, const ns::Value&, const ns::Error* error) {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared on success and failure alike, so that after an error the user can confirm again.
        self->lastRequestKey_.clear();
        // Only success dismisses the alert from here. The alert may already have been released by
        // the time the answer comes, hence the null check.
        if (!error && self->alert_)
            self->alert_->dismiss();
    });
}

void KLChannelManager::cancelLastRequest()
{
    if (lastRequestKey_.empty())
        return;
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        channels->cancelRequestByKey(lastRequestKey_);
    // Cleared even when there is no channel module to cancel with, since a leftover key would make
    // disbandChannel refuse every later request.
    lastRequestKey_.clear();
}

void KLChannelManager::releaseAlert()
{
    if (auto alert = std::move(alert_)) {
        // The handler is removed before dismiss, so closing the alert cannot call back into the
        // cancel path that led here.
        alert->setActionHandler(nullptr);
        alert->dismiss();
    }
}
