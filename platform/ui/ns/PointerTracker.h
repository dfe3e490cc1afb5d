#pragma once
// The application's pointer tracking: keeps every tracking area's inside
// state in step with the pointer and with what makes an area count, and
// keeps the cursor in force. Owned by ns::Application (one per application);
// windows and views only tell it that something changed.
//
// Guarantees:
// - An area is inside only while the pointer is over its window (the
//   frontmost visible window under the pointer that does not ignore mouse
//   events), over the area's rect clipped to its view's visible rect, its
//   view and ancestors are not hidden, and its options make it active
//   (always; in the active application; in the key window; when its view is
//   the key window's first responder).
// - Every change is delivered: all exits first (innermost view first), then
//   all enters (outermost first, back to front), each as a MouseEntered /
//   MouseExited event through Application::sendEvent, so monitors see them.
//   An area with CursorUpdate also gets a CursorUpdate event on entry.
// - During a drag, areas without EnabledDuringMouseDrag keep their state
//   until the buttons are released (an area that stops counting still exits).
// - An area starts, without an event, inside when the pointer is already in
//   it when the tracking first sees it (or always with AssumeInside, whose
//   first event is then the exit). Removing an area sends nothing, so a view
//   that rebuilds its areas in updateTrackingAreas() neither repeats an
//   enter nor gets an exit for the old area (AssumeInside is the way to
//   keep an exit across a rebuild), as on the platform.
// - A view hidden or removed, a window ordered out, a key window resigning,
//   the application deactivating: exits are delivered at once, or when the
//   event being handled returns. Moves of views under a still pointer are
//   picked up at the next event or refresh().

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ns {

class Application;
class Cursor;
class Event;
class TrackingArea;
class TrackingAreaIndex;
class View;
class Window;
enum class CursorKind;
enum class EventType : int;

// A view of interest in a window's tree, with the index of its superview's
// entry (-1 for the content view). Lists are in drawing order (a view before
// its subviews, subviews back to front) and hold every ancestor of a view of
// interest, so each entry converts from its parent's.
struct ViewTreeNode {
    Weak<View> view;
    int parent = -1;
};

// One entry of such a list with the window point converted into the view.
struct ViewProbe {
    Ref<View> view;  // null when the view has died
    int depth = 0;
    bool hidden = false;  // the view or an ancestor is hidden (or dead)
    Point point;          // in the view's bounds coordinates
    Rect visible;         // the view's visible rect
};

class PointerTracker {
public:
    explicit PointerTracker(Application& app);
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    // Re-evaluates every area and delivers the changes; deferred to the end
    // of the event being dispatched, if any.
    void refresh();
    // Something that can only end areas happened (a view hidden or removed,
    // a window left the screen): delivers the exits, no enters.
    void checkExits();
    // A window's set of areas changed; the next refresh looks at it.
    void setNeedsRefresh() { dirty_ = true; }
    // The window's tracking nodes must be collected again: the next pass
    // looks at it even when the pointer is elsewhere. Only the pointer's
    // window and these are walked, not every window.
    void noteTrackingNodesDirty(Window* window);
    // A window is being destroyed: the tracker holds nothing of it.
    void forgetWindow(const Weak<Object>& window);
    bool needsRefresh() const { return dirty_ || pending_; }
    // Called by Application when the outermost event dispatch ends.
    void eventDispatchDidEnd(bool eventMayChangeTracking);
    bool isDelivering() const { return running_; }
    // The areas the pointer is inside in a window, in the order entered.
    std::vector<Ref<TrackingArea>> insideAreas(const Window* window) const;

    // The cursor in force: a cursor rect of the key window under the
    // pointer, else what a cursor-update owner set, else the arrow.
    CursorKind currentCursor() const { return current_; }
    // The image cursor in force while currentCursor() is CursorKind::Image.
    Ref<Cursor> currentImageCursor() const { return currentImage_; }
    void setCurrentCursor(CursorKind cursor)
    {
        current_ = cursor;
        currentImage_.reset();
    }

    // Helpers shared with Window ------------------------------------------------
    // The views under root (root included) for which interesting() holds,
    // with their ancestors.
    static std::vector<ViewTreeNode> collectViews(View* root, bool (*interesting)(const View&));
    // The same for the views holding tracking areas, walking only the
    // subtrees that hold some.
    static std::vector<ViewTreeNode> collectTrackedViews(View* root);
    static std::vector<ViewProbe> probe(const std::vector<ViewTreeNode>& nodes, Point pointInWindow);
    // Hands a tracking event to its area's owner.
    static void sendToOwner(Event& event);

private:
    struct Inside {
        Ref<TrackingArea> area;
        Ref<View> view;  // kept until the exit is delivered
        Weak<Window> window;
    };
    struct Change {
        Ref<TrackingArea> area;
        Ref<View> view;
        Weak<Window> window;
        int depth;
        bool enter;
    };

    void runPass();
    // Where the window's areas lie, rebuilt after a change of its areas,
    // its view tree or its views' geometry.
    static const TrackingAreaIndex& indexFor(Window& window);
    void runExitCheck();
    bool mustWait() const;
    void dropRemovedAreas();
    bool isActive(const TrackingArea& area, Window& window, View& view) const;
    bool stillCounts(const Inside& entry) const;
    void commit(std::vector<Change> changes);
    void deliver(const Change& change, EventType type);
    bool insideCursorUpdateArea() const;
    void updateCursor(Window* pointerWindow, bool leftCursorArea);

    Application& app_;
    std::vector<Inside> inside_;
    bool running_ = false;
    bool pending_ = false;
    bool dirty_ = true;
    std::vector<Weak<Window>> nodesDirty_;  // windows noted by noteTrackingNodesDirty
    uint64_t passCount_ = 0;
    CursorKind current_;
    std::optional<CursorKind> lastRectCursor_;
    Ref<Cursor> currentImage_;
    Ref<Cursor> lastRectImage_;
};

} // namespace ns
