/*
 * Builds the main window's root view, header and tab bar, and keeps tabs, banners and header
 * widgets in step with the window's state. loadView makes the views and then runs viewDidLoad,
 * which creates the Home manager, fills the bar and registers for notifications; the other tab
 * managers are borrowed from KLPTUIMgr. The widgets_ row moves between the header (normal window)
 * and the tab view (compressed window), so each form switch ends in setupWidgetsPosition. Banner
 * items wait in one list, and layoutBanner shows the preferred one above the tab view once the
 * manager is showing. cleanUp undoes the registrations and pending calls, and the destructor runs
 * it too.
 */
#include "main_window/KLMainTabsMgr.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLAvatarButton.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KXAvatarLoader.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXCVPTUIHelper.h"
#include "home/KLHomeMgr.h"
#include "home/KLMeetingListMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "login/KLProfileMenuController.h"
#include "main_window/KLBannerItem.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLTabItemMgr.h"
#include "main_window/widgets/KLTabItem.h"
#include "main_window/widgets/KLTabItemView.h"
#include "main_window/widgets/KLTabWidgets.h"
#include "phone/KLCallMgr.h"
#include "search/KLPTSearchField.h"
#include "search/KLSearchManager.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Animator.h"
#include "ns/Bundle.h"
#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/Range.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace main_tabs_detail {

// Tool tip for a Chat tab that is shown but disabled; setupTabItems clears the tip again when chat
// is enabled.
constexpr const char* kDisableChatToolTipKey = "LN_DisableChat_ToolTip_83180";
constexpr const char* kDefaultAvatarImage = "Avatar_Default";
// The event record written when the Meetings tab shows.
constexpr int32_t kMeetingsTabEventType = 0;
constexpr int32_t kMeetingsTabEventLocation = 9;
constexpr int32_t kMeetingsTabEvent = 38;
constexpr int32_t kMeetingsTabSubEvent = 61;
constexpr double kHeaderHeight = 60;
constexpr double kAvatarSide = 32;
constexpr double kHeaderInset = 8;
// The profile menu hangs from the button's bottom-right corner.
constexpr int64_t kProfileMenuAnchorCorner = 2;

// One tab of the bar: its type, title key, icons and its manager.
struct MainTabEntry {
    // Does three jobs: mgrWithType finds the manager by it, the tab item carries it as its tag,
    // and it is compared with the type saved in the user defaults.
    unsigned type;
    const char* titleKey;
    const char* image;
    const char* selectedImage;
};

// In bar order.
constexpr MainTabEntry kMainTabs[] = {
    {KLTabType::Home, "Home", "NewUI_home", "NewUI_homeSelected"},
    {KLTabType::Chat, "Chat", "NewUI_chat", "NewUI_chatSelected"},
    {KLTabType::Phone, "Phone", "NewUI_phone", "NewUI_phoneSelected"},
    {KLTabType::Meetings, "Meetings", "NewUI_meetings", "NewUI_meetingsSelected"},
    {KLTabType::Contacts, "Contacts", "NewUI_contacts", "NewUI_contactsSelected"},
};

// The major version is fixed at 10, so systemAtLeast(10) asks for 10.10. The major number is
// compared first, so a system numbered 11 or higher passes as well.
bool systemAtLeast(int64_t minor)
{
    return ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, minor, 0});
}

// A missing manager counts as not visible, so callers can pass the result of mgrWithType without a
// null test of their own.
bool managerVisible(const KLTabItemMgr* mgr)
{
    return mgr && mgr->visible();
}

} // namespace main_tabs_detail

KLMainTabsMgr::KLMainTabsMgr() = default;

// The notification handlers and the queued perform hold a bare this, so both must be withdrawn
// before the object goes. The call is qualified because virtual dispatch no longer reaches a
// derived class here. After an earlier explicit cleanUp, widgets_, homeMgr_ and menuSetting_ are
// already null and their steps are skipped.
KLMainTabsMgr::~KLMainTabsMgr()
{
    pendingWidgetUpdate_ = false;
    ns::cancelPerforms(this);
    KLMainTabsMgr::cleanUp();
}

// --- Lifecycle ------------------------------------------------------------------------

