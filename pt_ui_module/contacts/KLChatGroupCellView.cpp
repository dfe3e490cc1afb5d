/*
 * Fills one row of the Contacts tree from its model and reports what the user does with it. The
 * first updateUI() builds the subviews through setup(); each run then reads the
 * KLContactsGroupInfo in the object value and pushes name, count, badge, arrow and button state
 * into them, after which layout() sizes the title around the badge. Mouse and accessibility
 * presses both end in clickAction, while the menu entries pass the group's xmppGroupID to
 * KLUserManager. Nothing here observes the model, so a change in it shows only after another
 * updateUI().
 */
#include "contacts/KLChatGroupCellView.h"

#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLUserManager.h"
#include "main_window/widgets/KLAccessibilityTextField.h"
#include "main_window/widgets/KLUnreadView.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"
#include "ns/Window.h"

namespace chat_group_cell {
constexpr uint32_t kTitleColor = 0x232333;
constexpr uint32_t kCountColor = 0x747487;
constexpr uint32_t kMoreHover = 0xE4E4ED;
constexpr uint32_t kMoreHoverSelected = 0xC0DCFF;
constexpr uint32_t kMorePress = 0xE0F0FE;
// Only the starting cap: layout() replaces it with a value worked out from the row's width.
constexpr double kTitleMaxWidth = 200;
// Used both by the badge's leading constraint and by the width sum in layout(), which must agree
// or the badge is pushed out of its place.
constexpr double kBadgeGap = 13;

std::string groupCellText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}
} // namespace chat_group_cell

using chat_group_cell::groupCellText;

KLChatGroupCellView::KLChatGroupCellView(ns::Rect frame) : KLBaseTableCellView(frame) {}

// The button exists only after setup() and the menu only after the first click, hence the checks.
// The menu holds this view as its delegate, so the delegate is cleared before cleanUp() and no
// menu callback can reach a view that is being destroyed.
KLChatGroupCellView::~KLChatGroupCellView()
{
    if (dropDownButton_)
        dropDownButton_->cleanup();
    if (actionMenu_) {
        actionMenu_->setMenuDelegate(nullptr);
        actionMenu_->cleanUp();
    }
}

// Gives null when the object value holds no KLContactsGroupInfo, so each caller has to test the
// result.
KLContactsGroupInfo* KLChatGroupCellView::groupInfo() const
{
    return dynamic_cast<KLContactsGroupInfo*>(objectValue().objectPointer());
}

// A row without a group counts as an ordinary group and not as a section, so updateUI() still
// fills its count with 0.
bool KLChatGroupCellView::isSection() const
{
    const KLContactsGroupInfo* info = groupInfo();
    return info && info->isGroupSection;
}

