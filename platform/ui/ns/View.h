#pragma once
// ns::View: a rectangle in a window's view tree. Headless, but complete in
// geometry: frame in the superview's coordinates, bounds in its own, flipped
// or not, subviews in back-to-front order, autoresizing by the platform's
// numeric masks, layout and display requests, coordinate conversion up to
// the window and the screen, hit testing, tracking areas, cursor rects,
// tool tips and accessibility (see ns::Accessibility: a view lends its
// children to its nearest element ancestor unless it is an element itself).
//
// A view is owned by its superview (subviews are Refs); the superview and
// the window are weak. Drawing happens in display(): drawRect() is called
// with the current graphics context set to the one passed in.

#include "ns/Accessibility.h"
#include "ns/Animator.h"
#include "ns/DraggingDestination.h"
#include "ns/FocusRingType.h"
#include "ns/Geometry.h"
#include "ns/Responder.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ca {
class Layer;
}

namespace ns {

class ClipView;
class ScrollView;
class Window;
class Event;
class TrackingArea;
class TextInputContext;
class GraphicsContext;
class BezierPath;
class LayoutConstraint;
class LayoutXAxisAnchor;
class LayoutYAxisAnchor;
class LayoutDimension;
enum class LayoutConstraintOrientation : long;
struct AffineTransform;
struct DrawOp;
struct RecordingPlacement;
struct ViewRecording;
class SubviewIndex;

// Autoresizing mask values.
namespace AutoresizingMask {
constexpr unsigned NotSizable = 0;
constexpr unsigned MinXMargin = 1;
constexpr unsigned WidthSizable = 2;
constexpr unsigned MaxXMargin = 4;
constexpr unsigned MinYMargin = 8;
constexpr unsigned HeightSizable = 16;
constexpr unsigned MaxYMargin = 32;
} // namespace AutoresizingMask

// Cursor shapes a cursor rect can ask for; Image is a cursor drawn from an
// image (ns::Cursor), named by the rect.
enum class CursorKind { Arrow, IBeam, PointingHand, ResizeLeftRight, ResizeUpDown, OpenHand, ClosedHand, Crosshair, Image };

class Cursor;

struct CursorRect {
    Rect rect;  // in the view's bounds coordinates
    CursorKind cursor;
    Ref<Cursor> image = {};  // set for CursorKind::Image
};

// An intrinsic size dimension that the view does not have.
inline constexpr double ViewNoIntrinsicMetric = -1;

class DraggingSession;
struct DraggingItem;

extern const char* const ViewFrameDidChangeNotification;   // "NSViewFrameDidChangeNotification"
extern const char* const ViewBoundsDidChangeNotification;  // "NSViewBoundsDidChangeNotification"

class View : public Responder, public Accessibility, public DraggingDestination {
public:
    explicit View(Rect frame = {});
    ~View() override;

    // Hierarchy -----------------------------------------------------------
    View* superview() const;
    const std::vector<Ref<View>>& subviews() const { return subviews_; }
    Window* window() const;
    // Virtual so that a container may refuse what others offer it (a row
    // view that takes no disclosure buttons); the positioned form below is
    // not routed through it.
    virtual void addSubview(Ref<View> view);
    // Adds view above or below `relativeTo` (a sibling), or at the top/bottom
    // of the list when relativeTo is null or not a subview.
    void addSubview(Ref<View> view, WindowOrderingMode place, View* relativeTo);
    void removeFromSuperview();
    void replaceSubview(View* oldView, Ref<View> newView);
    void setSubviews(std::vector<Ref<View>> views);
    bool isDescendantOf(const View* view) const;
    // Depth-first search of this view and its descendants for a tag.
    View* viewWithTag(int64_t tag);
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string id);

