/*
 * Lays out the visible buttons in one pass, keeping a running x and a line count. The line count
 * is the link to intrinsicContentSize, which computes its height from the last layout and not from
 * a fresh one. On systems without wrapping, controls are sized to fit and stay on one line at the
 * top.
 */
#include "main_window/widgets/KLButtonsContainarView.h"

#include "KCommonUI/KLExtensions.h"

#include "ns/Control.h"
#include "ns/ProcessInfo.h"

#include <cmath>

KLButtonsContainarView::KLButtonsContainarView(ns::Rect frame) : ns::View(frame)
{
}

bool KLButtonsContainarView::wrapsLines()
{
    // An unreadable version reads as 0.0.0, which takes the older path.
    return ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 12, 0});
}

std::vector<ns::View*> KLButtonsContainarView::arrangedViews() const
{
    std::vector<ns::View*> views;
    for (const auto& view : subviews())
        if (!view->isHidden() && !kl_view::stackViewEscape(view.get()))
            views.push_back(view.get());
    return views;
}

void KLButtonsContainarView::layout()
{
    ns::View::layout();
    auto views = arrangedViews();
    const bool wraps = wrapsLines();
    if (!wraps) {
        for (ns::View* view : views)
            if (auto* control = dynamic_cast<ns::Control*>(view))
                control->sizeToFit();
    }
    const double maxHeight = kl_view::maxHeightOfViews(views);
    const double width = bounds().size.width;
    double x = 0;
    uint64_t line = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        ns::View* view = views[i];
        const ns::Size size = view->frame().size;
        double y = 0;
        if (wraps) {
            if (x + size.width > width) {
                ++line;
                x = 0;
            }
            y = (spacing_ + maxHeight) * static_cast<double>(line) + std::floor(std::fabs(maxHeight - size.height) / 2);
        }
        view->setFrame(ns::Rect(x, y, size.width, size.height));
        x += size.width;
        if (i + 1 < views.size())
            x += spacing_;
    }
    // Asks for a new size only when the count changed, so a settled layout does not trigger
    // another.
    if (line != lineNumber_) {
        lineNumber_ = line;
        invalidateIntrinsicContentSize();
    }
}

ns::Size KLButtonsContainarView::intrinsicContentSize() const
{
    const double width = frame().size.width;
    if (!wrapsLines())
        return {width, kLegacyHeight};
    const double maxHeight = kl_view::maxHeightOfViews(arrangedViews());
    const double lines = static_cast<double>(lineNumber_);
    // Two breaks, spacing 10 and maxHeight 30 give 20 + 90 = 110.
    return {width, lines * spacing_ + maxHeight * (lines + 1)};
}
