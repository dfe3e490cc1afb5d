/*
 * Picks one of four pages from the number of upcoming meetings and keeps the strip below and the
 * compressed window's banner in step with the same list. meetingListUpdated copies the helper's
 * meetings into upcomingMeetings_, then navigateToAppropriateView selects the page and refreshes
 * strip, banner, page frames and popover. start must come first, because it loads the views and
 * registers the listener and the banner item; cleanUp takes both back, along with the clock
 * watcher. The flags listening_, watchingClock_ and bannerAdded_ keep each registration paired
 * with one removal. The Start and More actions work on the meeting held by the single-meeting
 * page, not on upcomingMeeting_.
 */
#include "home/KLHomeUpcomingViewController.h"

#include "home/KLHomeMultipleUpcomingItem.h"
#include "home/KLHomeSingleUpcomingItem.h"
#include "home/KLHomeUpcomingBannerView.h"
#include "home/KLMeetingDay.h"
#include "home/KLMeetingListItem.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/KLBannerItem.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLClockWatcherField.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLPopoverController.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TableView.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUpcomingInset = 16;
constexpr double kUpcomingCalendarButtonSize = 32;
// Only the starting width: layoutCompressedBanner reads the content view's current bounds. With
// 560 the right edge for the buttons is 560 - 16 = 544.
constexpr double kCompressedBannerWidth = 560;
constexpr double kCompressedButtonWidth = 64;
constexpr double kCompressedButtonHeight = 24;
constexpr double kCompressedGap = 8;
// A double so that std::min can compare it directly with the meeting count converted to double.
constexpr double kDetailRowsShown = 4;

std::string upcomingText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Looked up on each use instead of being kept, and null while there is no window manager, so
// callers test the result before using it.
KLMainTabsMgr* upcomingTabsMgr()
{
    KLPTMainWindowMgr* windowMgr = KLPTMainWindowMgr::sharedMgr();
    return windowMgr ? windowMgr->mainTabsMgr() : nullptr;
}

// The framework's selection of a tab view item: only when it is not the
// selected one already, so a page is not told twice.
void makeSelectedItemIfAvailable(ns::TabView& tabView, ns::TabViewItem* item)
{
    if (item && tabView.selectedTabViewItem() != item)
        tabView.selectTabViewItem(item);
}

// The text argument is a localization key and is looked up here, while the identifier is used as
// it stands. The label is 320 - 2 * 16 = 288 wide and stretches with its page.
ns::Ref<ns::TextField> upcomingPageLabel(const std::string& identifier, const std::string& text)
{
    auto label = ns::TextField::labelWithString(upcomingText(text));
    label->setIdentifier(identifier);
    label->setFont(ns::Font::systemFont(13));
    label->setAlignment(ns::TextAlignment::Center);
    label->setFrame(ns::Rect(kUpcomingInset, 20, KLHomeUpcomingViewController::kWidth - 2 * kUpcomingInset, 18));
    label->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    return label;
}

} // namespace

KLHomeUpcomingViewController::KLHomeUpcomingViewController() = default;

// Registrations are not taken back here but in cleanUp, which needs shared_from_this; by the time
// a destructor runs, that no longer works.
KLHomeUpcomingViewController::~KLHomeUpcomingViewController() = default;

// Casts to the controller first and lets the return convert to the interface, so the pointer
// shares ownership with the controller. addWatcher and removeWatcher thus get the same object. The
// controller must already be held by a shared pointer, so this can't be called from the
// constructor.
ns::Ref<KLClockWatcher> KLHomeUpcomingViewController::asClockWatcher()
{
    return std::static_pointer_cast<KLHomeUpcomingViewController>(shared_from_this());
}

ns::Ref<KLMeetingListListener> KLHomeUpcomingViewController::asListener()
{
    return std::static_pointer_cast<KLHomeUpcomingViewController>(shared_from_this());
}

// --- Loading ----------------------------------------------------------------------------------------

