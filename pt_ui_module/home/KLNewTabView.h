#pragma once
// KLNewTabView: a tab bar over a page area. It shows one button per tab
// item, in order, over the selected item's view; a click on a button
// selects its item and tells the delegate. The page area is a tabless
// ns::TabView holding exactly the items of the bar. Adding, inserting or
// removing a null item does nothing; an item already in the bar is not
// added twice, and removal happens only when the bar holds the item.
// Owned by its superview; the delegate is not retained. Main thread only.

#include "ns/Delegate.h"
#include "ns/View.h"

#include <cstdint>
#include <vector>

namespace ns {
class Button;
class Color;
class TabView;
class TabViewItem;
} // namespace ns
class KLNewTabView;

class KLNewTabViewDelegate {
public:
    virtual ~KLNewTabViewDelegate() = default;
    virtual void tabViewDidSelectTabViewItem(KLNewTabView*, ns::TabViewItem*) {}
};

class KLNewTabView : public ns::View {
public:
    // Height of the row of tab buttons.
    static constexpr double kBarHeight = 40;

    explicit KLNewTabView(ns::Rect frame = {});
    ~KLNewTabView() override;
    // Puts the page area in place (call right after make).
    void initial();

    // --- Items ----------------------------------------------------------------
    void addNewTabViewItem(const ns::Ref<ns::TabViewItem>& item);
    void insertNewTabViewItem(const ns::Ref<ns::TabViewItem>& item, long index);
    void removeNewTabViewItem(ns::TabViewItem* item);
    bool containsItem(const ns::TabViewItem* item) const;
    // The items of the bar, in order.
    std::vector<ns::TabViewItem*> tabViewItems() const;
    long numberOfItems() const;
    // -1 when the bar does not hold it.
    long indexOfItem(const ns::TabViewItem* item) const;

    // --- Selection --------------------------------------------------------------
    ns::TabViewItem* selectedTabViewItem() const;
    // Selects the item (when the bar holds it) and tells the delegate.
    void selectTabViewItem(ns::TabViewItem* item);
    void selectFirstTabViewItem();
    // The button of an item (null when the bar does not hold it).
    ns::Button* buttonForItem(const ns::TabViewItem* item) const;
    // The page area.
    ns::TabView* contentTabView() const { return content_.get(); }

    // --- Look -------------------------------------------------------------------
    KLNewTabViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLNewTabViewDelegate* delegate) { delegate_.set(delegate); }
    void setOffStateBackgroundColor(ns::Ref<ns::Color> color);
    void setOnStateBackgroundColor(ns::Ref<ns::Color> color);
    void setBorderColor(ns::Ref<ns::Color> color);
    // Where the selected button's triangle points (2: down, at the page).
    void setTrianglePosition(int position) { trianglePosition_ = position; }
    int trianglePosition() const { return trianglePosition_; }

    void drawRect(ns::Rect dirtyRect) override;

private:
    void rebuildButtons();
    void updateButtonStates();
    void buttonClicked(ns::Button* button);

    ns::Ref<ns::TabView> content_;
    std::vector<ns::Ref<ns::Button>> buttons_;
    ns::WeakDelegate<KLNewTabViewDelegate> delegate_;
    ns::Ref<ns::Color> offColor_;
    ns::Ref<ns::Color> onColor_;
    ns::Ref<ns::Color> borderColor_;
    int trianglePosition_ = 0;
};