// Runs once, from the first updateUI(), and makes all subviews together, so a non-null
// titleTextField_ means the others exist too. It can't move into the constructor, because
// weak_from_this() works only once a shared owner holds the view.
void KLChatGroupCellView::setup()
{
    using namespace chat_group_cell;
    expandImageView_ = ns::make<ns::ImageView>();
    expandImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    expandImageView_->setIdentifier("groupArrow");

    titleTextField_ = kl_view::createTextField();
    titleTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    titleTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    titleTextField_->setTextColor(ns::Color::fromHex(kTitleColor));
    titleTextField_->setFont(ns::Font::boldSystemFont(13));
    titleTextField_->setIdentifier("groupTitle");

    numberTextField_ = ns::make<KLAccessibilityTextField>();
    numberTextField_->setEditable(false);
    numberTextField_->setSelectable(false);
    numberTextField_->setBezeled(false);
    numberTextField_->setBordered(false);
    numberTextField_->setDrawsBackground(false);
    numberTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    numberTextField_->setTextColor(ns::Color::fromHex(kCountColor));
    numberTextField_->setFont(ns::Font::systemFont(11));
    numberTextField_->setTheAccessibilityRoleDescription("");
    numberTextField_->setIdentifier("groupCount");

    unreadView_ = ns::make<KLUnreadView>();
    unreadView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    unreadView_->setCornerRadius(6);
    unreadView_->setIntrinsicHeight(16);
    unreadView_->setMinWidth(16);
    unreadView_->setInsetSize({8, 0});
    unreadView_->setStyle(KLUnreadView::kStyleCount);
    unreadView_->setAccessibilityElement(true);
    unreadView_->setHidden(true);
    unreadView_->setIdentifier("groupBadge");

    dropDownButton_ = ns::make<KLButton>(ns::Rect{0, 0, 22, 22});
    dropDownButton_->setButtonStyle(1);
    dropDownButton_->setTitle("");
    dropDownButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    dropDownButton_->setCornerRadius(6);
    dropDownButton_->setBackgroundColor(ns::Color::clear());
    dropDownButton_->setHoverBackgroundColor(ns::Color::fromHex(kMoreHover));
    dropDownButton_->setPressBackgoundColor(ns::Color::fromHex(kMorePress));
    dropDownButton_->setHidden(true);
    dropDownButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    dropDownButton_->setImage(ns::Image::named("NewUI_contacts_more"));
    dropDownButton_->setHoverImage(ns::Image::named("NewUI_contacts_more"));
    dropDownButton_->setPressImage(ns::Image::named("NewUI_contacts_more_highlight"));
    dropDownButton_->setToolTip(groupCellText("More"));
    dropDownButton_->setAccessibilityLabel(ns::str::formatv("%@, %@", groupCellText("More Options"), groupCellText("LN_collapsed_NewIM")));
    dropDownButton_->setAccessibilityRoleDescription(groupCellText("LN_Accessibility_Menu_Button"));
    dropDownButton_->setIdentifier("groupMoreButton");
    {
        // The view owns the button and the button owns this handler, so a strong reference here
        // would keep the view alive for good.
        const ns::Weak<ns::Object> weak = weak_from_this();
        dropDownButton_->setActionHandler([weak](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLChatGroupCellView>(weak.lock()))
                self->dropDownButtonClick(sender);
        });
    }

    addSubview(expandImageView_);
    addSubview(titleTextField_);
    addSubview(numberTextField_);
    addSubview(dropDownButton_);
    addSubview(unreadView_);

    // These two constraints are kept as members because they change later: updateUI() sets the
    // leading distance and layout() the width. The count and the more button both end 16 points
    // before the trailing edge and so overlap, which is why updateUI() decides which of them
    // shows.
    titleLeadingLayout_ = titleTextField_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kGroupTitleLeading);
    // An upper limit and not a fixed width: a short name keeps its own width, and the badge, tied
    // to the title's trailing edge, follows right behind it.
    titleWidthLayout_ = titleTextField_->widthAnchor().constraintLessThanOrEqualToConstant(kTitleMaxWidth);
    ns::LayoutConstraint::activateConstraints({
        expandImageView_->widthAnchor().constraintEqualToConstant(10),
        expandImageView_->heightAnchor().constraintEqualToConstant(10),
        expandImageView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        expandImageView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 25),
        titleLeadingLayout_,
        titleWidthLayout_,
        titleTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        numberTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        numberTextField_->trailingAnchor().constraintEqualToAnchor(trailingAnchor(), -16),
        dropDownButton_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        dropDownButton_->trailingAnchor().constraintEqualToAnchor(trailingAnchor(), -16),
        dropDownButton_->widthAnchor().constraintEqualToConstant(22),
        dropDownButton_->heightAnchor().constraintEqualToConstant(22),
        unreadView_->heightAnchor().constraintEqualToConstant(16),
        unreadView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        unreadView_->leadingAnchor().constraintEqualToAnchor(titleTextField_->trailingAnchor(), kBadgeGap),
    });
}

// --- Content -------------------------------------------------------------------------------------