ns::Ref<ns::View> KLMainTabsMgr::loadView()
{
    namespace d = main_tabs_detail;
    using namespace ns::AutoresizingMask;
    // Starting size; the frames below are worked out from it and the autoresizing masks carry them
    // to the real window size. It also fixes the avatar's place: 960 - 8 - 32 puts its left edge
    // at 920.
    const ns::Rect bounds(0, 0, 960, 600);
    auto root = ns::make<KLBaseView>(bounds);
    root->setAutoresizingMask(WidthSizable | HeightSizable);
    // onViewSizeDidChange depends on these two switches: the root must post its size changes for
    // the observers from addObservers to hear them.
    root->setPostsFrameChangedNotifications(true);
    root->setPostsBoundsChangedNotifications(true);

    // The strip starts with no height along the top edge. The flexible margin below it keeps it at
    // the top when the window grows; layoutBanner gives it its real height.
    bannerView_ = ns::make<ns::View>(ns::Rect(0, bounds.size.height, bounds.size.width, 0));
    bannerView_->setAutoresizingMask(WidthSizable | MinYMargin);
    bannerView_->setHidden(true);
    // Identifiers name the outlets, so the window tree can be read.
    bannerView_->setIdentifier("bannerView");
    tabView_ = ns::make<KLHTabView>(bounds);
    tabView_->setAutoresizingMask(WidthSizable | HeightSizable);
    tabView_->setDelegate(this);
    root->addSubview(tabView_);
    root->addSubview(bannerView_);

    widgets_ = ns::make<KLTabWidgets>(ns::Rect(0, 0, 0, kHeaderRowHeight));
    widgets_->setTabView(tabView_.get());

    auto header = ns::make<ns::View>(ns::Rect(0, 0, bounds.size.width, d::kHeaderHeight));
    header->setAutoresizingMask(WidthSizable | HeightSizable);
    header->setIdentifier("headerView");
    const double avatarX = bounds.size.width - d::kHeaderInset - d::kAvatarSide;
    btnUser_ = ns::make<KLAvatarButton>(
        ns::Rect(avatarX, (d::kHeaderHeight - d::kAvatarSide) / 2, d::kAvatarSide, d::kAvatarSide));
    btnUser_->setAutoresizingMask(MinXMargin | MinYMargin | MaxYMargin);
    // The header can outlive this manager inside the window.
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    // Captures a weak pointer, so a click after the manager has gone does nothing. weak_from_this
    // needs the manager to be held by a shared pointer already, so loadView can't be run from a
    // constructor.
    btnUser_->setActionHandler([weakSelf](ns::Object* sender) {
        if (auto self = std::dynamic_pointer_cast<KLMainTabsMgr>(weakSelf.lock()))
            self->onSetting(sender);
    });
    searchField_ = ns::make<KLPTSearchField>(ns::Rect(avatarX - d::kHeaderInset - kSearchFieldDefaultMaxWidth,
                                                      18, kSearchFieldDefaultMaxWidth, 24));
    searchField_->setAutoresizingMask(MinXMargin | MinYMargin | MaxYMargin);
    txtHearderTip_ = ns::make<ns::TextField>(ns::Rect(80, 20, 200, 20));
    txtHearderTip_->setEditable(false);
    txtHearderTip_->setBordered(false);
    txtHearderTip_->setDrawsBackground(false);
    txtHearderTip_->setHidden(true);
    txtHearderTip_->setIdentifier("txtHearderTip");
    header->addSubview(txtHearderTip_);
    header->addSubview(searchField_);
    header->addSubview(btnUser_);
    // The field's width is a constraint it animates; its right edge stays
    // beside the avatar.
    searchField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Distance from the header's right edge to the field's right edge: 960 - (920 - 8) = 48, which
    // is inset, avatar and inset again. With the trailing edge pinned at -48, a change of the
    // width constraint moves the left edge.
    const double fieldTrailing = bounds.size.width - (avatarX - d::kHeaderInset);
    ns::LayoutConstraint::activateConstraints({
        ns::LayoutConstraint::constraintWithItem(searchField_.get(), ns::LayoutAttribute::Trailing,
                                                 ns::LayoutRelation::Equal, header.get(),
                                                 ns::LayoutAttribute::Trailing, 1, -fieldTrailing),
        ns::LayoutConstraint::constraintWithItem(searchField_.get(), ns::LayoutAttribute::CenterY,
                                                 ns::LayoutRelation::Equal, header.get(),
                                                 ns::LayoutAttribute::CenterY, 1, 0),
        ns::LayoutConstraint::constraintWithItem(searchField_.get(), ns::LayoutAttribute::Height,
                                                 ns::LayoutRelation::Equal, nullptr,
                                                 ns::LayoutAttribute::NotAnAttribute, 1, 24),
        ns::LayoutConstraint::constraintWithItem(searchField_.get(), ns::LayoutAttribute::Width,
                                                 ns::LayoutRelation::Equal, nullptr,
                                                 ns::LayoutAttribute::NotAnAttribute, 1,
                                                 KLPTSearchField::kCollapsedWidth),
    });
    setHeaderView(header);

    // Must be set before viewDidLoad, because addObservers and layoutBanner reach the root through
    // it. It is a weak reference and doesn't keep the view alive; the returned root does.
    rootView_ = root;
    viewDidLoad();
    return root;
}

