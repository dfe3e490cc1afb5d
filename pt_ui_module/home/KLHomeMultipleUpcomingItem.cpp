/*
 * Shows a tab page with several meetings: a title that counts down to the first one, above a table
 * with one row per meeting. setRepresentedObjects builds the views on first need, stores the list
 * and reloads the table, which then asks this object for values and cells. A row's button starts
 * or shows its meeting, a click on the row shows it in the meeting list, and the more button opens
 * a menu. That menu carries its meeting as represented object, and the perform functions read it
 * back from there, so they need no state of the page.
 */
#include "home/KLHomeMultipleUpcomingItem.h"

#include "frame/KXLoader.h"
#include "home/KLHomeUpcomingTableCellView.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "home/KLStartMeetingHelper.h"
#include "home/KXMeetingListHelper.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLBlockAlert.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLClockWatcherField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/MenuItem.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"
#include "ns/Window.h"

#include <cmath>

namespace {

// Starting sizes only, since the autoresizing masks stretch the views later. The list gets what
// the title leaves: 120 - 24 = 96 high.
constexpr double kMultiPageWidth = 320;
constexpr double kMultiPageHeight = 120;
constexpr double kMultiTitleHeight = 24;
constexpr double kMultiInset = 12;

std::string multiText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Null while there is no loader, so each caller checks the result before using it.
KXMeetingListHelper* upcomingListController()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->meetingListController() : nullptr;
}

// The link between an open menu and its meeting. A null menu gives a null meeting, which turns the
// perform functions into no-ops once cleanUp has dropped the menu.
ns::Ref<KLMeetingListItem> meetingOfMenu(const KLHMenu* menu)
{
    return menu ? menu->representedObject().objectAs<KLMeetingListItem>() : nullptr;
}

// The title is a localization key, translated here, so callers must not pass text that is already
// translated.
ns::Ref<KLHMenuItem> moreMenuItem(const std::string& title, const std::function<void(ns::Object*)>& action)
{
    auto item = ns::make<KLHMenuItem>(multiText(title));
    item->setActionHandler(action);
    return item;
}

// Either flag is enough. Such a meeting gets no Delete item, and its Edit goes to a separate
// editor.
bool isThePMIMeeting(const KLMeetingListItem& meeting)
{
    return meeting.isPMIItem || meeting.isPMI;
}

} // namespace

// --- The shared more-actions menu ------------------------------------------------------------------

void KLHomeMultipleUpcomingItem::fillMoreMenu(KLHMenu& menu, const ns::Ref<KLMeetingListItem>& meeting,
                                              const MoreMenuActions& actions)
{
    // The items are rebuilt from the meeting's present state on each call and replace the old
    // ones. For example, the host of an ordinary single meeting not in progress gets Copy
    // Invitation, Edit, Delete, a separator and the room item; for a PMI meeting Delete drops out.
    std::vector<ns::Ref<ns::MenuItem>> items;
    if (!meeting) {
        menu.setItems(items);
        return;
    }
    const bool host = meeting->amIHost;
    if (host && !meeting->isWebinar)
        items.push_back(moreMenuItem("Copy Invitation", actions.onCopyInvitation));
    // Delete builds on this flag, so a meeting that can't be edited can't be deleted from here
    // either.
    const bool edit = host && !meeting->isInMeeting();
    if (edit)
        items.push_back(moreMenuItem("Edit", actions.onEdit));
    if (edit && !meeting->isWebinar && !meeting->isWebRecurring && !isThePMIMeeting(*meeting))
        items.push_back(moreMenuItem("Delete", actions.onDelete));
    // Someone who isn't the host sees this item only with companion mode enabled; the host sees it
    // regardless. Events flagged isNonKeloEvent never get it.
    if ((host || KLStartMeetingHelper::isJoinMeetingByCompanionModeEnabled()) && !meeting->isNonKeloEvent) {
        // The items above are all for the host, so for anyone else this one comes first and needs
        // no separator.
        if (host)
            items.push_back(KLHMenuItem::separatedItem());
        auto room = moreMenuItem("LN_JoinFromRoom_95168", actions.onJoinFromRoom);
        // Stays visible but disabled while the user is in a meeting. The state is read when the
        // menu is filled, not when the item is clicked.
        room->setEnabled(!KLMeetingListItem::isUserInMeeting());
        items.push_back(room);
    }
    menu.setItems(items);
    // Must be set before the menu opens, because the item actions find their meeting through it.
    menu.setRepresentedObject(ns::Value(meeting));
}

