// The session information panel's options, their actions, the
// notification row and the members' menu.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelManager.h"
#include "chats/KLChatsMgr.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "search/KLFileManager.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Format.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

// Action types of the option and view-more rows.
enum KLSessionInfoOptionAction : uint64_t {
    // onClickOptionCell compares a row's actionType with these numbers, so they must stay
    // distinct, and a new one needs an entry in its table or a click on that row does nothing.
    // Numbering starts at 1, so an actionType of 0 matches no entry.
    kOptionLeave = 1,
    kOptionEdit = 2,
    kOptionAssignAdmin = 3,
    kOptionDelete = 4,
    // Runs the same handler as kOptionInviteOthers; the session's kind, not the action, decides
    // who is invited.
    kOptionInvite = 5,
    kOptionInviteOthers = 6,
    kOptionAddContact = 7,
    kOptionDeleteContact = 8,
    kOptionAddAutoAnswer = 9,
    kOptionRemoveAutoAnswer = 10,
    kOptionBlock = 11,
    kOptionUnblock = 12,
    // Files and images share one list panel, told apart by a bool in the action table: false for
    // files, true for images.
    kOptionViewAllFiles = 13,
    kOptionViewAllImages = 14,
    kOptionViewAllMembers = 15,
    kOptionClearHistory = 16,
    kOptionAvailableAlert = 17,
};

std::string text(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

KLMessengerAdapter* optionsMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// Null for an empty id as well as when there is no user module, so callers have one null test to
// make for both cases.
ns::Ref<KLBuddyAdapter> buddyOf(const std::string& jid)
{
    KLUserModule* users = KLUserModule::shareInstance();
    return users && !jid.empty() ? users->getBuddyByJId(jid) : nullptr;
}

// The sheets of the options go on the panel's window.
ns::Window* windowOf(KLChatsSessionInfoViewCtrl& panel)
{
    // The loaded test comes first, so that view() is not asked for before the panel has one.
    // Callers then pass a null window on.
    return panel.isViewLoaded() ? panel.view()->window() : nullptr;
}

// A group's invitation goes to its members; a peer's starts a new group chat with them.
void inviteOthers(KLChatsSessionInfoViewCtrl& panel)
{
    // The two calls fill different arguments: a group passes its session id and no person, a peer
    // passes no session id and the person to start with.
    if (panel.isGroupSession()) {
        KLChannelManager::showInviteChannelMembersPanel(panel.sessionID(), {}, windowOf(panel));
        return;
    }
    ns::Ref<KLBuddyAdapter> peer = buddyOf(panel.sessionID());
    // With no buddy found both ids are empty, and the panel still opens without a preselected
    // person.
    KLChannelManager::showInviteChannelMembersPanel({}, peer ? peer->m_jID : std::string(), windowOf(panel));
}

} // namespace

void KLChatsSessionInfoViewCtrl::chatToBuddy(KLBuddyAdapter* buddy)
{
    if (buddy)
        KLPTUIApi::startChatByUserId(buddy->m_jID);
}

void KLChatsSessionInfoViewCtrl::stopForMenuPopup(bool stop)
{
    if (scrollView_)
        scrollView_->setStopForMenuPopup(stop);
}

// The cell hands over its button; the member comes from the cell's object value, which
// viewForTableColumn set. A cell showing another kind of row fails the cast and no menu opens.
void KLChatsSessionInfoViewCtrl::moreButtonClick(ns::Button* button, KLChatsGroupInfoMemberCellView* cell)
{
    auto* member = cell ? dynamic_cast<KLChatsSessionInfoMembersInfo*>(cell->objectValue().objectPointer()) : nullptr;
    if (!button || !member || !member->buddy || sessionID_.empty())
        return;
    // The menu is placed at the button's left edge, offset by its full height: a button 24 high
    // gives the point {0, 24}.
    sessionMenuImpl()->showContactChannelId(member->buddy->m_jID, sessionID_, button,
                                            ns::Point{0, button->frame().size.height});
}