// The order counts: generateSubMgrs comes before setupTabItems because mgrWithType reads homeMgr_,
// and with that still null the bar would get no Home tab. The layoutBanner call does nothing while
// the manager has not appeared; viewDidAppear repeats it.
void KLMainTabsMgr::viewDidLoad()
{
    bannerItems_.clear();
    layoutBanner();
    generateSubMgrs();
    setupTabItems();
    addObservers();
    btnUser_->setIdentifier("avatarButton");
    btnUser_->setIgnoresMultiClick(true);
    btnUser_->setDropDown(true);
    btnUser_->setBoundsCursor(ns::CursorKind::PointingHand);
    // Without messaging the search field is hidden rather than removed, so its frame still limits
    // the tab row in updateWidgetsPositionInHeader.
    const bool messaging = KLNewCommonAPI::IMEnable();
    searchField_->setHidden(!messaging);
    if (messaging) {
        if (KLSearchManager* search = KLSearchManager::sharedManager())
            search->setTrustSearchField(searchField_.get());
    }
    updateUserButton();
    // No Touch Bar on this platform.
}

void KLMainTabsMgr::generateSubMgrs()
{
    // Home is the one tab manager owned here, so cleanUp also has to clean it up and drop it.
    homeMgr_ = ns::make<KLHomeMgr>();
}

// Wraps the caller's completion so that it runs first and viewDidAppear after it. The weak pointer
// covers a manager that goes before the base class calls back: the caller's completion still runs,
// and viewDidAppear is skipped.
void KLMainTabsMgr::viewAppear(Completion completion)
{
    viewWillAppear();
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    KLMasterViewMgr::viewAppear([completion = std::move(completion), weakSelf]() {
        if (completion)
            completion();
        if (auto self = std::dynamic_pointer_cast<KLMainTabsMgr>(weakSelf.lock()))
            self->viewDidAppear();
    });
}

// Refreshes the unread count directly, with null because no notification lies behind the call. The
// search field refuses focus from here until viewDidAppear.
void KLMainTabsMgr::viewWillAppear()
{
    onAppUnreadCountChange(nullptr);
    if (searchField_)
        searchField_->setRefusesFirstResponder(true);
}

void KLMainTabsMgr::viewDidAppear()
{
    // First point at which isShowing can hold in the normal course, so banner items added earlier
    // get their layout here.
    layoutBanner();
    setupWidgetsPosition(!isWindowCompressed());
    // Fallback for when setupTabItems chose nothing, for example because the saved type's tab is
    // not in the bar.
    if (tabView_ && !tabView_->selectedTabItem())
        tabView_->selectTabItemAtIndex(0);
    if (searchField_)
        searchField_->setRefusesFirstResponder(false);
}

// Pending performs go first, so that no queued widget update runs against a half-dismantled
// header. The root and tab view are not dropped here; the base class cleanUp comes last.
void KLMainTabsMgr::cleanUp()
{
    ns::cancelPerforms(this);
    KLProfileMenuController::sharedController()->setHasAvatar(false);
    if (widgets_)
        widgets_->removeFromSuperview();
    widgets_.reset();
    if (homeMgr_)
        homeMgr_->cleanUp();
    homeMgr_.reset();
    bannerItems_.clear();
    redDotIcon_.reset();
    if (searchField_) {
        searchField_->setDelegate(nullptr);
        // A search still waiting to be sent would keep the field, and the
        // module's code, alive past the module's end.
        ns::cancelPerforms(searchField_.get());
    }
    if (menuSetting_)
        menuSetting_->cleanUp();
    menuSetting_.reset();
    removeObservers();
    KLMasterViewMgr::cleanUp();
}

