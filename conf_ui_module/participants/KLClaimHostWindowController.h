#pragma once
// KLClaimHostWindowController: the dialog in which a participant types the
// meeting's host key to take the host role, or chooses to sign in instead.
// Made once by the alert manager and kept for the meeting; each request
// resets it or shows the key's error. It moves between idle (the claim
// button hidden until six digits are typed), verifying (the key sent, the
// field disabled) and error (red tip, the claim button back).
//
// The host key is a credential: it goes to the meeting core's check and
// nowhere else. The field conceals it from dumps and assistive technology,
// and it is emptied whenever the window closes. Main thread only.

#include "ns/TextField.h"
#include "ns/Window.h"

#include <string>

namespace ns {
class Button;
class TextField;
class Window;
}

class KLFormatTextField;

class KLClaimHostWindowController : public ns::Object, public ns::TextFieldDelegate, public ns::WindowDelegate {
public:
    static constexpr const char* kTitle = "Claim Host";
    static constexpr const char* kKeyTip = "Host Key is a 6-10 digit number";
    static constexpr const char* kLoginTitle = "Login to Claim Host";
    static constexpr const char* kKeyLabel = "Enter the Host Key to claim host role";
    static constexpr const char* kVerifying = "Verifying Host Key...";
    static constexpr const char* kClaimFailed = "Claim hostkey failed";
    // Digits only, at most ten.
    static constexpr const char* kKeyFormat = "##########";
    static constexpr const char* kKeyCharacters = "0123456789";
    // The claim button shows from this many characters.
    static constexpr size_t kShortestKey = 6;

    ~KLClaimHostWindowController() override;

    // --- Lifecycle -------------------------------------------------------------
    // Called right after make: builds the window (ordered out), then
    // windowDidLoad. Nothing when it is built already.
    void init();
    // Level, titles, the buttons' and background's looks, the key format,
    // then the layout.
    void windowDidLoad();
    // Clears both buttons' actions and closes the window.
    void cleanUp();
    // Closes the window (the key is emptied).
    void close();

    // --- States ----------------------------------------------------------------
    // Back to idle: claim button hidden, the grey tip, an empty key.
    void resetClaimHostKeyView();
    // Empties the key field.
    void resetHostKeyTextField();
    // The claim button shows, the key field takes input again, and a
    // non-empty text shows in red in the tip.
    void showHostKeyError(const std::string& text);
    // Places the buttons and the "OR" label in the content view.
    void resetButtonSizeToFit();

    // --- Actions ---------------------------------------------------------------
    // "Claim Host": with the meeting core and a key, asks the core to check
    // it; verifying when the check started, an error when refused.
    void onOKButtonClicked();
    // "Login to Claim Host": with the meeting core, asks it to sign in and
    // closes; without it nothing happens.
    void onCancelButtonClicked();

    // --- Notifications ---------------------------------------------------------
    // The claim button shows exactly when the key has six characters or more.
    void controlTextDidChange(const ns::Notification& notification) override;
    void windowWillClose(ns::Window* window) override;

    ns::Window* window() const { return window_.get(); }
    ns::TextField* hostKeyLabel() const { return hostKeyLabel_.get(); }
    ns::TextField* hostKeyTipLabel() const { return hostKeyTipLabel_.get(); }
    ns::TextField* orLabel() const { return orLabel_.get(); }
    KLFormatTextField* hostKeyTextField() const { return hostKeyTextField_.get(); }
    ns::Button* okButton() const { return okButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }

private:
    void setTip(const std::string& text, ns::Ref<ns::Color> color);

    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> hostKeyLabel_;
    ns::Ref<ns::TextField> hostKeyTipLabel_;
    ns::Ref<ns::TextField> orLabel_;
    ns::Ref<KLFormatTextField> hostKeyTextField_;
    ns::Ref<ns::Button> okButton_;
    ns::Ref<ns::Button> cancelButton_;
};