void KLHomeMultipleUpcomingItem::popMoreMenu(KLHMenu& menu, const ns::Ref<KLMeetingListItem>& meeting,
                                             ns::View* sender, const MoreMenuActions& actions)
{
    if (!sender || !meeting)
        return;
    // Holds a reference for the length of the call, so the menu survives even if its owner lets go
    // of it while it is popping up.
    auto protect = ns::protect(&menu);
    fillMoreMenu(menu, meeting, actions);
    const ns::Size size = sender->frame().size;
    // The point is relative to the button, 2 beyond its width and height: a 20 by 20 button gives
    // (22, 22).
    menu.popupAtPosition(ns::Point(size.width + 2, size.height + 2), sender, KLHMenu::kAnchorTopRight);
}

void KLHomeMultipleUpcomingItem::performCopyInvitation(const KLHMenu* menu)
{
    const ns::Ref<KLMeetingListItem> meeting = meetingOfMenu(menu);
    KXMeetingListHelper* lists = upcomingListController();
    if (meeting && lists)
        lists->onCopyURL(meeting->originalMeetingNumberOrNumberOfMeeting);
}

void KLHomeMultipleUpcomingItem::performEdit(const KLHMenu* menu)
{
    const ns::Ref<KLMeetingListItem> meeting = meetingOfMenu(menu);
    if (!meeting)
        return;
    // The PMI meeting is edited through the list helper and needs no number; other meetings are
    // opened by number in the main window.
    if (isThePMIMeeting(*meeting)) {
        if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
            helper->editPMIMeeting();
        return;
    }
    if (KLPTMainWindowMgr* windowMgr = KLPTMainWindowMgr::sharedMgr())
        windowMgr->editMeetingWithID(meeting->originalMeetingNumberOrNumberOfMeeting);
}

void KLHomeMultipleUpcomingItem::performDelete(const KLHMenu* menu)
{
    const ns::Ref<KLMeetingListItem> meeting = meetingOfMenu(menu);
    if (!meeting)
        return;
    // Copied out so that the answer handler holds a plain number and depends on neither the menu
    // nor the meeting object, both of which may have changed by the time the user answers.
    const int64_t number = meeting->originalMeetingNumberOrNumberOfMeeting;
    ns::Ref<KLBlockAlert> alert = KLBlockAlert::alertWithFirstButton(multiText("Yes"), multiText("No"), std::string());
    alert->setMessageText(multiText("Do you want to delete this meeting?"));
    KLPTMainWindowMgr* windowMgr = KLPTMainWindowMgr::sharedMgr();
    // Any answer other than kDeleteAnswer leaves the meeting alone. The list controller is looked
    // up only after the answer, so no pointer to it is kept while the sheet is open.
    alert->showSheetModalForWindow(windowMgr ? windowMgr->window() : nullptr, [number](int64_t answer) {
        if (answer != kDeleteAnswer)
            return;
        if (KXMeetingListHelper* lists = upcomingListController())
            lists->onDeleteMeeting(number);
    });
}

void KLHomeMultipleUpcomingItem::performJoinFromRoom(const KLHMenu* menu)
{
    if (const ns::Ref<KLMeetingListItem> meeting = meetingOfMenu(menu))
        KLStartMeetingHelper::joinMeetingByCompanionModeWithItem(meeting);
}

// Events flagged isNonKeloEvent can't be started here and are shown in the meeting list instead.
// Each manager on the way there may be null, in which case nothing happens.
void KLHomeMultipleUpcomingItem::startOrShow(const ns::Ref<KLMeetingListItem>& meeting)
{
    if (!meeting)
        return;
    if (!meeting->isNonKeloEvent) {
        KLStartMeetingHelper::startMeeting(meeting);
        return;
    }
    KLPTMainWindowMgr* windowMgr = KLPTMainWindowMgr::sharedMgr();
    KLMainTabsMgr* tabs = windowMgr ? windowMgr->mainTabsMgr() : nullptr;
    if (KLMeetingListMgr* meetings = tabs ? tabs->meetMgr() : nullptr)
        meetings->showMeetingListItem(meeting);
}

