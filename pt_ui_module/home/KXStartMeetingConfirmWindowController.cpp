/*
 * Shows a small window listing up to two upcoming meetings and reports the user's choice through
 * one handler. The window is built in code, filled with localized texts once loaded, and its table
 * is sized to its rows each time the list changes or the window is shown. The buttons for a new
 * meeting, a listed meeting, more meetings and closing all end in finish, which closes the window
 * before it calls the handler with three values: start new, view more and meeting number.
 */
#include "home/KXStartMeetingConfirmWindowController.h"

#include "home/KLStartMeetingConfirmViews.h"
#include "home/KXMeetingItemAdapter.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"

namespace {

constexpr double kWindowWidth = 360;
constexpr double kDetailRowHeight = 50;
constexpr double kMoreRowHeight = 30;
// Serves both as the number of meetings listed and as the row index of the view-more button that
// follows them.
constexpr long kListedMeetings = 2;

// Colour channels are given as 0 to 255 and scaled here, but alpha is already 0 to 1 and passes
// through unchanged.
ns::Ref<ns::Color> confirmRGB(double r, double g, double b, double a = 1.0)
{
    return ns::Color::rgb(r / 255.0, g / 255.0, b / 255.0, a);
}

std::string confirmLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KXStartMeetingConfirmWindowController::KXStartMeetingConfirmWindowController() = default;

// The table may outlive this controller, so its pointers back are cleared. There is no table if
// the window was never loaded.
KXStartMeetingConfirmWindowController::~KXStartMeetingConfirmWindowController()
{
    if (tableViewMeetings_) {
        tableViewMeetings_->setDataSource(nullptr);
        tableViewMeetings_->setDelegate(nullptr);
    }
}

void KXStartMeetingConfirmWindowController::manualLoadWindow()
{
    auto window = ns::make<KLStartMeetingConfirmWindow>(ns::Rect(0, 0, kWindowWidth, 220), 0);
    window->init();
    // The weak reference is locked before anything else, so a cancel that arrives after the
    // controller has gone does nothing, and close() runs with the controller held alive.
    window->cancelHandler = [weak = ns::Weak<ns::Object>(weak_from_this()), this] {
        if (auto alive = weak.lock())
            close();
    };
    ns::View* content = window->contentView();

    auto background = ns::make<KLDrawingView>(content->bounds());
    background->setIdentifier("windowBackgroundView");
    background->setDrawingHandler([](KLDrawingView* view, ns::Rect) {
        ns::Color::rgb(1, 1, 1)->setFill();
        ns::BezierPath::withRoundedRect(view->bounds(), 5, 5)->fill();
    });
    content->addSubview(background);

    auto label = ns::TextField::labelWithString("");
    label->setIdentifier("labelMeetings");
    label->setFrame(ns::Rect(16, 186, 280, 20));
    content->addSubview(label);

    auto closeButton = ns::make<ns::Button>(ns::Rect(kWindowWidth - 30, 188, 18, 18));
    closeButton->setIdentifier("btnCloseWindow");
    closeButton->setTitle("");
    closeButton->setActionHandler([this](ns::Object*) { onCloseWindow(); });
    content->addSubview(closeButton);

    auto table = ns::make<ns::TableView>(ns::Rect(0, 0, kWindowWidth, 0));
    table->setIdentifier("tableViewMeetings");
    table->addTableColumn(ns::make<ns::TableColumn>("meetings"));
    // The height of 130 equals two detail rows and one view-more row (50 + 50 + 30);
    // fitTableHeight replaces it with the height of the actual rows.
    auto scroll = ns::make<ns::ScrollView>(ns::Rect(0, 50, kWindowWidth, 130));
    scroll->setDocumentView(table);
    content->addSubview(scroll);

    auto startNew = ns::make<KLStartMeetingConfirmButton>(ns::Rect(16, 12, 120, 25));
    startNew->setIdentifier("btnStartNew");
    startNew->setCornerRadius(4);
    startNew->setTitleColor(confirmRGB(87, 87, 107));
    startNew->setDisableTitleColor(confirmRGB(135, 135, 135));
    startNew->setNormalBackgroundColor(confirmRGB(239, 239, 246));
    startNew->setNormalBackgroundLayers(confirmRGB(223, 223, 233), confirmRGB(239, 239, 246), confirmRGB(243, 243, 248));
    startNew->setHoverBackgroundColor(confirmRGB(228, 228, 235));
    startNew->setPressBackgoundColor(confirmRGB(203, 203, 209));
    startNew->setDisableBackgroundColor(ns::Color::rgb(0, 0, 0, 0));
    startNew->setActionHandler([this](ns::Object*) { onStartNewMeeting(); });
    content->addSubview(startNew);

    windowBackgroundView_ = background.get();
    labelMeetings_ = label.get();
    btnCloseWindow_ = closeButton.get();
    tableViewMeetings_ = table.get();
    tableScrollView_ = scroll.get();
    btnStartNew_ = startNew.get();
    // The table starts asking this controller for rows from here on, so the view members are
    // filled in first.
    table->setDataSource(this);
    table->setDelegate(this);
    setWindow(window);
}

// Uses the views stored by manualLoadWindow without testing them, so it must run after that
// method.
void KXStartMeetingConfirmWindowController::windowDidLoad()
{
    const std::string heading = confirmLocalized("LN_Upcoming_Meetings_25955");
    window()->setTitle(heading);
    labelMeetings_->setStringValue(heading);
    btnStartNew_->setTitle(confirmLocalized("LN_Start_A_New_Meeting_25955"));
    btnStartNew_->sizeToTitle();
    btnCloseWindow_->setAccessibilityLabel(confirmLocalized("LN_Accessibility_close_window_25955"));
}

// An equal list leaves the table alone. Before the window is loaded the list is only stored, and
// showWindow loads it into the table later.
void KXStartMeetingConfirmWindowController::setCloseUpcomingMeetings(
    const std::vector<ns::Ref<KXMeetingItemAdapter>>& meetings)
{
    if (meetings == meetings_)
        return;
    meetings_ = meetings;
    if (!tableViewMeetings_)
        return;
    tableViewMeetings_->reloadData();
    fitTableHeight();
}

// The handler is stored before the window appears. If the window is already marked as shown, the
// call merely replaces the handler.
void KXStartMeetingConfirmWindowController::popupWithHandler(Handler handler)
{
    handler_ = std::move(handler);
    showWindow(nullptr);
}

void KXStartMeetingConfirmWindowController::showWindow(ns::Object* sender)
{
    if (shown_)
        return;
    shown_ = true;
    // The base class call must come first: the table is used right after it without a test, so the
    // window has to be loaded by then.
    KLWindowMgr::showWindow(sender);
    tableViewMeetings_->reloadData();
    fitTableHeight();
}

// Does nothing before the window is loaded. A window attached to a parent is detached first, so
// the parent does not keep a closed child.
void KXStartMeetingConfirmWindowController::close()
{
    if (!isWindowLoaded())
        return;
    ns::Window* confirm = window();
    if (ns::Window* parent = confirm->parentWindow())
        parent->removeChildWindow(confirm);
    KLWindowMgr::close();
}

// Adds up the row heights and changes only the height of the scroll view's frame; its origin stays
// put. Two meetings at 50 each give 100, and an empty list gives 0.
void KXStartMeetingConfirmWindowController::fitTableHeight()
{
    double height = 0;
    const long rows = numberOfRowsInTableView(tableViewMeetings_);
    for (long row = 0; row < rows; ++row)
        height += heightOfRow(tableViewMeetings_, row);
    ns::Rect box = tableScrollView_->frame();
    box.size.height = height;
    tableScrollView_->setFrame(box);
}

// --- Actions -------------------------------------------------------------------------------

void KXStartMeetingConfirmWindowController::finish(bool startNew, bool viewMore, int64_t meetingNumber)
{
    // Closing the window or running the handler may release the last reference to this controller,
    // so it is held until the method ends.
    auto protect = ns::protect(this);
    close();
    // Called through a copy, so the handler may set a new one, or let the controller go, while it
    // is still running.
    if (Handler handler = handler_)
        handler(startNew, viewMore, meetingNumber);
}

void KXStartMeetingConfirmWindowController::onStartNewMeeting()
{
    finish(true, false, 0);
}

void KXStartMeetingConfirmWindowController::onCloseWindow()
{
    finish(false, false, 0);
}

void KXStartMeetingConfirmWindowController::onViewMore()
{
    finish(false, true, 0);
}

// The button's tag goes out as the meeting number. A null button gives 0, the same answer as
// closing the window, so the handler must read 0 with both flags false as no choice.
void KXStartMeetingConfirmWindowController::onStartMeetingFromCellButton(const ns::Button* button)
{
    finish(false, false, button ? button->tag() : 0);
}

// --- Table ----------------------------------------------------------------------------------------

long KXStartMeetingConfirmWindowController::numberOfRowsInTableView(ns::TableView*)
{
    // Two meetings give two rows; three or more give three, the last being the view-more button.
    const long count = static_cast<long>(meetings_.size());
    return count > kListedMeetings ? kListedMeetings + 1 : count;
}

std::string KXStartMeetingConfirmWindowController::cellViewIdentiferForRow(long row)
{
    return row == kListedMeetings ? kStartMeetingConfirmMoreViewID : kStartMeetingConfirmDetailViewID;
}

// Builds a fresh view on each call and reuses none. It also serves heightOfRow, so it should have
// no effect beyond making the view.
ns::Ref<ns::View> KXStartMeetingConfirmWindowController::makeRowView(long row)
{
    const std::string identifier = cellViewIdentiferForRow(row);
    if (identifier == kStartMeetingConfirmMoreViewID) {
        auto more = ns::make<KLButton>(ns::Rect(0, 0, kWindowWidth, kMoreRowHeight));
        more->setIdentifier(identifier);
        more->setTitle(confirmLocalized("LN_View_More_25955"));
        // The view-more button's look (customViewMoreButton).
        more->setTitleColor(confirmRGB(46, 140, 255));
        more->setActionHandler([this](ns::Object*) { onViewMore(); });
        return more;
    }
    auto cell = ns::make<KLStartMeetingConfirmTableCellView>(ns::Rect(0, 0, kWindowWidth, kDetailRowHeight));
    cell->init();
    cell->setIdentifier(identifier);
    // A row beyond the list gets an empty value instead of reading past the end of meetings_.
    if (row >= 0 && row < static_cast<long>(meetings_.size()))
        cell->setObjectValue(ns::Value(meetings_[size_t(row)]));
    else
        cell->setObjectValue(ns::Value());
    KLStartMeetingConfirmButton* start = cell->btnStart();
    // The button owns this closure, so it captures itself as a bare pointer; a counted reference
    // would keep the button alive through itself.
    start->setActionHandler([this, start](ns::Object*) { onStartMeetingFromCellButton(start); });
    return cell;
}

ns::Ref<ns::TableRowView> KXStartMeetingConfirmWindowController::rowViewForRow(ns::TableView*, long)
{
    return ns::make<KLStartMeetingConfirmTableRowView>();
}

ns::Ref<ns::View> KXStartMeetingConfirmWindowController::viewForTableColumn(ns::TableView*, ns::TableColumn*, long row)
{
    return makeRowView(row);
}

// Builds the whole row just to measure it, so the height follows the view's own frame: made as 50
// for a meeting and 30 for the view-more button.
double KXStartMeetingConfirmWindowController::heightOfRow(ns::TableView*, long row)
{
    return makeRowView(row)->frame().size.height;
}
