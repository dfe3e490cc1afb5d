#include "home/KLMeetingListBriefViewController.h"

#include "home/KLMeetingDay.h"
#include "home/KLMeetingListFilterView.h"
#include "home/KLMeetingListHeaderView.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListRowView.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/IndexSet.h"
#include "ns/ScrollView.h"
#include "ns/SegmentedControl.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {

// A meeting's cell: its topic and its time and number, white on the
// focused selection.
class KLMeetingListBriefCellView : public ns::TableCellView, public KLMeetingListRowStateCell {
public:
    KLMeetingListBriefCellView() : ns::TableCellView(ns::Rect(0, 0, 280, KLMeetingListBriefViewController::kMeetingRowHeight))
    {
    }
    std::string className() const override { return "KLMeetingListBriefCellView"; }
    void build()
    {
        topic_ = ns::TextField::labelWithString({});
        topic_->setFont(ns::Font::boldSystemFont(13));
        topic_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
        topic_->setFrame(ns::Rect(30, 12, 220, 17));
        topic_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        detail_ = ns::TextField::labelWithString({});
        detail_->setFont(ns::Font::systemFont(12));
        detail_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
        detail_->setFrame(ns::Rect(30, 32, 220, 16));
        detail_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        addSubview(topic_);
        addSubview(detail_);
        applyColors();
    }
    void show(const KLMeetingListItem& item)
    {
        topic_->setStringValue(item.topic);
        detail_->setStringValue(item.desDuration());
    }
    void setSelected(bool selected) override { selected_ = selected; }
    void setHovered(bool hovered) override { hovered_ = hovered; }
    void setInDarkBackground(bool dark) override
    {
        if (dark_ == dark)
            return;
        dark_ = dark;
        applyColors();
    }
    bool isDark() const { return dark_; }

private:
    void applyColors()
    {
        const bool white = dark_ && selected_;
        topic_->setTextColor(white ? ns::Color::white() : klPriTextColor());
        detail_->setTextColor(white ? ns::Color::white() : klContentDesTextColor());
    }

    ns::Ref<ns::TextField> topic_;
    ns::Ref<ns::TextField> detail_;
    bool selected_ = false;
    bool hovered_ = false;
    bool dark_ = false;
};

KLMeetingListItem* briefEntry(ns::Object* item)
{
    return dynamic_cast<KLMeetingListItem*>(item);
}

} // namespace

KLMeetingListBriefViewController::~KLMeetingListBriefViewController()
{
    if (outline_) {
        outline_->setDataSource(nullptr);
        outline_->setDelegate(nullptr);
    }
}

ns::Ref<ns::View> KLMeetingListBriefViewController::loadView()
{
    auto container = ns::make<ns::View>(ns::Rect(0, 0, 300, 560));
    container->setFlipped(true);
    container->setIdentifier("briefMeetingListPane");
    container->setAutoresizingMask(ns::AutoresizingMask::HeightSizable);
    ns::Weak<KLMeetingListBriefViewController> weak =
        std::static_pointer_cast<KLMeetingListBriefViewController>(shared_from_this());
    segments_ = ns::SegmentedControl::segmentedControlWithLabels(
        {KXBundleHelper::localizedString("Upcoming"), KXBundleHelper::localizedString("Recorded")},
        ns::SegmentSwitchTracking::SelectOne, [weak](ns::Object* sender) {
            auto self = weak.lock();
            auto* control = dynamic_cast<ns::SegmentedControl*>(sender);
            if (self && control)
                self->selectSegment(long(control->selectedSegment()));
        });
    segments_->setIdentifier("meetingListSegments");
    segments_->setSelectedSegment(0);
    segments_->sizeToFit();
    segments_->setFrameOrigin(ns::Point(16, (kSegmentsHeight - segments_->frame().size.height) / 2));
    container->addSubview(segments_);
    scroll_ = ns::make<ns::ScrollView>(ns::Rect(0, kSegmentsHeight, 300, 560 - kSegmentsHeight));
    scroll_->setIdentifier("briefMeetingList");
    scroll_->setHasVerticalScroller(true);
    scroll_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    outline_ = ns::make<ns::OutlineView>(ns::Rect(0, 0, 300, 560 - kSegmentsHeight));
    auto column = ns::make<ns::TableColumn>("meetings");
    column->setWidth(300);
    outline_->addTableColumn(column);
    outline_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::Regular);
    outline_->setIntercellSpacing(ns::Size(0, 0));
    outline_->setDataSource(this);
    outline_->setDelegate(this);
    scroll_->setDocumentView(outline_);
    container->addSubview(scroll_);
    filterItem_ = KLMeetingListItem::filterItem();
    filterView_ = ns::make<KLMeetingListFilterView>();
    filterView_->initWithTarget(this, [weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onFilterMeetings(sender);
    });
    filterView_->setHostName(KXBundleHelper::localizedString("Everyone"));
    return container;
}

