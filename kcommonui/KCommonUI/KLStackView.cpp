/*
 * Switches the stack between two sources of view sizes with one flag, which naturalSizeOf reads
 * when it is asked for a view's size. Both relayout methods set the flag first, invalidate the
 * intrinsic size and then lay out at once; the frame-based one also resizes the stack itself.
 */
#include "KCommonUI/KLStackView.h"

#include "ns/Geometry.h"
#include "ns/LayoutConstraint.h"

KLStackView::KLStackView(ns::Rect frame) : ns::StackView(frame) {}

ns::Size KLStackView::naturalSizeOf(const ns::View& view) const
{
    if (frameCalculation_)
        return view.frame().size;
    return ns::StackView::naturalSizeOf(view);
}

void KLStackView::relayoutUsingFrameCalculation()
{
    auto protect = ns::protect(this);  // frame changes call out
    frameCalculation_ = true;
    // The frames may have changed since the size was last asked.
    invalidateIntrinsicContentSize();
    const ns::Size size = intrinsicContentSize();
    ns::Rect frame = this->frame();
    // The old frame tells which edge to hold: with the trailing edge at 100 and a new width of 60,
    // the origin moves to 40.
    const ns::Rect old = frame;
    frame.size = size;
    if (orientation() == ns::UserInterfaceLayoutOrientation::Horizontal) {
        switch (alignment()) {
        case ns::LayoutAttribute::Trailing:
        case ns::LayoutAttribute::Right:
            frame.origin.x = ns::maxX(old) - size.width;
            break;
        case ns::LayoutAttribute::CenterX:
            frame.origin.x = ns::midX(old) - size.width / 2;
            break;
        default:
            break;
        }
    } else if (superview() && !superview()->isFlipped()) {
        // The top is the high edge in an unflipped superview.
        frame.origin.y = ns::maxY(old) - size.height;
    }
    setFrame(frame);
    invalidateIntrinsicContentSize();
    // Requested explicitly, so that the views are placed again even when the stack's own frame
    // comes out unchanged.
    setNeedsLayout(true);
    layoutSubtreeIfNeeded();
}

void KLStackView::relayoutUsingLayoutConstrains()
{
    auto protect = ns::protect(this);
    frameCalculation_ = false;
    invalidateIntrinsicContentSize();
    setNeedsLayout(true);
    layoutSubtreeIfNeeded();
}
