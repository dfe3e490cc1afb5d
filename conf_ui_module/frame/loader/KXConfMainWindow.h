#pragma once
// KXConfMainWindow: the meeting window. The main UI manager creates it
// (initWindow), places it once (setMainWindowFirstRunFrame) and keeps it
// hidden until the conference style shows it; its content belongs to the
// view controllers. It keeps a minimum size of 650 x 510, is not released
// when closed, enters and leaves the system's full screen through the main
// UI manager, and turns Esc into leaving full screen (the module's own
// borderless full screen is there for a client that chooses it). Its
// delegate object
// (KXConfMainWindowDelegate, owned) forwards the window's events to the UI
// managers. The main UI manager calls cleanUp before releasing it.

#include "ns/Window.h"

#include <optional>
#include <string>

class KXConfMainTouchBar;
class KXConfMainWindowDelegate;

class KXConfMainWindow : public ns::Window {
public:
    static constexpr double kMinWidth = 650;
    static constexpr double kMinHeight = 510;
    // Titled, closable, miniaturisable, resizable.
    static constexpr uint64_t kNormalWindowStyle = 15;

    KXConfMainWindow();
    ~KXConfMainWindow() override;
    std::string className() const override { return "KXConfMainWindow"; }

    // --- Lifecycle -----------------------------------------------------------------

    // Called right after make: sizes, title, delegate, full-screen behaviour
    // and the Esc action.
    void initWindow();
    // Places the window at the layout manager's first-run frame, inside the
    // visible frame of its screen.
    void setMainWindowFirstRunFrame();
    // Moves it off screen, orders it out, drops the delegate, removes the
    // child windows and closes it.
    void cleanUp();
    // The meeting is ready: the Touch Bar is rebuilt.
    void onConfReady();

    // --- Geometry ------------------------------------------------------------------

    // The content rectangle of the present frame.
    ns::Rect getContentRect() const;
    // Content rectangle of a normal window of the base size on the main
    // screen (the screen's origin is not added).
    ns::Rect getNormalWindowViewRect() const;
    ns::Rect getNormalWindowRect() const;
    // The size of the layout manager's first-run main view for the meeting
    // window; zero without a layout manager.
    static ns::Size getBaseContentSize();
    static uint64_t getNormalWindowStyle() { return kNormalWindowStyle; }
    static uint64_t getLeopardFullscreenStyle() { return 0; }
    // Sets the frame to its screen's frame (zero without a screen).
    void updateWindowFrameWhenResolutionChanged();

    // --- Level and children ------------------------------------------------------------

    void resetWindowLevel();
    // Normal level, one above when the user keeps the meeting on top (not in
    // full screen or miniaturised).
    void updateWindowLevel();
    void removeChildWindows();

    // --- Full screen (the main UI manager's state) ------------------------------------

    bool isControlWindow() const { return true; }
    bool isMeetingFullScreen() const;
    bool isWindowShowingVideo() const;
    bool isWindowShowingSharing() const;
    void toggleMeetingFullScreen();
    // The full-screen button: toggles and records the user's choice.
    void onFullscreenClicked();
    // Esc: leaves full screen and records NO as the user's choice.
    void cancelOperation();
    // The system full screen allowed (YES) or not; nothing when the module
    // uses its own full screen.
    void enableFullscreen(bool enable);
    // The title bar's full-screen (green) button toggles through
    // onFullscreenClicked.
    void redirectFullscreenButtonAction();

    // --- The module's own full screen ------------------------------------------------

    // Borderless at the normal level on its whole screen (zero without one),
    // without relayout while the style and frame change.
    void updateWindow2Fullscreen();
    // Back to the normal style and level with the title ("" for none) and
    // the frame; the full-screen button is taken over again.
    void updateWindow2NormalWithTitle(const std::optional<std::string>& title, ns::Rect frame);

    bool canBecomeKeyWindow() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    // The inherited behaviour, then the Touch Bar's refresh.
    void becomeKeyWindow() override;
    void resignKeyWindow() override;

    // --- Touch Bar (nothing without one on the computer) ------------------------------

    // The meeting's shared Touch Bar, made the window's when first asked
    // for; null without one.
    ns::Ref<tb::TouchBar> makeTouchBar() override;
    // The window's Touch Bar when it is the meeting's (silent mode gives the
    // window the waiting view's bar instead); else null.
    KXConfMainTouchBar* meetingTouchBar() const;
    void updateTouchBar();
    void reloadTouchBar();
    // The Touch Bar is rebuilt, then the window leaves the screen.
    void orderOut() override;

    KXConfMainWindowDelegate* wndDelegate() const { return wndDelegate_.get(); }

    // --- The minimise button shrinks the meeting into minimal video ------------------
    static constexpr const char* kOnMinimizedButtonClicked = "onMinimizedButtonClicked:";
    // Takes the title bar's minimise button over, saving its target and
    // action (once: nothing when already taken over).
    void redirectVideoMinimizeButtonAction();
    // In silent mode, or with the second window visible, the saved action
    // (the Dock) runs (while sharing on two monitors, an alert refuses);
    // else the meeting shrinks into minimal video.
    void onMinimizedButtonClicked();
    // Drops the saved target and action (the window's teardown).
    void forgetMinimizeButtonAction();

private:
    ns::Weak<ns::Object> minimizeTarget_;
    std::string minimizeAction_;

    ns::Ref<KXConfMainWindowDelegate> wndDelegate_;
};
