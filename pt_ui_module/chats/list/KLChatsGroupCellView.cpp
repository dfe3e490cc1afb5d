/*
 * Shows and drives one group header row of the chats list: a title, a sort button, an action
 * button and an unread badge. The row's data is the cell's object value, and updateUI builds the
 * subviews on its first run, then fills them according to the row's type. Clicks and keys go to
 * the delegate, while the two menus are made on demand and call back through weak references. The
 * hover flag lives in the row object, so setHovered and updateUI both read and write it there.
 * Badge code needs the built subviews, so updateUI has to come first.
 */
#include "chats/list/KLChatsGroupCellView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelManager.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/list/KLChatsUnreadView.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "settings/KLNotificationSettingHelper.h"
#include "utility/KLWebPageGuard.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/LayoutAnchor.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/VisualEffectView.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

using GroupRow = KLChatsSessionHeadInfo;

constexpr double kGroupCellTitleLeading = 16;
constexpr double kGroupCellTitleTrailingGap = 39;
constexpr double kGroupCellSortGap = 5;
constexpr double kGroupCellButtonSide = 24;
constexpr double kGroupCellButtonTrailing = 12;
// Used while the action button is hidden; otherwise updateUI derives the badge's distance from the
// button's width.
constexpr double kGroupCellBadgeTrailing = 18;
constexpr double kGroupCellBadgeHeight = 16;
constexpr double kGroupCellMenuGap = 4;
constexpr double kGroupCellSortItemHeight = 26;
constexpr double kGroupCellSortItemInset = 10;
constexpr uint32_t kGroupCellSortTextHex = 0x232333;

// Which keys a header answers, and on which starred state it stays silent.
enum class GroupKeyAction { Click, TakeOver };
// Consulted for starred rows; on other row types keyDown ignores it and a Click key clicks whether
// the row is expanded or not.
enum class StarredSilence { Never, WhenCollapsed, WhenExpanded };
struct GroupCellKey {
    uint16_t keyCode;
    GroupKeyAction action;
    StarredSilence silence;
};
// A key missing from this table goes to the base class. The arrow entries stop a key that would
// ask for the state the starred row already has: left on a collapsed row, right on an expanded
// one.
constexpr GroupCellKey kGroupCellKeys[] = {
    {123, GroupKeyAction::Click, StarredSilence::WhenCollapsed},  // left arrow
    {124, GroupKeyAction::Click, StarredSilence::WhenExpanded},   // right arrow
    {49, GroupKeyAction::Click, StarredSilence::Never},           // space
    {36, GroupKeyAction::Click, StarredSilence::Never},           // return
    {125, GroupKeyAction::TakeOver, StarredSilence::Never},       // down arrow
    {126, GroupKeyAction::TakeOver, StarredSilence::Never},       // up arrow
};

// The result points into the static table, so it stays valid and must not be freed. Null means the
// header does not handle the key.
const GroupCellKey* groupCellKeyFor(uint16_t keyCode)
{
    for (const GroupCellKey& key : kGroupCellKeys)
        if (key.keyCode == keyCode)
            return &key;
    return nullptr;
}

std::string groupCellLoc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLChatsGroupCellView::KLChatsGroupCellView(ns::Rect frame) : ns::TableCellView(frame)
{
}

// The delegate is cleared first so that nothing triggered by the clean-up can reach it, and the
// delayed close started by onChangeSort is cancelled. Menus and buttons are tested because a cell
// that was never shown has none. Emptying the action handlers matters when something else still
// holds a button after the cell is gone.
KLChatsGroupCellView::~KLChatsGroupCellView()
{
    delegate_.set(nullptr);
    ns::cancelPerforms(this);
    for (KLHMenu* menu : {theMenu_.get(), sortMenu_.get()})
        if (menu)
            menu->cleanUp();
    if (button_) {
        button_->setActionHandler({});
        button_->cleanUp();
    }
    if (sortButton_) {
        sortButton_->setActionHandler({});
        sortButton_->cleanUp();
    }
}