void KLChatGroupCellView::updateUI()
{
    if (!titleTextField_)
        setup();
    KLBaseTableCellView::updateUI();
    const KLContactsGroupInfo* info = groupInfo();
    const bool voiceOver = KLAXHelper::isVoiceOverOn();
    // Only custom groups offer the menu. With VoiceOver on, being selected is enough, since a
    // VoiceOver user may never hover over the row.
    const bool showMore = info && info->isCustomGroup() && (isHoverSelected() || (isSelected() && voiceOver));
    dropDownButton_->setHidden(!showMore);
    titleTextField_->setStringValue(info ? info->name : std::string());

    if (isSection()) {
        titleTextField_->setFont(ns::Font::boldSystemFont(13));
        numberTextField_->setHidden(true);
    } else {
        titleTextField_->setFont(ns::Font::systemFont(13));
        // With VoiceOver on the count stays visible even under the button, so that it can still be
        // read out.
        numberTextField_->setHidden(showMore && !voiceOver);
        const int64_t count = info ? info->contactsCount : 0;
        numberTextField_->setStringValue(ns::str::formatv("%ld", count));
        // The singular covers 0 and 1: the label reads "0 Member", "1 Member", then "2 Members".
        numberTextField_->setTheAccessibilityLabel(ns::str::formatv(
            "%ld %@", count, groupCellText(count < 2 ? "Member" : "Members")));
        // Stays empty unless the button shows. It is set in both cases, so that a frame from an
        // earlier pass does not outlive the button.
        ns::Rect frame;
        if (showMore) {
            // The count stays reachable beside the button that covers it.
            frame = numberTextField_->frame();
            // Starts 5 points left of the button. In a row 300 wide the button begins at 300 - 16
            // - 22 = 262, so the frame begins at 257.
            frame.origin.x = dropDownButton_->frame().origin.x - 5;
            // A null target view means window coordinates. The second step goes on to screen
            // coordinates, which accessibility frames use, and is possible only while the view is
            // in a window.
            frame = convertRectToView(frame, nullptr);
            if (ns::Window* window = this->window())
                frame = window->convertRectToScreen(frame);
        }
        numberTextField_->setTheAccessibilityFrame(frame);
    }

    updateTextColor();
    updateArrowImage();
    updateButtonWhenSelected();

    const int64_t unread = info ? info->unreadCount : 0;
    // Zero and negative counts hide the badge, which also keeps a negative number from reaching
    // the unsigned cast below, where it would become a huge count.
    unreadView_->setHidden(isSection() || unread < 1);
    if (!unreadView_->isHidden()) {
        unreadView_->setUnreadCount(static_cast<uint64_t>(unread));
        unreadView_->setAccessibilityLabel(
            ns::str::formatv("%ld %@", unread, groupCellText("LN_Unread_Request_61304")));
        unreadView_->setAccessibilityRoleDescription("");
    }
    // The arrow takes up 25 to 35 points from the leading edge, so a group's title starts at 44. A
    // section hides the arrow and its title moves out to 24.
    titleLeadingLayout_->setConstant(isSection() ? kSectionTitleLeading : kGroupTitleLeading);
    // The badge may have appeared, gone or changed its width, and the title's cap is worked out
    // again only in layout().
    setNeedsLayout(true);
}

// White text needs both the selection and the keyboard focus in the table; a selected row in an
// unfocused table keeps the dark colours. The null check matters because
// backgroundColorDidChange() can call this before setup() has run.
void KLChatGroupCellView::updateTextColor()
{
    if (!titleTextField_ || isSection())
        return;
    if (isSelected() && kl_view::isTableViewFirstResponse(this)) {
        titleTextField_->setTextColor(ns::Color::white());
        numberTextField_->setTextColor(ns::Color::white());
        return;
    }
    titleTextField_->setTextColor(ns::Color::fromHex(chat_group_cell::kTitleColor));
    numberTextField_->setTextColor(ns::Color::fromHex(chat_group_cell::kCountColor));
}

