#pragma once
// KLHMenu: the framework's menu for the module's own pop-up menus (the
// header's settings menu, the profile menu). Its owner calls cleanUp before
// releasing it, which detaches every item (and those of its submenus)
// from its target and action and drops the delegates, so that no item can
// reach an owner that is going away.
//
// popupAtPosition shows it in a borderless window of its own that stays
// open until the user chooses an item, presses Escape or clicks elsewhere:
// one row per visible item (the item's own view, or its image, title,
// informative text and right-hand text; a separator is a thin line), the
// highlight following the pointer and the arrow keys. Item views may
// adopt KLHMenuItemViewSelecting to hear when their row's highlight
// changes (they may take the keyboard focus then: the menu's window
// becomes key). A submenu opens beside its item. Choosing an item closes
// the whole menu (menuWillClose, then menuDidClosed) and then sends the
// item's action, so an action may pop the menu up again. A pop-up tells the
// delegate menuWillShow before its window shows. Main thread only.

#include "ns/Delegate.h"
#include "ns/MenuItem.h"
#include "ns/Menu.h"
#include "ns/Value.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ns {
class Color;
class EventMonitor;
class Image;
class TextField;
} // namespace ns

class KLHMenu;

// An item with the framework's extras: an informative line under the
// title and a text at the right edge (remaining times, key symbols).
class KLHMenuItem : public ns::MenuItem {
public:
    explicit KLHMenuItem(std::string title = {}, std::string action = {});

    // The separator the framework's menus use.
    static ns::Ref<ns::MenuItem> separatedItem() { return ns::MenuItem::separatorItem(); }
    // An item whose row is the view itself, at the view's height; the
    // view's own controls take the clicks.
    static ns::Ref<KLHMenuItem> itemWithView(ns::Ref<ns::View> view);
    // An item with a title, its informative line (none when empty) and its image.
    static ns::Ref<KLHMenuItem> itemWithTitle(std::string title, std::string informative, ns::Ref<ns::Image> image);

    // Whether the item can be chosen (a disabled one is listed greyed).
    bool enable() const { return isEnabled(); }
    void setEnable(bool enable) { setEnabled(enable); }
    const std::string& informativeText() const { return informativeText_; }
    void setInformativeText(std::string text) { informativeText_ = std::move(text); }
    const std::string& rightText() const { return rightText_; }
    void setRightText(std::string text) { rightText_ = std::move(text); }
    // Shown instead of the image while the item is highlighted.
    ns::Image* alternateImage() const { return alternateImage_.get(); }
    void setAlternateImage(ns::Ref<ns::Image> image) { alternateImage_ = std::move(image); }
    // Room around the item's own view inside its row.
    ns::EdgeInsets edgePaddings() const { return edgePaddings_; }
    void setEdgePaddings(ns::EdgeInsets paddings) { edgePaddings_ = paddings; }
    // The menu is at least this wide while the item shows (0: no minimum).
    double minimumWidth() const { return minimumWidth_; }
    void setMinimumWidth(double width) { minimumWidth_ = width; }
    // The title's colour while enabled and not highlighted; null: the
    // menu's dark text.
    ns::Color* titleColor() const { return titleColor_.get(); }
    void setTitleColor(ns::Ref<ns::Color> color) { titleColor_ = std::move(color); }
    // The items of the sub-window that choosing this item opens (a submenu
    // of their own, made here); empty removes it.
    void setSubItems(const std::vector<ns::Ref<ns::MenuItem>>& items);
    std::vector<ns::Ref<ns::MenuItem>> subItems() const;

private:
    std::string informativeText_;
    std::string rightText_;
    ns::Ref<ns::Image> alternateImage_;
    ns::EdgeInsets edgePaddings_;
    double minimumWidth_ = 0;
    ns::Ref<ns::Color> titleColor_;
};

// All optional.
class KLHMenuDelegate {
public:
    virtual ~KLHMenuDelegate() = default;
    // The menu is about to show (its rows are built, its window not yet up).
    virtual void menuWillShow(KLHMenu*) {}
    virtual void menuWillClose(KLHMenu*) {}
    virtual void menuDidClosed(KLHMenu*) {}
    // The user chose the item; its action follows once the menu closed.
    virtual void menuClickedItem(KLHMenu*, ns::MenuItem*) {}
    // The item's sub-window is about to open (its sub-items' views may be
    // resized here); sent by the menu whose item it is.
    virtual void menuWillShowSubWindowWithItem(KLHMenu*, ns::MenuItem*) {}
};

// Adopted by item views that show their row's highlight.
class KLHMenuItemViewSelecting {
public:
    virtual ~KLHMenuItemViewSelecting() = default;
    virtual void enclosingMenuItemSelected(bool selected) = 0;
};

// The menu's borderless window: key while it shows, so Escape, the arrow
// keys and an item view's text field reach the menu.
class KLHMenuWindow : public ns::Panel {
public:
    static constexpr const char* kClassName = "KLHMenuWindow";

    explicit KLHMenuWindow(KLHMenu* menu);
    std::string className() const override { return kClassName; }
    bool canBecomeKeyWindow() const override { return true; }
    // Up and Down move the highlight, Return chooses, Escape closes.
    void keyDown(ns::Event& event) override;
    void forgetMenu() { menu_ = nullptr; }
    KLHMenu* menu() const { return menu_; }

private:
    KLHMenu* menu_;
};

