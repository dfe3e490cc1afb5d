/*
 * Shows the certificate of an event as read-only text in one reusable window. manualLoadWindow
 * makes the controls with empty texts, and windowDidLoad then fills in the localised ones, takes
 * the delegate role and centres the window. showCertificateOfEvent replaces the details on each
 * call, using the pairs from detailLines, whose values oneLine has flattened and shortened.
 * Closing only orders the window out, so the same controls serve the next event until cleanUp
 * detaches them.
 */
#include "login/KLSSLVerifyWindowController.h"

#include "frame/PTModuleTrace.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/AppSinkRecords.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {

// The frames in manualLoadWindow are fixed numbers that fit this size: 20 + 440 + 20 gives the
// width of 480, and the button ends at 374 + 86 = 460, on the same right margin. Change them
// together.
constexpr double kVerifyWindowWidth = 480;
constexpr double kVerifyWindowHeight = 300;

std::string certificateLoc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// One line of the server's text: control characters become spaces, and a
// long text is cut at a character boundary with an ellipsis.
std::string oneLine(const std::string& text, size_t maxLength)
{
    std::string line;
    for (size_t i = 0; i < text.size();) {
        // decodeUtf8 moves i past the character it read, which is why the loop head has no step.
        // With line breaks turned into spaces, a value such as "A", newline, "B" comes out as "A
        // B" and cannot pose as a second field.
        const char32_t c = ns::str::decodeUtf8(text, i);
        ns::str::appendUtf8(line, c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ? U' ' : c);
    }
    // Trimming follows the replacement, so a value made only of control characters ends up empty,
    // and detailLines leaves it out.
    line = ns::str::trimWhitespaceAndNewline(line);
    // The length is counted in UTF-16 units, not bytes. The ellipsis comes on top of the limit:
    // with 256, a text of 300 units keeps at most 256 and then gains the ellipsis.
    if (ns::str::utf16Length(line) <= maxLength)
        return line;
    return ns::str::substringTo(line, maxLength) + "\u2026";
}

} // namespace

KLSSLVerifyWindowController::KLSSLVerifyWindowController()
{
    pttrace::record("new KLSSLVerifyWindowController");
}

KLSSLVerifyWindowController::~KLSSLVerifyWindowController()
{
    pttrace::record("delete KLSSLVerifyWindowController");
}

void KLSSLVerifyWindowController::manualLoadWindow()
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, kVerifyWindowWidth, kVerifyWindowHeight),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window->setClassName(kWindowClassName);
    // The controller holds on to the window and shows it again after a close, so closing must not
    // release it.
    window->setReleasedWhenClosed(false);
    ns::View* content = window->contentView();

    titleLabel_ = ns::TextField::labelWithString("");
    titleLabel_->setIdentifier("titleLabel");
    titleLabel_->setFont(ns::Font::boldSystemFont(13));
    titleLabel_->setFrame(ns::Rect(20, 256, 440, 20));
    content->addSubview(titleLabel_);

    details_ = ns::TextField::wrappingLabelWithString("");
    details_->setIdentifier("certificateDetails");
    details_->setSelectable(true);
    details_->setFrame(ns::Rect(20, 60, 440, 186));
    content->addSubview(details_);

    // The controller owns the button and the button owns its handler, so a strong reference here
    // would form a cycle that keeps both alive.
    ns::Weak<KLSSLVerifyWindowController> weak =
        std::static_pointer_cast<KLSSLVerifyWindowController>(weakSelf().lock());
    closeButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onClose();
    });
    closeButton_->setIdentifier("closeButton");
    closeButton_->setFrame(ns::Rect(374, 16, 86, 28));
    // Return presses the button.
    closeButton_->setKeyEquivalent("\r");
    content->addSubview(closeButton_);
    setWindow(window);
}

