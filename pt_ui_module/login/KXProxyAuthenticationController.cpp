/*
 * Asks for a proxy's user name and password in a window that is kept between requests, and hands
 * the answer to the core. showAuthentication stores the proxy's host, port and description,
 * refreshes the label and shows the window; OK and Cancel both end in answer, which sends the
 * stored host and port along with the fields. The window has to be loaded first, since the fields
 * and buttons are made in manualLoadWindow and given their words and delegates in windowDidLoad.
 */
#include "login/KXProxyAuthenticationController.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Format.h"
#include "ns/Screen.h"
#include "ns/SecureTextField.h"
#include "ns/String.h"

namespace {

constexpr double kWindowWidth = 420;
constexpr double kWindowHeight = 210;

std::string proxyLoc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The proxy's words on one line: control characters become spaces, and a
// long text is cut at a character boundary with an ellipsis.
std::string proxyWords(const std::string& text, size_t maxLength)
{
    std::string line;
    for (size_t i = 0; i < text.size();) {
        // decodeUtf8 moves i past the character it reads, which is why the loop has no step of its
        // own.
        const char32_t c = ns::str::decodeUtf8(text, i);
        // Besides the ASCII controls this catches 0x7F to 0x9F and the Unicode line and paragraph
        // separators, which could also break the line. Each is replaced singly, so a carriage
        // return and line feed become two spaces.
        ns::str::appendUtf8(line, c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ? U' ' : c);
    }
    // Length counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two. The ellipsis comes on top of maxLength.
    if (ns::str::utf16Length(line) <= maxLength)
        return line;
    return ns::str::substringTo(line, maxLength) + "\u2026";
}

} // namespace

KXProxyAuthenticationController::~KXProxyAuthenticationController()
{
    // The fields are null if the window was never loaded. Where something else still holds them,
    // they must not keep a delegate that is gone.
    if (userName_)
        userName_->setDelegate(nullptr);
    if (password_)
        password_->setDelegate(nullptr);
}

void KXProxyAuthenticationController::manualLoadWindow()
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, kWindowWidth, kWindowHeight),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window->setClassName(kWindowClassName);
    // Kept for the next request: each shows the fields as last left.
    window->setReleasedWhenClosed(false);
    ns::View* content = window->contentView();

    infoLabel_ = ns::TextField::wrappingLabelWithString("");
    infoLabel_->setIdentifier("infoLabel");
    infoLabel_->setFrame(ns::Rect(20, 124, 380, 66));
    content->addSubview(infoLabel_);

    nameLabel_ = ns::TextField::labelWithString("");
    nameLabel_->setFrame(ns::Rect(20, 92, 80, 20));
    content->addSubview(nameLabel_);
    userName_ = ns::make<ns::TextField>(ns::Rect(104, 90, 296, 24));
    userName_->setIdentifier("userName");
    content->addSubview(userName_);

    passLabel_ = ns::TextField::labelWithString("");
    passLabel_->setFrame(ns::Rect(20, 58, 80, 20));
    content->addSubview(passLabel_);
    password_ = ns::make<ns::SecureTextField>(ns::Rect(104, 56, 296, 24));
    password_->setIdentifier("password");
    content->addSubview(password_);

    // The buttons belong to this controller, so handlers with a strong reference would keep it
    // alive for good.
    ns::Weak<KXProxyAuthenticationController> weak =
        std::static_pointer_cast<KXProxyAuthenticationController>(weakSelf().lock());
    cancelButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onCancel();
    });
    cancelButton_->setIdentifier("cancelButton");
    cancelButton_->setFrame(ns::Rect(222, 16, 86, 28));
    // Escape cancels, and Return below stands for OK.
    cancelButton_->setKeyEquivalent("\x1b");
    content->addSubview(cancelButton_);
    loginButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onOK();
    });
    loginButton_->setIdentifier("loginButton");
    loginButton_->setFrame(ns::Rect(314, 16, 86, 28));
    loginButton_->setKeyEquivalent("\r");
    content->addSubview(loginButton_);
    // Comes last, so that a window being set means that its fields and buttons exist too;
    // windowDidLoad relies on this when it uses them unchecked.
    setWindow(window);
}