ns::Ref<ns::View> KLHomeUpcomingViewController::makeAddCalendarPage()
{
    auto page = ns::make<ns::View>(ns::Rect(0, 0, kWidth, kPageHeight));
    // Flipped, so y grows downwards: the label at 20 stands above the button at 50.
    page->setFlipped(true);
    page->addSubview(upcomingPageLabel("upcomingAddCalendarText", "Connect your calendar to see your upcoming meetings here"));
    // Centred: (320 - 32) / 2 puts the left edge at 144, and the two flexible margins keep it
    // centred when the page widens.
    btnAddCalendar_ = ns::make<KLHelpButton>(ns::Rect((kWidth - kUpcomingCalendarButtonSize) / 2, 50,
                                                      kUpcomingCalendarButtonSize, kUpcomingCalendarButtonSize));
    btnAddCalendar_->setIdentifier("btnAddCalendar");
    btnAddCalendar_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin);
    // The controller owns this button, and a strong pointer in the handler would make a cycle that
    // keeps both alive. If the controller is gone, a click does nothing.
    ns::Weak<ns::Object> weak = weak_from_this();
    btnAddCalendar_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeUpcomingViewController>(weak.lock()))
            self->onCalendarAdd(sender);
    });
    page->addSubview(btnAddCalendar_);
    return page;
}

ns::Ref<ns::View> KLHomeUpcomingViewController::makeNoUpcomingPage()
{
    auto page = ns::make<ns::View>(ns::Rect(0, 0, kWidth, kPageHeight));
    page->setFlipped(true);
    page->addSubview(upcomingPageLabel("upcomingNoneText", "No upcoming meetings today"));
    return page;
}

// Builds the four pages, the separator, the strip and the banner's content, then wires the
// buttons. The view isn't flipped: the strip lies at y 0, the line at 36 and the pages above them.
ns::Ref<ns::View> KLHomeUpcomingViewController::loadView()
{
    auto view = ns::make<ns::View>(ns::Rect(0, 0, kWidth, kPageHeight + kBannerHeight));
    view->setIdentifier("upcomingPane");
    tabView_ = ns::make<ns::TabView>(ns::Rect(0, kBannerHeight, kWidth, kPageHeight));
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    itemAddCalendar_ = ns::make<ns::TabViewItem>(ns::Value(std::string("addCalendar")));
    itemAddCalendar_->setView(makeAddCalendarPage());
    tabView_->addTabViewItem(itemAddCalendar_);
    itemNoUpcoming_ = ns::make<ns::TabViewItem>(ns::Value(std::string("noUpcoming")));
    itemNoUpcoming_->setView(makeNoUpcomingPage());
    tabView_->addTabViewItem(itemNoUpcoming_);
    itemSingleUpcoming_ = ns::make<KLHomeSingleUpcomingItem>(ns::Value(std::string("single")));
    itemSingleUpcoming_->awakeFromNib();
    tabView_->addTabViewItem(itemSingleUpcoming_);
    itemMultipleUpcoming_ = ns::make<KLHomeMultipleUpcomingItem>(ns::Value(std::string("multiple")));
    itemMultipleUpcoming_->awakeFromNib();
    tabView_->addTabViewItem(itemMultipleUpcoming_);
    // A neutral first page until navigateToAppropriateView has a list to choose by.
    tabView_->selectTabViewItem(itemNoUpcoming_.get());
    view->addSubview(tabView_);
    line_ = ns::make<KLLine>(ns::Rect(kUpcomingInset, kBannerHeight, kWidth - 2 * kUpcomingInset, 1));
    line_->setIdentifier("upcomingLine");
    line_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    // Line and strip start hidden, matching the initial priorities, which tie the pages to the
    // panel's bottom; updateBannerView changes them together.
    line_->setHidden(true);
    view->addSubview(line_);
    bannarView_ = ns::make<KLHomeUpcomingBannerView>(ns::Rect(0, 0, kWidth, kBannerHeight));
    bannarView_->setIdentifier("upcomingBanner");
    bannarView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    bannarView_->awakeFromNib();
    bannarView_->setHidden(true);
    view->addSubview(bannarView_);

    ns::Weak<ns::Object> weak = weak_from_this();
    // Turns a member function into a button handler that holds the controller weakly, for the same
    // reason as in makeAddCalendarPage.
    auto to = [weak](void (KLHomeUpcomingViewController::*action)(ns::Object*)) {
        return [weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLHomeUpcomingViewController>(weak.lock()))
                (self.get()->*action)(sender);
        };
    };
    itemSingleUpcoming_->btnStart()->setActionHandler(to(&KLHomeUpcomingViewController::onStartMeeting));
    itemSingleUpcoming_->moreButton()->setActionHandler(to(&KLHomeUpcomingViewController::onMoreButton));
    // Must come before the next two lines, which use the buttons it creates.
    makeBannerItem();
    btnBannerAction_->setActionHandler(to(&KLHomeUpcomingViewController::onStartMeeting));
    btnBannerMore_->setActionHandler(to(&KLHomeUpcomingViewController::onMoreButton));
    return view;
}

