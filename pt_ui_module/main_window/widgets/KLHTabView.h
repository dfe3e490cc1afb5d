#pragma once
// KLHTabView: holds the tabs of the main window (KLTabItem), shows the view
// of the selected tab's manager and, when it hosts the tab bar's row
// (KLTabWidgets), keeps the row along its bottom edge with a separator
// line above it. It knows nothing about which tabs exist.
//
// It owns its items and the row it hosts; the delegate is weak. Selecting
// a tab asks the old tab's manager to disappear and the new one's to
// appear, telling the delegate before and after each.

#include "ns/Delegate.h"
#include "ns/View.h"

#include <cstddef>
#include <vector>

class KLHTabView;
class KLTabItem;
class KLTabWidgets;

// All optional.
class KLHTabViewDelegate {
public:
    virtual ~KLHTabViewDelegate() = default;
    virtual void tabViewWillShowItem(KLHTabView*, KLTabItem*) {}
    virtual void tabViewDidShowItem(KLHTabView*, KLTabItem*) {}
    virtual void tabViewWillDismissItem(KLHTabView*, KLTabItem*) {}
    virtual void tabViewDidDismissItem(KLHTabView*, KLTabItem*) {}
    virtual void tabViewDidChangeNumberOfTabItems() {}
};

class KLHTabView : public ns::View {
public:
    // Height the row gets when the tab view hosts it.
    static constexpr double kWidgetsHeight = 60;

    explicit KLHTabView(ns::Rect frame = {});

    // Items -------------------------------------------------------------------------
    // A copy of the list.
    std::vector<ns::Ref<KLTabItem>> tabItems() const { return items_; }
    // Replaces the list; keeps the selected item when it is still listed,
    // otherwise selects the first item (or nothing for an empty list).
    void setTabItems(const std::vector<ns::Ref<KLTabItem>>& items);
    // Null is ignored.
    void addTabViewItem(ns::Ref<KLTabItem> item);
    // Only for an index below the count: it never appends.
    void insertTabViewItem(ns::Ref<KLTabItem> item, size_t index);
    // Null is ignored. The selection is left as it is.
    void removeTabViewItem(KLTabItem* item);
    // The row rebuilds its buttons, then the delegate hears of the change.
    void noteTabViewDidChangeNumberOfTabItems();

    // Selection ---------------------------------------------------------------------------
    KLTabItem* selectedTabItem() const { return selected_.get(); }
    // ns::NotFound when nothing is selected or the selected item is no longer
    // listed.
    size_t indexOfSelectedTabItem() const;
    // The item at the index (none when out of range), unless it is already
    // the selected one.
    void selectTabItemAtIndex(size_t index);
    // Dismisses the selected item and shows `item` (which may be null).
    void selectTabItem(ns::Ref<KLTabItem> item);

    // The row and the content area ------------------------------------------------------------
    KLTabWidgets* widgets() const { return widgets_.get(); }
    // Hosts the row along the bottom edge (null: hosts none).
    void setWidgets(ns::Ref<KLTabWidgets> widgets);
    // Where the selected tab's view goes: the bounds, less the row.
    ns::Rect contentRect() const;

    KLHTabViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLHTabViewDelegate* delegate) { delegate_.set(delegate); }

    // The separator line above a hosted row.
    void drawRect(ns::Rect dirtyRect) override;
    std::string dumpSummary() const override;

private:
    std::vector<ns::Ref<KLTabItem>> items_;
    ns::Ref<KLTabItem> selected_;
    ns::Ref<KLTabWidgets> widgets_;
    ns::WeakDelegate<KLHTabViewDelegate> delegate_;
};