// Works only while the button is a direct subview of the table cell; moving it into a nested view
// would make this return null and the row's buttons do nothing. Reading the cell at click time
// gives the right meeting even after the cell was reused for another row.
ns::Ref<KLMeetingListItem> KLHomeMultipleUpcomingItem::meetingOfRowButton(ns::Object* sender)
{
    auto* view = dynamic_cast<ns::View*>(sender);
    auto* row = view ? dynamic_cast<ns::TableCellView*>(view->superview()) : nullptr;
    return row ? row->objectValue().objectAs<KLMeetingListItem>() : nullptr;
}

// --- The page ------------------------------------------------------------------------------------------

KLHomeMultipleUpcomingItem::KLHomeMultipleUpcomingItem(ns::Value identifier) : ns::TabViewItem(std::move(identifier))
{
}

// The table was given this object as a bare pointer and may be kept alive by others, so both links
// are cut before the object goes.
KLHomeMultipleUpcomingItem::~KLHomeMultipleUpcomingItem()
{
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

// Builds the page once, with tableView_ as the mark that it is done. That makes repeated calls
// harmless, and setRepresentedObjects relies on this.
void KLHomeMultipleUpcomingItem::awakeFromNib()
{
    if (tableView_)
        return;
    auto page = ns::make<ns::View>(ns::Rect(0, 0, kMultiPageWidth, kMultiPageHeight));
    // With a flipped view y grows downwards, which puts the title at 4 above the list at 24.
    page->setFlipped(true);
    txtTitle_ = ns::make<KLClockWatcherField>(ns::Rect(kMultiInset, 4, kMultiPageWidth - 2 * kMultiInset, 18));
    txtTitle_->setIdentifier("upcomingListTitle");
    txtTitle_->setFont(ns::Font::boldSystemFont(13));
    txtTitle_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    page->addSubview(txtTitle_);
    scroll_ = ns::make<ns::ScrollView>(
        ns::Rect(0, kMultiTitleHeight, kMultiPageWidth, kMultiPageHeight - kMultiTitleHeight));
    scroll_->setHasVerticalScroller(true);
    scroll_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    tableView_ = ns::make<ns::TableView>(scroll_->bounds());
    tableView_->setIdentifier("upcomingList");
    auto column = ns::make<ns::TableColumn>("meetings");
    column->setWidth(kMultiPageWidth);
    tableView_->addTableColumn(column);
    tableView_->setColumnAutoresizingStyle(ns::TableViewColumnAutoresizingStyle::LastColumnOnly);
    tableView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    tableView_->setIntercellSpacing(ns::Size(0, 0));
    tableView_->setRowHeight(KLHomeUpcomingTableCellView::kRowHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    // This object owns the table and the table owns the handler, so a strong reference here would
    // form a cycle and neither would be freed.
    ns::Weak<ns::Object> weak = weak_from_this();
    tableView_->setAction([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeMultipleUpcomingItem>(weak.lock()))
            self->onMeetingItem(sender);
    });
    scroll_->setDocumentView(tableView_);
    page->addSubview(scroll_);
    setView(page);
}

// Empties the page but keeps its views, so a later setRepresentedObjects can fill it again. The
// list is cleared before the reload so that the table finds no rows and lets go of the old
// meetings.
void KLHomeMultipleUpcomingItem::cleanUp()
{
    if (moreMenu_) {
        moreMenu_->close();
        moreMenu_->cleanUp();
        moreMenu_.reset();
    }
    if (txtTitle_)
        txtTitle_->setHandler(nullptr);
    representedObjects_.clear();
    if (tableView_)
        tableView_->reloadData();
}

void KLHomeMultipleUpcomingItem::setRepresentedObjects(const std::vector<ns::Ref<KLMeetingListItem>>& meetings)
{
    // Compares references, not contents: the same meeting objects in the same order count as no
    // change even if their fields differ, and reloadData is then the way to refresh the rows. An
    // empty list on a new page also returns here, before any view is built, which is why other
    // methods check tableView_.
    if (meetings == representedObjects_)
        return;
    awakeFromNib();
    representedObjects_ = meetings;
    const long count = long(representedObjects_.size());
    txtTitle_->setStringValue(ns::str::formatv(multiText("LN_Home_Meetings_NewIM"), count));
    // The countdown follows the first entry, so the caller's order decides which meeting it is. An
    // empty list, or a first meeting without a start date, leaves the plain count as title.
    const ns::Ref<KLMeetingListItem> first = representedObjects_.empty() ? nullptr : representedObjects_.front();
    txtTitle_->setInformativeDate(first ? first->dateStart : std::nullopt);
    // Captures just the count and gets the field as an argument, so it holds no reference to the
    // page. The count stays right because each new list installs a new handler.
    txtTitle_->setHandler([count](KLClockWatcherField* field, ns::Date now) {
        if (!field->informativeDate())
            return;
        // Whole minutes, cut towards zero: 119 seconds give 1, while 59 seconds give 0 and so the
        // "now" text. A start that has passed gives zero or less and also reads as "now". From 2
        // up to and including kCountDownMinutes the minutes are shown, and beyond that only the
        // count.
        const auto minutes =
            static_cast<long>(std::trunc(field->informativeDate()->timeIntervalSinceDate(now) / 60.0));
        if (minutes < 1)
            field->setStringValue(ns::str::formatv(multiText("LN_Home_MeetingsNOW_NewIM"), count));
        else if (minutes == 1)
            field->setStringValue(ns::str::formatv(multiText("LN_Home_meetingsIn1Min_NewIM"), count));
        else if (minutes <= kCountDownMinutes)
            field->setStringValue(ns::str::formatv(multiText("LN_Home_meetingsInNMins_NewIM"), count, minutes));
        else
            field->setStringValue(ns::str::formatv(multiText("LN_Home_Meetings_NewIM"), count));
    });
    reloadData();
    tableView_->setAccessibilityLabel(
        ns::str::formatv(multiText("In-progress or upcoming meetings, showing [%ld]"), count));
}

void KLHomeMultipleUpcomingItem::reloadData()
{
    if (tableView_)
        tableView_->reloadData();
}

// Null when the table isn't built or the view is of another class, so callers must check.
KLHomeUpcomingTableCellView* KLHomeMultipleUpcomingItem::rowAt(long row) const
{
    return tableView_ ? dynamic_cast<KLHomeUpcomingTableCellView*>(tableView_->viewAtColumn(0, row, true)) : nullptr;
}

// --- Table -------------------------------------------------------------------------------------------------

long KLHomeMultipleUpcomingItem::numberOfRowsInTableView(ns::TableView*)
{
    return long(representedObjects_.size());
}

ns::Value KLHomeMultipleUpcomingItem::objectValueForTableColumn(ns::TableView*, ns::TableColumn*, long row)
{
    // A row outside the list yields an empty value instead of an out-of-range access.
    if (row < 0 || size_t(row) >= representedObjects_.size())
        return {};
    return ns::Value(representedObjects_[size_t(row)]);
}

ns::Ref<ns::View> KLHomeMultipleUpcomingItem::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long)
{
    auto cell = std::dynamic_pointer_cast<KLHomeUpcomingTableCellView>(
        table->makeViewWithIdentifier(KLHomeUpcomingTableCellView::kIdentifier, this));
    // A reused cell already has its handlers. They name no row or meeting, so they stay valid
    // wherever the cell is used next.
    if (cell)
        return cell;
    cell = ns::make<KLHomeUpcomingTableCellView>(ns::Rect(0, 0, kMultiPageWidth, KLHomeUpcomingTableCellView::kRowHeight));
    cell->awakeFromNib();
    ns::Weak<ns::Object> weak = weak_from_this();
    cell->button()->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeMultipleUpcomingItem>(weak.lock()))
            self->onStartOrJoinOrView(sender);
    });
    cell->moreButton()->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeMultipleUpcomingItem>(weak.lock()))
            self->onMoreButton(sender);
    });
    return cell;
}

