/*
 * Keeps an ordered list of tab items, shows the view of the selected one as a subview, and draws
 * and tracks the tabs itself. Mouse, arrow keys, accessibility presses and the removal of the
 * selected item all end in selectTabViewItem(), which asks the delegate, swaps the views and
 * updates the item states. Tab positions are not stored: drawing, hit testing and accessibility
 * compute them through rectOfTabAtIndex(), which must agree with contentRect(). Delegate calls can
 * change or release anything, so the methods around them hold references.
 */
#include "ns/TabView.h"

#include "ns/AccessibilityElement.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Range.h"
#include "ns/TabViewItem.h"
#include "ns/Window.h"

#include <algorithm>
#include <utility>

namespace ns {

namespace {
constexpr double kTabHeight = 25;  // the tab strip of a top or bottom tabbed view
constexpr double kTabWidth = 90;   // of a left or right tabbed one
// Margin between the bounds and both the tabs and the content; rectOfTabAtIndex() and
// contentRect() have to use the same value, or strip and content would overlap or part.
constexpr double kBezel = 2;
constexpr double kTabPadding = 12;    // either side of a top or bottom tab's label
constexpr double kMinTabLength = 40;
constexpr double kLabelFontSize = 13;
// Not a valid index, so tabViewItemAtIndex() turns it into null and selectTabViewItem() ignores
// that. This is why a lookup can be passed straight on to a selection.
const long kNotFound = long(NotFound);
} // namespace

TabView::TabView(Rect frame) : View(frame) {}

// Items -------------------------------------------------------------------------------------------

TabViewItem* TabView::tabViewItemAtIndex(long index) const
{
    return index >= 0 && index < long(items_.size()) ? items_[size_t(index)].get() : nullptr;
}

// A null item gives kNotFound, since insertTabViewItem() lets no null into the list; the next and
// previous commands rely on this when nothing is selected.
long TabView::indexOfTabViewItem(const TabViewItem* item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return long(i);
    return kNotFound;
}

long TabView::indexOfTabViewItemWithIdentifier(const Value& identifier) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->identifier() == identifier)
            return long(i);
    return kNotFound;
}

// An item that is already in this view stays where it is and is not moved to the end.
void TabView::addTabViewItem(Ref<TabViewItem> item)
{
    insertTabViewItem(std::move(item), long(items_.size()));
}

// An item belongs to one tab view at a time, so it is first taken out of its former one. Inserting
// a null item, or one already here, does nothing.
void TabView::insertTabViewItem(Ref<TabViewItem> item, long index)
{
    if (!item || item->tabView() == this)
        return;
    auto protect = ns::protect(this);  // the delegate calls out
    if (TabView* other = item->tabView())
        other->removeTabViewItem(item.get());
    // Computed after the removal above, whose delegate calls may have changed this list. With 3
    // items, index 10 becomes 3 and -2 becomes 0.
    const auto at = size_t(std::clamp(index, 0L, long(items_.size())));
    items_.insert(items_.begin() + long(at), item);
    item->tabView_ = weakRef(this);
    item->state_ = TabState::Background;
    tellCountChanged();
    // The first item added becomes selected, subject to the delegate's consent. The back reference
    // set above must be in place by now, because selectTabViewItem() refuses items of other views.
    if (!selectedTabViewItem())
        selectTabViewItem(item.get());
}

void TabView::removeTabViewItem(TabViewItem* item)
{
    const long index = indexOfTabViewItem(item);
    if (index == kNotFound)
        return;
    auto protect = ns::protect(this);
    // The list may hold the last reference to the item, so it is kept until the end of the method.
    Ref<TabViewItem> keep = items_[size_t(index)];
    const bool wasSelected = selectedTabViewItem() == item;
    items_.erase(items_.begin() + index);
    keep->tabView_.reset();
    keep->state_ = TabState::Background;
    if (wasSelected) {
        // Cleared before a successor is chosen, so that selectTabViewItem() does not treat the
        // removed item as the old selection.
        selected_.reset();
        if (View* view = keep->view(); view && view->superview() == this)
            view->removeFromSuperview();
        // The item that moved into the gap is selected, or the new last one. Removing index 1 of 3
        // gives min(1, 1) = 1, the former third item; removing index 2 gives min(2, 1) = 1, its
        // predecessor. If the delegate refuses, nothing is selected.
        if (!items_.empty())
            selectTabViewItem(items_[size_t(std::min(index, long(items_.size()) - 1))].get());
    }
    tellCountChanged();
}

void TabView::tellCountChanged()
{
    setNeedsDisplay(true);
    if (auto delegate = ns::protect(delegate_))
        delegate->tabViewDidChangeNumberOfTabViewItems(this);
}

// Selection ---------------------------------------------------------------------------------------