// Subviews are added once the cell is owned, which the constructor is not yet.
void KLChatsGroupCellView::build()
{
    // The title field doubles as the mark that the cell is built. Without this test each updateUI
    // would add another set of subviews and constraints.
    if (titleField_)
        return;
    // The cell owns the buttons and the buttons own their handlers, so a strong reference here
    // would form a cycle and keep the cell alive.
    const ns::Weak<KLChatsGroupCellView> weak = ns::weakRef(this);

    button_ = ns::make<KLChatsImageTextButton>(ns::Rect(0, 0, kGroupCellButtonSide, kGroupCellButtonSide));
    button_->setIdentifier("groupActionButton");
    button_->setRadius(8);
    button_->setTitle("");
    button_->setKlAccessibilityRoleDescription(groupCellLoc("LN_Accessibility_Dropdown_Button_61896"));
    button_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->buttonClicked(sender);
    });

    sortButton_ = ns::make<KLIMOnlyImageButton>(ns::Rect(0, 0, 16, 20));
    sortButton_->setIdentifier("groupSortButton");
    sortButton_->setImage(ns::Image::named("NewUI_Chats_button_Drop"));
    sortButton_->setHoverImage(ns::Image::named("NewUI_Chats_button_Drop_hover"));
    sortButton_->setAlternateImage(ns::Image::named("NewUI_Chats_button_Drop_highlight"));
    sortButton_->setHoverBackgroundColor(NSColorFromHex(0xF7F7FA));
    sortButton_->setHighlightBackgroundColor(NSColorFromHex(0xE7F1FD));
    sortButton_->setRadius(6);
    sortButton_->setKlAccessibilityLabel(groupCellLoc("LN_Accessibility_ChatDisplayOption_61896"));
    sortButton_->setKlAccessibilityRoleDescription(groupCellLoc("LN_Accessibility_Dropdown_Button_61896"));
    sortButton_->setDropDown(true);
    sortButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->sortButtonClicked(sender);
    });
    // Matches the forward step from sort button to action button in
    // tabViewInCellWithSelectionDirection.
    sortButton_->setNextKeyView(button_.get());

    titleField_ = ns::make<KLAutoShowToolTipTextField>(ns::Rect{});
    titleField_->setBordered(false);
    titleField_->setBezeled(false);
    titleField_->setDrawsBackground(false);
    titleField_->setEditable(false);
    titleField_->setSelectable(false);
    titleField_->setFont(ns::Font::boldSystemFont(10));

    unreadView_ = ns::make<KLChatsUnreadView>(ns::Rect(0, 0, 24, kGroupCellBadgeHeight));

    for (ns::View* view : std::initializer_list<ns::View*>{titleField_.get(), sortButton_.get(), button_.get(),
                                                           unreadView_.get()}) {
        // Constraints made from the autoresizing mask would conflict with the ones activated
        // below.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(ns::protect(view));
    }

    // Keeps the title's right end at least 39 points from the cell's right edge: in a cell 300
    // wide it may reach 261. Priority 999 is just below required, so in a very narrow cell the
    // layout may give this up instead of failing on a conflict.
    auto titleTrailing =
        trailingAnchor().constraintGreaterThanOrEqualToAnchor(titleField_->trailingAnchor(), kGroupCellTitleTrailingGap);
    titleTrailing->setPriority(999);
    // These four constraints are kept in members because their constants change later: the
    // button's size with its look and title, the badge's width with its content, and the badge's
    // trailing distance with the button's visibility.
    buttonWidth_ = button_->widthAnchor().constraintEqualToConstant(kGroupCellButtonSide);
    buttonHeight_ = button_->heightAnchor().constraintEqualToConstant(kGroupCellButtonSide);
    unreadViewWidth_ = unreadView_->widthAnchor().constraintEqualToConstant(24);
    unreadViewTrailing_ = trailingAnchor().constraintEqualToAnchor(unreadView_->trailingAnchor(), kGroupCellBadgeTrailing);
    ns::LayoutConstraint::activateConstraints({
        titleField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        titleField_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kGroupCellTitleLeading),
        titleTrailing,
        sortButton_->widthAnchor().constraintEqualToConstant(16),
        sortButton_->heightAnchor().constraintEqualToConstant(20),
        sortButton_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        sortButton_->leadingAnchor().constraintEqualToAnchor(titleField_->trailingAnchor(), kGroupCellSortGap),
        buttonWidth_,
        buttonHeight_,
        button_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        trailingAnchor().constraintEqualToAnchor(button_->trailingAnchor(), kGroupCellButtonTrailing),
        unreadViewWidth_,
        unreadView_->heightAnchor().constraintEqualToConstant(kGroupCellBadgeHeight),
        unreadView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        unreadViewTrailing_,
    });
}

