#pragma once
// KLChannelSearchMembersViewController: the reusable people picker of the
// main-window module. A borderless one-column result table that a host
// feeds with keys (showSearchByKey): it owns no text field. The host
// forwards Up, Down and Return of its own field (selectPreviousUser,
// selectNextUser, getCurrentSelectedBuddy) and hears the chosen person
// through selectBuddy.
//
// Local contacts (and channels with needSearchChannel) are searched at
// once; the directory 0.5 s after the last key of 3 or more characters,
// its hits merged into the local ones in the search module's order. In
// channel-members mode (a groupAdapter and onlyShowChannelMembers) only
// that channel's members are searched, never the directory. Results pass
// the filters the host switched on; people already members or already
// chosen are tagged and faded. Visible person rows are kept fresh (cards,
// presence) 0.2 s after scrolling; buddy updates redraw their own row.
//
// The host configures filters and blocks right after making it, calls
// cleanData between two uses of a sheet and cleanUp before releasing it
// (the destructor calls it too). Main thread only.

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/TableView.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class KLBuddyAdapter;
class KLChannelSearchMemberInfo;
class KLKeyDownTableView;
class KLSearchResultItem;
class KLSessionGroupAdapter;
class KLSessionMenuImpl;
namespace ns {
class Button;
}

class KLChannelSearchMembersViewController : public KLBaseViewController,
                                             public ns::TableViewDataSource,
                                             public ns::TableViewDelegate,
                                             public KLIMTrackingScrollViewDelegate {
public:
    using Items = std::vector<ns::Ref<KLSearchResultItem>>;
    using BuddyBlock = std::function<void(ns::Object* buddy)>;

    static constexpr const char* kColumnIdentifier = "KLColumnIdentifier";
    static constexpr const char* kRowViewIdentifier = "ChannelRowViewIdentifier";
    static constexpr const char* kBuddyCellIdentifier = "buddyIdentifier";
    static constexpr const char* kChannelCellIdentifier = "channelIdentifier";
    static constexpr const char* kResultsVoiceKey = "LN_Accessibility_%ld_Results_60775";
    static constexpr double kColumnWidth = 300;
    static constexpr double kRowHeight = 41;
    static constexpr double kToolRowHeight = 48;
    static constexpr double kRemoteSearchDelay = 0.5;
    static constexpr size_t kRemoteSearchMinLength = 3;
    static constexpr double kRefreshDelay = 0.2;
    static constexpr double kSpeakDelay = 0.5;
    static constexpr long kDefaultListLimit = 100;
    static constexpr uint64_t kTrackingType = 4;
    // Bits of hoverShowState.
    static constexpr uint64_t kHoverSelects = 1;
    static constexpr uint64_t kHoverHighlights = 2;
    static constexpr uint16_t kReturnKeyCode = 36;
    // The checkE2EAbility answer of someone who cannot join encrypted chats.
    static constexpr uint32_t kE2EUnable = 2;

    KLChannelSearchMembersViewController();
    ~KLChannelSearchMembersViewController() override;

    // --- Filters and options (plain; set once after making the picker) -----------------------
    bool filterSelf = false;
    bool filterPending = false;
    bool filterKeloRoom = true;
    bool filterRoomDevice = true;
    bool filterBlock = false;
    bool filterE2E = false;
    bool needSearchChannel = false;
    bool needShowStarredSessions = false;
    bool onlyShowChannelMembers = false;
    bool defaultSelectFirst = true;
    bool showMarkedWhenSelected = false;
    bool needShowToolButtons = true;
    bool showBolderName = false;
    bool showBuddySign = false;
    uint64_t hoverShowState = kHoverSelects;
    bool needShowFocusRing = false;
    // Company contacts only (the messenger's isCompanyContact).
    bool filterMembersInOrg = false;

    // --- Blocks ------------------------------------------------------------------------------------
    BuddyBlock selectBuddy;
    BuddyBlock chatToBuddy;
    std::function<void()> searchResultCallback;

    // --- Host calls --------------------------------------------------------------------------------
    // Searches for what the host's field holds.
    void showSearchByKey(const std::string& key);
    KLSessionGroupAdapter* groupAdapter() const { return groupAdapter_.get(); }
    // Another channel also clears the key and the exclusion list; the
    // members are always read again.
    void setGroupAdapter(ns::Ref<KLSessionGroupAdapter> channel);
    // Takes the person's row out at once and keeps the JID out of later lists.
    void addFilterBuddyByJid(const std::string& jid);
    // Lets the JID in again and shows the default list again.
    void removeFilterBuddyByJid(const std::string& jid);
    void removeAllFilter();
    const std::optional<std::vector<std::string>>& filterJIds() const { return filterJIds_; }
    const std::optional<std::vector<std::string>>& existJIds() const { return existJIds_; }
    // A copy; nil for an empty array.
    void setFilterJids(const std::vector<std::string>& jids);
    void setExistJids(const std::vector<std::string>& jids);
    const std::optional<std::string>& existTitle() const { return existTitle_; }
    void setExistTitle(std::optional<std::string> title) { existTitle_ = std::move(title); }
    void selectPreviousUser();
    void selectNextUser();
    // The selected row's person or channel; null without a selected row.
    ns::Object* getCurrentSelectedBuddy() const;
    void makeFirstResponder();
    void scrollToTop();
    long currentShowMemberCount() const { return currentShowMemberCount_; }
    // Empties the picker between two uses of a sheet.
    void cleanData();
    void cleanUp() override;
    void viewAppear(Completion completion) override;

    // --- State ---------------------------------------------------------------------------------------
    const std::string& currentSearchKey() const { return currentSearchKey_; }
    const Items& searchResults() const { return searchResults_; }
    const Items& defaultResults() const { return defaultResults_; }
    const Items& channelBuddies() const { return channelBuddies_; }
    const std::vector<ns::Ref<KLChannelSearchMemberInfo>>& arrayOfMemberInfo() const { return arrayOfMemberInfo_; }
    long lastHoverRow() const { return lastHoverRow_; }
    bool isChannelMembersMode() const;
    KLKeyDownTableView* tableView() const { return tableView_.get(); }
    KLIMTrackingScrollView* scrollView() const { return scrollView_.get(); }
    KLSessionMenuImpl* sessionMenuImpl();

    // --- Searching (steps of showSearchByKey) --------------------------------------------------------
    void searchLocalByKey(const std::string& key);
    void showLocalBuddies();
    void doSearchRemote();
    void searchRemoteByKey(const std::string& key);
    void searchChannelMembersByKey(const std::string& key);
    // Whether a result may be shown under the switched-on rules.
    bool checkVaildItem(const KLSearchResultItem* item, bool remote) const;
    // Shows the list (limit 0 or less: none), then calls searchResultCallback.
    void showSearchResult(const Items& items, bool remote, long limit);
    void showResult(const Items& items, bool remote, long limit);
    // Nil is an empty list.
    void showSearchResult(const std::optional<Items>& items, bool remote, long limit);

    // --- Keys, clicks and the pointer -----------------------------------------------------------------
    void tableCellClick(ns::Object* sender);
    void tableCellDoubleClick(ns::Object* sender);
    void updateTableCellByRow(long row, bool selected);
    void moreButtonClick(ns::Button* button, ns::Object* rowObject);
    void sessionMenuWillShow(bool show);
    void updateVisibleBuddyInfo();
    void updateBuddiesWithJids(const std::vector<std::string>& jids);
    void channelInfoUpdated(const std::string& channelId);
    void speakSearchResult();

    // --- Table and scroll view -------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;
    double heightOfRow(ns::TableView*, long) override;
    bool shouldSelectRow(ns::TableView* table, long row) override;
    void tableViewSelectionDidChange(const ns::Notification&) override;
    void updateWhenMouseMove(ns::Event* event) override;
    void updateWhenMouseExited(ns::Event* event) override;
    void documentBoundsDidChange(KLTrackingScrollView* scrollView) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void viewDidLoad();
    void registerListeners();
    void reloadChannelBuddies();
    void refreshChannelBuddyKeys();
    void rebuildRows();
    void selectRowAlone(long row);
    void scheduleSpeak();
    void speakSelectedRow();
    void redrawRow(long row);
    void cancelRemoteSearch();
    // Set-key of an item as the items' equality sees it.
    static std::string itemKey(const KLSearchResultItem* item);

    ns::Ref<KLSessionGroupAdapter> groupAdapter_;
    std::optional<std::vector<std::string>> filterJIds_;
    std::unordered_set<std::string> filterSet_;
    std::optional<std::vector<std::string>> existJIds_;
    std::unordered_set<std::string> existSet_;
    std::optional<std::string> existTitle_;
    std::string currentSearchKey_;
    Items searchResults_;
    Items defaultResults_;
    Items channelBuddies_;
    std::unordered_set<std::string> channelBuddyKeys_;
    std::vector<ns::Ref<KLChannelSearchMemberInfo>> arrayOfMemberInfo_;
    long currentShowMemberCount_ = 0;
    long lastHoverRow_ = -1;
    ns::Ref<KLKeyDownTableView> tableView_;
    ns::Ref<KLIMTrackingScrollView> scrollView_;
    ns::Ref<KLSessionMenuImpl> sessionMenuImpl_;
    bool listening_ = false;
    bool cleanedUp_ = false;
};
