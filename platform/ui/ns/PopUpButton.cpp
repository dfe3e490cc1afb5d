/*
 * Implements a button whose choices are the items of a Menu. Edits go to the menu and then through
 * selectItem(), mostly by way of synchronizeTitleAndSelectedItem(), which brings the selection,
 * the check marks and the button's title back into agreement. In pop-up mode the title is that of
 * the selected item; in pull-down mode it is that of item 0. Clicks end in popUpMenu(), which
 * learns of the choice from a notification while the menu is up.
 */
#include "ns/PopUpButton.h"

#include "ns/Application.h"
#include "ns/MenuItem.h"
#include "ns/NotificationCenter.h"

#include <algorithm>

namespace ns {

const char* const PopUpButtonWillPopUpNotification = "NSPopUpButtonWillPopUpNotification";

PopUpButton::PopUpButton(Rect frame, bool pullsDown) : Button(frame), menu_(make<Menu>()), pullsDown_(pullsDown)
{
    // An item without an action makes the button send its own, so such items must be open to
    // choice. The setting belongs to the menu and is repeated in setMenu().
    menu_->setActionlessItemsEnabled(true);
    synchronizeTitleAndSelectedItem();
}

PopUpButton::~PopUpButton() = default;

void PopUpButton::setPullsDown(bool pullsDown)
{
    pullsDown_ = pullsDown;
    synchronizeTitleAndSelectedItem();
}

void PopUpButton::setMenu(Ref<Menu> menu)
{
    // A null menu is replaced by an empty one, so menu_ is never null.
    menu_ = menu ? std::move(menu) : make<Menu>();
    menu_->setActionlessItemsEnabled(true);
    selected_.reset();
    synchronizeTitleAndSelectedItem();
}

// Items ------------------------------------------------------------------------------------------

void PopUpButton::addItemWithTitle(std::string title)
{
    insertItemWithTitle(std::move(title), numberOfItems());
}

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles)
{
    for (auto& title : titles)
        addItemWithTitle(title);
}

void PopUpButton::insertItemWithTitle(std::string title, int64_t index)
{
    // Titles are unique: an existing item of that title is removed first, and the index shifts if
    // it stood before the target. Adding "A" to [A, B] starts with index 2, removes item 0,
    // inserts at 1 and gives [B, A]. If the removed item was selected, a pop-up button falls back
    // to its first item.
    if (int64_t existing = indexOfItemWithTitle(title); existing >= 0) {
        menu_->removeItemAtIndex(existing);
        if (existing < index)
            --index;
    }
    index = std::clamp<int64_t>(index, 0, numberOfItems());
    menu_->insertItemWithTitle(std::move(title), {}, {}, index);
    synchronizeTitleAndSelectedItem();
}

void PopUpButton::removeItemWithTitle(const std::string& title)
{
    removeItemAtIndex(indexOfItemWithTitle(title));
}

void PopUpButton::removeItemAtIndex(int64_t index)
{
    menu_->removeItemAtIndex(index);
    synchronizeTitleAndSelectedItem();
}

void PopUpButton::removeAllItems()
{
    menu_->removeAllItems();
    selectItem(nullptr);
}

std::string PopUpButton::itemTitleAtIndex(int64_t index) const
{
    MenuItem* item = itemAtIndex(index);
    return item ? item->title() : std::string();
}

std::vector<std::string> PopUpButton::itemTitles() const
{
    std::vector<std::string> out;
    for (auto& item : itemArray())
        out.push_back(item->title());
    return out;
}

// Selection -------------------------------------------------------------------------------------

void PopUpButton::selectItem(MenuItem* item)
{
    // An item of another menu counts as no selection.
    if (item && indexOfItem(item) < 0)
        item = nullptr;
    selected_ = weakRef(item);
    // Pop-up mode leaves one item checked at most; pull-down mode does not touch the states.
    if (!pullsDown_)
        for (auto& i : itemArray())
            i->setState(i.get() == item ? MenuItemState::On : MenuItemState::Off);
    // Calls the base class by name, because this class's setTitle() comes back to selectItem() and
    // would recurse without end.
    Button::setTitle(pullsDown_ ? itemTitleAtIndex(0) : (item ? item->title() : std::string()));
}

void PopUpButton::selectItemAtIndex(int64_t index)
{
    selectItem(itemAtIndex(index));
}

bool PopUpButton::selectItemWithTitle(const std::string& title)
{
    MenuItem* item = itemWithTitle(title);
    // An unknown title leaves the selection as it was, whereas selectItem(nullptr) clears it.
    if (!item)
        return false;
    selectItem(item);
    return true;
}

