/*
 * Runs the narrow meeting list pane: a segmented control picks upcoming or recorded meetings, and
 * an outline shows them grouped under day headings. The top-level rows come from the shared list
 * helper and are cached in items_ until a reload or a failed update drops them. Helper callbacks
 * and segment changes lead to a reload, after which a row is kept or chosen again by its number. A
 * new selection travels from the outline through setCurrentItem to the delegate. Buttons and menu
 * entries reach their handlers by action names registered in init, so init has to run before they
 * are used, and cleanUp takes back the listener registration.
 */
#include "home/KLMeetingListBriefViewController.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KXLoader.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingDay.h"
#include "home/KLMeetingFilterButton.h"
#include "home/KLMeetingListCellView.h"
#include "home/KLMeetingListEmptyItem.h"
#include "home/KLMeetingListFilterView.h"
#include "home/KLMeetingListHeaderView.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "home/KLMeetingListRowView.h"
#include "home/KLStartMeetingHelper.h"
#include "home/KXMeetingListHelper.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLActivityIndicator.h"
#include "schedule/KLMeetingScheduleHelper.h"
#include "updates/PTTranscodeLauncher.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLBlockAlert.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/FileManager.h"
#include "ns/IndexSet.h"
#include "ns/PopUpButton.h"
#include "ns/Perform.h"
#include "ns/SegmentedControl.h"
#include "ns/TabView.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/URLRequest.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>

namespace {

// Starting size only: the autoresizing masks and layoutPages fit the parts to the real width and
// height later.
constexpr double kBriefWidth = 300;
constexpr double kBriefHeight = 560;
constexpr double kBannerLineWhite = 0.92;
constexpr char kBriefDeleteMeetingMessage[] = "Do you want to delete this meeting?";
constexpr char kBriefDeleteRecordingMessage[] = "Do you want to delete this recorded file?";
constexpr char kBriefJoinFromRoom[] = "LN_JoinFromRoom_95168";
constexpr char kBriefLinkRoleDescription[] = "LN_Accessibility_LinkButton_NewIM";

std::string briefText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Decides which rows count as meetings: day headings, separator lines, the filter row and a null
// item all give null, while the personal meeting passes. Selection, the first-row search and the
// kept selection after a reload all rest on this test.
KLMeetingListItem* briefMeetingEntry(ns::Object* item)
{
    auto* entry = dynamic_cast<KLMeetingListItem*>(item);
    return entry && !entry->isLineItem && !entry->isFilterItem ? entry : nullptr;
}

// Day headings are not covered here, because they are of another class; callers that want to skip
// them test for KLMeetingDay as well.
bool isBriefLineOrFilter(ns::Object* item)
{
    auto* entry = dynamic_cast<KLMeetingListItem*>(item);
    return entry && (entry->isLineItem || entry->isFilterItem);
}

ns::Ref<KLMeetingListItem> briefItemOfValue(const ns::Value& value)
{
    // A value holding some other kind of object gives null, which the callers treat as no item.
    return std::dynamic_pointer_cast<KLMeetingListItem>(value.objectValue());
}

// The row item a row button carries.
ns::Ref<KLMeetingListItem> briefItemOfSender(ns::Object* sender)
{
    auto* button = dynamic_cast<KLButton*>(sender);
    return button ? briefItemOfValue(button->data()) : nullptr;
}

KXMeetingListHelper* briefListController()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->meetingListController() : nullptr;
}

// Empty when there is no profile. Callers compare it only with a non-empty id, so an empty filter
// is not mistaken for the user's own.
std::string briefUserID()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    return profile ? profile->getUserID() : std::string();
}

std::vector<std::string> briefRecordingPaths(const KLMeetingListItem& item)
{
    // A missing helper, an unknown meeting number and a history entry without paths all come out
    // as an empty list, so callers have one case to test.
    KXMeetingListHelper* lists = briefListController();
    ns::Ref<KLHistoryItemAdapter> history = lists ? lists->getHistoryInfoByNumber(item.numberOfMeeting) : nullptr;
    return history ? history->getRecordingPath().value_or(std::vector<std::string>()) : std::vector<std::string>();
}

// The recording a menu entry or its pop-up names; nullopt past the list.
std::optional<std::string> briefChosenRecording(const KLMeetingListItem& item, ns::Object* sender, bool fromDropDown)
{
    const std::vector<std::string> paths = briefRecordingPaths(item);
    auto* popUp = dynamic_cast<ns::PopUpButton*>(sender);
    // A plain menu entry means the first recording, index 0. A drop-down uses the row selected in
    // the pop-up, and a sender that is no pop-up gives -1. With two paths, indexes 0 and 1 return
    // a path while -1 and 2 return nullopt.
    const int64_t index = fromDropDown ? (popUp ? popUp->indexOfSelectedItem() : -1) : 0;
    if (index < 0 || size_t(index) >= paths.size())
        return std::nullopt;
    return paths[size_t(index)];
}

ns::Ref<KLHMenuItem> briefMenuEntry(const std::string& title, const char* action, ns::Object* target)
{
    // The title passed in is a localization key, not the text to show.
    auto entry = ns::make<KLHMenuItem>(briefText(title), action);
    entry->setTarget(target);
    return entry;
}

} // namespace

// --- Life cycle ---------------------------------------------------------------------------------------

KLMeetingListBriefViewController::~KLMeetingListBriefViewController()
{
    // Repeats the part of cleanUp that needs no shared pointer, for the views and menus still
    // held. shared_from_this cannot be used in a destructor, so the listener is removed in cleanUp
    // only.
    ns::cancelPerforms(this);
    if (outline_)
        outline_->cleanUp();
    if (scroll_)
        scroll_->setDelegate(nullptr);
    for (const auto& menu : {moreMenu_, filterHostsMenu_})
        if (menu)
            menu->cleanUp();
    if (filterView_)
        filterView_->cleanUp();
}

void KLMeetingListBriefViewController::init()
{
    using Action = void (KLMeetingListBriefViewController::*)(ns::Object*);
    // The controls, row buttons and menu entries below name their action by these strings, so a
    // renamed action has to change both here and where it is set.
    const std::pair<const char*, Action> actions[] = {
        {"onJoinMeeting:", &KLMeetingListBriefViewController::onJoinMeeting},
        {"onMore:", &KLMeetingListBriefViewController::onMore},
        {"onHistoryOpenRecording:", &KLMeetingListBriefViewController::onHistoryOpenRecording},
        {"onCopyInvitation:", &KLMeetingListBriefViewController::onCopyInvitation},
        {"onEdit:", &KLMeetingListBriefViewController::onEdit},
        {"onDelete:", &KLMeetingListBriefViewController::onDelete},
        {"onJoinFromRoom:", &KLMeetingListBriefViewController::onJoinFromRoom},
        {"onHistoryDelete:", &KLMeetingListBriefViewController::onHistoryDelete},
        {"onHistoryPlayRecording:", &KLMeetingListBriefViewController::onHistoryPlayRecording},
        {"onHistoryPlayRecordingDropDown:", &KLMeetingListBriefViewController::onHistoryPlayRecordingDropDown},
        {"onHistoryPlayAudioRecording:", &KLMeetingListBriefViewController::onHistoryPlayAudioRecording},
        {"onHistoryPlayAudioRecordingDropDown:", &KLMeetingListBriefViewController::onHistoryPlayAudioRecordingDropDown},
        {"onFilterMeetings:", &KLMeetingListBriefViewController::onFilterMeetings},
        {"onRefresh:", &KLMeetingListBriefViewController::onRefresh},
        {"onAddMeeting:", &KLMeetingListBriefViewController::onAddMeeting},
        {"onAddCalendar:", &KLMeetingListBriefViewController::onAddCalendar},
        {"onSegmented:", &KLMeetingListBriefViewController::onSegmented},
    };
    for (const auto& entry : actions) {
        const Action action = entry.second;
        // The member pointer is copied into the closure, because the table is gone once init
        // returns. protect and from keep the controller and the sender alive while the handler
        // runs, even if it closes the menu or reloads the row the sender belongs to.
        registerAction(entry.first, [this, action](const ns::Value& sender) {
            auto protect = ns::protect(this);
            ns::Ref<ns::Object> from = sender.objectValue();
            (this->*action)(from.get());
        });
    }
    // Registered apart from the table because its handler takes a menu item. Any other sender
    // arrives as null, which filterMeetings ignores.
    registerAction("filterMeetings:", [this](const ns::Value& sender) {
        auto protect = ns::protect(this);
        ns::Ref<ns::Object> from = sender.objectValue();
        filterMeetings(dynamic_cast<ns::MenuItem*>(from.get()));
    });
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    if (!helper)
        return;
    // Starting an already started helper would drop its personal meeting.
    if (!helper->isValid())
        helper->validate();
    // shared_from_this needs an owner that already holds a shared pointer, so init cannot be
    // called from the constructor. listening_ is set only after the registration, and cleanUp
    // relies on it to know whether there is one to remove.
    helper->addListener(std::static_pointer_cast<KLMeetingListBriefViewController>(shared_from_this()));
    listening_ = true;
}

