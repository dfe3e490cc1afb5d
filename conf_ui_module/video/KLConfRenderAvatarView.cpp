/*
 * Centres one name label in the view and refits it whenever the frame changes. The superview
 * relation keeps the label alive and label_ is only a weak reference, so each use locks it first
 * and does nothing once it is gone.
 */
#include "video/KLConfRenderAvatarView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

void KLConfRenderAvatarView::init()
{
    setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    const ns::Size size = bounds().size;
    // A first guess of a fifth of the height, centred: a view 135 high gets a label 27 high at y
    // 54. The next setFrame replaces both this and the 12-point font.
    const float height = float(size.height) * 0.2f;
    auto label = ns::make<ns::TextField>(
        ns::Rect(5, (float(size.height) - height) * 0.5f, float(size.width) - 10, height));
    label->setEditable(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    label->setBackgroundColor(ns::Color::clear());
    label->setTextColor(ns::Color::white(1));
    label->setFont(ns::Font::systemFont(12));
    label->setAlignment(ns::TextAlignment::Center);
    label->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    label->setTag(kLabelTag);
    label_ = label;
    addSubview(label);
}

double KLConfRenderAvatarView::fontSizeForWidth(double width)
{
    // Widths from 300 up to but not including 550 give 35, so 242 gives 20 and 550 gives 70.
    if (width < 300)
        return 20;
    if (width < 550)
        return 35;
    return 70;
}

void KLConfRenderAvatarView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    auto label = label_.lock();
    if (!label)
        return;
    // The font is set before sizeToFit, which measures the text height for it. Only that height is
    // kept; the width goes back to the view's, less 5 points on each side.
    label->setFont(ns::Font::systemFont(fontSizeForWidth(frame.size.width)));
    label->sizeToFit();
    const double height = label->frame().size.height;
    const ns::Size size = bounds().size;
    label->setFrame(ns::Rect(5, (size.height - height) * 0.5, size.width - 10, height));
}

void KLConfRenderAvatarView::setUserName(const std::string& name)
{
    if (name.empty())
        return;
    if (auto label = label_.lock())
        label->setStringValue(name);
}

void KLConfRenderAvatarView::clearUserName()
{
    if (auto label = label_.lock())
        label->setStringValue("");
}

void KLConfRenderAvatarView::cleanUp()
{
    // Works on a copy of the list, because removing a child changes the view's own.
    auto children = subviews();
    for (const auto& child : children)
        child->removeFromSuperview();
}

ns::TextField* KLConfRenderAvatarView::label() const
{
    return label_.lock().get();
}

void KLConfRenderAvatarView::drawRect(ns::Rect)
{
    // The stroke is centred on the bounds' edge, so half of its 2 points falls inside the view.
    auto path = ns::BezierPath::withRect(bounds());
    path->setLineWidth(2);
    ns::Color::rgb(26 / 255.0, 26 / 255.0, 26 / 255.0, 1)->setStroke();
    path->stroke();
}