void KXProxyAuthenticationController::windowDidLoad()
{
    ns::Window* window = this->window();
    if (!window)
        return;
    nameLabel_->setStringValue(proxyLoc("Name:"));
    passLabel_->setStringValue(proxyLoc("Password:"));
    loginButton_->setTitle(proxyLoc("OK"));
    cancelButton_->setTitle(proxyLoc("Cancel"));
    userName_->setDelegate(this);
    password_->setDelegate(this);
    window->setDelegate(this);
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        window->setLevel(util->getPopUpWindowLevel());
    if (auto screen = ns::Screen::mainScreen()) {
        const ns::Rect frame = screen->frame();
        // Half the space left over goes to each side: on a screen 1440 wide, a window of 420
        // starts at 510.
        window->setFrameOrigin(ns::Point((frame.size.width - window->frame().size.width) / 2,
                                         (frame.size.height - window->frame().size.height) / 2));
    }
    updateLoginButtonStatus();
}

std::string KXProxyAuthenticationController::infoString(const std::string& host, uint64_t port,
                                                        const std::string& description)
{
    // The host is cleaned and shortened like the description, because it too is text from outside
    // and could break up the sentence.
    std::string info = ns::str::formatv("The proxy %@:%@ is requesting a username and password",
                                        proxyWords(host, kMaxDescriptionLength), std::to_string(port));
    if (!description.empty())
        info += ns::str::formatv(". The site says: \"%@\"", proxyWords(description, kMaxDescriptionLength));
    return info;
}

void KXProxyAuthenticationController::updateInfoString()
{
    if (infoLabel_)
        infoLabel_->setStringValue(infoString(hostAddress_, hostPort_, hostDescription_));
}

void KXProxyAuthenticationController::showAuthentication(const std::string& host, uint64_t port,
                                                         const std::string& description)
{
    // Stored even when there is no window to show. answer later sends these values back, so they
    // and the label must change together.
    hostAddress_ = host;
    hostPort_ = port;
    hostDescription_ = description;
    if (!window())
        return;
    updateInfoString();
    // Needed at each showing, since the password was emptied after the last answer or clean-up and
    // the button may still show the old state.
    updateLoginButtonStatus();
    showWindow();
}

void KXProxyAuthenticationController::updateLoginButtonStatus()
{
    if (!loginButton_)
        return;
    // Both fields are made before the button, so the check above covers them as well. Text made up
    // only of spaces counts as text.
    loginButton_->setEnabled(!userName_->stringValue().empty() && !password_->stringValue().empty());
}

void KXProxyAuthenticationController::onOK()
{
    // Repeats the button's own state, so a direct call with an empty field sends nothing.
    if (!loginButton_ || !loginButton_->isEnabled())
        return;
    answer(false);
}

void KXProxyAuthenticationController::onCancel()
{
    answer(true);
}

void KXProxyAuthenticationController::answer(bool cancel)
{
    // The call to the core or the closing may release the controller while this method is still
    // running.
    auto protect = ns::protect(this);
    if (!userName_)
        return;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (helper) {
        // A cancelled request carries no credentials: what was typed stays
        // with the user.
        helper->userInputUsernamePasswordForProxy(hostAddress_, hostPort_, cancel ? std::string() : userName_->stringValue(),
                                                  cancel ? std::string() : password_->stringValue(), cancel ? 1 : 0);
    }
    // Only after the core has been given the password may the field be emptied. The user name
    // stays for the next request.
    password_->setStringValue("");
    // Setting a field from code does not report a text change, so the button has to be updated by
    // hand.
    updateLoginButtonStatus();
    close();
}

void KXProxyAuthenticationController::cleanup()
{
    // The core gets no answer from here; a request still open is simply dropped.
    hostAddress_.clear();
    hostPort_ = 0;
    hostDescription_.clear();
    if (password_)
        password_->setStringValue("");
    close();
}