double KLHomeMultipleUpcomingItem::heightOfRow(ns::TableView*, long)
{
    return KLHomeUpcomingTableCellView::kRowHeight;
}

// Goes over all rows rather than just the new one, so the row selected before loses its mark. With
// no selection no row matches and all are cleared.
void KLHomeMultipleUpcomingItem::tableViewSelectionDidChange(const ns::Notification&)
{
    if (!tableView_)
        return;
    const long selected = tableView_->selectedRow();
    for (long row = 0; row < long(representedObjects_.size()); ++row)
        if (KLHomeUpcomingTableCellView* cell = rowAt(row))
            cell->setSelected(row == selected);
}

// --- Actions ---------------------------------------------------------------------------------------------

KLHomeMultipleUpcomingItem::MoreMenuActions KLHomeMultipleUpcomingItem::moreMenuActions()
{
    ns::Weak<ns::Object> weak = weak_from_this();
    // Wraps a member function in a handler that holds the page weakly, so a menu item clicked
    // after the page is gone does nothing.
    auto to = [weak](void (KLHomeMultipleUpcomingItem::*action)(ns::Object*)) {
        return [weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLHomeMultipleUpcomingItem>(weak.lock()))
                (self.get()->*action)(sender);
        };
    };
    return {to(&KLHomeMultipleUpcomingItem::onCopyInvitation), to(&KLHomeMultipleUpcomingItem::onEdit),
            to(&KLHomeMultipleUpcomingItem::onDelete), to(&KLHomeMultipleUpcomingItem::onJoinFromRoom)};
}