// Makes the banner's content and wraps it in a banner item without adding it to the window; start
// does that. The buttons' x of 0 is provisional until layoutCompressedBanner places them.
void KLHomeUpcomingViewController::makeBannerItem()
{
    bannerContent_ = ns::make<KLBaseView>(ns::Rect(0, 0, kCompressedBannerWidth, kCompressedBannerHeight));
    bannerContent_->setIdentifier("upcomingCompressedBanner");
    // The member is declared as a plain ns::View, so the cast is needed to reach the background
    // colour; it holds because the object was made as a KLBaseView just above.
    static_cast<KLBaseView*>(bannerContent_.get())->setBackgroundColor(NSColorFromHexWithAlpha(0xE5F0FD, 1.0));
    txtBannerTitle_ = ns::make<KLClockWatcherField>(ns::Rect(kUpcomingInset, 11, 300, 18));
    txtBannerTitle_->setIdentifier("txtBannerTitle");
    txtBannerTitle_->setFont(ns::Font::systemFont(13));
    txtBannerTitle_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    txtBannerTitle_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    bannerContent_->addSubview(txtBannerTitle_);
    btnBannerAction_ = ns::make<KLButton>(ns::Rect(0, 8, kCompressedButtonWidth, kCompressedButtonHeight));
    btnBannerAction_->setIdentifier("btnBannerAction");
    btnBannerAction_->setCornerRadius(6);
    btnBannerAction_->setColorStyle(0);
    btnBannerAction_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    bannerContent_->addSubview(btnBannerAction_);
    btnBannerMore_ = ns::make<KLButton>(ns::Rect(0, 8, kCompressedButtonHeight, kCompressedButtonHeight));
    btnBannerMore_->setIdentifier("btnBannerMore");
    btnBannerMore_->setTitle("...");
    btnBannerMore_->setCornerRadius(6);
    btnBannerMore_->setColorStyle(1);
    btnBannerMore_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    bannerContent_->addSubview(btnBannerMore_);
    bannerItem_ = KLBannerItem::itemWithContentView(bannerContent_, kCompressedBannerPriority);
    bannerItem_->setHeight(int64_t(kCompressedBannerHeight));
    layoutCompressedBanner();
}

