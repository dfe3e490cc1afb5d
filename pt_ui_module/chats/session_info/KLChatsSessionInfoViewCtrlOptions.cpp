// The session information panel's options, their actions, the
// notification row and the members' menu.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "chats/menu/KLSessionMenuImpl.h"
#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Button.h"
#include "ns/TreeNode.h"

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

void KLChatsSessionInfoViewCtrl::moreButtonClick(ns::Button* button, KLChatsGroupInfoMemberCellView* cell)
{
    auto* member = cell ? dynamic_cast<KLChatsSessionInfoMembersInfo*>(cell->objectValue().objectPointer()) : nullptr;
    if (!button || !member || !member->buddy || sessionID_.empty())
        return;
    sessionMenuImpl()->showContactChannelId(member->buddy->m_jID, sessionID_, button,
                                            ns::Point{0, button->frame().size.height});
}

void KLChatsSessionInfoViewCtrl::loadNotificationsChildForNode(ns::TreeNode* node)
{
    if (!node || node->childCount() >= 2)
        return;
    const auto type = static_cast<uint64_t>(KLNewCommonAPI::notificationTypeForSession(sessionID_));
    if (node->childCount() == 1) {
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

void KLChatsSessionInfoViewCtrl::updateGroupNotificationSettings()
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionNotifications);
    if (!node || !isNodeExpandByType(kSessionInfoSectionNotifications))
        return;
    loadNotificationsChildForNode(node);
    outlineView()->reloadItem(node, true);
}

// Least form: the option rows are not built; the section stays empty.
void KLChatsSessionInfoViewCtrl::loadOptionsChildForNode(ns::TreeNode* node)
{
    calls_.record("loadOptionsChildForNode", {nodeCallName(node)});
}

// Least form: the options' actions are not built; a click does nothing.
void KLChatsSessionInfoViewCtrl::onClickOptionCell(KLChatsSessionInfoOptionsInfo* info)
{
    if (info)
        calls_.record("onClickOptionCell", {info->title, KLChatCallLog::number(static_cast<int64_t>(info->actionType))});
}

// Least form: calling a member is not built.
void KLChatsSessionInfoViewCtrl::callToBuddy(KLBuddyAdapter* buddy)
{
    if (buddy)
        calls_.record("callToBuddy", {buddy->m_jID});
}

// Least form: the options are not built, so there is nothing to rebuild.
void KLChatsSessionInfoViewCtrl::updateMoreOptions()
{
    calls_.record("updateMoreOptions");
}
