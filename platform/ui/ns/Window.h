#pragma once
// ns::Window: a top-level window. Headless, but it keeps everything a caller
// or a test can observe: frame in screen coordinates (content area below a
// title bar for titled windows), style mask, level, visibility and order
// (kept by ns::Application), key and main state, child windows that move
// with it, sheets, full-screen and miniaturised states, first responder and
// key-view loop, and it posts the platform's window notifications and calls
// its delegate for each change. As an accessibility element it is the top
// of its views' tree, and it tells the assistive technology when the focus
// moves inside it while it is key.
//
// Windows are created with make<>() and owned by whoever created them; the
// application keeps a window alive while it is on screen.

#include "ns/Accessibility.h"
#include "ns/Animator.h"
#include "ns/Delegate.h"
#include "ns/DraggingDestination.h"
#include "ns/Geometry.h"
#include "ns/PointerTracker.h"
#include "ns/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Button;
class Color;
class ScrollView;
class View;
class Screen;
class GraphicsContext;
struct ViewRecording;
class TrackingAreaIndex;
class Event;
class TextView;
class Toolbar;
class Window;
class LayoutEngine;
enum class CursorKind;
struct CursorRect;

namespace WindowStyleMask {
constexpr uint64_t Borderless = 0;
constexpr uint64_t Titled = 1 << 0;
constexpr uint64_t Closable = 1 << 1;
constexpr uint64_t Miniaturizable = 1 << 2;
constexpr uint64_t Resizable = 1 << 3;
constexpr uint64_t UtilityWindow = 1 << 4;
constexpr uint64_t DocModalWindow = 1 << 6;
constexpr uint64_t NonactivatingPanel = 1 << 7;
constexpr uint64_t TexturedBackground = 1 << 8;
constexpr uint64_t UnifiedTitleAndToolbar = 1 << 12;
constexpr uint64_t HUDWindow = 1 << 13;
constexpr uint64_t FullScreen = 1 << 14;
constexpr uint64_t FullSizeContentView = 1 << 15;
} // namespace WindowStyleMask

namespace WindowLevel {
constexpr int Normal = 0;
constexpr int Floating = 3;
constexpr int Submenu = 3;
constexpr int TornOffMenu = 3;
constexpr int ModalPanel = 8;
constexpr int MainMenu = 24;
constexpr int StatusBar = 25;
constexpr int PopUpMenu = 101;
constexpr int ScreenSaver = 1000;
// The level of the shield a display capture puts over a display: above
// every window, so a window meant to show over a capture sits one above it.
constexpr int Shielding = 2147483628;
} // namespace WindowLevel

// The display-shielding window level (WindowLevel::Shielding).
inline int shieldingWindowLevel()
{
    return WindowLevel::Shielding;
}

// Whether other processes may read the window's contents (screen capture
// and the window list's sharing state). None keeps it out of captures.
enum class WindowSharingType : int {
    None = 0,
    ReadOnly = 1,
    ReadWrite = 2,
};

namespace WindowCollectionBehavior {
constexpr uint64_t Default = 0;
constexpr uint64_t CanJoinAllSpaces = 1 << 0;
constexpr uint64_t MoveToActiveSpace = 1 << 1;
constexpr uint64_t Managed = 1 << 2;
constexpr uint64_t Transient = 1 << 3;
constexpr uint64_t Stationary = 1 << 4;
constexpr uint64_t ParticipatesInCycle = 1 << 5;
constexpr uint64_t IgnoresCycle = 1 << 6;
constexpr uint64_t FullScreenPrimary = 1 << 7;
constexpr uint64_t FullScreenAuxiliary = 1 << 8;
constexpr uint64_t FullScreenNone = 1 << 9;
} // namespace WindowCollectionBehavior

// Options of Window::windowNumbersWithOptions.
namespace WindowNumberListOptions {
constexpr uint64_t AllApplications = 1 << 0;
constexpr uint64_t AllSpaces = 1 << 4;
} // namespace WindowNumberListOptions

namespace WindowOcclusionState {
constexpr uint64_t Visible = 1 << 1;
}

