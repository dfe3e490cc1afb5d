#pragma once
// KLMeetingListBriefViewController: the left half of the Meetings tab,
// owned by KLMeetingListMgr. Above, the segments Upcoming (display type 1)
// and Recorded (2), the refresh button with its busy indicator, the
// schedule button and, while a calendar should be connected, the banner
// that offers it. Below, one of three pages: the outline of the segment's
// rows, the empty page (KLMeetingListEmptyItem) or the error page.
//
// Upcoming rows: the personal meeting, a line when anything follows it, the
// host filter when the user may schedule for another host, then the days
// (a line between two days) with their meetings under them, all unfolded.
// Recorded rows: the history days. Only meeting rows can be chosen; the
// choice is the current item, which the delegate (the tab, not retained)
// hears about, as it hears of segment changes. The up and down arrows walk
// a hover mark over meeting rows and space chooses the marked one; every
// meeting row has a Join button and a More menu acting on its own item.
//
// It listens to the meeting-list helper from init to cleanUp (the helper
// holds it weakly) and keeps its selection across list updates: the next
// meeting to come in Upcoming, the same row in Recorded. Rows are made
// only for what is in view and reused by identifier. Main thread only.

#include "home/KLMeetingListHelper.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLTrackingScrollView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLActivityIndicator;
class KLButton;
class KLHelpButton;
class KLHMenu;
class KLHistoryItemAdapter;
class KLMeetingListBriefViewController;
class KLMeetingListEmptyItem;
class KLMeetingListFilterView;
class KLMeetingListItem;
class KLMeetingListRowView;

namespace ns {
class MenuItem;
class SegmentedControl;
class TabView;
class TabViewItem;
} // namespace ns

// What the list tells its owner (the Meetings tab).
class KLMeetingListBriefViewDelegate {
public:
    virtual ~KLMeetingListBriefViewDelegate() = default;
    virtual void briefViewSelectionDidChange(KLMeetingListBriefViewController*) {}
    virtual void briefViewItemTypeDidChange(KLMeetingListBriefViewController*) {}
};

