#pragma once
// ns::SplitView: lays its subviews (the panes) out side by side
// (vertical dividers) or one above the other (horizontal dividers, the
// default), with a divider between each two, and lets the user drag the
// dividers.
//
// Flipped: positions count from the top (or the left). Divider i lies after
// pane i; its position is where it starts. A collapsed pane is hidden and
// takes no room, its divider staying at the edge; moving that divider away
// shows it again. Every change of the panes' sizes is bracketed by
// SplitViewWillResizeSubviewsNotification and
// SplitViewDidResizeSubviewsNotification (object: the split view; with
// "NSSplitViewDividerIndex" in the user info when a divider moved), and the
// delegate hears of both first. With an autosave name, the panes' frames
// are kept in the user defaults after each change and restored when the
// name is set.
//
// A double click on a divider collapses a pane beside it when the delegate
// allows, or brings back the collapsed one. Assistive technology meets the
// split view as an element with a splitter per shown divider (value: its
// position; increment and decrement move it).
//
// The delegate is weak. Panes are the view's subviews, in order; adding or
// removing one is followed by adjustSubviews() when the caller wants the
// others to make room.

#include "ns/Delegate.h"
#include "ns/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class AccessibilityElement;
class Color;
class Notification;
class SplitView;

extern const char* const SplitViewWillResizeSubviewsNotification;  // "NSSplitViewWillResizeSubviewsNotification"
extern const char* const SplitViewDidResizeSubviewsNotification;   // "NSSplitViewDidResizeSubviewsNotification"
extern const char* const SplitViewDividerIndexKey;                 // "NSSplitViewDividerIndex"

// Values as on the platform.
enum class SplitViewDividerStyle : long { Thick = 1, Thin = 2, PaneSplitter = 3 };

class SplitViewDelegate {
public:
    virtual ~SplitViewDelegate() = default;
    // Whether the user (or setPosition) may collapse the pane by moving a
    // divider past its limit.
    virtual bool splitViewCanCollapseSubview(SplitView*, View*) { return false; }
    // Whether a double click on the divider collapses this pane (asked only
    // for a pane that can collapse; the pane before the divider first).
    virtual bool splitViewShouldCollapseSubviewForDoubleClickOnDividerAtIndex(SplitView*, View*, long)
    {
        return true;
    }
    // Limits of a divider's position; the proposals are the panes' edges.
    virtual double splitViewConstrainMinCoordinate(SplitView*, double proposedMinimum, long) { return proposedMinimum; }
    virtual double splitViewConstrainMaxCoordinate(SplitView*, double proposedMaximum, long) { return proposedMaximum; }
    // A position the user drags a divider to (before the limits apply).
    virtual double splitViewConstrainSplitPosition(SplitView*, double proposedPosition, long) { return proposedPosition; }
    // Whether a resize of the split view may change this pane's size.
    virtual bool splitViewShouldAdjustSizeOfSubview(SplitView*, View*) { return true; }
    virtual bool splitViewShouldHideDividerAtIndex(SplitView*, long) { return false; }
    // Where a divider takes the mouse; an empty rect makes it fixed.
    virtual Rect splitViewEffectiveRectForDrawnRectOfDividerAtIndex(SplitView*, Rect proposedEffectiveRect, Rect,
                                                                   long)
    {
        return proposedEffectiveRect;
    }
    // A delegate that lays the panes out itself on a resize answers true to
    // the query and does it in splitViewResizeSubviewsWithOldSize (between
    // the will- and did-resize calls, as the split view's own layout is).
    virtual bool respondsToSplitViewResizeSubviewsWithOldSize() const { return false; }
    virtual void splitViewResizeSubviewsWithOldSize(SplitView*, Size) {}
    virtual void splitViewWillResizeSubviews(const Notification&) {}
    virtual void splitViewDidResizeSubviews(const Notification&) {}
};

class SplitView : public View {
public:
    explicit SplitView(Rect frame = {});

    // Configuration ----------------------------------------------------------------------
    // True: panes side by side, dividers vertical.
    bool isVertical() const { return vertical_; }
    void setVertical(bool vertical);
    SplitViewDividerStyle dividerStyle() const { return style_; }
    void setDividerStyle(SplitViewDividerStyle style);
    virtual double dividerThickness() const;
    virtual Ref<Color> dividerColor() const;
    SplitViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(SplitViewDelegate* delegate) { delegate_.set(delegate); }
    // On a resize, panes of lower holding priority change size first (250
    // by default); panes of equal priority share the change by size.
    float holdingPriorityForSubviewAtIndex(long index) const;
    void setHoldingPriority(float priority, long index);