// Null when the object value is empty or holds another kind of object, so callers test the result.
// The pointer is borrowed; a method that calls out to the delegate takes its own reference first.
KLChatsSessionHeadInfo* KLChatsGroupCellView::info() const
{
    const ns::Value& value = objectValue();
    return value.isObject() ? dynamic_cast<KLChatsSessionHeadInfo*>(value.objectValue().get()) : nullptr;
}

// A null row is stored as an empty value, which info reports as null. There is no updateUI call
// here, so the caller has to follow up with one to show the new row.
void KLChatsGroupCellView::setObjectValue(ns::Ref<KLChatsSessionHeadInfo> info)
{
    ns::TableCellView::setObjectValue(info ? ns::Value(std::move(info)) : ns::Value());
}

// Counts as light while there is no UI manager.
bool KLChatsGroupCellView::isDark() const
{
    const KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui && ui->isDark();
}

// Whether the badge is hidden when the pointer plays no part. It takes the count from the badge
// view, not from the row, so the count must be set there before this is asked. Example: count 0,
// nothing unread but a send error gives a visible badge on a collapsed row and a hidden one on an
// expanded row.
bool KLChatsGroupCellView::badgeHiddenAtRest() const
{
    const GroupRow* r = info();
    if (!r)
        return true;
    if (unreadView_->unreadCount() == 0 && !r->hasUnread && !r->showSendError)
        return true;
    return r->isExpanded;
}

// --- Showing ----------------------------------------------------------------------------

void KLChatsGroupCellView::updateUI()
{
    // Must stay ahead of everything else here: the lines below use the subviews without testing
    // them, and updateBlurView relies on them being in place when it inserts its view beneath.
    build();
    updateBlurView();
    GroupRow* r = info();
    const bool dark = isDark();
    titleField_->setStringValue(r ? r->name : std::string());
    titleField_->setTextColor(NSColorFromHex(dark ? kDarkTitleHex : kLightTitleHex));
    if (!r)
        return;
    const bool starred = r->type == GroupRow::kStarredGroup;
    sortButton_->setHidden(r->type != GroupRow::kRecentGroup);
    // Starred shows its button on hover only.
    button_->setHidden(starred);

    // A negative count is raised to 0 before the cast, since -1 would turn into
    // 18446744073709551615 as an unsigned number.
    unreadView_->setUnreadCount(uint64_t(std::max<int64_t>(r->unreadMessageCount, 0)));
    // Unread messages take precedence: the error mark shows only when the row has none.
    unreadView_->setShowError(r->showSendError && !r->hasUnread);
    unreadViewWidth_->setConstant(unreadView_->fitWidth());
    unreadView_->setHidden(starred && r->isHovered ? true : badgeHiddenAtRest());

    if (starred) {
        // The button was hidden above, so the flag is brought in line with it. The next
        // setHovered(true) then finds the button hidden and writes its title afresh, matching the
        // row's current expanded state.
        r->isHovered = false;
        applyTextButton();
    } else {
        applyImageButton(r->type == GroupRow::kAppsGroup);
    }
    // With the usual button of width 24 the distance is 44. The button itself takes 12 + 24 = 36
    // points from the right edge, which leaves a gap of 8 between badge and button.
    unreadViewTrailing_->setConstant(button_->isHidden() ? kGroupCellBadgeTrailing
                                                         : buttonWidth_->constant() + 20);
    setNeedsDisplay(true);
}

// Turns the action button into the text form of starred rows. The same cell may have shown an
// image row before, so the images and the tooltip are removed. The title and the size are not set
// here but in setHovered, when the button appears.
void KLChatsGroupCellView::applyTextButton()
{
    button_->setHideTitle(false);
    button_->setHideImage(true);
    // Without an image the button draws its title.
    button_->setImage(nullptr);
    button_->setHoverImage(nullptr);
    button_->setAlternateImage(nullptr);
    button_->setTextColor(NSColorFromHex(0x747487));
    button_->setTextHighlightColor(NSColorFromHex(0x0E71EB));
    button_->setTextHoverColor(NSColorFromHex(isDark() ? 0x8989BD : 0x39394D));
    button_->removeAllToolTips();
}

