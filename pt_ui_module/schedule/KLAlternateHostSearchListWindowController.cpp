/*
 * Builds the search list's window and table, fills the table with entries and tracks the selected
 * row. The table reads its rows from dataArray_ through the data source methods, so the array and
 * the table are changed together, with a reload after each change. selectedIndex_ follows the
 * arrow keys, and the owner's Return handling reads it through getSelectedUserInfo; a mouse click
 * uses the clicked row instead and goes straight to the owner. After cleanUp the table no longer
 * calls back here.
 */
#include "schedule/KLAlternateHostSearchListWindowController.h"

#include "schedule/KLAlternateHostOwner.h"
#include "schedule/KLAlternateHostSearchListWindow.h"

#include "KCommonUI/KLChatTableView.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/IndexSet.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"
#include "ns/String.h"
#include "ns/TableColumn.h"

#include <algorithm>

namespace {

// Names the only column; objectValueForTableColumn gives an empty value for other identifiers.
constexpr const char kKLAlternateHostNameColumn[] = "name";
// The list's own margin above and below the table.
constexpr double kKLAlternateHostListInset = 3;

} // namespace

// Builds everything in code and returns a list with no rows. The owner is kept as a plain pointer,
// so cleanUp must run before the owner goes.
ns::Ref<KLAlternateHostSearchListWindowController>
KLAlternateHostSearchListWindowController::initWithScheduleMainView(KLAlternateHostOwner* owner)
{
    auto controller = ns::make<KLAlternateHostSearchListWindowController>();
    controller->scheduleMainView_ = owner;
    // The height adjustWindow would give for one row: the two margins, the row and its 2 points of
    // spacing.
    const double height = kKLAlternateHostListInset * 2 + kRowHeight + 2;
    controller->window_ = ns::make<KLAlternateHostSearchListWindow>(ns::Rect(0, 0, kWindowWidth, height));
    controller->window_->setContentView(ns::make<KLAlternateHostSearchListWindowContentView>(
        ns::Rect(0, 0, kWindowWidth, height)));

    controller->scrollView_ = ns::make<ns::ScrollView>(
        ns::Rect(0, kKLAlternateHostListInset, kWindowWidth, height - kKLAlternateHostListInset * 2));
    controller->scrollView_->setHasVerticalScroller(true);
    controller->scrollView_->setAutohidesScrollers(true);
    controller->scrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    controller->scrollView_->setIdentifier("alternateHostSearchList");

    controller->tableView_ = ns::make<KLChatTableView>(ns::Rect(0, 0, kWindowWidth, height));
    auto column = ns::make<ns::TableColumn>(kKLAlternateHostNameColumn);
    column->setWidth(kWindowWidth);
    auto cell = ns::make<KLAlternateHostSearchNameCell>();
    cell->setFont(ns::Font::systemFont(13));
    cell->setTextColor(ns::Color::fromRGB255(102, 102, 102));
    column->setDataCell(cell);
    controller->tableView_->addTableColumn(column);
    controller->tableView_->setRowHeight(kRowHeight);
    controller->tableView_->setIntercellSpacing(ns::Size(0, 2));
    // The table gets the controller as a bare pointer here and on the next line; cleanUp takes
    // both back.
    controller->tableView_->setDataSource(controller.get());
    controller->tableView_->setDelegate(controller.get());
    controller->tableView_->setIdentifier("alternateHostSearchTable");
    // The controller holds the table and the table holds this action, so a strong reference in it
    // would keep both alive for ever.
    ns::Weak<KLAlternateHostSearchListWindowController> weak = controller;
    controller->tableView_->setAction([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->cellClicked(sender);
    });
    controller->scrollView_->setDocumentView(controller->tableView_);
    controller->window_->contentView()->addSubview(controller->scrollView_);
    // Has to come after the table is made, because it styles the table.
    controller->windowDidLoad();
    return controller;
}

ns::Dict KLAlternateHostSearchListWindowController::makeEntry(const std::string& name, const std::string& jid,
                                                             const std::string& email)
{
    return ns::Dict{{kAlternateHostEntryName, ns::Value(name)},
                    {kAlternateHostEntryJid, ns::Value(jid)},
                    {kAlternateHostEntryEmail, ns::Value(email)}};
}

// A missing key and a value that is not a string both give "", so callers need only test for empty
// text.
std::string KLAlternateHostSearchListWindowController::entryText(const ns::Dict& entry, const char* key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->second.isString() ? found->second.stringValue() : std::string();
}

KLAlternateHostSearchListWindowController::~KLAlternateHostSearchListWindowController()
{
    cleanUp();
}

void KLAlternateHostSearchListWindowController::windowDidLoad()
{
    // The selected row is painted in the list's own colour, not the
    // system highlight.
    tableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    if (auto* chat = dynamic_cast<KLChatTableView*>(tableView_.get()))
        chat->setSelectedRowColor(ns::Color::fromRGB255(230, 241, 248));
}

// Can run more than once: an explicit call is followed by the one in the destructor. The owner is
// forgotten and the table is cut off before the arrays are emptied, so the table cannot ask for
// rows halfway through.
void KLAlternateHostSearchListWindowController::cleanUp()
{
    scheduleMainView_ = nullptr;
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
        tableView_->setAction(nullptr);
    }
    dataArray_.clear();
    existedUsers_.clear();
}