void KLHomeMultipleUpcomingItem::onStartOrJoinOrView(ns::Object* sender)
{
    startOrShow(meetingOfRowButton(sender));
}

void KLHomeMultipleUpcomingItem::onMoreButton(ns::Object* sender)
{
    // Keeps the page alive until the menu call returns, as an action run meanwhile could release
    // its last owner.
    auto protect = ns::protect(this);
    const ns::Ref<KLMeetingListItem> meeting = meetingOfRowButton(sender);
    if (!meeting)
        return;
    // One menu serves all rows; it is made on first use and refilled for the clicked row each
    // time.
    if (!moreMenu_)
        moreMenu_ = ns::make<KLHMenu>();
    popMoreMenu(*moreMenu_, meeting, dynamic_cast<ns::View*>(sender), moreMenuActions());
}

// A click on the row itself always leads to the meeting list, unlike the row's button, which may
// start the meeting. Without a selected row there is no cell and nothing happens.
void KLHomeMultipleUpcomingItem::onMeetingItem(ns::Object*)
{
    if (!tableView_)
        return;
    const long row = tableView_->selectedRow();
    KLHomeUpcomingTableCellView* cell = row >= 0 ? rowAt(row) : nullptr;
    const ns::Ref<KLMeetingListItem> meeting = cell ? cell->meeting() : nullptr;
    if (!meeting)
        return;
    KLPTMainWindowMgr* windowMgr = KLPTMainWindowMgr::sharedMgr();
    KLMainTabsMgr* tabs = windowMgr ? windowMgr->mainTabsMgr() : nullptr;
    if (KLMeetingListMgr* meetings = tabs ? tabs->meetMgr() : nullptr)
        meetings->showMeetingListItem(meeting);
}

// This and the three actions below read the meeting from the shared menu, so they act on the row
// whose more button was last used, not on the selected row.
void KLHomeMultipleUpcomingItem::onCopyInvitation(ns::Object*)
{
    performCopyInvitation(moreMenu_.get());
}

void KLHomeMultipleUpcomingItem::onEdit(ns::Object*)
{
    performEdit(moreMenu_.get());
}

void KLHomeMultipleUpcomingItem::onDelete(ns::Object*)
{
    performDelete(moreMenu_.get());
}

void KLHomeMultipleUpcomingItem::onJoinFromRoom(ns::Object*)
{
    performJoinFromRoom(moreMenu_.get());
}