// The counterpart of applyTextButton, used for the other row types. It empties the title and puts
// the size back to 24 by 24, because setHovered may have left both fitted to a text. Apps rows get
// their own label and role and no drop-down behaviour.
void KLChatsGroupCellView::applyImageButton(bool apps)
{
    button_->setHideTitle(true);
    button_->setHideImage(false);
    button_->setTitle("");
    buttonWidth_->setConstant(kGroupCellButtonSide);
    buttonHeight_->setConstant(kGroupCellButtonSide);
    const std::string label = groupCellLoc(apps ? "LN_Add_An_App_62352" : "LN_Add_New_Chat_Or_Creat_62352");
    button_->setKlAccessibilityLabel(label);
    button_->setToolTip(label);
    button_->setDropDown(!apps);
    if (apps) {
        char role[512];
        std::snprintf(role, sizeof role, "%s,%s", groupCellLoc("LN_Accessibility_OpenDefaultBrowser_39412").c_str(),
                      groupCellLoc("button").c_str());
        button_->setKlAccessibilityRoleDescription(role);
    } else {
        button_->setKlAccessibilityRoleDescription(groupCellLoc("LN_Accessibility_Dropdown_Button_61896"));
    }
    if (isDark()) {
        button_->setImage(ns::Image::named("NewUI_dark_Chats_button_Group_Add_Normal"));
        button_->setHoverImage(ns::Image::named("NewUI_dark_Chats_button_Group_Add_Hover"));
        button_->setAlternateImage(ns::Image::named("NewUI_dark_Chats_button_Group_Add_Pressed"));
    } else {
        button_->setImage(ns::Image::named("NewUI_add_normal"));
        button_->setHoverImage(ns::Image::named("NewUI_add_hover"));
        button_->setAlternateImage(ns::Image::named("NewUI_add_press"));
    }
}

// Acts on starred rows alone, and only once the cell is built. On hover the text button takes the
// badge's place; when the pointer leaves, badgeHiddenAtRest decides whether the badge returns.
void KLChatsGroupCellView::setHovered(bool hovered)
{
    GroupRow* r = info();
    if (!r || r->type != GroupRow::kStarredGroup || !button_)
        return;
    r->isHovered = hovered;
    // Title and size are worked out only on the step from hidden to shown, so repeated hover calls
    // cost little. The layout runs while the button is still hidden, so it appears at its final
    // size.
    if (hovered && button_->isHidden()) {
        const std::string text = groupCellLoc(r->isExpanded ? "Hide" : "Show");
        button_->setTitle(text);
        button_->setKlAccessibilityLabel(text);
        const ns::Size fit = button_->fitSize();
        buttonWidth_->setConstant(fit.width);
        buttonHeight_->setConstant(fit.height);
        layoutSubtreeIfNeeded();
    }
    button_->setHidden(!hovered);
    unreadView_->setHidden(hovered ? true : badgeHiddenAtRest());
}

// Keeps the translucent background in step with the mode: present in a light, wide cell and absent
// otherwise. Comparing the wanted state with the existing view makes repeated calls harmless, so
// updateUI can call this on each run.
void KLChatsGroupCellView::updateBlurView()
{
    const bool wanted = !isNarrowModel_ && !isDark();
    if (wanted == static_cast<bool>(blurView_))
        return;
    if (!wanted) {
        blurView_->removeFromSuperview();
        blurView_.reset();
        setNeedsDisplay(true);
        return;
    }
    blurView_ = ns::make<ns::VisualEffectView>(bounds());
    blurView_->setMaterial(ns::VisualEffectMaterial::Light);
    blurView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    auto white = ns::make<KLBaseView>(blurView_->bounds());
    white->setBackgroundColor(NSColorFromHexWithAlpha(0xFFFFFF, 0.7));
    white->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    blurView_->addSubview(white);
    // Placed below the other subviews, or it would cover the title and buttons. Clicks that land
    // on it still reach the cell because hitTest redirects them.
    addSubview(blurView_, ns::WindowOrderingMode::Below, nullptr);
}

void KLChatsGroupCellView::drawRect(ns::Rect dirtyRect)
{
    // Narrow mode is tested first, so a narrow cell is filled white even in dark mode.
    if (isNarrowModel_) {
        ns::Color::white()->setFill();
        ns::rectFill(dirtyRect);
        return;
    }
    if (isDark()) {
        ns::Color::rgb(43 / 255.0, 42 / 255.0, 61 / 255.0)->setFill();
        ns::rectFill(dirtyRect);
    }
    // Light and wide: the translucent background shows.
}

