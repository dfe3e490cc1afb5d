/*
 * Shows titles in a one-column table inside a scroll view, with the window itself as the table's
 * data source and delegate. setup builds the views; until it has run, the selection calls do
 * nothing and selectedRow gives -1. New titles reach the table with reloadData, but the range
 * checks here use them at once. Clicks travel from the table's action through rowClicked to
 * clickHandler, while moveSelection works out a row and leaves the rest to selectRow.
 */
#include "KCommonUI/KLTableViewMenu.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/IndexSet.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {
constexpr const char* kColumnIdentifier = "KLTableViewMenuColumn";
constexpr const char* kRowIdentifier = "KLTableViewMenuRow";
constexpr double kTextInset = 8;
} // namespace

KLTableViewMenu::KLTableViewMenu(ns::Rect contentRect) : ns::Panel(contentRect, ns::WindowStyleMask::Borderless) {}

void KLTableViewMenu::setup()
{
    const ns::Size size = contentView() ? contentView()->bounds().size : ns::Size{};
    setHasShadow(true);
    setBackgroundColor(ns::Color::white());
    tableView_ = ns::make<ns::TableView>(ns::Rect(0, 0, size.width, 0));
    tableView_->setIdentifier("tableViewMenuTable");
    tableView_->setRowHeight(kRowHeight);
    tableView_->setIntercellSpacing(ns::Size(0, 0));
    tableView_->setBackgroundColor(ns::Color::white());
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(size.width);
    tableView_->addTableColumn(column);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    // Holds the window weakly, because the window owns the table and the table keeps this action;
    // a strong capture would keep all of them alive.
    tableView_->setAction([weak = weakSelf()](ns::Object*) {
        if (auto self = std::static_pointer_cast<KLTableViewMenu>(weak.lock()))
            self->rowClicked();
    });
    scrollView_ = ns::make<ns::ScrollView>(ns::Rect(0, 0, size.width, size.height));
    scrollView_->setIdentifier("tableViewMenuScroll");
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setDrawsBackground(false);
    scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    scrollView_->setDocumentView(tableView_);
    if (contentView())
        contentView()->addSubview(scrollView_);
}

void KLTableViewMenu::reloadData()
{
    if (tableView_)
        tableView_->reloadData();
}

long KLTableViewMenu::selectedRow() const
{
    return tableView_ ? tableView_->selectedRow() : -1;
}

void KLTableViewMenu::selectRow(long row)
{
    if (!tableView_)
        return;
    if (row < 0 || row >= long(titles_.size())) {
        tableView_->deselectAll();
        return;
    }
    tableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    tableView_->scrollRowToVisible(row);
}

void KLTableViewMenu::scrollToRow(long row)
{
    if (tableView_ && row >= 0 && row < long(titles_.size()))
        tableView_->scrollRowToVisible(row);
}

void KLTableViewMenu::moveSelection(long delta)
{
    if (titles_.empty() || delta == 0)
        return;
    const long last = long(titles_.size()) - 1;
    const long current = selectedRow();
    // With 5 rows, moving row 3 by 4 stops at row 4. With nothing selected the size of delta is
    // ignored and its sign alone picks the end to start from.
    const long next = current < 0 ? (delta > 0 ? 0 : last) : std::clamp(current + delta, 0L, last);
    selectRow(next);
}

ns::Ref<ns::View> KLTableViewMenu::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row)
{
    // The titles can shrink before the table reloads, so a row it asks for may no longer exist.
    if (row < 0 || row >= long(titles_.size()))
        return nullptr;
    auto label = std::dynamic_pointer_cast<ns::TextField>(table->makeViewWithIdentifier(kRowIdentifier, this));
    // A reused label already has its font and truncation; its text and frame are set for each
    // request, since they may belong to another row.
    if (!label) {
        label = ns::TextField::labelWithString("");
        label->setIdentifier(kRowIdentifier);
        label->setFont(ns::Font::systemFont(13));
        label->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    }
    label->setStringValue(titles_[size_t(row)]);
    // The label is 24 - 8 = 16 high and starts at 4, which leaves 4 on either side. The width
    // stops at 0 in a table narrower than both insets.
    label->setFrame(ns::Rect(kTextInset, 4, std::max(0.0, table->bounds().size.width - 2 * kTextInset),
                             kRowHeight - 8));
    return label;
}

void KLTableViewMenu::rowClicked()
{
    const long row = tableView_ ? tableView_->clickedRow() : -1;
    if (row < 0 || row >= long(titles_.size()) || !clickHandler)
        return;
    // The handler may release this window or assign a new clickHandler, so the window and a copy
    // of the handler are held until the call returns.
    auto self = ns::protect(this);
    auto handler = clickHandler;
    handler(row);
}
