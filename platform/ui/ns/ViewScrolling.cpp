// ns::View: scrolling through the nearest clip view above.
#include "ns/View.h"

#include "ns/ClipView.h"
#include "ns/ScrollView.h"

namespace ns {

namespace {

ClipView* nearestClipView(const View* view)
{
    for (View* v = view->superview(); v; v = v->superview())
        if (auto* clip = dynamic_cast<ClipView*>(v))
            return clip;
    return nullptr;
}

// The least move of a shown span [start, start + length) that shows
// [low, high): none when it shows, else to the near edge; a span longer
// than the shown one shows its start.
double leastMove(double start, double length, double low, double high)
{
    if (high - low > length)
        return low;
    if (low < start)
        return low;
    if (high > start + length)
        return high - length;
    return start;
}

} // namespace

ScrollView* View::enclosingScrollView() const
{
    for (View* v = superview(); v; v = v->superview())
        if (auto* scroll = dynamic_cast<ScrollView*>(v))
            return scroll;
    return nullptr;
}

bool View::scrollRectToVisible(Rect rect)
{
    ClipView* clip = nearestClipView(this);
    if (!clip)
        return false;
    auto protect = ns::protect(clip);  // scrolling calls out to observers
    const Rect target = clip->convertRectFromView(rect, this);
    const Rect shown = clip->bounds();
    const Point origin(leastMove(shown.origin.x, shown.size.width, minX(target), maxX(target)),
                       leastMove(shown.origin.y, shown.size.height, minY(target), maxY(target)));
    if (origin == shown.origin)
        return false;
    clip->scrollToPoint(origin);
    return clip->bounds().origin != shown.origin;
}

void View::scrollPoint(Point point)
{
    ClipView* clip = nearestClipView(this);
    if (!clip)
        return;
    auto protect = ns::protect(clip);
    clip->scrollToPoint(clip->convertPointFromView(point, this));
}

} // namespace ns
