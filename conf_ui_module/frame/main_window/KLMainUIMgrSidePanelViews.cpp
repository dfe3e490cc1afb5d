// The three panels that dock in the side panel or open in windows of their
// own: the decision, and attaching and detaching the panel. The window keeps
// its frame here; widening it for the panel and the panel's width drag are
// the docking feature's.
#include "frame/main_window/KLMainUIMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"

#include "chat/KXConfChatMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Window.h"

// Shared test of the three open methods: true docks the panel, false sends it to the other branch.
// A missing helper counts as no share being sent, while a missing share manager counts as this
// app's windows being left out. So a share that includes this app's windows still allows docking,
// provided that there is no pop-out flag and no full screen.
bool KLMainUIMgr::isAbleToDockPanel(bool popOutFlag) const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    const bool sendingOthers =
        helper && helper->isSendingSharing() && !(share && share->isEnableShareKeloWindows());
    return !sendingOthers && !popOutFlag && !isFullScreen_;
}

// Without a panel manager the call is dropped before the flag changes, so showSidePanel_ does not
// become true for a panel that cannot appear.
void KLMainUIMgr::showSidePanel()
{
    if (showSidePanel_ || !sidePanelMgr_)
        return;
    auto protect = ns::protect(this);
    auto side = sidePanelMgr_;
    showSidePanel_ = true;
    side->showSidePanelView();
    // Read once the view is shown and stored before the relayout, so the stored width is current
    // when relayoutUI() runs.
    sidePanelWidth_ = side->getSidePanelWidth();
    relayoutUI();
}

// Works even when the panel manager is gone: the flag is cleared and the window laid out again in
// any case.
void KLMainUIMgr::hideSidePanel()
{
    if (!showSidePanel_)
        return;
    auto protect = ns::protect(this);
    if (auto side = sidePanelMgr_)
        side->hideSidePanelView();
    showSidePanel_ = false;
    relayoutUI();
}

void KLMainUIMgr::openParticipantPanel()
{
    auto protect = ns::protect(this);
    if (auto toolbar = toolbarController_)
        toolbar->stopParticipantFlash();
    auto plist = plistMgr_;
    if (!plist)
        return;
    plist->resetSearchField();
    auto side = sidePanelMgr_;
    // A docked list returns from this branch; a refused one, or a missing panel manager, falls
    // through to the list's own window below.
    if (side && isAbleToDockPanel(side->isPopupParticipantWindowEnabled())) {
        side->addParticipantView();
        plist->updateUI();
        plist->plistViewDidVisible();
        return;
    }
    // The list's view may have been docked before, so its own window gets it back before being
    // shown; otherwise the window could open without its content.
    plist->moveViewToSuperView(plist->window()->contentView());
    plist->updateUI();
    plist->showWindow();
    plist->plistViewDidVisible();
}

// The window and the docked view are tested independently, and the second test also catches a
// collapsed view.
void KLMainUIMgr::closeParticipantPanel()
{
    auto protect = ns::protect(this);
    auto plist = plistMgr_;
    if (plist && plist->isPlistWindowShowing())
        plist->close();
    auto side = sidePanelMgr_;
    if (side && (side->isParticipantViewInSidePanel() || side->isParticipantViewCollapsed()))
        side->removeParticipantView();
}

void KLMainUIMgr::openChatWithChatId(uint32_t chatId)
{
    auto protect = ns::protect(this);
    if (auto toolbar = toolbarController_)
        toolbar->stopChatFlash();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto chat = ns::protect(registry ? registry->chatMgr() : nullptr);
    auto side = sidePanelMgr_;
    // A missing chat manager does not stop docking: the view is added, but no user is selected and
    // no unread count is reset.
    if (side && isAbleToDockPanel(side->isPopupChatWindowEnabled())) {
        if (!side->isChatViewInSidePanel())
            side->addChatView();
        if (chat)
            chat->selectChatUser(chatId);
    } else if (chat) {
        chat->showChatWindow(chatId);
    }
    if (chat) {
        chat->setUnread(0);
        chat->reloadMessages();
    }
}

void KLMainUIMgr::closeChat()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto chat = ns::protect(registry ? registry->chatMgr() : nullptr);
    // The chat's own window is closed only if it is open; the docked view is then handled by its
    // own test.
    if (chat && chat->isChatWindowOpening())
        chat->closeChat();
    auto side = sidePanelMgr_;
    if (side && (side->isChatViewInSidePanel() || side->isChatViewCollapsed()))
        side->removeChatView();
}

void KLMainUIMgr::openCloseCaptionPanel()
{
    auto protect = ns::protect(this);
    auto side = sidePanelMgr_;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (side && isAbleToDockPanel(side->isPopupCloseCaptionWindowEnabled())) {
        // Docked captions need only a visible panel, and showSidePanel() returns at once when it
        // already is.
        if (side->isCloseCaptionViewInSidePanel())
            showSidePanel();
        else
            side->addCloseCaptionView();
    } else if (auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr)) {
        captions->dockBacktoPanel();
    }
    // Runs after each branch, also when there was neither a panel nor a captions manager to act
    // on.
    if (auto toolbar = toolbarController_) {
        toolbar->updateClosedCaptionButton(true);
        toolbar->hideCCTip();
    }
}

void KLMainUIMgr::closeCloseCaptionPanel()
{
    auto protect = ns::protect(this);
    auto side = sidePanelMgr_;
    // Taken out of the panel first; closePanel() then follows even for captions that were not
    // docked.
    if (side && side->isCloseCaptionViewInSidePanel())
        side->removeCloseCaptionView();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr))
        captions->closePanel();
}