unsigned KLMeetingListBriefViewController::displayType() const
{
    const int64_t segment = segments_ ? segments_->selectedSegment() : 0;
    if (segment == 0)
        return kDisplayUpcoming;
    return segment == 1 ? kDisplayRecorded : kDisplayNone;
}

void KLMeetingListBriefViewController::selectSegment(long index)
{
    auto protect = ns::protect(this);
    view();
    if (segments_->selectedSegment() != index)
        segments_->setSelectedSegment(index);
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    if (helper && displayType() == kDisplayRecorded)
        helper->refreshHistoryList();
    reloadListView();
    if (delegate_)
        delegate_->briefViewItemTypeDidChange(this);
}

void KLMeetingListBriefViewController::reloadListView()
{
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    if (!helper)
        return;
    const ns::Ref<KLMeetingListItem> kept = current_;
    const unsigned type = displayType();
    if (type == kDisplayUpcoming)
        setRows(helper->PMIItem(), helper->upcomingMeetingDays());
    else
        setDays(type == kDisplayRecorded ? helper->historyMeetingDays() : std::vector<ns::Ref<KLMeetingDay>>());
    const long row = kept ? outline_->rowForItem(kept.get()) : -1;
    if (row >= 0)
        outline_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    syncCurrentItem();
}

void KLMeetingListBriefViewController::selectItem(const ns::Ref<KLMeetingListItem>& item)
{
    view();
    if (displayType() != kDisplayUpcoming) {
        segments_->setSelectedSegment(0);
        reloadListView();
    }
    const long row = item ? outline_->rowForItem(item.get()) : -1;
    if (row <= 0)
        return;
    outline_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    outline_->scrollRowToVisible(row);
    syncCurrentItem();
}

void KLMeetingListBriefViewController::updateButtons()
{
    if (displayType() == kDisplayUpcoming)
        reloadListView();
}

void KLMeetingListBriefViewController::setCurrentItem(const ns::Ref<KLMeetingListItem>& item)
{
    if (item == current_)
        return;
    current_ = item;
    if (delegate_)
        delegate_->briefViewSelectionDidChange(this);
}

void KLMeetingListBriefViewController::syncCurrentItem()
{
    auto protect = ns::protect(this);
    setCurrentItem(currentItem());
}

void KLMeetingListBriefViewController::setDays(const std::vector<ns::Ref<KLMeetingDay>>& days)
{
    setRows(nullptr, days);
}

void KLMeetingListBriefViewController::setRows(const ns::Ref<KLMeetingListItem>& PMIItem,
                                               const std::vector<ns::Ref<KLMeetingDay>>& days)
{
    view();
    hoverRow(-1);
    top_.clear();
    children_.clear();
    if (PMIItem) {
        top_.push_back(PMIItem);
        children_.emplace_back();
    }
    top_.push_back(filterItem_);
    children_.emplace_back();
    for (const auto& day : days) {
        if (!day)
            continue;
        top_.push_back(day);
        std::vector<ns::Ref<ns::Object>> rows;
        for (const auto& meeting : day->meetings()) {
            if (!rows.empty())
                rows.push_back(KLMeetingListItem::lineItem());
            rows.push_back(meeting);
        }
        children_.push_back(std::move(rows));
    }
    // The one column spans the list, however wide it is now.
    const double width = scroll_->contentView()->bounds().size.width;
    if (!outline_->tableColumns().empty() && width > 0) {
        outline_->tableColumns().front()->setWidth(width);
        outline_->setFrameSize(ns::Size(width, outline_->frame().size.height));
    }
    outline_->reloadData();
    outline_->expandItem(nullptr);
}

ns::Ref<KLMeetingListItem> KLMeetingListBriefViewController::currentItem() const
{
    if (!outline_ || outline_->selectedRow() < 0)
        return nullptr;
    KLMeetingListItem* item = briefEntry(outline_->itemAtRow(outline_->selectedRow()));
    return item ? std::static_pointer_cast<KLMeetingListItem>(item->shared_from_this()) : nullptr;
}

