/*
 * Keeps the linked fields of a menu entry in step: the title with the attributed title, the target
 * pointer with its weak reference, and a submenu with the item it hangs from. Moving up the tree
 * goes from an item to its menu and on to that menu's parent item, ending where either is null.
 */
#include "ns/MenuItem.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/KeyEquivalent.h"
#include "ns/Menu.h"
#include "ns/View.h"

#include <algorithm>

namespace ns {

MenuItem::MenuItem(std::string title, std::string action, std::string keyEquivalent)
    : title_(std::move(title)),
      keyEquivalent_(std::move(keyEquivalent)),
      keyModifiers_(EventModifier::Command),
      action_(std::move(action))
{
}

MenuItem::~MenuItem() = default;

Ref<MenuItem> MenuItem::separatorItem()
{
    auto item = make<MenuItem>();
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

void MenuItem::setTitle(std::string title)
{
    title_ = std::move(title);
    attributedTitle_.reset();
}

void MenuItem::setAttributedTitle(Ref<AttributedString> title)
{
    attributedTitle_ = std::move(title);
    if (attributedTitle_)
        title_ = attributedTitle_->string();
}

void MenuItem::setIndentationLevel(int64_t level)
{
    // Negative levels are clamped too: -3 becomes 0 and 20 becomes 15.
    indentation_ = std::clamp<int64_t>(level, 0, 15);
}

bool MenuItem::isHiddenOrHasHiddenAncestor() const
{
    for (const MenuItem* item = this; item; item = item->parentItem())
        if (item->hidden_)
            return true;
    return false;
}

bool MenuItem::matchesKeyEquivalent(const Event& event) const
{
    return keyEquivalentMatches(keyEquivalent_, keyModifiers_, event);
}

Object* MenuItem::target() const
{
    if (!targetPtr_)
        return nullptr;
    // An expired reference means a dead target only if it was live when set. A target that no
    // shared pointer owned starts out expired, so its raw pointer is returned unchecked and must
    // be cleared before that object goes away.
    if (targetOwned_ && target_.expired())
        return nullptr;
    return targetPtr_;
}

void MenuItem::setTarget(Object* target)
{
    targetPtr_ = target;
    target_ = target ? target->weak_from_this() : Weak<Object>();
    targetOwned_ = !target_.expired();
    targetSet_ = target != nullptr;
}

bool MenuItem::sendAction()
{
    auto protect = ns::protect(this);
    if (handler_) {
        // Runs a copy, so a handler that replaces or clears the item's handler does not destroy
        // the function being executed.
        auto handler = handler_;
        handler(this);
        return true;
    }
    if (action_.empty())
        return false;
    // Without this check a dead target would pass as null, and the action would travel along the
    // responder chain instead.
    if (targetSet_ && !target())
        return false;  // its target has died
    return Application::shared().sendAction(action_, target(), this);
}

Menu* MenuItem::menu() const
{
    return menu_.lock().get();
}

void MenuItem::setMenu(Menu* menu)
{
    menu_ = weakRef(menu);
}

void MenuItem::setSubmenu(Ref<Menu> menu)
{
    if (menu == submenu_)
        return;
    if (submenu_)
        submenu_->setParentItem(nullptr);
    if (menu) {
        // The previous item must let go before the new parent is set, because its
        // setSubmenu(nullptr) clears the menu's parent item.
        if (MenuItem* previous = menu->parentItem())
            previous->setSubmenu(nullptr);
        menu->setParentItem(this);
    }
    submenu_ = std::move(menu);
}

MenuItem* MenuItem::parentItem() const
{
    Menu* owner = menu();
    return owner ? owner->parentItem() : nullptr;
}

std::string MenuItem::description() const
{
    if (separator_)
        return "<MenuItem separator>";
    return "<MenuItem \"" + title_ + "\"" + (action_.empty() ? "" : " " + action_) + ">";
}

} // namespace ns