// Picks one of four images from two flags: white or normal by selection and focus, expanded or
// collapsed by the model. Without a group the arrow is drawn collapsed.
void KLChatGroupCellView::updateArrowImage()
{
    if (!expandImageView_)
        return;
    if (isSection()) {
        expandImageView_->setHidden(true);
        return;
    }
    const KLContactsGroupInfo* info = groupInfo();
    const bool expanded = info && info->isExpand;
    const bool white = isSelected() && kl_view::isTableViewFirstResponse(this);
    const char* name = white ? (expanded ? "NewUI_chats_white_expanded" : "NewUI_chats_white_collapsed")
                             : (expanded ? "NewUI_chats_expanded" : "NewUI_chats_collapsed");
    // Needed for a view that showed a section before and is now reused for a group.
    expandImageView_->setHidden(false);
    expandImageView_->setImage(ns::Image::named(name));
}

// Depends on the selection alone and not on the table's focus, unlike the text and arrow colours.
void KLChatGroupCellView::updateButtonWhenSelected()
{
    if (!dropDownButton_)
        return;
    const bool selected = isSelected();
    dropDownButton_->setImage(ns::Image::named(selected ? "NewUI_contacts_more_selected" : "NewUI_contacts_more"));
    dropDownButton_->setHoverImage(ns::Image::named(selected ? "NewUI_contacts_more_highlight" : "NewUI_contacts_more"));
    dropDownButton_->setHoverBackgroundColor(
        ns::Color::fromHex(selected ? chat_group_cell::kMoreHoverSelected : chat_group_cell::kMoreHover));
}

// The title gets the row's width less 40, 32 and the space of a visible badge. A row 300 wide
// without a badge leaves 228; a badge 20 wide takes 20 + 13 more and leaves 195. The cap is set
// before the base class lays out, so that the same pass uses it.
void KLChatGroupCellView::layout()
{
    if (titleWidthLayout_) {
        const double badge = unreadView_->isHidden() ? 0 : unreadView_->intrinsicContentSize().width + chat_group_cell::kBadgeGap;
        titleWidthLayout_->setConstant(frame().size.width - 40 - badge - 32);
    }
    KLBaseTableCellView::layout();
}

void KLChatGroupCellView::backgroundColorDidChange()
{
    updateTextColor();
    updateArrowImage();
}

// The base class has to store the new state first, because updateButtonWhenSelected() reads it
// back through isSelected(). Only the button is refreshed here; text and arrow colours follow in
// backgroundColorDidChange() or the next updateUI().
void KLChatGroupCellView::setSelected(bool selected)
{
    if (selected == isSelected())
        return;
    KLBaseTableCellView::setSelected(selected);
    updateButtonWhenSelected();
}

// Answers from the model's flag, so the hover state belongs to the group and moves with it when
// views are reused.
bool KLChatGroupCellView::isHoverSelected() const
{
    const KLContactsGroupInfo* info = groupInfo();
    return info && info->isHoverSelected;
}

// --- Events and accessibility ------------------------------------------------------------------

void KLChatGroupCellView::mouseDown(ns::Event& /*event*/)
{
    // Not passed on: a click toggles the group and never selects the row.
    if (!clickAction)
        return;
    // The owner's handler may release this view. The guard keeps the view, and the running
    // clickAction stored in it, alive until the call returns.
    auto protect = ns::protect(this);
    clickAction(objectValue());
}

// Takes the same path as a mouse click. It reports the press as handled even when no handler is
// set.
bool KLChatGroupCellView::accessibilityPerformPress()
{
    if (clickAction) {
        auto protect = ns::protect(this);
        clickAction(objectValue());
    }
    return true;
}

// A section is read out by its title alone; accessibilityChildren() hides its parts to match, so
// the row acts as a single element.
std::string KLChatGroupCellView::accessibilityLabel() const
{
    if (isSection() && titleTextField_)
        return titleTextField_->stringValue();
    return KLBaseTableCellView::accessibilityLabel();
}