void KLSSLVerifyWindowController::windowDidLoad()
{
    ns::Window* window = this->window();
    if (!window)
        return;
    window->setTitle(certificateLoc("LN_Security_Cert_Window_Title"));
    titleLabel_->setStringValue(certificateLoc("LN_Security_Cert_Window_Heading"));
    closeButton_->setTitle(certificateLoc("Close"));
    window->setDelegate(this);
    // visibleFrame leaves out the menu bar and the Dock. Its origin is added because it need not
    // be zero: with x = 100 and a width of 1280, a window 480 wide goes to 100 + 400 = 500.
    if (auto screen = ns::Screen::mainScreen()) {
        const ns::Rect frame = screen->visibleFrame();
        window->setFrameOrigin(ns::Point(frame.origin.x + (frame.size.width - window->frame().size.width) / 2,
                                         frame.origin.y + (frame.size.height - window->frame().size.height) / 2));
    }
}

std::vector<std::pair<std::string, std::string>> KLSSLVerifyWindowController::detailLines(
    const CertificateEvent_s& event)
{
    const KeloCertItem_s& item = event.cert_item_;
    // The order of this table is the order of the lines in the window. The last entry comes from
    // the event itself, the others from its certificate item.
    const std::pair<const char*, std::string> fields[] = {
        {"LN_Security_Cert_Server", item.host_name_},
        {"LN_Security_Cert_DNS_Name", item.dns_name_},
        {"LN_Security_Cert_Issuer", item.issuer_},
        {"LN_Security_Cert_Serial", item.serial_number_},
        {"LN_Security_Cert_Fingerprint", item.finger_print_},
        {"LN_Security_Cert_CA_Fingerprint", item.ca_finger_print_},
        {"LN_Security_Cert_Request", event.request_url_},
    };
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& [key, value] : fields) {
        std::string text = oneLine(value, kMaxFieldLength);
        if (!text.empty())
            lines.emplace_back(certificateLoc(key), std::move(text));
    }
    return lines;
}

void KLSSLVerifyWindowController::showCertificateOfEvent(const CertificateEvent_s& event, const ns::Window* prompt)
{
    // details_ is made in manualLoadWindow, so both checks together make the call do nothing when
    // the window could not be built.
    ns::Window* window = this->window();
    if (!window || !details_)
        return;
    std::string text;
    for (const auto& [name, value] : detailLines(event))
        text += (text.empty() ? "" : "\n") + name + ": " + value;
    details_->setStringValue(text);
    // Without a visible prompt the origin is not touched, so the window stays where windowDidLoad
    // or an earlier call put it.
    if (prompt && prompt->isVisible()) {
        const ns::Rect near = prompt->frame();
        ns::Rect frame = window->frame();
        frame.origin.x = near.origin.x + (near.size.width - frame.size.width) / 2;
        // The y axis points up, so below means a smaller y: a prompt at y = 500 and a window 300
        // high give 500 - 12 - 300 = 188. A result under the visible bottom edge moves the window
        // above the prompt instead.
        frame.origin.y = near.origin.y - kPromptGap - frame.size.height;
        ns::Ref<ns::Screen> screen = prompt->screen() ? prompt->screen() : ns::Screen::mainScreen();
        if (screen) {
            const ns::Rect visible = screen->visibleFrame();
            if (frame.origin.y < visible.origin.y)
                frame.origin.y = ns::maxY(near) + kPromptGap;
            // std::clamp needs its lower bound not to exceed the upper one. The inner max ensures
            // that when the window is wider than the screen, and the window then lines up with the
            // left edge.
            frame.origin.x = std::clamp(frame.origin.x, visible.origin.x,
                                        std::max(visible.origin.x, ns::maxX(visible) - frame.size.width));
        }
        window->setFrameOrigin(frame.origin);
    }
    window->orderFront();
}

void KLSSLVerifyWindowController::onClose()
{
    // Asking isWindowLoaded first makes this a no-op for a window that was never loaded.
    if (ns::Window* window = isWindowLoaded() ? this->window() : nullptr)
        window->orderOut();
}

void KLSSLVerifyWindowController::cleanUp()
{
    pttrace::record("KLSSLVerifyWindowController.cleanUp");
    // The handler goes first, so a click can no longer reach onClose, and the delegate is cleared
    // before the window is ordered out.
    if (closeButton_)
        closeButton_->setActionHandler(nullptr);
    if (ns::Window* window = isWindowLoaded() ? this->window() : nullptr) {
        window->setDelegate(nullptr);
        window->orderOut();
    }
}
