#pragma once
// KXProxyAuthenticationController: the window that asks for the user name
// and password of a proxy server that requires them. Made once by the
// events helper (its proxyAuth) and shown, on the main thread, for each
// request of the core; every answer, OK or Cancel, goes back to the core
// for the proxy shown. Closing the window with its close button sends
// nothing.
//
// The password is a secret: it goes to the core once, is cleared from its
// field after every answer, and is never logged. What the proxy says about
// itself is shown quoted as the proxy's words, on one line and shortened.

#include "frame/KLWindowMgr.h"

#include "ns/TextField.h"
#include "ns/Window.h"

#include <cstdint>
#include <string>

namespace ns {
class Button;
class SecureTextField;
} // namespace ns

class KXProxyAuthenticationController : public KLWindowMgr,
                                        public ns::TextFieldDelegate,
                                        public ns::WindowDelegate {
public:
    static constexpr const char* kWindowClassName = "KXProxyAuthenticationWindow";
    // The longest description of the proxy shown, in characters.
    static constexpr size_t kMaxDescriptionLength = 200;

    ~KXProxyAuthenticationController() override;

    // --- Lifecycle ------------------------------------------------------------------

    void manualLoadWindow() override;
    void windowDidLoad() override;
    // Forgets host, port and description; closes the window.
    void cleanup();

    // --- Requests and answers ---------------------------------------------------------

    // Shows the window for the proxy at host:port with the proxy's own text,
    // the fields as they were last left (the password is always empty).
    virtual void showAuthentication(const std::string& host, uint64_t port, const std::string& description);
    // OK: the typed credentials. Cancel: empty credentials, cancel set.
    void onOK();
    void onCancel();
    // Enables OK exactly when both fields hold text.
    void updateLoginButtonStatus();
    // "The proxy host:port is requesting a username and password", and what
    // the proxy says in quotation marks when it says anything.
    static std::string infoString(const std::string& host, uint64_t port, const std::string& description);

    // --- Queries ------------------------------------------------------------------------

    const std::string& hostAddress() const { return hostAddress_; }
    uint64_t hostPort() const { return hostPort_; }
    const std::string& hostDescription() const { return hostDescription_; }
    ns::TextField* infoLabel() const { return infoLabel_.get(); }
    ns::TextField* userNameField() const { return userName_.get(); }
    ns::SecureTextField* passwordField() const { return password_.get(); }
    ns::Button* loginButton() const { return loginButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }

    // --- Delegates ------------------------------------------------------------------------

    void controlTextDidChange(const ns::Notification&) override { updateLoginButtonStatus(); }

private:
    void answer(bool cancel);
    void updateInfoString();

    std::string hostAddress_;
    uint64_t hostPort_ = 0;
    std::string hostDescription_;
    ns::Ref<ns::TextField> infoLabel_;
    ns::Ref<ns::TextField> nameLabel_;
    ns::Ref<ns::TextField> passLabel_;
    ns::Ref<ns::TextField> userName_;
    ns::Ref<ns::SecureTextField> password_;
    ns::Ref<ns::Button> loginButton_;
    ns::Ref<ns::Button> cancelButton_;
};
