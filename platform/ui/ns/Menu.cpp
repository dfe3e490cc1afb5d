/*
 * Keeps an ordered list of items and runs them from filling to action. A pop-up has the delegate
 * fill the list, validates the items and does the same down the submenus, then flattens the
 * visible ones into one list whose positions are the answers ModalResponder may give. A key
 * equivalent walks the same tree but validates just the items that match. Both routes end in
 * performActionForItemAtIndex on the menu that holds the item. Delegates, validators and actions
 * can change or release the menu, so methods that call them hold references and look indexes up
 * again.
 */
#include "ns/Menu.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Log.h"
#include "ns/MenuItem.h"
#include "ns/MenuTracker.h"
#include "ns/MenuWindow.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

const char* const MenuWillSendActionNotification = "NSMenuWillSendActionNotification";
const char* const MenuDidSendActionNotification = "NSMenuDidSendActionNotification";
const char* const MenuDidBeginTrackingNotification = "NSMenuDidBeginTrackingNotification";
const char* const MenuDidEndTrackingNotification = "NSMenuDidEndTrackingNotification";
const char* const MenuDidAddItemNotification = "NSMenuDidAddItemNotification";
const char* const MenuDidRemoveItemNotification = "NSMenuDidRemoveItemNotification";

Menu::Menu(std::string title) : title_(std::move(title)) {}

Menu::~Menu()
{
    // Items can outlive the menu through other references. Clearing their menu pointer keeps it
    // from dangling and lets them join another menu, since insertItem refuses an item that still
    // has one.
    for (auto& item : items_)
        item->setMenu(nullptr);
}

// Items ------------------------------------------------------------------------------------------

void Menu::addItem(Ref<MenuItem> item)
{
    insertItem(std::move(item), numberOfItems());
}

Ref<MenuItem> Menu::addItemWithTitle(std::string title, std::string action, std::string keyEquivalent)
{
    return insertItemWithTitle(std::move(title), std::move(action), std::move(keyEquivalent), numberOfItems());
}

void Menu::insertItem(Ref<MenuItem> item, int64_t index)
{
    if (!item)
        return;
    if (item->menu()) {
        Log::write(LogSeverity::Error, "Menu", "item \"" + item->title() + "\" is already in a menu");
        return;
    }
    // An index equal to the count is valid and appends: with 3 items, 0 to 3 are accepted.
    if (index < 0 || index > numberOfItems()) {
        Log::write(LogSeverity::Error, "Menu", "insertItem: index " + std::to_string(index) + " out of range");
        return;
    }
    // The menu is set first because the next line moves the reference away and leaves item null.
    item->setMenu(this);
    items_.insert(items_.begin() + index, std::move(item));
    postItemNotification(MenuDidAddItemNotification, index);
}

Ref<MenuItem> Menu::insertItemWithTitle(std::string title, std::string action, std::string keyEquivalent,
                                        int64_t index)
{
    // Checked here as well as in insertItem, which returns nothing: the caller gets null instead
    // of an item that was never inserted.
    if (index < 0 || index > numberOfItems())
        return nullptr;
    auto item = make<MenuItem>(std::move(title), std::move(action), std::move(keyEquivalent));
    insertItem(item, index);
    return item;
}

void Menu::removeItem(MenuItem* item)
{
    int64_t index = indexOfItem(item);
    if (index >= 0)
        removeItemAtIndex(index);
}

void Menu::removeItemAtIndex(int64_t index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    // This reference keeps the item alive past the erase, so its menu pointer can still be
    // cleared. Observers are told last and see the list already shortened.
    Ref<MenuItem> removed = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    removed->setMenu(nullptr);
    postItemNotification(MenuDidRemoveItemNotification, index);
}

void Menu::removeAllItems()
{
    // Removing from the end keeps the remaining indexes valid: three items post removals for 2, 1
    // and 0.
    while (!items_.empty())
        removeItemAtIndex(numberOfItems() - 1);
}

MenuItem* Menu::itemAtIndex(int64_t index) const
{
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    return items_[size_t(index)].get();
}

MenuItem* Menu::itemWithTag(int64_t tag) const
{
    // When no item matches, the index is -1, which itemAtIndex turns into null.
    return itemAtIndex(indexOfItemWithTag(tag));
}

