/*
 * Draws one person's row and turns a click or an accessibility press into a call of clickHandler
 * with the index last given to setMember. The subviews are made once by build(), which setMember
 * and setDeactivated also call, so a row can be filled again for another member. The selection and
 * the look together decide the fill, the name's colour and the avatar's highlight; their setters
 * recolour and redraw when the value really changes.
 */
#include "chats/composer/KLChatsAtListRowView.h"

#include "contacts/KLUserAvatarView.h"

#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Accessibility.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextField.h"

#include <cmath>

namespace {

constexpr double kAtRowNameFontSize = 13;
constexpr double kAtRowNameHeight = 17;
constexpr double kAtRowTrailing = 10;

} // namespace

KLChatsAtListRowView::KLChatsAtListRowView(ns::Rect frame) : ns::View(frame) {}

KLChatsAtListRowView::~KLChatsAtListRowView() = default;

void KLChatsAtListRowView::build()
{
    // The avatar is made first and stands for all three subviews, so a repeated call adds nothing
    // twice.
    if (avatar_)
        return;
    // (40 - 24) / 2 sets the avatar 8 in from the edge; the name's place below comes to
    // floor(11.5) = 11.
    const double top = std::floor((kHeight - kAvatarSide) / 2);
    avatar_ = ns::make<KLUserAvatarView>(ns::Rect{kAvatarLeading, top, kAvatarSide, kAvatarSide});
    avatar_->setRadius(int32_t(kAvatarSide / 2));
    avatar_->setType(0);
    avatar_->setNeedShowPresence(false);
    addSubview(avatar_);

    nameField_ = kl_view::createTextField();
    nameField_->setFont(ns::Font::systemFont(kAtRowNameFontSize));
    nameField_->setTextColor(ns::Color::fromHex(kNameColor));
    nameField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    nameField_->setFrame(ns::Rect{kNameLeading, std::floor((kHeight - kAtRowNameHeight) / 2),
                                  bounds().size.width - kNameLeading - kAtRowTrailing, kAtRowNameHeight});
    nameField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    addSubview(nameField_);

    pendingLabel_ = kl_view::createTextField();
    pendingLabel_->setFont(ns::Font::systemFont(kAtRowNameFontSize));
    pendingLabel_->setTextColor(ns::Color::fromHex(kNameColor));
    pendingLabel_->setHidden(true);
    addSubview(pendingLabel_);
}

void KLChatsAtListRowView::setDeactivated(bool deactivated)
{
    build();
    pendingLabel_->setHidden(!deactivated);
    // The text and its measured width are set the first time the label is needed and kept while
    // the row is reused for other members; after that it is just hidden or shown.
    if (deactivated && pendingLabel_->stringValue().empty()) {
        pendingLabel_->setStringValue("(" + KXBundleHelper::localizedString("LN_Contact_Deactivated_62073") + ")");
        const double measured = std::ceil(pendingLabel_->attributedStringValue()->size().width);
        pendingLabel_->setFrameSize(ns::Size{std::min(measured, kPendingMaxWidth), kAtRowNameHeight});
    }
    layoutNameAndLabel();
}

void KLChatsAtListRowView::layoutNameAndLabel()
{
    const double top = std::floor((kHeight - kAtRowNameHeight) / 2);
    const double width = bounds().size.width;
    // The label's share includes a gap of 4. In a row 250 wide with a label 60 wide, the name gets
    // 250 - 42 - 10 - 64 = 134, and the label runs from 180 to 240, leaving the trailing 10. In a
    // very narrow row the name's width stops at 0.
    const double label = pendingLabel_->isHidden() ? 0 : pendingLabel_->frame().size.width + 4;
    const double nameWidth = std::max(0.0, width - kNameLeading - kAtRowTrailing - label);
    nameField_->setFrame(ns::Rect{kNameLeading, top, nameWidth, kAtRowNameHeight});
    if (!pendingLabel_->isHidden())
        pendingLabel_->setFrameOrigin(ns::Point{kNameLeading + nameWidth + 4, top});
}

void KLChatsAtListRowView::setMember(size_t row, const std::string& jid, const std::string& name,
                                     ns::Ref<ns::Image> picture, uint64_t presenceType, bool isAtAll)
{
    build();
    row_ = row;
    // The style is chosen from the look as it is now, and setMentionLook does not revisit it, so
    // the look has to be set before the member.
    avatar_->setType(isAtAll && mentionLook_ ? KLIMAvatarView::kAtAllAvatar : KLIMAvatarView::kPersonAvatar);
    avatar_->setJid(jid);
    avatar_->setImage(std::move(picture));
    avatar_->setPresenceType(presenceType);
    // A member the core knows by id only still shows who it is.
    const std::string shown = name.empty() ? jid : name;
    nameField_->setStringValue(shown);
    setAccessibilityLabel(shown);
}

void KLChatsAtListRowView::setMentionLook(bool mention)
{
    if (mentionLook_ == mention)
        return;
    mentionLook_ = mention;
    updateNameColor();
    setNeedsDisplay(true);
}

void KLChatsAtListRowView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    updateNameColor();
    setNeedsDisplay(true);
}

void KLChatsAtListRowView::updateNameColor()
{
    // The look and the selection can be set before build(), when there is nothing to colour yet.
    if (!nameField_)
        return;
    const auto color = selected_ && mentionLook_ ? ns::Color::white() : ns::Color::fromHex(kNameColor);
    nameField_->setTextColor(color);
    pendingLabel_->setTextColor(color);
    avatar_->setIsHighlighted(selected_ && mentionLook_);
}

ns::View* KLChatsAtListRowView::hitTest(ns::Point pointInSuperview)
{
    // The avatar would show a profile on a click: the row takes every click.
    return ns::View::hitTest(pointInSuperview) ? this : nullptr;
}

void KLChatsAtListRowView::mouseDown(ns::Event&)
{
    // Swallowed: the row reports the click on release.
}

void KLChatsAtListRowView::mouseUp(ns::Event& event)
{
    if (event.clickCount() != 1 || !clickHandler)
        return;
    // The handler may lead to this row being dropped, as when the list lays out fewer rows, so it
    // is kept alive until the call returns.
    auto protect = ns::protect(this);
    clickHandler(row_);
}

void KLChatsAtListRowView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    if (!selected_)
        return;
    ns::Color::fromHex(selectionColor())->setFill();
    ns::BezierPath::fillRect(bounds());
}

std::string KLChatsAtListRowView::accessibilityRole() const
{
    return ns::AccessibilityRole::Button;
}

bool KLChatsAtListRowView::accessibilityPerformPress()
{
    // Without a handler the press is reported as not performed.
    if (!clickHandler)
        return false;
    auto protect = ns::protect(this);
    clickHandler(row_);
    return true;
}