// --- Actions --------------------------------------------------------------------------------

void KLChatsGroupCellView::buttonClicked(ns::Object*)
{
    // The delegate may drop the cell or replace its row while handling the call, so both are held
    // until this method returns.
    auto protect = ns::protect(this);
    ns::Ref<GroupRow> r = ns::protect(info());
    if (!r)
        return;
    switch (r->type) {
    case GroupRow::kStarredGroup:
        if (KLChatsGroupCellDelegate* delegate = delegate_.get())
            delegate->expandOrCollapseGroupCellWithInfo(r.get());
        return;
    case GroupRow::kAppsGroup: {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        // Without a messenger the address is empty and the click does nothing.
        const std::string address = messenger ? messenger->getMarketplaceURL() : std::string();
        // The address comes from the core: only a plain https page opens.
        if (!address.empty())
            kl_web_page_guard::openPlainHttpsAddress(address);
        return;
    }
    case GroupRow::kRecentGroup:
        showMenuInSender(button_.get());
        // Fetched after the menu call, so a delegate that was cleared in the meantime is not used.
        if (KLChatsGroupCellDelegate* delegate = delegate_.get())
            delegate->closeFirstView();
        return;
    default:
        return;
    }
}

// Called before each popup, so a menu that is kept and reused follows a changed delegate. The cast
// gives null when there is no delegate or when it does not also implement the menu's interface.
void KLChatsGroupCellView::attachMenuDelegate(KLHMenu* menu)
{
    menu->setMenuDelegate(dynamic_cast<KLHMenuDelegate*>(delegate_.get()));
}

// Built on the first popup and then reused, so the item titles keep the language they were made
// in.
void KLChatsGroupCellView::makeTheMenu()
{
    if (theMenu_)
        return;
    theMenu_ = ns::make<KLHMenu>();
    const ns::Weak<KLChatsGroupCellView> weak = ns::weakRef(this);
    // The weak reference is captured by reference because this helper runs only inside
    // makeTheMenu. The action handler outlives the method and therefore copies it.
    auto item = [&weak](const char* key, void (KLChatsGroupCellView::*action)(ns::Object*)) {
        auto made = ns::make<KLHMenuItem>(groupCellLoc(key));
        made->setActionHandler([weak, action](ns::Object* sender) {
            if (auto self = weak.lock())
                (self.get()->*action)(sender);
        });
        return ns::Ref<ns::MenuItem>(made);
    };
    theMenu_->setItems({
        item("New Chat", &KLChatsGroupCellView::onNewChat),
        KLHMenuItem::separatedItem(),
        item("Create a Channel", &KLChatsGroupCellView::onCreateChannel),
        KLHMenuItem::separatedItem(),
        item("Join a Channel", &KLChatsGroupCellView::onJoinPublicChannel),
    });
}

void KLChatsGroupCellView::showMenuInSender(ns::View* sender)
{
    if (!sender)
        return;
    auto protect = ns::protect(this);
    makeTheMenu();
    attachMenuDelegate(theMenu_.get());
    // The point is in the sender's coordinates: for bounds of 24 by 24 at the origin it is (0,
    // 28), the height plus the gap of 4.
    const ns::Rect b = sender->bounds();
    theMenu_->popupAtPosition(ns::Point(b.origin.x, b.origin.y + b.size.height + kGroupCellMenuGap), sender,
                              KLHMenu::kAnchorTopLeft);
}

// Leaves the menu open while the mouse is on it, and does not touch the sort menu.
void KLChatsGroupCellView::closeMenu()
{
    if (theMenu_ && !theMenu_->isMouseOnMenu())
        theMenu_->close();
}