// May be called again: the flags and the menu test keep a second call from registering twice or
// replacing the menu.
void KLHomeUpcomingViewController::start()
{
    auto protect = ns::protect(this);
    // Makes sure loadView has run, since the button and banner members used below are null until
    // then.
    view();
    kl_view::localizingUI(view());
    if (auto normal = KXBundleHelper::getImageByName("NewUI_AddCalendar")) {
        // The untinted picture serves for hovering and a tinted copy for the normal state, so the
        // icon changes colour under the pointer. If the image isn't found, both are left alone.
        btnAddCalendar_->setHoverImage(normal);
        btnAddCalendar_->setImage(normal->tinted(NSColorFromHex(kAddCalendarTint)));
    }
    btnAddCalendar_->setHelpString(upcomingText("LN_Home_TipAddCalendar_NewIM"));
    btnAddCalendar_->setAccessibilityHelp(upcomingText("LN_Home_TipAddCalendar_NewIM"));
    btnAddCalendar_->setAccessibilityRoleDescription(upcomingText("LN_Accessibility_LinkButton_NewIM"));
    if (!listening_) {
        listening_ = true;
        if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
            helper->addListener(asListener());
    }
    if (!bannerAdded_) {
        ns::Weak<ns::Object> weak = weak_from_this();
        // Set before the item is added, so the tabs manager never holds it without its condition.
        // The item may outlive the controller; the answer is then false and the banner stays away.
        bannerItem_->setAvailable([weak](unsigned tabType, bool compressed) {
            auto self = std::static_pointer_cast<KLHomeUpcomingViewController>(weak.lock());
            return self && self->isBannerAvailable(tabType, compressed);
        });
        if (KLMainTabsMgr* tabs = upcomingTabsMgr()) {
            tabs->addBannerItem(bannerItem_);
            // Set only once a tabs manager has taken the item, so that a later start can try again
            // if there was none.
            bannerAdded_ = true;
        }
    }
    // Fills the panel from what the helper already holds instead of waiting for its next
    // notification.
    meetingListUpdated();
    if (!moreMenu_)
        moreMenu_ = ns::make<KLHMenu>();
    btnBannerMore_->setAccessibilityLabel(upcomingText("more meeting option"));
}

void KLHomeUpcomingViewController::cleanUp()
{
    // Keeps the controller alive to the end of the method, as removing the listener, the watcher
    // or the banner item may drop the last other reference to it.
    auto protect = ns::protect(this);
    if (moreMenu_) {
        moreMenu_->close();
        moreMenu_->cleanUp();
        moreMenu_.reset();
    }
    if (listening_) {
        // Cleared before the removal, so a repeated or nested cleanUp doesn't remove the listener
        // twice. The clock flag below is handled the same way.
        listening_ = false;
        if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
            helper->removeListener(asListener());
    }
    if (watchingClock_) {
        watchingClock_ = false;
        KLClock::sharedClock()->removeWatcher(asClockWatcher());
    }
    if (bannerItem_) {
        if (bannerAdded_)
            if (KLMainTabsMgr* tabs = upcomingTabsMgr())
                tabs->removeBannerItem(bannerItem_.get());
        bannerAdded_ = false;
        // Drops the condition even if the item was never added, so that anyone still holding the
        // item no longer calls into this controller.
        bannerItem_->setAvailable({});
    }
    // The countdown handler goes too, so a later clock tick can't rewrite the title.
    if (txtBannerTitle_)
        txtBannerTitle_->setHandler(nullptr);
    // Closed while the popover still exists, and the popover is released before the list item
    // whose view it shows.
    closeDetailPopover();
    popBannerUpcomingDetail_.reset();
    if (bannerDetailItem_)
        bannerDetailItem_->cleanUp();
    bannerDetailItem_.reset();
    if (itemMultipleUpcoming_)
        itemMultipleUpcoming_->cleanUp();
    upcomingMeeting_.reset();
    upcomingMeetings_.clear();
    KLBaseViewController::cleanUp();
}

// --- Appearing --------------------------------------------------------------------------------------

void KLHomeUpcomingViewController::viewWillAppear()
{
    if (!tabView_)
        return;
    // Done on every call, even a repeated one, since the meetings may have changed while the clock
    // wasn't being watched.
    navigateToAppropriateView();
    // Told again while on screen: the list is being refreshed already.
    if (watchingClock_)
        return;
    watchingClock_ = true;
    KLClock::sharedClock()->addWatcher(asClockWatcher());
    // Reached once per appearance, because watchingClock_ stays set until viewWillDisappear or
    // cleanUp.
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
        helper->refreshMeetingList();
}

void KLHomeUpcomingViewController::viewWillDisappear()
{
    // Also covers a disappearance without an appearance before it, and one after cleanUp has
    // removed the watcher.
    if (!watchingClock_)
        return;
    watchingClock_ = false;
    KLClock::sharedClock()->removeWatcher(asClockWatcher());
}

// --- Listener and clock -------------------------------------------------------------------------------