// The observing_ flag keeps a second call from registering the handlers twice, which would run
// each of them twice per notification. The size handlers are tied to this manager's own root, so
// rootView_ must be set by now.
void KLMainTabsMgr::addObservers()
{
    if (observing_)
        return;
    observing_ = true;
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kIM_ChatsUpdateUnreadTip, nullptr,
                       [this](const ns::Notification& n) { onAppUnreadCountChange(&n); });
    auto root = rootView_.lock();
    for (const char* name : {ns::ViewBoundsDidChangeNotification, ns::ViewFrameDidChangeNotification}) {
        center.addObserver(this, name, root.get(), [this](const ns::Notification&) { onViewSizeDidChange(); });
    }
    addContactListeners();
}

void KLMainTabsMgr::removeObservers()
{
    observing_ = false;
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    removeContactListeners();
}

// --- Queries ---------------------------------------------------------------------------

ns::Window* KLMainTabsMgr::hostWindow() const
{
    // Null until the root is in a window, and again once the root is gone; callers test for it.
    auto root = rootView_.lock();
    return root ? root->window() : nullptr;
}

// Needs all of these at once: a live root, an appeared manager, a window, and no hidden view from
// the root upwards. layoutBanner relies on this to use the root without a further null test.
bool KLMainTabsMgr::isShowing() const
{
    auto root = rootView_.lock();
    return root && isAppeared() && root->window() && !root->isHiddenOrHasHiddenAncestor();
}

// With no window, or one of another class, the answer is false, so the widgets go to the header by
// default.
bool KLMainTabsMgr::isWindowCompressed() const
{
    auto* window = dynamic_cast<KLMasterWindow*>(hostWindow());
    return window && window->isCompressed();
}

KLChatsMgr* KLMainTabsMgr::chatMgr() const
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->chatMgr() : nullptr;
}

KLContactsMgr* KLMainTabsMgr::contactsMgr() const
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->contactsMgr() : nullptr;
}

KLCallMgr* KLMainTabsMgr::callMgr() const
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->callMgr() : nullptr;
}

KLMeetingListMgr* KLMainTabsMgr::meetMgr() const
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->meetingListMgr() : nullptr;
}

// Null when no tab is selected or the selected item's manager is not a KLTabItemMgr; currentType
// turns that into KLTabType::None.
KLTabItemMgr* KLMainTabsMgr::currentMgr() const
{
    KLTabItem* selected = tabView_ ? tabView_->selectedTabItem() : nullptr;
    return selected ? dynamic_cast<KLTabItemMgr*>(selected->contentViewMgr().get()) : nullptr;
}

unsigned KLMainTabsMgr::currentType() const
{
    KLTabItemMgr* current = currentMgr();
    return current ? current->type() : KLTabType::None;
}

// A type without a case of its own falls to the Home manager, not to null. The result can still be
// null, as when KLPTUIMgr is not there or cleanUp has dropped homeMgr_.
KLTabItemMgr* KLMainTabsMgr::mgrWithType(unsigned type) const
{
    switch (type) {
    case KLTabType::Chat:
        return chatMgr();
    case KLTabType::Meetings:
        return meetMgr();
    case KLTabType::Phone:
        return callMgr();
    case KLTabType::Contacts:
        return contactsMgr();
    default:
        return homeMgr_.get();
    }
}

// --- Tabs ------------------------------------------------------------------------------------

