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
// Least form: the list's own actions (start, join, copy, the host menu's
// choices, keyboard hover moves, the empty page) join with the brief
// meeting list; the host filter shows "Everyone".

#include "KCommonUI/KLBaseViews.h"

#include "ns/OutlineView.h"

#include <functional>
#include <vector>

class KLMeetingDay;
class KLMeetingListFilterView;
class KLMeetingListItem;

namespace ns {
class ScrollView;
}

class KLMeetingListBriefViewController : public KLBaseViewController,
                                         public ns::OutlineViewDataSource,
                                         public ns::OutlineViewDelegate {
public:
    static constexpr double kMeetingRowHeight = 60;
    static constexpr const char* kHeaderCellIdentifier = "HeaderCell";
    static constexpr const char* kItemCellIdentifier = "ItemCell";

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
    std::vector<ns::Ref<ns::Object>> top_;
    std::vector<std::vector<ns::Ref<ns::Object>>> children_;
    ns::Ref<ns::ScrollView> scroll_;
    ns::Ref<ns::OutlineView> outline_;
    ns::Ref<KLMeetingListFilterView> filterView_;
    ns::Ref<KLMeetingListItem> filterItem_;
    long hovered_ = -1;
};