void KLHomeUpcomingViewController::meetingListUpdated()
{
    if (!tabView_)
        return;
    auto protect = ns::protect(this);
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    // Without a helper or a day for today, the list becomes empty and the count 0, which leads to
    // one of the two pages without meetings.
    const ns::Ref<KLMeetingDay> today = helper ? helper->today() : nullptr;
    upcomingMeetings_ = today ? today->nextMeetings() : std::vector<ns::Ref<KLMeetingListItem>>();
    // Always taken from the new list, so it is null when the list is empty and code for exactly
    // one meeting can dereference it.
    upcomingMeeting_ = upcomingMeetings_.empty() ? nullptr : upcomingMeetings_.front();
    const int64_t count = today ? int64_t(today->countOfTodaysNextMeeting()) : 0;
    if (count != allMeetingsToday_)
        allMeetingsToday_ = count;
    navigateToAppropriateView();
    // Comes after the new list is in place, because isBannerAvailable answers from
    // upcomingMeetings_.
    if (KLMainTabsMgr* tabs = upcomingTabsMgr())
        tabs->updateBannerItems();
}

void KLHomeUpcomingViewController::calendarConfigUpdated()
{
    // The meetings are kept as they are; only the choice between the calendar offer and the empty
    // page, and the strip's calendar element, depend on this setting.
    navigateToAppropriateView();
}

void KLHomeUpcomingViewController::minuteChanged()
{
    // Reads the list again each minute, since which meetings come next depends on the time as well
    // as on changes to the calendar.
    meetingListUpdated();
}

// The status value isn't used: the parts ask for the current state themselves. The list hasn't
// changed, so just the page on show, the popover's list and the banner are refreshed.
void KLHomeUpcomingViewController::meetingStateChange(int64_t)
{
    if (!tabView_)
        return;
    auto protect = ns::protect(this);
    ns::TabViewItem* selected = tabView_->selectedTabViewItem();
    if (selected == itemMultipleUpcoming_.get())
        itemMultipleUpcoming_->reloadData();
    else if (selected == itemSingleUpcoming_.get())
        itemSingleUpcoming_->meetingStateChange();
    reloadDetailTable();
    updatebannerItem();
}

// --- Pages, strip and banner -----------------------------------------------------------------------------

void KLHomeUpcomingViewController::navigateToAppropriateView()
{
    if (!tabView_)
        return;
    auto protect = ns::protect(this);
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    // Meetings take precedence over the calendar offer: with at least one meeting this branch is
    // skipped even if a calendar could still be added. Without a helper, an empty list shows the
    // plain empty page.
    if (upcomingMeetings_.empty() && helper && helper->needAddCalendarConfigItem()) {
        makeSelectedItemIfAvailable(*tabView_, itemAddCalendar_.get());
    } else if (upcomingMeetings_.empty()) {
        makeSelectedItemIfAvailable(*tabView_, itemNoUpcoming_.get());
    } else if (upcomingMeetings_.size() == 1) {
        // The meeting is handed over before the page is selected, so the page never appears with
        // an earlier one. onStartMeeting and onMoreButton read it back from here, also for the
        // banner's buttons.
        itemSingleUpcoming_->setRepresentedObject(upcomingMeeting_);
        makeSelectedItemIfAvailable(*tabView_, itemSingleUpcoming_.get());
    } else {
        itemMultipleUpcoming_->setRepresentedObjects(upcomingMeetings_);
        makeSelectedItemIfAvailable(*tabView_, itemMultipleUpcoming_.get());
    }
    // The order matters: updateBannerView looks at the page just selected and sets the priorities
    // that layoutPages reads.
    updateBannerView();
    updatebannerItem();
    layoutPages();
    reloadDetailTable();
}

