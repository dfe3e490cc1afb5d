#pragma once
// KLPTSearchContactsViewCtrl: the Contacts pane of the advanced search
// window: a one-column table of the buddies and channels that match the
// key, with an information line and a spinner for the empty and waiting
// states. Local hits (recent sessions for an empty key) show at once; for
// a key longer than 2 characters the directory is asked 0.5 s after the
// last change and its new hits are merged in the messaging core's
// key-and-time order. A click opens the person's chat (the profile where
// chat is off or for a room device) or the channel's, closing the window;
// the row buttons chat, call, meet or open the session menu. The buddies in
// view are refreshed after every change and 0.2 s after scrolling stops;
// buddy updates of the user module redraw their rows. The window's
// controller owns the pane. Main thread only.

#include "search/KLPTSearchBaseViewCtrl.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/TableView.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {
class Button;
class ProgressIndicator;
} // namespace ns
class KLChatContactsCellView;
class KLMultiLineTextField;
class KLSearchChannelItemView;
class KLSearchResultItem;
class KLSessionMenuImpl;

class KLPTSearchContactsViewCtrl : public KLPTSearchBaseViewCtrl,
                                   public ns::TableViewDataSource,
                                   public ns::TableViewDelegate,
                                   public KLIMTrackingScrollViewDelegate {
public:
    using Items = std::vector<ns::Ref<KLSearchResultItem>>;

    static constexpr const char* kColumnIdentifier = "KLContactColumnIdentifier";
    static constexpr const char* kContactCellIdentifier = "ConatactsCellIdentifier";
    static constexpr const char* kChannelCellIdentifier = "ChannelCellIdentifier";
    static constexpr const char* kRowViewIdentifier = "ContactsRowViewIdentifier";
    static constexpr const char* kTypingToSearchKey = "LN_Typing_To_Search";
    static constexpr const char* kNoContactsFoundKey = "LN_No_Contacts_Found_NewIM";
    static constexpr double kRowHeight = 48;
    static constexpr double kRemoteSearchDelay = 0.5;
    static constexpr double kRefreshDelay = 0.2;
    static constexpr uint32_t kSelectedColor = 0xF7F7FA;
    static constexpr uint64_t kTrackingType = 4;

    KLPTSearchContactsViewCtrl();
    ~KLPTSearchContactsViewCtrl() override;

    // --- Searching --------------------------------------------------------------------------------
    void showSearchByKey(const std::string& key);
    void searchLocalByKey(const std::string& key);
    void searchRemote();
    void showSearchData(const std::optional<Items>& items);
    void appendContactsRemoteSearchData(const std::optional<Items>& items, const std::string& key);
    void updateInfoLabelWithStr(const std::string& text, bool isNoFound);
    void starProgressIndicatortAnimation() override;
    void stopProgressIndicatorAnimation() override;
    void updateUIAfterFinished();

    // --- Buddies ------------------------------------------------------------------------------------
    void updateVisibleBuddyInfo();
    void updateBuddyInfoWithJids(const std::vector<std::string>& jids);
    void registerListen();
    void unregisterListen();

    // --- Keys, clicks and menus ---------------------------------------------------------------------------
    void moveUp(ns::Object* sender) override;
    void moveDown(ns::Object* sender) override;
    void tableCellClick(ns::Object* sender);
    void tableCellDoubleClick(ns::Object* sender);
    void moreButtonClickContactCellView(ns::Button* button, KLChatContactsCellView* view);
    void moreButtonClickChannelCellView(ns::Button* button, KLSearchChannelItemView* view);
    void sessionMenuWillShow(bool show);
    KLSessionMenuImpl* sessionMenuImpl();

    void cleanData() override;
    void cleanUp() override;

    // --- State -----------------------------------------------------------------------------------------
    ns::TableView* tableView();
    KLIMTrackingScrollView* scrollView() const { return scrollView_.get(); }
    KLMultiLineTextField* infoLabel();
    ns::ProgressIndicator* indicator();
    const Items& searchContacts() const { return searchContacts_; }
    const Items& contactsDataSource() const { return contactsDataSource_; }
    const std::string& lastSearchRemoteKey() const { return lastSearchRemoteKey_; }

    // --- Table and scroll view --------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;
    double heightOfRow(ns::TableView*, long) override { return kRowHeight; }
    bool shouldSelectRow(ns::TableView* table, long row) override;
    void updateWhenMouseMove(ns::Event* event) override;
    void updateWhenMouseExited(ns::Event* event) override;
    void documentBoundsDidChange(KLTrackingScrollView* scrollView) override;

protected:
    ns::Ref<ns::View> makeView() override;
    void viewDidLoad() override;

private:
    void openRow(long row);
    void showNothingFound(const std::string& key);
    void reloadFromContacts();
    void configureContactView(KLChatContactsCellView* view);
    void configureChannelView(KLSearchChannelItemView* view);

    ns::Ref<ns::TableView> tableView_;
    ns::Ref<KLIMTrackingScrollView> scrollView_;
    ns::Ref<KLMultiLineTextField> infoLabel_;
    ns::Ref<ns::ProgressIndicator> indicator_;
    Items searchContacts_;
    Items contactsDataSource_;
    std::string lastSearchRemoteKey_;
    ns::Ref<KLSessionMenuImpl> sessionMenuImpl_;
    bool listening_ = false;
};
