#pragma once
// KLPTSearchMessageViewCtrl: the Messages pane of the advanced search
// window. For a key (and an optional sender and session) it lists the
// messages found locally, 30 at first and 50 more each time the list is
// scrolled to its end, then, for keys of two characters or more, the
// server's pages: at once when 19 or fewer local hits came, else once the
// local rows are all shown and the list reaches its end again. Server pages
// add only messages not listed yet (a set of listed ids keeps a merge at
// page × log N), each at its first place. A row unfolds the five messages
// around its hit (from the server, else locally) and a click jumps to the
// message in its chat, closing the window. The window's controller owns
// the pane; answers come through the search module's and the search
// callback module's completions and are matched by request id and key.
// cleanData cancels every request; cleanUp releases the table. Main thread
// only.

#include "search/KLPTSearchBaseViewCtrl.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/TableView.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ns {
class ProgressIndicator;
struct Error;
} // namespace ns
class KLChatMessageItemInfo;
class KLMultiLineTextField;
class KLPTSearchMessageTextView;
class KLPTSearchTableView;
class KLSearchFilter;
class KLSearchResultItem;
class KLTableViewUtilInfo;

class KLPTSearchMessageViewCtrl : public KLPTSearchBaseViewCtrl,
                                  public ns::TableViewDataSource,
                                  public ns::TableViewDelegate,
                                  public KLIMTrackingScrollViewDelegate {
public:
    using Items = std::vector<ns::Ref<KLSearchResultItem>>;

    static constexpr const char* kTypingToSearchKey = "LN_Typing_To_Search";
    static constexpr const char* kNoMessagesFoundKey = "LN_No_Messages_Found_NewIM";
    static constexpr const char* kSearchAllMessageKey = "LN_SearchAllMessage_62337";
    static constexpr const char* kMessageRowViewIdentifier = "MessageRowViewIdentifier";
    static constexpr const char* kUtilCellIdentifier = "UtilCellIdentifier";
    static constexpr size_t kFirstLocalRows = 30;
    static constexpr size_t kMoreLocalRows = 50;
    static constexpr size_t kServerAtOnceMaxLocalHits = 19;
    static constexpr double kMinRowHeight = 84;
    static constexpr double kRowPadding = 8;
    static constexpr double kContextPadding = 16;
    static constexpr double kLoadingRowHeight = 56;
    static constexpr double kTipRowHeight = 40;
    static constexpr double kMeasureWidth = 513;
    static constexpr int64_t kContextCount = 5;
    static constexpr double kContextTimeout = 30;
    static constexpr uint64_t kTrackingType = 4;

    KLPTSearchMessageViewCtrl();
    ~KLPTSearchMessageViewCtrl() override;

    // --- Searching --------------------------------------------------------------------------------
    void startSearchWithKey(const std::string& key, const std::string& sendId, const std::string& sessionId);
    void startLocalSearchWithKey(const std::string& key, const std::string& sendId, const std::string& sessionId);
    void startWebSearchWithKey(const std::string& key, const std::string& sendId, const std::string& sessionId,
                               const KLSearchFilter* filter);
    void didSearchMessages(const std::optional<Items>& items, const ns::Ref<KLSearchFilter>& filter,
                           const ns::Error* error);
    void loadMoreMessages();
    bool hasMoreLocalMessage() const;
    void loadMoreLocalMessage();
    void showMessageData(const std::optional<Items>& items, bool isWebSearch);

    // --- Rows -------------------------------------------------------------------------------------
    void tableViewShowLoading();
    void tableViewLoadFinishedAndNomore(bool nomore);
    void addTableViewLoading();
    void addTableViewUtilTip(const std::string& text);
    void removeTableViewUtilCell();
    void reloadMessageTableData();
    bool lastMessageRowVisible() const;
    // The hit row's height as measured in the off-screen text view.
    float getHeightForMessageItem(const KLChatMessageItemInfo* item);

    // --- Context and jumps (the row calls these) ----------------------------------------------------
    void showContext(KLChatMessageItemInfo* item);
    void hideContext(KLChatMessageItemInfo* item);
    void queryMessageContext(KLChatMessageItemInfo* item, bool localSearch);
    void messageContextCallback(const ns::Dict& answer, bool isLocalSearch);
    void searchContextTimeout(const std::string& requestId);
    void jumpTo(KLChatMessageItemInfo* item);
    void jumpToSession(const std::string& sessionId);

    // --- Empty state and keys -----------------------------------------------------------------------------
    void updateInfoLabelWithStr(const std::string& text, bool isNoFound);
    void starProgressIndicatortAnimation() override;
    void stopProgressIndicatorAnimation() override;
    void updateUIAfterFinished();
    void moveUp(ns::Object* sender) override;
    void moveDown(ns::Object* sender) override;
    void cleanData() override;
    void cleanUp() override;

    // --- State (read by the window and tests) ---------------------------------------------------------
    KLPTSearchTableView* messagesTableView() const { return messagesTableView_.get(); }
    KLIMTrackingScrollView* scrollView() const { return scrollView_.get(); }
    KLMultiLineTextField* infoLabel() const { return infoLabel_.get(); }
    ns::ProgressIndicator* indicator() const { return indicator_.get(); }
    KLPTSearchMessageTextView* tmpTextView();
    // Every row known (message items and at most one utility row, last).
    const std::vector<ns::Ref<ns::Object>>& searchMessages() const { return searchMessages_; }
    // How many of them the table shows.
    size_t dataSourceCount() const { return dataSourceCount_; }
    KLSearchFilter* searchFilter() const { return searchFilter_.get(); }
    const std::string& searchSendId() const { return searchSendId_; }
    const std::string& searchSessionId() const { return searchSessionId_; }
    const std::string& lastSearchRequestId() const { return lastSearchRequestId_; }
    const std::string& lastLocalSearchRequestId() const { return lastLocalSearchRequestId_; }
    bool isLoadingByWeb() const { return isLoadingByWeb_; }
    bool nomoreByWeb() const { return nomoreByWeb_; }
    int64_t currentSearchResultCount() const { return currentSearchResultCount_; }
    int64_t existMessagesDataCount() const { return existMessagesDataCount_; }
    KLChatMessageItemInfo* messageItemAt(size_t row) const;

    // --- Table, scroll view -------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;
    double heightOfRow(ns::TableView* table, long row) override;
    bool shouldSelectRow(ns::TableView* table, long row) override;
    void updateWhenMouseMove(ns::Event* event) override;
    void updateWhenMouseExited(ns::Event* event) override;
    void scrollViewDidScroll(KLIMTrackingScrollView* scrollView) override;

protected:
    ns::Ref<ns::View> makeView() override;
    void viewDidLoad() override;

private:
    void showRows(size_t count);
    void appendItem(ns::Ref<KLChatMessageItemInfo> item);
    long utilRowIndex() const;
    void redrawRowOf(KLChatMessageItemInfo* item, bool stopAnimation);
    void noteHeightOf(KLChatMessageItemInfo* item);
    bool isViewVisible() const;
    void showNothingFound();
    std::string contextSessionOf(const KLChatMessageItemInfo* item) const;

    ns::Ref<KLIMTrackingScrollView> scrollView_;
    ns::Ref<KLPTSearchTableView> messagesTableView_;
    ns::Ref<ns::ProgressIndicator> indicator_;
    ns::Ref<KLMultiLineTextField> infoLabel_;
    ns::Ref<KLPTSearchMessageTextView> tmpTextView_;
    std::vector<ns::Ref<ns::Object>> searchMessages_;
    // Ids of the listed messages: a server page adds only what is new.
    std::set<std::string> listedMessageIds_;
    size_t dataSourceCount_ = 0;
    std::string searchSendId_;
    std::string searchSessionId_;
    ns::Ref<KLSearchFilter> searchFilter_;
    std::string lastSearchRequestId_;
    std::string lastLocalSearchRequestId_;
    bool isLoadingByWeb_ = false;
    bool nomoreByWeb_ = false;
    int64_t currentSearchResultCount_ = 0;
    int64_t existMessagesDataCount_ = 0;
    // Where the list was last scrolled to: a resize alone is no scroll.
    double lastScrollY_ = 0;
};
