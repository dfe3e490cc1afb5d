#pragma once
// ns::Application: the process's application object. It keeps the window
// list (every window that has been shown, visible ones in front-to-back
// order by level, then by recency), the key and main windows, activation
// and hiding, the termination request, the dock tile and attention
// requests, the appearance and the event being dispatched.
//
// It is also where input enters: the host and tests post pointer and key
// events in screen terms (post*, moveMouseTo); the application keeps the
// pointer state, brings tracking areas up to date (PointerTracker), runs
// the event monitors and hands each event to its window.

#include "ns/Delegate.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/Object.h"
#include "ns/PointerTracker.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ns {

class Appearance;
class Cursor;
class Image;
class Window;
class View;
class Menu;
class ModalSession;
struct Error;
enum class CursorKind;

extern const char* const ApplicationWillBecomeActiveNotification;
extern const char* const ApplicationDidBecomeActiveNotification;
extern const char* const ApplicationWillResignActiveNotification;
extern const char* const ApplicationDidResignActiveNotification;
extern const char* const ApplicationDidHideNotification;
extern const char* const ApplicationDidUnhideNotification;
extern const char* const ApplicationWillTerminateNotification;

enum class TerminateReply : int { Cancel = 0, Now = 1, Later = 2 };

enum class RequestUserAttentionType : int { Critical = 0, Informational = 10 };

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual TerminateReply applicationShouldTerminate() { return TerminateReply::Now; }
    virtual void applicationWillTerminate() {}
    virtual bool applicationShouldHandleReopen(bool /*hasVisibleWindows*/) { return true; }
    // The URL the application was opened with; nullopt when the delegate
    // keeps none.
    virtual std::optional<std::string> handleEventURL() { return std::nullopt; }
};

// The dock tile: a badge label and an optional custom content view.
class DockTile : public Object {
public:
    const std::string& badgeLabel() const { return badge_; }
    void setBadgeLabel(std::string label) { badge_ = std::move(label); }
    View* contentView() const { return content_.get(); }
    void setContentView(Ref<View> view) { content_ = std::move(view); }
    void display() { ++displays_; }
    uint64_t displayCount() const { return displays_; }
    // The application icon as a resource name (empty: the bundle's icon).
    const std::string& iconName() const { return icon_; }
    void setIconName(std::string name) { icon_ = std::move(name); }

private:
    std::string badge_;
    Ref<View> content_;
    uint64_t displays_ = 0;
    std::string icon_;
};

class Application : public Object {
public:
    // Use shared(); public for make.
    Application();
    static Application& shared();
    // The application when one was made; never makes one.
    static Application* sharedIfExists();
    // Forgets every window and request and returns to the launch state
    // (the kit version number included).
    static void resetForTesting();

    // The version number of the UI kit the platform stands in for
    // (kAppKitVersionNumberCurrent: its controls size themselves as current
    // kits do). Code that works around older kits branches on it; a test
    // may set an older one to play such a system.
    static constexpr double kAppKitVersionNumberCurrent = 2299;
    static double appKitVersionNumber();
    static void setAppKitVersionNumber(double version);

    // Windows ---------------------------------------------------------------------
    // Every live window that has been shown, front to back for the visible
    // ones, then the hidden ones.
    std::vector<Ref<Window>> windows() const;
    // Visible windows, front to back.
    std::vector<Ref<Window>> orderedWindows() const;
    // Brings every visible window of the application in front of the other
    // applications' windows, keeping their order (the standard
    // "arrangeInFront:" action).
    void arrangeInFront();
    Window* keyWindow() const;
    // The system look changed: makes it current and tells every view of
    // every window (viewDidChangeEffectiveAppearance), which then redraws.
    void setAppearance(Ref<Appearance> appearance);
    Window* mainWindow() const;
    Window* windowWithWindowNumber(int64_t number) const;
    // Whether the window is among orderedWindows(), without copying them.
    bool isWindowOnScreen(const Window* window) const;
    // The windows ordered in, front to back, visible or not (the list
    // orderedWindows() filters); internal, for walks that stop early.
    const std::vector<Ref<Window>>& windowOrder() const { return visible_; }
    // Windows whose className() is name, front to back.
    std::vector<Ref<Window>> windowsOfClass(const std::string& name) const;