class KLHMenu : public ns::Menu {
public:
    static constexpr double kTitleRowHeight = 30;
    static constexpr double kInformativeRowHeight = 44;
    static constexpr double kSeparatorHeight = 9;
    static constexpr double kTextInset = 16;
    static constexpr double kImageSize = 16;
    static constexpr double kDefaultWidth = 200;

    // Anchor corners: which corner of the menu lies at the pop-up point.
    enum AnchorCorner : int { kAnchorTopLeft = 1, kAnchorTopRight = 2, kAnchorBottomLeft = 3, kAnchorBottomRight = 4 };

    explicit KLHMenu(std::string title = {});
    ~KLHMenu() override;

    void cleanUp();

    // --- Items -------------------------------------------------------------------------
    // Replaces the items; a shown menu shows the new ones at once.
    void setItems(const std::vector<ns::Ref<ns::MenuItem>>& items);
    // What the menu is about (a list row's item); its owner's actions read it.
    const ns::Value& representedObject() const { return representedObject_; }
    void setRepresentedObject(ns::Value object) { representedObject_ = std::move(object); }

    // --- Size and search ----------------------------------------------------------------
    // The largest size the menu takes on screen (0: no limit on that side):
    // it is never wider, and taller content scrolls inside it.
    ns::Size maxSize() const { return maxSize_; }
    void setMaxSize(ns::Size size) { maxSize_ = size; }
    // A search field above the items: while the user types, only the items
    // whose title holds the text (ignoring case) are listed. Each pop-up
    // starts with an empty field.
    bool enableSearch() const { return enableSearch_; }
    void setEnableSearch(bool enable) { enableSearch_ = enable; }
    // The search field while the menu shows with one; null otherwise.
    ns::TextField* searchField() const { return searchField_.get(); }
    // Lists only the items whose title holds the text (all for an empty one).
    void filterItemsWithText(const std::string& text);
    // The text the items are filtered by.
    const std::string& filterText() const { return filterText_; }

    KLHMenuDelegate* menuDelegate() const { return menuDelegate_.get(); }
    void setMenuDelegate(KLHMenuDelegate* delegate) { menuDelegate_.set(delegate); }

    // Whether the menu closes when the pointer leaves it, and whether the
    // click that closes it is swallowed (both YES until set); kept for the
    // menu's tracking and for those who ask.
    bool autoCloseWhenMouseExist() const { return autoCloseWhenMouseExist_; }
    void setAutoCloseWhenMouseExist(bool close) { autoCloseWhenMouseExist_ = close; }
    bool costMouseEventWhenClose() const { return costMouseEventWhenClose_; }
    void setCostMouseEventWhenClose(bool cost) { costMouseEventWhenClose_ = cost; }

    // --- Showing -----------------------------------------------------------------------
    // Shows the menu with the anchor corner at position, which counts from
    // the view's top-left corner whether or not the view is flipped. A null
    // view or one outside a window shows nothing (false).
    bool popupAtPosition(ns::Point position, ns::View* view, int anchorCorner);
    // Closes the menu (and any open submenu) without a choice; nothing when
    // it is not shown.
    void close();
    bool shown() const;
    // Whether the pointer is over the shown menu or an open submenu of it.
    bool isMouseOnMenu() const;
    KLHMenuWindow* window() const { return window_.get(); }
    // The submenu open beside this menu; null when none.
    KLHMenu* openSubmenu() const { return openSubmenu_.get(); }

    // --- Highlight and choice ------------------------------------------------------------
    // Index of the highlighted item; -1 when none.
    int64_t highlightedIndex() const { return highlighted_; }
    // Highlights the item (a separator, hidden or disabled one clears the
    // highlight), telling the views of the old and new rows.
    void highlightItemAtIndex(int64_t index);
    // Moves the highlight to the previous / next selectable item, stopping
    // at the ends; from no highlight, next starts at the first and previous
    // at the last.
    void selectPreviousItem();
    void selectNextItem();
    // The user chose the item: a submenu opens; any other enabled item
    // closes the menu from its top and then sends its action.
    void chooseItemAtIndex(int64_t index);
    // The view showing the item's row while shown; null otherwise.
    ns::View* rowViewForItem(const ns::MenuItem* item) const;

private:
    bool isSelectable(int64_t index) const;
    void buildRows();
    void removeRows();
    double menuWidth() const;
    // The menu at the top of the chain of open submenus.
    KLHMenu* rootMenu();
    void closeSubmenu();
    // Lets the menu's window go (made again by the next showing).
    void discardWindow();
    void installObservers();
    void removeObservers();
    bool ownsWindow(const ns::Window* window) const;

    bool matchesFilter(const ns::MenuItem& item) const;

    ns::Ref<KLHMenuWindow> window_;
    ns::Value representedObject_;
    ns::Size maxSize_;
    bool enableSearch_ = false;
    std::string filterText_;
    ns::Ref<ns::TextField> searchField_;
    // Where the rows stand: the content view, or a scrolled view inside it
    // when they are taller than maxSize allows.
    ns::Ref<ns::View> rowsHost_;
    ns::Ref<ns::View> scroller_;
    ns::Ref<ns::View> content_;
    std::vector<ns::Ref<ns::View>> rows_;
    int64_t highlighted_ = -1;
    ns::WeakDelegate<KLHMenuDelegate> menuDelegate_;
    ns::Weak<KLHMenu> supermenu_;
    ns::Ref<KLHMenu> openSubmenu_;
    ns::Ref<ns::EventMonitor> mouseMonitor_;
    bool observingResign_ = false;
    bool closing_ = false;
    bool autoCloseWhenMouseExist_ = true;
    bool costMouseEventWhenClose_ = true;
};