void TabView::selectTabViewItem(TabViewItem* item)
{
    // Null, a foreign item and the current selection are ignored here, so callers can pass the
    // result of a failed lookup.
    if (!item || item->tabView() != this || item == selectedTabViewItem())
        return;
    auto protect = ns::protect(this);  // the delegate calls out
    // The delegate might remove the item, which could drop its last reference while the raw
    // pointer is still in use.
    Ref<TabViewItem> keep = std::static_pointer_cast<TabViewItem>(item->shared_from_this());
    auto delegate = ns::protect(delegate_);
    if (delegate && !delegate->tabViewShouldSelectTabViewItem(this, item))
        return;
    if (delegate)
        delegate->tabViewWillSelectTabViewItem(this, item);
    if (item->tabView() != this)
        return;  // removed meanwhile
    // The old selection is read after the delegate's calls, so a selection made inside them is
    // also undone properly. Its view is removed only while it is still a child of this view.
    if (auto old = selected_.lock()) {
        old->state_ = TabState::Background;
        if (View* view = old->view(); view && view->superview() == this)
            view->removeFromSuperview();
    }
    // The reference and the item's state change together; drawing goes by the state, navigation by
    // the reference. Both are set before showSelectedView(), which looks up the selected item.
    selected_ = weakRef(item);
    item->state_ = TabState::Selected;
    showSelectedView();
    setNeedsDisplay(true);
    if (delegate)
        delegate->tabViewDidSelectTabViewItem(this, item);
}

void TabView::selectTabViewItemAtIndex(long index)
{
    selectTabViewItem(tabViewItemAtIndex(index));
}

void TabView::selectTabViewItemWithIdentifier(const Value& identifier)
{
    selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(identifier));
}

void TabView::selectFirstTabViewItem(Object*)
{
    selectTabViewItemAtIndex(0);
}

// An empty view gives index -1, which selects nothing.
void TabView::selectLastTabViewItem(Object*)
{
    selectTabViewItemAtIndex(numberOfTabViewItems() - 1);
}

// Does not wrap: past the last item the index equals the count, which yields null and leaves the
// selection alone.
void TabView::selectNextTabViewItem(Object*)
{
    const long index = indexOfTabViewItem(selectedTabViewItem());
    if (index != kNotFound)
        selectTabViewItemAtIndex(index + 1);
}

void TabView::selectPreviousTabViewItem(Object*)
{
    const long index = indexOfTabViewItem(selectedTabViewItem());
    if (index != kNotFound && index > 0)
        selectTabViewItemAtIndex(index - 1);
}

// Appearance and layout ---------------------------------------------------------------------------

void TabView::setTabViewType(TabViewType type)
{
    if (type == type_)
        return;
    type_ = type;
    setNeedsLayout(true);
    setNeedsDisplay(true);
}

// Example for bounds of 200 by 100 at the origin with tabs on top: the inset leaves 196 by 96 at
// (2, 2), and the strip takes 25 of the height, leaving 71.
Rect TabView::contentRect() const
{
    const Rect b = bounds();
    switch (type_) {
    case TabViewType::NoTabsNoBorder:
        return b;
    case TabViewType::NoTabsLineBorder:
        return insetRect(b, 1, 1);
    case TabViewType::NoTabsBezelBorder:
        return insetRect(b, kBezel, kBezel);
    case TabViewType::TopTabsBezelBorder: {
        Rect r = insetRect(b, kBezel, kBezel);
        r.size.height = std::max(0.0, r.size.height - kTabHeight);
        // In a flipped view y grows downwards, so the content must start below the strip, at 27 in
        // the example. Unflipped, the top is at the high end and the origin stays at 2.
        if (isFlipped())
            r.origin.y += kTabHeight;
        return r;
    }
    case TabViewType::BottomTabsBezelBorder: {
        Rect r = insetRect(b, kBezel, kBezel);
        r.size.height = std::max(0.0, r.size.height - kTabHeight);
        // The mirror case of tabs on top: here it is the unflipped view whose low end holds the
        // strip.
        if (!isFlipped())
            r.origin.y += kTabHeight;
        return r;
    }
    case TabViewType::LeftTabsBezelBorder: {
        Rect r = insetRect(b, kBezel, kBezel);
        r.origin.x += kTabWidth;
        // Clamped so that a view narrower than the strip gets an empty content area and not a
        // negative width.
        r.size.width = std::max(0.0, r.size.width - kTabWidth);
        return r;
    }
    case TabViewType::RightTabsBezelBorder: {
        Rect r = insetRect(b, kBezel, kBezel);
        r.size.width = std::max(0.0, r.size.width - kTabWidth);
        return r;
    }
    }
    return b;
}

// Tabs ------------------------------------------------------------------------------------------

