#pragma once
// ns::TabView: shows one of its pages (ns::TabViewItem) at a time: the
// selected item's view fills the content rect, and the other items' views
// are out of the tree.
//
// Selecting asks the delegate (tabViewShouldSelectTabViewItem) and tells it
// before and after (will/did select); the first item added is selected, and
// removing the selected item selects the one that took its place (or the
// new last one). The delegate also hears of every change in the number of
// items. The tab view owns its items; the delegate is weak.
//
// The tabbed types draw a tab per item (see rectOfTabAtIndex): a click on a
// tab (pressed on the way down, selected when released over it) and the
// arrow keys, once the tab view is first responder, select as above.
// Assistive technology meets the tabs as tab buttons that a press selects.

#include "ns/Delegate.h"
#include "ns/View.h"

#include <string>
#include <vector>

namespace ns {

class AccessibilityElement;
class TabView;
class TabViewItem;

// Values as on the platform.
enum class TabViewType : long {
    TopTabsBezelBorder = 0,
    LeftTabsBezelBorder = 1,
    BottomTabsBezelBorder = 2,
    RightTabsBezelBorder = 3,
    NoTabsBezelBorder = 4,
    NoTabsLineBorder = 5,
    NoTabsNoBorder = 6,
};

class TabViewDelegate {
public:
    virtual ~TabViewDelegate() = default;
    virtual bool tabViewShouldSelectTabViewItem(TabView*, TabViewItem*) { return true; }
    virtual void tabViewWillSelectTabViewItem(TabView*, TabViewItem*) {}
    virtual void tabViewDidSelectTabViewItem(TabView*, TabViewItem*) {}
    virtual void tabViewDidChangeNumberOfTabViewItems(TabView*) {}
};

class TabView : public View {
public:
    explicit TabView(Rect frame = {});

    // Items ---------------------------------------------------------------------------------
    const std::vector<Ref<TabViewItem>>& tabViewItems() const { return items_; }
    long numberOfTabViewItems() const { return long(items_.size()); }
    // Null when out of range.
    TabViewItem* tabViewItemAtIndex(long index) const;
    // ns::NotFound (as a long) when absent.
    long indexOfTabViewItem(const TabViewItem* item) const;
    long indexOfTabViewItemWithIdentifier(const Value& identifier) const;
    void addTabViewItem(Ref<TabViewItem> item);
    // An item of another tab view moves here.
    void insertTabViewItem(Ref<TabViewItem> item, long index);
    void removeTabViewItem(TabViewItem* item);

    // Selection -------------------------------------------------------------------------------
    TabViewItem* selectedTabViewItem() const { return selected_.lock().get(); }
    // Selects the item unless the delegate declines; nothing for an item
    // not in this view.
    void selectTabViewItem(TabViewItem* item);
    void selectTabViewItemAtIndex(long index);
    void selectTabViewItemWithIdentifier(const Value& identifier);
    void selectFirstTabViewItem(Object* sender);
    void selectLastTabViewItem(Object* sender);
    void selectNextTabViewItem(Object* sender);
    void selectPreviousTabViewItem(Object* sender);

    // Appearance ------------------------------------------------------------------------------
    TabViewType tabViewType() const { return type_; }
    void setTabViewType(TabViewType type);
    // Where the selected page's view goes: the bounds less the tabs and the
    // border of the type.
    Rect contentRect() const;
    TabViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TabViewDelegate* delegate) { delegate_.set(delegate); }

    // Tabs --------------------------------------------------------------------------------------
    bool hasTabs() const;
    // An item's tab, in the view's coordinates; the zero rect without tabs
    // or such an item. Top and bottom tabs lie in a row centred on the
    // strip, each as wide as its label plus padding; left and right ones
    // stack from the top.
    Rect rectOfTabAtIndex(long index) const;
    // The item whose tab lies under a point of the view's coordinates.
    TabViewItem* tabViewItemAtPoint(Point point) const;

    bool acceptsFirstResponder() const override { return hasTabs(); }
    void mouseDown(Event& event) override;
    void mouseUp(Event& event) override;
    void keyDown(Event& event) override;
    void doCommandBySelector(const std::string& selector) override;
    void drawRect(Rect dirtyRect) override;
    std::string accessibilityRole() const override { return "AXTabGroup"; }
    // The pages' elements, then a tab button per item.
    std::vector<Ref<Object>> accessibilityChildren() const override;

    void layout() override;
    std::string className() const override { return "NSTabView"; }

    // Internal: an item's view changed.
    void itemViewDidChange(TabViewItem* item, View* oldView);

private:
    void showSelectedView();
    void tellCountChanged();
    double tabLength(const TabViewItem& item) const;

    std::vector<Ref<TabViewItem>> items_;
    Weak<TabViewItem> selected_;
    TabViewType type_ = TabViewType::TopTabsBezelBorder;
    WeakDelegate<TabViewDelegate> delegate_;
    Weak<TabViewItem> pressed_;  // the tab under a press, until the release
    mutable std::vector<Ref<AccessibilityElement>> tabElements_;
};

} // namespace ns
