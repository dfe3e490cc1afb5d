// The chat list's unread reminders, floating group headers and group send-error marks.

#include "chats/list/KLChatsMainListViewController.h"

#include "chats/list/KLChatsSessionHeadInfo.h"

void KLChatsMainListViewController::delayUpdateUnreadMessagesReminder()
{
    logCall("delayUpdateUnreadMessagesReminder");
}

void KLChatsMainListViewController::scrollViewFramDidChange(const ns::Notification*)
{
    logCall("scrollViewFramDidChange");
}

void KLChatsMainListViewController::outlineViewFramDidChange(const ns::Notification&)
{
    logCall("outlineViewFramDidChange");
}

void KLChatsMainListViewController::showUnreadSession(ns::Object*)
{
    logCall("showUnreadSession");
}

void KLChatsMainListViewController::showDownUnreadSession(ns::Object*)
{
    logCall("showDownUnreadSession");
}

void KLChatsMainListViewController::delayUpdateFloatBottomViewVisableState()
{
    logCall("delayUpdateFloatBottomViewVisableState");
}

void KLChatsMainListViewController::updateGroupSendErrorStatusWithGroupNode(ns::TreeNode* groupNode)
{
    const KLChatsSessionHeadInfo* info = infoOf(groupNode);
    logCall("updateGroupSendErrorStatusWithGroupNode", {info ? info->sessionID : std::string()});
}

void KLChatsMainListViewController::updateFloatBottomViewVisableState()
{
    logCall("updateFloatBottomViewVisableState");
}

void KLChatsMainListViewController::updateUnreadMessagesReminder()
{
    logCall("updateUnreadMessagesReminder");
}