// Must run after the page is selected. The count of today's meetings alone decides whether the
// strip shows; the calendar element is added to a visible strip but doesn't bring one up.
void KLHomeUpcomingViewController::updateBannerView()
{
    unsigned elements = 0;
    if (allMeetingsToday_ != 0)
        elements |= KLHomeUpcomingBannerView::kElementMoreMeetings;
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    // Left out while the calendar page is selected, as that page already makes the same offer.
    if (tabView_->selectedTabViewItem() != itemAddCalendar_.get() && helper && helper->needAddCalendarConfigItem())
        elements |= KLHomeUpcomingBannerView::kElementAddCalendar;
    const bool strip = allMeetingsToday_ != 0;
    bannarView_->setHidden(!strip);
    line_->setHidden(!strip);
    if (strip)
        bannarView_->updateWithElements(elements);
    // The two priorities are swapped together, so exactly one of them is the higher and
    // layoutPages has a clear winner.
    consTabViewBottomToLine_ = strip ? kLayoutWins : kLayoutLoses;
    consTabViewBottomToView_ = strip ? kLayoutLoses : kLayoutWins;
}

// The pages end at the separator above the strip, or at the panel's bottom.
void KLHomeUpcomingViewController::layoutPages()
{
    ns::View* panel = view();
    const double height = panel->bounds().size.height;
    // The extra 1 is the separator's thickness. In a panel 156 high with the strip shown, the
    // pages start at 36 + 1 = 37 and are 119 high; without it they take all 156.
    const double bottom = consTabViewBottomToLine_ > consTabViewBottomToView_ ? kBannerHeight + 1 : 0;
    tabView_->setFrame(ns::Rect(0, bottom, panel->bounds().size.width, std::max(0.0, height - bottom)));
    // At once, so the page shown already has its final size.
    tabView_->layout();
}

// Has one form for a single meeting and one for several. An empty list changes nothing here,
// because isBannerAvailable then keeps the banner away.
void KLHomeUpcomingViewController::updatebannerItem()
{
    if (!btnBannerAction_)
        return;
    ns::Weak<ns::Object> weak = weak_from_this();
    auto to = [weak](void (KLHomeUpcomingViewController::*action)(ns::Object*)) {
        return [weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLHomeUpcomingViewController>(weak.lock()))
                (self.get()->*action)(sender);
        };
    };
    if (upcomingMeetings_.size() == 1) {
        const KLMeetingListItem& meeting = *upcomingMeeting_;
        // An event flagged isNonKeloEvent can only be viewed; otherwise the host gets Start and
        // everyone else Join.
        btnBannerAction_->setTitle(
            upcomingText(meeting.isNonKeloEvent ? "LN_Home_View_NewIM" : (meeting.amIHost ? "Start" : "Join")));
        btnBannerAction_->setActionHandler(to(&KLHomeUpcomingViewController::onStartMeeting));
        btnBannerAction_->setEnabled(!KLMeetingListItem::isUserInMeeting());
        // Handler and date are removed before the new text is set; a countdown left from the
        // several-meetings form would overwrite it with the old count.
        txtBannerTitle_->setHandler(nullptr);
        txtBannerTitle_->setInformativeDate(std::nullopt);
        txtBannerTitle_->setStringValue(ns::str::formatv("%@ %@", meeting.desDuration(), meeting.topic));
        // The drop-down is for meetings the user hosts or, with companion mode enabled, for any
        // meeting that isn't an isNonKeloEvent one.
        const bool more = !meeting.isNonKeloEvent &&
                          (KLStartMeetingHelper::isJoinMeetingByCompanionModeEnabled() || meeting.amIHost);
        btnBannerMore_->setHidden(!more);
        layoutBannarStart_ = more ? kLayoutLoses : kLayoutWins;
        layoutBannarMore_ = more ? kLayoutWins : kLayoutLoses;
    } else if (upcomingMeetings_.size() > 1) {
        btnBannerAction_->setTitle(upcomingText("LN_Home_View_NewIM"));
        // The same button changes its job: with several meetings it opens the popover, so the
        // single form above has to set onStartMeeting again each time.
        btnBannerAction_->setActionHandler(to(&KLHomeUpcomingViewController::onViewUpcomingDetailInCompressed));
        btnBannerMore_->setHidden(true);
        layoutBannarStart_ = kLayoutWins;
        layoutBannarMore_ = kLayoutLoses;
        const std::string countText =
            ns::str::formatv(upcomingText("LN_Home_meeting(s)_NewIM"), long(upcomingMeetings_.size()));
        // The plain count is the title until the countdown begins. The handler holds its own copy
        // of this text, so it appends to the bare count and not to an already extended title.
        txtBannerTitle_->setStringValue(countText);
        txtBannerTitle_->setInformativeDate(upcomingMeetings_.front()->dateStart);
        txtBannerTitle_->setHandler([countText](KLClockWatcherField* field, ns::Date now) {
            if (!field->informativeDate())
                return;
            // Whole minutes, cut towards zero: 12 minutes 30 seconds gives 12, and 59 seconds
            // gives 0. A start time already past gives 0 or less, which reads as now.
            const auto minutes =
                static_cast<long>(std::trunc(field->informativeDate()->timeIntervalSinceDate(now) / 60.0));
            // More than 15 whole minutes ahead, the title stays the bare count. At 15 minutes 40
            // seconds the value is 15, so the countdown already shows.
            if (minutes > kBannerCountDownMinutes)
                return;
            std::string when;
            if (minutes < 1)
                when = upcomingText("LN_Home_Now_NewIM");
            else if (minutes == 1)
                when = upcomingText("LN_Home_In1Min_NewIM");
            else
                when = ns::str::formatv(upcomingText("LN_Home_InNMins_NewIM"), minutes);
            field->setStringValue(countText + " " + when);
        });
    }
    layoutCompressedBanner();
}

