#pragma once
// KLCMenu: the framework's list menu, a column of rows in a borderless
// window of its own that pops up under a view (popupMenuForView). Each row
// is a KLCMenuItem: its title, or the caller's own KLCMenuTableCellView,
// over the item's hover colour while the pointer or the arrow keys highlight
// it. Choosing a row (a click, or Return on the highlighted row) closes the
// menu and then sends the item's action, so an action may pop the menu up
// again. A menu may show only so many rows at once; the rest scroll into
// view by the wheel or as the arrow keys move the highlight. Escape, a click in another window, the menu's
// window losing key status or the application resigning active close it
// without a choice.
//
// The owner keeps the menu and calls cancelMenu before it lets go; items
// hold their target weakly and send nothing once it is gone. Main thread
// only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Window.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ns {
class Color;
class EventMonitor;
class ScrollView;
class TextField;
} // namespace ns

class KLCMenu;

// The view of one row. Callers add their subviews; while the row is
// highlighted its direct text fields read white over the hover colour.
class KLCMenuTableCellView : public KLBaseView {
public:
    explicit KLCMenuTableCellView(ns::Rect frame = {});

    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

private:
    bool highlighted_ = false;
    std::map<ns::TextField*, ns::Ref<ns::Color>> restColors_;
};

class KLCMenuItem : public ns::Object {
public:
    using Action = std::function<void(KLCMenuItem* sender)>;

    static constexpr double kDefaultHeight = 28;

    explicit KLCMenuItem(std::string title = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    double itemHeight() const { return itemHeight_; }
    // Heights under 1 point count as 1.
    void setItemHeight(double height);
    ns::Color* hoverColor() const { return hoverColor_.get(); }
    void setHoverColor(ns::Ref<ns::Color> color) { hoverColor_ = std::move(color); }
    const ns::Value& representedObject() const { return representedObject_; }
    void setRepresentedObject(ns::Value value) { representedObject_ = std::move(value); }

    // The row's own view; null: the row shows the title.
    KLCMenuTableCellView* view() const { return view_.get(); }
    void setView(ns::Ref<KLCMenuTableCellView> view) { view_ = std::move(view); }

    // The action runs only while the target lives (a null target: always).
    ns::Object* target() const { return target_.lock().get(); }
    void setTarget(ns::Object* target);
    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Sends the action to a living target; false when nothing was sent.
    bool sendAction();

private:
    std::string title_;
    double itemHeight_ = kDefaultHeight;
    ns::Ref<ns::Color> hoverColor_;
    ns::Value representedObject_;
    ns::Ref<KLCMenuTableCellView> view_;
    ns::Weak<ns::Object> target_;
    bool hasTarget_ = false;
    Action action_;
};

// The menu's borderless window: it takes key status so Escape reaches the
// menu, and tells the menu when it loses it.
class KLCMenuWindow : public ns::Panel, public ns::WindowDelegate {
public:
    static constexpr const char* kClassName = "KLCMenuWindow";

    explicit KLCMenuWindow(KLCMenu* menu);
    std::string className() const override { return kClassName; }

    bool canBecomeKeyWindow() const override { return true; }
    void windowDidResignKey(ns::Window* window) override;
    // Up and Down move the highlight, Return chooses the highlighted row.
    void keyDown(ns::Event& event) override;
    // Escape.
    void cancelOperation();
    void forgetMenu() { menu_ = nullptr; }

private:
    KLCMenu* menu_;
};

class KLCMenu : public ns::Object {
public:
    // The width of a menu whose rows have no view of their own and that is
    // popped up without a view to measure.
    static constexpr double kDefaultWidth = 156;
    // Space between the view and the menu.
    static constexpr double kGap = 4;

    KLCMenu();
    ~KLCMenu() override;

    // --- Look ------------------------------------------------------------------------
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool isDark() const { return dark_; }
    void setDark(bool dark);

    // --- Items -----------------------------------------------------------------------
    // Replaces the rows; an open menu shows the new ones at once.
    void setItems(std::vector<ns::Ref<KLCMenuItem>> items);
    const std::vector<ns::Ref<KLCMenuItem>>& items() const { return items_; }
    // The row chosen last; -1 before any choice and after setItems.
    int selectedRow() const { return selectedRow_; }
    // How many rows show at once; the others scroll. 0 (the default) shows
    // every row; a negative count counts as 0.
    int maxVisibleItemCount() const { return maxVisibleItemCount_; }
    void setMaxVisibleItemCount(int count);
    // The row under the pointer or reached by the arrow keys; -1 when none.
    int highlightedRow() const { return highlightedRow_; }
    // Highlights the row (scrolled into view); -1 or a row out of range
    // clears the highlight.
    void highlightRow(int row);
    // Moves the highlight by delta rows, stopping at the first and the last
    // row; from no highlight, down starts at the first row and up at the last.
    void moveHighlight(int delta);

    // --- Showing ---------------------------------------------------------------------
    KLCMenuWindow* window() const { return window_.get(); }
    // Holds the rows; it scrolls when there are more than the visible count.
    ns::ScrollView* scrollView() const { return scrollView_.get(); }
    bool isShown() const;
    // Opens the menu under the view (above it when the screen has no room
    // below), kept within the screen's visible frame, as a child window of
    // the view's window. A null view or one outside a window opens nothing.
    void popupMenuForView(ns::View* view);
    // Closes the menu without a choice; nothing when it is closed.
    void cancelMenu();

    // Called by a row when the user chooses it.
    void chooseRow(size_t row);
    // Called by a row as the pointer enters or leaves it.
    void rowHovered(size_t row, bool hovered);

private:
    void buildRows();
    void layoutRows(double width);
    double menuWidth(const ns::View* anchor) const;
    double menuHeight() const;
    void applyLook();
    void fitOpenWindow();
    void installObservers();
    void removeObservers();

    ns::Ref<KLCMenuWindow> window_;
    ns::Ref<KLBaseView> background_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<ns::View> document_;
    std::vector<ns::Ref<KLCMenuItem>> items_;
    double cornerRadius_ = 0;
    bool dark_ = false;
    int selectedRow_ = -1;
    int maxVisibleItemCount_ = 0;
    int highlightedRow_ = -1;
    bool rowsBuilt_ = true;
    double width_ = kDefaultWidth;
    ns::Ref<ns::EventMonitor> mouseMonitor_;
    bool observingResign_ = false;
};
