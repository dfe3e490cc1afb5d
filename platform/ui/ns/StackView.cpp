#include "ns/StackView.h"

#include "ns/LayoutConstraint.h"

#include <algorithm>
#include <utility>

namespace ns {

StackView::StackView(Rect frame) : View(frame), alignment_(LayoutAttribute::CenterY) {}

Ref<StackView> StackView::stackViewWithViews(const std::vector<Ref<View>>& views)
{
    auto stack = make<StackView>();
    stack->setViews(views);
    return stack;
}

// Settings ------------------------------------------------------------------------------------

void StackView::changed()
{
    invalidateIntrinsicContentSize();
    setNeedsLayout(true);
}

void StackView::setOrientation(UserInterfaceLayoutOrientation orientation)
{
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    // Each orientation has its own natural alignment, as on the platform.
    alignment_ = horizontal() ? LayoutAttribute::CenterY : LayoutAttribute::CenterX;
    changed();
}

void StackView::setAlignment(LayoutAttribute alignment)
{
    alignment_ = alignment;
    changed();
}

void StackView::setSpacing(double spacing)
{
    spacing_ = spacing;
    changed();
}

void StackView::setEdgeInsets(EdgeInsets insets)
{
    insets_ = insets;
    changed();
}

// Arranged views ------------------------------------------------------------------------------

void StackView::addArrangedSubview(Ref<View> view)
{
    insertArrangedSubview(std::move(view), long(arranged_.size()));
}

void StackView::insertArrangedSubview(Ref<View> view, long index)
{
    if (!view || view.get() == this)
        return;
    std::erase(arranged_, view);
    const auto at = size_t(std::clamp(index, 0L, long(arranged_.size())));
    arranged_.insert(arranged_.begin() + long(at), view);
    if (view->superview() != this)
        addSubview(view);
    changed();
}

void StackView::removeArrangedSubview(View* view)
{
    const auto before = arranged_.size();
    std::erase_if(arranged_, [&](const Ref<View>& v) { return v.get() == view; });
    if (arranged_.size() != before)
        changed();
}

void StackView::setViews(const std::vector<Ref<View>>& views)
{
    auto protect = ns::protect(this);  // removing views calls out
    auto old = arranged_;
    for (const auto& v : old)
        if (std::find(views.begin(), views.end(), v) == views.end())
            v->removeFromSuperview();
    arranged_.clear();
    for (const auto& v : views)
        addArrangedSubview(v);
    changed();
}

void StackView::willRemoveSubview(View* subview)
{
    removeArrangedSubview(subview);
    View::willRemoveSubview(subview);
}

void StackView::subviewDidChangeHidden(View* subview)
{
    const bool arranged = std::any_of(arranged_.begin(), arranged_.end(),
                                      [subview](const Ref<View>& view) { return view.get() == subview; });
    if (!arranged)
        return;
    invalidateIntrinsicContentSize();
    setNeedsLayout(true);
}

// Layout ----------------------------------------------------------------------------------------

Size StackView::naturalSize(const View& view)
{
    const Size intrinsic = view.intrinsicContentSize();
    const Size frame = view.frame().size;
    return Size(intrinsic.width == ViewNoIntrinsicMetric ? frame.width : intrinsic.width,
                intrinsic.height == ViewNoIntrinsicMetric ? frame.height : intrinsic.height);
}

Size StackView::intrinsicContentSize() const
{
    double along = 0;
    double across = 0;
    int shown = 0;
    for (const auto& v : arranged_) {
        if (v->isHidden())
            continue;
        const Size size = naturalSize(*v);
        along += horizontal() ? size.width : size.height;
        across = std::max(across, horizontal() ? size.height : size.width);
        ++shown;
    }
    if (shown > 1)
        along += spacing_ * (shown - 1);
    return horizontal() ? Size(along + insets_.left + insets_.right, across + insets_.top + insets_.bottom)
                        : Size(across + insets_.left + insets_.right, along + insets_.top + insets_.bottom);
}

void StackView::layout()
{
    auto protect = ns::protect(this);  // frame observers call out
    const Rect b = bounds();
    const Rect inner(minX(b) + insets_.left, minY(b) + insets_.top,
                     std::max(0.0, b.size.width - insets_.left - insets_.right),
                     std::max(0.0, b.size.height - insets_.top - insets_.bottom));
    double cursor = horizontal() ? minX(inner) : minY(inner);
    auto views = arranged_;
    for (const auto& v : views) {
        if (v->isHidden() || v->superview() != this)
            continue;
        Size size = naturalSize(*v);
        Rect frame;
        if (horizontal()) {
            double y = minY(inner);
            switch (alignment_) {
            case LayoutAttribute::Bottom:
                y = maxY(inner) - size.height;
                break;
            case LayoutAttribute::CenterY:
                y = minY(inner) + (inner.size.height - size.height) / 2;
                break;
            case LayoutAttribute::Height:
                size.height = inner.size.height;
                break;
            default:
                break;
            }
            frame = Rect(cursor, y, size.width, size.height);
            cursor += size.width + spacing_;
        } else {
            double x = minX(inner);
            switch (alignment_) {
            case LayoutAttribute::Trailing:
            case LayoutAttribute::Right:
                x = maxX(inner) - size.width;
                break;
            case LayoutAttribute::CenterX:
                x = minX(inner) + (inner.size.width - size.width) / 2;
                break;
            case LayoutAttribute::Width:
                size.width = inner.size.width;
                break;
            default:
                break;
            }
            frame = Rect(x, cursor, size.width, size.height);
            cursor += size.height + spacing_;
        }
        v->setFrame(frame);
    }
}

} // namespace ns
