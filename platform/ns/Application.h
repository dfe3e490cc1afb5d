#pragma once
// ns::Application: the process's application object. It keeps the window
// list (every window that has been shown, visible ones in front-to-back
// order by level, then by recency), the key and main windows, activation
// and hiding, the termination request, the dock tile and attention
// requests, the appearance and the event being dispatched.

#include "ns/Delegate.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class Window;
class Event;
class View;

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
    static Application& shared();
    // Forgets every window and request and returns to the launch state.
    static void resetForTesting();

    // Windows ---------------------------------------------------------------------
    // Every live window that has been shown, front to back for the visible
    // ones, then the hidden ones.
    std::vector<Ref<Window>> windows() const;
    // Visible windows, front to back.
    std::vector<Ref<Window>> orderedWindows() const;
    Window* keyWindow() const;
    Window* mainWindow() const;
    Window* windowWithWindowNumber(int64_t number) const;
    // Windows whose className() is name, front to back.
    std::vector<Ref<Window>> windowsOfClass(const std::string& name) const;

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

    // Events --------------------------------------------------------------------------
    Event* currentEvent() const { return currentEvent_.get(); }
    void setCurrentEvent(Ref<Event> event) { currentEvent_ = std::move(event); }

    ApplicationDelegate* delegate() const;
    void setDelegate(ApplicationDelegate* delegate);

    // Internal, for ns::Window ---------------------------------------------------------
    void registerWindow(Window* window);
    void windowOrdered(Window* window, int place, Window* relativeTo);
    void windowOrderedOut(Window* window);
    void windowLevelChanged(Window* window);
    void setKeyWindow(Window* window);
    void setMainWindow(Window* window);
    // Picks a new key/main window after the current one left the screen.
    void chooseNewKeyAndMainWindow(Window* leaving);

private:
    void post(const char* name);
    void sortVisible();

    std::vector<Weak<Window>> all_;
    std::vector<Ref<Window>> visible_;  // front to back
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
    int64_t nextAttentionId_ = 1;
    Ref<Event> currentEvent_;
    WeakDelegate<ApplicationDelegate> delegate_;
};

} // namespace ns