// The table is emptied before the new rows go in. With no rows it stops there, leaving the
// window's size and selectedIndex_ as they were; getSelectedUserInfo still gives nothing, because
// the index is checked against the empty array.
void KLAlternateHostSearchListWindowController::setData(std::vector<ns::Dict> rows)
{
    dataArray_.clear();
    tableView_->reloadData();
    if (rows.empty())
        return;
    dataArray_ = std::move(rows);
    tableView_->reloadData();
    adjustWindow();
    // Comes after the reload, since the table must know the new rows before one can be selected;
    // the first entry is thus ready for Return.
    selectRow(0);
}

// Ignores case, and an empty address never counts as existing.
bool KLAlternateHostSearchListWindowController::isUserExisted(const std::string& email) const
{
    if (email.empty())
        return false;
    return std::any_of(existedUsers_.begin(), existedUsers_.end(), [&email](const std::string& user) {
        return ns::str::caseInsensitiveCompare(user, email) == ns::OrderedSame;
    });
}

void KLAlternateHostSearchListWindowController::adjustWindow()
{
    // Beyond kMaxVisibleRows the window stops growing and the remaining rows are reached by
    // scrolling.
    const size_t rows = std::min(dataArray_.size(), kMaxVisibleRows);
    const double height = (tableView_->rowHeight() + 2) * double(rows) + kKLAlternateHostListInset * 2;
    ns::Rect frame = window_->frame();
    // The top edge stays where it was: the list grows downwards.
    frame.origin.y -= height - frame.size.height;
    frame.size.height = height;
    window_->setFrame(frame, true);
    window_->contentView()->setFrame(ns::Rect(0, 0, frame.size.width, height));
    scrollView_->setFrame(ns::Rect(0, kKLAlternateHostListInset, frame.size.width, height - kKLAlternateHostListInset * 2));
}

// The row must not be negative, because it is converted to size_t for the index set. Passing false
// replaces the old selection instead of adding to it.
void KLAlternateHostSearchListWindowController::selectRow(int32_t row)
{
    selectedIndex_ = row;
    tableView_->scrollRowToVisible(row);
    tableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    tableView_->setNeedsDisplay(true);
}

// Stops at the last row without wrapping round; from -1, no selection, it goes to row 0.
void KLAlternateHostSearchListWindowController::selectNextUser()
{
    const int32_t count = int32_t(dataArray_.size());
    if (count == 0 || selectedIndex_ >= count - 1)
        return;
    selectRow(selectedIndex_ + 1);
}

void KLAlternateHostSearchListWindowController::selectPreviousUser()
{
    const int32_t count = int32_t(dataArray_.size());
    if (count == 0 || selectedIndex_ == 0)
        return;
    // Without a selection, going up starts past the end: with 4 rows, from is 4 and row 3 is
    // selected.
    const int32_t from = selectedIndex_ == -1 ? count : selectedIndex_;
    selectRow(from - 1);
}

// Both bounds are checked because the index can outlive the rows it pointed to.
std::optional<ns::Dict> KLAlternateHostSearchListWindowController::getSelectedUserInfo() const
{
    if (selectedIndex_ < 0 || size_t(selectedIndex_) >= dataArray_.size())
        return std::nullopt;
    return dataArray_[size_t(selectedIndex_)];
}

void KLAlternateHostSearchListWindowController::cellClicked(ns::Object*)
{
    const long row = tableView_->clickedRow();
    // The clicked row is -1 when the click hit no row, and the owner is null after cleanUp; either
    // way the click does nothing.
    if (row < 0 || size_t(row) >= dataArray_.size() || !scheduleMainView_)
        return;
    // Picking an entry may lead the owner to drop this controller, which must live until the call
    // returns.
    auto protect = ns::protect(this);
    // The entry is copied: the owner closes (and may refill) the list.
    const ns::Dict entry = dataArray_[size_t(row)];
    scheduleMainView_->selectUserInAlternateHostSearchList(entry);
}

long KLAlternateHostSearchListWindowController::numberOfRowsInTableView(ns::TableView*)
{
    return long(dataArray_.size());
}

ns::Value KLAlternateHostSearchListWindowController::objectValueForTableColumn(ns::TableView*,
                                                                               ns::TableColumn* column, long row)
{
    // The row is checked against the array as it is now, so a request for a row that is gone gives
    // an empty cell.
    if (!column || column->identifier() != kKLAlternateHostNameColumn || row < 0 ||
        size_t(row) >= dataArray_.size())
        return {};
    const ns::Dict& entry = dataArray_[size_t(row)];
    const std::string name = entryText(entry, kAlternateHostEntryName);
    const std::string email = entryText(entry, kAlternateHostEntryEmail);
    // A contact shows as its name with the address in angle brackets; an entry without a name,
    // such as a remembered address, shows the address alone.
    return ns::Value(name.empty() ? email : ns::str::formatv("%@ <%@>", name, email));
}

void KLAlternateHostSearchListWindowController::willDisplayCell(ns::TableView*, ns::Cell* cell, ns::TableColumn*,
                                                                long)
{
    auto* text = dynamic_cast<ns::TextFieldCell*>(cell);
    if (!text)
        return;
    // The table paints the selected row under the text.
    text->setDrawsBackground(false);
}