void KLMeetingListBriefViewController::cleanUp()
{
    // Removing the listener or clearing the delegate may drop the last outside reference, so the
    // controller holds itself until the end.
    auto protect = ns::protect(this);
    ns::cancelPerforms(this);
    if (listening_) {
        // Cleared first, so a second cleanUp does not remove the listener or stop the helper
        // again.
        listening_ = false;
        if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper()) {
            helper->removeListener(std::static_pointer_cast<KLMeetingListBriefViewController>(shared_from_this()));
            // The counterpart of validate in init: the shared helper is stopped along with the
            // list.
            if (helper->isValid())
                helper->invalidate();
        }
    }
    // The delegate goes before the views are torn down, so a selection change caused by the
    // teardown no longer reaches it.
    delegate_ = nullptr;
    currentItem_.reset();
    items_.reset();
    closeMoreMenu();
    if (filterHostsMenu_) {
        filterHostsMenu_->close();
        filterHostsMenu_->cleanUp();
    }
    if (filterView_)
        filterView_->cleanUp();
    if (scroll_)
        scroll_->setDelegate(nullptr);
    if (outline_)
        outline_->cleanUp();
    KLBaseViewController::cleanUp();
}

// --- The view --------------------------------------------------------------------------------------------

ns::Ref<ns::View> KLMeetingListBriefViewController::loadView()
{
    auto container = ns::make<ns::View>(ns::Rect(0, 0, kBriefWidth, kBriefHeight));
    // With y growing downward, the toolbar sits at 0 and kToolbarHeight is the top of whatever
    // lies below it.
    container->setFlipped(true);
    container->setIdentifier("briefMeetingListPane");
    container->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    segments_ = ns::SegmentedControl::segmentedControlWithLabels({briefText("Upcoming"), briefText("Recorded")},
                                                                 ns::SegmentSwitchTracking::SelectOne);
    segments_->setIdentifier("meetingListSegments");
    container->addSubview(segments_);
    refreshButton_ = ns::make<KLButton>(ns::Rect(kBriefWidth - 84, 12, 20, 20));
    refreshButton_->setIdentifier("meetingListRefresh");
    refreshButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    container->addSubview(refreshButton_);
    // The spinner has exactly the refresh button's frame: x = 300 - 84 = 216, 20 wide, ending 12
    // points before the schedule button at 248. The flexible left margin keeps all three at the
    // right edge when the pane widens.
    indicator_ = ns::make<KLActivityIndicator>(ns::Rect(kBriefWidth - 84, 12, 20, 20));
    indicator_->setIdentifier("meetingListIndicator");
    indicator_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    indicator_->setHidden(true);
    container->addSubview(indicator_);
    scheduleButton_ = ns::make<KLButton>(ns::Rect(kBriefWidth - 52, 10, 24, 24));
    scheduleButton_->setIdentifier("meetingListSchedule");
    scheduleButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    container->addSubview(scheduleButton_);

    calendarView_ = ns::make<KLDrawingView>(ns::Rect(0, kToolbarHeight, kBriefWidth, kBannerHeight));
    calendarView_->setIdentifier("meetingListCalendarBanner");
    calendarView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    calendarView_->setHidden(true);
    btnAddCalendar_ = ns::make<KLHelpButton>(ns::Rect(16, 8, 160, 24));
    btnAddCalendar_->setIdentifier("meetingListBannerAddCalendar");
    calendarView_->addSubview(btnAddCalendar_);
    container->addSubview(calendarView_);

    scroll_ = ns::make<KLTrackingScrollView>(ns::Rect(0, 0, kBriefWidth, kBriefHeight - kToolbarHeight));
    scroll_->setIdentifier("briefMeetingList");
    scroll_->setHasVerticalScroller(true);
    scroll_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    scroll_->setDelegate(this);
    outline_ = ns::make<KLNOutlineView>(ns::Rect(0, 0, kBriefWidth, kBriefHeight - kToolbarHeight));
    auto column = ns::make<ns::TableColumn>("meetings");
    column->setWidth(kBriefWidth);
    outline_->addTableColumn(column);
    outline_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::Regular);
    outline_->setIntercellSpacing(ns::Size(0, 0));
    // Meetings line up with their day's heading, not inset under it.
    outline_->setIndentationPerLevel(0);
    outline_->setDataSource(this);
    outline_->setDelegate(this);
    scroll_->setDocumentView(outline_);

    // The pages are switched from code through showPage, so the tab view shows neither tabs nor a
    // border.
    tabView_ = ns::make<ns::TabView>(ns::Rect(0, kToolbarHeight, kBriefWidth, kBriefHeight - kToolbarHeight));
    tabView_->setIdentifier("meetingListPages");
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    tabView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    itemList_ = ns::make<ns::TabViewItem>(ns::Value(std::string("itemList")));
    itemList_->setView(scroll_);
    itemEmpty_ = ns::make<KLMeetingListEmptyItem>(ns::Value(std::string("itemEmpty")));
    itemEmpty_->awakeFromNib();
    itemError_ = ns::make<ns::TabViewItem>(ns::Value(std::string("itemError")));
    auto errorPage = ns::make<ns::View>(ns::Rect(0, 0, kBriefWidth, 200));
    errorPage->setIdentifier("meetingListErrorPage");
    auto errorText = ns::TextField::wrappingLabelWithString(briefText("LN_Unable_Load_Content_33447"));
    errorText->setFrame(ns::Rect(20, 80, kBriefWidth - 40, 40));
    errorText->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    errorPage->addSubview(errorText);
    itemError_->setView(errorPage);
    tabView_->addTabViewItem(itemList_);
    tabView_->addTabViewItem(itemEmpty_);
    tabView_->addTabViewItem(itemError_);
    container->addSubview(tabView_);
    // Set before viewDidLoad, because that goes on to reloadListView, which asks for view() and
    // gets rows from items() only once the view counts as loaded.
    setView(container);

    for (ns::Control* control : {static_cast<ns::Control*>(segments_.get()), static_cast<ns::Control*>(refreshButton_.get()),
                                 static_cast<ns::Control*>(scheduleButton_.get()),
                                 static_cast<ns::Control*>(btnAddCalendar_.get())}) {
        control->setTarget(this);
    }
    segments_->setAction("onSegmented:");
    refreshButton_->setAction("onRefresh:");
    scheduleButton_->setAction("onAddMeeting:");
    btnAddCalendar_->setAction("onAddCalendar:");
    viewDidLoad();
    return container;
}

void KLMeetingListBriefViewController::viewDidLoad()
{
    indicator_->setEffectiveSize(1);
    segments_->setSelectedSegment(0);
    segments_->setAccessibilityLabel(briefText("upcoming meetings"), 0);
    segments_->setAccessibilityLabel(briefText("recorded meetings"), 1);
    segments_->sizeToFit();
    segments_->setFrameOrigin(ns::Point(16, (kToolbarHeight - segments_->frame().size.height) / 2));

    calendarView_->setDrawingHandler([](KLDrawingView* banner, ns::Rect) {
        const ns::Rect bounds = banner->bounds();
        ns::Color::calibratedWhite(kBannerLineWhite, 1)->setFill();
        ns::BezierPath::fillRect(ns::Rect(0, bounds.size.height - 1, bounds.size.width, 1));
    });
    refreshButton_->setIgnoresMultiClick(true);
    refreshButton_->setAccessibilityLabel(briefText("Refresh"));
    refreshButton_->setToolTip(briefText("Refresh"));
    refreshButton_->setImage(kl_string::resourceImage("NewUI_meetinglist_refresh"));
    refreshButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    scheduleButton_->setAccessibilityLabel(briefText("Schedule"));
    scheduleButton_->setToolTip(briefText("LN_Schedule_A_Meeting"));
    scheduleButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    scheduleButton_->setImage(kl_string::resourceImage("NewUI_add_normal"));
    scheduleButton_->setHoverImage(kl_string::resourceImage("NewUI_add_hover"));
    scheduleButton_->setPressImage(kl_string::resourceImage("NewUI_add_press"));
    btnAddCalendar_->setTitle(briefText("LN_AddCalendar_NewIM"));
    btnAddCalendar_->setAccessibilityLabel(briefText("LN_AddCalendar_NewIM"));
    btnAddCalendar_->setImage(kl_string::resourceImage("NewUI_AddCalendar"));
    btnAddCalendar_->setImagePosition(ns::CellImagePosition::ImageLeft);
    btnAddCalendar_->setHelpString(briefText("LN_Home_TipAddCalendar_NewIM"));
    btnAddCalendar_->setAccessibilityHelp(briefText("LN_Home_TipAddCalendar_NewIM"));
    btnAddCalendar_->setAccessibilityRoleDescription(briefText(kBriefLinkRoleDescription));
    // Separator lines are rows of the outline but say nothing, so accessibility is told to pass
    // over their class.
    outline_->accessibilityIgnoredClasses().push_back(typeid(KLMeetingListLineView));
    // Both lists are asked for at load, while viewWillAppear later refreshes only the one on show.
    // reloadListView below then shows what the helper holds by that time.
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper()) {
        helper->refreshMeetingList();
        helper->refreshHistoryList();
    }
    updateAddCalendarBanner();
    reloadListView();
}