class KLMeetingListBriefViewController : public KLBaseViewController,
                                         public ns::OutlineViewDataSource,
                                         public KLNOutlineViewDelegate,
                                         public KLMeetingListListener,
                                         public KLTrackingScrollViewProtocol {
public:
    static constexpr const char* kHeaderCellIdentifier = "HeaderCell";
    static constexpr const char* kDataCellIdentifier = "DataCell";
    static constexpr const char* kPMICellIdentifier = "PMICell";
    static constexpr double kHistoryRowHeight = 84;
    static constexpr double kPMIRowHeight = 70;
    static constexpr double kMeetingRowHeight = 90;
    static constexpr double kMeetingRowHeightWithoutHost = 108;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kBannerHeight = 40;
    // How long a manual refresh may stay busy without an answer.
    static constexpr double kIndicatorTimeout = 60;
    static constexpr uint16_t kKeyDown = 125;
    static constexpr uint16_t kKeyUp = 126;
    static constexpr uint16_t kKeySpace = 49;
    static constexpr double kPriorityRequired = 999;
    static constexpr double kPriorityLow = 100;
    enum DisplayType : unsigned { kDisplayNone = 0, kDisplayUpcoming = 1, kDisplayRecorded = 2 };

    KLMeetingListBriefViewController() = default;
    ~KLMeetingListBriefViewController() override;
    // Starts the meeting-list helper and listens to it (right after make).
    void init();
    void cleanUp() override;

    // --- Parts -----------------------------------------------------------------------------
    KLNOutlineView* listView() const { return outline_.get(); }
    KLNOutlineView* outlineView() const { return outline_.get(); }
    KLTrackingScrollView* scrollView() const { return scroll_.get(); }
    ns::SegmentedControl* segmentedView() const { return segments_.get(); }
    ns::TabView* tabView() const { return tabView_.get(); }
    ns::TabViewItem* itemList() const { return itemList_.get(); }
    KLMeetingListEmptyItem* itemEmpty() const { return itemEmpty_.get(); }
    ns::TabViewItem* itemError() const { return itemError_.get(); }
    KLActivityIndicator* indicator() const { return indicator_.get(); }
    KLButton* refreshButton() const { return refreshButton_.get(); }
    KLButton* scheduleButton() const { return scheduleButton_.get(); }
    KLDrawingView* calendarView() const { return calendarView_.get(); }
    KLHelpButton* btnAddCalendar() const { return btnAddCalendar_.get(); }
    double layoutWithCalendarViewPriority() const { return layoutWithCalendarView_; }
    double layoutWithoutCalendarViewPriority() const { return layoutWithoutCalendarView_; }
    KLHMenu* moreMenu() const { return moreMenu_.get(); }
    KLHMenu* filterHostsMenu() const { return filterHostsMenu_.get(); }
    // The filter row's view, made on first use.
    KLMeetingListFilterView* filterView();
    // The row view under the hover mark; null when none.
    KLMeetingListRowView* latestHoveredRowView() const { return hoveredRowView_.lock().get(); }

    // --- The owner ---------------------------------------------------------------------------
    KLMeetingListBriefViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KLMeetingListBriefViewDelegate* delegate) { delegate_ = delegate; }
    // Whether the owner forwards viewWillAppear too: always, as nothing
    // else tells this controller that its view is about to show.
    bool manuallyMaintainViewLifeCircle() const { return true; }
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();

    // --- Rows and selection ------------------------------------------------------------------
    // 1 while Upcoming is shown, 2 while Recorded is, 0 otherwise.
    unsigned displayType() const;
    // The segment's top-level rows, built on first use; null before the
    // view is loaded.
    const std::vector<ns::Ref<ns::Object>>* items();
    bool shouldShowFilterView() const;
    void reloadListView();
    // Switches to Upcoming when needed and selects the item's row, scrolled
    // to the top; nothing when the item is not listed.
    void selectItem(const ns::Ref<KLMeetingListItem>& item);
    void selectAndScrollToNextMeeting();
    // Upcoming only: closes the More menu and reloads keeping the row.
    void updateButtons();
    // The item of the selected row; null without one.
    ns::Ref<KLMeetingListItem> getCurrentItem() const;
    const ns::Ref<KLMeetingListItem>& currentItem() const { return currentItem_; }
    void setCurrentItem(const ns::Ref<KLMeetingListItem>& item);

    // --- Host filter ------------------------------------------------------------------------------
    // The user ID whose meetings are shown; empty for everyone.
    std::string filterHostID();
    void setFilterHostID(const std::string& hostID);
    void initFilterHostsMenu();
    void setFilterButtonTitleWithHostID(const std::string& hostID);
    void filterMeetings(ns::MenuItem* item);

    // --- Listener ---------------------------------------------------------------------------------
    void meetingListUpdated() override;
    void historyListUpdated() override;
    void meetingListUpdateFailed() override;
    void calendarConfigUpdated() override;
    void updateIncomingMeetingStatusOnList(const std::string&, int64_t) {}

    // --- Actions -----------------------------------------------------------------------------------
    void onSegmented(ns::Object* sender);
    void onRefresh(ns::Object* sender);
    void dismissIndicator();
    void onAddMeeting(ns::Object* sender);
    void onAddCalendar(ns::Object* sender);
    void onFilterMeetings(ns::Object* sender);
    void onJoinMeeting(ns::Object* sender);
    void onMore(ns::Object* sender);
    void onHistoryOpenRecording(ns::Object* sender);
    void onCopyInvitation(ns::Object* sender);
    void onEdit(ns::Object* sender);
    void onDelete(ns::Object* sender);
    void onJoinFromRoom(ns::Object* sender);
    void onHistoryDelete(ns::Object* sender);
    void onHistoryPlayRecording(ns::Object* sender);
    void onHistoryPlayRecordingDropDown(ns::Object* sender);
    void onHistoryPlayAudioRecording(ns::Object* sender);
    void onHistoryPlayAudioRecordingDropDown(ns::Object* sender);
    ns::Ref<KLHistoryItemAdapter> getCMRMeetingItemById(int64_t meetingNumber, bool isCMR) const;

    // --- Keyboard and pointer -----------------------------------------------------------------------
    void hoverNext(ns::Object* sender);
    void hoverPrevious(ns::Object* sender);
    void moveHoverToNext(bool down);
    void selectHoveredRow();
    // The row of the hover-marked cell; -1 when none.
    long hoveredRow() const;
    bool processOutlineViewKeyEvent(ns::Event& event);
    bool outlineViewInterceptKeyDown(KLNOutlineView* outline, ns::Event& event) override;
    std::optional<std::vector<ns::Ref<ns::View>>> outlineViewCanBecomeKeyViews(KLNOutlineView* outline) override;
    bool respondsToShouldBecomeKeyView() const override { return true; }
    bool outlineViewShouldBecomeKeyView(KLNOutlineView* outline, ns::Object* item) override;
    void mouseEnteredView(KLTrackingScrollView* view, ns::Event& event) override;
    void mouseMovedOnView(KLTrackingScrollView* view, ns::Event& event) override;
    void mouseExitedView(KLTrackingScrollView* view, ns::Event& event) override;

    // --- Edition hooks ------------------------------------------------------------------------------
    virtual void meetingListUpdateFailedOEX();
    virtual void addPairItemOEX(ns::Object*) {}
    virtual void updateMoreMenuItemOEX(std::vector<ns::Ref<ns::MenuItem>>&, const ns::Ref<KLMeetingListItem>&) {}

    // --- Outline ------------------------------------------------------------------------------------
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override;
    ns::Value objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;
    ns::Ref<ns::TableRowView> rowViewForItem(ns::OutlineView*, ns::Object* item) override;
    double heightOfRowByItem(ns::OutlineView*, ns::Object* item) override;
    bool shouldSelectItem(ns::OutlineView*, ns::Object* item) override;
    void outlineViewSelectionDidChange(const ns::Notification&) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void viewDidLoad();
    void layoutPages();
    void updateAddCalendarBanner();
    void showPage(ns::TabViewItem* page);
    void showListOrEmptyPage();
    void setTabViewHidden(bool hidden);
    // keepSameRows leaves the rows alone when making them again would give
    // those shown (upcomingRowsAsShown).
    void reloadKeepingUpcomingSelection(bool keepPMI, bool keepSameRows = false);
    bool upcomingRowsAsShown() const;
    void refreshShownRows();
    void reloadKeepingRecordedSelection();
    void selectRow(long row);
    // The first meeting row; -1 when none.
    long firstSelectableRow() const;
    void scrollRowToTop(long row);
    void markHoverRow(long row);
    void clearHoverMark();
    void closeMoreMenu();
    // The More menu's item; null unless it is a meeting item.
    ns::Ref<KLMeetingListItem> menuItem() const;
    ns::Window* mainWindow() const;

    ns::Ref<KLTrackingScrollView> scroll_;
    ns::Ref<KLNOutlineView> outline_;
    ns::Ref<ns::SegmentedControl> segments_;
    ns::Ref<KLActivityIndicator> indicator_;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::TabViewItem> itemList_;
    ns::Ref<KLMeetingListEmptyItem> itemEmpty_;
    ns::Ref<ns::TabViewItem> itemError_;
    ns::Ref<KLDrawingView> calendarView_;
    ns::Ref<KLHelpButton> btnAddCalendar_;
    ns::Ref<KLButton> refreshButton_;
    ns::Ref<KLButton> scheduleButton_;
    ns::Ref<KLMeetingListFilterView> filterView_;
    ns::Ref<KLHMenu> moreMenu_;
    ns::Ref<KLHMenu> filterHostsMenu_;
    ns::Ref<KLMeetingListItem> currentItem_;
    std::optional<std::vector<ns::Ref<ns::Object>>> items_;
    std::optional<std::string> filterHostID_;
    ns::Weak<KLMeetingListRowView> hoveredRowView_;
    KLMeetingListBriefViewDelegate* delegate_ = nullptr;
    double layoutWithCalendarView_ = kPriorityLow;
    double layoutWithoutCalendarView_ = kPriorityRequired;
    // Asked once per row build, not once per row.
    bool needShowHost_ = true;
    // What the upcoming rows were made from: the helper's count and whether
    // the filter row was there. Unset for the recorded rows.
    std::optional<uint64_t> rowsGeneration_;
    bool rowsShowFilter_ = false;
    bool listening_ = false;
};
