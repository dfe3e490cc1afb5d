/*
 * Draws the whole button itself: background, outline, then the image or, failing that, the title.
 * drawRect asks imageForState, backgroundForState and titleColorForState what to show; the first
 * two read the cell's highlight and the hover flag kept by the base class. The look setters only
 * store a value and request a redraw, so a change made in any state shows at the next draw.
 */
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTitleFontSize = 12;
// Both sides together: 4 points each around a centred image.
constexpr double kFitImagePadding = 8;
} // namespace

KLIMOnlyImageButton::KLIMOnlyImageButton(ns::Rect frame) : KLIMBaseButton(frame)
{
    // During construction the call reaches this class's version, not a subclass's override, so a
    // subclass must run its own setup.
    commonInit();
}

void KLIMOnlyImageButton::commonInit()
{
    KLIMBaseButton::commonInit();
    setBezelStyle(ns::BezelStyle::RegularSquare);
    setBordered(true);
}

void KLIMOnlyImageButton::setHoverImage(ns::Ref<ns::Image> image)
{
    hoverImage_ = std::move(image);
    setNeedsDisplay(true);
}

void KLIMOnlyImageButton::setRadius(float radius)
{
    radius_ = radius;
    setNeedsDisplay(true);
}

void KLIMOnlyImageButton::setNormalBackgroundColor(ns::Ref<ns::Color> color)
{
    normal_ = std::move(color);
    setNeedsDisplay(true);
}

void KLIMOnlyImageButton::setHoverBackgroundColor(ns::Ref<ns::Color> color)
{
    hover_ = std::move(color);
    setNeedsDisplay(true);
}

void KLIMOnlyImageButton::setHighlightBackgroundColor(ns::Ref<ns::Color> color)
{
    highlight_ = std::move(color);
    setNeedsDisplay(true);
}

void KLIMOnlyImageButton::setBorderColor(ns::Ref<ns::Color> color)
{
    border_ = std::move(color);
    setNeedsDisplay(true);
}

std::string KLIMOnlyImageButton::accessibilityLabel() const
{
    return axLabel_.empty() ? KLIMBaseButton::accessibilityLabel() : axLabel_;
}

std::string KLIMOnlyImageButton::accessibilityRoleDescription() const
{
    return axRoleDescription_.empty() ? KXBundleHelper::localizedString("button") : axRoleDescription_;
}

ns::Rect KLIMOnlyImageButton::accessibilityFrame() const
{
    // Compares the whole rectangle, so an empty frame at a nonzero origin counts as set. A set
    // frame is returned unchanged and does not follow the button when it moves.
    if (axFrame_ == ns::Rect())
        return KLIMBaseButton::accessibilityFrame();
    return axFrame_;
}

void KLIMOnlyImageButton::keyDown(ns::Event& event)
{
    // Space is used up here; other keys go on to the base class.
    if (event.keyCode() == ns::KeyCode::Space) {
        performClick(this);
        return;
    }
    KLIMBaseButton::keyDown(event);
}

void KLIMOnlyImageButton::sizeToFit()
{
    ns::Ref<ns::Image> shown = image();
    if (!shown) {
        KLIMBaseButton::sizeToFit();
        return;
    }
    // Records an intrinsic size and leaves the frame alone. An image 20 wide in a button 24 high
    // gives {28, 24}; the height is the one at the time of the call, so a later change needs
    // another call.
    setKlIntrinsicContentSize({shown->size().width + kFitImagePadding, bounds().size.height});
}

ns::Ref<ns::Image> KLIMOnlyImageButton::imageForState() const
{
    const ns::Cell* c = cell();
    // Pressed without an alternate image falls through to the hover image, then to the normal one.
    if (c && c->isHighlighted() && alternateImage())
        return alternateImage();
    if (entered() && hoverImage_)
        return hoverImage_;
    return image();
}

ns::Ref<ns::Color> KLIMOnlyImageButton::backgroundForState() const
{
    const ns::Cell* c = cell();
    // Unlike the image, the background has no fallback: a pressed button without a highlight
    // colour draws clear, even if a hover colour is set.
    if (c && c->isHighlighted())
        return highlight_;
    if (entered())
        return hover_;
    return normal_;
}

ns::Ref<ns::Color> KLIMOnlyImageButton::titleColorForState() const
{
    return ns::Color::black();
}

void KLIMOnlyImageButton::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    const double w = b.size.width;
    const double h = b.size.height;
    // A stroke straddles its path, so the rounded shape is inset by 1 to keep the outline inside:
    // bounds of 30 by 30 give a 28 by 28 path at (1, 1). A radius of 0.5 takes the plain
    // rectangle.
    ns::Ref<ns::BezierPath> path = radius_ >= 1
                                       ? ns::BezierPath::withRoundedRect(ns::insetRect(b, 1, 1), radius_, radius_)
                                       : ns::BezierPath::withRect(b);
    ns::Ref<ns::Color> background = backgroundForState();
    (background ? background : ns::Color::clear())->setFill();
    path->fill();
    if (border_) {
        border_->setStroke();
        path->stroke();
    }

    if (ns::Ref<ns::Image> shown = imageForState()) {
        const ns::Size s = shown->size();
        // Centres the image at its own size, rounding up to whole points: 17 wide in 30 gives 6.5,
        // so x = 7. A larger image is not scaled down; its offset turns negative.
        const ns::Rect dest(std::ceil((w - s.width) / 2), std::ceil((h - s.height) / 2), s.width, s.height);
        shown->drawInRect(dest, {}, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::High);
        // With an image the title is not drawn at all.
        return;
    }
    const std::string text = title();
    if (text.empty())
        return;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kTitleFontSize));
    ns::Ref<ns::Color> titleColor = titleColorForState();
    attributes[ns::ForegroundColorAttributeName] = ns::Value(titleColor ? titleColor : ns::Color::black());
    auto shownTitle = ns::AttributedString::create(text, std::move(attributes));
    const ns::Size ts = shownTitle->size();
    // Adds a point of slack but stays within the button. In 60 points, a text 40.3 wide gets 41.3
    // and x = ceil(9.35) = 10; one 80 wide gets 60 and x = 0.
    const double width = std::min(ts.width + 1, w);
    const float x = std::ceil(static_cast<float>((w - width) / 2));
    const float y = std::floor(static_cast<float>((h - ts.height) / 2));
    shownTitle->drawInRect(ns::Rect(x, y, width, ts.height));
}
