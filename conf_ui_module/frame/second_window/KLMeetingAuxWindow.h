#pragma once
// KLMeetingAuxWindow: the second-monitor meeting window, built and owned by
// KLAuxUIMgr in dual-monitor mode. It comes up centred on a screen other
// than the meeting window's (or, with one screen, inside that screen's
// visible frame), hidden until the meeting is ready. Its delegate object
// (KLMeetingAuxWindowDelegate, owned) forwards the window's events to the
// manager. The minimise button is taken over so that, while the meeting
// window is hidden, it shrinks the meeting into minimal video instead of
// sending this window to the Dock; the close button starts leaving; Esc
// leaves full screen. The manager calls cleanup before releasing it.

#include "ns/Window.h"

#include <string>

class KLMeetingAuxWindowDelegate;

namespace ns {
class Screen;
}

class KLMeetingAuxWindow : public ns::Window {
public:
    // Titled, closable, miniaturisable, resizable.
    static constexpr uint64_t kNormalWindowStyle = 15;
    static constexpr double kBaseContentWidth = 880;
    static constexpr double kBaseContentHeight = 495;
    static constexpr const char* kOnMinimizedButtonClicked = "onMinimizedButtonClicked:";

    KLMeetingAuxWindow();
    ~KLMeetingAuxWindow() override;
    std::string className() const override { return "KLMeetingAuxWindow"; }

    // --- Lifecycle ---------------------------------------------------------------------

    // Called right after make: frame on the chosen screen, delegate, title,
    // full-screen capability and the minimise button.
    void initWindow();
    // Drops the delegate and the saved minimise action, then closes.
    void cleanup();
    // The meeting is ready / the window left full screen: the minimise
    // button is taken over again (once).
    void onConfReady() { redirectVideoMinimizeButtonAction(); }
    void update2NormalWindow() { redirectVideoMinimizeButtonAction(); }

    // --- Geometry ----------------------------------------------------------------------

    // The content size of a new second window; the layout manager scales
    // the window's views from it.
    static ns::Size getBaseContentSize() { return ns::Size(kBaseContentWidth, kBaseContentHeight); }
    static uint64_t getNormalWindowStyle() { return kNormalWindowStyle; }
    // With two or more screens, the first screen that is not the meeting
    // window's; with the meeting window off every screen, screen 1 when the
    // key window's screen is screen 0, else screen 0. Null with one screen.
    static ns::Ref<ns::Screen> getAuxWindowScreen();
    // The base content size centred on the chosen screen, in screen
    // coordinates; without a chosen screen it is centred on the zero point.
    static ns::Rect getNormalWindowViewRect();

    // --- Full screen and level -----------------------------------------------------------

    // YES when the system's full screen is available to the window.
    bool enableEnterFullScreen() const;
    // Normal level, one above when the manager floats on top (not in full
    // screen or miniaturised).
    void updateWindowLevel();
    void resetWindowLevel();

    // --- What views in either meeting window ask -----------------------------------------

    void toggleFullScreenOfMeeting();
    bool isMeetingFullScreen() const;
    // The second window never carries the meeting controls.
    bool isControlWindow() const { return false; }
    bool isWindowShowingVideo() const;
    bool isWindowShowingSharing() const { return !isWindowShowingVideo(); }
    // Marker the remote-control manager looks for: mouse events are ignored
    // while another participant controls this screen.
    void invisibleInSharing() {}

    // --- Title-bar buttons and keys -----------------------------------------------------

    // Esc: leaves full screen, marked as the user's choice.
    void cancelOperation();
    // The close button: YES once leaving needs no confirmation, else the
    // leave flow starts and the window stays.
    bool windowShouldClose();
    // In silent mode or while the meeting window is visible, the saved
    // action (the Dock); otherwise minimal video.
    void onMinimizedButtonClicked();

    bool canBecomeKeyWindow() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }

    KLMeetingAuxWindowDelegate* wndDelegate() const { return wndDelegate_.get(); }

private:
    void initWindowPara();
    void redirectVideoMinimizeButtonAction();

    ns::Ref<KLMeetingAuxWindowDelegate> wndDelegate_;
    ns::Weak<ns::Object> videoMinmizedButtonTarget_;
    std::string videoMinmizedButtonAction_;
};