// Keeps the section at a single row: none yet means one is made, one means it is refreshed in
// place, and two or more are left alone. That makes repeated calls harmless to the row count.
void KLChatsSessionInfoViewCtrl::loadNotificationsChildForNode(ns::TreeNode* node)
{
    if (!node || node->childCount() >= 2)
        return;
    const auto type = static_cast<uint64_t>(KLNewCommonAPI::notificationTypeForSession(sessionID_));
    if (node->childCount() == 1) {
        // Updating the existing row object keeps its tree node, so the outline's item for it stays
        // the same. The caller has to reload the item for the new values to show.
        if (auto* row = dynamic_cast<KLChatsSessionInfoNotificationsInfo*>(infoOf(node->childAt(0)))) {
            row->notificationType = type;
            row->isChannel = isChannelSession();
        }
        return;
    }
    auto row = ns::make<KLChatsSessionInfoNotificationsInfo>();
    row->isChannel = isChannelSession();
    row->notificationType = type;
    row->sessionID = sessionID_;
    node->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(row)));
}

// Does nothing while the section is collapsed or absent. When it is open, the row's data is
// refreshed first and the outline reloaded second, because the reload reads that data.
void KLChatsSessionInfoViewCtrl::updateGroupNotificationSettings()
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionNotifications);
    if (!node || !isNodeExpandByType(kSessionInfoSectionNotifications))
        return;
    loadNotificationsChildForNode(node);
    outlineView()->reloadItem(node, true);
}

// --- More options -----------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::loadOptionsChildForNode(ns::TreeNode* node)
{
    if (!node)
        return;
    // Rebuilt, never patched: every title follows the state of now.
    node->removeAllChildren();
    // The notes test must stay first: it wins whatever isGroupSession() answers, and leaves
    // clearing the history as the one option.
    if (isMyNotes_)
        addOptionNodeWithTitle(text("LN_Clear_Chat_History_63356"), kOptionClearHistory, node, false);
    else if (isGroupSession())
        addGroupOptionsToNode(node);
    else
        addPeerOptionsToNode(node);
    // Added after the options on all three paths, so the separator closes the section.
    addSeparatorCellToNode(node);
}

// Without a chat session or group both flags are false, and the user gets the plain member's list
// for a chat: clear history, then leave. An admin sees edit, assign, clear, leave and delete, in
// that order.
void KLChatsSessionInfoViewCtrl::addGroupOptionsToNode(ns::TreeNode* node)
{
    ns::Ref<KLSessionGroupAdapter> group = chatSession_ ? chatSession_->getSessionGroup() : nullptr;
    const bool admin = group && group->amIAdmin();
    const bool channel = group && group->isRoom();
    if (admin) {
        addOptionNodeWithTitle(text(channel ? "LN_Channel_EditChannel_NewIM" : "LN_Chat_EditChannel_NewIM"),
                               kOptionEdit, node, false);
        addOptionNodeWithTitle(text("LN_Assign_ANewAmdin_42604"), kOptionAssignAdmin, node, false);
    }
    addOptionNodeWithTitle(text("LN_Clear_Chat_History_63356"), kOptionClearHistory, node, false);
    // The last argument is true for just the final option of this list: Leave for a member, Delete
    // for an admin. An option added below must take that into account.
    addOptionNodeWithTitle(text(channel ? "Leave Channel" : "Leave Chat"), kOptionLeave, node, !admin);
    if (admin)
        addOptionNodeWithTitle(text(channel ? "Delete Channel" : "Delete Chat"), kOptionDelete, node, true);
}

