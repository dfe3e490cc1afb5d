/*
 * Decides which bar is presented and turns its identifiers into items. A lookup goes from the
 * items already made to the templates, the standard items and last the delegate, and what was made
 * is kept in a map for as long as its identifier stays listed. Presentation tries the system-modal
 * bar, then the popover shown last, then the bars of the key window's responder chain. The shown
 * popovers are one list shared by the whole program, held weakly. Delegates may change or release
 * a bar while making an item, so those paths protect the bar and look things up again afterwards.
 */
#include "tb/TouchBar.h"

#include "ns/Application.h"
#include "ns/Responder.h"
#include "ns/Window.h"
#include "tb/ControlStrip.h"
#include "tb/GroupTouchBarItem.h"
#include "tb/PopoverTouchBarItem.h"
#include "tb/TouchBarItem.h"

#include <algorithm>

namespace tb {

namespace {

// Guards against a responder chain that loops back on itself.
constexpr int kChainLimit = 1000;

std::vector<ns::Weak<PopoverTouchBarItem>>& shownPopovers()
{
    // Never freed, so a popover item destroyed during program exit can still reach the list.
    static auto* popovers = new std::vector<ns::Weak<PopoverTouchBarItem>>;
    return *popovers;
}

// The last entry still alive wins; expired ones met on the way are removed for good.
TouchBar* topPopoverBar()
{
    auto& popovers = shownPopovers();
    while (!popovers.empty()) {
        if (auto popover = popovers.back().lock())
            return popover->popoverTouchBar();
        popovers.pop_back();
    }
    return nullptr;
}

// The bars offered along the key window's responder chain, in chain order,
// each once.
std::vector<TouchBar*> chainBars()
{
    std::vector<TouchBar*> bars;
    auto add = [&bars](ns::Responder* responder) {
        if (!responder)
            return;
        // The same bar may be met twice, for instance when the window is also part of the chain,
        // and a duplicate would make a proxy expand into its own bar.
        if (TouchBar* bar = responder->touchBar(); bar && std::find(bars.begin(), bars.end(), bar) == bars.end())
            bars.push_back(bar);
    };
    ns::Window* window = ns::Application::shared().keyWindow();
    if (!window)
        return bars;
    int steps = 0;
    for (ns::Responder* r = window->firstResponder(); r && steps < kChainLimit; r = r->nextResponder(), ++steps)
        add(r);
    add(window);
    // The cast gives null for a delegate that is not a responder, and add ignores null.
    add(dynamic_cast<ns::Responder*>(window->delegate()));
    return bars;
}

// With bars A = [a1, proxy, a2] and B = [b1], starting at index 0 gives a1, b1, a2. A proxy in the
// last bar expands to nothing, since the next index is past the end.
void appendItems(const std::vector<TouchBar*>& bars, size_t index, std::vector<TouchBarItem*>& out)
{
    if (index >= bars.size())
        return;
    for (TouchBarItem* item : bars[index]->items()) {
        if (item->identifier() == TouchBarItemIdentifierOtherItemsProxy)
            appendItems(bars, index + 1, out);
        else
            out.push_back(item);
    }
}

// Depth first: a group is compared by its own identifier before its contents are searched. The
// depth limit ends the search when a group's bar leads back to the group itself.
TouchBarItem* findItem(const std::vector<TouchBarItem*>& items, const std::string& identifier, int depth)
{
    for (TouchBarItem* item : items) {
        if (item->identifier() == identifier)
            return item;
        auto* group = dynamic_cast<GroupTouchBarItem*>(item);
        if (group && group->groupTouchBar() && depth < kChainLimit)
            if (auto* found = findItem(group->groupTouchBar()->items(), identifier, depth + 1))
                return found;
    }
    return nullptr;
}

} // namespace

TouchBar::TouchBar() = default;
TouchBar::~TouchBar() = default;

void TouchBar::setDefaultItemIdentifiers(std::vector<std::string> items)
{
    // Going from [a, b] to [b, c] releases the item made for a, keeps b's, and leaves c's to be
    // made when asked for.
    items_ = std::move(items);
    forgetUnlisted();
}

void TouchBar::setPrincipalItemIdentifier(std::string identifier)
{
    principal_ = std::move(identifier);
    forgetUnlisted();
}

void TouchBar::setEscapeKeyReplacementItemIdentifier(std::string identifier)
{
    escape_ = std::move(identifier);
    forgetUnlisted();
}

void TouchBar::setTemplateItems(std::vector<ns::Ref<TouchBarItem>> items)
{
    templates_ = std::move(items);
    // Nulls must go first, because the loop below and later lookups dereference every template.
    std::erase_if(templates_, [](const ns::Ref<TouchBarItem>& item) { return !item; });
    // A template item replaces one made for its identifier before.
    for (const auto& item : templates_)
        made_.erase(item->identifier());
}

bool TouchBar::lists(const std::string& identifier) const
{
    // An empty identifier means no principal or escape item is set, so it must not match those
    // fields.
    if (identifier.empty())
        return false;
    return identifier == principal_ || identifier == escape_ ||
           std::find(items_.begin(), items_.end(), identifier) != items_.end();
}

void TouchBar::forgetUnlisted()
{
    // Released after the map is consistent: an item's destructor may reach
    // back into the bar.
    std::vector<ns::Ref<TouchBarItem>> released;
    for (auto it = made_.begin(); it != made_.end();) {
        if (lists(it->first)) {
            ++it;
            continue;
        }
        // Moving the reference out before erasing delays its release until this function returns.
        // Placeholders for items still being made are dropped here too.
        released.push_back(std::move(it->second));
        it = made_.erase(it);
    }
}

TouchBarItem* TouchBar::itemForIdentifier(const std::string& identifier)
{
    if (!lists(identifier))
        return nullptr;
    if (auto it = made_.find(identifier); it != made_.end())
        return it->second.get();  // null while the delegate is making it
    for (const auto& item : templates_)
        if (item->identifier() == identifier)
            return item.get();
    // One item is kept per identifier, so a list with two flexible spaces yields the same item
    // twice.
    if (isStandardItemIdentifier(identifier)) {
        auto item = ns::make<TouchBarItem>(identifier);
        made_[identifier] = item;
        return item.get();
    }
    auto delegate = ns::protect(delegate_);
    if (!delegate)
        return nullptr;
    auto protect = ns::protect(this);
    // The null placeholder makes a nested request for this identifier, from inside the delegate,
    // return null instead of asking the delegate again.
    made_[identifier] = nullptr;
    auto item = delegate->makeItemForIdentifier(this, identifier);
    // Looked up again because the delegate may have altered the map, which could leave an earlier
    // iterator invalid.
    auto it = made_.find(identifier);
    // The delegate may have changed the list meanwhile.
    if (!item || item->identifier() != identifier || !lists(identifier)) {
        // Only the placeholder is removed; an item that a nested call stored under this identifier
        // stays.
        if (it != made_.end() && !it->second)
            made_.erase(it);
        return nullptr;
    }
    // The map's reference keeps the item alive once the local one is gone, so the raw pointer
    // stays usable while the identifier is listed.
    made_[identifier] = item;
    return item.get();
}

std::vector<TouchBarItem*> TouchBar::items()
{
    auto protect = ns::protect(this);
    std::vector<TouchBarItem*> out;
    // A copy: making an item may change the list.
    const auto identifiers = items_;
    for (const auto& identifier : identifiers)
        if (auto* item = itemForIdentifier(identifier))
            out.push_back(item);
    return out;
}

TouchBarItem* TouchBar::escapeKeyReplacementItem()
{
    return itemForIdentifier(escape_);
}

TouchBar* TouchBar::presentedTouchBar()
{
    if (auto* modal = ControlStrip::systemModalTouchBar())
        return modal;
    if (auto* popover = topPopoverBar())
        return popover;
    auto bars = chainBars();
    return bars.empty() ? nullptr : bars.front();
}

std::vector<TouchBarItem*> TouchBar::presentedItems()
{
    std::vector<TouchBarItem*> out;
    // The modal bar is passed as the only bar, so a proxy in it expands to nothing; the popover
    // below is treated the same way.
    if (auto* modal = ControlStrip::systemModalTouchBar()) {
        appendItems({modal}, 0, out);
        return out;
    }
    if (auto* popover = topPopoverBar()) {
        appendItems({popover}, 0, out);
        return out;
    }
    appendItems(chainBars(), 0, out);
    return out;
}

TouchBarItem* TouchBar::presentedItem(const std::string& identifier)
{
    if (identifier.empty())
        return nullptr;
    // The escape replacement is checked apart because presentedItems() goes through default
    // identifiers only.
    if (auto* bar = presentedTouchBar(); bar && bar->escape_ == identifier)
        return bar->escapeKeyReplacementItem();
    return findItem(presentedItems(), identifier, 0);
}

void TouchBar::popoverShown(PopoverTouchBarItem* popover, bool shown)
{
    // The entry is removed before it is added, so showing a popover again moves it to the top:
    // after A, B, A the list is B, A, and dismissing A uncovers B.
    auto& popovers = shownPopovers();
    std::erase_if(popovers, [popover](const ns::Weak<PopoverTouchBarItem>& weak) {
        auto item = weak.lock();
        return !item || item.get() == popover;
    });
    if (shown && popover && popover->isShared())
        popovers.push_back(std::static_pointer_cast<PopoverTouchBarItem>(popover->shared_from_this()));
}

bool TouchBar::isPopoverShown(const PopoverTouchBarItem* popover)
{
    const auto& popovers = shownPopovers();
    // The null test is needed because an expired entry locks to null and would otherwise equal a
    // null argument.
    return popover && std::any_of(popovers.begin(), popovers.end(), [popover](const ns::Weak<PopoverTouchBarItem>& weak) {
               return weak.lock().get() == popover;
           });
}

} // namespace tb