void KLChatsGroupCellView::sortButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    // The menu object is kept, but its single item is rebuilt on each click so that the check mark
    // shows the setting as it is now.
    if (!sortMenu_)
        sortMenu_ = ns::make<KLHMenu>();
    attachMenuDelegate(sortMenu_.get());

    auto check = ns::make<KLCheckButton>(ns::Rect(0, 0, 40, 20));
    const std::string title = groupCellLoc("LN_SortByUnreadFirst_NewIM");
    const ns::Ref<ns::Font> font = ns::Font::systemFont(13);
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(font);
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(kGroupCellSortTextHex));
    check->setTitle(title);
    check->setFont(font);
    check->setAttributedTitle(ns::AttributedString::create(title, std::move(attributes)));
    check->setIdentifier("sortByUnreadCheck");
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    check->setState(settings && settings->keepAllUnreadChannelOnTop() ? 1 : 0);
    check->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    check->sizeToFit();
    const ns::Weak<KLChatsGroupCellView> weak = ns::weakRef(this);
    check->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onChangeSort(sender);
    });
    // Read after sizeToFit, since the container and the offset depend on the final size. The
    // container is 20 wider than the check button, 10 on each side. A height of 17 gives (26 - 17)
    // / 2 = 4.5, rounded up to 5 so that the origin falls on a whole point.
    const ns::Size size = check->frame().size;
    auto container = ns::make<ns::View>(ns::Rect(0, 0, size.width + 20, kGroupCellSortItemHeight));
    check->setFrameOrigin(
        ns::Point(kGroupCellSortItemInset, std::ceil((kGroupCellSortItemHeight - size.height) / 2)));
    container->addSubview(check);
    sortMenu_->setItems({KLHMenuItem::itemWithView(container)});

    const ns::Rect b = sortButton_->bounds();
    sortMenu_->popupAtPosition(ns::Point(b.origin.x, b.origin.y + b.size.height), sortButton_.get(),
                               KLHMenu::kAnchorTopLeft);
}

void KLChatsGroupCellView::onChangeSort(ns::Object* sender)
{
    auto* check = dynamic_cast<ns::Button*>(sender);
    if (!check)
        return;
    // The setting is stored before the notification goes out, so an observer that reads it back
    // gets the new value.
    if (KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper())
        settings->setKeepAllUnreadChannelOnTop(check->state() == 1);
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingSortByUnreadChanged, nullptr);
    const ns::Weak<KLChatsGroupCellView> weak = ns::weakRef(this);
    // The close is delayed and registered on this cell, which lets the destructor cancel it. The
    // block still checks for the cell and the menu when it runs.
    ns::perform(this, kCloseSortMenuName, kSortMenuCloseDelay, [weak] {
        if (auto self = weak.lock(); self && self->sortMenu_)
            self->sortMenu_->close();
    });
}

void KLChatsGroupCellView::onNewChat(ns::Object*)
{
    if (KLChatsGroupCellDelegate* delegate = delegate_.get())
        delegate->newChat();
}

void KLChatsGroupCellView::onCreateChannel(ns::Object*)
{
    KLChannelManager::showCreateChannelPanel();
}

void KLChatsGroupCellView::onJoinPublicChannel(ns::Object*)
{
    KLChannelManager::showJoinChannelPanel();
}

// --- Keyboard focus -----------------------------------------------------------------------------

bool KLChatsGroupCellView::tabViewInCellWithSelectionDirection(bool forward)
{
    // Returns true when focus moved to a button of this cell, false when it did not. In a recent
    // row, going forward visits the sort button, then the action button, then answers false; going
    // backward visits them in reverse. Other rows take the action button as their single stop.
    // Testing button_ also covers sortButton_, because build makes both.
    ns::Window* window = this->window();
    if (!window || !button_)
        return false;
    const GroupRow* r = info();
    const bool recent = r && r->type == GroupRow::kRecentGroup;
    ns::Responder* focused = window->firstResponder();
    if (focused == sortButton_.get()) {
        if (!forward)
            return false;
        window->makeFirstResponder(button_.get());
        return true;
    }
    if (focused == button_.get()) {
        if (forward || !recent)
            return false;
        window->makeFirstResponder(sortButton_.get());
        return true;
    }
    // Focus was on neither button, so this enters the cell: forward at the sort button of a recent
    // row, otherwise at the action button.
    window->makeFirstResponder(forward && recent ? static_cast<ns::View*>(sortButton_.get())
                                                 : static_cast<ns::View*>(button_.get()));
    return true;
}

// --- Events ---------------------------------------------------------------------------------------