// Builds the list for a one-to-one chat from the state at this moment, so it has to run again
// after a change of block, contact, alert or auto answer state.
void KLChatsSessionInfoViewCtrl::addPeerOptionsToNode(ns::TreeNode* node)
{
    KLMessengerAdapter* im = optionsMessenger();
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> peer = buddyOf(sessionID_);
    const bool blocked = im && im->isUserBlocked(sessionID_);
    // Asked once, so that adding and deleting the contact never show together.
    const bool canRemove = im && im->canRemoveBuddy(sessionID_);

    // Presence rules the alert out only if the peer is both available and online on a desktop. A
    // peer who is available without a desktop still gets the row, as does one on a desktop but not
    // available.
    if (peer && !peer->isDeactivated && !blocked &&
        !(peer->imPresence == KLMessengerAdapter::kPresenceAvailable && peer->isDesktopOnline) &&
        im->isConnectionGood() && !peer->isKeloRoom && im->canSubscribePresenceAlert(sessionID_))
        addOptionNodeWithTitle(text(peer->isAvailableAlert ? "LN_TurnOffAlert_65418" : "LN_AlertWhenAvailable_65418"),
                               kOptionAvailableAlert, node, false);
    // Not being removable is not enough to offer adding: someone already in the contacts, a
    // deactivated person, or a client where adding is disabled gets no row here.
    if (im && !canRemove && !im->isMyContact(sessionID_) && !im->isAddContactDisable() &&
        !(users && users->isDeactivedBuddy(sessionID_)))
        addOptionNodeWithTitle(text("Add to Contact List"), kOptionAddContact, node, false);
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // With auto response off neither row is shown; with it on exactly one is, chosen by the peer's
    // present membership.
    if (helper && helper->isAutoResponseON()) {
        if (im && im->isAutoAcceptBuddy(sessionID_))
            addOptionNodeWithTitle(text("Remove from Auto Answer Group"), kOptionRemoveAutoAnswer, node, false);
        else
            addOptionNodeWithTitle(text("Add to Auto Answer Group"), kOptionAddAutoAnswer, node, false);
    }
    // Exactly one of the pair is added, from the same blocked value that the alert row above used,
    // so the list cannot contradict itself.
    if (blocked)
        addOptionNodeWithTitle(text("Unblock Contact"), kOptionUnblock, node, false);
    else
        addOptionNodeWithTitle(text("Block Contact"), kOptionBlock, node, false);
    addOptionNodeWithTitle(text("LN_Clear_Chat_History_63356"), kOptionClearHistory, node, false);
    if (canRemove)
        addOptionNodeWithTitle(text("Delete Contact"), kOptionDeleteContact, node, true);
}

// Rebuilds the rows only for an open section, then reloads it with its children. The old row
// objects leave the tree here, so a caller must not go on using one of them.
void KLChatsSessionInfoViewCtrl::updateMoreOptions()
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionOptions);
    if (!node || !isNodeExpandByType(kSessionInfoSectionOptions))
        return;
    loadOptionsChildForNode(node);
    outlineView()->reloadItem(node, true);
}

// --- Actions -----------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::onClickOptionCell(KLChatsSessionInfoOptionsInfo* info)
{
    if (!info)
        return;
    using Panel = KLChatsSessionInfoViewCtrl;
    // A plain function pointer is enough because the handlers capture nothing; the panel reaches
    // them as an argument. Written inside this method, they may also use its private members such
    // as sessionID_.
    struct Action {
        uint64_t type;
        void (*run)(Panel& panel);
    };
    static constexpr Action kActions[] = {
        {kOptionLeave, [](Panel& p) { KLChannelManager::showLeaveChannelPanel(p.sessionID_, windowOf(p)); }},
        {kOptionEdit, [](Panel& p) { KLChannelManager::showEditChannlePanel(p.sessionID_, windowOf(p)); }},
        {kOptionAssignAdmin,
         [](Panel& p) { KLChannelManager::showAssignChannelAdminPanel(p.sessionID_, false, windowOf(p)); }},
        {kOptionDelete, [](Panel& p) { KLChannelManager::showDisbandChannelPanel(p.sessionID_, windowOf(p)); }},
        {kOptionInvite, inviteOthers},
        {kOptionInviteOthers, inviteOthers},
        {kOptionAddContact, [](Panel& p) { p.addToContactList(); }},
        {kOptionDeleteContact, [](Panel& p) { KLUserManager::showRemoveContactPannel(p.sessionID_, windowOf(p)); }},
        {kOptionAddAutoAnswer,
         [](Panel& p) {
             KLMessengerAdapter* im = optionsMessenger();
             // The rows are rebuilt only after the core reports success; the Add row then gives
             // way to Remove if the core now lists the peer.
             if (im && im->addToAutoResponseGroup(p.sessionID_))
                 p.updateMoreOptions();
         }},
        {kOptionRemoveAutoAnswer,
         [](Panel& p) {
             KLMessengerAdapter* im = optionsMessenger();
             if (im && im->removeFromAutoResponseGroup(p.sessionID_))
                 p.updateMoreOptions();
         }},
        {kOptionBlock, [](Panel& p) { KLUserManager::showBlockUserPannel(p.sessionID_, windowOf(p)); }},
        {kOptionUnblock,
         [](Panel& p) {
             // An empty id is held back, so the core is not handed a list with a blank entry.
             if (KLMessengerAdapter* im = optionsMessenger(); im && !p.sessionID_.empty())
                 im->unblockContacts({p.sessionID_});
         }},
        {kOptionViewAllFiles,
         [](Panel& p) { KLFileManager::showFileListPanelBySessionId(p.sessionID_, false, windowOf(p)); }},
        {kOptionViewAllImages,
         [](Panel& p) { KLFileManager::showFileListPanelBySessionId(p.sessionID_, true, windowOf(p)); }},
        {kOptionViewAllMembers,
         [](Panel& p) { KLChannelManager::showChannleMembersPanel(p.sessionID_, windowOf(p)); }},
        {kOptionClearHistory,
         [](Panel& p) {
             if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr(); chats && !p.sessionID_.empty())
                 chats->clearSessionHistoryMessage(p.sessionID_);
         }},
        {kOptionAvailableAlert, [](Panel& p) { p.toggleSubscribeAvailableAlert(); }},
    };
    // The sheet or the core's answer may end the panel.
    auto protect = ns::protect(this);
    for (const Action& action : kActions)
        if (action.type == info->actionType) {
            // The action type was read before this call and info is not touched after it. An
            // action can rebuild the options and so drop the very row that was clicked; keep the
            // return directly behind the call.
            action.run(*this);
            return;
        }
}