void KLMainTabsMgr::setupTabItems()
{
    namespace d = main_tabs_detail;
    if (!tabView_)
        return;
    // The saved type wins over the first-time default: the Chat default is asked for only when
    // nothing has been saved. tabViewDidShowItem writes the value read here.
    auto defaults = ns::UserDefaults::standardUserDefaults();
    unsigned wanted = KLTabType::Home;
    if (!defaults->objectForKey(kKLUserDefaultSelectedTabType).isNil())
        wanted = static_cast<unsigned>(defaults->integerForKey(kKLUserDefaultSelectedTabType));
    else if (KLNewCommonAPI::defaultChatTabForFirstTimeUsers())
        wanted = KLTabType::Chat;

    // Lets Chat keep a place in the bar even when its manager is not visible. With messaging on,
    // chatDisable true and accountChatDisable false, the tab stays, greyed by setEnable and
    // explained by its tool tip. With both true, it appears only if the manager itself is visible.
    const bool chatAllowed = KLNewCommonAPI::IMEnable() &&
                             !(KLNewCommonAPI::chatDisable() && KLNewCommonAPI::accountChatDisable());
    std::vector<ns::Ref<KLTabItem>> items;
    ns::Ref<KLTabItem> chosen;
    for (const auto& tab : d::kMainTabs) {
        KLTabItemMgr* mgr = mgrWithType(tab.type);
        const bool present = d::managerVisible(mgr) || (tab.type == KLTabType::Chat && chatAllowed);
        if (!present)
            continue;
        // Items are matched by manager, so a repeated call reuses the existing item instead of
        // building another for the same manager.
        ns::Ref<KLTabItem> item = ns::refOf(tabItemForAssociatedMgr(mgr));
        if (!item) {
            auto bundle = ns::Bundle::mainBundle();
            item = KLTabItem::itemWithText(bundle->localizedString(tab.titleKey), ns::Font::systemFont(11),
                                           kl_color::klDark(), kl_color::klBlue(),
                                           kl_string::resourceImage(tab.image),
                                           kl_string::resourceImage(tab.selectedImage));
            item->setContentViewMgr(ns::refOf(static_cast<KLViewMgr*>(mgr)));
            item->setTag(static_cast<int64_t>(tab.type));
        }
        if (tab.type == KLTabType::Chat) {
            const bool enabled = !KLNewCommonAPI::chatDisable();
            item->setEnable(enabled);
            item->setToolTip(enabled ? std::string() : ns::Bundle::mainBundle()->localizedString(d::kDisableChatToolTipKey));
        }
        // A Chat tab shown only for its tool tip is never chosen from the
        // saved type.
        const bool selectable = tab.type != KLTabType::Chat || d::managerVisible(mgr);
        if (tab.type == wanted && selectable)
            chosen = item;
        items.push_back(item);
    }

    // The items must be in the tab view before one is selected, and before setupWidgetsPosition,
    // which works out the row's width from their number.
    tabView_->setTabItems(items);
    if (chosen)
        tabView_->selectTabItem(chosen);
    setupWidgetsPosition(!isWindowCompressed());
    if (widgets_)
        widgets_->updateUI();
}

void KLMainTabsMgr::selectNextTab()
{
    if (widgets_)
        widgets_->moveSelectionToNextPositionRight(true, true);
}

KLTabItem* KLMainTabsMgr::tabItemForAssociatedMgr(const KLViewMgr* mgr) const
{
    if (!mgr || !tabView_)
        return nullptr;
    for (const auto& item : tabView_->tabItems()) {
        if (item->contentViewMgr().get() == mgr)
            return item.get();
    }
    return nullptr;
}

// Finds the button by position: the arranged subviews of widgets_ are taken to be in the same
// order as the tab items. The second bound in the loop covers a row that has fewer buttons than
// there are items; the result is then null.
ns::View* KLMainTabsMgr::tabItemViewForAssociatedMgr(const KLViewMgr* mgr) const
{
    KLTabItem* item = tabItemForAssociatedMgr(mgr);
    if (!item || !widgets_)
        return nullptr;
    const auto items = tabView_->tabItems();
    const auto arranged = widgets_->arrangedSubviews();
    for (size_t i = 0; i < items.size() && i < arranged.size(); ++i) {
        if (items[i].get() == item)
            return arranged[i].get();
    }
    return nullptr;
}

// Selects by clicking the tab's button, so the change takes the same path as a user's click.
// Nothing happens for a null or invisible manager, for the one already current, or when no button
// is found.
void KLMainTabsMgr::selectItemWithAssociatedMgr(KLTabItemMgr* mgr)
{
    if (!mgr || !mgr->visible() || mgr == currentMgr())
        return;
    if (auto* button = dynamic_cast<ns::Control*>(tabItemViewForAssociatedMgr(mgr)))
        button->performClick(nullptr);
}

// --- Header ----------------------------------------------------------------------------------

