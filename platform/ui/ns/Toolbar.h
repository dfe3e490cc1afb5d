#pragma once
// ns::Toolbar: the row of items a titled window shows in its title bar,
// under the title (Window::setToolbar). Its delegate names the items
// (toolbarDefaultItemIdentifiers) and makes each one (the item factory,
// toolbarItemForItemIdentifier), asked when the toolbar first goes into a
// window or its items are first asked for, and again for each item inserted
// later; it hears of every item added and removed. The toolbar owns its
// items; its delegate and its window are weak.
//
// The title bar grows by the toolbar's height while the toolbar is visible
// and the content area shrinks by as much, the frame staying where it is;
// hiding the toolbar gives the room back. The height follows the display
// and size modes (kToolbarHeights in Toolbar.cpp): an icon with its label
// under it, the icon alone or the label alone, regular or small.
//
// Layout, left to right from 8 points in: each item is as wide as its
// label or its icon (a view item as its view, within its minimum and
// maximum widths) plus 8 points on each side; a space is 24 points (16
// small); flexible spaces share the room left over equally; items that do
// not fit are not shown (visibleItems). The items are views of the
// toolbar's view (ToolbarView), so hit testing, clicks, accessibility and
// pictures reach them as they reach the window's own views.

#include "ns/Delegate.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class Toolbar;
class ToolbarItem;
class ToolbarView;
class Window;

// Numeric values as on the platform.
enum class ToolbarDisplayMode : int { Default = 0, IconAndLabel = 1, IconOnly = 2, LabelOnly = 3 };
enum class ToolbarSizeMode : int { Default = 0, Regular = 1, Small = 2 };

class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    // A new item for the identifier (willBeInserted: it goes into the
    // toolbar now); null when the delegate has none.
    virtual Ref<ToolbarItem> toolbarItemForItemIdentifier(Toolbar&, const std::string& /*identifier*/,
                                                          bool /*willBeInserted*/)
    {
        return nullptr;
    }
    // The items a new toolbar shows, in order.
    virtual std::vector<std::string> toolbarDefaultItemIdentifiers(Toolbar&) { return {}; }
    // Every identifier the toolbar may hold; the defaults when not given.
    virtual std::vector<std::string> toolbarAllowedItemIdentifiers(Toolbar& toolbar)
    {
        return toolbarDefaultItemIdentifiers(toolbar);
    }
    virtual void toolbarWillAddItem(Toolbar&, ToolbarItem&) {}
    virtual void toolbarDidRemoveItem(Toolbar&, ToolbarItem&) {}
};

class Toolbar : public Object {
public:
    explicit Toolbar(std::string identifier);
    ~Toolbar() override;

    const std::string& identifier() const { return identifier_; }
    ToolbarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ToolbarDelegate* delegate) { delegate_.set(delegate); }
    // The window showing it; null until Window::setToolbar.
    Window* window() const { return window_.lock().get(); }

    // Items -----------------------------------------------------------------------------------
    // The items in order; the first request fills them from the delegate.
    const std::vector<Ref<ToolbarItem>>& items();
    // The items that fit the window's width now, in order (spaces included).
    std::vector<ToolbarItem*> visibleItems();
    // Asks the delegate for an item of that identifier and puts it at index
    // (clamped to the end); nothing when the identifier is not allowed or
    // the delegate makes none.
    void insertItemWithItemIdentifier(const std::string& identifier, size_t index);
    // Nothing for an index past the end.
    void removeItemAtIndex(size_t index);
    // Sets the enabled state of each visible item (ToolbarItem::validate).
    virtual void validateVisibleItems();

    // Look ----------------------------------------------------------------------------------
    ToolbarDisplayMode displayMode() const { return displayMode_; }
    void setDisplayMode(ToolbarDisplayMode mode);
    ToolbarSizeMode sizeMode() const { return sizeMode_; }
    void setSizeMode(ToolbarSizeMode mode);
    // Showing or hiding moves the boundary between title bar and content.
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    bool showsBaselineSeparator() const { return showsBaselineSeparator_; }
    void setShowsBaselineSeparator(bool shows);
    // The height it adds to the title bar for its modes (0 while hidden).
    double height() const;

    // Internal -----------------------------------------------------------------------------
    // The view holding the items' views, made on first use.
    ToolbarView* view();
    // Window::setToolbar: the window showing it, or none.
    void setWindow(Window* window);
    // An item's look changed: the bar is laid out and drawn again.
    void itemDidChange();

private:
    void fillFromDelegateIfNeeded();
    void insertItem(Ref<ToolbarItem> item, size_t index);
    // A change of height moves the window's content.
    void heightMayHaveChanged(double before);

    std::string identifier_;
    WeakDelegate<ToolbarDelegate> delegate_;
    Weak<Window> window_;
    std::vector<Ref<ToolbarItem>> items_;
    bool filled_ = false;
    ToolbarDisplayMode displayMode_ = ToolbarDisplayMode::Default;
    ToolbarSizeMode sizeMode_ = ToolbarSizeMode::Default;
    bool visible_ = true;
    bool showsBaselineSeparator_ = true;
    Ref<ToolbarView> view_;
};

} // namespace ns