void KLMeetingListBriefViewController::layoutPages()
{
    if (!tabView_)
        return;
    const ns::Rect bounds = view()->bounds();
    // The two values act like a pair of competing layout priorities: the larger one decides
    // whether the pages start below the banner or directly below the toolbar.
    // updateAddCalendarBanner sets them in opposite directions, so they are not equal once it has
    // run.
    const bool banner = layoutWithCalendarView_ > layoutWithoutCalendarView_;
    const double top = kToolbarHeight + (banner ? kBannerHeight : 0);
    calendarView_->setFrame(ns::Rect(0, kToolbarHeight, bounds.size.width, kBannerHeight));
    // In a pane shorter than the toolbar and banner together the height stops at 0 and does not
    // turn negative.
    tabView_->setFrame(ns::Rect(0, top, bounds.size.width, std::max(0.0, bounds.size.height - top)));
}

void KLMeetingListBriefViewController::updateAddCalendarBanner()
{
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    // Without a helper no banner is shown. The priorities have to be set before layoutPages, which
    // reads them to place the pages.
    const bool need = helper && helper->needAddCalendarConfigItem();
    layoutWithCalendarView_ = need ? kPriorityRequired : kPriorityLow;
    layoutWithoutCalendarView_ = need ? kPriorityLow : kPriorityRequired;
    if (calendarView_)
        calendarView_->setHidden(!need);
    layoutPages();
}

void KLMeetingListBriefViewController::showPage(ns::TabViewItem* page)
{
    // Selecting only on a real change keeps the current page untouched; reloadListView compares
    // the page before and after to decide whether a second load is needed.
    if (tabView_ && page && tabView_->selectedTabViewItem() != page)
        tabView_->selectTabViewItem(page);
}

void KLMeetingListBriefViewController::showListOrEmptyPage()
{
    // items() builds the rows if the cache is empty, so this decides on the current data. No rows
    // at all and an empty list both lead to the empty page.
    const std::vector<ns::Ref<ns::Object>>* rows = items();
    if (rows && !rows->empty()) {
        showPage(itemList_.get());
        return;
    }
    // The empty page learns its kind before it appears, so it does not come up with the text of
    // the other segment. A segment that is neither of the two counts as upcoming.
    itemEmpty_->setType(displayType() == kDisplayRecorded ? KLMeetingListEmptyItem::kTypeRecorded
                                                          : KLMeetingListEmptyItem::kTypeUpcoming);
    showPage(itemEmpty_.get());
}

void KLMeetingListBriefViewController::setTabViewHidden(bool hidden)
{
    if (tabView_)
        tabView_->setHidden(hidden);
}

// --- Appearing ---------------------------------------------------------------------------------------------

void KLMeetingListBriefViewController::viewWillAppear()
{
    // Called for its effect: it makes sure the view is loaded before the outlets below are used.
    view();
    const bool recorded = displayType() == kDisplayRecorded;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // On the recorded segment the button shows only when the utility helper reports support, and a
    // missing helper counts as none. The history refresh below follows the button's visibility, so
    // the two cannot disagree.
    refreshButton_->setHidden(recorded && !(util && util->isSupportCMR()));
    // An earlier refresh may have hidden the pages; they come back even if no answer arrived.
    setTabViewHidden(false);
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper()) {
        if (!recorded)
            helper->refreshMeetingList();
        else if (!refreshButton_->isHidden())
            helper->refreshHistoryList();
    }
    updateAddCalendarBanner();
    view()->layoutSubtreeIfNeeded();
}

void KLMeetingListBriefViewController::viewDidAppear()
{
    auto protect = ns::protect(this);
    view();
    // Tested directly, because calling filterView() would create the view even when the list has
    // no filter row.
    if (filterView_)
        setFilterButtonTitleWithHostID(filterHostID());
    if (displayType() == kDisplayUpcoming) {
        const long row = outline_->selectedRow();
        KLMeetingListItem* item = row >= 0 ? briefMeetingEntry(outline_->itemAtRow(row)) : nullptr;
        // A selected meeting stays selected while it has not ended: at 10:30 one that ends at
        // 11:00 is kept and one that ended at 10:00 is not. The personal meeting, and a meeting
        // without an end date, give way to the next meeting.
        const bool keep = item && !item->isPMIItem && item->dateEnd && !(*item->dateEnd < ns::Date::now());
        if (!keep)
            selectAndScrollToNextMeeting();
    } else if (displayType() == kDisplayRecorded && outline_->selectedRow() < 0) {
        // Recordings have no next one to jump to, so an existing choice is left alone and only an
        // empty one is filled.
        selectRow(firstSelectableRow());
    }
}

void KLMeetingListBriefViewController::viewWillDisappear()
{
    clearHoverMark();
}

void KLMeetingListBriefViewController::viewDidDisappear()
{
    // Also brings the pages back, so a refresh still waiting does not leave them hidden.
    dismissIndicator();
}

// --- Rows ------------------------------------------------------------------------------------------------------

unsigned KLMeetingListBriefViewController::displayType() const
{
    // Before the control exists the type is upcoming. An index other than 0 or 1, such as -1 for
    // no selected segment, gives kDisplayNone, for which items() makes no rows.
    const int64_t segment = segments_ ? segments_->selectedSegment() : 0;
    if (segment == 0)
        return kDisplayUpcoming;
    return segment == 1 ? kDisplayRecorded : kDisplayNone;
}

bool KLMeetingListBriefViewController::shouldShowFilterView() const
{
    // Filtering by host makes sense only when there is at least one other host to choose;
    // otherwise the filter row is left out.
    return KLMeetingScheduleHelper::sharedScheduleHelper()->getAlternativeHostCount() > 0;
}

KLMeetingListFilterView* KLMeetingListBriefViewController::filterView()
{
    if (!filterView_) {
        filterView_ = ns::make<KLMeetingListFilterView>();
        // The controller owns the filter view, so a strong reference in its callback would make a
        // cycle and neither would be freed. The one view is reused each time the filter row is
        // shown.
        ns::Weak<KLMeetingListBriefViewController> weak =
            std::static_pointer_cast<KLMeetingListBriefViewController>(shared_from_this());
        filterView_->initWithTarget(this, [weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onFilterMeetings(sender);
        });
    }
    return filterView_.get();
}

const std::vector<ns::Ref<ns::Object>>* KLMeetingListBriefViewController::items()
{
    if (!isViewLoaded())
        return nullptr;
    // The outline asks for rows many times during a load, so they are built once and kept. The
    // pointer returned is valid only until items_ is reset or rebuilt.
    if (items_)
        return &*items_;
    std::vector<ns::Ref<ns::Object>> rows;
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    // Read together with the rows and kept, because heightOfRowByItem uses it: the heights then
    // stay consistent until the rows are built again.
    needShowHost_ = !helper || helper->needShowHost();
    rowsGeneration_.reset();
    if (helper && displayType() == kDisplayUpcoming) {
        const auto& days = helper->upcomingMeetingDays();
        const bool filter = shouldShowFilterView();
        // The generation and the filter flag record what the rows were built from, so
        // upcomingRowsAsShown can later tell whether they would come out the same. For other
        // segments the generation stays empty, which rules that shortcut out.
        rowsGeneration_ = helper->upcomingGeneration();
        rowsShowFilter_ = filter;
        if (const ns::Ref<KLMeetingListItem>& PMI = helper->PMIItem()) {
            rows.push_back(PMI);
            // The line is there only if something follows it. A personal meeting, a filter and two
            // days give six rows: meeting, line, filter, day, line, day. A personal meeting alone
            // gives one row. The meetings of a day are its children and are not in this list.
            if (!days.empty() || filter)
                rows.push_back(KLMeetingListItem::lineItem());
        }
        if (filter)
            rows.push_back(KLMeetingListItem::filterItem());
        for (size_t i = 0; i < days.size(); ++i) {
            if (i > 0)
                rows.push_back(KLMeetingListItem::lineItem());
            rows.push_back(days[i]);
        }
    } else if (helper && displayType() == kDisplayRecorded) {
        rows.assign(helper->historyMeetingDays().begin(), helper->historyMeetingDays().end());
    }
    items_ = std::move(rows);
    return &*items_;
}

