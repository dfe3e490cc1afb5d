#pragma once
// ns::Menu: an ordered list of ns::MenuItems, shown as the main menu, a
// submenu, a pop-up or context menu, or a status item's menu.
//
// The menu owns its items. Each time it is about to show, and before it
// fires a key equivalent, it brings its items up to date: the delegate
// fills it (menuNeedsUpdate, numberOfItemsInMenu/updateItem), then, when
// it enables its items automatically, every item's enabled state is
// validated against the object that would receive its action (see
// validateItem). Showing it is modal but never blocks: ns::ModalResponder
// answers which item the user chooses.
//
// Order of one pop-up: menuNeedsUpdate, menuWillOpen, validation, the
// responder's choice, menuDidClose, then the chosen item's action.

#include "ns/Delegate.h"
#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class Event;
class Menu;
class MenuItem;
class Value;
class View;

extern const char* const MenuWillSendActionNotification;   // user info "MenuItem"
extern const char* const MenuDidSendActionNotification;    // user info "MenuItem"
extern const char* const MenuDidBeginTrackingNotification;
extern const char* const MenuDidEndTrackingNotification;
extern const char* const MenuDidAddItemNotification;       // user info "NSMenuItemIndex"
extern const char* const MenuDidRemoveItemNotification;    // user info "NSMenuItemIndex"

// All optional.
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    // The menu is about to show or to look for a key equivalent: fill it.
    virtual void menuNeedsUpdate(Menu*) {}
    virtual void menuWillOpen(Menu*) {}
    virtual void menuDidClose(Menu*) {}
    // A count >= 0 makes the menu hold that many items (adding empty ones or
    // removing from the end) and ask updateItem for each; -1 (the default)
    // leaves the items alone.
    virtual int64_t numberOfItemsInMenu(Menu*) { return -1; }
    // Fills item at index; false stops the update there.
    virtual bool updateItem(Menu*, MenuItem*, int64_t /*index*/, bool /*shouldCancel*/) { return true; }
    virtual void menuWillHighlightItem(Menu*, MenuItem*) {}
};

class Menu : public Object {
public:
    explicit Menu(std::string title = {});
    ~Menu() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Items ----------------------------------------------------------------------------
    const std::vector<Ref<MenuItem>>& itemArray() const { return items_; }
    int64_t numberOfItems() const { return int64_t(items_.size()); }
    // Adding an item that already belongs to a menu is refused (logged).
    void addItem(Ref<MenuItem> item);
    Ref<MenuItem> addItemWithTitle(std::string title, std::string action = {}, std::string keyEquivalent = {});
    void insertItem(Ref<MenuItem> item, int64_t index);
    Ref<MenuItem> insertItemWithTitle(std::string title, std::string action, std::string keyEquivalent,
                                      int64_t index);
    void removeItem(MenuItem* item);
    void removeItemAtIndex(int64_t index);
    void removeAllItems();
    // Null (or -1) when absent or out of range.
    MenuItem* itemAtIndex(int64_t index) const;
    MenuItem* itemWithTag(int64_t tag) const;
    MenuItem* itemWithTitle(const std::string& title) const;
    int64_t indexOfItem(const MenuItem* item) const;
    int64_t indexOfItemWithTag(int64_t tag) const;
    int64_t indexOfItemWithTitle(const std::string& title) const;
    int64_t indexOfItemWithSubmenu(const Menu* submenu) const;
    int64_t indexOfItemWithRepresentedObject(const Value& object) const;
    int64_t indexOfItemWithTarget(const Object* target, const std::string& action) const;
    void setSubmenu(Ref<Menu> submenu, MenuItem* item);

    // Place in the menu tree -----------------------------------------------------------
    // The menu holding the item whose submenu this is; null at the top.
    Menu* supermenu() const;
    MenuItem* parentItem() const;
    void setParentItem(MenuItem* item);  // internal, for MenuItem::setSubmenu

    // Enabling ---------------------------------------------------------------------------
    bool autoenablesItems() const { return autoenables_; }
    void setAutoenablesItems(bool on) { autoenables_ = on; }
    // Validates every item (when autoenabling); what showing the menu does.
    void update();
    // One item's validation, as update() does it: an action handler is
    // enabled unless its target (when set) refuses in validateMenuItem; an
    // action name is enabled when the item's target, or with no target the
    // first object along the responder chain, has it and does not refuse;
    // an item with no action is enabled only when it has a submenu. A
    // target that was set and has died leaves the item disabled.
    void validateItem(MenuItem& item);
    // For menus whose owner sends its own action when an item without one
    // is chosen (a pop-up button's): such items validate as enabled.
    bool actionlessItemsEnabled() const { return actionlessItemsEnabled_; }
    void setActionlessItemsEnabled(bool on) { actionlessItemsEnabled_ = on; }

    // Choosing items ------------------------------------------------------------------------
    // Looks for an enabled, visible item (submenus included) whose key
    // equivalent the key-down event types and performs it; false when none
    // did. Disabled items do not fire (and do not stop the search).
    bool performKeyEquivalent(Event& event);
    // Sends the item's action, with the will/did send notifications.
    void performActionForItemAtIndex(int64_t index);

    // Showing ----------------------------------------------------------------------------------
    // Pops the menu up with item (may be null) at location in view's
    // coordinates (on the screen when view is null), asks ModalResponder for
    // the user's choice and performs it. True when an enabled item was chosen.
    bool popUpMenuPositioningItem(MenuItem* item, Point location, View* view);
    // A context menu at the event's location.
    static bool popUpContextMenu(const Ref<Menu>& menu, Event& event, View* view);

    // The menu bar --------------------------------------------------------------------------
    // Whether the application shows the menu bar at all (Screen says on
    // which screens); shown unless hidden here. Screens' reset shows it.
    static bool menuBarVisible();
    static void setMenuBarVisible(bool visible);
    // The menu bar's height for the application's main menu (the first
    // screen's, shown or not); 0 for any other menu.
    double menuBarHeight() const;
    // Closes the menu while it shows: nothing is chosen.
    void cancelTracking();
    void cancelTrackingWithoutAnimation() { cancelTracking(); }
    bool isOpen() const { return open_; }
    // Where it last popped up, on the screen.
    Point lastPopUpLocation() const { return lastLocation_; }
    MenuItem* highlightedItem() const;

    // Look -------------------------------------------------------------------------------------
    double minimumWidth() const { return minimumWidth_; }
    void setMinimumWidth(double width) { minimumWidth_ = width; }
    bool showsStateColumn() const { return showsStateColumn_; }
    void setShowsStateColumn(bool shows) { showsStateColumn_ = shows; }

    MenuDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(MenuDelegate* delegate) { delegate_.set(delegate); }

    std::string description() const override;

private:
    // The delegate fills the menu (needs-update, then count and items).
    void fillFromDelegate();
    void prepareSubmenus();
    void collectVisibleItems(std::vector<MenuItem*>& out) const;
    void postItemNotification(const char* name, int64_t index);

    std::string title_;
    std::vector<Ref<MenuItem>> items_;
    Weak<MenuItem> parentItem_;
    bool autoenables_ = true;
    bool actionlessItemsEnabled_ = false;
    bool open_ = false;
    bool cancelled_ = false;
    Point lastLocation_;
    double minimumWidth_ = 0;
    bool showsStateColumn_ = true;
    WeakDelegate<MenuDelegate> delegate_;
};

} // namespace ns