// Modal and sheet return codes.
namespace ModalResponse {
constexpr int64_t OK = 1;
constexpr int64_t Cancel = 0;
constexpr int64_t Stop = -1000;
constexpr int64_t Abort = -1001;
constexpr int64_t Continue = -1002;
constexpr int64_t FirstButton = 1000;
} // namespace ModalResponse

// Height of the title bar above the content area of a titled window.
constexpr double kTitleBarHeight = 22;

// Window notification names, spelled as the platform's.
extern const char* const WindowDidBecomeKeyNotification;
extern const char* const WindowDidResignKeyNotification;
extern const char* const WindowDidBecomeMainNotification;
extern const char* const WindowDidResignMainNotification;
extern const char* const WindowWillCloseNotification;
extern const char* const WindowDidResizeNotification;
extern const char* const WindowWillStartLiveResizeNotification;  // "NSWindowWillStartLiveResizeNotification"
extern const char* const WindowDidEndLiveResizeNotification;     // "NSWindowDidEndLiveResizeNotification"
extern const char* const WindowDidMoveNotification;
extern const char* const WindowWillMiniaturizeNotification;
extern const char* const WindowDidMiniaturizeNotification;
extern const char* const WindowDidDeminiaturizeNotification;
extern const char* const WindowWillEnterFullScreenNotification;
extern const char* const WindowDidEnterFullScreenNotification;
extern const char* const WindowWillExitFullScreenNotification;
extern const char* const WindowDidExitFullScreenNotification;
extern const char* const WindowDidChangeOcclusionStateNotification;
extern const char* const WindowDidChangeScreenNotification;
extern const char* const WindowWillBeginSheetNotification;
extern const char* const WindowDidEndSheetNotification;
extern const char* const WindowWillMoveNotification;

// All optional; the defaults answer as if there were no delegate.
// The title bar's standard buttons, with the platform's numbers.
enum class WindowButton { Close = 0, Miniaturize = 1, Zoom = 2, FullScreen = 7 };

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(Window*) { return true; }
    virtual void windowWillClose(Window*) {}
    virtual Size windowWillResize(Window*, Size proposed) { return proposed; }
    virtual void windowDidResize(Window*) {}
    virtual void windowDidMove(Window*) {}
    virtual void windowDidBecomeKey(Window*) {}
    virtual void windowDidResignKey(Window*) {}
    virtual void windowDidBecomeMain(Window*) {}
    virtual void windowDidResignMain(Window*) {}
    virtual void windowWillMiniaturize(Window*) {}
    virtual void windowDidMiniaturize(Window*) {}
    virtual void windowDidDeminiaturize(Window*) {}
    virtual void windowWillEnterFullScreen(Window*) {}
    virtual void windowDidEnterFullScreen(Window*) {}
    virtual void windowWillExitFullScreen(Window*) {}
    virtual void windowDidExitFullScreen(Window*) {}
    virtual void windowDidChangeOcclusionState(Window*) {}
    virtual void windowDidChangeScreen(Window*) {}
    virtual void windowWillBeginSheet(Window*) {}
    virtual void windowDidEndSheet(Window*) {}
    // The user starts dragging the window (not sent for moves made in code).
    virtual void windowWillMove(Window*) {}
    // The content size the window takes in full screen; proposed is its
    // screen's size.
    virtual Size windowWillUseFullScreenContentSize(Window*, Size proposed) { return proposed; }
};

class Window : public Responder, public Accessibility, public DraggingDestination {
public:
    // contentRect is in screen coordinates; the frame adds the title bar.
    Window(Rect contentRect, uint64_t styleMask);
    ~Window() override;

    std::string className() const override { return className_.empty() ? Responder::className() : className_; }
    // For windows whose design class is data, not a subclass.
    void setClassName(std::string name)
    {
        className_ = std::move(name);
        dumpDidChange();
    }