    // Whether the screen reader runs: the one state of ns::ScreenReader.
    bool isVoiceOverRunning() const;

    // Activation and hiding -----------------------------------------------------------
    bool isActive() const { return active_; }
    void activateIgnoringOtherApps(bool flag = true);
    void deactivate();
    bool isHidden() const { return hidden_; }
    void hide();
    void unhide();

    // Termination ---------------------------------------------------------------------
    // Asks the delegate; Now terminates at once, Later waits for
    // replyToApplicationShouldTerminate.
    void terminate();
    void replyToApplicationShouldTerminate(bool shouldTerminate);
    bool isTerminating() const { return terminating_; }
    bool hasTerminated() const { return terminated_; }

    // Dock and attention --------------------------------------------------------------
    DockTile& dockTile() { return *dockTile_; }
    // Returns the request's id (never 0); the request lasts until cancelled
    // or the application becomes active.
    int64_t requestUserAttention(RequestUserAttentionType type);
    void cancelUserAttentionRequest(int64_t requestId);
    std::vector<int64_t> attentionRequests() const;
    // The kind of a pending request; nullopt when it is not pending.
    std::optional<RequestUserAttentionType> attentionRequestType(int64_t requestId) const;
    // The icon the dock shows: the one set, else the bundle's
    // ("NSApplicationIcon" among the images; null when there is none).
    // Setting null goes back to the bundle's.
    Ref<Image> applicationIconImage() const;
    void setApplicationIconImage(Ref<Image> image) { iconImage_ = std::move(image); }

    // Events --------------------------------------------------------------------------
    // The event being dispatched (null between events).
    Event* currentEvent() const { return currentEvent_.get(); }
    void setCurrentEvent(Ref<Event> event) { currentEvent_ = std::move(event); }
    // Runs the local monitors, then hands the event (or the one they put in
    // its place) to its window; key events without a window go to the key
    // window. Tracking areas are brought up to date when the outermost
    // dispatch returns.
    void sendEvent(Event& event);
    // Queues a made (synthetic) event: it is dispatched as sendEvent does on
    // the next pass of the run loop, in any mode, after the events posted
    // before it, or before them when atStart.
    void postEvent(Ref<Event> event, bool atStart = false);
    // mask: EventMask bits. The handler returns the event to pass it on,
    // another event to replace it, or null to swallow it.
    Ref<EventMonitor> addLocalMonitorForEvents(uint64_t mask, EventMonitor::LocalHandler handler);
    // Sees events that go to other applications; it cannot change them.
    Ref<EventMonitor> addGlobalMonitorForEvents(uint64_t mask, EventMonitor::GlobalHandler handler);
    void removeMonitor(EventMonitor* monitor);
    // Installed monitors, local and global: a module checks it removed its
    // own before it unloads (their handlers' code goes with it).
    size_t monitorCount() const { return monitors_.size(); }
    // Key equivalents no view consumed are offered here before keyDown (the
    // main menu's performKeyEquivalent); true consumes.
    const std::function<bool(Event&)>& menuKeyEquivalentHandler() const { return menuKeyEquivalentHandler_; }
    void setMenuKeyEquivalentHandler(std::function<bool(Event&)> handler)
    {
        menuKeyEquivalentHandler_ = std::move(handler);
    }

