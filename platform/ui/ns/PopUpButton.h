#pragma once
// ns::PopUpButton: a button that shows a menu. A pop-up button shows its
// selected item's title and pops the menu up with that item over the
// button; a pull-down button shows its first item's title as its own and
// pops the rest of the menu up below it. The button's title (Button::title)
// is always the one shown.
//
// A click (mouse down, performClick, Space) pops the menu up through
// ns::Menu, so ns::ModalResponder picks the item and nothing blocks.
// Choosing an item selects it (a pop-up button marks it on and shows its
// title) before any action runs; then the item's own action runs when it
// has one, else the button's (Control::sendAction). The button owns its
// menu; items without an action are enabled when the menu validates them,
// since the button answers for them.

#include "ns/Button.h"
#include "ns/Menu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class MenuItem;

extern const char* const PopUpButtonWillPopUpNotification;  // "NSPopUpButtonWillPopUpNotification"

class PopUpButton : public Button {
public:
    explicit PopUpButton(Rect frame = {}, bool pullsDown = false);
    ~PopUpButton() override;

    bool pullsDown() const { return pullsDown_; }
    void setPullsDown(bool pullsDown);
    Menu* menu() const { return menu_.get(); }
    void setMenu(Ref<Menu> menu);
    bool autoenablesItems() const { return menu_->autoenablesItems(); }
    void setAutoenablesItems(bool on) { menu_->setAutoenablesItems(on); }

    // Items --------------------------------------------------------------------------
    // Adds an item at the end; an item with the same title is removed first.
    void addItemWithTitle(std::string title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void insertItemWithTitle(std::string title, int64_t index);
    void removeItemWithTitle(const std::string& title);
    void removeItemAtIndex(int64_t index);
    void removeAllItems();
    const std::vector<Ref<MenuItem>>& itemArray() const { return menu_->itemArray(); }
    int64_t numberOfItems() const { return menu_->numberOfItems(); }
    MenuItem* itemAtIndex(int64_t index) const { return menu_->itemAtIndex(index); }
    MenuItem* itemWithTitle(const std::string& title) const { return menu_->itemWithTitle(title); }
    MenuItem* lastItem() const { return itemAtIndex(numberOfItems() - 1); }
    std::string itemTitleAtIndex(int64_t index) const;
    std::vector<std::string> itemTitles() const;
    int64_t indexOfItem(const MenuItem* item) const { return menu_->indexOfItem(item); }
    int64_t indexOfItemWithTitle(const std::string& title) const { return menu_->indexOfItemWithTitle(title); }
    int64_t indexOfItemWithTag(int64_t tag) const { return menu_->indexOfItemWithTag(tag); }
    int64_t indexOfItemWithRepresentedObject(const Value& object) const
    {
        return menu_->indexOfItemWithRepresentedObject(object);
    }

    // Selection --------------------------------------------------------------------------
    // Selecting null or an index out of range clears the selection; the
    // title and item states follow at once.
    void selectItem(MenuItem* item);
    void selectItemAtIndex(int64_t index);
    // False (selection unchanged) when there is no such item.
    bool selectItemWithTitle(const std::string& title);
    bool selectItemWithTag(int64_t tag);
    MenuItem* selectedItem() const;
    int64_t indexOfSelectedItem() const;
    std::string titleOfSelectedItem() const;
    int64_t selectedTag() const;
    // Pop-up: selects the item with that title, adding one when there is
    // none. Pull-down: retitles the first item.
    void setTitle(std::string title);
    // Marks the selected item on and the others off (pop-up), selecting the
    // first item when the selection has gone, and shows its title.
    void synchronizeTitleAndSelectedItem();

    // Clicking ------------------------------------------------------------------------------
    // Pops the menu up as a click does; true when an item was chosen.
    // Nothing happens when disabled, hidden or empty.
    bool popUpMenu();
    void performClick(Object* sender = nullptr) override;
    void mouseDown(Event& event) override;
    void mouseUp(Event&) override {}
    void mouseDragged(Event&) override {}

    std::string dumpSummary() const override;
    // The selected item's place is read from the menu, which anyone may change.
    bool dumpSummaryReadsOtherObjects() const override { return true; }

private:
    Ref<Menu> menu_;
    bool pullsDown_;
    Weak<MenuItem> selected_;
};

} // namespace ns