void KLMeetingListBriefViewController::hoverRow(long row)
{
    if (!outline_)
        return;
    KLMeetingListItem* item = row >= 0 ? briefEntry(outline_->itemAtRow(row)) : nullptr;
    if (!item || item->isLineItem || item->isFilterItem)
        row = -1;
    if (row == hovered_)
        return;
    if (hovered_ >= 0)
        if (auto* old = dynamic_cast<KLMeetingListRowView*>(outline_->rowViewAtRow(hovered_, false)))
            old->mouseHover(false);
    hovered_ = row;
    if (row >= 0)
        if (auto* now = dynamic_cast<KLMeetingListRowView*>(outline_->rowViewAtRow(row, false)))
            now->mouseHover(true);
}

void KLMeetingListBriefViewController::onFilterMeetings(ns::Object*)
{
}

void KLMeetingListBriefViewController::cleanUp()
{
    delegate_ = nullptr;
    current_.reset();
    if (filterView_)
        filterView_->cleanUp();
    if (outline_) {
        outline_->setDataSource(nullptr);
        outline_->setDelegate(nullptr);
    }
    KLBaseViewController::cleanUp();
}

long KLMeetingListBriefViewController::numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item)
{
    if (!item)
        return long(top_.size());
    for (size_t i = 0; i < top_.size(); ++i)
        if (top_[i].get() == item)
            return long(children_[i].size());
    return 0;
}

ns::Ref<ns::Object> KLMeetingListBriefViewController::child(ns::OutlineView*, long index, ns::Object* item)
{
    if (!item)
        return index >= 0 && size_t(index) < top_.size() ? top_[size_t(index)] : nullptr;
    for (size_t i = 0; i < top_.size(); ++i)
        if (top_[i].get() == item)
            return index >= 0 && size_t(index) < children_[i].size() ? children_[i][size_t(index)] : nullptr;
    return nullptr;
}

bool KLMeetingListBriefViewController::isItemExpandable(ns::OutlineView*, ns::Object* item)
{
    return dynamic_cast<KLMeetingDay*>(item) != nullptr;
}

ns::Value KLMeetingListBriefViewController::objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item)
{
    return item ? ns::Value(item->shared_from_this()) : ns::Value();
}

ns::Ref<ns::View> KLMeetingListBriefViewController::viewForTableColumn(ns::OutlineView* outline, ns::TableColumn*,
                                                                      ns::Object* item)
{
    if (dynamic_cast<KLMeetingDay*>(item)) {
        auto header = std::dynamic_pointer_cast<KLMeetingListHeaderView>(outline->makeViewWithIdentifier(kHeaderCellIdentifier, this));
        if (!header) {
            header = ns::make<KLMeetingListHeaderView>(ns::Rect(0, 0, 300, KLMeetingListHeaderView::kRowHeight));
            header->awakeFromNib();
            header->setIdentifier(kHeaderCellIdentifier);
        }
        header->setOutlineView(outline);
        header->setObjectValue(ns::Value(item->shared_from_this()));
        return header;
    }
    KLMeetingListItem* entry = briefEntry(item);
    if (!entry)
        return nullptr;
    if (entry->isFilterItem)
        return filterView_;
    if (entry->isLineItem)
        return ns::make<KLMeetingListLineView>();
    auto cell = std::dynamic_pointer_cast<KLMeetingListBriefCellView>(outline->makeViewWithIdentifier(kItemCellIdentifier, this));
    if (!cell) {
        cell = ns::make<KLMeetingListBriefCellView>();
        cell->setIdentifier(kItemCellIdentifier);
        cell->build();
    }
    cell->show(*entry);
    return cell;
}

ns::Ref<ns::TableRowView> KLMeetingListBriefViewController::rowViewForItem(ns::OutlineView*, ns::Object*)
{
    return ns::make<KLMeetingListRowView>();
}

double KLMeetingListBriefViewController::heightOfRowByItem(ns::OutlineView*, ns::Object* item)
{
    if (dynamic_cast<KLMeetingDay*>(item))
        return KLMeetingListHeaderView::kRowHeight;
    KLMeetingListItem* entry = briefEntry(item);
    if (entry && entry->isLineItem)
        return KLMeetingListLineView::kRowHeight;
    if (entry && entry->isFilterItem)
        return KLMeetingListFilterView::kRowHeight;
    return kMeetingRowHeight;
}

bool KLMeetingListBriefViewController::shouldSelectItem(ns::OutlineView*, ns::Object* item)
{
    KLMeetingListItem* entry = briefEntry(item);
    return entry && !entry->isLineItem && !entry->isFilterItem;
}

void KLMeetingListBriefViewController::outlineViewSelectionDidChange(const ns::Notification&)
{
    auto protect = ns::protect(this);
    if (selectionHandler)
        selectionHandler(currentItem());
    syncCurrentItem();
}