ns::View* KLChatsGroupCellView::hitTest(ns::Point pointInSuperview)
{
    ns::View* hit = ns::TableCellView::hitTest(pointInSuperview);
    if (!hit || hit == this)
        return hit;
    // Hits on the title, the badge or the background are turned into hits on the cell, so that its
    // own mouseDown and mouseUp receive them. The two buttons, including views inside them, keep
    // their hits.
    const bool onButton = (button_ && hit->isDescendantOf(button_.get())) ||
                          (sortButton_ && hit->isDescendantOf(sortButton_.get()));
    return onButton ? hit : this;
}

void KLChatsGroupCellView::mouseDown(ns::Event&)
{
    // Swallowed: the click is reported on the way up.
}

void KLChatsGroupCellView::mouseUp(ns::Event& event)
{
    // The second release of a double click has a click count of 2 and is ignored, so a double
    // click reports one click and not two.
    if (event.clickCount() == 1)
        sendClick();
}

void KLChatsGroupCellView::sendClick()
{
    // Holds the cell and the row through the delegate call, which may reload the list.
    auto protect = ns::protect(this);
    KLChatsGroupCellDelegate* delegate = delegate_.get();
    ns::Ref<GroupRow> r = ns::protect(info());
    if (delegate && r)
        delegate->clickGroupCellWithInfo(r.get());
}

// A listed key is consumed here even when nothing comes of it, for instance without a delegate or
// a row; unlisted keys go to the base class.
void KLChatsGroupCellView::keyDown(ns::Event& event)
{
    const GroupCellKey* key = groupCellKeyFor(event.keyCode());
    if (!key) {
        ns::TableCellView::keyDown(event);
        return;
    }
    auto protect = ns::protect(this);
    KLChatsGroupCellDelegate* delegate = delegate_.get();
    ns::Ref<GroupRow> r = ns::protect(info());
    if (!delegate || !r)
        return;
    // Up and down are handed over together with the row and the event itself, leaving the delegate
    // to decide where they lead. The dictionary holds references to both.
    if (key->action == GroupKeyAction::TakeOver) {
        ns::Dict dict;
        dict[KLChatsGroupCellDelegate::kGroupCellInfoKey] = ns::Value(r);
        dict[KLChatsGroupCellDelegate::kGroupCellEventKey] = ns::Value(ns::protect(&event));
        delegate->takeOverGroupCellKeyEventWithInfo(dict);
        return;
    }
    // Example: the right arrow on a collapsed starred row falls through to the click below, while
    // on an expanded one it returns without a call. Space and return pass both tests in either
    // state.
    if (r->type == GroupRow::kStarredGroup) {
        if (key->silence == StarredSilence::WhenCollapsed && !r->isExpanded)
            return;
        if (key->silence == StarredSilence::WhenExpanded && r->isExpanded)
            return;
    }
    delegate->clickGroupCellWithInfo(r.get());
}

// The header takes focus only when the system setting for full keyboard access is on;
// canBecomeKeyView also leaves out a cell that is hidden or lies in a hidden view.
bool KLChatsGroupCellView::acceptsFirstResponder() const
{
    return ns::Control::isFullKeyboardAccessEnabled();
}

bool KLChatsGroupCellView::canBecomeKeyView() const
{
    return ns::Control::isFullKeyboardAccessEnabled() && !isHiddenOrHasHiddenAncestor();
}

ns::Rect KLChatsGroupCellView::focusRingMaskBounds() const
{
    return bounds();
}

void KLChatsGroupCellView::drawFocusRingMask() const
{
    // The ring follows a rounded shape 4 points inside the cell on each side: a cell of 300 by 28
    // gives 292 by 20 with a corner radius of 8.
    ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), 4, 4), 8, 8)->fill();
}

// The unread count comes before the send error, and the error is spoken only for a collapsed row.
// A row with 3 unread messages reads as its name, a comma, 3 and the localized text. A row with no
// name, or with nothing to add, gets the base class's label.
std::string KLChatsGroupCellView::accessibilityLabel() const
{
    const GroupRow* r = info();
    if (r && !r->name.empty()) {
        if (r->unreadMessageCount > 0)
            return r->name + ", " + std::to_string(r->unreadMessageCount) + " " +
                   groupCellLoc("LN_Setting_UnreadMessages_NewIM");
        if (!r->isExpanded && r->showSendError)
            return r->name + ", " + groupCellLoc("LN_Accessibility_Send_Error_82591");
    }
    return ns::TableCellView::accessibilityLabel();
}