void KLMeetingListBriefViewController::reloadListView()
{
    auto protect = ns::protect(this);
    view();
    // Empty selection is allowed just for the reload, so that deselectAll can take effect. No row
    // is chosen here: the callers do that afterwards, and after the first load it is
    // viewDidAppear.
    outline_->setAllowsEmptySelection(true);
    outline_->deselectAll();
    // Has to come before reloadData, which would otherwise be served the old cached rows.
    items_.reset();
    // The one column spans the list, however wide it is now.
    const double width = scroll_->contentView()->bounds().size.width;
    if (!outline_->tableColumns().empty() && width > 0) {
        outline_->tableColumns().front()->setWidth(width);
        outline_->setFrameSize(ns::Size(width, outline_->frame().size.height));
    }
    // One batch: the rows in view are made once, for the list with its days
    // open, not first for the closed days and again as each day opens.
    outline_->beginUpdates();
    outline_->reloadData();
    // Remembered before showListOrEmptyPage can switch pages; the comparison below depends on it.
    const ns::TabViewItem* page = tabView_ ? tabView_->selectedTabViewItem() : nullptr;
    showListOrEmptyPage();
    // Taken before the days are opened, so the list can return to the same vertical offset once
    // its full height is back.
    const ns::Point origin = outline_->visibleRect().origin;
    // The list's rows are loaded again once it is on the page shown; on the
    // same page, the load above already did.
    if (!tabView_ || tabView_->selectedTabViewItem() != page)
        outline_->reloadData();
    outline_->setAllowsEmptySelection(false);
    // A null item stands for the root, and true includes the children, so each day is opened.
    outline_->expandItem(nullptr, true);
    outline_->endUpdates();
    scroll_->contentView()->scrollToPoint(ns::Point(0, origin.y));
    // Scrolling the clip view does not move the scroller by itself; this brings it into line.
    scroll_->reflectScrolledClipView(scroll_->contentView());
}

void KLMeetingListBriefViewController::selectRow(long row)
{
    // Rows out of range are ignored, so callers can pass the -1 they get from firstSelectableRow
    // or an empty selection without a test of their own.
    if (row < 0 || row >= outline_->numberOfRows())
        return;
    outline_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
}

long KLMeetingListBriefViewController::firstSelectableRow() const
{
    const long count = outline_->numberOfRows();
    // With a day heading in row 0 and its first meeting in row 1 this returns 1; with a personal
    // meeting on top it returns 0. A list without meetings gives -1.
    for (long row = 0; row < count; ++row)
        if (briefMeetingEntry(outline_->itemAtRow(row)))
            return row;
    return -1;
}

void KLMeetingListBriefViewController::scrollRowToTop(long row)
{
    if (row < 0 || row >= outline_->numberOfRows())
        return;
    ns::ClipView* clip = scroll_->contentView();
    // The furthest the list can scroll. With rows 900 high in a view of 516 it is 384, so a row at
    // 500 is scrolled to 384 and no blank space appears below the end. A list shorter than the
    // view gives 0.
    const double room = std::max(0.0, outline_->frame().size.height - clip->bounds().size.height);
    clip->scrollToPoint(ns::Point(0, std::clamp(outline_->rectOfRow(row).origin.y, 0.0, room)));
    scroll_->reflectScrolledClipView(clip);
}

bool KLMeetingListBriefViewController::upcomingRowsAsShown() const
{
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    if (!items_ || !rowsGeneration_ || !helper || displayType() != kDisplayUpcoming)
        return false;
    // The rows would come out the same only if the meetings, the presence of the filter row and
    // the showing of hosts are all unchanged. The last one counts because it changes the row
    // height.
    if (*rowsGeneration_ != helper->upcomingGeneration() || rowsShowFilter_ != shouldShowFilterView() ||
        needShowHost_ != helper->needShowHost())
        return false;
    // A reload also widens the column to the list and opens every day.
    const double width = scroll_->contentView()->bounds().size.width;
    if (!outline_->tableColumns().empty() && width > 0 &&
        (outline_->tableColumns().front()->width() != width || outline_->frame().size.width != width))
        return false;
    // Items that are not days have nothing to open and pass the test. One closed day is enough to
    // ask for a full reload.
    return std::all_of(items_->begin(), items_->end(), [this](const ns::Ref<ns::Object>& row) {
        return !dynamic_cast<KLMeetingDay*>(row.get()) || outline_->isItemExpanded(row.get());
    });
}

void KLMeetingListBriefViewController::reloadKeepingUpcomingSelection(bool keepPMI, bool keepSameRows)
{
    auto protect = ns::protect(this);
    // The choice is held by row number, not by meeting: after a reload, whatever now stands in
    // that row is tested below. The number has to be read first, because reloadListView clears the
    // selection.
    const long row = outline_->selectedRow();
    const bool sameRows = keepSameRows && upcomingRowsAsShown();
    // A strong reference, so the item can still be compared after a reload has replaced the rows.
    const ns::Ref<KLMeetingListItem> shown = currentItem_;
    if (!sameRows)
        reloadListView();
    KLMeetingListItem* item = row >= 0 && row < outline_->numberOfRows() ? briefMeetingEntry(outline_->itemAtRow(row)) : nullptr;
    const bool future = item && item->dateEnd && ns::Date::now() < *item->dateEnd;
    // The personal meeting is kept only if the caller asks for it; another meeting is kept while
    // its end lies ahead. Anything else, such as a row that now holds a day heading, falls back to
    // the next meeting.
    if (item && ((keepPMI && item->isPMIItem) || (!item->isPMIItem && future))) {
        selectRow(row);
        scrollRowToTop(row);
    } else {
        selectAndScrollToNextMeeting();
    }
    if (!sameRows)
        return;
    // What a reload does besides making the rows: each shown row is filled
    // again (its texts and buttons read settings and the meeting state as
    // well), and the kept choice is shown afresh in the details.
    refreshShownRows();
    // Choosing the same item again ends early in setCurrentItem, so the delegate has to be told
    // here. If the choice did change, setCurrentItem has already told it.
    if (shown && currentItem_ == shown && delegate_)
        delegate_->briefViewSelectionDidChange(this);
}

void KLMeetingListBriefViewController::refreshShownRows()
{
    for (long row = 0; row < outline_->numberOfRows(); ++row) {
        // With false the outline returns only views it already has. Rows out of view are skipped
        // and get their values when they are made.
        ns::View* view = outline_->viewAtColumn(0, row, false);
        ns::Object* item = outline_->itemAtRow(row);
        if (!view || !item)
            continue;
        if (auto* header = dynamic_cast<KLMeetingListHeaderView*>(view)) {
            header->setObjectValue(ns::Value(item->shared_from_this()));
        } else if (auto* cell = dynamic_cast<KLMeetingListCellView*>(view)) {
            // The same resets as in viewForTableColumn, except that the row stays where it is and
            // so gets its real selection state.
            cell->setHovered(false);
            cell->setSelected(outline_->isRowSelected(row));
            cell->setObjectValue(ns::Value(item->shared_from_this()));
        } else if (dynamic_cast<KLMeetingListFilterView*>(view)) {
            setFilterButtonTitleWithHostID(filterHostID());
        }
    }
}

void KLMeetingListBriefViewController::reloadKeepingRecordedSelection()
{
    auto protect = ns::protect(this);
    const long row = outline_->selectedRow();
    reloadListView();
    // The row number is kept if it still holds a recording. With a heading in row 0 and recordings
    // in 1 to 3, deleting the selected 2 moves the old 3 up into its place and selects it. After
    // deleting 3 the row is past the end, and the first recording is chosen.
    const bool kept = row >= 0 && row < outline_->numberOfRows() && briefMeetingEntry(outline_->itemAtRow(row));
    selectRow(kept ? row : firstSelectableRow());
    scrollRowToTop(outline_->selectedRow());
}

