/*
 * Keeps a toolbar's ordered items and tells its view and window when what they show has to change.
 * Items come from the delegate, at first use or by identifier later, and both ways end in
 * insertItem, which links the item to the toolbar and refreshes the view if there is a window. The
 * filled_ flag makes the default fill happen at most once. Setters that can alter the height
 * measure it before the change and hand the old value to heightMayHaveChanged, which picks between
 * a new window layout and a plain redraw.
 */
#include "ns/Toolbar.h"

#include "ns/ToolbarItem.h"
#include "ns/ToolbarView.h"
#include "ns/Window.h"

#include <algorithm>
#include <iterator>

namespace ns {

namespace {

// Height added under the title line, by display mode and size.
struct ToolbarHeight {
    ToolbarDisplayMode mode;
    double regular;
    double small;
};

constexpr ToolbarHeight kToolbarHeights[] = {
    {ToolbarDisplayMode::IconAndLabel, 52, 42},
    {ToolbarDisplayMode::IconOnly, 40, 32},
    {ToolbarDisplayMode::LabelOnly, 26, 22},
};

} // namespace

Toolbar::Toolbar(std::string identifier) : identifier_(std::move(identifier)) {}

Toolbar::~Toolbar()
{
    // Items can outlive the toolbar if others hold references to them, so their link back is
    // cleared here.
    for (const auto& item : items_)
        item->setToolbar(nullptr);
}

void Toolbar::fillFromDelegateIfNeeded()
{
    if (filled_)
        return;
    auto d = delegate_.lock();
    if (!d)
        return;
    // The flag is set before the delegate is called, so a delegate that asks for items() meanwhile
    // does not start a second fill. Without a delegate it stays false, and a later request tries
    // again.
    filled_ = true;
    auto protect = ns::protect(this);
    // Passing the current size appends. An identifier that yields no item is skipped and leaves no
    // gap.
    for (const std::string& identifier : d->toolbarDefaultItemIdentifiers(*this))
        insertItemWithItemIdentifier(identifier, items_.size());
}

const std::vector<Ref<ToolbarItem>>& Toolbar::items()
{
    fillFromDelegateIfNeeded();
    return items_;
}

std::vector<ToolbarItem*> Toolbar::visibleItems()
{
    fillFromDelegateIfNeeded();
    if (!visible_ || !window())
        return {};
    return view()->visibleItems();
}

void Toolbar::insertItemWithItemIdentifier(const std::string& identifier, size_t index)
{
    auto d = delegate_.lock();
    if (!d)
        return;
    auto protect = ns::protect(this);
    Ref<ToolbarItem> item;
    // The two space items are made here, without consulting the allowed list or the item factory.
    // Other identifiers must be in the allowed list, even when they come from the defaults.
    if (identifier == ToolbarSpaceItemIdentifier || identifier == ToolbarFlexibleSpaceItemIdentifier) {
        item = make<ToolbarItem>(identifier);
    } else {
        const std::vector<std::string> allowed = d->toolbarAllowedItemIdentifiers(*this);
        if (std::find(allowed.begin(), allowed.end(), identifier) == allowed.end())
            return;
        item = d->toolbarItemForItemIdentifier(*this, identifier, true);
    }
    if (!item)
        return;
    insertItem(std::move(item), index);
}

void Toolbar::insertItem(Ref<ToolbarItem> item, size_t index)
{
    // An insertion made before the first fill counts as the fill, so the defaults are not added
    // afterwards.
    filled_ = true;
    if (auto d = delegate_.lock())
        d->toolbarWillAddItem(*this, *item);
    // The index is clamped after the delegate call, which could itself have changed items_. With 3
    // items, index 9 becomes 3.
    index = std::min(index, items_.size());
    item->setToolbar(this);
    items_.insert(items_.begin() + std::ptrdiff_t(index), item);
    // Without a window this work is left out; setWindow reloads the view when one arrives.
    if (Window* w = window()) {
        item->validate();
        view()->reloadItems();
        w->setNeedsDisplayPass();
    }
}

void Toolbar::removeItemAtIndex(size_t index)
{
    if (index >= items_.size())
        return;
    auto protect = ns::protect(this);
    // This reference keeps the item alive after the erase, so the delegate can still be given it.
    Ref<ToolbarItem> item = items_[index];
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    item->setToolbar(nullptr);
    if (view_)
        view_->reloadItems();
    if (auto d = delegate_.lock())
        d->toolbarDidRemoveItem(*this, *item);
    if (Window* w = window())
        w->setNeedsDisplayPass();
}

void Toolbar::validateVisibleItems()
{
    auto protect = ns::protect(this);
    for (ToolbarItem* item : visibleItems()) {
        auto protectItem = ns::protect(item);
        item->validate();
    }
}

void Toolbar::setDisplayMode(ToolbarDisplayMode mode)
{
    // The old height must be read before the mode changes, or the comparison in
    // heightMayHaveChanged would find no difference.
    const double before = height();
    displayMode_ = mode;
    if (view_)
        view_->reloadItems();
    heightMayHaveChanged(before);
}

void Toolbar::setSizeMode(ToolbarSizeMode mode)
{
    const double before = height();
    sizeMode_ = mode;
    if (view_)
        view_->reloadItems();
    heightMayHaveChanged(before);
}

void Toolbar::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    const double before = height();
    visible_ = visible;
    heightMayHaveChanged(before);
    // Validation has to follow the change of visible_, because visibleItems returns nothing while
    // the toolbar is hidden.
    if (visible_ && window())
        validateVisibleItems();
}

void Toolbar::setShowsBaselineSeparator(bool shows)
{
    showsBaselineSeparator_ = shows;
    if (Window* w = window())
        w->setNeedsDisplayPass();
}

double Toolbar::height() const
{
    if (!visible_)
        return 0;
    // The table has no row for Default, so it is mapped to IconAndLabel first. A Default size
    // counts as regular: IconOnly gives 40, or 32 when small.
    const ToolbarDisplayMode mode = displayMode_ == ToolbarDisplayMode::Default ? ToolbarDisplayMode::IconAndLabel
                                                                               : displayMode_;
    for (const ToolbarHeight& row : kToolbarHeights) {
        if (row.mode == mode)
            return sizeMode_ == ToolbarSizeMode::Small ? row.small : row.regular;
    }
    return 0;
}

// Creates the view on first call. Code that merely refreshes tests view_ instead, so that it does
// not create a view just to reload it.
ToolbarView* Toolbar::view()
{
    if (!view_)
        view_ = make<ToolbarView>(this);
    return view_.get();
}

void Toolbar::setWindow(Window* window)
{
    // Filled before it has a window: the window validates the items it shows.
    if (window)
        fillFromDelegateIfNeeded();
    window_ = window ? weakRef(window) : Weak<Window>();
    if (window)
        view()->reloadItems();
}

void Toolbar::itemDidChange()
{
    if (!view_)
        return;
    view_->setNeedsLayout(true);
    view_->setNeedsDisplay(true);
    if (Window* w = window())
        w->setNeedsDisplayPass();
}

void Toolbar::heightMayHaveChanged(double before)
{
    // Going from regular to small with icon and label changes 52 to 42, so the window is told of a
    // new height. Going from Default to IconAndLabel leaves 52, and a redraw is enough.
    if (Window* w = window(); w && before != height())
        w->toolbarHeightDidChange();
    else if (Window* shown = window())
        shown->setNeedsDisplayPass();
}

} // namespace ns
