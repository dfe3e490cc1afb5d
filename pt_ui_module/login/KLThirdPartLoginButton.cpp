/*
 * Draws the button by hand and derives its natural width from the same title measurement that
 * places the text. The height drives the layout: it is the side of the icon square, the position
 * of the separator and, when there is an image, a part of the width.
 */
#include "login/KLThirdPartLoginButton.h"

#include "KCommonUI/KLBezierPath.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

namespace {

constexpr double kThirdPartTitleFontSize = 13;
constexpr double kThirdPartTitlePadding = 10;
constexpr double kThirdPartCornerRadius = 8;
constexpr double kThirdPartIconSide = 18;
constexpr int kThirdPartOutlineStyle = 2;
constexpr int kThirdPartHighlightStyle = 3;

ns::Size thirdPartTitleSize(const std::string& title)
{
    return ns::Font::systemFont(kThirdPartTitleFontSize)->sizeOfString(title);
}

} // namespace

KLThirdPartLoginButton::KLThirdPartLoginButton(ns::Rect frame) : ns::Button(frame)
{
    // The standard border is turned off because drawRect() strokes its own rounded outline.
    setBordered(false);
}

double KLThirdPartLoginButton::getWidth() const
{
    const double h = bounds().size.height;
    double width = image() ? h : 0;
    if (!title().empty())
        width += thirdPartTitleSize(title()).width + kThirdPartTitlePadding;
    // At height 36 with an image, a title 80 wide needs 36 + 80 + 10 = 126: bounds 100 wide give
    // 126, bounds 200 wide give 200.
    return width > bounds().size.width ? width : bounds().size.width;
}

ns::Size KLThirdPartLoginButton::intrinsicContentSize() const
{
    return {getWidth(), bounds().size.height};
}

void KLThirdPartLoginButton::drawFocusRingMask() const
{
    // Fills the same shape that drawRect() outlines, so the focus ring follows the rounded
    // corners.
    kl_path::getBezierPath(bounds(), kThirdPartOutlineStyle, kThirdPartCornerRadius)->fill();
}

void KLThirdPartLoginButton::drawRect(ns::Rect)
{
    const ns::Rect box = bounds();
    const double h = box.size.height;
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!context)
        return;
    // The clip added below would otherwise stay in force for whatever is drawn in this context
    // afterwards.
    context->saveGraphicsState();
    auto outline = kl_path::getBezierPath(box, kThirdPartOutlineStyle, kThirdPartCornerRadius);
    ns::Color::srgb(0.89, 0.89, 0.93)->set();
    // Clipping comes before the stroke, which is centred on the path, so the outer half of the
    // line is cut off and nothing spills past the corners.
    outline->addClip();
    outline->stroke();
    // The separator between the icon square and the title.
    ns::BezierPath::strokeLine({h, 0}, {h, h});
    if (isHighlighted()) {
        ns::Color::srgb(0.973, 0.973, 0.973)->setFill();
        // The inset of 1 keeps the highlight from painting over the outline at the edge.
        kl_path::getBezierPath(ns::insetRect(box, 1, 1), kThirdPartHighlightStyle, kThirdPartCornerRadius)->fill();
    }
    if (auto icon = image()) {
        // A height of 36 gives an inset of (36 - 18) / 2 = 9 on both axes, which centres the icon
        // in its square.
        const double inset = (h - kThirdPartIconSide) / 2;
        icon->drawInRect({inset, inset, kThirdPartIconSide, kThirdPartIconSide}, {}, ns::CompositingOperation::SourceOver,
                         1.0, true, ns::ImageInterpolation::High);
    }
    if (!title().empty()) {
        const ns::Size size = thirdPartTitleSize(title());
        auto text = ns::AttributedString::create(
            title(), {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kThirdPartTitleFontSize))},
                      {ns::ForegroundColorAttributeName, ns::Value(ns::Color::srgb(0.14, 0.14, 0.20))}});
        // The title is centred in the space right of the separator: at width 200, height 36 and a
        // title 80 wide, 164 remain and the text starts at 36 + 42 = 78.
        const double width = intrinsicContentSize().width - h;
        text->drawAtPoint({h + (width - size.width) / 2, (h - size.height) / 2});
    }
    context->restoreGraphicsState();
}