    // Panes and dividers -----------------------------------------------------------------
    const std::vector<Ref<View>>& arrangedSubviews() const { return subviews(); }
    bool isSubviewCollapsed(const View* subview) const;
    // Moves divider `index` to `position` within the limits (the panes'
    // edges and the delegate's); a position past a limit collapses the pane
    // beyond it when the delegate allows and it is more than half way to the
    // edge. A collapsed pane that gets room back shows again.
    void setPosition(double position, long index);
    // The current position of a divider (0 when there is no such divider).
    double positionOfDividerAtIndex(long index) const;
    double minPossiblePositionOfDividerAtIndex(long index) const;
    double maxPossiblePositionOfDividerAtIndex(long index) const;
    // Sizes the panes so that they and the dividers fill the view, keeping
    // their proportions; collapsed panes stay collapsed, and panes the
    // delegate says may not change keep their size while others can.
    void adjustSubviews();
    // The drawn rect of a divider, in the view's coordinates.
    Rect rectOfDividerAtIndex(long index) const;

    // Autosave ---------------------------------------------------------------------------
    const std::string& autosaveName() const { return autosaveName_; }
    // Restores the saved frames of this name when there are as many as panes.
    void setAutosaveName(std::string name);

    bool isFlipped() const override { return true; }
    void resizeSubviewsWithOldSize(Size oldSize) override;
    View* hitTest(Point pointInSuperview) override;
    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    void drawRect(Rect dirtyRect) override;
    virtual void drawDividerInRect(Rect rect);
    void willRemoveSubview(View* subview) override;
    std::string accessibilityRole() const override { return "AXSplitGroup"; }
    // An element unless set otherwise.
    bool isAccessibilityElement() const override;
    // The panes' elements, then a splitter per divider that shows.
    std::vector<Ref<Object>> accessibilityChildren() const override;
    // The splitter element of a divider; a subclass that hides its dividers
    // from assistive technology answers null.
    virtual Ref<AccessibilityElement> accessibilitySplitterAtIndex(long index) const;
    // How far a splitter's increment or decrement moves its divider.
    static constexpr double kSplitterStep = 10;
    std::string className() const override { return "NSSplitView"; }

private:
    double axisLength(Rect r) const { return vertical_ ? r.size.width : r.size.height; }
    double axisStart(Rect r) const { return vertical_ ? r.origin.x : r.origin.y; }
    // Hidden is a pane the caller hid; it takes no room, like a collapsed one.
    enum class PaneState { Shown, Collapsed, Hidden };
    std::vector<PaneState> paneStates() const;
    // Each pane's length along the axis (0 when collapsed or hidden).
    std::vector<double> paneLengths() const;
    // Places the panes one after the other at these lengths, in these
    // states, between the resize notifications.
    // Runs a change of the panes between the will- and did-resize calls and
    // notifications, then saves the frames.
    void resizeBracketed(std::optional<long> movedDivider, const std::function<void()>& change);
    void applyLayout(const std::vector<double>& lengths, const std::vector<PaneState>& states,
                     std::optional<long> movedDivider);
    void setCollapsed(View* pane, bool collapsed);
    // The divider under a point of the view's coordinates, if it takes the mouse.
    std::optional<long> dividerAt(Point point) const;
    // A double click on a divider: collapse a pane beside it or restore one.
    void toggleCollapseForDoubleClick(long index);
    void stepSplitter(long index, double by);
    void saveFrames() const;
    void restoreFrames();
    std::string defaultsKey() const;

    bool vertical_ = false;
    SplitViewDividerStyle style_ = SplitViewDividerStyle::Thick;
    WeakDelegate<SplitViewDelegate> delegate_;
    std::vector<float> holding_;
    std::vector<View*> collapsed_;  // panes, dropped when they leave
    std::string autosaveName_;
    std::optional<long> dragged_;
    double grabOffset_ = 0;
    mutable std::vector<Ref<AccessibilityElement>> splitters_;  // made on first ask
};

} // namespace ns
