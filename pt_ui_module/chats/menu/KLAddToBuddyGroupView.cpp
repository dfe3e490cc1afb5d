#include "chats/menu/KLAddToBuddyGroupView.h"

#include "chats/menu/KLAddGroupView.h"
#include "chats/menu/KLBuddyGroupListCellView.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "main_window/widgets/KLKeyDownTableView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/IndexSet.h"
#include "ns/TableColumn.h"
#include "ns/Window.h"

#include <algorithm>

namespace kl_add_to_group {
constexpr uint32_t kLineColor = 0xEDEDF4;
} // namespace kl_add_to_group

KLAddToBuddyGroupView::KLAddToBuddyGroupView(ns::Rect frame) : KLBaseView(frame)
{
    setBackgroundColor(ns::Color::white());
}

std::string KLAddToBuddyGroupView::groupIdOf(const KLBuddyGroupAdapter& group)
{
    return group.xmppID.empty() ? group.m_gID : group.xmppID;
}

double KLAddToBuddyGroupView::preferredHeight() const
{
    const size_t shown = std::min(groups_.size(), kVisibleGroups);
    return (needShowNewGroup_ ? kNewGroupRowHeight : 0) + kGroupRowHeight * double(shown);
}

std::string KLAddToBuddyGroupView::titleAtIndex(size_t index) const
{
    if (index >= groups_.size())
        return {};
    if (!isGroupHoldingBuddy(index))
        return groups_[index]->m_gName;
    return ns::str::formatv("%@(%@)", groups_[index]->m_gName, KXBundleHelper::localizedString(kAddedKey));
}

bool KLAddToBuddyGroupView::isGroupHoldingBuddy(size_t index) const
{
    return index < groups_.size() && !filterBuddyJid_.empty() && groups_[index]->isContainBuddy(filterBuddyJid_);
}

void KLAddToBuddyGroupView::reload()
{
    groups_.clear();
    newGroupHighlighted_ = false;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance()) {
        for (const ns::Ref<KLBuddyGroupAdapter>& group : contacts->getAllCustomBuddyGroup()) {
            const std::string id = groupIdOf(*group);
            if (id.empty() || (!filterGroupId_.empty() && (id == filterGroupId_ || group->m_gID == filterGroupId_)))
                continue;
            groups_.push_back(group);
        }
    }
    buildList();
    newGroupButton_->setHidden(!needShowNewGroup_);
    lineView_->setHidden(!needShowNewGroup_ || groups_.empty());
    tableView_->deselectAll();
    tableView_->reloadData();
    setNewGroupHighlighted(false);
    layoutRows();
}

void KLAddToBuddyGroupView::buildList()
{
    if (tableView_)
        return;
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto lock = [weak] { return std::static_pointer_cast<KLAddToBuddyGroupView>(weak.lock()); };

    newGroupButton_ = ns::make<KLAddGroupView>(ns::Rect(0, 0, kWidth, kNewGroupRowHeight));
    newGroupButton_->setIdentifier("newContactGroupRow");
    newGroupButton_->setButtonStyle(1);
    newGroupButton_->setFont(ns::Font::systemFont(14));
    newGroupButton_->setTitle(KXBundleHelper::localizedString(kNewGroupKey));
    newGroupButton_->setImage(ns::Image::named("NewUI_AddToGroup"));
    newGroupButton_->setHoverImage(ns::Image::named("NewUI_AddToGroup_hover"));
    newGroupButton_->setPressImage(ns::Image::named("NewUI_AddToGroup_press"));
    newGroupButton_->setAlignment(ns::TextAlignment::Left);
    newGroupButton_->setImagePosition(ns::CellImagePosition::ImageLeft);
    newGroupButton_->setImageHugsTitle(true);
    newGroupButton_->setTitleMargins(24, 8);
    newGroupButton_->setTitleColor(kl_color::klDark());
    newGroupButton_->setHoverTitleColor(ns::Color::white());
    newGroupButton_->setPressTitleColor(ns::Color::white());
    newGroupButton_->setBackgroundColor(ns::Color::white());
    newGroupButton_->setNormalBackgroundColor(ns::Color::white());
    newGroupButton_->setHoverBackgroundColor(kl_color::klBlue());
    newGroupButton_->setPressBackgoundColor(kl_color::klBlue());
    newGroupButton_->setAccessibilityRoleDescription(KXBundleHelper::localizedString("LN_Accessibility_Menu_Item_58425"));
    newGroupButton_->setAccessibilityLabel(KXBundleHelper::localizedString(kNewGroupKey));
    newGroupButton_->setActionHandler([lock](ns::Object*) {
        if (auto self = lock())
            self->chooseNewGroup();
    });
    newGroupButton_->setInterceptKeyDownBlock([lock](const ns::Event& event) {
        auto self = lock();
        return self && self->processAddGroupViewKeyEvent(event);
    });
    addSubview(newGroupButton_);
    lineView_ = ns::make<KLBaseView>(ns::Rect(0, 0, kWidth, 1));
    lineView_->setIdentifier("contactGroupLine");
    lineView_->setBackgroundColor(NSColorFromHex(kl_add_to_group::kLineColor));
    addSubview(lineView_);

    tableView_ = ns::make<KLKeyDownTableView>(ns::Rect(0, 0, kWidth, 0));
    tableView_->setIdentifier("contactGroupTable");
    tableView_->setIntercellSpacing(ns::Size(0, 0));
    tableView_->setBackgroundColor(ns::Color::white());
    tableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    tableView_->setRowHeight(kGroupRowHeight);
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(kColumnWidth);
    tableView_->addTableColumn(column);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setAction([lock](ns::Object*) {
        if (auto self = lock())
            self->tableCellClick();
    });
    tableView_->setInterceptKeyDownBlock([lock](ns::Event& event) {
        auto self = lock();
        return self && self->processTableViewKeyEvent(event);
    });

    scrollView_ = ns::make<KLIMTrackingScrollView>(ns::Rect(0, 0, kWidth, 0));
    scrollView_->setIdentifier("contactGroupScroll");
    scrollView_->setType(kTrackingType);
    scrollView_->setDelegate(this);
    scrollView_->setDrawsBackground(false);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setDocumentView(tableView_);
    addSubview(scrollView_);
}

