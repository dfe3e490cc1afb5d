#include "channels/KLChannelManager.h"

#include "channels/KLChannelMembersViewController.h"
#include "channels/KLChannelModule.h"
#include "channels/KLCreateChannelViewController.h"
#include "channels/KLEditChannelViewController.h"
#include "channels/KLInviteChannelMembersViewController.h"
#include "channels/KLJoinChannelViewController.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Window.h"

KLChannelManager::KLChannelManager()
{
    pttrace::record("new KLChannelManager");
}

KLChannelManager::~KLChannelManager()
{
    pttrace::record("delete KLChannelManager");
}

void KLChannelManager::cleanUp()
{
    pttrace::record("KLChannelManager.cleanUp");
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
}

namespace {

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
    if (!manager || !window)
        return;
    manager->requestedPanels_.push_back("create");
    // A new sheet every time: the previous one goes with its content.
    if (auto previous = std::move(manager->createChannel_)) {
        previous->dismiss();
        previous->cleanUp();
    }
    manager->createChannel_ = ns::make<KLCreateChannelViewController>();
    window->setAlertView(manager->createChannel_->viewRef());
    manager->createChannel_->show();
}

void KLChannelManager::showJoinChannelPanel()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLInvisiblePlainWindow* window = channelSheetMainWindow();
    if (!manager || !window)
        return;
    manager->requestedPanels_.push_back("join");
    if (!manager->joinChannel_)
        manager->joinChannel_ = ns::make<KLJoinChannelViewController>();
    ns::Ref<ns::View> sheet = manager->joinChannel_->viewRef();
    // Shown again while on screen: a fresh search all the same.
    if (window->alertView() == sheet.get())
        manager->joinChannel_->viewWillAppear();
    else
        window->setAlertView(sheet);
}

void KLChannelManager::notePanel(std::string request, ns::Window* window)
{
    requestedPanels_.push_back(std::move(request));
    requestedWindow_ = window ? ns::weakRef(window) : ns::Weak<ns::Window>();
}

namespace {

void noteChannelPanel(std::string request, ns::Window* window)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChannelManager* manager = ui ? ui->channelManager() : nullptr)
        manager->notePanel(std::move(request), window);
}

// Sheets without a window of their own go on the main window.
ns::Window* sheetWindow(ns::Window* window)
{
    if (window)
        return window;
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main ? main->window() : nullptr;
}

} // namespace

void KLChannelManager::showInviteChannelMembersPanel(const std::string& groupId, const std::string& buddyId,
                                                     ns::Window* window)
{
    if (groupId.empty() && buddyId.empty())
        return;
    ns::Window* target = sheetWindow(window);
    noteChannelPanel("invite " + groupId + " " + buddyId, target);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(target);
    if (!manager || !host)
        return;
    // A new sheet every time: the previous one goes with its tokens.
    if (auto previous = std::move(manager->invite_)) {
        previous->dismiss();
        previous->cleanUp();
    }
    manager->invite_ = ns::make<KLInviteChannelMembersViewController>();
    manager->invite_->setChannelId(groupId);
    manager->invite_->setBuddyId(buddyId);
    host->setAlertView(manager->invite_->viewRef());
}

void KLChannelManager::showEditChannlePanel(const std::string& groupId, ns::Window* window)
{
    if (groupId.empty())
        return;
    ns::Window* target = sheetWindow(window);
    noteChannelPanel("edit " + groupId, target);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    const ns::Ref<KLSessionGroupAdapter> group = channels ? channels->getChannelById(groupId) : nullptr;
    KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(target);
    // None for a channel the module does not know.
    if (!manager || !group || !host)
        return;
    if (auto previous = std::move(manager->editChannel_)) {
        previous->dismiss();
        previous->cleanUp();
    }
    manager->editChannel_ = ns::make<KLEditChannelViewController>();
    manager->editChannel_->setSheetHeight(group->isRoom() ? KLEditChannelViewController::kChannelHeight
                                                          : KLEditChannelViewController::kGroupChatHeight);
    manager->editChannel_->setChannelId(groupId);
    host->setAlertView(manager->editChannel_->viewRef());
}

void KLChannelManager::showAssignChannelAdminPanel(const std::string& groupId, bool leave, ns::Window* window)
{
    if (!groupId.empty())
        noteChannelPanel("assign-admin " + groupId + (leave ? " leave=1" : " leave=0"), sheetWindow(window));
}

void KLChannelManager::showLeaveChannelPanel(const std::string& groupId, ns::Window* window)
{
    if (!groupId.empty())
        noteChannelPanel("leave " + groupId, sheetWindow(window));
}

void KLChannelManager::showDisbandChannelPanel(const std::string& groupId, ns::Window* window)
{
    if (!groupId.empty())
        noteChannelPanel("disband " + groupId, sheetWindow(window));
}

void KLChannelManager::showChannleMembersPanel(const std::string& groupId, ns::Window* window)
{
    if (groupId.empty())
        return;
    ns::Window* target = sheetWindow(window);
    noteChannelPanel("members " + groupId, target);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* manager = ui ? ui->channelManager() : nullptr;
    KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(target);
    if (!manager || !host)
        return;
    if (!manager->members_)
        manager->members_ = ns::make<KLChannelMembersViewController>();
    manager->members_->setChannelId(groupId);
    ns::Ref<ns::View> sheet = manager->members_->viewRef();
    // Already on screen: shown again for this channel.
    if (host->alertView() == sheet.get())
        manager->members_->showInfo();
    else
        host->setAlertView(sheet);
}