// The action button last, or the more button last: whichever layout wins.
void KLHomeUpcomingViewController::layoutCompressedBanner()
{
    // At a width of 560 with the more button last, it starts at 520, the action button at 448, and
    // the title at 16 gets 448 - 8 - 16 = 424. Without it the action button moves to 480 and the
    // title gets 456.
    const double width = bannerContent_->bounds().size.width;
    const double right = width - kUpcomingInset;
    const bool moreLast = layoutBannarMore_ > layoutBannarStart_;
    btnBannerMore_->setFrameOrigin(ns::Point(right - kCompressedButtonHeight, btnBannerMore_->frame().origin.y));
    const double actionRight = moreLast ? right - kCompressedButtonHeight - kCompressedGap : right;
    btnBannerAction_->setFrameOrigin(ns::Point(actionRight - kCompressedButtonWidth, btnBannerAction_->frame().origin.y));
    ns::Rect title = txtBannerTitle_->frame();
    // Held at 0 or above, as a very narrow banner would otherwise give a negative width.
    title.size.width = std::max(0.0, btnBannerAction_->frame().origin.x - kCompressedGap - title.origin.x);
    txtBannerTitle_->setFrame(title);
}

bool KLHomeUpcomingViewController::isBannerAvailable(unsigned tabType, bool compressed)
{
    // A question with a side effect: each time the availability is asked for, an open popover is
    // closed, so it doesn't stay behind when the banner it hangs from goes away.
    closeDetailPopover();
    return tabType == kHomeTabType && compressed && !upcomingMeetings_.empty();
}

// --- Detail popover ----------------------------------------------------------------------------------------

void KLHomeUpcomingViewController::closeDetailPopover()
{
    if (popBannerUpcomingDetail_ && popBannerUpcomingDetail_->isVisible())
        popBannerUpcomingDetail_->close();
}

// Does nothing until the popover has been opened once, as its list is created on first use. An
// empty list is passed on too, so meetings that are gone don't linger.
void KLHomeUpcomingViewController::reloadDetailTable()
{
    if (!bannerDetailItem_)
        return;
    bannerDetailItem_->setRepresentedObjects(upcomingMeetings_);
    bannerDetailItem_->reloadData();
}

ns::TableView* KLHomeUpcomingViewController::tableViewBannerUpcomingDetail() const
{
    return bannerDetailItem_ ? bannerDetailItem_->tableView() : nullptr;
}

