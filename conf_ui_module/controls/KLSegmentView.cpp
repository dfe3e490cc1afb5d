/*
 * Keeps a row of segments whose subview list is the one record of the items, so order, count and
 * tag lookups are all read from it. Adding an item, removing one by tag or retitling one ends in
 * relayout, which takes the total width from getNeededWidth and then places the subviews with the
 * same gap. A selection change leaves the widths alone and just redraws the item.
 */
#include "controls/KLSegmentView.h"

#include "controls/KLSegmentItem.h"

#include "ns/Control.h"

#include <algorithm>

namespace conf_segment_view_detail {
constexpr double kDefaultWidth = 50;
constexpr double kDefaultHeight = 30;
constexpr double kGap = 1;
} // namespace conf_segment_view_detail

KLSegmentView::KLSegmentView(ns::Rect frame) : KLTagView(frame)
{
}

void KLSegmentView::init()
{
    namespace d = conf_segment_view_detail;
    setFrame(ns::Rect(0, 0, d::kDefaultWidth, d::kDefaultHeight));
}

ns::Ref<KLSegmentView> KLSegmentView::initWithSegmentCount(long /*count*/)
{
    return nullptr;
}

ns::Ref<KLSegmentView> KLSegmentView::initWithTitle(const std::string& /*title*/)
{
    return nullptr;
}

void KLSegmentView::cleanUp()
{
    // A copy, because removeFromSuperview changes the subview list while the loop runs; its
    // references also keep the views alive until the loop ends.
    const auto items = subviews();
    for (const auto& view : items) {
        if (auto* control = dynamic_cast<ns::Control*>(view.get())) {
            control->setTarget(nullptr);
            control->setAction("");
            control->setActionHandler(nullptr);
        }
        view->removeFromSuperview();
    }
}

void KLSegmentView::addItem(const ns::Ref<KLSegmentItem>& item)
{
    // The null test has to stand here as well: isItemExisted answers false for null and would let
    // it through.
    if (!item || isItemExisted(item.get()))
        return;
    addSubview(item);
    relayout();
}

void KLSegmentView::insetItem(const ns::Ref<KLSegmentItem>& item, long index)
{
    if (!item || isItemExisted(item.get()))
        return;
    const long count = static_cast<long>(subviews().size());
    // With three items in place, index 1 is below 2, so the new item goes above the first one and
    // becomes the second.
    if (index <= 0)
        addSubview(item, ns::WindowOrderingMode::Below, nullptr);
    else if (index < count - 1)
        addSubview(item, ns::WindowOrderingMode::Above, subviews()[size_t(index - 1)].get());
    else
        addSubview(item);
    relayout();
}

void KLSegmentView::removeItemWithTag(int64_t tag)
{
    KLSegmentItem* item = itemWithTag(tag);
    if (!item)
        return;
    item->removeFromSuperview();
    relayout();
}

KLSegmentItem* KLSegmentView::itemWithTag(int64_t tag) const
{
    // The cast passes over subviews that are not segments, though getSegmentCount and the layout
    // still count them.
    for (const auto& view : subviews())
        if (auto* item = dynamic_cast<KLSegmentItem*>(view.get()); item && item->tag() == tag)
            return item;
    return nullptr;
}

long KLSegmentView::indexForItem(const ns::View* item) const
{
    const auto& views = subviews();
    auto found = std::find_if(views.begin(), views.end(), [&](const ns::Ref<ns::View>& v) { return v.get() == item; });
    return found == views.end() ? -1 : static_cast<long>(found - views.begin());
}

long KLSegmentView::getSegmentCount() const
{
    return static_cast<long>(subviews().size());
}

bool KLSegmentView::isItemExisted(const KLSegmentItem* item) const
{
    return item && itemWithTag(item->tag()) != nullptr;
}

void KLSegmentView::changeTitle(const std::string& title, int64_t tag)
{
    KLSegmentItem* item = itemWithTag(tag);
    if (title.empty() || !item || item->title() == title)
        return;
    item->setTitle(title);
    // The fitted width can differ from the old one, so the items after this one have to be moved
    // by relayout.
    item->widthToFit();
    relayout();
}

void KLSegmentView::changeSelectStatus(bool selected, int64_t tag)
{
    KLSegmentItem* item = itemWithTag(tag);
    if (!item || item->isSelected() == selected)
        return;
    item->setSelected(selected);
    item->setNeedsDisplay(true);
}

float KLSegmentView::getNeededWidth() const
{
    namespace d = conf_segment_view_detail;
    const auto& views = subviews();
    // Needed before the gap count below: size() is unsigned, so 0 - 1 would wrap to a huge number.
    if (views.empty())
        return static_cast<float>(d::kDefaultWidth);
    float width = 0;
    for (const auto& view : views)
        width += static_cast<float>(view->frame().size.width);
    // Widths 40, 60 and 50 give 150 plus two gaps, 152.
    return width + static_cast<float>(d::kGap * double(views.size() - 1));
}

void KLSegmentView::relayout()
{
    namespace d = conf_segment_view_detail;
    setFrameSize({getNeededWidth(), frame().size.height});
    // For widths 40, 60 and 50 the origins are 0, 41 and 102, and the last item ends at 152, the
    // width set above.
    double x = 0;
    for (const auto& view : subviews()) {
        view->setFrameOrigin({x, 0});
        x += view->frame().size.width + d::kGap;
    }
}