bool PopUpButton::selectItemWithTag(int64_t tag)
{
    MenuItem* item = itemAtIndex(indexOfItemWithTag(tag));
    if (!item)
        return false;
    selectItem(item);
    return true;
}

MenuItem* PopUpButton::selectedItem() const
{
    auto item = selected_.lock();
    // An item removed from the menu may live on elsewhere, so being alive is not enough to be
    // selected.
    if (!item || indexOfItem(item.get()) < 0)
        return nullptr;
    return item.get();
}

int64_t PopUpButton::indexOfSelectedItem() const
{
    MenuItem* item = selectedItem();
    return item ? indexOfItem(item) : -1;
}

std::string PopUpButton::titleOfSelectedItem() const
{
    MenuItem* item = selectedItem();
    return item ? item->title() : std::string();
}

int64_t PopUpButton::selectedTag() const
{
    MenuItem* item = selectedItem();
    // An item tagged -1 reads the same as no selection.
    return item ? item->tag() : -1;
}

void PopUpButton::setTitle(std::string title)
{
    // In pull-down mode the title is item 0, which is renamed or, in an empty menu, created. In
    // pop-up mode a missing title is added at the end and then selected.
    if (pullsDown_) {
        if (MenuItem* first = itemAtIndex(0))
            first->setTitle(std::move(title));
        else
            addItemWithTitle(std::move(title));
        synchronizeTitleAndSelectedItem();
        return;
    }
    if (!itemWithTitle(title))
        addItemWithTitle(title);
    selectItemWithTitle(title);
}

void PopUpButton::synchronizeTitleAndSelectedItem()
{
    MenuItem* item = selectedItem();
    // Keeps a pop-up button with items from being left without a selection after an edit; a
    // pull-down button may have none.
    if (!item && !pullsDown_)
        item = itemAtIndex(0);
    selectItem(item);
}

// Clicking ------------------------------------------------------------------------------------------

bool PopUpButton::popUpMenu()
{
    if (!isEnabled() || numberOfItems() == 0 || isHiddenOrHasHiddenAncestor())
        return false;
    // Handlers may release the button or give it another menu while this one is up, so both are
    // held until the end.
    auto protect = ns::protect(this);
    Ref<Menu> menu = menu_;
    NotificationCenter::defaultCenter().postNotificationName(PopUpButtonWillPopUpNotification, this);

    // The item chosen, known before its action runs.
    Ref<MenuItem> chosen;
    auto observer = NotificationCenter::defaultCenter().addObserverForName(
        MenuWillSendActionNotification, menu.get(), [&](const Notification& n) {
            chosen = n["MenuItem"].objectAs<MenuItem>();
            // Selected before the item's action runs, so the action's handler already reads the
            // new selection.
            selectItem(chosen.get());
        });
    // A pull-down button's first item is its title, not a choice.
    Ref<MenuItem> titleItem = pullsDown_ ? refOf(itemAtIndex(0)) : nullptr;
    const bool titleWasHidden = titleItem && titleItem->isHidden();
    if (titleItem)
        titleItem->setHidden(true);
    // A pull-down menu hangs below the button; a pop-up menu puts the
    // selected item over it.
    const Rect b = bounds();
    // With bounds from 0 to 20 high, a flipped view has its top at 0 and bottom at 20, an
    // unflipped one the reverse.
    const double top = isFlipped() ? b.origin.y : b.origin.y + b.size.height;
    const double bottom = isFlipped() ? b.origin.y + b.size.height : b.origin.y;
    const bool picked = pullsDown_ ? menu->popUpMenuPositioningItem(nullptr, {b.origin.x, bottom}, this)
                                   : menu->popUpMenuPositioningItem(selectedItem(), {b.origin.x, top}, this);
    if (titleItem)
        titleItem->setHidden(titleWasHidden);
    // The observer captures local variables by reference, so it must be gone before this method
    // returns.
    NotificationCenter::defaultCenter().removeObserver(observer.get());
    // An item with its own action has that one sent instead of the button's.
    if (picked && chosen && !chosen->hasAction())
        sendAction();
    return picked;
}

void PopUpButton::performClick(Object*)
{
    popUpMenu();
}

void PopUpButton::mouseDown(Event&)
{
    popUpMenu();
}

std::string PopUpButton::dumpSummary() const
{
    std::string out = "title=" + dumpQuoted(title());
    if (pullsDown_)
        out += " pull-down";
    else
        out += " selected=" + std::to_string(indexOfSelectedItem());
    if (!isEnabled())
        out += " disabled";
    return out;
}

} // namespace ns
