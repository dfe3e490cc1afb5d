// The window's backing scale and telling its views when it changes.
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <vector>

namespace ns {

namespace {

void windowBackingScaleCollect(View* view, std::vector<Ref<View>>* out)
{
    out->push_back(ns::protect(view));
    for (const auto& sub : view->subviews())
        windowBackingScaleCollect(sub.get(), out);
}

} // namespace

double Window::backingScaleFactor() const
{
    if (backingScaleOverride_ > 0)
        return backingScaleOverride_;
    auto s = screen();
    return s && s->backingScaleFactor() > 0 ? s->backingScaleFactor() : 1.0;
}

void Window::setBackingScaleFactorForTesting(double scale)
{
    const double old = backingScaleFactor();
    backingScaleOverride_ = scale > 0 ? scale : 0;
    backingScaleMayHaveChanged(old);
}

void Window::backingScaleMayHaveChanged(double oldScale)
{
    if (backingScaleFactor() == oldScale || !contentView_)
        return;
    auto protect = ns::protect(this);
    // A snapshot, top down: a view may rearrange its subviews as it redraws.
    std::vector<Ref<View>> views;
    windowBackingScaleCollect(contentView_.get(), &views);
    for (const auto& view : views)
        if (view->window() == this)
            view->viewDidChangeBackingProperties();
}

} // namespace ns