    // Hooks called around hierarchy changes.
    virtual void viewWillMoveToSuperview(View* newSuperview);
    virtual void viewDidMoveToSuperview();
    virtual void viewWillMoveToWindow(Window* newWindow);
    virtual void viewDidMoveToWindow();
    virtual void didAddSubview(View* subview);
    virtual void willRemoveSubview(View* subview);
    // A subview was hidden or shown (containers that lay out only their
    // shown views lay out again).
    virtual void subviewDidChangeHidden(View* subview);

    // Geometry --------------------------------------------------------------
    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    void setFrameOrigin(Point origin);
    void setFrameSize(Size size);
    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds);
    void setBoundsOrigin(Point origin);
    void setBoundsSize(Size size);
    virtual bool isFlipped() const { return flipped_; }
    // For views whose flipping is data rather than a subclass override.
    void setFlipped(bool flipped);
    // The part of the bounds not clipped by ancestors (empty outside a window
    // tree is not required: clipping is by superviews only).
    Rect visibleRect() const;

    // Scrolling (through the nearest clip view above) ---------------------------
    // The nearest scroll view above this one; null when none.
    ScrollView* enclosingScrollView() const;
    // Scrolls the least that shows the rect (in this view's coordinates):
    // not at all when it shows already, else just far enough on each axis;
    // on an axis where it is larger than the area shown, its origin shows.
    // True when the clip view moved.
    bool scrollRectToVisible(Rect rect);
    // Scrolls so that the point (in this view's coordinates) is at the clip
    // view's origin, as far as the document allows.
    void scrollPoint(Point point);

    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask);
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    virtual void resizeSubviewsWithOldSize(Size oldSize);
    virtual void resizeWithOldSuperviewSize(Size oldSuperviewSize);

    bool postsFrameChangedNotifications() const { return postsFrameChanged_; }
    void setPostsFrameChangedNotifications(bool on) { postsFrameChanged_ = on; }
    bool postsBoundsChangedNotifications() const { return postsBoundsChanged_; }
    void setPostsBoundsChangedNotifications(bool on) { postsBoundsChanged_ = on; }

    // Conversions. A null view means the window's base coordinates.
    Point convertPointFromView(Point p, const View* view) const;
    Point convertPointToView(Point p, const View* view) const;
    // One step of converting two points of a view given by its frame, bounds
    // and flips (its own, its superview's) to its superview: for a walk down
    // the tree that holds the chain of superviews already.
    static void carryPointsToSuperview(Point& a, Point& b, const Rect& frame, const Rect& bounds, bool flipped,
                                       bool parentFlipped);
    Rect convertRectFromView(Rect r, const View* view) const;
    Rect convertRectToView(Rect r, const View* view) const;
    Size convertSizeToView(Size s, const View* view) const;
    Point convertPointToScreen(Point p) const;
    Point convertPointFromScreen(Point p) const;
    Rect convertRectToScreen(Rect r) const;

    // The deepest visible descendant (or this view) containing p, given in
    // the superview's coordinates; null when p is outside.
    virtual View* hitTest(Point pointInSuperview);
    // ns::mouseInRect with this view's flipping: the edge nearest the bottom
    // of the screen is outside.
    bool mouseInRect(Point pointInView, Rect rect) const;

    // The size the content needs (ViewNoIntrinsicMetric in a dimension it
    // does not constrain; plain views constrain neither).
    virtual Size intrinsicContentSize() const { return {ViewNoIntrinsicMetric, ViewNoIntrinsicMetric}; }
    // The content changed its needs: the superview lays out again.
    virtual void invalidateIntrinsicContentSize();

    // Visibility -------------------------------------------------------------
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    // Called on every view whose hidden-or-has-hidden-ancestor state changed,
    // top down.
    virtual void viewDidHide() {}
    virtual void viewDidUnhide() {}
    // Called on every view of a window, top down, after the window's
    // backing scale factor changed (it moved to another screen, or a test
    // set the scale).
    virtual void viewDidChangeBackingProperties() {}
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // On, subviews show only within the bounds (as through a clip view),
    // and those wholly outside them are not drawn. Off by default.
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool on);

    // Layout and display -------------------------------------------------------
    // Virtual so that a view may replace how it is asked to lay out (a
    // view that defers its own layout, say).
    virtual bool needsLayout() const { return needsLayout_; }
    virtual void setNeedsLayout(bool needs);
    virtual void layout();
    // Lays out this view and its descendants that asked for it, top down,
    // after the window's constraints are solved (again if a layout() changed
    // them).
    void layoutSubtreeIfNeeded();

    bool needsDisplay() const { return needsDisplay_; }
    // Virtual so that a container can pass a request on to its parts.
    virtual void setNeedsDisplay(bool needs);
    void setNeedsDisplayInRect(Rect rect);
    Rect dirtyRect() const { return dirtyRect_; }
    // Draws this view and its visible descendants, back to front, and clears
    // their display requests. Each view draws in its own coordinates (the
    // context's transform maps them to the window's) clipped to its bounds,
    // inside a group labelled with its class name; the ops land in context
    // (the current context when null; nowhere when there is none) and each
    // view keeps its latest drawing.
    void display(GraphicsContext* context = nullptr);
    // Redraws only the views that asked for it; the others replay their kept
    // drawing into context. True when anything was redrawn.
    bool displayIfNeeded(GraphicsContext* context = nullptr);
    // True when this view or a visible descendant asked to be redrawn.
    bool subtreeNeedsDisplay() const;
    virtual void drawRect(Rect dirtyRect);
    // How many times drawRect ran (tests check that redraws happen).
    uint64_t drawCount() const { return drawCount_; }

    // Layers ------------------------------------------------------------------
    // wantsLayer makes the view layer-backed: it gets makeBackingLayer()'s
    // layer, and drops it again when turned off. A layer set by the caller
    // before wantsLayer makes the view layer-hosting; set afterwards, it
    // replaces the backing layer. The layer's bounds are the view's bounds
    // and its frame sits at the view's frame. When the view draws, its
    // layer tree's look is recorded around what drawRect draws (see
    // ca::Layer); a hosting view, or one that wantsUpdateLayer (which
    // gets updateLayer() instead of drawRect), records the layer tree alone.
    // A change to the layer tree marks the view for display.
    bool wantsLayer() const { return wantsLayer_; }
    void setWantsLayer(bool wants);
    ca::Layer* layer() const { return layer_.get(); }
    void setLayer(Ref<ca::Layer> layer);
    bool isLayerHosting() const { return layer_ && layerHosting_; }
    virtual Ref<ca::Layer> makeBackingLayer();
    virtual bool wantsUpdateLayer() const { return false; }
    virtual void updateLayer() {}

    // Animation -------------------------------------------------------------------
    // A proxy whose setters animate (see ns::ViewAnimator).
    ViewAnimator animator() { return ViewAnimator(this); }

    // Tracking areas and cursors ---------------------------------------------------
    void addTrackingArea(Ref<TrackingArea> area);
    void removeTrackingArea(TrackingArea* area);
    const std::vector<Ref<TrackingArea>>& trackingAreas() const { return trackingAreas_; }
    // Called when the view's geometry or visibility changes and its tracking
    // areas may need rebuilding. Pointer tracking reads the areas live, so
    // replacing them here is all a view has to do.
    virtual void updateTrackingAreas() {}
    void addCursorRect(Rect rect, CursorKind cursor);
    // A rect showing an image cursor; a null cursor adds nothing.
    void addCursorRect(Rect rect, Ref<Cursor> cursor);
    // Takes out the rects of that image cursor over exactly that rect.
    void removeCursorRect(Rect rect, const Cursor* cursor);
    void discardCursorRects() { cursorRects_.clear(); }
    // Asked by the window when it needs the view's cursor rects (after
    // Window::invalidateCursorRectsForView, a frame change, or a change in
    // the tree); the rects were discarded just before.
    virtual void resetCursorRects() {}
    const std::vector<CursorRect>& cursorRects() const { return cursorRects_; }

    // Drag and drop (ns/DraggingSession.h) --------------------------------------
    // The pasteboard types this view accepts as a drop destination; a drag
    // carrying none of them passes it by.
    void registerForDraggedTypes(std::vector<std::string> types);
    void unregisterDraggedTypes() { draggedTypes_.clear(); }
    const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }
    // Starts a drag of items with this view's source, from the event's
    // place (called from mouseDown or mouseDragged); null when a drag is
    // already under way or there are no items.
    Ref<DraggingSession> beginDraggingSession(std::vector<DraggingItem> items, Event& event, DraggingSource& source);

    // Mouse behaviour ------------------------------------------------------------
    virtual bool mouseDownCanMoveWindow() const { return !opaque_; }
    virtual bool acceptsFirstMouse(Event*) const { return false; }
    // Whether a click on the view makes a panel that becomes key only if
    // needed (Panel::becomesKeyOnlyIfNeeded) the key window: views that take
    // the keyboard focus need it, unless they say otherwise.
    virtual bool needsPanelToBecomeKey() const { return acceptsFirstResponder(); }
    // Offers a key equivalent to the visible subviews, front to back; true
    // as soon as one consumes it.
    bool performKeyEquivalent(Event& event) override;

    // Key view loop -------------------------------------------------------------
    View* nextKeyView() const;
    void setNextKeyView(View* view);
    View* previousKeyView() const;
    virtual bool canBecomeKeyView() const;
    // The focus ring's shape: what drawFocusRingMask fills, within
    // focusRingMaskBounds (empty: the view shows no ring).
    virtual Rect focusRingMaskBounds() const { return {}; }
    virtual void drawFocusRingMask() const {}
    // None: the view shows no ring even as first responder. A control keeps
    // its cell's.
    virtual FocusRingType focusRingType() const { return focusRingType_; }
    virtual void setFocusRingType(FocusRingType type) { focusRingType_ = type; }
    // After the look changed (dynamic colours already follow it); for what
    // was resolved to fixed colours, layers' say.
    virtual void viewDidChangeEffectiveAppearance() {}

    // Tool tips and accessibility ---------------------------------------------------
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
    // A view answers AXGroup unless told otherwise, its tool tip as help and
    // its place on screen as frame.
    std::string accessibilityRole() const override;
    std::string accessibilityHelp() const override;
    Rect accessibilityFrame() const override;
    // The explicit children, else the visible subviews that are elements and
    // the children of those that are not, in subview order.
    std::vector<Ref<Object>> accessibilityChildren() const override;
    // The explicit parent, else the nearest ancestor that is an element, else
    // the window.
    Object* accessibilityParent() const override;

    // Layout constraints ----------------------------------------------------------
    // (see ns::LayoutEngine for how a window solves them)
    // Constraints this view holds (they may relate its subviews), in the
    // order added. Adding one activates it and adding it twice keeps one;
    // removing deactivates it. A window lays them out at its next pass.
    // Taking a view out of its superview (removeFromSuperview, or adding it
    // elsewhere) deactivates every constraint held outside its subtree that
    // names it or one of its descendants; those held inside stay.
    const std::vector<Ref<LayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(Ref<LayoutConstraint> constraint);
    void removeConstraint(const LayoutConstraint* constraint);
    void addConstraints(const std::vector<Ref<LayoutConstraint>>& constraints);
    void removeConstraints(const std::vector<Ref<LayoutConstraint>>& constraints);
    // The nearest view that is an ancestor of (or is) both; null when none.
    View* ancestorSharedWithView(const View* view) const;

    LayoutXAxisAnchor leadingAnchor();
    LayoutXAxisAnchor trailingAnchor();
    LayoutXAxisAnchor leftAnchor();
    LayoutXAxisAnchor rightAnchor();
    LayoutXAxisAnchor centerXAnchor();
    LayoutYAxisAnchor topAnchor();
    LayoutYAxisAnchor bottomAnchor();
    LayoutYAxisAnchor centerYAnchor();
    LayoutYAxisAnchor firstBaselineAnchor();
    LayoutYAxisAnchor lastBaselineAnchor();
    LayoutDimension widthAnchor();
    LayoutDimension heightAnchor();

    // On (the default), a view that constraints mention keeps the frame its
    // autoresizing mask gives it, through required constraints; off, its
    // constraints alone place it.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool on);
    // How strongly the view resists growing beyond (hugging, 250 by default)
    // or shrinking below (compression resistance, 750) its intrinsic size.
    float contentHuggingPriorityForOrientation(LayoutConstraintOrientation orientation) const;
    void setContentHuggingPriority(float priority, LayoutConstraintOrientation orientation);
    float contentCompressionResistancePriorityForOrientation(LayoutConstraintOrientation orientation) const;
    void setContentCompressionResistancePriority(float priority, LayoutConstraintOrientation orientation);
    // Baselines, for views that show text: the first one's distance below
    // the top (ViewNoIntrinsicMetric: at the bottom edge), the last one's
    // above the bottom.
    virtual double firstBaselineOffsetFromTop() const { return ViewNoIntrinsicMetric; }
    virtual double lastBaselineOffsetFromBottom() const { return 0; }
    // The smallest size the constraints in this view's subtree allow (with
    // its subviews' intrinsic sizes), as if the view were laid out alone.
    virtual Size fittingSize();
    // True when the constraints leave some part of the frame undecided.
    bool hasAmbiguousLayout();

    // The update-constraints pass: before solving, the window calls
    // updateConstraints on every view that set this, deepest first.
    bool needsUpdateConstraints() const { return needsUpdateConstraints_; }
    void setNeedsUpdateConstraints(bool needs);
    virtual void updateConstraints() {}
    // Runs the window's update-constraints pass and solves now, setting the
    // frames that moved (outside a window: nothing).
    void updateConstraintsForSubtreeIfNeeded();
    // Internal: a constraint this view holds changed its constant or priority.
    void constraintDidChange(LayoutConstraint* constraint);

    // Window-tree dump: the text shown after the class name and frame (a
    // title, a value, a state); empty for plain views.
    virtual std::string dumpSummary() const { return {}; }
    // What the window-tree dump prints of this view changed: its window makes
    // its text again at the next dump. A redraw request notes this already;
    // a view whose summary shows state it does not draw calls it itself.
    void dumpDidChange() const;
    // True for a view whose summary reads objects that do not tell it when
    // they change (an open menu's rows read their items): its window's text
    // is then made again whenever the tree's generation is asked for.
    virtual bool dumpSummaryReadsOtherObjects() const { return false; }

    // Text input: the context key events go through when the view is a
    // TextInputClient (made on first use); null for other views.
    virtual TextInputContext* inputContext();

    // Internal: attaches the view tree to a window (content view only).
    void attachToWindow(Window* window);

    // Bindings -----------------------------------------------------------------------------
    // Keeps a property of this view equal to a property of another view: set
    // now and again after every change of the source's, until unbound or
    // either view goes. Bindable: "hidden" (views), "enabled" (controls),
    // "image" (buttons). False, and nothing bound, for a property either
    // view lacks or the view itself as its source.
    bool bind(const std::string& binding, View* source, const std::string& keyPath);
    void unbind(const std::string& binding);
    // The view bound as the binding's source, or null.
    View* bindingSource(const std::string& binding) const;
    // A bindable property's value; none for a property the view lacks.
    // Subclasses add theirs.
    virtual std::optional<Value> valueForBindingKey(std::string_view key) const;
    // Sets a bindable property; false for one the view lacks.
    virtual bool setValueForBindingKey(std::string_view key, const Value& value);

    // Observers get one call per frame or bounds change, before the
    // notification.
