#include "chats/message_view/KLChatsNewMessageReminderButton.h"

#include "KCommonUI/KLBezierPath.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

std::string reminderButtonLocalized(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// "%ld" and "%@" filled in order, as the localised formats spell them.
std::string formatCount(const std::string& format, int64_t count, const std::string& word = {})
{
    std::string out = format;
    if (size_t at = out.find("%ld"); at != std::string::npos)
        out.replace(at, 3, std::to_string(count));
    if (size_t at = out.find("%@"); at != std::string::npos)
        out.replace(at, 2, word);
    return out;
}

std::string titleFor(uint64_t atType, int64_t unreadCount, int64_t atCount)
{
    using B = KLChatsNewMessageReminderButton;
    switch (atType) {
    case B::kAtTypeMarkUnread:
        return unreadCount > 0 ? formatCount(reminderButtonLocalized("%ld %@"), unreadCount, reminderButtonLocalized("LN_Mark_Unread_14489"))
                               : reminderButtonLocalized("LN_Mark_Unread_14489");
    case B::kAtTypeAll:
        return atCount > 1 ? formatCount(reminderButtonLocalized("%ld %@"), atCount, reminderButtonLocalized("@all")) : reminderButtonLocalized("@all");
    case B::kAtTypeMe:
        return atCount > 1 ? formatCount(reminderButtonLocalized("%ld %@"), atCount, reminderButtonLocalized("@me")) : reminderButtonLocalized("@me");
    default:
        if (unreadCount >= 100)
            return reminderButtonLocalized("99+ new messages");
        if (unreadCount > 1)
            return formatCount(reminderButtonLocalized("%ld new messages"), unreadCount);
        return formatCount(reminderButtonLocalized("%ld new message"), unreadCount);
    }
}

} // namespace

KLChatsNewMessageReminderButton::KLChatsNewMessageReminderButton(ns::Rect frame) : KLIMBaseButton(frame)
{
    updateAttributedTitle();
}

void KLChatsNewMessageReminderButton::setUnreadCount(int64_t count)
{
    if (count == unreadCount_)
        return;
    unreadCount_ = count;
    updateAttributedTitle();
}

void KLChatsNewMessageReminderButton::setAtCount(int64_t count)
{
    if (count == atCount_)
        return;
    atCount_ = count;
    updateAttributedTitle();
}

void KLChatsNewMessageReminderButton::setAtType(uint64_t type)
{
    if (type == atType_)
        return;
    atType_ = type;
    updateAttributedTitle();
}

void KLChatsNewMessageReminderButton::setIsUpArrow(bool up)
{
    if (hasArrow_ && up == isUpArrow_)
        return;
    hasArrow_ = true;
    isUpArrow_ = up;
    setImage(ns::Image::named(up ? kUpArrowImage : kDownArrowImage));
    setNeedsDisplay(true);
}

void KLChatsNewMessageReminderButton::updateAttributedTitle()
{
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Center;
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    setAttributedTitle(ns::make<ns::AttributedString>(
        titleFor(atType_, unreadCount_, atCount_),
        ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                 {ns::ForegroundColorAttributeName, ns::Value(ns::Color::white(1, 1))},
                 {ns::ParagraphStyleAttributeName, ns::Value(ns::Ref<ns::Object>(paragraph))}}));
    setNeedsDisplay(true);
}

float KLChatsNewMessageReminderButton::fitWidth() const
{
    ns::Ref<ns::AttributedString> title = attributedTitle();
    ns::Ref<ns::Image> arrow = image();
    return float((title ? title->size().width : 0) + (arrow ? arrow->size().width : 0) + 27);
}

std::string KLChatsNewMessageReminderButton::accessibilityLabel() const
{
    ns::Ref<ns::AttributedString> title = attributedTitle();
    const std::string text = title ? title->string() : std::string();
    if (atType_ == kAtTypeNewMessages)
        return text;
    return text + " " + reminderButtonLocalized("Messages");
}

void KLChatsNewMessageReminderButton::drawRect(ns::Rect /*dirtyRect*/)
{
    const ns::Rect b = bounds();
    ns::Ref<ns::BezierPath> shape;
    // The chat list's buttons are rounded away from the list's edge: the
    // lower one at its bottom corners (12), the upper one at its top (3).
    if (style_ == kStyleDown)
        shape = kl_path::bezierPathWithCornerSpecificallyRoundedRect(b, 12, {12, 12}, isFlipped());
    else if (style_ == kStyleUp)
        shape = kl_path::bezierPathWithCornerSpecificallyRoundedRect(b, 3, {12, 12}, isFlipped());
    else
        shape = ns::BezierPath::withRoundedRect(b, 6, 6);
    NSColorFromHex(isHighlighted() ? kPressedFillHex : kFillHex)->setFill();
    shape->fill();

    ns::Ref<ns::AttributedString> title = attributedTitle();
    ns::Ref<ns::Image> arrow = image();
    if (!title || !arrow)
        return;
    const ns::Size t = title->size();
    const ns::Size i = arrow->size();
    const double x = std::max(3.0, std::ceil((b.size.width - t.width - i.width - 3) / 2));
    const double width = std::min(b.size.width - x - i.width, t.width);
    title->drawWithRect(ns::Rect{b.origin.x + x, b.origin.y + std::floor((b.size.height - t.height) / 2), width, t.height},
                        ns::StringDrawingUsesLineFragmentOrigin);
    // Upright in the button's flipped coordinates.
    arrow->drawInRect(ns::Rect{b.origin.x + x + width, b.origin.y + std::ceil((b.size.height - i.height) / 2), i.width,
                               i.height},
                      {}, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
}
