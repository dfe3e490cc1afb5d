/*
 * Draws two kinds of menu button in the same two steps, the inherited background and then the
 * title with its arrow. popupTitle prepares the text for both and hands back the colour it used.
 */
#include "participants/KLPListPopupButton.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"

namespace {

ns::Ref<ns::AttributedString> popupTitle(const KLButton& button, ns::Ref<ns::Color>& color)
{
    ns::Ref<ns::Font> font = button.font();
    if (!font)
        font = ns::Font::systemFont(12);
    color = button.getDisplayTitleColor();
    // The black fallback means color is not null on return, which the second button relies on when
    // it strokes its chevron.
    if (!color)
        color = ns::Color::black();
    ns::Dict attributes{{ns::FontAttributeName, ns::Value(font)}, {ns::ForegroundColorAttributeName, ns::Value(color)}};
    return ns::AttributedString::create(button.title(), std::move(attributes));
}

} // namespace

void KLPListPopupButton::drawRect(ns::Rect)
{
    drawBackground();
    drawRectWithTitleOnly();
}

void KLPListPopupButton::drawRectWithTitleOnly()
{
    const ns::Rect b = bounds();
    ns::Ref<ns::Color> color;
    auto text = popupTitle(*this, color);
    if (!title().empty())
        text->drawAtPoint(ns::Point(8, (b.size.height - text->size().height) / 2));
    ns::Color::black()->setFill();
    // In a button 100 wide and 24 high the corners are (84, 8), (84, 16) and (90.4, 12).
    ns::BezierPath::withPolygon({ns::Point(b.size.width - 16, (b.size.height - 8) / 2),
                                 ns::Point(b.size.width - 16, (b.size.height + 8) / 2),
                                 ns::Point(b.size.width - 9.6, b.size.height / 2)})
        ->fill();
}

void KLPListPopupButton2::drawRect(ns::Rect)
{
    drawBackground();
    drawRectWithTitleOnly();
}

void KLPListPopupButton2::drawRectWithTitleOnly()
{
    const ns::Rect b = bounds();
    ns::Ref<ns::Color> color;
    auto text = popupTitle(*this, color);
    // Without a title the chevron starts at the left edge.
    double cx = 0;
    if (!title().empty()) {
        const ns::Size size = text->size();
        // The group is the text, a gap of 4 and a chevron 8 wide. With a width of 100 and a text
        // of 40, x is 24 and the chevron spans 68 to 76, leaving 24 on both sides.
        const double x = (b.size.width - (8 + size.width + 4)) / 2;
        text->drawInRect(ns::Rect(x, (b.size.height - size.height) / 2, size.width, size.height));
        cx = x + size.width + 4;
    }
    const double cy = (b.size.height - 5) / 2 + 1;
    auto chevron = ns::BezierPath::create();
    chevron->moveTo(ns::Point(cx, cy));
    chevron->lineTo(ns::Point(cx + 4, cy + 5));
    chevron->lineTo(ns::Point(cx + 8, cy));
    chevron->setLineWidth(2);
    color->setStroke();
    chevron->stroke();
}
