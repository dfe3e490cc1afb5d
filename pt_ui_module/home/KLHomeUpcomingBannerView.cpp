/*
 * Lays out three tab pages once and afterwards switches between them. awakeFromNib creates the
 * buttons and pages from the view's current bounds. updateWithElements then selects a page and,
 * where it has a more-meetings button, titles that button with the count from the shared list
 * helper. Clicks leave the view directly: the add buttons call the helper, the others go through
 * onShowMeetingsTab to the main window's meeting list.
 */
#include "home/KLHomeUpcomingBannerView.h"

#include "home/KLMeetingDay.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/ProcessInfo.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"

namespace {

constexpr double kBannerButtonHeight = 24;
constexpr double kBannerAddSize = 20;

std::string bannerLocalized(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Gates the help texts set in awakeFromNib and updateWithElements, which are applied from macOS
// 10.10 on.
bool bannerHasModernAccessibility()
{
    return ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 10, 0});
}

} // namespace

KLHomeUpcomingBannerView::KLHomeUpcomingBannerView(ns::Rect frame) : ns::View(frame)
{
}

void KLHomeUpcomingBannerView::awakeFromNib()
{
    if (tabView_)
        return;
    // Button frames are computed once from these bounds, so the view should have its intended size
    // before this runs. The tab view itself carries a resizing mask.
    const ns::Rect box = bounds();
    tabView_ = ns::make<ns::TabView>(box);
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    tabView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    addSubview(tabView_);
    auto makeMore = [&](const char* id) {
        // Leaves 16 points before the add button: in a box 320 wide this button is 284 wide and
        // the add button begins at 300. Both are centred vertically.
        auto button = ns::make<KLButton>(ns::Rect(0, (box.size.height - kBannerButtonHeight) / 2,
                                                  box.size.width - kBannerAddSize - 16, kBannerButtonHeight));
        button->setIdentifier(id);
        button->setColorStyle(2);
        button->setTarget(this);
        // The handler holds a plain pointer to this view, so the button must not fire after the
        // view is gone.
        button->setActionHandler([this](ns::Object* sender) { onShowMeetingsTab(sender); });
        return button;
    };
    auto makeAdd = [&](const char* id) {
        auto button = ns::make<KLHelpButton>(ns::Rect(box.size.width - kBannerAddSize,
                                                      (box.size.height - kBannerAddSize) / 2, kBannerAddSize,
                                                      kBannerAddSize));
        button->setIdentifier(id);
        button->setActionHandler([](ns::Object*) {
            if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
                helper->addCalendar();
        });
        return button;
    };
    auto page = [&](const char* id, std::vector<ns::Ref<ns::View>> views) {
        auto item = ns::make<ns::TabViewItem>(ns::Value(std::string(id)));
        auto content = ns::make<ns::View>(box);
        for (auto& view : views)
            content->addSubview(view);
        item->setView(content);
        tabView_->addTabViewItem(item);
        return item;
    };
    // The page with both buttons has its own pair, because a view can sit in just one superview at
    // a time. The buttons must exist before page() puts them into their content views.
    btnAddCalendarItemAdd_ = makeAdd("addCalendar");
    btnMoreMeetingsItemMore_ = makeMore("moreMeetings");
    btnMoreMeetingsItemMoreAdd_ = makeMore("moreMeetingsWithAdd");
    btnAddCalendarItemMoreAdd_ = makeAdd("addCalendarWithMore");
    itemAdd_ = page("itemAdd", {btnAddCalendarItemAdd_});
    itemMore_ = page("itemMore", {btnMoreMeetingsItemMore_});
    itemMoreAdd_ = page("itemMoreAdd", {btnMoreMeetingsItemMoreAdd_, btnAddCalendarItemMoreAdd_});
    if (bannerHasModernAccessibility()) {
        btnMoreMeetingsItemMore_->setAccessibilityHelp(bannerLocalized("open in the Meetings tab"));
        btnMoreMeetingsItemMoreAdd_->setAccessibilityHelp(bannerLocalized("open in the Meetings tab"));
    }
}

void KLHomeUpcomingBannerView::updateWithElements(unsigned elements)
{
    // Before awakeFromNib there are no pages or buttons to update, so the call has no effect.
    if (!tabView_)
        return;
    for (KLHelpButton* add : {btnAddCalendarItemAdd_.get(), btnAddCalendarItemMoreAdd_.get()}) {
        add->setImage(KXBundleHelper::getImageByName("NewUI_AddCalendar"));
        add->setToolTip(bannerLocalized("LN_Home_TipAddCalendar_NewIM"));
    }
    btnAddCalendarItemMoreAdd_->setAccessibilityRoleDescription(bannerLocalized("LN_Accessibility_LinkButton_NewIM"));
    if (bannerHasModernAccessibility())
        btnAddCalendarItemMoreAdd_->setAccessibilityHelp(bannerLocalized("LN_Home_TipAddCalendar_NewIM"));
    // The argument is compared as a whole value, not tested bit by bit: 1 selects the add page, 2
    // the more page, and any other value the page with both. The add page has no count to write,
    // hence the early return.
    if (elements == kElementAddCalendar) {
        tabView_->selectTabViewItem(itemAdd_.get());
        return;
    }
    const bool moreOnly = elements == kElementMoreMeetings;
    tabView_->selectTabViewItem(moreOnly ? itemMore_.get() : itemMoreAdd_.get());
    KLButton* more = moreOnly ? btnMoreMeetingsItemMore_.get() : btnMoreMeetingsItemMoreAdd_.get();
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    const ns::Ref<KLMeetingDay> today = helper ? helper->today() : nullptr;
    // The count falls back to 0 when there is no helper or no current day, so the title is still
    // written.
    const long count = today ? static_cast<long>(today->countOfTodaysNextMeeting()) : 0;
    more->setTitle(ns::str::formatv(bannerLocalized("LN_Home_ViewTodaysUpcomingMeetings_NewIM"), count));
}

void KLHomeUpcomingBannerView::onShowMeetingsTab(ns::Object*)
{
    // Each step of the way to the meeting list may be null, in which case the click does nothing.
    KLPTMainWindowMgr* mgr = KLPTMainWindowMgr::sharedMgr();
    KLMainTabsMgr* tabs = mgr ? mgr->mainTabsMgr() : nullptr;
    if (KLMeetingListMgr* meetings = tabs ? tabs->meetMgr() : nullptr)
        meetings->showMeetingListItem(nullptr);
}
