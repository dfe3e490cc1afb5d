/*
 * Draws one line of faint text turned across the view, twice in the same rectangle: a nearly
 * transparent white fill, then a nearly transparent black outline. Each draw starts from the
 * stored string: it is measured at a fixed size, the font size is scaled from that measure to the
 * view, and the text in that font is measured again to place it. No font or layout is kept between
 * draws, so each draw fits the view's size at that moment.
 */
#include "share/KLConfSharingWaterMarkView.h"

#include "ns/AffineTransform.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"

#include <algorithm>
#include <cmath>

void KLConfSharingWaterMarkView::setWaterMarkString(const std::string& text)
{
    text_ = text;
    setNeedsDisplay(true);
}

// The computation runs in single precision where the drawing code it must
// agree with does, so that sizes on the edge of a whole point round alike.
double KLConfSharingWaterMarkView::fontSizeFor(ns::Size bounds, ns::Size measured)
{
    const double w = measured.width;
    const double h = measured.height;
    // Negated so that a NaN measure also leaves here, as does an empty one, before the divisions
    // below.
    if (!(w > 0.1 && h > 0.1))
        return kMeasureFontSize;
    // 0.9 and 0.5 stand close to the cosine and sine of 30 degrees, so each divisor is one side of
    // the turned text's box. For a view of 1600 x 900 and a measure of 1000 x 140, across is 1600
    // / 970 = 1.65 and down is 900 / 626 = 1.44; the smaller gives 143 points.
    const float across = float(bounds.width / (0.9 * w + 0.5 * h));
    const float down = float(bounds.height / (0.9 * h + 0.5 * w));
    const float scaled = std::min(across, down) * 100.0f;
    return std::max(std::trunc(double(scaled)), kSmallestFontSize);
}

KLConfSharingWaterMarkView::Placement KLConfSharingWaterMarkView::placementFor(ns::Size bounds, ns::Size text)
{
    const double h = text.height;
    // Text wider than the view is cut to its width, where the paragraph style ends it with an
    // ellipsis.
    const double width = double(float(std::min(bounds.width, text.width)));
    const double boxWidth = 0.9 * width + 0.5 * h;
    const double boxHeight = 0.5 * width + 0.9 * h;
    Placement placement;
    // Half the space left over on each axis: a text of 1000 x 100 in a view of 1600 x 900 has a
    // box of 950 x 590 and starts at (325, 155). A box larger than the view gives a negative
    // origin and overhangs both sides equally.
    placement.origin = ns::Point(double(float((bounds.width - boxWidth) * 0.5)),
                                 double(float((bounds.height - boxHeight) * 0.5)));
    // In turned coordinates. The shift brings the rectangle's own corner to about (0.5h, 0) from
    // the origin; the corner h further along its side turns back by 0.5h and so meets the box's
    // edge at x near 0.
    placement.textRect = ns::Rect(0.45 * h, -0.25 * h, width, h);
    return placement;
}

namespace {

ns::Dict waterMarkFillAttributes(ns::Ref<ns::Font> font)
{
    auto style = ns::make<ns::ParagraphStyle>();
    style->alignment = ns::TextAlignment::Natural;
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    return {{ns::FontAttributeName, ns::Value(std::move(font))},
            {ns::ForegroundColorAttributeName, ns::Value(ns::Color::deviceRGB(1, 1, 1, 0.03))},
            {ns::ParagraphStyleAttributeName, ns::Value(style)}};
}

} // namespace

ns::Ref<ns::Font> KLConfSharingWaterMarkView::shownFont() const
{
    // Null here makes drawRect paint nothing and dumpSummary return an empty string.
    if (text_.empty())
        return nullptr;
    const auto measured = ns::AttributedString::create(
        text_, waterMarkFillAttributes(ns::Font::boldSystemFont(kMeasureFontSize)));
    ns::Ref<ns::Font> font = ns::Font::boldSystemFont(fontSizeFor(bounds().size, measured->size()));
    return font ? font : ns::Font::boldSystemFont(kFallbackFontSize);
}

void KLConfSharingWaterMarkView::drawRect(ns::Rect)
{
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    const ns::Ref<ns::Font> font = shownFont();
    if (!context || !font)
        return;
    const ns::Dict fill = waterMarkFillAttributes(font);
    const auto filled = ns::AttributedString::create(text_, fill);
    // A positive stroke width strokes the glyph outlines without filling.
    const auto outlined = ns::AttributedString::create(
        text_, {{ns::FontAttributeName, ns::Value(font)},
                {ns::StrokeColorAttributeName, ns::Value(ns::Color::deviceRGB(0, 0, 0, 0.03))},
                {ns::StrokeWidthAttributeName, ns::Value(kOutlineWidth)},
                {ns::ParagraphStyleAttributeName, ns::valueFor(fill, ns::ParagraphStyleAttributeName)}});
    const Placement placement = placementFor(bounds().size, filled->size());
    context->saveGraphicsState();
    // Move first, then turn: the turn then pivots on the placement's origin, not on the view's
    // corner.
    context->translate(placement.origin.x, placement.origin.y);
    ns::AffineTransform turn;
    turn.rotateByRadians(kAngle);
    context->concat(turn);
    filled->drawInRect(placement.textRect);
    outlined->drawInRect(placement.textRect);
    context->restoreGraphicsState();
}

std::string KLConfSharingWaterMarkView::dumpSummary() const
{
    const ns::Ref<ns::Font> font = shownFont();
    return font ? "mark=\"" + text_ + "\" font=" + std::to_string(long(font->pointSize())) : std::string();
}
