/*
 * Draws a pill of title and arrow whose wording and arrow direction follow a type number. The
 * constructor sets the looks and applies type 0; later type changes swap the title and arrow and
 * ask for a redraw. Colours for title and background are handed to the base button, while the
 * border is picked here on each draw from the pressed and hovered state.
 */
#include "chats/message_view/KLJumpToBtn.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <cmath>

KLJumpToBtn::KLJumpToBtn(ns::Rect frame) : KLButton(frame)
{
    setButtonStyle(1);
    setCornerRadius(kRadius);
    setFont(ns::Font::systemFont(13));
    setBordered(true);
    setTitleMargins(kLeftMargin, kRightMargin);
    setTitleColor(NSColorFromHex(0x232333));
    setHoverTitleColor(NSColorFromHex(0x0E71EB));
    setPressTitleColor(NSColorFromHex(0x2D61BA));
    setNormalBackgroundColor(ns::Color::white());
    setBackgroundColor(ns::Color::white());
    setHoverBackgroundColor(NSColorFromHex(0xE7F1FD));
    setPressBackgoundColor(NSColorFromHex(0xD7E6F8));
    normalBorder_ = NSColorRGBA(0.14, 0.14, 0.2, 0.08);
    hoverBorder_ = NSColorFromHex(0xE7F1FD);
    pressBorder_ = NSColorFromHex(0xE7F1FD);
    setBorder(normalBorder_, 1);
    setImagePosition(ns::CellImagePosition::ImageRight);
    jumpType_ = 1;  // so that type 0 applies
    updateToType(0);
}

ns::Ref<KLJumpToBtn> KLJumpToBtn::newJumpToBtn()
{
    return ns::make<KLJumpToBtn>(ns::Rect{0, 0, kWidth, kHeight});
}

void KLJumpToBtn::updateToType(uint64_t type)
{
    jumpType_ = type;
    setTitle(KXBundleHelper::localizedString(type != 0 ? "LN_JumpToFirstUnreadMsg_68442" : "LN_JumpToLatestMsg_68442"));
    updateArrowToUp(type != 0);
}

void KLJumpToBtn::updateArrowToUp(bool up)
{
    arrowUp_ = up;
    ns::Ref<ns::Image> arrow = ns::Image::named(up ? kUpArrowImage : kDownArrowImage);
    // Hover and press get the same arrow as the normal state, so a change of direction must set
    // all three or an old arrow would show under the pointer.
    setImage(arrow);
    setHoverImage(arrow);
    setPressImage(arrow);
    setNeedsDisplay(true);
}

double KLJumpToBtn::getFitWidth() const
{
    const ns::Ref<ns::Image> arrow = image();
    // Example: a title 120.3 wide counts as 121, and with a 10-point arrow the result is 8 + 121 +
    // 4 + 10 + 12 = 155. Without a title or an arrow the gap goes too.
    const double titleWidth = title().empty() ? 0 : std::ceil(displayTitle()->size().width);
    const double imageWidth = arrow ? arrow->size().width : 0;
    const double gap = arrow && titleWidth > 0 ? kImageGap : 0;
    return std::ceil(leftTitleMargin() + titleWidth + gap + imageWidth + rightTitleMargin());
}

ns::Ref<ns::Color> KLJumpToBtn::borderColorForState() const
{
    // Pressed is tested before hovered, since a button under a press is normally hovered as well.
    if (isHighlighted())
        return pressBorder_;
    if (hovered())
        return hoverBorder_;
    return normalBorder_;
}

void KLJumpToBtn::setHovered(bool hovered)
{
    KLButton::setHovered(hovered);
    // The border depends on the hover state but is chosen only in drawRect, so a hover change
    // needs a redraw.
    setNeedsDisplay(true);
}

void KLJumpToBtn::drawRect(ns::Rect /*dirtyRect*/)
{
    setBorder(borderColorForState(), 1);
    drawBackground();
    // The title from the left margin, the arrow right after it.
    const ns::Rect b = bounds();
    const ns::Ref<ns::Image> arrow = getDisplayImage();
    const ns::Size imageSize = arrow ? arrow->size() : ns::Size{};
    const double titleWidth = title().empty() ? 0 : std::ceil(displayTitle()->size().width);
    const double gap = arrow && titleWidth > 0 ? kImageGap : 0;
    // What is left for the title once margins, arrow and gap are taken: a 200-point button with a
    // 10-point arrow leaves 166. A longer title is cut to that, so the arrow keeps its place
    // inside the button.
    const double room = std::max(0.0, b.size.width - kLeftMargin - kRightMargin - imageSize.width - gap);
    const double shownTitle = std::min(titleWidth, room);
    // Title, gap and arrow are centred as one group, never starting left of the margin. With a
    // 120-point title in that button, x is (200 - 120 - 4 - 10) / 2 = 33.
    const double x = std::max(kLeftMargin, std::floor((b.size.width - shownTitle - gap - imageSize.width) / 2));
    if (shownTitle > 0) {
        const ns::Ref<ns::AttributedString> text = displayTitle();
        const double height = text->size().height;
        text->drawInRect(ns::Rect{x, std::floor((b.size.height - height) / 2), shownTitle, height});
    }
    if (arrow)
        arrow->drawInRect(ns::Rect{x + shownTitle + gap, std::ceil((b.size.height - imageSize.height) / 2),
                                   imageSize.width, imageSize.height},
                          {}, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::High);
}
