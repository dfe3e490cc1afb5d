#pragma once
// KLDialInPadWindowController: the floating keypad with which the local user
// sends telephone keypad digits to one room-system participant. Owned by
// the meeting's KLDialInPadMgr for the whole meeting; the window may be
// shown and closed many times, and the digits typed stay until the
// participant changes or the controller is cleaned up. Main thread only.

#include "KCommonUI/KLButtons.h"
#include "frame/loader/KLWidgetsWindow.h"
#include "ns/Object.h"
#include "ns/Window.h"

#include <cstdint>
#include <string>

namespace ns {
class TextField;
}

// A digit button: the arrow keys move the focus between digit buttons,
// wrapping between the first and last rows and from "#" to "1".
class KLDialInNumberButton : public KLButton {
public:
    using KLButton::KLButton;
    // The digits take the keyboard focus, so the arrows can move it.
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(ns::Event& event) override;
    std::string className() const override { return "KLDialInNumberButton"; }
};

// The keypad's panel, kept out of screen sharing, without a title bar: its
// drawn close button (the only widget shown) closes it, and Escape clicks
// that button.
class KLDialInPadWindow : public KLWidgetsWindow {
public:
    explicit KLDialInPadWindow(ns::Rect contentRect);
    // A digit typed on the keyboard redraws its button released.
    void keyUp(ns::Event& event) override;
    std::string className() const override { return "KLDialInPadWindow"; }

private:
    // The close button's own action: the ordinary close, asking the delegate.
    void closeByWidget();
};

class KLDialInPadWindowController : public ns::Object, public ns::WindowDelegate {
public:
    // The first digit button's tag ("1"); "#" is kFirstDigitTag + 11.
    static constexpr int kFirstDigitTag = 999;
    static constexpr const char* kConnectedKey = "LN_Dtmf_Connected_57206";
    static constexpr const char* kStar = "\xEF\xB9\xA1";  // U+FE61, the small asterisk

    ~KLDialInPadWindowController() override;

    // --- The participant --------------------------------------------------------------
    // 0 does nothing; another participant becomes the target (digits hidden,
    // name shown); the current one has his name refreshed.
    void resetDialNameWithId(uint32_t userId);
    // Only a room system becomes the target; his name shows and the digits
    // typed for the previous one are cleared.
    void setMyUserId(uint32_t userId);
    void resetUserNameById(uint32_t userId);
    // The participant left: no target any more, and a shown keypad closes.
    void userLeft(uint32_t userId);
    uint32_t userId() const { return userId_; }

    // --- Digits ---------------------------------------------------------------------------
    // Sends the button's digit to the target (nothing without the audio
    // interface or a target), then shows it.
    void onClickNumberButton(ns::Object* sender);
    void addNumberToInput(const std::string& text);

    // --- The window ------------------------------------------------------------------------
    // Made on first ask.
    ns::Window* window();
    // The meeting windows' keypad items read as hiding it, then it shows.
    void showWindow();
    bool isWindowVisible() const { return window_ && window_->isVisible(); }
    void windowWillClose(ns::Window*) override;
    // Releases the fields and closes a shown window.
    void cleanUp();

    ns::TextField* inputTextField() const { return inputTextField_.get(); }
    ns::TextField* nameField() const { return nameField_.get(); }
    ns::TextField* titleField() const { return titleField_.get(); }

private:
    void windowDidLoad();

    uint32_t userId_ = 0;
    ns::Ref<KLDialInPadWindow> window_;
    ns::Ref<ns::TextField> inputTextField_;
    ns::Ref<ns::TextField> nameField_;
    ns::Ref<ns::TextField> titleField_;
};