protected:
    void frameDidChange(Rect oldFrame);
    // Setters of bindable properties call this after each set, so views
    // bound to the property follow it.
    void didChangeBindableValue(std::string_view key);
    // The label is shown in the window-tree dump.
    void accessibilityAttributeDidChange(const std::string& attribute) override;

private:
    friend class PointerTracker;  // walks trees converting one level at a time
    friend class Window;          // runs the display cycle over its content
    // Mark the views they give neighbours, so that a key-view loop asks the
    // links of those alone.
    friend void setPreferredNextKeyView(View* view, View* next);
    friend void setPreferredPreviousKeyView(View* view, View* previous);
    friend bool hasPreferredKeyViews(const View* view);

    // Display-cycle bookkeeping. Each view lists the subviews on whose path
    // a layout or a redraw waits, so that a pass walks only those paths.
    // A listed view is in its superview's list, and so on up to the root.
    void markLayoutPath();
    void markDisplayPath();
    // Takes the waiting subviews out of `list`, in subview order.
    std::vector<Ref<View>> takeWaiting(std::vector<View*>& list, bool View::*listed);
    void forgetWaiting(View* subview);
    // Visits the listed subviews of `list` in subview order; those for which
    // visit returns true, or that ask again too late, stay listed.
    void walkWaiting(std::vector<View*>& list, bool View::*listed, void (View::*markSelf)(),
                     const std::function<bool(const Ref<View>&)>& visit);
    size_t indexOfSubview(const View* subview) const;
    // Redraws what waits on the paths below this (visible) view, skipping
    // subviews outside `visibleArea` (this view's bounds coordinates; none
    // skipped when nullopt): those wait in this view's count of offscreen
    // subviews, and this view joins `offscreenParents` (see
    // Window::recheckOffscreenViews). True when this view's recording
    // changed.
    bool redrawWaitingPaths(const std::optional<Rect>& visibleArea, std::vector<Weak<View>>& offscreenParents);
    // Whether the frame misses an area of the superview's bounds.
    bool liesOutside(const Rect& visibleArea) const;
    // The part of an area of the superview that this view's subviews may
    // show in, in this view's bounds coordinates.
    Rect areaForSubviews(const Rect& areaInSuperview) const;
    // The area of the window's base coordinates that shows through every
    // clipping ancestor, in this view's bounds coordinates.
    Rect areaShownOfWindow(const Rect& windowArea) const;
    bool hasDisplayWork() const;
    void listOffscreen(View* subview, std::vector<Weak<View>>& offscreenParents);
    void unlistOffscreen(View* subview);
    // Puts the offscreen subviews that meet `area` (bounds coordinates)
    // back on the display path.
    void revealOffscreenSubviews(const Rect& area);
    // Puts every offscreen subview back on the display path.
    void revealAllOffscreenSubviews();
    void subviewGeometryDidChange();
    // From the bounds to the superview's bounds (the window's base
    // coordinates for a view without a superview).
    AffineTransform placement() const;
    RecordingPlacement placementInWindow() const;
    // Remakes the recording node for a new placement, keeping its drawing.
    void refreshPlacement();
    // Starts fetching what the views' redraws will read and free.
    static void prefetchRedraws(const std::vector<View*>& views);
    // Sets the node's placement, and its drawing when asked (never its
    // subviews' slots).
    void fillRecording(ViewRecording& node, bool withDrawing) const;
    // Remakes this view's recording from its drawing and its subviews'
    // (every slot, or only those of `changed` when the slots still match).
    void updateRecording(const std::vector<View*>* changed);
    // After drawing the whole subtree outside the cycle: what waited for a
    // redraw there is done; the superview takes the new recording.
    void settleAfterFullDrawing();

    void setWindowRecursive(Window* window);
    void moveSubtreeToWindow(Window* window, const Weak<Window>& weakWindow);
    void layoutWalk();
    void tellSubtreeVisibilityChanged(bool hidden);
    void insertSubview(Ref<View> view, size_t index);
    void detachSubview(View* view);
    // Deactivates the constraints held outside view's subtree that name a
    // view of it.
    static void deactivateConstraintsLeavingWith(View* view);
    // Transform from this view's bounds to its superview's bounds (or the
    // window base when top-level).
    Point pointToSuperview(Point p) const;
    // pointToSuperview of two points, the superview and the flips looked up
    // once; answers the superview.
    View* pointsToSuperview(Point& a, Point& b) const;
    Point pointFromSuperview(Point p) const;
    Rect rectFromSuperview(Rect r) const;
    Point pointToWindow(Point p) const;
    Point pointFromWindow(Point p) const;
    void recordOwnDrawing(Rect dirty);
    void drawWithLayer(Rect dirty, GraphicsContext& context);
    void adoptLayer(Ref<ca::Layer> layer, bool hosting);
    void syncLayerGeometry();
    void replayOwnDrawing(GraphicsContext* context) const;

    // What a display pass reads comes first and together, up to tag_: a pass
    // over many views that have left the cache then costs fewer lines each
    // (see prefetchRedraws).
    Rect frame_;
    Rect bounds_;
    Weak<View> superview_;
    Weak<Window> window_;
    std::vector<Ref<View>> subviews_;
    double alpha_ = 1.0;
    bool flipped_ = false;
    bool hidden_ = false;
    // Whether the view was ever given a preferred neighbour.
    bool namedPreferredKeyViews_ = false;
    bool needsLayout_ = false;
    bool needsDisplay_ = false;
    bool wantsLayer_ = false;
    bool layerHosting_ = false;
    bool clipsToBounds_ = false;
    // Display-cycle bookkeeping (see markLayoutPath).
    bool layoutListed_ = false;
    bool displayListed_ = false;
    bool offscreenListed_ = false;         // waits, but lies outside what shows
    bool offscreenParentListed_ = false;   // in the window's list of such parents
    bool placementStale_ = false;          // moved since the recording was made
    bool subviewsChanged_ = true;  // recording slots no longer match subviews_
    bool recordingStale_ = false;  // drawn outside the cycle
    Rect dirtyRect_;
    uint64_t drawCount_ = 0;
    std::shared_ptr<const std::vector<DrawOp>> drawing_;
    std::shared_ptr<ViewRecording> recording_;
    // The bounds clip its drawings share while the bounds stay the same.
    Ref<BezierPath> drawingClip_;
    Rect drawingClipRect_;
    Ref<ca::Layer> layer_;
    Ref<TextInputContext> inputContext_;
    mutable size_t indexHint_ = 0;
    size_t offscreenWaiting_ = 0;          // subviews that are offscreenListed_
    std::vector<View*> layoutWaiting_;
    std::vector<View*> displayWaiting_;
    std::unique_ptr<SubviewIndex> subviewIndex_;
    int64_t tag_ = -1;
    std::string identifier_;
    unsigned autoresizingMask_ = AutoresizingMask::NotSizable;
    bool autoresizesSubviews_ = true;
    bool postsFrameChanged_ = true;
    bool postsBoundsChanged_ = true;
    bool opaque_ = false;
    std::vector<std::string> draggedTypes_;
    bool translatesMask_ = true;
    bool needsUpdateConstraints_ = false;
    FocusRingType focusRingType_ = FocusRingType::Default;
    float hugging_[2] = {250, 250};
    float compressionResistance_[2] = {750, 750};
    std::vector<Ref<TrackingArea>> trackingAreas_;
    // The views of this subtree (this one included) holding tracking areas:
    // collecting a window's tracked views skips the subtrees holding none.
    size_t trackedInSubtree_ = 0;
    void addTrackedInSubtree(ptrdiff_t delta);
    std::vector<CursorRect> cursorRects_;
    Weak<View> nextKeyView_;
    Weak<View> previousKeyView_;
    std::string toolTip_;
    std::vector<Ref<LayoutConstraint>> constraints_;
    // Constraints held by other views that name this one (entries of
    // constraints since deactivated or gone are dropped as they are met).
    std::vector<Weak<LayoutConstraint>> namedBy_;
    struct Bindings;
    std::shared_ptr<Bindings> bindings_;  // made by the first bind, as target or source
};

} // namespace ns