    // Input from the host and tests, in screen coordinates -----------------------------
    Point mouseLocation() const { return mouseLocation_; }
    // Puts the pointer somewhere without an event, as warping the cursor
    // does; tracking areas follow at the next event or refresh.
    void setMouseLocation(Point screenPoint);
    uint64_t pressedMouseButtons() const { return pressedButtons_; }
    uint64_t currentModifierFlags() const { return modifierFlags_; }
    // The frontmost visible window under the point that takes mouse events.
    Window* windowUnderPoint(Point screenPoint) const;
    // Each event posted here carries source: a person's input unless the
    // poster says it injects someone else's (remote control) or makes its own.
    // Moves the pointer: a drag of the held button, else a mouse-moved.
    void moveMouseTo(Point screenPoint, uint64_t modifiers = 0, EventSource source = EventSource::user());
    // Moves the pointer to screenPoint, delivers tracking-area exits and
    // enters, then the event: to the window under the point (drags and ups
    // to the window that got the down), or to the global monitors when no
    // window of ours is there. clickCount < 0 counts multiple clicks from
    // time and distance (ClickCounter).
    void postMouseEvent(EventType type, Point screenPoint, uint64_t modifiers = 0, int clickCount = -1,
                        EventSource source = EventSource::user());
    void postScrollEvent(Point screenPoint, double deltaX, double deltaY, uint64_t modifiers = 0,
                         EventSource source = EventSource::user());
    // To the key window while the application is active, else to the global
    // monitors (the keys go to another application).
    void postKeyEvent(EventType type, uint16_t keyCode, std::string characters, uint64_t modifiers = 0,
                      bool isARepeat = false, EventSource source = EventSource::user());
    // An event of another application: only global monitors see it.
    void postEventForOtherApplication(const Event& event);

    // Tracking areas and the cursor ------------------------------------------------------
    // Re-evaluates tracking areas now (views moved under a still pointer).
    void refreshTrackingAreas() { tracker_->refresh(); }
    PointerTracker& pointerTracker() { return *tracker_; }
    CursorKind currentCursor() const { return tracker_->currentCursor(); }
    // The image cursor in force while currentCursor() is CursorKind::Image.
    Ref<Cursor> currentImageCursor() const;
    // What setting a cursor does on the platform; lasts until the pointer
    // enters or leaves a cursor rect or cursor-update area.
    void setCurrentCursor(CursorKind cursor) { tracker_->setCurrentCursor(cursor); }
    // Hides the pointer until the mouse next moves (a warp is no move), as
    // a full-screen window does while its controls are away; false shows it
    // again at once.
    void setCursorHiddenUntilMouseMoves(bool hidden) { cursorHiddenUntilMoved_ = hidden; }
    bool isCursorHidden() const { return cursorHiddenUntilMoved_; }
    // Internal, for ns::Window::sendEvent: brackets one dispatch.
    void beginEventDispatch(Event& event);
    void endEventDispatch(Event& event);
    bool isDispatchingEvent() const { return !dispatchStack_.empty(); }

    // Main menu and actions (ApplicationActions.cpp) -------------------------------------
    Menu* mainMenu() const { return mainMenu_.get(); }
    // Installs menu as the main menu; its key equivalents are offered to it
    // (through the menu key-equivalent hook) when no view consumed them.
    void setMainMenu(Ref<Menu> menu);
    // The object that would receive action: `to` when it has the action,
    // else the first along the key window's responder chain, the key
    // window's delegate, the same for the main window, the application and
    // its delegate; null when none has it.
    Object* targetForAction(const std::string& action, Object* to = nullptr) const;
    // Performs action on targetForAction(action, to) with from as argument;
    // false when nothing had the action.
    bool sendAction(const std::string& action, Object* to, Object* from);

    // Modal sessions (ApplicationModal.cpp) ------------------------------------------------
    // Shows window at the modal-panel level, makes it key and runs the main
    // loop in the modal-panel mode until stopModal*, abortModal or the
    // modal responder ends it (see ModalSession); returns the code.
    int64_t runModalForWindow(Window* window);
    // Shows the error as an application-modal alert: its message, then its
    // recovery suggestion, with an OK button. Answers whether the error
    // was recovered from (never: no recovery is offered).
    bool presentError(const Error& error);
    // Ends the innermost session: ModalResponse::Stop, code, Abort.
    void stopModal();
    void stopModalWithCode(int64_t code);
    void abortModal();
    // Session by steps: begin, runModalSession until it no longer answers
    // ModalResponse::Continue, end.
    Ref<ModalSession> beginModalSessionForWindow(Window* window);
    int64_t runModalSession(ModalSession* session);
    void endModalSession(ModalSession* session);
    // The window of the innermost session; null when none runs.
    Window* modalWindow() const;
    ModalSession* currentModalSession() const;
    // While a session runs, input events reach only the modal window, its
    // sheets and child windows, and panels that work when modal.
    bool modalSessionAllowsEvent(const Event& event) const;

    ApplicationDelegate* delegate() const;
    void setDelegate(ApplicationDelegate* delegate);

