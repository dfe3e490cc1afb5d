/*
 * Runs a small window that takes a new server domain and restarts the client with it. Input passes
 * through domainFromInput; a valid domain waits in pendingDomain_ while a confirmation alert is
 * up, and the alert's answer comes back through buttonDidClickedWithAlertType, which either drops
 * the domain or hands it to relaunch. The window is built without texts in manualLoadWindow and
 * filled in by windowDidLoad, so the views must exist before the latter runs.
 */
#include "login/KLOnpremChangeDomainWindowController.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/Button.h"
#include "ns/Format.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

namespace {

constexpr int kConfirmRestartAlertType = 21;

std::string onpremLoc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLOnpremChangeDomainWindowController::~KLOnpremChangeDomainWindowController()
{
    // The alert was given this object as its delegate; clearing that first keeps cleanUp from
    // reporting to an object that is being destroyed.
    if (confirmation_) {
        confirmation_->setDelegate(nullptr);
        confirmation_->cleanUp();
    }
}

void KLOnpremChangeDomainWindowController::manualLoadWindow()
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 440, 190),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window->setClassName(kWindowClassName);
    ns::View* content = window->contentView();
    tipTextField_ = ns::TextField::wrappingLabelWithString("");
    tipTextField_->setIdentifier("tipTextField");
    tipTextField_->setFrame(ns::Rect(20, 120, 400, 50));
    content->addSubview(tipTextField_);
    domainText_ = ns::TextField::labelWithString("");
    domainText_->setFrame(ns::Rect(20, 84, 70, 20));
    content->addSubview(domainText_);
    inputDomainTextField_ = ns::make<ns::TextField>(ns::Rect(94, 82, 326, 24));
    inputDomainTextField_->setIdentifier("inputDomainTextField");
    content->addSubview(inputDomainTextField_);
    errorLabel_ = ns::TextField::labelWithString("");
    errorLabel_->setIdentifier("errorLabel");
    errorLabel_->setFrame(ns::Rect(94, 58, 326, 18));
    errorLabel_->setHidden(true);
    content->addSubview(errorLabel_);
    // The button belongs to this controller, so its handler holds the controller weakly; a strong
    // reference would keep the two alive through each other.
    ns::Weak<ns::Object> weak = weakSelf();
    changeButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object*) {
        if (auto self = std::dynamic_pointer_cast<KLOnpremChangeDomainWindowController>(weak.lock()))
            self->onClickChangeDomain();
    });
    changeButton_->setIdentifier("changeButton");
    changeButton_->setFrame(ns::Rect(320, 16, 100, 28));
    changeButton_->setKeyEquivalent("\r");
    content->addSubview(changeButton_);
    setWindow(window);
}

void KLOnpremChangeDomainWindowController::windowDidLoad()
{
    ns::Window* window = this->window();
    if (!window)
        return;
    // The controller holds a reference to the window and shows it again later, so closing must not
    // release it.
    window->setReleasedWhenClosed(false);
    window->setTitle(onpremLoc("Change Domain"));
    tipTextField_->setStringValue(
        onpremLoc("Once domain is changed, Meeting Client will restart to make the new domain take effect."));
    domainText_->setStringValue(onpremLoc("Domain:"));
    changeButton_->setTitle(onpremLoc("Change"));
}

void KLOnpremChangeDomainWindowController::showSelf()
{
    ns::Window* window = this->window();
    if (!window)
        return;
    if (auto screen = ns::Screen::mainScreen()) {
        const ns::Rect frame = screen->frame();
        window->setFrameOrigin(ns::Point((frame.size.width - window->frame().size.width) / 2,
                                         (frame.size.height - window->frame().size.height) / 2));
    }
    // An error left from an earlier visit is hidden, while the text in the input field stays as it
    // was.
    errorLabel_->setHidden(true);
    window->makeKeyAndOrderFront();
}

std::optional<std::string> KLOnpremChangeDomainWindowController::domainFromInput(const std::string& text)
{
    std::string host = ns::str::trimWhitespaceAndNewline(text);
    const size_t scheme = host.find("://");
    if (scheme != std::string::npos) {
        // The client talks to its server over https only.
        if (!ns::str::hasPrefixCaseInsensitive(host, "https://"))
            return std::nullopt;
        host = host.substr(scheme + 3);
    }
    if (!host.empty() && host.back() == '/')
        host.pop_back();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (host.empty() || !util || !util->isValidDomainName(host))
        return std::nullopt;
    return ns::str::lowercase(host);
}

void KLOnpremChangeDomainWindowController::onClickChangeDomain()
{
    if (!inputDomainTextField_)
        return;
    const std::optional<std::string> domain = domainFromInput(inputDomainTextField_->stringValue());
    if (!domain) {
        // What the user typed stays in the field to be corrected.
        errorLabel_->setStringValue(onpremLoc("LN_OnPrem_Invalid_Domain"));
        errorLabel_->setHidden(false);
        return;
    }
    errorLabel_->setHidden(true);
    pendingDomain_ = *domain;
    // A second click on Change replaces the earlier question. The old alert loses its delegate
    // first, so its closing cannot be taken for an answer about the new domain.
    if (confirmation_) {
        confirmation_->setDelegate(nullptr);
        confirmation_->cleanUp();
    }
    confirmation_ = ns::make<KXAlert>();
    confirmation_->setDelegate(this);
    confirmation_->setType(kConfirmRestartAlertType);
    confirmation_->setTitle(onpremLoc("Change Domain"));
    confirmation_->setAlertContent(ns::str::formatv(onpremLoc("LN_OnPrem_Confirm_Restart_%@"), *domain));
    confirmation_->addButton(onpremLoc("Cancel"), KXAlert::kFirstButtonTag, false);
    confirmation_->addButton(onpremLoc("Change"), KXAlert::kSecondButtonTag, true);
    // The local reference keeps the alert alive for the whole call, even if an answer arrives
    // during showAlert and resets confirmation_.
    ns::Ref<KXAlert> shown = confirmation_;
    shown->showAlert();
}

void KLOnpremChangeDomainWindowController::buttonDidClickedWithAlertType(int, int tag)
{
    // Keeps the controller alive to the end of this method, whatever releasing the alert or
    // relaunching sets off.
    auto protect = ns::protect(this);
    // The domain is taken out before anything else, so one answer uses it up. A moved-from string
    // has no specified content, hence the explicit clear.
    const std::string domain = std::move(pendingDomain_);
    pendingDomain_.clear();
    confirmation_.reset();
    if (tag == KXAlert::kSecondButtonTag && !domain.empty())
        relaunch(domain);
}

void KLOnpremChangeDomainWindowController::relaunch(const std::string& domain)
{
    // The domain is handed over before the restart is requested, and terminate comes last because
    // the process is ending from there on.
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->setOnPremDomain(domain);
    ns::Workspace::shared().launchApplication(ns::Bundle::mainBundle()->bundleIdentifier());
    ns::Application::shared().terminate();
}

void KLOnpremChangeDomainWindowController::cleanup()
{
    if (confirmation_) {
        confirmation_->setDelegate(nullptr);
        confirmation_->cleanUp();
        confirmation_.reset();
    }
    close();
}
