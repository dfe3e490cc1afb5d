/*
 * Measures and draws two small text badges. Both go through badgeString(), which styles whatever
 * the subclass's badgeText() returns: cellSize() measures that string and each drawWithFrame()
 * lays it out again inside the given frame, so size and drawing agree as long as both use it and
 * the same horizontalPadding().
 */
#include "KCommonUI/KLPTBadgeCells.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"

#include <cmath>

ns::Ref<ns::AttributedString> KLPTBadgeTextCell::badgeString(uint32_t colorHex) const
{
    return ns::AttributedString::create(badgeText(),
                                        ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                                                 {ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromHex(colorHex))}});
}

ns::Size KLPTBadgeTextCell::cellSize() const
{
    // Colour does not change the width, so 0 serves here. Rounding up keeps the text from being
    // cut short: a text 20.3 wide with padding 4 gives 21 + 8 = 29.
    return {std::ceil(badgeString(0)->size().width) + 2 * horizontalPadding(), kHeight};
}

std::string KLPTAppIconCell::badgeText() const
{
    return KXBundleHelper::localizedString("APP");
}

void KLPTAppIconCell::drawWithFrame(const ns::Rect& frame) const
{
    ns::Color::fromHex(kFillHex)->setFill();
    ns::BezierPath::withRoundedRect(frame, kRadius, kRadius)->fill();
    ns::Ref<ns::AttributedString> text = badgeString(0xFFFFFF);
    const ns::Size size = text->size();
    // Centred by height: a text 12 high in a frame 14 high starts 1 in from the edge.
    text->drawInRect(ns::Rect{frame.origin.x + horizontalPadding(), frame.origin.y + (frame.size.height - size.height) / 2,
                              frame.size.width - 2 * horizontalPadding(), size.height});
}

std::string KLPTVisableToYouCell::badgeText() const
{
    return KXBundleHelper::localizedString("Only visible to you");
}

void KLPTVisableToYouCell::drawWithFrame(const ns::Rect& frame) const
{
    ns::Ref<ns::AttributedString> text = badgeString(kTextHex);
    const ns::Size size = text->size();
    text->drawInRect(ns::Rect{frame.origin.x, frame.origin.y + (frame.size.height - size.height) / 2, frame.size.width,
                              size.height});
}
