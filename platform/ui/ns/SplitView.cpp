/*
 * Shares its bounds among its subviews along one axis, with dividers between them. Drags, double
 * clicks, resizes, accessibility steps and restored frames are worked out as one length and one
 * state per pane, which applyLayout turns into frames. That happens inside resizeBracketed, which
 * tells the delegate and observers before and after and then saves the frames. A delegate that
 * lays out the panes itself replaces applyLayout but stays within the bracket. A collapsed pane is
 * hidden and listed in collapsed_, and its frame keeps the last size for its return.
 */
#include "ns/SplitView.h"

#include "ns/AccessibilityElement.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Log.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <utility>

namespace ns {

const char* const SplitViewWillResizeSubviewsNotification = "NSSplitViewWillResizeSubviewsNotification";
const char* const SplitViewDidResizeSubviewsNotification = "NSSplitViewDidResizeSubviewsNotification";
const char* const SplitViewDividerIndexKey = "NSSplitViewDividerIndex";

namespace {

constexpr float kDefaultHoldingPriority = 250;
// A thin divider is hard to hit: it takes the mouse this far either side.
constexpr double kThinDividerGrab = 2;

// One frame as saved: "x, y, width, height, collapsed, hidden" with YES/NO.
bool parseSavedFrame(const std::string& text, Rect& frame, bool& collapsed)
{
    // The text "0, 0, 120, 300, NO, NO" gives a frame 120 wide and 300 high that is not collapsed.
    // The outputs are written only as far as parsing gets, so callers must ignore them on false.
    double numbers[4];
    const char* p = text.c_str();
    for (double& n : numbers) {
        char* end = nullptr;
        n = std::strtod(p, &end);
        // strtod leaves the end at the start when it finds no number.
        if (end == p)
            return false;
        p = end;
        while (*p == ' ' || *p == ',')
            ++p;
    }
    if (numbers[2] < 0 || numbers[3] < 0)
        return false;
    // Only the collapsed word is read; the hidden one after it has no effect on the result.
    const std::string rest = p;
    if (rest.rfind("YES", 0) == 0)
        collapsed = true;
    else if (rest.rfind("NO", 0) == 0)
        collapsed = false;
    else
        return false;
    frame = Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

} // namespace

SplitView::SplitView(Rect frame) : View(frame) {}

// Configuration ---------------------------------------------------------------------------------

void SplitView::setVertical(bool vertical)
{
    if (vertical == vertical_)
        return;
    vertical_ = vertical;
    // The panes' lengths are now read along the other axis. Panes that stood side by side with
    // equal heights therefore get equal shares when stacked, whatever their widths were.
    adjustSubviews();
}

void SplitView::setDividerStyle(SplitViewDividerStyle style)
{
    if (style == style_)
        return;
    style_ = style;
    // Another thickness leaves more or less room for the panes.
    adjustSubviews();
}

double SplitView::dividerThickness() const
{
    switch (style_) {
    case SplitViewDividerStyle::Thin:
        return 1;
    case SplitViewDividerStyle::PaneSplitter:
        return 10;
    case SplitViewDividerStyle::Thick:
        break;
    }
    return 9;
}

Ref<Color> SplitView::dividerColor() const
{
    return Color::separatorColor();
}

float SplitView::holdingPriorityForSubviewAtIndex(long index) const
{
    // An index without a priority of its own gets the default, whether or not there is a pane
    // there.
    return index >= 0 && size_t(index) < holding_.size() ? holding_[size_t(index)] : kDefaultHoldingPriority;
}

void SplitView::setHoldingPriority(float priority, long index)
{
    if (index < 0)
        return;
    // Priorities go by position, not by pane. Setting 300 for index 2 on an empty list stores 250,
    // 250, 300.
    if (holding_.size() <= size_t(index))
        holding_.resize(size_t(index) + 1, kDefaultHoldingPriority);
    holding_[size_t(index)] = priority;
}

// Panes and dividers ----------------------------------------------------------------------------

bool SplitView::isSubviewCollapsed(const View* subview) const
{
    // Compares addresses only, so the subview is not touched.
    return std::find(collapsed_.begin(), collapsed_.end(), subview) != collapsed_.end();
}

std::vector<double> SplitView::paneLengths() const
{
    std::vector<double> lengths;
    // A hidden pane counts as zero here although its frame may still hold its former size.
    for (const auto& pane : subviews())
        lengths.push_back(pane->isHidden() ? 0 : axisLength(pane->frame()));
    return lengths;
}

double SplitView::positionOfDividerAtIndex(long index) const
{
    const auto lengths = paneLengths();
    if (index < 0 || size_t(index) + 1 >= lengths.size())
        return 0;
    // Adds up the panes up to and including this one and the dividers between them: panes of 100
    // and 80 with 9-point dividers put divider 1 at 189. Hidden panes add no length, but their
    // dividers still count.
    double position = axisStart(bounds());
    for (size_t j = 0; j <= size_t(index); ++j)
        position += lengths[j] + (j > 0 ? dividerThickness() : 0);
    return position;
}

double SplitView::minPossiblePositionOfDividerAtIndex(long index) const
{
    // The first divider can go back to the start of the bounds; a later one stops where the
    // divider before it ends.
    if (index <= 0)
        return axisStart(bounds());
    return positionOfDividerAtIndex(index - 1) + dividerThickness();
}

double SplitView::maxPossiblePositionOfDividerAtIndex(long index) const
{
    const long last = long(subviews().size()) - 1;
    // Of three panes, divider 0 is bounded by the start of divider 1, and divider 1 by the end of
    // the bounds. The divider's own thickness comes off because positions name its leading edge.
    const double end = index + 1 < last ? positionOfDividerAtIndex(index + 1)
                                        : axisStart(bounds()) + axisLength(bounds());
    return end - dividerThickness();
}

Rect SplitView::rectOfDividerAtIndex(long index) const
{
    const Rect b = bounds();
    const double position = positionOfDividerAtIndex(index);
    return vertical_ ? Rect(position, minY(b), dividerThickness(), b.size.height)
                     : Rect(minX(b), position, b.size.width, dividerThickness());
}

std::vector<SplitView::PaneState> SplitView::paneStates() const
{
    std::vector<PaneState> states;
    // Collapsed is tested first because a collapsed pane is hidden too, and would otherwise pass
    // for one hidden by other means.
    for (const auto& pane : subviews())
        states.push_back(isSubviewCollapsed(pane.get()) ? PaneState::Collapsed
                         : pane->isHidden()              ? PaneState::Hidden
                                                         : PaneState::Shown);
    return states;
}

void SplitView::setPosition(double position, long index)
{
    const size_t count = subviews().size();
    if (index < 0 || size_t(index) + 1 >= count)
        return;
    auto protect = ns::protect(this);  // the delegate and observers call out
    auto delegate = ns::protect(delegate_);
    const size_t i = size_t(index);
    // The range lies between the neighbouring dividers, so a move only trades room between the two
    // panes beside this divider.
    const double low = minPossiblePositionOfDividerAtIndex(index);
    // When the dividers alone overfill the bounds the upper end could fall below the lower one,
    // which std::clamp does not allow.
    const double high = std::max(low, maxPossiblePositionOfDividerAtIndex(index));
    double minimum = delegate ? delegate->splitViewConstrainMinCoordinate(this, low, index) : low;
    double maximum = delegate ? delegate->splitViewConstrainMaxCoordinate(this, high, index) : high;
    // The delegate may narrow the range but not widen it. The maximum is clamped from the minimum
    // up, so contradictory answers still leave a valid range.
    minimum = std::clamp(minimum, low, high);
    maximum = std::clamp(maximum, minimum, high);
    auto canCollapse = [&](size_t pane) {
        return delegate && delegate->splitViewCanCollapseSubview(this, subviews()[pane].get());
    };

    auto states = paneStates();
    auto lengths = paneLengths();
    // With a range of 0 to 200 and a delegate minimum of 100, the halfway mark is 50: a position
    // of 40 collapses a pane that may collapse, while 60 goes back to 100.
    if (position < minimum) {
        // Past the limit: the pane collapses when allowed and the position
        // is nearer the edge than the limit.
        if (canCollapse(i) && position < (low + minimum) / 2) {
            states[i] = PaneState::Collapsed;
            position = low;
        } else {
            position = minimum;
        }
    } else if (position > maximum) {
        if (canCollapse(i + 1) && position > (maximum + high) / 2) {
            states[i + 1] = PaneState::Collapsed;
            position = high;
        } else {
            position = maximum;
        }
    }
    // The two lengths add up to high minus low wherever the divider lands, so the panes further
    // out keep their places. A pane that has just collapsed comes out at exactly zero.
    lengths[i] = position - low;
    lengths[i + 1] = high - position;
    // Zero length is what keeps a pane collapsed; dragging the divider away from the edge shows it
    // again.
    for (size_t j : {i, i + 1})
        if (states[j] == PaneState::Collapsed && lengths[j] > 0)
            states[j] = PaneState::Shown;  // given room back
    applyLayout(lengths, states, index);
}

void SplitView::adjustSubviews()
{
    auto protect = ns::protect(this);
    const auto states = paneStates();
    auto lengths = paneLengths();
    if (lengths.empty())
        return;
    // What is left for panes once a divider between each pair is taken off, hidden panes included.
    double room = std::max(0.0, axisLength(bounds()) - double(lengths.size() - 1) * dividerThickness());
    // Panes the delegate keeps as they are leave the rest of the room to the others.
    auto delegate = ns::protect(delegate_);
    std::vector<bool> adjustable(lengths.size(), false);
    for (size_t j = 0; j < lengths.size(); ++j)
        adjustable[j] = states[j] == PaneState::Shown &&
                        (!delegate || delegate->splitViewShouldAdjustSizeOfSubview(this, subviews()[j].get()));
    // If the delegate holds every shown pane fixed, its wish is dropped and they all adjust, since
    // otherwise nothing could fill the bounds.
    if (std::find(adjustable.begin(), adjustable.end(), true) == adjustable.end()) {
        for (size_t j = 0; j < lengths.size(); ++j)
            adjustable[j] = states[j] == PaneState::Shown;
    }
    // Fixed panes are served first and the others share the remainder, down to zero.
    for (size_t j = 0; j < lengths.size(); ++j) {
        if (states[j] == PaneState::Shown && !adjustable[j])
            room -= lengths[j];
    }
    room = std::max(0.0, room);
    double total = 0;
    size_t count = 0;
    for (size_t j = 0; j < lengths.size(); ++j) {
        if (adjustable[j]) {
            total += lengths[j];
            ++count;
        }
    }
    // Panes keep their proportions: lengths of 100 and 300 in a room of 200 become 50 and 150.
    // When they all start from zero there is no proportion to keep, so they share equally.
    for (size_t j = 0; j < lengths.size(); ++j) {
        if (adjustable[j])
            lengths[j] = total > 0 ? lengths[j] * room / total : room / double(count);
    }
    applyLayout(lengths, states, std::nullopt);
}

void SplitView::resizeSubviewsWithOldSize(Size oldSize)
{
    if (subviews().empty())
        return;
    auto protect = ns::protect(this);
    // The delegate sets the frames itself; the bracket still supplies the notifications, the
    // redraw and the saving.
    if (auto delegate = ns::protect(delegate_); delegate && delegate->respondsToSplitViewResizeSubviewsWithOldSize()) {
        resizeBracketed(std::nullopt, [&] { delegate->splitViewResizeSubviewsWithOldSize(this, oldSize); });
        return;
    }
    const auto states = paneStates();
    auto lengths = paneLengths();
    const double room = std::max(0.0, axisLength(bounds()) - double(lengths.size() - 1) * dividerThickness());
    // Positive when the panes have to grow, negative when they have to shrink. It is measured from
    // the current frames, so the old size is not needed.
    double change = room - std::accumulate(lengths.begin(), lengths.end(), 0.0);
    // The panes that may change, grouped by holding priority, lowest first:
    // a group takes what it can before the next is asked.
    auto delegate = ns::protect(delegate_);
    std::map<float, std::vector<size_t>> groups;
    for (size_t j = 0; j < lengths.size(); ++j)
        if (states[j] == PaneState::Shown &&
            (!delegate || delegate->splitViewShouldAdjustSizeOfSubview(this, subviews()[j].get())))
            groups[holdingPriorityForSubviewAtIndex(long(j))].push_back(j);
    // With no pane free to change, all shown panes form one group; its key does not matter as it
    // is the only one.
    if (groups.empty())
        for (size_t j = 0; j < lengths.size(); ++j)
            if (states[j] == PaneState::Shown)
                groups[0].push_back(j);
    // The map runs from low priority to high. To lose 100 points, a first group of 60 goes down to
    // zero and the next gives up the remaining 40; a gain goes entirely to the first group.
    for (const auto& [priority, panes] : groups) {
        if (change == 0)
            break;
        double size = 0;
        for (size_t j : panes)
            size += lengths[j];
        // Growing, the group takes it all; shrinking, at most its size.
        const double taken = change > 0 ? change : std::max(change, -size);
        // Within a group the change is split in proportion to length, or equally when its panes
        // have no length yet.
        for (size_t j : panes)
            lengths[j] += size > 0 ? taken * lengths[j] / size : taken / double(panes.size());
        change -= taken;
    }
    applyLayout(lengths, states, std::nullopt);
}

void SplitView::resizeBracketed(std::optional<long> movedDivider, const std::function<void()>& change)
{
    auto protect = ns::protect(this);  // the delegate, observers and hide hooks call out
    Dict info;
    // Listeners find a divider index only when one particular divider was moved, not after a
    // general resize.
    if (movedDivider)
        info[SplitViewDividerIndexKey] = Value(int64_t(*movedDivider));
    const Notification will(SplitViewWillResizeSubviewsNotification, this, info);
    // The delegate hears first and observers second, both while the old frames are still in place.
    if (auto delegate = ns::protect(delegate_))
        delegate->splitViewWillResizeSubviews(will);
    NotificationCenter::defaultCenter().postNotificationName(SplitViewWillResizeSubviewsNotification, this, info);

    change();
    setNeedsDisplay(true);

    const Notification did(SplitViewDidResizeSubviewsNotification, this, info);
    // The delegate is fetched again because the change may have replaced or cleared it.
    if (auto delegate = ns::protect(delegate_))
        delegate->splitViewDidResizeSubviews(did);
    NotificationCenter::defaultCenter().postNotificationName(SplitViewDidResizeSubviewsNotification, this, info);
    // Saved last, so that adjustments made by the delegate or observers in response are included.
    saveFrames();
}

void SplitView::applyLayout(const std::vector<double>& lengths, const std::vector<PaneState>& states,
                            std::optional<long> movedDivider)
{
    resizeBracketed(movedDivider, [&] {
        const Rect b = bounds();
        const double thickness = dividerThickness();
        double offset = axisStart(b);
        auto panes = subviews();  // hiding calls out
        for (size_t j = 0; j < panes.size() && j < lengths.size() && j < states.size(); ++j) {
            View* pane = panes[j].get();
            // A callback earlier in the loop may have removed this pane from the view.
            if (pane->superview() != this)
                continue;
            if (states[j] == PaneState::Shown) {
                const double length = std::max(0.0, lengths[j]);
                // The frame is set before the pane is shown, so it does not reappear at its old
                // size.
                pane->setFrame(vertical_ ? Rect(offset, minY(b), length, b.size.height)
                                         : Rect(minX(b), offset, b.size.width, length));
                setCollapsed(pane, false);
                offset += length;
            } else if (states[j] == PaneState::Collapsed) {
                // The frame is left alone, and a double click reads the length to return to from
                // it.
                setCollapsed(pane, true);
            }
            // Added after hidden panes as well, which keeps the frames in step with
            // positionOfDividerAtIndex.
            offset += thickness;
        }
    });
}

void SplitView::setCollapsed(View* pane, bool collapsed)
{
    if (collapsed == isSubviewCollapsed(pane))
        return;
    // The list is updated before the pane is hidden or shown, so code called by that change
    // already sees the new state.
    if (collapsed)
        collapsed_.push_back(pane);
    else
        std::erase(collapsed_, pane);
    pane->setHidden(collapsed);
}

void SplitView::willRemoveSubview(View* subview)
{
    // The list goes by address, so an entry must not stay behind after the pane leaves; added
    // again, the pane would count as collapsed.
    std::erase(collapsed_, subview);
    View::willRemoveSubview(subview);
}

// Mouse -----------------------------------------------------------------------------------------

std::optional<long> SplitView::dividerAt(Point point) const
{
    auto delegate = ns::protect(delegate_);
    const long dividers = long(subviews().size()) - 1;
    // Where grab areas overlap, the divider with the lower index gets the mouse.
    for (long i = 0; i < dividers; ++i) {
        const Rect drawn = rectOfDividerAtIndex(i);
        // A thin divider drawn from 100 to 101 is proposed as 98 to 103. The delegate sees both
        // rectangles and may return another; an empty one makes the divider impossible to grab.
        Rect proposed = drawn;
        if (style_ == SplitViewDividerStyle::Thin)
            proposed = vertical_ ? insetRect(drawn, -kThinDividerGrab, 0) : insetRect(drawn, 0, -kThinDividerGrab);
        const Rect effective = delegate ? delegate->splitViewEffectiveRectForDrawnRectOfDividerAtIndex(
                                              const_cast<SplitView*>(this), proposed, drawn, i)
                                        : proposed;
        if (!isEmpty(effective) && pointInRect(point, effective))
            return i;
    }
    return std::nullopt;
}

View* SplitView::hitTest(Point pointInSuperview)
{
    View* hit = View::hitTest(pointInSuperview);
    // Points outside the view, or already its own, need no divider test.
    if (!hit || hit == this)
        return hit;
    // A divider takes the mouse even where its grab area overlaps a pane.
    return dividerAt(convertPointFromView(pointInSuperview, superview())) ? this : hit;
}

void SplitView::mouseDown(Event& event)
{
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    const auto divider = dividerAt(p);
    if (!divider) {
        View::mouseDown(event);
        return;
    }
    if (event.clickCount() == 2) {
        // The first press of the double click started a drag, which must not go on once the pane
        // has collapsed or returned.
        dragged_.reset();
        toggleCollapseForDoubleClick(*divider);
        return;
    }
    dragged_ = divider;
    // Remembers where on the divider it was taken, so it does not jump to the pointer: taken at
    // 104 with the divider at 100, a drag to 150 moves it to 146.
    grabOffset_ = (vertical_ ? p.x : p.y) - positionOfDividerAtIndex(*divider);
}

void SplitView::toggleCollapseForDoubleClick(long index)
{
    auto protect = ns::protect(this);  // the delegate calls out
    const size_t i = size_t(index);
    auto panes = subviews();
    if (i + 1 >= panes.size())
        return;
    // A collapsed pane beside the divider comes back at its last size.
    for (size_t j : {i, i + 1}) {
        if (!isSubviewCollapsed(panes[j].get()))
            continue;
        // The frame still has the length from before the collapse. With an upper end of 200, a
        // right pane of 60 comes back by moving the divider to 140.
        const double length = axisLength(panes[j]->frame());
        const double low = minPossiblePositionOfDividerAtIndex(index);
        const double high = std::max(low, maxPossiblePositionOfDividerAtIndex(index));
        setPosition(j == i ? low + length : high - length, index);
        return;
    }
    auto delegate = ns::protect(delegate_);
    if (!delegate)
        return;
    for (size_t j : {i, i + 1}) {
        View* pane = panes[j].get();
        if (pane->superview() != this || pane->isHidden())
            continue;
        // The pane before the divider is offered first, and the one after it only if that is
        // refused. Both questions have to be answered yes.
        if (!delegate->splitViewCanCollapseSubview(this, pane) ||
            !delegate->splitViewShouldCollapseSubviewForDoubleClickOnDividerAtIndex(this, pane, index))
            continue;
        if (subviews().size() != panes.size() || subviews()[j].get() != pane)
            return;  // the delegate changed the panes
        auto states = paneStates();
        auto lengths = paneLengths();
        // The neighbour takes the room and the divider.
        const size_t other = j == i ? i + 1 : i;
        // The collapsed pane's own length need not be cleared, since applyLayout uses lengths only
        // for shown panes.
        lengths[other] += lengths[j];
        states[j] = PaneState::Collapsed;
        applyLayout(lengths, states, index);
        return;
    }
}

void SplitView::mouseDragged(Event& event)
{
    if (!dragged_)
        return;
    auto protect = ns::protect(this);
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    double position = (vertical_ ? p.x : p.y) - grabOffset_;
    // The delegate can adjust the position first, for example to a grid; setPosition still applies
    // the limits to its answer.
    if (auto delegate = ns::protect(delegate_))
        position = delegate->splitViewConstrainSplitPosition(this, position, *dragged_);
    setPosition(position, *dragged_);
}

void SplitView::mouseUp(Event&)
{
    dragged_.reset();
}

// Drawing ---------------------------------------------------------------------------------------

void SplitView::drawRect(Rect)
{
    auto delegate = ns::protect(delegate_);
    const long dividers = long(subviews().size()) - 1;
    // A divider the delegate hides is not drawn but keeps its thickness in the layout.
    for (long i = 0; i < dividers; ++i)
        if (!delegate || !delegate->splitViewShouldHideDividerAtIndex(this, i))
            drawDividerInRect(rectOfDividerAtIndex(i));
}

void SplitView::drawDividerInRect(Rect rect)
{
    if (Ref<Color> color = dividerColor())
        color->setFill();
    rectFill(rect);
}

// Accessibility ---------------------------------------------------------------------------------

bool SplitView::isAccessibilityElement() const
{
    const Value set = accessibility(AccessibilityAttribute::Element);
    // Counts as an element unless a value was set explicitly.
    return set.isNil() ? true : set.toBool();
}

Ref<AccessibilityElement> SplitView::accessibilitySplitterAtIndex(long index) const
{
    if (index < 0 || size_t(index) + 1 >= subviews().size())
        return {};
    // Elements are made on first request and kept, so a divider keeps the same element between
    // calls. Resizing drops those of dividers that no longer exist.
    splitters_.resize(subviews().size() - 1);
    auto& element = splitters_[size_t(index)];
    if (!element) {
        auto* self = const_cast<SplitView*>(this);
        element = make<AccessibilityElement>();
        element->setAccessibilityRole(AccessibilityRole::Splitter);
        element->setAccessibilityParent(self);
        // The view keeps the element and the element keeps its handlers, so a strong reference
        // here would form a cycle and keep the view alive.
        Weak<SplitView> weakSelf = weakRef(self);
        element->incrementHandler = [weakSelf, index] {
            auto split = weakSelf.lock();
            // True means the view still exists and took the request, even if the divider was
            // already at its limit.
            return split && (split->stepSplitter(index, kSplitterStep), true);
        };
        element->decrementHandler = [weakSelf, index] {
            auto split = weakSelf.lock();
            return split && (split->stepSplitter(index, -kSplitterStep), true);
        };
    }
    // Value and frame are refreshed on each request, because the divider may have moved since the
    // element was made.
    element->setAccessibilityValue(Value(positionOfDividerAtIndex(index)));
    const Rect rect = rectOfDividerAtIndex(index);
    element->setAccessibilityFrame(window() ? convertRectToScreen(rect) : rect);
    return element;
}

std::vector<Ref<Object>> SplitView::accessibilityChildren() const
{
    auto children = View::accessibilityChildren();
    // Children that were set explicitly are returned as they are, without splitters.
    if (hasExplicitAccessibilityChildren())
        return children;
    auto delegate = ns::protect(delegate_);
    const long dividers = long(subviews().size()) - 1;
    for (long i = 0; i < dividers; ++i) {
        if (delegate && delegate->splitViewShouldHideDividerAtIndex(const_cast<SplitView*>(this), i))
            continue;
        if (auto splitter = accessibilitySplitterAtIndex(i))
            children.push_back(splitter);
    }
    return children;
}

void SplitView::stepSplitter(long index, double by)
{
    auto protect = ns::protect(this);
    setPosition(positionOfDividerAtIndex(index) + by, index);
    // Fetching the element again brings its value up to date before the change is announced.
    if (auto splitter = accessibilitySplitterAtIndex(index))
        accessibilityPostNotification(splitter.get(), AccessibilityValueChangedNotification);
}

// Autosave --------------------------------------------------------------------------------------

std::string SplitView::defaultsKey() const
{
    return "NSSplitView Subview Frames " + autosaveName_;
}

void SplitView::setAutosaveName(std::string name)
{
    if (name == autosaveName_)
        return;
    autosaveName_ = std::move(name);
    // Frames stored under the new name are applied at once, so the panes should be in place before
    // the name is set.
    restoreFrames();
}

void SplitView::saveFrames() const
{
    if (autosaveName_.empty())
        return;
    Array frames;
    // One string per pane in subview order. A collapsed pane is stored with the size it had
    // before, so that it can return to it in a later run.
    for (const auto& pane : subviews()) {
        const Rect f = pane->frame();
        char text[160];
        std::snprintf(text, sizeof text, "%f, %f, %f, %f, %s, %s", f.origin.x, f.origin.y, f.size.width,
                      f.size.height, isSubviewCollapsed(pane.get()) ? "YES" : "NO", pane->isHidden() ? "YES" : "NO");
        frames.emplace_back(std::string(text));
    }
    UserDefaults::standardUserDefaults()->setObject(Value(std::move(frames)), defaultsKey());
}

void SplitView::restoreFrames()
{
    if (autosaveName_.empty())
        return;
    const auto saved = UserDefaults::standardUserDefaults()->stringArrayForKey(defaultsKey());
    // Frames are matched to panes by position alone, so a different number of panes makes them
    // unusable.
    if (!saved || saved->size() != subviews().size())
        return;
    auto states = paneStates();
    std::vector<double> lengths;
    for (size_t j = 0; j < saved->size(); ++j) {
        Rect frame;
        bool collapsed = false;
        // All strings are parsed before anything is applied, so one damaged entry leaves the whole
        // layout as it was.
        if (!parseSavedFrame((*saved)[j], frame, collapsed)) {
            Log::write(LogSeverity::Warning, "SplitView", "ignoring the damaged saved frames of \"" + autosaveName_ + "\"");
            return;
        }
        lengths.push_back(axisLength(frame));
        // A pane hidden by other means stays hidden; the saved state only decides between
        // collapsed and shown.
        if (states[j] != PaneState::Hidden)
            states[j] = collapsed ? PaneState::Collapsed : PaneState::Shown;
    }
    auto protect = ns::protect(this);
    applyLayout(lengths, states, std::nullopt);
    // Saved for another size: the panes keep their proportions.
    const double room = axisLength(bounds()) - double(lengths.size() - 1) * dividerThickness();
    double used = 0;
    for (size_t j = 0; j < lengths.size(); ++j)
        used += states[j] == PaneState::Shown ? lengths[j] : 0;
    // The tolerance ignores rounding from the saved text. Lengths of 120 and 240 restored into a
    // room of 180 are scaled to 60 and 120.
    if (!equalRects(Rect(0, 0, used, 0), Rect(0, 0, room, 0), 1e-6))
        adjustSubviews();
}

} // namespace ns