MenuItem* Menu::itemWithTitle(const std::string& title) const
{
    return itemAtIndex(indexOfItemWithTitle(title));
}

namespace {

// Returns the first match in menu order, so duplicates further down are not found. Items are
// dereferenced unchecked, which relies on insertItem refusing null.
template <class Pred>
int64_t menuIndexWhere(const std::vector<Ref<MenuItem>>& items, Pred pred)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (pred(*items[i]))
            return int64_t(i);
    return -1;
}

} // namespace

int64_t Menu::indexOfItem(const MenuItem* item) const
{
    return menuIndexWhere(items_, [&](const MenuItem& i) { return &i == item; });
}

int64_t Menu::indexOfItemWithTag(int64_t tag) const
{
    return menuIndexWhere(items_, [&](const MenuItem& i) { return i.tag() == tag; });
}

int64_t Menu::indexOfItemWithTitle(const std::string& title) const
{
    return menuIndexWhere(items_, [&](const MenuItem& i) { return i.title() == title; });
}

int64_t Menu::indexOfItemWithSubmenu(const Menu* submenu) const
{
    // Compares pointers, so a null submenu finds the first item whose submenu is null.
    return menuIndexWhere(items_, [&](const MenuItem& i) { return i.submenu() == submenu; });
}

int64_t Menu::indexOfItemWithRepresentedObject(const Value& object) const
{
    return menuIndexWhere(items_, [&](const MenuItem& i) { return i.representedObject() == object; });
}

int64_t Menu::indexOfItemWithTarget(const Object* target, const std::string& action) const
{
    return menuIndexWhere(items_, [&](const MenuItem& i) {
        // An empty action matches on the target alone; otherwise both must agree.
        return i.target() == target && (action.empty() || i.action() == action);
    });
}

void Menu::setSubmenu(Ref<Menu> submenu, MenuItem* item)
{
    // The item must be in this menu; otherwise the call does nothing.
    if (item && indexOfItem(item) >= 0)
        item->setSubmenu(std::move(submenu));
}

void Menu::postItemNotification(const char* name, int64_t index)
{
    NotificationCenter::defaultCenter().postNotificationName(name, this, Dict{{"NSMenuItemIndex", Value(index)}});
}

// Place in the tree ------------------------------------------------------------------------------------

Menu* Menu::supermenu() const
{
    MenuItem* parent = parentItem();
    return parent ? parent->menu() : nullptr;
}

MenuItem* Menu::parentItem() const
{
    return parentItem_.lock().get();
}

void Menu::setParentItem(MenuItem* item)
{
    parentItem_ = weakRef(item);
}

// Enabling -----------------------------------------------------------------------------------------

void Menu::validateItem(MenuItem& item)
{
    // Without autoenabling, an item keeps the enabled state its owner gave it.
    if (!autoenables_ || item.isSeparatorItem())
        return;
    Object* target = nullptr;
    bool enabled = false;
    if (item.actionHandler()) {
        target = item.target();
        // hasTarget() stays true for a target that was set and has died, while target() is then
        // null. So a handler with no target is enabled, and one whose target is gone is not.
        enabled = !item.hasTarget() || target;
    } else if (!item.action().empty()) {
        if (item.hasTarget()) {
            target = item.target();
            if (target && !target->respondsTo(item.action()))
                target = nullptr;
        } else {
            target = Application::shared().targetForAction(item.action());
        }
        enabled = target != nullptr;
    } else {
        enabled = item.hasSubmenu() || actionlessItemsEnabled_;
    }
    // The validator can only turn an item off: it is not asked about one that has already failed.
    if (enabled && target)
        if (auto* validator = dynamic_cast<MenuItemValidation*>(target))
            enabled = validator->validateMenuItem(&item);
    item.setEnabled(enabled);
}

void Menu::update()
{
    auto protect = ns::protect(this);
    // A copy: validation may change the menu (titles, even items).
    auto items = items_;
    for (auto& item : items)
        validateItem(*item);
}

