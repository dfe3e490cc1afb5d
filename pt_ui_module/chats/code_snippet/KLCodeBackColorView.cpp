/*
 * Draws a rounded frame and an optional left gutter behind the code editor. The two setters store
 * state and ask for a redraw only on a real change, and drawRect paints from that state alone, the
 * frame first and the gutter over it.
 */
#include "chats/code_snippet/KLCodeBackColorView.h"

#include "KCommonUI/KLBezierPath.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

void KLCodeBackColorView::setLeftMargin(uint64_t width)
{
    if (leftMargin_ == width)
        return;
    leftMargin_ = width;
    setNeedsDisplay(true);
}

void KLCodeBackColorView::setIsFocused(bool focused)
{
    if (focused_ == focused)
        return;
    focused_ = focused;
    setNeedsDisplay(true);
}

void KLCodeBackColorView::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    // A stroke is centred on its path, so the rectangle is inset by half of 1.5, that is 0.75, on
    // each side; the whole border then stays inside the bounds.
    const double half = kBorderWidth / 2;
    auto frame = ns::BezierPath::withRoundedRect(
        ns::Rect(b.origin.x + half, b.origin.y + half, b.size.width - kBorderWidth, b.size.height - kBorderWidth),
        kCornerRadius, kCornerRadius);
    frame->setLineWidth(kBorderWidth);
    ns::Color::white()->setFill();
    // Filled before stroking, or the white would cover the inner half of the border.
    frame->fill();
    ns::Color::fromHex(focused_ ? kFocusedBorderColor : kBorderColor)->setStroke();
    frame->stroke();
    if (leftMargin_ == 0)
        return;
    // Inside the border: rounded where the frame is, square towards the text.
    const ns::Rect gutter(b.origin.x + kBorderWidth, b.origin.y + kBorderWidth, double(leftMargin_),
                          b.size.height - 2 * kBorderWidth);
    auto path = kl_path::bezierPathWithCornerSpecificallyRoundedRect(
        gutter, kl_path::KLRectCorner::TopLeft | kl_path::KLRectCorner::BottomLeft,
        ns::Size(kCornerRadius, kCornerRadius), true);
    ns::Color::fromHex(kGutterColor)->setFill();
    path->fill();
}

std::string KLCodeBackColorView::dumpSummary() const
{
    return "gutter=" + std::to_string(leftMargin_) + (focused_ ? " focused" : "");
}
