#pragma once
// KLChatSessionSearchViewCtrl: the message list a session shows in place of
// its own while the user looks at a search hit: the hit, its searched words
// highlighted, inside a page of the messages around it. It is the session's
// list in every other respect, its rows marked as search rows, except that
// it loads no newest page: it asks the messenger for the hit's context (the
// server's, else local storage's when the server's lacks the hit), pages by
// time stamp both ways (older at the top, newer at the bottom), offers a
// button back to the latest messages, and counts only the messages that
// arrive while it is shown. One per session container, reused for each new
// hit (resetSearchedView). Main thread only.

#include "chats/message_view/KLChatLoadingInfoViewCtrl.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "ns/Range.h"

#include <string>
#include <vector>

namespace ns {
class LayoutConstraint;
}

class KLChatMessageItemInfo;
class KLJumpToBtn;

class KLChatSessionSearchViewCtrl : public KLChatSessionContentViewCtrl, public KLChatLoadingInfoViewDelegate {
public:
    // Messages asked for around the hit, and per page.
    static constexpr int64_t kContextCount = 5;
    static constexpr int64_t kPageCount = 20;
    // An answer of this many messages or fewer ends paging that way.
    static constexpr size_t kNoMoreCount = 4;
    // How long a context request and a page request wait for their answer.
    static constexpr double kContextTimeout = 30;
    static constexpr double kPageTimeout = 60;
    // The scroll to the hit follows its context this much later.
    static constexpr double kShowHitDelay = 0.6;
    static constexpr double kMarkReadDelay = 2.0;
    // The jump-back button's distance from the right and bottom edges, and
    // its distance from the reminder buttons when any shows.
    static constexpr double kJumpBackInset = 14;
    static constexpr double kJumpBackBesideReminders = 18;
    static constexpr double kJumpBackHeight = 30;
    static constexpr double kRetryPanelWidth = 250;
    static constexpr double kRetryPanelHeight = 200;
    static constexpr const char* kTimeoutName = "loadingJumpToMessageTimeout";
    static constexpr const char* kShowHitName = "showSearchedItemMsg";
    static constexpr const char* kMarkReadName = "tryToMarkReadMsg";

    using KLChatSessionContentViewCtrl::KLChatSessionContentViewCtrl;
    ~KLChatSessionSearchViewCtrl() override;

    // The base creation, and the context answers observed.
    void initWithSessionID();
    bool isSearchView() const override { return true; }
    // No page is loaded: only the jump-back button is built.
    void initMessages() override;
    void initControls();

    // --- A new hit -----------------------------------------------------------------------------
    void resetSearchedView();
    // Keeps the hit; NO for nil.
    bool setSearchedItemInfo(const ns::Ref<KLChatMessageItemInfo>& info);
    const ns::Ref<KLChatMessageItemInfo>& searchedItemInfo() const { return searchedMsgItemInfo_; }
    // Asks the server for the hit's context.
    void jumpToSearchModeWith(const ns::Ref<KLChatMessageItemInfo>& info);
    // Asks local storage for the kept hit's context; YES when it was asked.
    bool localMessageSearch();
    // A context or page answer ("kIM_MessageContext_back").
    void onMessageContextBack(const ns::Dict& userInfo);

    // --- The hit's highlight and place -------------------------------------------------------------
    void updateSearchedViewWithMsgID(const std::string& messageId, const std::vector<ns::Range>& positions);
    void updateSearchedMsgItemView();
    void scheduleToShowSearchedItemMsg();
    void showSearchedItemMsg();
    const std::string& searchedMsgID() const { return searchedMsgID_; }
    const std::vector<ns::Range>& searchedRangeArray() const { return searchedRangeArray_; }

    // --- Paging ---------------------------------------------------------------------------------
    // The wheel at the top asks for older messages; the wheel still scrolls.
    bool scrollToShowMoreMessages() override;
    bool respondsToScrolledToTheEnd() const override { return true; }
    // Asks for newer messages (YES when it started a request), or leaves
    // search mode at the end of the context when new messages wait.
    bool scrolledToTheEnd() override;
    void scrolledToTheTop();
    // The oldest / newest message of the tree; nil without one.
    KLMessageAdapter* firstMsg() const;
    KLMessageAdapter* lastMsg() const;
    void processNoMoreMsg();
    bool isJumpTop() const { return isJumpTop_; }
    bool isHasMoreRecentMsg() const { return isHasMoreRecentMsg_; }
    bool isHasMoreHistoryMsg() const { return isHasMoreHistoryMsg_; }
    bool isFoundSearchedMsg() const { return isFoundSearchedMsg_; }
    const std::string& jumpToRequestID() const { return jumpToRequestID_; }

    // --- Failure ------------------------------------------------------------------------------
    void loadingJumpToMessageTimeout();
    void stopLoading();
    void showFailedUI();
    void hideFailedUI();
    void onRetryOperation(KLChatLoadingInfoViewCtrl* sender) override;
    KLChatLoadingInfoViewCtrl* loadingViewCtrl() const { return loadingViewCtrl_.get(); }
    void startLoadingIndicator();
    void stopLoadingIndicator();

    // --- Read state of the hit ------------------------------------------------------------------
    // The hit's message found by its server time when no id names it, and
    // its read state handed over two seconds later (tryToMarkReadMsg).
    void processMarkUnreadMsg();
    // Hands the hit's server time to the session's list, then to this view,
    // unless the user has just marked the message unread here.
    void tryToMarkReadMsg();

    // --- Messages arriving while searching --------------------------------------------------------
    // One's own ends search mode; another's counts up the reminder.
    void checkReminderViewWhenNewMsgID(const std::string& messageId);
    // The reminder shows the count at once; mentions are not tracked here.
    void checkRemindInfoView() override;
    // The reminder and the jump-back button both leave search mode.
    void reminderButtonClicked(ns::Object* sender) override;
    uint64_t newRecvedMsgCount() const { return newRecvedMsgCount_; }
    KLJumpToBtn* jumpBackBtn() const { return jumpBackBtn_.get(); }
    ns::LayoutConstraint* jumpBackBtnTrailingConstraint() const { return jumpBackBtnTrailingConstraint_.get(); }
    // Left of the reminder buttons while any shows, else 14 from the edge.
    void updateJumpBackBtnLayout();

    void cleanUp() override;

private:
    void scheduleTimeout(double delay);
    // Asks for the page before (older) or after the message's time stamp.
    bool requestPage(const KLMessageAdapter* from, bool older);

    bool isJumpTop_ = false;
    bool isHasMoreRecentMsg_ = true;
    bool isHasMoreHistoryMsg_ = true;
    bool isFoundSearchedMsg_ = false;
    ns::Ref<KLChatLoadingInfoViewCtrl> loadingViewCtrl_;
    ns::Ref<KLChatMessageItemInfo> searchedMsgItemInfo_;
    ns::Ref<KLJumpToBtn> jumpBackBtn_;
    ns::Ref<ns::LayoutConstraint> jumpBackBtnTrailingConstraint_;
    std::string jumpToRequestID_;
    uint64_t newRecvedMsgCount_ = 0;
    std::string searchedMsgID_;
    std::vector<ns::Range> searchedRangeArray_;
};
