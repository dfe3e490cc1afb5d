#pragma once
// ns::ToolbarItemView: how one toolbar item shows in its toolbar's view: the
// item's image (or its own view) with the label under it, as the display
// mode says; nothing for a space. A press draws it pressed; a release on it
// sends the item's action. A disabled item draws faded and takes no click.
// The first click in a window that is not key acts, as toolbars do. To
// assistive technology it is a button named by the item's label, with the
// tool tip as help; pressing it sends the action.

#include "ns/View.h"

#include <string>

namespace ns {

class ToolbarItem;

class ToolbarItemView : public View {
public:
    explicit ToolbarItemView(ToolbarItem* item);

    ToolbarItem* item() const { return item_.lock().get(); }
    // Where the image (or the item's view) goes, and the label, in this
    // view's flipped coordinates, for the toolbar's modes.
    Rect iconRect() const;
    Rect labelRect() const;
    // Places the item's view in the icon area (ToolbarView::layout).
    void placeItemView();

    void drawRect(Rect dirtyRect) override;
    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    bool acceptsFirstMouse(Event*) const override { return true; }

    bool isAccessibilityElement() const override;
    std::string accessibilityRole() const override;
    std::string accessibilityLabel() const override;
    std::string accessibilityHelp() const override;
    bool isAccessibilityEnabled() const override;
    bool accessibilityPerformPress() override;

    std::string className() const override { return "ns::ToolbarItemView"; }
    // The item's label and state, which it does not report changing.
    std::string dumpSummary() const override;
    bool dumpSummaryReadsOtherObjects() const override { return true; }

private:
    bool showsIcon() const;
    bool showsLabel() const;

    Weak<ToolbarItem> item_;
    bool pressed_ = false;
};

} // namespace ns