void KLHomeUpcomingViewController::onViewUpcomingDetailInCompressed(ns::Object* sender)
{
    // The popover needs a view to point at; a null sender, or one that isn't a view, ends the call
    // here.
    auto* anchor = dynamic_cast<ns::View*>(sender);
    if (!anchor)
        return;
    auto protect = ns::protect(this);
    if (!bannerDetailItem_) {
        bannerDetailItem_ = ns::make<KLHomeMultipleUpcomingItem>(ns::Value(std::string("bannerDetail")));
        bannerDetailItem_->awakeFromNib();
        bannerDetailItem_->tableView()->setIdentifier("upcomingDetailList");
    }
    // Fills the list before it is shown, also when it was just created.
    reloadDetailTable();
    // The height grows with the meetings up to four rows: two give 24 + 2 * 48 = 120, six give 24
    // + 4 * 48 = 216. The 48 equals kRowHeight of KLHomeUpcomingTableCellView and has to change
    // with it.
    const double rows = std::min(kDetailRowsShown, double(upcomingMeetings_.size()));
    bannerDetailItem_->view()->setFrameSize(ns::Size(kWidth, 24 + rows * 48));
    if (!popBannerUpcomingDetail_) {
        // Made once and reused; the content view stays the same object, so later openings need
        // only the new size and data.
        popBannerUpcomingDetail_ = ns::make<KLPopoverController>();
        popBannerUpcomingDetail_->setContentView(ns::refOf(bannerDetailItem_->view()));
    }
    popBannerUpcomingDetail_->showRelativeToRect(ns::Rect(), anchor, ns::RectEdge::MaxY, 0);
}

// --- Actions ----------------------------------------------------------------------------------------------

void KLHomeUpcomingViewController::onStartMeeting(ns::Object*)
{
    auto protect = ns::protect(this);
    // Serves both the single page's button and the banner's, which is why it ignores the sender
    // and takes the meeting from the page.
    KLHomeMultipleUpcomingItem::startOrShow(itemSingleUpcoming_ ? itemSingleUpcoming_->representedObject() : nullptr);
    closeDetailPopover();
}

void KLHomeUpcomingViewController::onMoreButton(ns::Object* sender)
{
    auto protect = ns::protect(this);
    // The menu exists only between start and cleanUp, so a click outside that time is ignored.
    if (!moreMenu_ || !itemSingleUpcoming_)
        return;
    ns::Weak<ns::Object> weak = weak_from_this();
    auto to = [weak](void (KLHomeUpcomingViewController::*action)(ns::Object*)) {
        return [weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLHomeUpcomingViewController>(weak.lock()))
                (self.get()->*action)(sender);
        };
    };
    // The handlers are matched by position: copy, edit, delete, join from room. The sender is the
    // view the menu is popped from, so it works for the page's button and the banner's alike.
    KLHomeMultipleUpcomingItem::popMoreMenu(
        *moreMenu_, itemSingleUpcoming_->representedObject(), dynamic_cast<ns::View*>(sender),
        {to(&KLHomeUpcomingViewController::onCopyInvitation), to(&KLHomeUpcomingViewController::onEdit),
         to(&KLHomeUpcomingViewController::onDelete), to(&KLHomeUpcomingViewController::onJoinFromRoom)});
}

void KLHomeUpcomingViewController::onCalendarAdd(ns::Object*)
{
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
        helper->addCalendar();
}

void KLHomeUpcomingViewController::onCopyInvitation(ns::Object*)
{
    // Like the three actions below, passes on the menu and not a meeting, so the choice applies to
    // what the menu was opened with even if upcomingMeeting_ has changed since.
    KLHomeMultipleUpcomingItem::performCopyInvitation(moreMenu_.get());
}

void KLHomeUpcomingViewController::onEdit(ns::Object*)
{
    KLHomeMultipleUpcomingItem::performEdit(moreMenu_.get());
}

void KLHomeUpcomingViewController::onDelete(ns::Object*)
{
    KLHomeMultipleUpcomingItem::performDelete(moreMenu_.get());
}

void KLHomeUpcomingViewController::onJoinFromRoom(ns::Object*)
{
    KLHomeMultipleUpcomingItem::performJoinFromRoom(moreMenu_.get());
}