void KLAddToBuddyGroupView::setFrame(ns::Rect frame)
{
    KLBaseView::setFrame(frame);
    layoutRows();
}

void KLAddToBuddyGroupView::layoutRows()
{
    if (!scrollView_)
        return;
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    newGroupButton_->setFrame(ns::Rect(0, height - kNewGroupRowHeight, width, kNewGroupRowHeight));
    lineView_->setFrame(ns::Rect(0, height - kNewGroupRowHeight, width, 1));
    // The list reaches down to the new-group row, or to the bottom without it.
    const double bottom = needShowNewGroup_ ? kNewGroupRowHeight : 0;
    scrollView_->setFrame(ns::Rect(0, 0, width, std::max(0.0, height - bottom)));
}

ns::Ref<ns::View> KLAddToBuddyGroupView::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row)
{
    if (row < 0 || size_t(row) >= groups_.size())
        return nullptr;
    auto cell = std::dynamic_pointer_cast<KLBuddyGroupListCellView>(
        table->makeViewWithIdentifier(KLBuddyGroupListCellView::kIdentifier, this));
    if (!cell)
        cell = ns::make<KLBuddyGroupListCellView>(ns::Rect(0, 0, kColumnWidth, kGroupRowHeight));
    cell->setFilterBuddyJid(filterBuddyJid_);
    cell->setObjectValue(ns::Value(groups_[size_t(row)]));
    cell->updateUI();
    return cell;
}

ns::Ref<ns::TableRowView> KLAddToBuddyGroupView::rowViewForRow(ns::TableView* table, long)
{
    auto rowView = std::dynamic_pointer_cast<KLBaseTableRowView>(table->makeViewWithIdentifier(kRowViewIdentifier, this));
    if (!rowView) {
        rowView = ns::make<KLBaseTableRowView>();
        rowView->setIdentifier(kRowViewIdentifier);
    }
    return rowView;
}

void KLAddToBuddyGroupView::updateWhenMouseMove(ns::Event* event)
{
    if (!event || !tableView_)
        return;
    const long row = tableView_->rowAtPoint(tableView_->convertPointFromView(event->locationInWindow(), nullptr));
    if (row < 0 || row >= tableView_->numberOfRows() || row == tableView_->selectedRow())
        return;
    tableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    tableView_->scrollRowToVisible(row);
}

void KLAddToBuddyGroupView::updateWhenMouseExited(ns::Event*)
{
    if (tableView_)
        tableView_->deselectAll();
}

std::optional<size_t> KLAddToBuddyGroupView::highlightedRow() const
{
    const long row = tableView_ ? tableView_->selectedRow() : -1;
    if (row < 0 || size_t(row) >= groups_.size())
        return std::nullopt;
    return size_t(row);
}

bool KLAddToBuddyGroupView::isGroupSelectable(size_t index) const
{
    return index < groups_.size() && !isGroupHoldingBuddy(index);
}

void KLAddToBuddyGroupView::tableCellClick()
{
    const long row = tableView_ ? tableView_->clickedRow() : -1;
    if (row >= 0)
        chooseGroupAtIndex(size_t(row));
}

void KLAddToBuddyGroupView::chooseGroupAtIndex(size_t index)
{
    if (!isGroupSelectable(index) || !selectGroupId_)
        return;
    auto protect = ns::protect(this);
    const SelectGroupId handler = selectGroupId_;
    handler(groupIdOf(*groups_[index]));
}

void KLAddToBuddyGroupView::chooseNewGroup()
{
    if (!selectNewGroup_)
        return;
    auto protect = ns::protect(this);
    const SelectNewGroup handler = selectNewGroup_;
    handler();
}