void KLChatsSessionInfoViewCtrl::addToContactList()
{
    ns::Ref<KLBuddyAdapter> peer = buddyOf(sessionID_);
    KLMessengerAdapter* im = optionsMessenger();
    if (!peer || !im)
        return;
    // Splits on whether the peer belongs to the same organisation. A colleague is added directly
    // and a temporary message is put in this chat; anyone else goes through the contacts module
    // with name and email.
    if (im->isCompanyContact(peer->m_jID)) {
        // Colleagues become contacts without a request: say so in the chat.
        im->addSameOrgBuddyByJID(peer->m_jID);
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
            chats->addTempMessageWithContent(
                ns::str::formatv(text("LN_MSG_TMP_Message_Alread_Add_Contact_NewIM"), peer->m_screenName), sessionID_);
    } else if (KLContactsModule* contacts = KLContactsModule::shareInstance()) {
        contacts->addBuddyByJID(sessionID_, peer->m_screenName, peer->m_email);
    }
    // Collapsed or not, the section shows the new state when next seen.
    if (ns::TreeNode* node = getNodeByType(kSessionInfoSectionOptions)) {
        // Unlike updateMoreOptions, this does not ask whether the section is expanded. It runs
        // after either way of adding, so the rebuilt rows reflect what the core answers by then.
        loadOptionsChildForNode(node);
        outlineView()->reloadItem(node, true);
    }
}

// Flips the alert and shows a toast, and does both only with a known peer and a good connection.
void KLChatsSessionInfoViewCtrl::toggleSubscribeAvailableAlert()
{
    ns::Ref<KLBuddyAdapter> peer = buddyOf(sessionID_);
    KLMessengerAdapter* im = optionsMessenger();
    if (!peer || !im || !im->isConnectionGood())
        return;
    // Taken before the core is called, since the flag may change during the call. The same value
    // picks the call and the toast: if it was on, the alert is removed and the "turned off" text
    // is shown.
    const bool wasOn = peer->isAvailableAlert;
    const bool done = wasOn ? im->removeAvailableAlertBuddy(peer->m_jID) : im->addAvailableAlertBuddy(peer->m_jID);
    // A refused change ends here, so no toast announces something that did not happen.
    if (!done)
        return;
    const char* format = wasOn ? "LN_TurnedOffAlertFormat_65418" : "LN_TurnedOnAlertFormat_65418";
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    if (KLToastCoordinator* toasts = main ? main->toastCoordinator() : nullptr)
        toasts->addToast(KLToast::temporaryToastWithType(KLToast::Normal,
                                                         ns::str::formatv(text(format), peer->m_screenName)));
}

// --- Member actions ----------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::callToBuddy(KLBuddyAdapter* buddy)
{
    if (buddy)
        KLPTUIApi::startSipCallByBuddy(buddy);
}
