#pragma once
// KLSSLVerifyWindowController: the certificate details window, made once by
// the loader (createSSLVerifyWindowController). The certificate prompt's
// "View Certificate" opens it on the certificate waiting for the user's
// decision: the server, its DNS name, the issuer, the serial number and
// both fingerprints, and the address of the request that met it, each on a
// line of its own and selectable, so the user can compare a fingerprint
// with one the administrator gave. The window only shows; the decision
// stays with the prompt, which stays above it. cleanUp detaches its buttons and closes the
// window.
//
// The fields are the core's copy of what the server sent: each is shown on
// one line, control characters as spaces, and shortened when long.

#include "frame/KLWindowMgr.h"

#include "ns/Window.h"

#include <string>
#include <utility>
#include <vector>

namespace ns {
class Button;
class TextField;
} // namespace ns
struct CertificateEvent_s;

class KLSSLVerifyWindowController : public KLWindowMgr, public ns::WindowDelegate {
public:
    static constexpr const char* kWindowClassName = "KLSSLVerifyWindow";
    // The longest field shown, in characters.
    static constexpr size_t kMaxFieldLength = 256;

    KLSSLVerifyWindowController();
    ~KLSSLVerifyWindowController() override;

    void manualLoadWindow() override;
    void windowDidLoad() override;
    virtual void cleanUp();

    // Fills the window with the event's certificate and shows it below the
    // prompt (above it when the screen has no room below), where it covers
    // none of the prompt's buttons; without a prompt, centred.
    virtual void showCertificateOfEvent(const CertificateEvent_s& event, const ns::Window* prompt = nullptr);
    // Space between the prompt and the window.
    static constexpr double kPromptGap = 12;
    void onClose();

    // The lines shown: a localised name and the field's text, empty fields
    // left out.
    static std::vector<std::pair<std::string, std::string>> detailLines(const CertificateEvent_s& event);

    ns::TextField* detailsField() const { return details_.get(); }
    ns::Button* closeButton() const { return closeButton_.get(); }

private:
    ns::Ref<ns::TextField> titleLabel_;
    ns::Ref<ns::TextField> details_;
    ns::Ref<ns::Button> closeButton_;
};