void KLMainTabsMgr::setupWidgetsPosition(bool inHeader)
{
    if (!widgets_ || !tabView_)
        return;
    if (inHeader) {
        // The tab view gives up the row before the header takes it, so that two parents never lay
        // it out at once.
        tabView_->setWidgets(nullptr);
        widgets_->removeFromSuperview();
        const double count = static_cast<double>(tabView_->tabItems().size());
        widgets_->setFrame(ns::Rect(0, 0, kTabButtonWidth * count, kHeaderRowHeight));
        if (ns::View* header = headerView())
            header->addSubview(widgets_, ns::WindowOrderingMode::Below, nullptr);
        updateWidgetsPositionInHeader();
    } else {
        tabView_->setWidgets(widgets_);
    }
    // The row has changed parents, so the window's Tab-key order has to be worked out again.
    if (ns::Window* window = hostWindow())
        window->recalculateKeyViewLoop();
    widgets_->animator().setAlphaValue(1);
}

// Centres the row in the header, or shifts it left when it would run into the search field. With a
// header 960 wide and a row of 400, the centred row spans 280 to 680; if the field's left edge
// less the gap is 650, the row moves to 250. Returns early when the row sits in the tab view,
// whose layout must not be disturbed.
void KLMainTabsMgr::updateWidgetsPositionInHeader()
{
    ns::View* header = headerView();
    if (!widgets_ || !header || widgets_->superview() != header)
        return;
    using namespace ns::AutoresizingMask;
    widgets_->setAutoresizingMask(MinXMargin | MaxXMargin | MinYMargin | MaxYMargin);
    const ns::Rect headerFrame = header->frame();
    const ns::Rect row = widgets_->frame();
    const ns::Point centred{std::floor(headerFrame.size.width / 2 - row.size.width / 2),
                            std::floor(headerFrame.size.height / 2 - row.size.height / 2)};
    if (!main_tabs_detail::systemAtLeast(10)) {
        widgets_->setFrameOrigin(centred);
        return;
    }
    const ns::Rect rowBounds = widgets_->bounds();
    const double rightEdge = headerFrame.size.width / 2 + rowBounds.size.width / 2 + rowBounds.origin.x;
    // The search field's place counts even while it is hidden.
    const double limit = searchField_ ? searchField_->frame().origin.x - kSearchFieldGap : rightEdge;
    if (searchField_ && rightEdge > limit) {
        widgets_->setFrameOrigin({limit - row.size.width, row.origin.y});
        return;
    }
    widgets_->setFrameOrigin(centred);
}

// Room for the field to grow leftwards from its fixed right edge, less 12 points of space. With
// the field ending at 912 and the row at 680, that is 912 - 680 - 12 = 220. When the row is not in
// the header there is nothing to collide with, and the default applies.
double KLMainTabsMgr::searchFieldMaxWidth() const
{
    if (!widgets_ || !searchField_ || widgets_->superview() != headerView())
        return kSearchFieldDefaultMaxWidth;
    return ns::maxX(searchField_->frame()) - ns::maxX(widgets_->frame()) - 12;
}

// An empty text hides the tip; a null colour selects kHeaderTipColor.
void KLMainTabsMgr::setHeaderTip(const std::string& text, ns::Ref<ns::Color> color)
{
    if (!txtHearderTip_)
        return;
    txtHearderTip_->setStringValue(text);
    txtHearderTip_->setTextColor(color ? std::move(color) : NSColorFromHex(kHeaderTipColor));
    txtHearderTip_->setHidden(text.empty());
}

void KLMainTabsMgr::updateUserButton()
{
    if (!btnUser_)
        return;
    // The profile's own picture when it has one; else the messenger's avatar
    // of the user; else the initials of the user's name.
    ns::Ref<ns::Image> image;
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    if (profile) {
        image = KXAvatarLoader::imageWithPath(profile->getPictureLocalPath());
        // Runs before the fallbacks below, so the menu hears of an avatar only when the profile's
        // own picture was loaded, not for a messenger image or initials.
        KLProfileMenuController::sharedController()->setHasAvatar(image != nullptr);
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!image && messenger && !messenger->getMySelfJID().empty())
        image = KLNewCommonAPI::getUserAvatarByID(messenger->getMySelfJID());
    if (!image && profile)
        image = KLPTRoundImageView::generateFixedSizeImageWithName(profile->getUserName(), {}, btnUser_->frame().size);
    if (!image)
        image = KXBundleHelper::getImageByName(main_tabs_detail::kDefaultAvatarImage);
    btnUser_->setImage(image);
    if (KLNewCommonAPI::IMEnable() && messenger) {
        btnUser_->setPresenceStatus(messenger->getMyPresenceStatus());
        btnUser_->setPresence(messenger->getMyPresence());
    }
}