void KLMeetingListBriefViewController::selectItem(const ns::Ref<KLMeetingListItem>& item)
{
    auto protect = ns::protect(this);
    view();
    if (displayType() != kDisplayUpcoming) {
        // Setting the segment from code does not send the control's action, so onSegmented is
        // called by hand.
        segments_->setSelectedSegment(0);
        // The rows follow the segment, so the item's row can be found.
        onSegmented(segments_.get());
    }
    // Row 0 (the personal meeting) is a row like any other.
    const long row = item ? outline_->rowForItem(item.get()) : -1;
    if (row < 0)
        return;
    selectRow(row);
    scrollRowToTop(row);
}

void KLMeetingListBriefViewController::selectAndScrollToNextMeeting()
{
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    ns::Ref<KLMeetingDay> today = helper ? helper->today() : nullptr;
    const std::vector<ns::Ref<KLMeetingListItem>> next = today ? today->nextMeetings() : std::vector<ns::Ref<KLMeetingListItem>>();
    // The row is -1 when there is no helper, no day for today, nothing left today, or the meeting
    // is not among the rows. All four cases go on to the first meeting row below, which is the
    // personal meeting if there is one.
    const long row = next.empty() ? -1 : outline_->rowForItem(next.front().get());
    if (row >= 0) {
        selectRow(row);
        scrollRowToTop(row);
        return;
    }
    // The first row a user could choose: a day heading names no meeting.
    const long first = firstSelectableRow();
    selectRow(first);
    scrollRowToTop(first);
}

void KLMeetingListBriefViewController::updateButtons()
{
    if (displayType() != kDisplayUpcoming)
        return;
    // The menu's entries were chosen by the meeting state at the time it opened, so it is closed
    // before the rows follow the new state.
    closeMoreMenu();
    reloadKeepingUpcomingSelection(true);
}

ns::Ref<KLMeetingListItem> KLMeetingListBriefViewController::getCurrentItem() const
{
    if (!outline_ || outline_->selectedRow() < 0)
        return nullptr;
    // Read from the outline at each call, unlike currentItem_, which is the item last reported.
    // Lines and the filter row would pass the cast, but shouldSelectItem keeps them from being
    // selected.
    auto* item = dynamic_cast<KLMeetingListItem*>(outline_->itemAtRow(outline_->selectedRow()));
    return item ? std::static_pointer_cast<KLMeetingListItem>(item->shared_from_this()) : nullptr;
}

void KLMeetingListBriefViewController::setCurrentItem(const ns::Ref<KLMeetingListItem>& item)
{
    if (item == currentItem_)
        return;
    auto protect = ns::protect(this);
    // Stored before the delegate is told, so a nested call with the same item ends at the test
    // above and does not notify twice.
    currentItem_ = item;
    if (delegate_)
        delegate_->briefViewSelectionDidChange(this);
}

// --- Host filter -----------------------------------------------------------------------------------------------

std::string KLMeetingListBriefViewController::filterHostID()
{
    // Read from the adapter on first use and then held. The optional tells "not read yet" from an
    // empty id, which is a real value and means everyone.
    if (!filterHostID_) {
        KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
        filterHostID_ = meetings ? meetings->getFilterPerson() : std::string();
        if (meetings)
            meetings->setFilterPerson(*filterHostID_);
    }
    return *filterHostID_;
}

void KLMeetingListBriefViewController::setFilterHostID(const std::string& hostID)
{
    // Before the first read there is nothing to compare with, so the id is always passed on to the
    // adapter.
    if (filterHostID_ && *filterHostID_ == hostID)
        return;
    filterHostID_ = hostID;
    if (KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
        meetings->setFilterPerson(hostID);
}

void KLMeetingListBriefViewController::initFilterHostsMenu()
{
    // The menu is built anew each time it opens, so the hosts and the check mark are current; the
    // old one is closed and cleaned up first.
    if (filterHostsMenu_) {
        filterHostsMenu_->close();
        filterHostsMenu_->cleanUp();
    }
    filterHostsMenu_ = ns::make<KLHMenu>();
    KLMeetingScheduleHelper* schedule = KLMeetingScheduleHelper::sharedScheduleHelper();
    // A host's row is tagged with its core index + 2 (hosts without a name
    // are left out, so rows and indexes may differ).
    std::vector<std::pair<std::string, int64_t>> titles = {{briefText("Everyone"), 0}, {briefText("Me"), 1}};
    for (const KLScheduleForHostEntry& host : schedule->getAlternativeHostEntries())
        titles.emplace_back(host.name, int64_t(host.index) + 2);
    const std::string held = filterHostID();
    std::vector<ns::Ref<ns::MenuItem>> entries;
    bool checked = false;
    for (const auto& [title, tag] : titles) {
        auto entry = ns::make<KLHMenuItem>(title, "filterMeetings:");
        entry->setTarget(this);
        entry->setTag(tag);
        // A host with core index 3 has tag 5, and 5 - 2 asks for index 3 again. An index without
        // an id gives an empty optional, which equals no string, so an empty filter does not check
        // such a host.
        if (tag >= 2 && schedule->getAlternativeHostIDAtIndex(int(tag - 2)) == held) {
            entry->setState(ns::MenuItemState::On);
            checked = true;
        }
        entries.push_back(entry);
    }
    if (!checked) {
        const std::string me = briefUserID();
        // No listed host matched: the mark goes to entry 1, "Me", if the filter is the user's own
        // id, and otherwise to entry 0, "Everyone". That includes a filtered host who is no longer
        // in the list. Both entries are always there, so the index is in range.
        entries[!me.empty() && held == me ? 1 : 0]->setState(ns::MenuItemState::On);
    }
    filterHostsMenu_->setItems(entries);
}

void KLMeetingListBriefViewController::onFilterMeetings(ns::Object* sender)
{
    auto protect = ns::protect(this);
    initFilterHostsMenu();
    auto* anchor = dynamic_cast<ns::View*>(sender);
    if (!anchor)
        return;
    // The menu opens 18 points in from the button's right edge and 2 past its height: for a button
    // of 120 by 24 that is the point (102, 26).
    const ns::Rect bounds = anchor->bounds();
    filterHostsMenu_->popupAtPosition(
        ns::Point(bounds.origin.x + bounds.size.width - 18, bounds.origin.y + bounds.size.height + 2), anchor,
        KLHMenu::kAnchorTopLeft);
}

void KLMeetingListBriefViewController::filterMeetings(ns::MenuItem* item)
{
    if (!item)
        return;
    // Tag 0 leaves the id empty, which means everyone. A host whose index no longer has an id ends
    // the same way.
    std::string hostID;
    if (item->tag() == 1)
        hostID = briefUserID();
    else if (item->tag() >= 2)
        hostID = KLMeetingScheduleHelper::sharedScheduleHelper()->getAlternativeHostIDAtIndex(int(item->tag() - 2)).value_or("");
    setFilterButtonTitleWithHostID(hostID);
    setFilterHostID(hostID);
}

void KLMeetingListBriefViewController::setFilterButtonTitleWithHostID(const std::string& hostID)
{
    // Tried in order: the user's own id, the name of a known host, then "Everyone" for an empty id
    // or one without a name. The button therefore shows some text for every id.
    std::string title;
    if (!hostID.empty() && hostID == briefUserID())
        title = briefText("Me");
    else if (!hostID.empty())
        title = KLMeetingScheduleHelper::sharedScheduleHelper()->getHostNameFromID(hostID).value_or("");
    if (title.empty())
        title = briefText("Everyone");
    // Goes through the accessor, so the view is created here if the filter row has not been shown
    // yet.
    filterView()->setHostName(title);
}

// --- From the meeting-list helper ---------------------------------------------------------------------------

void KLMeetingListBriefViewController::meetingListUpdated()
{
    // Nothing is lost by returning: the first load reads the helper's current lists.
    if (!isViewLoaded())
        return;
    auto protect = ns::protect(this);
    setTabViewHidden(false);
    // The spinner stops whichever segment is on show. If that is the recorded one the rows are
    // left alone, since a switch to upcoming reloads them anyway.
    indicator_->stopAnimation();
    // The core lists every meeting again after each change; when none of
    // the rows would change, they stay as they are.
    if (displayType() == kDisplayUpcoming)
        reloadKeepingUpcomingSelection(false, true);
}

void KLMeetingListBriefViewController::historyListUpdated()
{
    if (!isViewLoaded())
        return;
    auto protect = ns::protect(this);
    setTabViewHidden(false);
    indicator_->stopAnimation();
    if (displayType() == kDisplayRecorded)
        reloadKeepingRecordedSelection();
}

void KLMeetingListBriefViewController::meetingListUpdateFailed()
{
    if (!isViewLoaded())
        return;
    indicator_->stopAnimation();
    setTabViewHidden(false);
    // While the rows are gone upcomingRowsAsShown is false, so the next successful update does a
    // full reload, and that takes the error page away.
    items_.reset();
    meetingListUpdateFailedOEX();
}

void KLMeetingListBriefViewController::meetingListUpdateFailedOEX()
{
    if (KLProductBuildMgr::isBuildForHalcyra() || KLProductBuildMgr::isBuildForQWD() || KLProductBuildMgr::isBuildForQH() ||
        KLProductBuildMgr::isBuildForVardo()) {
        // The builds tested above get the ordinary list or empty page in place of the error page.
        showListOrEmptyPage();
        return;
    }
    showPage(itemError_.get());
}

void KLMeetingListBriefViewController::calendarConfigUpdated()
{
    if (!isViewLoaded() || displayType() != kDisplayUpcoming)
        return;
    // The empty page is updated along with the banner, even when the list page covers it, so it is
    // current when it next appears.
    itemEmpty_->updateUI();
    updateAddCalendarBanner();
}

// --- Actions ----------------------------------------------------------------------------------------------------

void KLMeetingListBriefViewController::onSegmented(ns::Object*)
{
    auto protect = ns::protect(this);
    view();
    // The hover mark and a waiting spinner belong to the segment being left, so both are cleared
    // before its rows go.
    clearHoverMark();
    dismissIndicator();
    // The rows have to be those of the new segment before a row is chosen, because the choice is
    // made by row number.
    reloadListView();
    const bool recorded = displayType() == kDisplayRecorded;
    if (recorded) {
        selectRow(firstSelectableRow());
        scrollRowToTop(outline_->selectedRow());
    } else {
        selectAndScrollToNextMeeting();
    }
    // showListOrEmptyPage sets the type only when the list is empty; here it is set in either
    // case, so the empty page matches the segment even while the list covers it.
    itemEmpty_->setType(recorded ? KLMeetingListEmptyItem::kTypeRecorded : KLMeetingListEmptyItem::kTypeUpcoming);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    refreshButton_->setHidden(recorded && !(util && util->isSupportCMR()));
    // Told last, when rows, selection and buttons already belong to the new segment.
    if (delegate_)
        delegate_->briefViewItemTypeDidChange(this);
}

void KLMeetingListBriefViewController::onRefresh(ns::Object*)
{
    auto protect = ns::protect(this);
    view();
    setTabViewHidden(true);
    setCurrentItem(nullptr);
    // Started before the request, so an answer that comes back at once can still stop it.
    indicator_->startAnimation();
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper()) {
        if (displayType() == kDisplayRecorded)
            helper->refreshHistoryList();
        else
            helper->refreshMeetingList();
    }
    ns::Weak<KLMeetingListBriefViewController> weak =
        std::static_pointer_cast<KLMeetingListBriefViewController>(shared_from_this());
    // Drops the timeout of an earlier refresh. Otherwise a second click shortly before the first
    // timeout would have its spinner ended almost at once. The name given here has to equal the
    // one given to perform below.
    ns::cancelPerforms(this, "dismissIndicator");
    // Ends the wait if the helper does not answer in time. The weak pointer keeps the timer from
    // holding the controller alive.
    ns::perform(this, "dismissIndicator", kIndicatorTimeout, [weak] {
        if (auto self = weak.lock())
            self->dismissIndicator();
    });
}

