/*
 * Draws a section header of the panel: icon, title and expand arrow over a white or selected
 * background. The row model holds the state: updateUI derives texts, images and colours from its
 * type, isSelected and isExpanded, and drawRect reads isSelected for the background. A selection
 * change is written to the model first and then shown from it. A click is passed to the
 * controller, which is held weakly, and changes nothing in the cell itself.
 */
#include "chats/session_info/cells/KLChatsGroupInfoGroupCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

#include <array>

namespace {
// Title key and icon base name of each header type; the icon's highlight and
// selected variants add a suffix (the starred one spells its own highlight).
struct HeaderLook {
    uint64_t type;
    const char* title;
    const char* icon;
    const char* highlight;
};
// The titles of members and notifications are not read from this table; titleForInfo picks them
// itself. A new header type needs a row here and a larger array size.
constexpr std::array<HeaderLook, 7> kHeaderLooks{{
    {kSessionInfoSectionProfile, "LN_Profile_Info_NewIM", "NewUI_Profile_Info", "_highlight"},
    {kSessionInfoSectionMembers, "", "NewUI_Chats_Info_Members", "_highlight"},
    {kSessionInfoSectionImages, "Images", "NewUI_Chats_Info_Images", "_highlight"},
    {kSessionInfoSectionFiles, "Files", "NewUI_Chats_Info_Sharedfiles", "_highlight"},
    {kSessionInfoSectionStarred, "Starred Messages", "NewUI_Chats_Info_Messages", "_Highlight"},
    {kSessionInfoSectionNotifications, "", "NewUI_Chats_Info_Notifications", "_highlight"},
    {kSessionInfoSectionOptions, "More Options", "NewUI_Chats_Info_Setting", "_highlight"},
}};

// Null for a type without a row; the callers then answer an empty title or icon name.
const HeaderLook* lookForType(uint64_t type)
{
    for (const HeaderLook& look : kHeaderLooks)
        if (look.type == type)
            return &look;
    return nullptr;
}
} // namespace

KLChatsGroupInfoGroupCellView::KLChatsGroupInfoGroupCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame)
{
    theImageView_ = ns::make<ns::ImageView>(ns::Rect{0, 0, 16, 16});
    // Placed by the constraints of ensureSubviews; without this the frame would add constraints
    // that conflict with them.
    theImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Both images stay out of accessibility because accessibilityLabel already speaks the title
    // and the expanded state.
    theImageView_->setAccessibilityElement(false);
    theTextField_ = kl_view::createTextField();
    theTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    theTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    expandView_ = ns::make<ns::ImageView>(ns::Rect{0, 0, 12, 12});
    expandView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    expandView_->setAccessibilityElement(false);
    setTextField(theTextField_);
    setImageView(theImageView_);
}

KLChatsGroupInfoGroupCellView::~KLChatsGroupInfoGroupCellView() = default;

void KLChatsGroupInfoGroupCellView::setDelegate(KLChatsSessionInfoViewCtrl* delegate)
{
    delegate_ = delegate ? ns::weakRef(delegate) : ns::Weak<KLChatsSessionInfoViewCtrl>();
}

KLChatsSessionInfoViewCtrl* KLChatsGroupInfoGroupCellView::delegate() const
{
    // The raw pointer does not keep the controller alive. mouseUp locks delegate_ instead, to hold
    // it for the length of its call.
    return delegate_.lock().get();
}

KLChatsSessionInfoGroupInfo* KLChatsGroupInfoGroupCellView::groupInfo() const
{
    return dynamic_cast<KLChatsSessionInfoGroupInfo*>(info());
}

void KLChatsGroupInfoGroupCellView::ensureSubviews()
{
    // The icon's superview marks the work as done, so that repeated updateUI calls do not activate
    // the constraints again.
    if (theImageView_->superview())
        return;
    addSubview(theImageView_);
    addSubview(theTextField_);
    addSubview(expandView_);
    // In a cell 300 wide the icon spans 15 to 31, the title 42 to 261 and the arrow 271 to 283, so
    // a long title is cut off before the arrow.
    ns::LayoutConstraint::activateConstraints({
        theImageView_->widthAnchor().constraintEqualToConstant(16),
        theImageView_->heightAnchor().constraintEqualToConstant(16),
        theImageView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 15),
        theImageView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        theTextField_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 42),
        trailingAnchor().constraintEqualToAnchor(theTextField_->trailingAnchor(), 39),
        theTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        expandView_->widthAnchor().constraintEqualToConstant(12),
        expandView_->heightAnchor().constraintEqualToConstant(12),
        trailingAnchor().constraintEqualToAnchor(expandView_->trailingAnchor(), 17),
        expandView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
    });
}