void KLMainTabsMgr::onSetting(ns::Object* sender)
{
    auto* view = dynamic_cast<ns::View*>(sender);
    if (!view)
        return;
    const ns::Rect bounds = view->bounds();
    KLProfileMenuController::sharedController()->popupAtPosition({ns::maxX(bounds), ns::maxY(bounds)}, view,
                                                                 main_tabs_detail::kProfileMenuAnchorCorner);
}

// Bounds and frame changes both arrive here, often together; the flag folds them into one update
// on a later turn of the run loop. It is cleared after the work, so a notification raised during
// the update queues no second one.
void KLMainTabsMgr::onViewSizeDidChange()
{
    if (pendingWidgetUpdate_)
        return;
    pendingWidgetUpdate_ = true;
    // A perform rather than a plain block, so that cleanUp withdraws it.
    ns::perform(this, "updateWidgetsPositionInHeader", 0, [this] {
        if (!pendingWidgetUpdate_)
            return;
        updateWidgetsPositionInHeader();
        pendingWidgetUpdate_ = false;
    });
}

// --- Tab view delegate ----------------------------------------------------------------------------

void KLMainTabsMgr::tabViewWillDismissItem(KLHTabView*, KLTabItem*)
{
    auto* window = dynamic_cast<KLInvisiblePlainWindow*>(hostWindow());
    if (window && window->alertView())
        window->setAlertView(nullptr);
}

// Shows the incoming manager's view and makes the search field refuse focus during the switch;
// tabViewDidShowItem lifts that again.
void KLMainTabsMgr::tabViewWillShowItem(KLHTabView*, KLTabItem* item)
{
    if (item && item->contentViewMgr())
        item->contentViewMgr()->view()->setHidden(false);
    if (searchField_)
        searchField_->setRefusesFirstResponder(true);
}

void KLMainTabsMgr::tabViewDidShowItem(KLHTabView*, KLTabItem*)
{
    if (searchField_)
        searchField_->setRefusesFirstResponder(false);
    if (ns::Window* window = hostWindow())
        window->contentView()->setNeedsDisplay(true);
    // The available test of a banner item depends on the current tab type, so the choice of banner
    // has to be made anew after a switch.
    updateBannerItems();
    const unsigned type = currentType();
    // Remembered for the next setupTabItems, which selects the same tab again if it is in the bar.
    ns::UserDefaults::standardUserDefaults()->setInteger(type, kKLUserDefaultSelectedTabType);
    if (type == KLTabType::Home) {
        // Home shows the upcoming meetings of the Meetings tab.
        if (KLMeetingListMgr* meetings = meetMgr(); meetings && !meetings->isViewLoaded())
            meetings->view();
    } else if (type == KLTabType::Meetings) {
        using namespace main_tabs_detail;
        KXCVPTUIHelper::eventLogWithType(kMeetingsTabEventType, kMeetingsTabEventLocation, kMeetingsTabEvent,
                                         kMeetingsTabSubEvent);
    }
}

// --- Form switches ---------------------------------------------------------------------------

void KLMainTabsMgr::fadeWidgets(double alpha)
{
    if (widgets_)
        widgets_->animator().setAlphaValue(alpha);
}

// The row fades out before the window changes form and stays transparent until
// setupWidgetsPosition, called from windowDidCompress or windowDidDecompress, sets its alpha back
// to 1.
void KLMainTabsMgr::windowWillCompress(ns::Object* sender)
{
    fadeWidgets(0);
    if (KLTabItemMgr* current = currentMgr())
        current->windowWillCompress(sender);
}

void KLMainTabsMgr::windowWillDecompress(ns::Object* sender)
{
    fadeWidgets(0);
    if (KLTabItemMgr* current = currentMgr())
        current->windowWillDecompress(sender);
}

void KLMainTabsMgr::windowDidCompress(ns::Object* sender)
{
    setupWidgetsPosition(false);
    if (widgets_)
        widgets_->setHidden(false);
    if (KLTabItemMgr* current = currentMgr())
        current->windowDidCompress(sender);
    updateBannerItems();
}

