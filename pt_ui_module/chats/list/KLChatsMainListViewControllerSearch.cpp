// The chat list's search mode: local and directory results, the highlight and opening a result.

#include "chats/list/KLChatsMainListViewController.h"

#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionHeadInfo.h"

void KLChatsMainListViewController::searchBykey(const std::string& key)
{
    searchKey = key;
    logCall("searchBykey", {key});
}

void KLChatsMainListViewController::selectNextSearchNodeWithOrder(bool up)
{
    logCall("selectNextSearchNodeWithOrder", {KLChatCallLog::flag(up)});
}

void KLChatsMainListViewController::openSelectedSearchSession()
{
    logCall("openSelectedSearchSession");
}

void KLChatsMainListViewController::startSearchChat()
{
    logCall("startSearchChat");
    if (searchFieldCtrl_)
        searchFieldCtrl_->startSearchChat();
}
