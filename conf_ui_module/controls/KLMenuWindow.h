#pragma once
// KLMenuWindow: the borderless, non-activating panel of the meeting's pop-up
// menu. It floats at the pop-up menu level on every space, takes key status
// so the arrow keys reach its menu, drops right clicks, and hands Escape
// (escapeKeyClicked) and key presses (makeNextResponderWithEvent:) to its
// window controller when the controller answers them. Owned by its KLMenu;
// the controller is held weakly.

#include "ns/Window.h"

class KLMenuWindow : public ns::Panel {
public:
    // Names of the calls the panel sends its controller.
    static constexpr const char* kEscapeKeyClickedAction = "escapeKeyClicked";
    static constexpr const char* kMakeNextResponderAction = "makeNextResponderWithEvent:";

    KLMenuWindow();
    // Sets the dark background view, the level and the look.
    void init();

    ns::Object* windowController() const { return controller_.lock().get(); }
    void setWindowController(ns::Object* controller);

    bool canBecomeKeyWindow() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    // The panel stays visible in screen sharing: nothing to do.
    void invisibleInSharing() {}

    // Right mouse-downs are dropped; everything else is handled as usual.
    void sendEvent(ns::Event& event) override;
    // The controller first, then the usual handling.
    void keyDown(ns::Event& event) override;
    // Escape: escapeKeyClicked to the controller.
    void cancelOperation();

private:
    ns::Weak<ns::Object> controller_;
};