bool TabView::hasTabs() const
{
    return type_ == TabViewType::TopTabsBezelBorder || type_ == TabViewType::BottomTabsBezelBorder ||
           type_ == TabViewType::LeftTabsBezelBorder || type_ == TabViewType::RightTabsBezelBorder;
}

// A label 60 wide gives 60 + 24 = 84; one 10 wide would give 34 and is raised to 40. Side tabs do
// not use this, as their width is fixed.
double TabView::tabLength(const TabViewItem& item) const
{
    const double label = Font::systemFont(kLabelFontSize)->widthOfString(item.label());
    return std::max(kMinTabLength, label + 2 * kTabPadding);
}

// In the view's own coordinates. Without tabs, or for an index out of range, the result is an
// empty rectangle, which drawRect() skips and no point hits.
Rect TabView::rectOfTabAtIndex(long index) const
{
    if (!hasTabs() || !tabViewItemAtIndex(index))
        return {};
    const Rect b = bounds();
    const bool flipped = isFlipped();
    if (type_ == TabViewType::LeftTabsBezelBorder || type_ == TabViewType::RightTabsBezelBorder) {
        const double x = type_ == TabViewType::LeftTabsBezelBorder ? minX(b) + kBezel : maxX(b) - kBezel - kTabWidth;
        // Side tabs are stacked from the top edge. Index 2 starts 2 + 50 = 52 below it; in an
        // unflipped view 100 high its origin is 100 - 52 - 25 = 23.
        const double fromTop = kBezel + double(index) * kTabHeight;
        return Rect(x, flipped ? minY(b) + fromTop : maxY(b) - fromTop - kTabHeight, kTabWidth, kTabHeight);
    }
    double total = 0;
    double before = 0;
    for (long i = 0; i < numberOfTabViewItems(); ++i) {
        const double length = tabLength(*items_[size_t(i)]);
        // Tabs on top or bottom are centred as a group, so the total length is needed as well as
        // the length before this tab. Lengths 40, 84 and 40 total 164; in a width of 200 the group
        // starts at 100 - 82 = 18 and the second tab at 58.
        before += i < index ? length : 0;
        total += length;
    }
    const bool atTop = type_ == TabViewType::TopTabsBezelBorder;
    // The strip lies at the low y edge for top tabs in a flipped view and for bottom tabs in an
    // unflipped one, which is exactly when the two flags are equal.
    const double y = atTop == flipped ? minY(b) + kBezel : maxY(b) - kBezel - kTabHeight;
    return Rect(midX(b) - total / 2 + before, y, tabLength(*items_[size_t(index)]), kTabHeight);
}

TabViewItem* TabView::tabViewItemAtPoint(Point point) const
{
    for (long i = 0; i < numberOfTabViewItems(); ++i)
        if (pointInRect(point, rectOfTabAtIndex(i)))
            return items_[size_t(i)].get();
    return nullptr;
}

// Pressing just marks the tab; the selection waits for mouseUp(). A click outside the tabs goes to
// the base class.
void TabView::mouseDown(Event& event)
{
    TabViewItem* item = tabViewItemAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    if (!item) {
        View::mouseDown(event);
        return;
    }
    if (Window* w = window())
        w->makeFirstResponder(this);
    // Held weakly, as the item may be removed before the button is released. The selected tab
    // keeps its state, so it does not change shade when pressed.
    pressed_ = weakRef(item);
    if (item != selectedTabViewItem())
        item->state_ = TabState::Pressed;
    setNeedsDisplay(true);
}

void TabView::mouseUp(Event& event)
{
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (!pressed)
        return;
    auto protect = ns::protect(this);  // the delegate calls out
    // The mark is taken back whether or not a selection follows, so that a release outside the tab
    // or a refusal by the delegate does not leave it looking pressed.
    if (pressed->state_ == TabState::Pressed)
        pressed->state_ = TabState::Background;
    setNeedsDisplay(true);
    // Released elsewhere: no selection.
    if (tabViewItemAtPoint(convertPointFromView(event.locationInWindow(), nullptr)) == pressed.get())
        selectTabViewItem(pressed.get());
}

void TabView::keyDown(Event& event)
{
    // Only the arrows are the tab view's; Tab and the rest go up the chain
    // to the window, which moves the key view.
    const uint16_t key = event.keyCode();
    if (key == KeyCode::LeftArrow || key == KeyCode::RightArrow || key == KeyCode::UpArrow || key == KeyCode::DownArrow)
        interpretKeyEvents(event);
    else
        View::keyDown(event);
}

// Handles the two movement commands that run along the strip: right and left for tabs on top or
// bottom, down and up for tabs at the side. The other pair, and all commands in a view without
// tabs, go to the base class.
void TabView::doCommandBySelector(const std::string& selector)
{
    const bool vertical = type_ == TabViewType::LeftTabsBezelBorder || type_ == TabViewType::RightTabsBezelBorder;
    const char* next = vertical ? "moveDown:" : "moveRight:";
    const char* previous = vertical ? "moveUp:" : "moveLeft:";
    if (hasTabs() && selector == next)
        selectNextTabViewItem(this);
    else if (hasTabs() && selector == previous)
        selectPreviousTabViewItem(this);
    else
        View::doCommandBySelector(selector);
}