    // Internal, for ns::Window ---------------------------------------------------------
    void registerWindow(Window* window);
    // A window is being destroyed: drops the application's weak holds on it,
    // so its memory goes now (a window made by a plug-in module must not
    // outlive the module's code).
    static void windowDestroyed(const Window* window, const Weak<Object>& weak);
    // The window needs a display pass (see flushDisplayCycle); once until
    // the pass.
    void queueDisplayPass(Window* window);
    // A window moved, resized, showed, hid or changed whether it takes
    // the mouse: the window under the pointer is looked for again.
    void windowHitAreaChanged() { pointerHit_.valid = false; }
    // The window has a layout engine, whose own changes call for passes.
    void windowGotLayoutEngine(Window* window);
    void windowOrdered(Window* window, int place, Window* relativeTo);
    void windowOrderedOut(Window* window);
    void windowLevelChanged(Window* window);
    void setKeyWindow(Window* window);
    void setMainWindow(Window* window);
    // Picks a new key/main window after the current one left the screen.
    void chooseNewKeyAndMainWindow(Window* leaving);

    // Lays out and redraws the visible windows that need it and refreshes
    // the pointer's tracking areas; runs at the end of every run-loop pass.
    // Only the windows queued since the last pass (a view of theirs asked
    // for layout or display, their geometry or ordering changed) and those
    // whose layout engine has work are visited, in the order they asked,
    // so a pass costs what changed, not how many windows are open.
    void flushDisplayCycle();

private:
    void installDisplayCycle();
    // The cached window under the point after window was ordered in.
    void updatePointerHitForOrdering(Window* window, bool nowFrontmost);
    void post(const char* name);
    void sortVisible();

    Ref<Object> displayCycleToken_;
    std::list<Weak<Window>> all_;  // in registration order
    std::unordered_map<const Window*, std::list<Weak<Window>>::iterator> registered_;
    std::unordered_map<int64_t, Weak<Window>> byNumber_;
    std::vector<Ref<Window>> visible_;  // front to back
    std::unordered_set<const Window*> visibleSet_;
    std::vector<Weak<Window>> displayQueue_;
    // Tells this application's queue from an earlier one's (tests reset
    // the application while windows live on).
    uint64_t serial_ = 0;
    // The last answer of windowUnderPoint, kept across orderings that
    // cannot change it (a window ordered to the very front, a window other
    // than the answer ordered out), so the pointer's window is not looked
    // for among every window at each pass.
    struct PointerHit {
        bool valid = false;
        Point at;
        Weak<Window> window;
        bool none = false;  // no window there
    };
    mutable PointerHit pointerHit_;
    std::vector<Weak<Window>> engineWindows_;
    uint64_t orderCounter_ = 0;
    Weak<Window> key_;
    Weak<Window> main_;
    bool active_ = true;
    bool hidden_ = false;
    std::vector<Ref<Window>> hiddenWindows_;
    bool terminating_ = false;
    bool terminated_ = false;
    Ref<DockTile> dockTile_ = make<DockTile>();
    std::vector<int64_t> attention_;
    std::map<int64_t, RequestUserAttentionType> attentionTypes_;
    Ref<Image> iconImage_;
    int64_t nextAttentionId_ = 1;
    Ref<Event> currentEvent_;
    WeakDelegate<ApplicationDelegate> delegate_;

    Point mouseLocation_;
    uint64_t pressedButtons_ = 0;
    bool cursorHiddenUntilMoved_ = false;
    uint64_t modifierFlags_ = 0;
    Weak<Window> mouseCaptureWindow_;  // gets drags and ups until the buttons are up
    ClickCounter clicks_;
    EventMonitorList monitors_;
    std::function<bool(Event&)> menuKeyEquivalentHandler_;
    Ref<Menu> mainMenu_;
    std::vector<Ref<ModalSession>> modalSessions_;  // innermost last
    std::vector<Ref<Event>> dispatchStack_;  // the current event of each enclosing dispatch
    std::vector<Ref<Event>> postedEvents_;   // postEvent's queue, oldest first
    bool postedEventsScheduled_ = false;
    std::unique_ptr<PointerTracker> tracker_ = std::make_unique<PointerTracker>(*this);
};

} // namespace ns