void KLMainTabsMgr::windowDidDecompress(ns::Object* sender)
{
    if (widgets_)
        widgets_->setHidden(false);
    if (KLTabItemMgr* current = currentMgr())
        current->windowDidDecompress(sender);
    // Comes after the current manager's own change, whereas windowDidCompress moves the row first.
    // The form is passed as a fixed value, not read back from the window.
    setupWidgetsPosition(true);
    updateBannerItems();
}

void KLMainTabsMgr::forceUpdateUIImage()
{
    kl_view::forceUpdateUIImageRecursively(headerView());
    if (!tabView_)
        return;
    for (const auto& item : tabView_->tabItems()) {
        // Skips managers whose view is not loaded, because asking for view() would create it just
        // to refresh its images.
        if (const auto& mgr = item->contentViewMgr(); mgr && mgr->isViewLoaded())
            kl_view::forceUpdateUIImageRecursively(mgr->view());
    }
}

// --- Banners ---------------------------------------------------------------------------------------

void KLMainTabsMgr::addBannerItem(ns::Ref<KLBannerItem> item)
{
    if (!item || std::find(bannerItems_.begin(), bannerItems_.end(), item) != bannerItems_.end())
        return;
    bannerItems_.push_back(std::move(item));
    layoutBanner();
}

void KLMainTabsMgr::removeBannerItem(KLBannerItem* item)
{
    auto it = std::find_if(bannerItems_.begin(), bannerItems_.end(),
                           [item](const ns::Ref<KLBannerItem>& listed) { return listed.get() == item; });
    if (it == bannerItems_.end())
        return;
    bannerItems_.erase(it);
    layoutBanner();
}

// An item without an available test always qualifies; otherwise its test gets the tab type and the
// window form. The highest priority wins, and on a tie the item added last, because the stable
// sort keeps list order. With priorities 1, 3, 3 the second 3 is returned.
KLBannerItem* KLMainTabsMgr::preferredBannerItem() const
{
    const unsigned type = currentType();
    const bool compressed = isWindowCompressed();
    std::vector<KLBannerItem*> available;
    for (const auto& item : bannerItems_) {
        if (!item->available() || item->available()(type, compressed))
            available.push_back(item.get());
    }
    std::stable_sort(available.begin(), available.end(),
                     [](const KLBannerItem* a, const KLBannerItem* b) { return a->priority() < b->priority(); });
    return available.empty() ? nullptr : available.back();
}

// Run after each change that can alter the preferred banner. Active flags are settled before the
// early returns below, so they follow the choice even when the view on screen stays the same.
void KLMainTabsMgr::layoutBanner()
{
    if (!isShowing() || !bannerView_ || !tabView_)
        return;
    KLBannerItem* preferred = preferredBannerItem();
    for (const auto& item : bannerItems_)
        item->setActive(false);
    if (preferred)
        preferred->setActive(true);

    auto root = rootView_.lock();
    const ns::Rect bounds = root->bounds();
    ns::Ref<ns::View> content = preferred ? preferred->contentViewRef() : nullptr;
    if (!content) {
        bannerView_->setHidden(true);
    // Identifiers name the outlets, so the window tree can be read.
    bannerView_->setIdentifier("bannerView");
        bannerView_->setSubviews({});
        tabView_->setFrame(bounds);
        return;
    }
    // The preferred content is already in the strip, so it is not taken out and put back, and the
    // frames are left as they are.
    if (!bannerView_->subviews().empty() && bannerView_->subviews().back() == content)
        return;
    const double height = static_cast<double>(preferred->height());
    // The old banner leaves before the strip takes the new height, so its
    // view keeps its own size for the next time it shows.
    bannerView_->setSubviews({});
    bannerView_->setHidden(false);
    // The strip takes its height from the top and the tab view gets the rest: with bounds 600 high
    // and a banner of 40, the strip sits at y 560 and the tab view is 560 high.
    bannerView_->setFrame(ns::Rect(0, bounds.size.height - height, bounds.size.width, height));
    content->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    content->setFrame(bannerView_->bounds());
    bannerView_->addSubview(content);
    tabView_->setFrame(ns::Rect(0, 0, root->frame().size.width, bounds.size.height - height));
}