void TabView::drawRect(Rect)
{
    if (type_ == TabViewType::NoTabsNoBorder)
        return;
    Color::white(0.7)->setStroke();
    // The outline lies half a point outside the content area, because the selected view fills that
    // area and would cover it. With the line border the content starts at 1, so a one-point line
    // covers 0 to 1.
    BezierPath::withRect(insetRect(contentRect(), -0.5, -0.5))->stroke();
    const auto font = Font::systemFont(kLabelFontSize);
    for (long i = 0; i < numberOfTabViewItems(); ++i) {
        const Rect tab = rectOfTabAtIndex(i);
        // Types without tabs get empty rectangles for their items and so show the border alone.
        if (isEmpty(tab))
            continue;
        const TabViewItem& item = *items_[size_t(i)];
        const double shade = item.tabState() == TabState::Selected ? 1.0
                             : item.tabState() == TabState::Pressed ? 0.8
                                                                    : 0.9;
        Color::white(shade)->setFill();
        BezierPath::withRoundedRect(insetRect(tab, 1, 1), 4, 4)->fill();
        const Size size = font->sizeOfString(item.label());
        const Dict attributes{{FontAttributeName, Value(font)},
                              {ForegroundColorAttributeName, Value(Color::white(0.1))}};
        AttributedString(item.label(), attributes)
            .drawAtPoint(Point{midX(tab) - size.width / 2, midY(tab) - size.height / 2});
    }
}

// Adds one pressable element per tab to the inherited children, unless children were set
// explicitly or the type shows no tabs.
std::vector<Ref<Object>> TabView::accessibilityChildren() const
{
    auto children = View::accessibilityChildren();
    if (hasExplicitAccessibilityChildren() || !hasTabs())
        return children;
    // Elements are cached by position, not by item, so they persist between calls. After an
    // insertion or removal an element may stand for another item, which is why all but role and
    // subrole is set again below.
    tabElements_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& element = tabElements_[i];
        if (!element) {
            element = make<AccessibilityElement>();
            element->setAccessibilityRole(AccessibilityRole::RadioButton);
            element->setAccessibilitySubrole(AccessibilitySubrole::TabButton);
        }
        auto* self = const_cast<TabView*>(this);
        element->setAccessibilityParent(self);
        Weak<TabView> weakSelf = weakRef(self);
        Weak<TabViewItem> weakItem = weakRef(items_[i].get());
        // Both captures are weak: this view holds the element, so a strong reference back would
        // keep the view alive for good. The owner is compared too, since the item may have moved
        // to another tab view since. True means the press was passed on, even if the delegate then
        // refuses.
        element->pressHandler = [weakSelf, weakItem] {
            auto tabs = weakSelf.lock();
            auto item = weakItem.lock();
            if (!tabs || !item || item->tabView() != tabs.get())
                return false;
            tabs->selectTabViewItem(item.get());
            return true;
        };
        element->setAccessibilityLabel(items_[i]->label());
        element->setAccessibilityValue(Value(int64_t(items_[i]->tabState() == TabState::Selected ? 1 : 0)));
        // Screen coordinates need a window; without one the frame stays in the view's own
        // coordinates.
        const Rect rect = rectOfTabAtIndex(long(i));
        element->setAccessibilityFrame(window() ? convertRectToScreen(rect) : rect);
        children.push_back(element);
    }
    return children;
}

// The frame is set before the view is added, so it enters the hierarchy at its proper size. An
// item without a view leaves the content area empty.
void TabView::showSelectedView()
{
    TabViewItem* item = selectedTabViewItem();
    View* view = item ? item->view() : nullptr;
    if (!view)
        return;
    view->setFrame(contentRect());
    if (view->superview() != this)
        addSubview(ns::protect(view));
}

// Resizes the selected item's view alone; the others are outside the hierarchy and get their frame
// in showSelectedView() when selected.
void TabView::layout()
{
    View::layout();
    if (TabViewItem* item = selectedTabViewItem(); item && item->view())
        item->view()->setFrame(contentRect());
}

// A new view of an unselected item needs no work here, as it is picked up on selection. For the
// selected item the old view is taken out first, so that the two are not shown together.
void TabView::itemViewDidChange(TabViewItem* item, View* oldView)
{
    if (item != selectedTabViewItem())
        return;
    auto protect = ns::protect(this);
    if (oldView && oldView->superview() == this)
        oldView->removeFromSuperview();
    showSelectedView();
}

} // namespace ns