void Menu::fillFromDelegate()
{
    auto protect = ns::protect(this);
    auto d = ns::protect(delegate_);
    if (!d)
        return;
    d->menuNeedsUpdate(this);
    // The update may have changed the delegate.
    d = ns::protect(delegate_);
    if (!d)
        return;
    int64_t count = d->numberOfItemsInMenu(this);
    if (count < 0)
        return;
    // With 5 items and a count of 3, indexes 4 and 3 are removed; with 2 items, one empty item is
    // added. The items that stay are reused.
    while (numberOfItems() > count)
        removeItemAtIndex(numberOfItems() - 1);
    while (numberOfItems() < count)
        addItem(make<MenuItem>());
    // Both bounds are tested because updateItem may itself remove items. The delegate is fetched
    // anew on each pass, as it may be replaced or cleared midway; stopping early leaves the later
    // items as they were.
    for (int64_t i = 0; i < count && i < numberOfItems(); ++i) {
        auto item = items_[size_t(i)];
        auto current = ns::protect(delegate_);
        if (!current || !current->updateItem(this, item.get(), i, false))
            break;
    }
}

void Menu::prepareSubmenus()
{
    for (auto item : items_) {
        if (item->isHidden() || !item->hasSubmenu())
            continue;
        Ref<Menu> sub = item->submenuRef();
        // Filling comes first so that items the delegate adds are validated too, and the recursion
        // comes last so that it reaches submenus added by either step.
        sub->fillFromDelegate();
        sub->update();
        sub->prepareSubmenus();
    }
}

// Choosing ---------------------------------------------------------------------------------------

bool Menu::performKeyEquivalent(Event& event)
{
    if (event.type() != EventType::KeyDown)
        return false;
    auto protect = ns::protect(this);
    fillFromDelegate();
    auto items = items_;
    for (auto& item : items) {
        // The loop runs over a copy, so an item that an earlier callback took out of the menu is
        // still met here and must be skipped.
        if (item->isSeparatorItem() || item->menu() != this)
            continue;
        if (item->isHidden() && !item->allowsKeyEquivalentWhenHidden())
            continue;
        // An item with a submenu does not fire its own key equivalent; the search goes into the
        // submenu and then on to the next item.
        if (item->hasSubmenu()) {
            if (item->submenuRef()->performKeyEquivalent(event))
                return true;
            continue;
        }
        if (!item->matchesKeyEquivalent(event))
            continue;
        validateItem(*item);
        if (!item->isEnabled())
            continue;
        // The index is looked up again because the position in the copy may no longer be the
        // position in the menu.
        performActionForItemAtIndex(indexOfItem(item.get()));
        return true;
    }
    return false;
}

void Menu::performActionForItemAtIndex(int64_t index)
{
    // Held by reference because the action may remove the item from the menu, and the second
    // notification still carries it.
    Ref<MenuItem> item = index >= 0 && index < numberOfItems() ? items_[size_t(index)] : nullptr;
    if (!item)
        return;
    auto protect = ns::protect(this);
    Dict info{{"MenuItem", Value(Ref<Object>(item))}};
    auto& center = NotificationCenter::defaultCenter();
    center.postNotificationName(MenuWillSendActionNotification, this, info);
    item->sendAction();
    center.postNotificationName(MenuDidSendActionNotification, this, info);
}

// Showing ------------------------------------------------------------------------------------------

void Menu::collectVisibleItems(std::vector<MenuItem*>& out) const
{
    // Lists each item directly before its submenu's items: A, B holding C and D, then E gives A 0,
    // B 1, C 2, D 3, E 4. A hidden item takes its whole submenu out of the list.
    for (auto& item : items_) {
        if (item->isHidden())
            continue;
        out.push_back(item.get());
        if (item->hasSubmenu())
            item->submenu()->collectVisibleItems(out);
    }
}

