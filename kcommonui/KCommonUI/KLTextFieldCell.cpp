/*
 * Draws a rounded frame for a text field and works out where its text goes. A border width above 0
 * is the switch: it sends both the drawing and the text rectangle down the custom path, while 0
 * leaves them to the platform cell, apart from paddingW, which is cut from the right either way.
 * The setters store a value and call updateControlView, with sizes held at 0 or more. The frame
 * drawing is static and takes its colours and sizes as arguments, so it works for text cells of
 * other classes too.
 */
#include "KCommonUI/KLTextFieldCell.h"

#include "KCommonUI/KLBezierPath.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"

#include <algorithm>

KLTextFieldCell::KLTextFieldCell() = default;

ns::Rect KLTextFieldCell::accessibilityFrame() const
{
    const ns::Rect proposed = ns::TextFieldCell::accessibilityFrame();
    // The delegate is weak and may be gone, and a live one can still decline to answer.
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->answersCellAccessibilityFrame())
        return proposed;
    return delegate->cellAccessibilityAdjustedFrameInScreenCoordinate(const_cast<KLTextFieldCell*>(this), proposed);
}

void KLTextFieldCell::setBorderColor(ns::Ref<ns::Color> color)
{
    borderColor_ = std::move(color);
    updateControlView();
}

void KLTextFieldCell::setActiveBorderColor(ns::Ref<ns::Color> color)
{
    activeBorderColor_ = std::move(color);
    updateControlView();
}

void KLTextFieldCell::setBorderWidth(double width)
{
    borderWidth_ = std::max(0.0, width);
    updateControlView();
}

void KLTextFieldCell::setCornerRadius(double radius)
{
    cornerRadius_ = std::max(0.0, radius);
    updateControlView();
}

void KLTextFieldCell::setHorizontalPadding(double padding)
{
    horizontalPadding_ = std::max(0.0, padding);
    updateControlView();
}

void KLTextFieldCell::setPaddingW(double padding)
{
    paddingW_ = std::max(0.0, padding);
    updateControlView();
}

void KLTextFieldCell::drawWithFrame(ns::Rect frame, ns::View* view)
{
    if (!hasCustomBorder()) {
        ns::TextFieldCell::drawWithFrame(frame, view);
        return;
    }
    drawRoundedFieldFrame(*this, frame, view, borderColor_, activeBorderColor_, borderWidth_, cornerRadius_);
}

void KLTextFieldCell::drawRoundedFieldFrame(ns::TextFieldCell& cell, ns::Rect frame, ns::View* view,
                                            const ns::Ref<ns::Color>& border, const ns::Ref<ns::Color>& active,
                                            double width, double radius)
{
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    const bool flipped = view && view->isFlipped();
    auto path = kl_path::getBezierPath(frame, kl_path::KLBezierPathStyleRoundedRect, radius, width, flipped);
    // Fill, stroke and interior go in this order, because each paints over the one before and the
    // text must end on top.
    if (cell.drawsBackground() && cell.backgroundColor()) {
        context->setFillColor(cell.backgroundColor());
        context->fillPath(*path);
    }
    // The active colour needs both editing and a colour that is set. If the colour chosen is null,
    // no border is stroked.
    ns::Ref<ns::Color> stroke = isEditingIn(view) && active ? active : border;
    if (stroke) {
        context->setStrokeColor(stroke);
        context->strokePath(*path);
    }
    cell.drawInteriorWithFrame(frame, view);
}

ns::Rect KLTextFieldCell::drawingRectForBounds(ns::Rect bounds) const
{
    // With border 1 and padding 8, bounds of 200 by 24 leave 182 by 22 for the text; a paddingW of
    // 20 then cuts the width to 162 and leaves the left edge in place.
    ns::Rect rect = hasCustomBorder() ? ns::insetRect(bounds, borderWidth_ + horizontalPadding_, borderWidth_)
                                      : ns::TextFieldCell::drawingRectForBounds(bounds);
    rect.size.width = std::max(0.0, rect.size.width - paddingW_);
    return rect;
}
