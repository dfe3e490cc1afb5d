#pragma once
// KLChatSessionSearchViewCtrl: the message list a session shows in place of
// its own while the user looks at a search hit: the hit with the messages
// around it. It is the session's list in every other respect, its rows
// marked as search rows. Main thread only.
//
// Least form: the hit's highlighting, the context pages and the reminder of
// newer messages are not built; the steps that reach them are kept in
// reached().

#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "ns/Range.h"

#include <string>
#include <vector>

class KLChatMessageItemInfo;

class KLChatSessionSearchViewCtrl : public KLChatSessionContentViewCtrl {
public:
    using KLChatSessionContentViewCtrl::KLChatSessionContentViewCtrl;

    bool isSearchView() const override { return true; }

    // A message of the session arrived while the hit is shown.
    void checkReminderViewWhenNewMsgID(const std::string& messageId);
    // Empties the list for a new hit.
    void resetSearchedView();
    void setSearchedItemInfo(const ns::Ref<KLChatMessageItemInfo>& info) { searchedItemInfo_ = info; }
    const ns::Ref<KLChatMessageItemInfo>& searchedItemInfo() const { return searchedItemInfo_; }
    void scheduleToShowSearchedItemMsg();
    void jumpToSearchModeWith(const ns::Ref<KLChatMessageItemInfo>& info);
    void updateSearchedViewWithMsgID(const std::string& messageId, const std::vector<ns::Range>& positions);
    const std::string& searchedMsgID() const { return searchedMsgID_; }
    // The hit's message found by its server time when no id names it, and
    // its mark cleared two seconds later (tryToMarkReadMsg).
    void processMarkUnreadMsg();
    // Hands the hit's server time to the session's list, then to this view,
    // unless the user has just marked the message unread here.
    void tryToMarkReadMsg();
    static constexpr double kMarkReadDelay = 2.0;
    // Least form: the jump-back button is not built, so there is nothing to lay out.
    void updateJumpBackBtnLayout() {}

private:
    ns::Ref<KLChatMessageItemInfo> searchedItemInfo_;
    std::string searchedMsgID_;
};
