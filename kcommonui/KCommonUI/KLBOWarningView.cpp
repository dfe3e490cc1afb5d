/*
 * Shows a wrapped label over a rounded background. Changes to the text, font or offset go through
 * layoutTitle, which measures the label again and centres it vertically; changes to the background
 * or radius only ask for a redraw. sizeToFit measures the text the same way, then sets the height
 * through setFrame, which lays the title out again.
 */
#include "KCommonUI/KLBOWarningView.h"

#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

KLBOWarningView::KLBOWarningView(ns::Rect frame) : ns::View(frame)
{
    // Made here but added to the view only by layoutTitle.
    titleField_ = ns::TextField::wrappingLabelWithString({});
    titleField_->setDrawsBackground(false);
    titleField_->setBordered(false);
    titleField_->setBezeled(false);
    titleField_->setEditable(false);
}

void KLBOWarningView::setTitle(std::string title)
{
    title_ = std::move(title);
    titleField_->setStringValue(title_);
    setAccessibilityLabel(title_);
    layoutTitle();
}

void KLBOWarningView::setTitleColor(ns::Ref<ns::Color> color)
{
    titleField_->setTextColor(std::move(color));
}

void KLBOWarningView::setTitleFont(ns::Ref<ns::Font> font)
{
    titleField_->setFont(std::move(font));
    layoutTitle();
}

void KLBOWarningView::setTitleLeftOffset(double offset)
{
    titleLeftOffset_ = std::max(0.0, offset);
    layoutTitle();
}

void KLBOWarningView::setBackgroundColor(ns::Ref<ns::Color> color)
{
    background_ = std::move(color);
    setNeedsDisplay(true);
}

void KLBOWarningView::setCornerRadius(double radius)
{
    cornerRadius_ = std::max(0.0, radius);
    setNeedsDisplay(true);
}

void KLBOWarningView::sizeToFit()
{
    // The offset counts on both sides: 300 wide with an offset of 12 leaves 276 for the text.
    // sizeToFit and layoutTitle must use the same width, or the height would be fitted to other
    // line breaks.
    const double width = std::max(0.0, frame().size.width - 2 * titleLeftOffset_);
    double textHeight = 0;
    if (ns::Cell* cell = titleField_->cell())
        textHeight = std::ceil(cell->cellSizeForBounds(ns::Rect(0, 0, width, 1e6)).height);
    ns::Rect sized = frame();
    // Text 20 high needs 40 with padding and is raised to 52; text 40 high gives 60.
    sized.size.height = std::max(kMinimumHeight, textHeight + 2 * kVerticalPadding);
    setFrame(sized);
}

void KLBOWarningView::setFrame(ns::Rect frame)
{
    // The base goes first because layoutTitle reads the new bounds.
    ns::View::setFrame(frame);
    layoutTitle();
}

void KLBOWarningView::layoutTitle()
{
    if (!titleField_)
        return;
    // Added on first use: a view takes subviews once it is owned.
    if (!titleField_->superview())
        addSubview(titleField_);
    const ns::Rect b = bounds();
    const double width = std::max(0.0, b.size.width - 2 * titleLeftOffset_);
    double textHeight = 0;
    if (ns::Cell* cell = titleField_->cell())
        textHeight = std::ceil(cell->cellSizeForBounds(ns::Rect(0, 0, width, 1e6)).height);
    // Text taller than the view is held to its height, so the y below can't go negative. In a view
    // 52 high, text 34 high sits at y 9.
    textHeight = std::min(textHeight, b.size.height);
    titleField_->setFrame(ns::Rect(titleLeftOffset_, (b.size.height - textHeight) / 2, width, textHeight));
}

void KLBOWarningView::drawRect(ns::Rect)
{
    // Only the background is skipped; the label is a subview and draws itself.
    if (!background_)
        return;
    background_->setFill();
    ns::BezierPath::withRoundedRect(bounds(), cornerRadius_, cornerRadius_)->fill();
}
