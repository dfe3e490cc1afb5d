#pragma once
// KLMeetingListBriefViewController: the brief meeting list of the Meetings
// tab, an outline of the host filter row (33 points), the day rows
// (KLMeetingListHeaderView, "HeaderCell", 47 points) and under each day its
// meetings with a separator row (KLMeetingListLineView, 1 point) between
// two of them, on KLMeetingListRowViews. Days, separators and the filter
// cannot be chosen; hover moves over the meeting rows only. Rows are made
// only for what is in view and reused as the list scrolls. The owner hears
// the chosen entry through selectionHandler.
//
// Above the outline, the segments Upcoming (display type 1) and Recorded
// (2) switch between the personal meeting and the upcoming days, and the
// recorded days. The
// delegate (not retained) hears when the current item or the segment
// changes.
//
// Least form: the list's own actions (start, join, copy, the host menu's
// choices, keyboard hover moves, the empty page, the refresh and schedule
// buttons) join with the brief meeting list; the host filter shows
// "Everyone"; updateButtons reloads keeping the item selected rather than
// the row.

#include "KCommonUI/KLBaseViews.h"

#include "ns/OutlineView.h"

#include <functional>
#include <vector>

class KLMeetingDay;
class KLMeetingListBriefViewController;
class KLMeetingListFilterView;
class KLMeetingListItem;

namespace ns {
class ScrollView;
class SegmentedControl;
}

// What the list tells its owner (the Meetings tab).
class KLMeetingListBriefViewDelegate {
public:
    virtual ~KLMeetingListBriefViewDelegate() = default;
    virtual void briefViewSelectionDidChange(KLMeetingListBriefViewController*) {}
    virtual void briefViewItemTypeDidChange(KLMeetingListBriefViewController*) {}
};

class KLMeetingListBriefViewController : public KLBaseViewController,
                                         public ns::OutlineViewDataSource,
                                         public ns::OutlineViewDelegate {
public:
    static constexpr double kMeetingRowHeight = 60;
    static constexpr const char* kHeaderCellIdentifier = "HeaderCell";
    static constexpr const char* kItemCellIdentifier = "ItemCell";
    static constexpr double kSegmentsHeight = 40;
    enum DisplayType : unsigned { kDisplayNone = 0, kDisplayUpcoming = 1, kDisplayRecorded = 2 };

    KLMeetingListBriefViewController() = default;
    ~KLMeetingListBriefViewController() override;

    // Shows these days (all unfolded), keeping no selection.
    void setDays(const std::vector<ns::Ref<KLMeetingDay>>& days);
    ns::OutlineView* outlineView() const { return outline_.get(); }
    ns::ScrollView* scrollView() const { return scroll_.get(); }
    KLMeetingListFilterView* filterView() const { return filterView_.get(); }
    // The chosen meeting; null when none.
    ns::Ref<KLMeetingListItem> currentItem() const;
    std::function<void(const ns::Ref<KLMeetingListItem>&)> selectionHandler;

    // --- Segments and the owner -------------------------------------------------------
    KLMeetingListBriefViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KLMeetingListBriefViewDelegate* delegate) { delegate_ = delegate; }
    ns::SegmentedControl* segmentedView() const { return segments_.get(); }
    // 1 while Upcoming is shown, 2 while Recorded is, 0 otherwise.
    unsigned displayType() const;
    // Shows that segment's days from the meeting-list helper (Recorded also
    // asks the core for its history) and tells the delegate.
    void selectSegment(long index);
    // Shows the days of the segment shown, from the meeting-list helper,
    // keeping the item selected when it is still listed.
    void reloadListView();
    // Switches to Upcoming when needed and selects the item's row (not row
    // 0), scrolled into view.
    void selectItem(const ns::Ref<KLMeetingListItem>& item);
    // Upcoming only: reloads keeping the selection.
    void updateButtons();
    // Whether the owner forwards viewWillAppear too; never here.
    bool manuallyMaintainViewLifeCircle() const { return false; }
    // The owner's view appearing and going.
    // Least form: the filter title refresh and the choice of the next
    // meeting on appearing come with the brief meeting list.
    void viewWillAppear() {}
    void viewDidAppear() {}
    void viewWillDisappear() {}
    void viewDidDisappear() {}
    // Moves the hover to the row (skipping day, separator and filter rows;
    // -1 clears it).
    void hoverRow(long row);
    long hoveredRow() const { return hovered_; }
    // The host menu of the filter row.
    void onFilterMeetings(ns::Object* sender);
    void cleanUp() override;

    // --- Outline ------------------------------------------------------------------------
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
    // Top level: the filter row, then the days; under a day its meetings
    // and separators.
    // The personal meeting's row (when given) above the filter and the days.
    void setRows(const ns::Ref<KLMeetingListItem>& PMIItem, const std::vector<ns::Ref<KLMeetingDay>>& days);
    // Keeps the current item and tells the delegate when it changed.
    void setCurrentItem(const ns::Ref<KLMeetingListItem>& item);
    void syncCurrentItem();

    std::vector<ns::Ref<ns::Object>> top_;
    std::vector<std::vector<ns::Ref<ns::Object>>> children_;
    ns::Ref<ns::ScrollView> scroll_;
    ns::Ref<ns::OutlineView> outline_;
    ns::Ref<KLMeetingListFilterView> filterView_;
    ns::Ref<KLMeetingListItem> filterItem_;
    ns::Ref<ns::SegmentedControl> segments_;
    ns::Ref<KLMeetingListItem> current_;
    KLMeetingListBriefViewDelegate* delegate_ = nullptr;
    long hovered_ = -1;
};
