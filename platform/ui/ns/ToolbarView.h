#pragma once
// ns::ToolbarView: the strip of a window's title bar that holds its
// toolbar's items (one ToolbarItemView each), placed by the window right
// under the title line and above the content, across the window's width.
// It is a view tree of its own beside the window's content view: the
// window hit-tests it first (Window::hitTestView) and draws it with the
// title bar. Its identifier is "toolbar", so that a path such as
// "toolbar/Share" names an item by its label or identifier.

#include "ns/View.h"

#include <vector>

namespace ns {

class Toolbar;
class ToolbarItem;
class ToolbarItemView;

class ToolbarView : public View {
public:
    explicit ToolbarView(Toolbar* toolbar);

    Toolbar* toolbar() const { return toolbar_.lock().get(); }
    // Makes the items' views again after items came or went.
    void reloadItems();
    // The view showing item; null when it is not shown (it did not fit).
    ToolbarItemView* viewForItem(const ToolbarItem* item) const;
    // The items shown now, in order.
    std::vector<ToolbarItem*> visibleItems() const;

    void layout() override;
    void drawRect(Rect dirtyRect) override;
    std::string className() const override { return "ns::ToolbarView"; }

private:
    Weak<Toolbar> toolbar_;
    std::vector<Ref<ToolbarItemView>> itemViews_;
};

} // namespace ns