    // Identity and look -------------------------------------------------------
    int64_t windowNumber() const { return number_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    uint64_t styleMask() const { return styleMask_; }
    void setStyleMask(uint64_t mask);
    int level() const { return level_; }
    void setLevel(int level);
    uint64_t collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(uint64_t behavior) { collectionBehavior_ = behavior; }
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha) { alpha_ = alpha; }
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    void setIgnoresMouseEvents(bool ignores);
    bool hasShadow() const { return hasShadow_; }
    WindowSharingType sharingType() const { return sharingType_; }
    void setSharingType(WindowSharingType type) { sharingType_ = type; }
    void setHasShadow(bool shadow) { hasShadow_ = shadow; }
    void invalidateShadow() { ++shadowInvalidations_; }
    uint64_t shadowInvalidations() const { return shadowInvalidations_; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // What shows where no view draws: the system's window background unless
    // set (a clear colour lets what lies behind a non-opaque window through).
    Ref<Color> backgroundColor() const;
    void setBackgroundColor(Ref<Color> color);
    bool isMovable() const { return movable_; }
    void setMovable(bool movable) { movable_ = movable; }
    bool isMovableByWindowBackground() const { return movableByBackground_; }
    void setMovableByWindowBackground(bool on) { movableByBackground_ = on; }
    bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
    void setHidesOnDeactivate(bool on) { hidesOnDeactivate_ = on; }
    // Redrawn when its screen's colour profile changes; screens here have
    // one profile that never changes, so the setting is kept and answered.
    bool displaysWhenScreenProfileChanges() const { return displaysWhenScreenProfileChanges_; }
    void setDisplaysWhenScreenProfileChanges(bool on) { displaysWhenScreenProfileChanges_ = on; }
    bool isExcludedFromWindowsMenu() const { return excludedFromWindowsMenu_; }
    void setExcludedFromWindowsMenu(bool on) { excludedFromWindowsMenu_ = on; }
    bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
    void setReleasedWhenClosed(bool on) { releasedWhenClosed_ = on; }

    // Geometry ------------------------------------------------------------------
    Rect frame() const { return frame_; }
    // Sets the frame (clamped to min/max size), moves child windows by the
    // same offset, resizes the content view, posts did-move/did-resize.
    virtual void setFrame(Rect frame, bool display);
    // With animate, as the platform's animated resize: the frame ends at the
    // target when the call returns, and the change is recorded as an
    // animation lasting animationResizeTime(frame) (see AnimationContext;
    // enclosing animation groups do not wait for it).
    void setFrame(Rect frame, bool display, bool animate);
    // Seconds an animated resize to frame takes: 0.2 s for every 150 points
    // of the larger of the width and height changes.
    virtual double animationResizeTime(Rect frame) const;
    // A proxy whose setters animate (see ns::WindowAnimator).
    WindowAnimator animator() { return WindowAnimator(this); }
    void setFrameOrigin(Point origin);
    void setFrameTopLeftPoint(Point topLeft);
    // As the user dragging the window by its title bar to origin: will-move
    // (notification and delegate), then the move. Nothing for a window that
    // is not movable.
    void dragFrameOriginTo(Point origin);
    void setContentSize(Size size);
    void center();
    Size minSize() const { return minSize_; }
    void setMinSize(Size size) { minSize_ = size; }
    Size maxSize() const { return maxSize_; }
    void setMaxSize(Size size) { maxSize_ = size; }
    // With the title bar and, while it shows, the toolbar.
    Rect frameRectForContentRect(Rect content) const;
    Rect contentRectForFrameRect(Rect frame) const;
    // With the title bar alone, as the platform's class methods.
    static Rect frameRectForContentRect(Rect content, uint64_t styleMask);
    static Rect contentRectForFrameRect(Rect frame, uint64_t styleMask);
    // The screen holding most of the window; null when it is on none.
    Ref<Screen> screen() const;
    Point convertPointToScreen(Point pointInWindow) const;
    Point convertPointFromScreen(Point pointOnScreen) const;
    Rect convertRectToScreen(Rect rectInWindow) const;
    Rect convertRectFromScreen(Rect rectOnScreen) const;
    // The test's scale when set, else the screen's, else 1.
    double backingScaleFactor() const;
    // Overrides the scale (0 follows the screen again); the window's views
    // hear of a change as after a move to another screen.
    void setBackingScaleFactorForTesting(double scale);
    bool inLiveResize() const { return inLiveResize_; }
    void setInLiveResize(bool on) { inLiveResize_ = on; }
    // Live resize: a left press in the bottom-right corner of a resizable
    // window (the kResizeCornerSize square, before any view is hit) starts
    // it: inLiveResize, WindowWillStartLiveResizeNotification; each drag and
    // the release go to resizeWithEvent; the release ends it with
    // WindowDidEndLiveResizeNotification.
    static constexpr double kResizeCornerSize = 8;
    bool isInResizeCorner(Point pointInWindow) const;
    // The live-resize handler: the frame follows the pointer from where the
    // press began, the top-left corner staying put, within the size limits
    // and what the delegate allows (windowWillResize). Subclasses call it.
    virtual void resizeWithEvent(Event& event);

    // Content ---------------------------------------------------------------------
    // The root of the window's views; attached to the window on first use.
    View* contentView() const;
    Ref<View> contentViewRef() const;
    void setContentView(Ref<View> view);

    // Ordering and visibility -----------------------------------------------------
    bool isVisible() const;
    void orderFront();
    void orderFrontRegardless();
    void orderBack();
    // Virtual so that a window can act whenever it leaves the screen (close
    // and a parent's ordering out call it too).
    virtual void orderOut();
    void orderWindow(WindowOrderingMode place, int64_t relativeToWindowNumber);
    // Also brings a miniaturised window back.
    void makeKeyAndOrderFront();

    // Key and main ------------------------------------------------------------------
    bool isKeyWindow() const;
    bool isMainWindow() const;
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;
    void makeKeyWindow();
    // The window that becomes key when this one leaves the screen while key
    // (when it is still visible and may be key); null leaves the choice to
    // the application.
    Window* nextKeyWindow() const { return nextKeyWindow_.lock().get(); }
    void setNextKeyWindow(Window* window) { nextKeyWindow_ = weakRef(window); }
    void makeMainWindow();
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    virtual void becomeMainWindow();
    virtual void resignMainWindow();

    // Closing, miniaturising, full screen ----------------------------------------------
    // Posts will-close, tells the delegate, orders the window out.
    virtual void close();
    // As the close button: asks the delegate first; nothing happens when the
    // window has no close button, a sheet is attached or the delegate refuses.
    virtual void performClose();
    bool isMiniaturized() const { return miniaturized_; }
    virtual void miniaturize();
    virtual void deminiaturize();
    bool isFullScreen() const { return (styleMask_ & WindowStyleMask::FullScreen) != 0; }
    virtual void toggleFullScreen();
    virtual bool isZoomable() const;
    virtual void zoom();
    bool isZoomed() const { return zoomed_; }
    uint64_t occlusionState() const;

    // Scroll-view mirrors ------------------------------------------------------------------
    // What a scroll view leaves in its window once its overlay scrollers have
    // shown: one mirror view per scroll view, kept (with the scroll view
    // alive) until removeScrollViewMirrorViews, even after the scroll view has
    // left the window. Long-lived windows that swap scroll views take them off.
    std::vector<Ref<View>> scrollViewMirrorViews() const { return scrollViewMirrors_; }
    void attachScrollViewMirrorView(ScrollView& scrollView);
    void removeScrollViewMirrorViews();

    // Child windows and sheets ------------------------------------------------------------
    void addChildWindow(Ref<Window> child, WindowOrderingMode place);
    void removeChildWindow(Window* child);
    std::vector<Ref<Window>> childWindows() const;
    Window* parentWindow() const;
    // Shows sheet attached to this window; handler gets the return code when
    // endSheet is called. A second sheet waits until the first ends.
    void beginSheet(Ref<Window> sheet, std::function<void(int64_t)> handler);
    void endSheet(Window* sheet, int64_t returnCode = ModalResponse::Stop);
    Window* attachedSheet() const;
    Window* sheetParent() const;
    bool isSheet() const;

    // The title bar's button of that kind, created on first use: aimed at
    // the window (performClose:, performMiniaturize:, performZoom: or
    // toggleFullScreen:) and enabled when the style has the matching bit;
    // null for a window without a title bar.
    Button* standardWindowButton(WindowButton kind);

    // Responders and the key-view loop ------------------------------------------------------
    Responder* firstResponder() const;
    // Resigns the current first responder and makes responder the new one
    // (the window itself when null or when it refuses); false when either
    // side refused.
    bool makeFirstResponder(Responder* responder);
    View* initialFirstResponder() const;
    void setInitialFirstResponder(View* view);
    bool autorecalculatesKeyViewLoop() const { return autorecalculatesKeyViewLoop_; }
    void setAutorecalculatesKeyViewLoop(bool on);
    // While set and in this window, the loop runs through that view's
    // subtree only, as through a sheet's own window: views it covers take
    // no keys.
    void setKeyViewLoopScope(View* view);
    View* keyViewLoopScope() const;
    // The scope while it applies, else the content view.
    View* keyViewLoopRoot() const;
    // Links every view that can become key, top to bottom then left to right.
    void recalculateKeyViewLoop();
    void selectNextKeyView();
    void selectPreviousKeyView();
    // The next (previous) view of the loop after view that can become key
    // is made first responder; nothing happens when there is none.
    virtual void selectKeyViewFollowingView(View* view);
    virtual void selectKeyViewPrecedingView(View* view);
    // The window's text view that edits text fields, one field at a time;
    // created on first request when createFlag is set, else null until then.
    TextView* fieldEditor(bool createFlag, Object* forObject);
    // Internal: a view tree changed (views added or removed).
    void viewHierarchyDidChange();
    // Internal: a view of the tree was hidden or shown.
    void viewVisibilityDidChange();
    void viewWillLeaveWindow(View* view);
    // Internal: a subtree joined or is about to leave this window's view tree.
    void viewTreeDidJoin(View* view);
    void viewTreeWillLeave(View* view);

    // Events ---------------------------------------------------------------------------
    // Dispatches an event of this window (Application::sendEvent calls it
    // after the monitors; tests may call it directly):
    // - key down: with Command or Control, performKeyEquivalent down the view
    //   tree, then the application's menu hook; else keyDown to the first
    //   responder and up the chain. Key up and flags changed: first responder.
    // - mouse down (any button) and scroll wheel: the view under the pointer,
    //   and up the chain from there. A left click also makes the window key
    //   (and the application active); the click that does so reaches the view
    //   only when it accepts the first mouse. Drags and ups: the view that
    //   got the down.
    // - mouse moved: the owners of inside tracking areas that want moves,
    //   then the first responder when the window accepts mouse-moved events.
    // - entered, exited, cursor update: the owner of the event's area.
    // A window that ignores mouse events drops mouse events (but still lets
    // its areas exit).
    virtual void sendEvent(Event& event);
    // Queues a made event of this window in the application's queue
    // (Application::postEvent); make it with this window so it comes here.
    void postEvent(Ref<Event> event, bool atStart = false);
    // Sends the drags and the release of the press under way to view, as a
    // view that tracks the mouse itself would take them (a table pressed
    // through a label in one of its cells).
    void trackPressInView(View* view);
    // Key events nobody handled reach here (the platform beeps).
    void keyDown(Event& event) override;

    // Toolbar ----------------------------------------------------------------------------------
    // The toolbar shown in the title bar under the title; null for none.
    // Setting one keeps the frame where it is: the title bar grows by the
    // toolbar's height and the content area shrinks by as much (a titled
    // window only; another keeps its toolbar without showing it). The
    // toolbar's visible items are validated now and at every display pass.
    Toolbar* toolbar() const { return toolbar_.get(); }
    void setToolbar(Ref<Toolbar> toolbar);
    // Shows or hides the toolbar (also the "toggleToolbarShown:" action).
    void toggleToolbarShown(Object* sender = nullptr);
    // The view that takes a mouse event at a point of this window's base
    // coordinates: a toolbar item's first, then the content's; null for none.
    View* hitTestView(Point pointInWindow);
    // Internal: the toolbar's height changed; the content moves.
    void toolbarHeightDidChange();

    // Hot keys of this window ------------------------------------------------------------
    // Key equivalents that act only while this window is key, beside the
    // application's own (its event monitors and its main menu). A key down
    // of this window is offered to them, in the order they were added, after
    // its views' key equivalents and before the main menu's and the first
    // responder; the first whose key and modifiers match (KeyEquivalent.h)
    // runs and takes the key. A combination without Command, Control or
    // Option is left to a first responder that edits text, so that typing
    // is never taken. Returns the hot key's id (never 0).
    using HotKeyHandler = std::function<void(Event&)>;
    int64_t addHotKey(std::string key, uint64_t modifierMask, HotKeyHandler handler);
    // False when there is no such hot key (already removed).
    bool removeHotKey(int64_t hotKeyId);
    size_t hotKeyCount() const { return hotKeys_.size(); }
    uint64_t unhandledKeyEvents() const { return unhandledKeys_; }
    bool acceptsMouseMovedEvents() const { return acceptsMouseMoved_; }
    void setAcceptsMouseMovedEvents(bool accepts) { acceptsMouseMoved_ = accepts; }
    // The pointer in this window's base coordinates.
    Point mouseLocationOutsideOfEventStream() const;
    // The frontmost visible window under a screen point that takes mouse
    // events, skipping windows in front of (and including) the one numbered
    // belowWindowNumber when it is not 0; 0 when there is none.
    static int64_t windowNumberAtPoint(Point screenPoint, int64_t belowWindowNumber = 0);
    // The numbers of the windows on screen, front to back: this process's,
    // or every application's with AllApplications. There is one space, so
    // AllSpaces changes nothing.
    static std::vector<int64_t> windowNumbersWithOptions(uint64_t options);

    // Cursor rects ---------------------------------------------------------------------
    // The view's rects are asked for again (resetCursorRects) the next time
    // the window needs them.
    void invalidateCursorRectsForView(View* view);
    // Discards every view's cursor rects and asks each visible view now.
    void resetCursorRects();
    // The cursor the window's cursor rects ask for at a point: the frontmost
    // view's rect that holds it (its last added one), clipped to the view's
    // visible rect; the arrow when there is none.
    CursorKind cursorAt(Point pointInWindow);
    std::optional<CursorKind> cursorRectAt(Point pointInWindow);
    // The whole rect found there, with its image cursor.
    std::optional<CursorRect> cursorRectEntryAt(Point pointInWindow);

    // Internal, for pointer tracking -----------------------------------------------------
    // The views with tracking areas and their ancestors, rebuilt after a
    // change in the tree or in a view's areas.
    const std::vector<ViewTreeNode>& trackingNodes();
    bool trackingNodesDirty() const { return trackingNodesDirty_; }
    // Where the areas lie, kept for the pointer tracking (see PointerTracker).
    TrackingAreaIndex& trackingAreaIndex();
    // Changes each time trackingNodes() is rebuilt.
    uint64_t trackingNodesGeneration() const { return trackingNodesGeneration_; }
    // Changes whenever a view of the window moves or resizes.
    uint64_t geometryEpoch() const { return geometryEpoch_; }
    void trackingAreasDidChange();

    // Display ----------------------------------------------------------------------------
    // Lays out the content and redraws the views that asked for it into a
    // fresh backing store (the whole content's drawing; views that did not
    // change replay what they drew last). True when anything was redrawn.
    // The application does this for visible windows at the end of every
    // run-loop pass.
    bool displayIfNeeded();
    // Redraws every view.
    void display();

    // Layout constraints ---------------------------------------------------------------
    // The engine solving the content view's constraints, made on first use
    // (and made again for a new content view).
    LayoutEngine* layoutEngine();
    LayoutEngine* existingLayoutEngine() const;
    // Runs the update-constraints pass and solves what changed, setting the
    // frames that moved. The display cycle does this before it lays out.
    void updateConstraintsIfNeeded();
    // updateConstraintsIfNeeded, then the content view's layout.
    void layoutIfNeeded();
    // The latest drawing of the whole content; null before the first display.
    GraphicsContext* backingStore() const;
    uint64_t displayCount() const { return displays_; }
    // A view of this window moved or resized: views skipped as outside the
    // visible area are looked at again by the next display.
    void viewGeometryDidChange();
    // A view of this window asked for layout or display: the application's
    // next display pass visits the window (cheap when already asked).
    void setNeedsDisplayPass();

    // Drag and drop --------------------------------------------------------------------
    // Types the window accepts where none of its views does; the window
    // hands the drag to its delegate when the delegate is a
    // DraggingDestination (else answers as a destination without methods).
    void registerForDraggedTypes(std::vector<std::string> types);
    void unregisterDraggedTypes() { draggedTypes_.clear(); }
    const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }
    DragOperation draggingEntered(DraggingInfo& info) override;
    DragOperation draggingUpdated(DraggingInfo& info) override;
    void draggingExited(DraggingInfo* info) override;
    bool prepareForDragOperation(DraggingInfo& info) override;
    bool performDragOperation(DraggingInfo& info) override;
    void concludeDragOperation(DraggingInfo* info) override;
    void draggingEnded(DraggingInfo& info) override;
    void updateDraggingItemsForDrag(DraggingInfo* info) override;