void KLMeetingListBriefViewController::dismissIndicator()
{
    if (!isViewLoaded())
        return;
    indicator_->stopAnimation();
    // Shows the pages with the rows they had, which is what the user gets back after a timeout.
    setTabViewHidden(false);
}

void KLMeetingListBriefViewController::onAddMeeting(ns::Object*)
{
    if (KLPTMainWindowMgr* windowMgr = KLPTMainWindowMgr::sharedMgr())
        windowMgr->scheduleNewMeeting();
}

void KLMeetingListBriefViewController::onAddCalendar(ns::Object*)
{
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
        helper->addCalendar();
}

void KLMeetingListBriefViewController::onJoinMeeting(ns::Object* sender)
{
    if (ns::Ref<KLMeetingListItem> item = briefItemOfSender(sender))
        KLStartMeetingHelper::startMeeting(item);
}

void KLMeetingListBriefViewController::closeMoreMenu()
{
    if (!moreMenu_)
        return;
    moreMenu_->close();
    moreMenu_->cleanUp();
    // From here on menuItem() gives null, so a late action from the closed menu finds no item and
    // does nothing.
    moreMenu_.reset();
}

void KLMeetingListBriefViewController::onMore(ns::Object* sender)
{
    ns::Ref<KLMeetingListItem> item = briefItemOfSender(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    closeMoreMenu();
    moreMenu_ = ns::make<KLHMenu>();
    // The entries carry only an action name, so the menu holds the item and the handlers fetch it
    // through menuItem(). A selection that changes while the menu is open does not change what
    // they act on.
    moreMenu_->setRepresentedObject(ns::Value(std::static_pointer_cast<ns::Object>(item)));
    std::vector<ns::Ref<ns::MenuItem>> entries;
    // For the host of a plain meeting that is not running, this gives Copy Invitation, Edit,
    // Delete, a separator and the room entry. Someone who is not the host gets at most the room
    // entry, without a separator, because nothing stands above it.
    if (item->type == KLMeetingListItem::kTypeScheduled || item->type == KLMeetingListItem::kTypeCalendar) {
        if (item->amIHost && !item->isWebinar)
            entries.push_back(briefMenuEntry("Copy Invitation", "onCopyInvitation:", this));
        if (item->amIHost && !item->isInMeeting()) {
            entries.push_back(briefMenuEntry("Edit", "onEdit:", this));
            // Webinars, web recurring meetings and the personal meeting can be edited but get no
            // Delete entry.
            if (!item->isWebinar && !item->isWebRecurring && !item->isPMIItem)
                entries.push_back(briefMenuEntry("Delete", "onDelete:", this));
        }
        if (!item->isNonKeloEvent && (item->amIHost || KLStartMeetingHelper::isJoinMeetingByCompanionModeEnabled())) {
            if (item->amIHost)
                entries.push_back(KLHMenuItem::separatedItem());
            auto room = briefMenuEntry(kBriefJoinFromRoom, "onJoinFromRoom:", this);
            // The entry stays visible but cannot be chosen while the user is in a meeting.
            room->setEnabled(!KLMeetingListItem::isUserInMeeting());
            entries.push_back(room);
        }
        updateMoreMenuItemOEX(entries, item);
    } else if (item->type == KLMeetingListItem::kTypeHistory && !item->isCMR) {
        KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
        const bool transcoded = util && util->isRecordedFileTranscodedAtPath(item->recordedPath);
        // One action serves both titles; "Convert" appears when the recording is not transcoded
        // yet, or when there is no utility helper to ask.
        entries.push_back(briefMenuEntry(transcoded ? "Play Video" : "Convert", "onHistoryPlayRecording:", this));
        if (util && util->isAudioFileAvaliableAtRecordPath(item->recordedPath))
            entries.push_back(briefMenuEntry("Play Audio Only", "onHistoryPlayAudioRecording:", this));
        entries.push_back(briefMenuEntry("Delete", "onHistoryDelete:", this));
    }
    moreMenu_->setItems(entries);
    auto* anchor = dynamic_cast<ns::View*>(sender);
    // Just past the far corner of the button, or (2, 2) when the sender is not a view.
    const ns::Point at = anchor ? ns::Point(anchor->bounds().size.width + 2, anchor->bounds().size.height + 2) : ns::Point(2, 2);
    moreMenu_->popupAtPosition(at, anchor, KLHMenu::kAnchorTopRight);
}

ns::Ref<KLMeetingListItem> KLMeetingListBriefViewController::menuItem() const
{
    // The item the menu was opened for, which need not be the selected one; null when no menu is
    // open.
    return moreMenu_ ? briefItemOfValue(moreMenu_->representedObject()) : nullptr;
}

ns::Window* KLMeetingListBriefViewController::mainWindow() const
{
    KLPTMainWindowMgr* windowMgr = KLPTMainWindowMgr::sharedMgr();
    return windowMgr ? windowMgr->window() : nullptr;
}

void KLMeetingListBriefViewController::onHistoryOpenRecording(ns::Object* sender)
{
    ns::Ref<KLMeetingListItem> item = briefItemOfSender(sender);
    if (!item)
        return;
    // The two kinds of recording part here: one with isCMR set has a web address and goes to the
    // browser, any other is a local file and is revealed. In both cases the first entry of the
    // path list is used, and an empty list ends it.
    if (item->isCMR) {
        ns::Ref<KLHistoryItemAdapter> history = getCMRMeetingItemById(item->numberOfMeeting, true);
        const std::vector<std::string> places =
            history ? history->getRecordingPath().value_or(std::vector<std::string>()) : std::vector<std::string>();
        if (places.empty())
            return;
        if (KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
            meetings->appendKXKToURLWithString(places.front());
        // The browser opens the product's own web pages only.
        if (ns::parseURL(places.front()) && KXMeetingListHelper::isCloudRecordingAddressAllowed(places.front()))
            ns::Workspace::shared().openURL(places.front());
        return;
    }
    const std::vector<std::string> paths = briefRecordingPaths(*item);
    KXMeetingListHelper* lists = briefListController();
    if (!paths.empty() && lists)
        lists->onRevealRecording(paths.front());
}

void KLMeetingListBriefViewController::onCopyInvitation(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = menuItem();
    KXMeetingListHelper* lists = briefListController();
    if (item && lists)
        lists->onCopyURL(item->originalMeetingNumberOrNumberOfMeeting);
}

void KLMeetingListBriefViewController::onEdit(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = menuItem();
    if (!item)
        return;
    // The personal meeting is edited through the list helper, which needs no number; other
    // meetings go to the main window by theirs.
    if (item->isPMIItem) {
        if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
            helper->editPMIMeeting();
        return;
    }
    if (KLPTMainWindowMgr* windowMgr = KLPTMainWindowMgr::sharedMgr())
        windowMgr->editMeetingWithID(item->originalMeetingNumberOrNumberOfMeeting);
}

void KLMeetingListBriefViewController::onDelete(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = menuItem();
    if (!item)
        return;
    // Only the number goes into the answer's closure, and the list controller is looked up again
    // when the answer comes. The deletion then depends on neither the menu nor this controller
    // still being there.
    const int64_t number = item->originalMeetingNumberOrNumberOfMeeting;
    ns::Ref<KLBlockAlert> alert = KLBlockAlert::alertWithFirstButton(briefText("Yes"), briefText("No"), std::string());
    alert->setMessageText(briefText(kBriefDeleteMeetingMessage));
    alert->showSheetModalForWindow(mainWindow(), [number](int64_t answer) {
        if (answer != KLMeetingListMgr::kAlertFirstButton)
            return;
        if (KXMeetingListHelper* lists = briefListController())
            lists->onDeleteMeeting(number);
    });
}

void KLMeetingListBriefViewController::onJoinFromRoom(ns::Object*)
{
    if (ns::Ref<KLMeetingListItem> item = menuItem())
        KLStartMeetingHelper::joinMeetingByCompanionModeWithItem(item);
}

void KLMeetingListBriefViewController::onHistoryDelete(ns::Object*)
{
    ns::Ref<KLMeetingListItem> item = menuItem();
    if (!item)
        return;
    const int64_t number = item->numberOfMeeting;
    // May be empty when the item has no recorded file; then only the history entry is deleted.
    const std::string path = item->recordedPaths.empty() ? std::string() : item->recordedPaths.front();
    ns::Ref<KLBlockAlert> alert = KLBlockAlert::alertWithFirstButton(briefText("Yes"), briefText("No"), std::string());
    alert->setMessageText(briefText(kBriefDeleteRecordingMessage));
    alert->showSheetModalForWindow(mainWindow(), [number, path](int64_t answer) {
        if (answer != KLMeetingListMgr::kAlertFirstButton)
            return;
        // Only a recording inside the recordings folder leaves the disk.
        ns::FileManager& files = ns::FileManager::defaultManager();
        if (!path.empty() && files.fileExists(path) && KLMeetingListMgr::isRemovableRecordingPath(path))
            files.removeItem(path);
        // Runs whether or not a file was removed: a recording whose file is gone, or lies outside
        // the folder, still leaves the history.
        if (KXMeetingListHelper* lists = briefListController())
            lists->onDeleteHistory(number);
    });
}

void KLMeetingListBriefViewController::onHistoryPlayRecording(ns::Object* sender)
{
    ns::Ref<KLMeetingListItem> item = menuItem();
    // From the plain menu entry this is the first recording of the meeting. The drop-down variant
    // below passes true and takes the one selected in the pop-up.
    std::optional<std::string> path = item ? briefChosenRecording(*item, sender, false) : std::nullopt;
    KXMeetingListHelper* lists = briefListController();
    if (path && lists)
        lists->onPlayRecording(*path);
}

void KLMeetingListBriefViewController::onHistoryPlayRecordingDropDown(ns::Object* sender)
{
    ns::Ref<KLMeetingListItem> item = menuItem();
    std::optional<std::string> path = item ? briefChosenRecording(*item, sender, true) : std::nullopt;
    KXMeetingListHelper* lists = briefListController();
    if (path && lists)
        lists->onPlayRecording(*path);
}

void KLMeetingListBriefViewController::onHistoryPlayAudioRecording(ns::Object* sender)
{
    ns::Ref<KLMeetingListItem> item = menuItem();
    // Audio goes straight to the launcher, so unlike the video handlers this one does not need the
    // list controller.
    if (std::optional<std::string> path = item ? briefChosenRecording(*item, sender, false) : std::nullopt)
        PTTranscodeLauncher::playAudioWithFile(*path);
}

void KLMeetingListBriefViewController::onHistoryPlayAudioRecordingDropDown(ns::Object* sender)
{
    ns::Ref<KLMeetingListItem> item = menuItem();
    if (std::optional<std::string> path = item ? briefChosenRecording(*item, sender, true) : std::nullopt)
        PTTranscodeLauncher::playAudioWithFile(*path);
}

ns::Ref<KLHistoryItemAdapter> KLMeetingListBriefViewController::getCMRMeetingItemById(int64_t meetingNumber, bool isCMR) const
{
    KXMeetingListHelper* lists = briefListController();
    if (!lists)
        return nullptr;
    for (const ns::Ref<KLHistoryItemAdapter>& history : lists->getMeetingHistoryArray())
        if (history->getMeetingNumber() == meetingNumber && history->isCMR() == isCMR)
            return history;
    return nullptr;
}

// --- Keyboard and pointer ----------------------------------------------------------------------------------------

long KLMeetingListBriefViewController::hoveredRow() const
{
    // Worked out from the marked view at each call and not stored, because row numbers shift on a
    // reload. If the view is gone, the weak pointer is empty and the result is -1.
    ns::Ref<KLMeetingListRowView> marked = hoveredRowView_.lock();
    return marked && outline_ ? outline_->rowForView(marked.get()) : -1;
}

void KLMeetingListBriefViewController::markHoverRow(long row)
{
    // The old mark is taken off first, so at most one row is marked at a time, even if the new row
    // turns out to have no view to mark.
    if (ns::Ref<KLMeetingListRowView> old = hoveredRowView_.lock())
        old->mouseHover(false);
    hoveredRowView_.reset();
    // With true the outline makes the row view if there is none yet.
    auto* marked = dynamic_cast<KLMeetingListRowView*>(outline_->rowViewAtRow(row, true));
    if (!marked)
        return;
    marked->mouseHover(true);
    hoveredRowView_ = std::static_pointer_cast<KLMeetingListRowView>(marked->shared_from_this());
}

void KLMeetingListBriefViewController::clearHoverMark()
{
    if (ns::Ref<KLMeetingListRowView> old = hoveredRowView_.lock())
        old->mouseHover(false);
    hoveredRowView_.reset();
}

void KLMeetingListBriefViewController::hoverNext(ns::Object*)
{
    moveHoverToNext(true);
}

void KLMeetingListBriefViewController::hoverPrevious(ns::Object*)
{
    moveHoverToNext(false);
}

void KLMeetingListBriefViewController::moveHoverToNext(bool down)
{
    if (!outline_)
        return;
    const long count = outline_->numberOfRows();
    const long marked = hoveredRow();
    // Starts from the marked row, else the selected one, else row 1. With a personal meeting in
    // row 0, a line in 1, a day heading in 2 and a meeting in 3, moving down from 0 skips 1 and 2
    // and marks 3.
    long row = marked >= 0 ? marked : outline_->selectedRow();
    if (row < 0)
        row = 1;
    if (row >= count)
        return;
    for (;;) {
        row += down ? 1 : -1;
        // Past either end nothing changes: the mark stays where it was and does not wrap around.
        if (row < 0 || row >= count)
            return;
        ns::Object* item = outline_->itemAtRow(row);
        if (!dynamic_cast<KLMeetingDay*>(item) && !isBriefLineOrFilter(item) && row != marked)
            break;
    }
    // In view first, so the marked row view is the one that stays.
    outline_->scrollRowToVisible(row);
    markHoverRow(row);
}

void KLMeetingListBriefViewController::selectHoveredRow()
{
    // Moving the hover passes over headings, lines and the filter row, so a marked row can be
    // selected. Without a mark the row is -1 and the key does nothing.
    const long row = hoveredRow();
    if (row >= 0 && row < outline_->numberOfRows())
        outline_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
}

bool KLMeetingListBriefViewController::processOutlineViewKeyEvent(ns::Event& event)
{
    // Returning true means the key is used up. Up and down are used up even at the end of the
    // list, so the outline does not move its own selection instead.
    switch (event.keyCode()) {
    case kKeyDown:
        hoverNext(nullptr);
        return true;
    case kKeyUp:
        hoverPrevious(nullptr);
        return true;
    case kKeySpace:
        selectHoveredRow();
        return true;
    default:
        return false;
    }
}

bool KLMeetingListBriefViewController::outlineViewInterceptKeyDown(KLNOutlineView* outline, ns::Event& event)
{
    if (!outline || outline != outline_.get())
        return false;
    ns::Window* window = outline->window();
    // While the filter button has the focus, up and down are swallowed without moving the hover;
    // other keys, space included, are left to their usual handling.
    if (window && dynamic_cast<KLMeetingFilterButton*>(window->firstResponder()))
        return event.keyCode() == kKeyDown || event.keyCode() == kKeyUp;
    auto protect = ns::protect(this);
    return processOutlineViewKeyEvent(event);
}

std::optional<std::vector<ns::Ref<ns::View>>> KLMeetingListBriefViewController::outlineViewCanBecomeKeyViews(KLNOutlineView* outline)
{
    std::vector<ns::Ref<ns::View>> views;
    // The filter view outlives its row, so it may exist without being in the list. Its holder is
    // offered as a key view only while the filter is wanted and the holder really sits inside this
    // outline.
    ns::View* holder = filterView_ ? filterView_->superview() : nullptr;
    if (outline && outline == outline_.get() && shouldShowFilterView() && holder && holder->isDescendantOf(outline))
        views.push_back(ns::refOf(holder));
    return views;
}

bool KLMeetingListBriefViewController::outlineViewShouldBecomeKeyView(KLNOutlineView* outline, ns::Object* item)
{
    const long row = outline && item ? outline->rowForItem(item) : -1;
    // The test for row >= 0 comes first, because selectedRow and hoveredRow can both be -1 and
    // would otherwise match an item that is not in the list.
    return row >= 0 && (row == outline->selectedRow() || row == hoveredRow());
}

void KLMeetingListBriefViewController::mouseEnteredView(KLTrackingScrollView* view, ns::Event& event)
{
    mouseMovedOnView(view, event);
}

void KLMeetingListBriefViewController::mouseMovedOnView(KLTrackingScrollView*, ns::Event& event)
{
    if (!outline_)
        return;
    // The event's location is in window coordinates, which is what the null source view stands
    // for.
    const long row = outline_->rowAtPoint(outline_->convertPointFromView(event.locationInWindow(), nullptr));
    ns::Object* item = row >= 0 ? outline_->itemAtRow(row) : nullptr;
    // Blank space and day headings clear the mark, while lines and the filter row below leave it
    // where it is. Moving within the marked row changes nothing.
    if (!item || dynamic_cast<KLMeetingDay*>(item)) {
        clearHoverMark();
        return;
    }
    if (isBriefLineOrFilter(item) || row == hoveredRow())
        return;
    markHoverRow(row);
}

void KLMeetingListBriefViewController::mouseExitedView(KLTrackingScrollView*, ns::Event&)
{
    clearHoverMark();
}

// --- Outline ------------------------------------------------------------------------------------------------------

long KLMeetingListBriefViewController::numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item)
{
    // A null item is the root, whose children are the cached top-level rows; items() gives null
    // before the view is loaded, which counts as none. Only days have children of their own.
    if (!item) {
        const auto* rows = items();
        return rows ? long(rows->size()) : 0;
    }
    auto* day = dynamic_cast<KLMeetingDay*>(item);
    return day ? long(day->meetings().size()) : 0;
}

ns::Ref<ns::Object> KLMeetingListBriefViewController::child(ns::OutlineView*, long index, ns::Object* item)
{
    if (index < 0)
        return nullptr;
    if (!item) {
        const auto* rows = items();
        // An index past the end gives null, so a question asked about an outdated count does not
        // read outside the list.
        return rows && size_t(index) < rows->size() ? (*rows)[size_t(index)] : nullptr;
    }
    auto* day = dynamic_cast<KLMeetingDay*>(item);
    return day && size_t(index) < day->meetings().size() ? day->meetings()[size_t(index)] : nullptr;
}

bool KLMeetingListBriefViewController::isItemExpandable(ns::OutlineView*, ns::Object* item)
{
    return dynamic_cast<KLMeetingDay*>(item) != nullptr;
}

ns::Value KLMeetingListBriefViewController::objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item)
{
    // The cell receives the item itself as its value and fills its texts and buttons from that.
    return item ? ns::Value(item->shared_from_this()) : ns::Value();
}

