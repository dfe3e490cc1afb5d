#pragma once
// KLClaimHostWindowController: the dialog in which a participant types the
// meeting's host key to take the host role. Made once by the alert manager
// and kept for the meeting; each request resets it or shows the key's
// error. Main thread only.

#include "ns/Object.h"

#include <string>

namespace ns {
class Button;
class TextField;
class Window;
}

class KLClaimHostWindowController : public ns::Object {
public:
    static constexpr const char* kTitle = "Claim Host";
    static constexpr const char* kKeyTip = "Host Key is a 6-10 digit number";

    ~KLClaimHostWindowController() override;

    // Called right after make: builds the window, ordered out.
    void init();
    // Back to idle: claim button hidden, the grey tip, an empty key.
    void resetClaimHostKeyView();
    // The claim button shows, the key field takes input again, and a
    // non-empty text shows in red in the tip.
    void showHostKeyError(const std::string& text);
    // Least form: the key does not reach the core yet (the dialog's own
    // issue sends it); both buttons close the window.
    void onOKButtonClicked();
    void onCancelButtonClicked();
    void cleanUp();

    ns::Window* window() const { return window_.get(); }
    ns::TextField* hostKeyTipLabel() const { return hostKeyTipLabel_.get(); }
    ns::TextField* hostKeyTextField() const { return hostKeyTextField_.get(); }
    ns::Button* okButton() const { return okButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> hostKeyLabel_;
    ns::Ref<ns::TextField> hostKeyTipLabel_;
    ns::Ref<ns::TextField> hostKeyTextField_;
    ns::Ref<ns::Button> okButton_;
    ns::Ref<ns::Button> cancelButton_;
};