bool Menu::popUpMenuPositioningItem(MenuItem* item, Point location, View* view)
{
    if (open_)
        return false;
    auto protect = ns::protect(this);
    fillFromDelegate();
    if (auto d = ns::protect(delegate_))
        d->menuWillOpen(this);
    // Validation follows menuWillOpen, so changes the delegate makes there are taken into account.
    update();
    prepareSubmenus();

    lastLocation_ = view ? view->convertPointToScreen(location) : location;
    open_ = true;
    // Cleared for each pop-up, or an earlier cancel would void this choice.
    cancelled_ = false;
    if (item && indexOfItem(item) >= 0)
        item->setHighlighted(true);
    NotificationCenter::defaultCenter().postNotificationName(MenuDidBeginTrackingNotification, this);

    ModalRequest request;
    request.kind = ModalKind::Menu;
    request.menu = this;
    request.view = view;
    request.window = view ? view->window() : nullptr;
    request.location = lastLocation_;
    request.defaultResponse = ModalResponder::kNoItem;
    collectVisibleItems(request.items);
    // Keep the items alive while the responder looks at them.
    std::vector<Ref<MenuItem>> shown;
    // Built in the same order as request.items, so the answer indexes both lists.
    for (MenuItem* i : request.items)
        shown.push_back(refOf(i));
    auto menuWindow = make<MenuWindow>();
    menuWindow->showMenu(*this, lastLocation_);
    auto answer = ModalResponder::ask(request);
    menuWindow->close();

    Ref<MenuItem> chosen;
    // No answer, a negative one, one past the end or a cancelled menu all leave chosen null. With
    // 5 items shown, 0 to 4 can pass.
    if (answer && *answer >= 0 && size_t(*answer) < shown.size() && !cancelled_) {
        auto candidate = shown[size_t(*answer)];
        // Checked after the answer because items may have been disabled, hidden or removed while
        // the menu was up.
        if (!candidate->isSeparatorItem() && !candidate->hasSubmenu() && candidate->isEnabled() &&
            !candidate->isHiddenOrHasHiddenAncestor() && candidate->menu())
            chosen = candidate;
    }
    for (auto& i : items_)
        i->setHighlighted(false);
    // Cleared before observers and the delegate are told, so they see a closed menu and can pop it
    // up again.
    open_ = false;
    NotificationCenter::defaultCenter().postNotificationName(MenuDidEndTrackingNotification, this);
    if (auto d = ns::protect(delegate_))
        d->menuDidClose(this);
    if (!chosen)
        return false;
    // The chosen item may sit in a submenu, and that menu must send the action, as indexes and
    // notifications are its own. The owner is null if menuDidClose took the item out.
    auto owner = ns::protect(chosen->menu());
    if (owner)
        owner->performActionForItemAtIndex(owner->indexOfItem(chosen.get()));
    return true;
}

namespace {

// One flag for the whole process, shared by all menus and true until set otherwise.
bool& menuBarShown()
{
    static bool shown = true;
    return shown;
}

} // namespace

bool Menu::menuBarVisible()
{
    return menuBarShown();
}

void Menu::setMenuBarVisible(bool visible)
{
    menuBarShown() = visible;
}

double Menu::menuBarHeight() const
{
    auto* application = Application::sharedIfExists();
    if (!application || application->mainMenu() != this)
        return 0;
    const auto screens = Screen::screens();
    return screens.empty() ? 0 : screens.front()->menuBarHeight();
}

bool Menu::popUpContextMenu(const Ref<Menu>& menu, Event& event, View* view)
{
    if (!menu)
        return false;
    Point location = event.locationInWindow();
    // The window location is turned into the view's coordinates, which the pop-up converts to the
    // screen. Without a view in a window, the event's screen location is used directly.
    if (view && view->window())
        return menu->popUpMenuPositioningItem(nullptr, view->convertPointFromView(location, nullptr), view);
    return menu->popUpMenuPositioningItem(nullptr, event.locationOnScreen(), nullptr);
}

void Menu::cancelTracking()
{
    if (!open_)
        return;
    // Set before dismissing, so that an answer which still arrives is discarded.
    cancelled_ = true;
    // A person choosing from it sees it close.
    MenuTracker::dismissOpenMenu();
}

MenuItem* Menu::highlightedItem() const
{
    // Looks at this menu's own items only, not into submenus.
    for (auto& item : items_)
        if (item->isHighlighted())
            return item.get();
    return nullptr;
}

std::string Menu::description() const
{
    return "<Menu \"" + title_ + "\" " + std::to_string(items_.size()) + " items>";
}

} // namespace ns