    // Delegate ---------------------------------------------------------------------------
    WindowDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WindowDelegate* delegate) { delegate_.set(delegate); }

    // Window-tree dump: extra state after the title. A window whose summary
    // changes calls dumpDidChange.
    virtual std::string dumpSummary() const { return {}; }
    // Something the window-tree dump prints of this window or of its views
    // changed: its kept text is made again at the next dump.
    void dumpDidChange();
    // Internal: the text the dump keeps for the window (see WindowTreeDump).
    struct DumpCache {
        std::string head;  // the window's line up to its key and main state
        std::string body;  // the rest of its line, and its views
        bool stale = true;
        bool readsOthers = false;  // a view's summary reads other objects
    };
    DumpCache& dumpCache() const { return dumpCache_; }

    // Accessibility ------------------------------------------------------------------------------
    // An element with the window role, the standard-window subrole, the title
    // as title and the frame as frame, unless told otherwise; its children
    // are its content view's (the content view itself when that is an element).
    bool isAccessibilityElement() const override { return true; }
    std::string accessibilityRole() const override;
    std::string accessibilitySubrole() const override;
    std::string accessibilityTitle() const override;
    Rect accessibilityFrame() const override;
    std::vector<Ref<Object>> accessibilityChildren() const override;

protected:
    void postWindowNotification(const char* name);

