#pragma once
// KLRequestNotificationViewController: the contact-requests pane the Chats
// tab shows for the "ContactRequestSessionID" row, made on first use and
// sent cleanUp before release. It lists the messenger's requests last
// first, under a header at each change of day, with Accept and Decline on
// a pending received request and Start Chat on an accepted one; a
// highlighted row can be removed. It marks the requests read once per
// refresh, stars or unstars the pseudo-session and asks for fresh cards of
// the visible users after scrolling. Main thread only.

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/Date.h"
#include "ns/TableView.h"
#include "ns/TimeZone.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ns {
class Notification;
class TextField;
} // namespace ns
class KLButton;
class KLKeyDownTableView;
class KLRequestItemInfo;
class KLRequstItemView;

class KLRequestNotificationViewController : public KLBaseViewController,
                                            public ns::TableViewDataSource,
                                            public ns::TableViewDelegate,
                                            public KLIMTrackingScrollViewDelegate {
public:
    static constexpr const char* kSessionId = "ContactRequestSessionID";
    static constexpr const char* kEmptyKey = "LN_Contact_Request_Empty_83121";
    static constexpr const char* kTitleKey = "LN_Contact_Request_NewIM";
    static constexpr const char* kColumnIdentifier = "KLColumnIdentifier";
    static constexpr double kTitleBarHeight = 48;
    static constexpr uint64_t kTrackingType = 5;
    static constexpr double kVisibleRefreshDelay = 0.2;

    KLRequestNotificationViewController();
    ~KLRequestNotificationViewController() override;
    void cleanUp() override;

    // --- From the Chats tab --------------------------------------------------------------------
    // A request of that user changed: the list is rebuilt (nothing while
    // the pane is on no window).
    void updateSubscribeRequestWithJid(const std::string& jid);
    // The pane came onto a window / left it.
    void viewWillAppear();
    void viewWillDisappear();

    // --- The list ------------------------------------------------------------------------------
    void refreshAllRequestNotify();
    const std::vector<ns::Ref<KLRequestItemInfo>>& messageDatas() const { return messageDatas_; }
    void clearUnreadMessage();
    void updateStarButton();
    void showEmpty(bool empty);
    // Accept (0) or decline (1) a pending received request, or start the
    // chat of an accepted one.
    void buttonsClick(long index, KLRequestItemInfo* item);
    // Deletes the row's request while the messenger's request at its index
    // is still that user's; otherwise only rebuilds the list.
    void removeItem(KLRequestItemInfo* item);
    // Redraws the shown rows of those users, found through the JID index
    // the last refresh built, so the cost follows their rows, not the list.
    void updateBuddyInfoWithJids(const std::vector<std::string>& jids);
    // The rows of one user's requests, in display order (empty when none).
    const std::vector<long>& rowsOfJid(const std::string& jid) const;
    void updateVisibleBuddyInfo();
    void updateItemViewByRow(long row);
    void updateRow(long row, bool selected);
    bool didClearUnread() const { return didClearUnread_; }

    // --- Views ---------------------------------------------------------------------------------
    KLKeyDownTableView* tableView() const { return tableView_.get(); }
    KLIMTrackingScrollView* scrollView() const { return scrollView_.get(); }
    KLButton* starButton() const { return starButton_.get(); }
    ns::TextField* emptyTextField() const { return emptyTextField_.get(); }
    // The row view of a request row; null for a header or a row not shown.
    KLRequstItemView* itemViewAtRow(long row) const;

    // --- Table ---------------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override { return long(messageDatas_.size()); }
    double heightOfRow(ns::TableView*, long row) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;
    bool shouldSelectRow(ns::TableView*, long row) override;
    void tableViewSelectionDidChange(const ns::Notification& notification) override;
    void documentBoundsDidChange(KLTrackingScrollView*) override;
    void updateWhenMouseMove(ns::Event* event) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void windowDidBecomeMain(const ns::Notification& notification);
    bool isMainWindow() const;
    bool shouldAutoScroll() const;
    void scrollToEnd();
    void starButtonClick();
    // Whether the rows just read show what the table shows now, on the
    // day and in the zone the table's dates were written for.
    bool showsRows(const std::vector<ns::Ref<KLRequestItemInfo>>& rows) const;

    std::vector<ns::Ref<KLRequestItemInfo>> messageDatas_;
    // JID -> rows of its requests, rebuilt with messageDatas_.
    std::unordered_map<std::string, std::vector<long>> rowsByJid_;
    // When and in which zone the table's rows were last loaded: "Today",
    // "Yesterday" and the days under the headers are counted from them.
    ns::Date loadedAt_;
    std::optional<ns::TimeZone> loadedZone_;
    long lastSelectedRow_ = -1;
    bool firstShow_ = true;
    bool didClearUnread_ = false;
    bool cleanedUp_ = false;
    ns::Rect lastVisibleRect_;
    ns::Ref<KLBaseView> titleBarView_;
    ns::Ref<KLButton> starButton_;
    ns::Ref<ns::TextField> sessionTitle_;
    ns::Ref<KLIMTrackingScrollView> scrollView_;
    ns::Ref<KLKeyDownTableView> tableView_;
    ns::Ref<ns::TextField> emptyTextField_;
    ns::Ref<ns::Object> mainObserver_;
    ns::Ref<ns::Object> starObserver_;
};
