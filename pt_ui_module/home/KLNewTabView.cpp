/*
 * Keeps a row of buttons in step with the items of a tabless tab view, which holds the only list
 * of items and the selection. Adding or removing an item rebuilds all the buttons, so a button's
 * position in its list equals its item's index. Clicks and calls from code both go through
 * selectTabViewItem, which changes the page, then the button states, and then tells the delegate.
 * The bar's colours are painted behind the buttons.
 */
#include "home/KLNewTabView.h"

#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"

#include <algorithm>

KLNewTabView::KLNewTabView(ns::Rect frame) : ns::View(frame)
{
    // The page area gets what the bar leaves: a height of 300 gives 260. The lower limit keeps an
    // empty frame from giving a negative height.
    content_ = ns::make<ns::TabView>(ns::Rect(0, 0, frame.size.width, std::max(0.0, frame.size.height - kBarHeight)));
    content_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    content_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
}

void KLNewTabView::initial()
{
    addSubview(content_);
}

KLNewTabView::~KLNewTabView() = default;

void KLNewTabView::addNewTabViewItem(const ns::Ref<ns::TabViewItem>& item)
{
    insertNewTabViewItem(item, numberOfItems());
}

void KLNewTabView::insertNewTabViewItem(const ns::Ref<ns::TabViewItem>& item, long index)
{
    if (!item || containsItem(item.get()))
        return;
    // An index out of range is moved to the nearest end: with 3 items, 7 becomes 3 and -1 becomes
    // 0.
    content_->insertTabViewItem(item, std::clamp(index, 0L, numberOfItems()));
    rebuildButtons();
}

void KLNewTabView::removeNewTabViewItem(ns::TabViewItem* item)
{
    if (!item || !containsItem(item))
        return;
    // The tab view may hold the last reference to the item, so it is kept alive until the buttons
    // are rebuilt.
    auto keep = ns::protect(item);
    content_->removeTabViewItem(item);
    rebuildButtons();
}

bool KLNewTabView::containsItem(const ns::TabViewItem* item) const
{
    return indexOfItem(item) >= 0;
}

// The pointers don't own their items, so they are good only while something else, such as the bar,
// holds them.
std::vector<ns::TabViewItem*> KLNewTabView::tabViewItems() const
{
    std::vector<ns::TabViewItem*> items;
    for (const auto& item : content_->tabViewItems())
        items.push_back(item.get());
    return items;
}

long KLNewTabView::numberOfItems() const
{
    return content_->numberOfTabViewItems();
}

long KLNewTabView::indexOfItem(const ns::TabViewItem* item) const
{
    const auto& items = content_->tabViewItems();
    for (size_t index = 0; index < items.size(); ++index) {
        if (items[index].get() == item)
            return long(index);
    }
    return -1;
}

ns::TabViewItem* KLNewTabView::selectedTabViewItem() const
{
    return content_->selectedTabViewItem();
}

void KLNewTabView::selectTabViewItem(ns::TabViewItem* item)
{
    if (!item || !containsItem(item))
        return;
    // The delegate may drop this view from its callback, so the view is held until the method
    // ends.
    auto protect = ns::protect(this);
    content_->selectTabViewItem(item);
    // Updated before the delegate is told, so it sees page and buttons in agreement. Selecting the
    // current item again tells it too.
    updateButtonStates();
    if (KLNewTabViewDelegate* target = delegate())
        target->tabViewDidSelectTabViewItem(this, item);
}

void KLNewTabView::selectFirstTabViewItem()
{
    if (numberOfItems() > 0)
        selectTabViewItem(content_->tabViewItemAtIndex(0));
}

ns::Button* KLNewTabView::buttonForItem(const ns::TabViewItem* item) const
{
    const long index = indexOfItem(item);
    // The size check covers the moment when an item is already in the tab view but its button
    // isn't made yet.
    return index >= 0 && size_t(index) < buttons_.size() ? buttons_[size_t(index)].get() : nullptr;
}

void KLNewTabView::setOffStateBackgroundColor(ns::Ref<ns::Color> color)
{
    offColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLNewTabView::setOnStateBackgroundColor(ns::Ref<ns::Color> color)
{
    onColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLNewTabView::setBorderColor(ns::Ref<ns::Color> color)
{
    borderColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLNewTabView::rebuildButtons()
{
    for (const auto& button : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    const auto& items = content_->tabViewItems();
    // The items share the width equally: 300 points and 3 items give buttons at 0, 100 and 200. An
    // empty bar would otherwise divide by zero.
    const double width = items.empty() ? 0 : frame().size.width / double(items.size());
    const double y = frame().size.height - kBarHeight;
    for (size_t index = 0; index < items.size(); ++index) {
        auto button = ns::make<ns::Button>(ns::Rect(width * double(index), y, width, kBarHeight));
        button->setTitle(items[index]->label());
        button->setIdentifier(items[index]->identifier().toString());
        button->setButtonType(ns::ButtonType::PushOnPushOff);
        // The flexible margin below keeps the buttons at the top edge when the view's height
        // changes.
        button->setAutoresizingMask(ns::AutoresizingMask::MinYMargin);
        // A strong reference would make the button own itself through its handler. Locking it
        // during the click keeps it alive even if the delegate's reaction rebuilds the bar.
        ns::Weak<ns::Button> weak = button;
        button->setActionHandler([this, weak](ns::Object*) {
            if (auto alive = weak.lock())
                buttonClicked(alive.get());
        });
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
    updateButtonStates();
}

// A push-on, push-off button flips its own state when clicked, so the states are set again from
// the selection. Clicking the selected tab therefore leaves it on.
void KLNewTabView::updateButtonStates()
{
    const ns::TabViewItem* selected = selectedTabViewItem();
    const auto& items = content_->tabViewItems();
    for (size_t index = 0; index < buttons_.size() && index < items.size(); ++index)
        buttons_[index]->setState(items[index].get() == selected ? 1 : 0);
}

void KLNewTabView::buttonClicked(ns::Button* button)
{
    const auto found = std::find_if(buttons_.begin(), buttons_.end(), [button](const auto& b) { return b.get() == button; });
    // A button that a rebuild has already taken out of the bar is ignored.
    if (found == buttons_.end())
        return;
    selectTabViewItem(content_->tabViewItemAtIndex(long(found - buttons_.begin())));
}

// The order gives the layers: the bar's off colour, the selected button's on colour over it, and
// the border last so that no fill covers it. A colour that isn't set skips its layer, and without
// a selection there is no on layer.
void KLNewTabView::drawRect(ns::Rect)
{
    const ns::Rect bar(0, frame().size.height - kBarHeight, frame().size.width, kBarHeight);
    if (offColor_) {
        offColor_->setFill();
        ns::BezierPath::fillRect(bar);
    }
    const ns::Button* on = buttonForItem(selectedTabViewItem());
    if (on && onColor_) {
        onColor_->setFill();
        ns::BezierPath::fillRect(on->frame());
    }
    if (borderColor_) {
        borderColor_->setStroke();
        ns::BezierPath::strokeRect(bar);
    }
}