// --- Keys ----------------------------------------------------------------------------------------

KLButton* KLAddToBuddyGroupView::addGroupView() const
{
    return newGroupButton_.get();
}

void KLAddToBuddyGroupView::setNewGroupHighlighted(bool on)
{
    newGroupHighlighted_ = on;
    if (newGroupButton_) {
        newGroupButton_->setHoveredMark(on);
        newGroupButton_->setNeedsDisplay(true);
    }
}

void KLAddToBuddyGroupView::highlightRow(std::optional<size_t> row)
{
    if (!tableView_)
        return;
    if (ns::Window* host = window())
        host->makeFirstResponder(tableView_.get());
    if (row && *row < groups_.size()) {
        tableView_->selectRowIndexes(ns::IndexSet(*row), false);
        tableView_->scrollRowToVisible(long(*row));
    } else {
        tableView_->deselectAll();
    }
    setNewGroupHighlighted(false);
}

void KLAddToBuddyGroupView::highlightNewGroupRow()
{
    // The keys never land on a new-group row that is not shown.
    if (!needShowNewGroup_ || !newGroupButton_) {
        return;
    }
    tableView_->deselectAll();
    setNewGroupHighlighted(true);
    // A button may refuse the focus (no full keyboard access): the table
    // then keeps it and hands the keys on (processTableViewKeyEvent).
    ns::Window* host = window();
    if (host && !host->makeFirstResponder(newGroupButton_.get()))
        host->makeFirstResponder(tableView_.get());
}

void KLAddToBuddyGroupView::hoverNext()
{
    if (groups_.empty())
        return;
    const std::optional<size_t> current = highlightedRow();
    if (!current) {
        highlightRow(size_t(0));
        return;
    }
    if (*current + 1 < groups_.size()) {
        highlightRow(*current + 1);
        return;
    }
    if (needShowNewGroup_)
        highlightNewGroupRow();
}

void KLAddToBuddyGroupView::hoverPrevious()
{
    if (groups_.empty())
        return;
    const std::optional<size_t> current = highlightedRow();
    if (current && *current > 0) {
        highlightRow(*current - 1);
        return;
    }
    if (needShowNewGroup_)
        highlightNewGroupRow();
}

void KLAddToBuddyGroupView::selectHoveredRow()
{
    const std::optional<size_t> current = highlightedRow();
    if (!current || !selectGroupId_)
        return;
    auto protect = ns::protect(this);
    const SelectGroupId handler = selectGroupId_;
    handler(groupIdOf(*groups_[*current]));
}

bool KLAddToBuddyGroupView::processTableViewKeyEvent(const ns::Event& event)
{
    // Without full keyboard access the new-group row cannot take the focus:
    // the table keeps the keys while the highlight is on that row.
    if (newGroupHighlighted_)
        return processAddGroupViewKeyEvent(event);
    switch (event.keyCode()) {
    case kDownArrowKeyCode:
        hoverNext();
        return true;
    case kUpArrowKeyCode:
        hoverPrevious();
        return true;
    case kSpaceKeyCode:
        selectHoveredRow();
        return true;
    default:
        return false;
    }
}

bool KLAddToBuddyGroupView::processAddGroupViewKeyEvent(const ns::Event& event)
{
    switch (event.keyCode()) {
    case kDownArrowKeyCode:
    case kUpArrowKeyCode:
        if (groups_.empty())
            return false;
        highlightRow(event.keyCode() == kDownArrowKeyCode ? size_t(0) : groups_.size() - 1);
        return true;
    case kSpaceKeyCode:
        chooseNewGroup();
        return true;
    default:
        return false;
    }
}

void KLAddToBuddyGroupView::keyDown(ns::Event& event)
{
    // Keys that reach the view itself (nothing inside it is first
    // responder yet) go where the highlight is.
    if (processTableViewKeyEvent(event))
        return;
    KLBaseView::keyDown(event);
}

void KLAddToBuddyGroupView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KLBaseView::viewWillMoveToWindow(newWindow);
    if (!newGroupButton_)
        return;
    newGroupButton_->setHidden(!needShowNewGroup_);
    lineView_->setHidden(!needShowNewGroup_ || groups_.empty());
    layoutRows();
}

void KLAddToBuddyGroupView::viewDidMoveToWindow()
{
    KLBaseView::viewDidMoveToWindow();
    ns::Window* host = window();
    if (host && tableView_)
        host->makeFirstResponder(tableView_.get());
}

void KLAddToBuddyGroupView::cleanUp()
{
    KLBaseView::cleanUp();
    selectGroupId_ = nullptr;
    selectNewGroup_ = nullptr;
    if (newGroupButton_)
        newGroupButton_->cleanUp();
    if (scrollView_)
        scrollView_->cleanUp();
    if (tableView_)
        tableView_->cleanUp();
}