std::vector<ns::Ref<ns::Object>> KLChatGroupCellView::accessibilityChildren() const
{
    if (isSection())
        return {};
    return KLBaseTableCellView::accessibilityChildren();
}

void KLChatGroupCellView::drawRect(ns::Rect dirtyRect)
{
    // The white fill comes before the base class draws, or it would cover what that draws. Outside
    // a drawing pass there may be no current context, and the fill is skipped.
    if (ns::GraphicsContext* context = ns::GraphicsContext::current()) {
        context->setFillColor(ns::Color::white());
        context->fillRect(dirtyRect);
    }
    KLBaseTableCellView::drawRect(dirtyRect);
}

// --- The group menu ------------------------------------------------------------------------------

std::vector<ns::Ref<ns::MenuItem>> KLChatGroupCellView::actionMenuItems()
{
    using Action = void (KLChatGroupCellView::*)(ns::Object*);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // Binds a menu title to a member function. The helper may capture weak by reference because it
    // is used only in this call, but the handler outlives the call and so takes its own copy.
    const auto item = [&weak](const char* key, Action action) {
        auto entry = ns::make<KLHMenuItem>(groupCellText(key));
        entry->setActionHandler([weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLChatGroupCellView>(weak.lock()))
                ((*self).*action)(sender);
        });
        return ns::Ref<ns::MenuItem>(entry);
    };
    return {item("LN_Add_Contact_43362", &KLChatGroupCellView::onAddContact),
            item("LN_Rename_Group_43362", &KLChatGroupCellView::onRenameGroup), KLHMenuItem::separatedItem(),
            item("LN_Delete_Group_43362", &KLChatGroupCellView::onDeleteGroup)};
}

void KLChatGroupCellView::dropDownButtonClick(ns::Object* sender)
{
    auto* button = dynamic_cast<ns::View*>(sender);
    if (!button)
        return;
    const std::vector<ns::Ref<ns::MenuItem>> items = actionMenuItems();
    if (items.empty())
        return;
    // One menu is made on first use and kept; its entries are replaced at each click.
    if (!actionMenu_) {
        actionMenu_ = ns::make<KLHMenu>();
        actionMenu_->setMenuDelegate(this);
    }
    actionMenu_->setItems(items);
    // The menu opens at the corner with the largest x and y of the button's bounds, (22, 22) for a
    // button 22 points square whose bounds start at zero. The point is in the button's own
    // coordinates, so the button is passed along with it.
    const ns::Rect bounds = button->bounds();
    actionMenu_->popupAtPosition({bounds.origin.x + bounds.size.width, bounds.origin.y + bounds.size.height}, button,
                                 KLHMenu::kAnchorTopRight);
}

// Like the two handlers below, this looks up the group when the entry runs and not when the menu
// opened, and does nothing if the view has no group by then.
void KLChatGroupCellView::onAddContact(ns::Object* /*sender*/)
{
    if (const KLContactsGroupInfo* info = groupInfo())
        KLUserManager::showAddContactGroupMembers(info->xmppGroupID);
}

void KLChatGroupCellView::onRenameGroup(ns::Object* /*sender*/)
{
    if (const KLContactsGroupInfo* info = groupInfo())
        KLUserManager::showRenameContactGroup(info->xmppGroupID);
}

void KLChatGroupCellView::onDeleteGroup(ns::Object* /*sender*/)
{
    if (const KLContactsGroupInfo* info = groupInfo())
        KLUserManager::showDeleteContactGroup(info->xmppGroupID);
}

void KLChatGroupCellView::menuWillShow(KLHMenu* /*menu*/)
{
    if (willShowMenu)
        willShowMenu(true);
}

void KLChatGroupCellView::menuWillClose(KLHMenu* /*menu*/)
{
    if (willShowMenu)
        willShowMenu(false);
}
