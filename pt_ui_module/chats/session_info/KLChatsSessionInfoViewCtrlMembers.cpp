// The session information panel's member and starred-message sections.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/TreeNode.h"

// Least form: member rows are not built; the section stays empty.
void KLChatsSessionInfoViewCtrl::loadMembersChildForNode(ns::TreeNode* node)
{
    calls_.record("loadMembersChildForNode", {nodeCallName(node)});
}

// Least form: member rows are not built; only the header's count follows.
void KLChatsSessionInfoViewCtrl::updateMemberList()
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionMembers);
    auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(node));
    if (!header || !chatSession_)
        return;
    header->membersCount = static_cast<int64_t>(chatSession_->membersCount());
    updateCellWithNode(node);
}

// Least form: member rows are not built.
void KLChatsSessionInfoViewCtrl::reloadInfoPageMemberList(const std::vector<std::string>& jids)
{
    calls_.record("reloadInfoPageMemberList", {KLChatCallLog::list(jids)});
}

// Least form: member rows are not built, so none is subscribed.
void KLChatsSessionInfoViewCtrl::subscribeMembers()
{
    calls_.record("subscribeMembers");
}

// Least form: member rows are not built, so none is visible.
std::vector<std::string> KLChatsSessionInfoViewCtrl::getVisibleSubscribeMembers() const
{
    return {};
}

// Least form: starred-message rows are not built; the section stays empty.
void KLChatsSessionInfoViewCtrl::loadStarredMessagesChildForNode(ns::TreeNode* node)
{
    calls_.record("loadStarredMessagesChildForNode", {nodeCallName(node)});
}

// Least form: starred-message rows are not built.
void KLChatsSessionInfoViewCtrl::updateStarredMessage(const std::string& messageID)
{
    calls_.record("updateStarredMessage", {messageID});
}

// Least form: starred-message rows are not built.
void KLChatsSessionInfoViewCtrl::updateStarredMessage(const std::string& messageID, const ns::Dict& /*changes*/)
{
    calls_.record("updateStarredMessage", {messageID});
}

// Least form: starred-message rows are not built.
void KLChatsSessionInfoViewCtrl::removeStarredMessageWithMesssageID(const std::string& messageID)
{
    calls_.record("removeStarredMessageWithMesssageID", {messageID});
}

// Least form: starred-message rows are not built.
void KLChatsSessionInfoViewCtrl::updateStarredMessageWithMessageID(const std::string& messageID)
{
    calls_.record("updateStarredMessageWithMessageID", {messageID});
}

// Least form: starred-message rows are not built.
void KLChatsSessionInfoViewCtrl::messagesUnstarred(const ns::Array& /*entries*/)
{
    calls_.record("messagesUnstarred");
}

// Least form: starred-message rows are not built.
void KLChatsSessionInfoViewCtrl::starredMesagesUpdate(const ns::Array& /*allEntries*/)
{
    calls_.record("starredMesagesUpdate");
}

// Least form: starred-message rows are not built.
void KLChatsSessionInfoViewCtrl::messagesStarred(const KLStarredMessages& /*messages*/)
{
    calls_.record("messagesStarred");
}

// Least form: starred-message rows are not built.
void KLChatsSessionInfoViewCtrl::starredMessagesSyncFailed(const std::string& requestId, int32_t result)
{
    calls_.record("starredMessagesSyncFailed", {requestId, KLChatCallLog::number(result)});
}

// Least form: starred-message rows are not built, so no height changes.
void KLChatsSessionInfoViewCtrl::didChangeStarredMessageCellHightWithMessageInfo(KLChatMsgItemInfo* /*info*/)
{
    calls_.record("didChangeStarredMessageCellHightWithMessageInfo");
}