private:
    friend class Application;
    void setFrameInternal(Rect frame, bool notify);
    void setVisibleFlag(bool visible);
    void updateOcclusion();
    void ensureRegistered();
    void layoutContentView();
    // Tells the views when the scale differs from oldScale.
    void backingScaleMayHaveChanged(double oldScale);
    // Lays out the content view; false when there is none afterwards.
    bool layoutContentForDisplay();
    // The display cycle's visit: displayIfNeeded, then queued again when
    // something still waits.
    void displayPass();
    // Rings the first responder of the key window, over the content.
    void appendFocusRing(GraphicsContext& store) const;
    void recheckOffscreenViews();
    static std::vector<View*> keyViewsInLoopOrder(View* root);
    void selectKeyView(bool forward, View* start);
    void refreshPointerTracking();
    void dispatchEvent(Event& event);
    void dispatchMouseDown(Event& event);
    void dispatchToMouseDownView(Event& event);
    void dispatchMouseMoved(Event& event);
    void dispatchKeyDown(Event& event);
    // Runs the hot key the key down matches; false when none does.
    bool performHotKey(Event& event);
    // The toolbar's view across the top of the content; hidden without room.
    void layoutToolbar();
    // The toolbar's height in the title bar now (0 for none or hidden).
    double shownToolbarHeight() const;
    void ensureCursorRects();
    bool changeFirstResponder(Responder* responder);
    // While key: tells the assistive technology which element has the focus.
    void postAccessibilityFocusChange();

    std::string className_;
    int64_t number_;
    std::string title_;
    uint64_t styleMask_;
    int level_ = WindowLevel::Normal;
    uint64_t collectionBehavior_ = 0;
    double alpha_ = 1.0;
    bool ignoresMouseEvents_ = false;
    bool hasShadow_ = true;
    WindowSharingType sharingType_ = WindowSharingType::ReadOnly;
    uint64_t shadowInvalidations_ = 0;
    bool opaque_ = true;
    Ref<Color> backgroundColor_;
    bool movable_ = true;
    bool movableByBackground_ = false;
    bool hidesOnDeactivate_ = false;
    bool displaysWhenScreenProfileChanges_ = false;
    bool excludedFromWindowsMenu_ = false;
    bool releasedWhenClosed_ = false;
    Rect frame_;
    Size minSize_;
    Size maxSize_{1e7, 1e7};
    bool inLiveResize_ = false;
    Ref<View> contentView_;
    double backingScaleOverride_ = 0;
    bool visible_ = false;
    bool miniaturized_ = false;
    bool zoomed_ = false;
    Rect savedFrame_;  // before full screen or zoom
    uint64_t occlusion_ = 0;
    Weak<Window> parent_;
    std::vector<Ref<Window>> children_;
    std::vector<Ref<View>> scrollViewMirrors_;
    Ref<Window> sheet_;
    Weak<Window> sheetParent_;
    Weak<Window> nextKeyWindow_;
    std::function<void(int64_t)> sheetHandler_;
    struct PendingSheet {
        Ref<Window> sheet;
        std::function<void(int64_t)> handler;
    };
    std::vector<PendingSheet> pendingSheets_;
    Weak<Responder> firstResponder_;
    std::vector<std::pair<WindowButton, Ref<Button>>> standardButtons_;
    bool firstResponderIsSelf_ = true;
    Weak<View> initialFirstResponder_;
    bool autorecalculatesKeyViewLoop_ = false;
    bool keyViewLoopDirty_ = true;
    Weak<View> keyViewLoopScope_;
    int responderChangeDepth_ = 0;
    Weak<View> mouseDownView_;
    // Where a live resize began: the frame then and the press on screen.
    std::optional<Rect> liveResizeStartFrame_;
    Point liveResizeStartPoint_;
    uint64_t unhandledKeys_ = 0;
    struct HotKey {
        int64_t id;
        std::string key;
        uint64_t modifierMask;
        HotKeyHandler handler;
    };
    std::vector<HotKey> hotKeys_;
    Ref<Toolbar> toolbar_;
    int64_t lastHotKeyId_ = 0;
    bool acceptsMouseMoved_ = false;
    std::vector<ViewTreeNode> trackingNodes_;
    bool trackingNodesDirty_ = true;
    uint64_t trackingNodesGeneration_ = 0;
    std::shared_ptr<TrackingAreaIndex> trackingIndex_;
    std::vector<ViewTreeNode> cursorNodes_;
    bool cursorRectsAllInvalid_ = true;
    std::vector<Weak<View>> invalidCursorViews_;
    bool registered_ = false;
    uint64_t queuedForPassBy_ = 0;  // the serial of the application whose display queue holds it
    bool inDisplayPass_ = false;      // marks made by the pass itself queue nothing
    WeakDelegate<WindowDelegate> delegate_;
    std::vector<std::string> draggedTypes_;
    // Made from backingRecording_ when first asked for.
    mutable Ref<GraphicsContext> backing_;
    std::shared_ptr<const ViewRecording> backingRecording_;
    Size backingSize_;
    uint64_t displays_ = 0;
    std::unique_ptr<LayoutEngine> layoutEngine_;
    std::unique_ptr<LayoutEngine> retiredLayoutEngine_;
    // Views with subviews the display skipped as outside the visible area,
    // and the geometry they were skipped under.
    std::vector<Weak<View>> offscreen_;
    uint64_t geometryEpoch_ = 0;
    uint64_t offscreenEpoch_ = 0;
    Ref<TextView> fieldEditor_;
    mutable DumpCache dumpCache_;
};

// A panel: a window that does not become main, hides when the application
// deactivates, and may float or become key only when needed.
class Panel : public Window {
public:
    using Window::Window;
    bool canBecomeMainWindow() const override { return false; }
    bool isFloatingPanel() const { return floating_; }
    void setFloatingPanel(bool floating);
    bool becomesKeyOnlyIfNeeded() const { return keyOnlyIfNeeded_; }
    void setBecomesKeyOnlyIfNeeded(bool on) { keyOnlyIfNeeded_ = on; }
    bool worksWhenModal() const { return worksWhenModal_; }
    void setWorksWhenModal(bool on) { worksWhenModal_ = on; }

private:
    bool floating_ = false;
    bool keyOnlyIfNeeded_ = false;
    bool worksWhenModal_ = false;
};

} // namespace ns