std::string KLChatsGroupInfoGroupCellView::titleForInfo(const KLChatsSessionInfoGroupInfo& info)
{
    // Handled ahead of the table because the title depends on the count: 5 fills the plural
    // format, 1 has its own text, and what remains, 0 included, gets the fixed text.
    if (info.type == kSessionInfoSectionMembers) {
        if (info.membersCount >= 2)
            return ns::str::formatv(KXBundleHelper::localizedString("%ld Members"), info.membersCount);
        if (info.membersCount == 1)
            return KXBundleHelper::localizedString("1 member");
        return "0 member";
    }
    if (info.type == kSessionInfoSectionNotifications)
        return KXBundleHelper::localizedString(info.isChannel ? "LN_Notifications_Label_19895"
                                                              : "LN_Push_Notification_Lowercase_NewIM");
    const HeaderLook* look = lookForType(info.type);
    return look ? KXBundleHelper::localizedString(look->title) : std::string();
}

std::string KLChatsGroupInfoGroupCellView::iconNameForInfo(const KLChatsSessionInfoGroupInfo& info)
{
    const HeaderLook* look = lookForType(info.type);
    if (!look)
        return {};
    // Selection wins over expansion, as the icon then stands on blue. The images header gives
    // NewUI_Chats_Info_Images_white when selected, NewUI_Chats_Info_Images_highlight when only
    // expanded, and the bare name otherwise.
    if (info.isSelected)
        return std::string(look->icon) + "_white";
    if (info.isExpanded)
        return std::string(look->icon) + look->highlight;
    return look->icon;
}

std::string KLChatsGroupInfoGroupCellView::expandImageNameForInfo(const KLChatsSessionInfoGroupInfo& info)
{
    // Unlike the section icon, the arrow shows both states at once, which makes four images.
    if (info.isExpanded)
        return info.isSelected ? "NewUI_chats_white_expanded" : "NewUI_chats_expanded";
    return info.isSelected ? "NewUI_chats_white_collapsed" : "NewUI_chats_collapsed";
}

void KLChatsGroupInfoGroupCellView::updateUI()
{
    // Comes before the model check, so the subviews are in place even when there is no header row;
    // the cell then keeps its earlier contents.
    ensureSubviews();
    KLChatsSessionInfoGroupInfo* row = groupInfo();
    if (!row)
        return;
    theTextField_->setStringValue(titleForInfo(*row));
    theImageView_->setImage(ns::Image::named(iconNameForInfo(*row)));
    expandView_->setImage(ns::Image::named(expandImageNameForInfo(*row)));
    theTextField_->setTextColor(row->isSelected   ? ns::Color::white()
                                : row->isExpanded ? ns::Color::fromHex(kExpandedTitleColor)
                                                  : ns::Color::fromHex(kCollapsedTitleColor));
}

void KLChatsGroupInfoGroupCellView::updateUIWhenSelectionChange(bool selected)
{
    // Set before updateUI, which reads the flag for the icon, arrow and title colour.
    if (KLChatsSessionInfoBaseInfo* row = info())
        row->isSelected = selected;
    updateUI();
    // updateUI changes only the subviews; the background comes from drawRect and needs its own
    // redraw.
    setNeedsDisplay(true);
}

void KLChatsGroupInfoGroupCellView::drawRect(ns::Rect dirtyRect)
{
    KLChatsGroupInfoBaseCellView::drawRect(dirtyRect);
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(ns::Color::white());
    // White goes down first and wipes an earlier selection; the rounded shape is painted over it.
    context->fillRect(dirtyRect);
    KLChatsSessionInfoBaseInfo* row = info();
    if (!row || !row->isSelected)
        return;
    context->setFillColor(kl_color::klBlue());
    // Built from the bounds, not the dirty rectangle, so a partial redraw gives the same shape. A
    // 300 by 40 cell gets a 284 by 32 shape with corners of 12.
    context->fillPath(*ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), 8, 4), 12, 12));
}

// Takes the press without passing it up the responder chain; the click is acted on when the button
// is released.
void KLChatsGroupInfoGroupCellView::mouseDown(ns::Event& /*event*/) {}

void KLChatsGroupInfoGroupCellView::mouseUp(ns::Event& /*event*/)
{
    auto delegate = delegate_.lock();
    KLChatsSessionInfoBaseInfo* row = info();
    if (!delegate || !row)
        return;
    // Keeps the cell, and with it the row model behind the raw pointer, alive if handling the
    // click removes the cell from the outline.
    auto protect = ns::protect(this);
    delegate->clickGroupCellWithInfo(row);
}

std::string KLChatsGroupInfoGroupCellView::accessibilityLabel() const
{
    KLChatsSessionInfoBaseInfo* row = info();
    // A cell without a row is announced as collapsed. The title spoken is the one updateUI last
    // put in the text field.
    const bool expanded = row && row->isExpanded;
    return ns::str::formatv("%@,%@,%@", theTextField_->stringValue(),
                            KXBundleHelper::localizedString("LN_expandable_list_NewIM"),
                            KXBundleHelper::localizedString(expanded ? "LN_expanded_NewIM" : "LN_collapsed_NewIM"));
}