ns::Ref<ns::View> KLMeetingListBriefViewController::viewForTableColumn(ns::OutlineView* outline, ns::TableColumn*,
                                                                      ns::Object* item)
{
    if (!outline || !item)
        return nullptr;
    const double width = outline->tableColumns().empty() ? kBriefWidth : outline->tableColumns().front()->width();
    if (dynamic_cast<KLMeetingDay*>(item)) {
        // A header is reused if the outline has one to spare and built only otherwise; the
        // identifier set on a new one is what makes it reusable later.
        auto header = std::dynamic_pointer_cast<KLMeetingListHeaderView>(outline->makeViewWithIdentifier(kHeaderCellIdentifier, this));
        if (!header) {
            header = ns::make<KLMeetingListHeaderView>(ns::Rect(0, 0, width, KLMeetingListHeaderView::kRowHeight));
            header->awakeFromNib();
            header->setIdentifier(kHeaderCellIdentifier);
        }
        header->setOutlineView(outline);
        // The table gives the cell its value (objectValueForTableColumn) as
        // soon as this returns: filling it here too read everything twice.
        return header;
    }
    auto* entry = dynamic_cast<KLMeetingListItem*>(item);
    if (!entry)
        return nullptr;
    if (entry->isLineItem)
        return ns::make<KLMeetingListLineView>();
    if (entry->isFilterItem) {
        KLMeetingListFilterView* filter = filterView();
        // The same view serves each time the filter row is asked for, so its title is set again
        // from the current filter.
        setFilterButtonTitleWithHostID(filterHostID());
        return ns::refOf(filter);
    }
    // Separate identifiers keep personal meeting cells and ordinary ones from being reused for
    // each other; their rows differ in height.
    const char* identifier = entry->isPMIItem ? kPMICellIdentifier : kDataCellIdentifier;
    auto cell = std::dynamic_pointer_cast<KLMeetingListCellView>(outline->makeViewWithIdentifier(identifier, this));
    if (!cell) {
        cell = ns::make<KLMeetingListCellView>(ns::Rect(0, 0, width, heightOfRowByItem(outline, item)));
        cell->awakeFromNib();
        cell->setIdentifier(identifier);
    }
    // A reused cell may still carry the hover and selection look of its earlier row.
    cell->setHovered(false);
    cell->setSelected(false);
    cell->btnJoin()->setTarget(this);
    cell->btnJoin()->setAction("onJoinMeeting:");
    cell->btnMore()->setTarget(this);
    cell->btnMore()->setAction("onMore:");
    // The table fills it with its item (objectValueForTableColumn) next.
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
    auto* entry = dynamic_cast<KLMeetingListItem*>(item);
    if (!entry)
        return kMeetingRowHeight;
    if (entry->isLineItem)
        return KLMeetingListLineView::kRowHeight;
    if (entry->isFilterItem)
        return KLMeetingListFilterView::kRowHeight;
    // Tested before the personal meeting and the host setting, so those have no effect on the
    // height of a recording.
    if (entry->type == KLMeetingListItem::kTypeHistory)
        return kHistoryRowHeight;
    if (entry->isPMIItem)
        return kPMIRowHeight;
    // Uses the value stored when the rows were built, not a fresh one; a changed setting takes
    // effect with the next reload.
    return needShowHost_ ? kMeetingRowHeight : kMeetingRowHeightWithoutHost;
}

bool KLMeetingListBriefViewController::shouldSelectItem(ns::OutlineView*, ns::Object* item)
{
    // The same test as in firstSelectableRow, so a row chosen by code is also one the user could
    // choose.
    return briefMeetingEntry(item) != nullptr;
}

void KLMeetingListBriefViewController::outlineViewSelectionDidChange(const ns::Notification&)
{
    auto protect = ns::protect(this);
    // The row is read from the outline, not from the notification. An empty selection comes out as
    // null and is reported to the delegate as such.
    setCurrentItem(getCurrentItem());
}
