/*
 * Runs a small window that claims the host role either with a typed host key or by signing in.
 * init builds the views, fills them through windowDidLoad and leaves the window hidden; it has to
 * run before the rest can do its work. Typing reveals the claim button, a click sends the key and
 * locks the field, and showHostKeyError or resetClaimHostKeyView unlocks it for another try. The
 * key field is emptied both by close and when the window reports that it is closing.
 */
#include "participants/KLClaimHostWindowController.h"

#include "frame/helpers/KLConfHelper.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLFormatTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kClaimHostWidth = 400;
constexpr double kClaimHostHeight = 200;
constexpr double kClaimHostButtonGap = 7;
constexpr double kClaimHostLoginY = 45;
constexpr double kClaimHostOrY = 80;

ns::Ref<ns::Color> claimHostGrey()
{
    return ns::Color::calibratedRGB(58 / 255.0, 58 / 255.0, 58 / 255.0);
}

} // namespace

KLClaimHostWindowController::~KLClaimHostWindowController() = default;

void KLClaimHostWindowController::init()
{
    // A second init keeps the existing window and its handlers.
    if (window_)
        return;
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kClaimHostWidth, kClaimHostHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KLClaimHostWindow");
    // window_ owns the window, so closing it must not release it.
    window_->setReleasedWhenClosed(false);
    auto background = ns::make<KLBackgroundView>(ns::Rect(0, 0, kClaimHostWidth, kClaimHostHeight));
    window_->setContentView(background);
    ns::View* content = window_->contentView();
    hostKeyLabel_ = ns::TextField::labelWithString(std::string());
    hostKeyLabel_->setFrame(ns::Rect(20, 160, 360, 20));
    hostKeyTextField_ = ns::make<KLFormatTextField>(ns::Rect(20, 125, 240, 24));
    hostKeyTextField_->setConcealsValue(true);
    hostKeyTextField_->setDelegate(this);
    hostKeyTipLabel_ = ns::TextField::labelWithString(std::string());
    hostKeyTipLabel_->setFrame(ns::Rect(20, 100, 360, 18));
    orLabel_ = ns::TextField::labelWithString(std::string());
    // The y of 0 is a placeholder; resetButtonSizeToFit sets the real one.
    orLabel_->setFrame(ns::Rect(170, 0, 60, 18));
    orLabel_->setAlignment(ns::TextAlignment::Center);
    // The controller owns the buttons and they own these handlers; a strong reference here would
    // be a cycle that keeps all of them alive.
    auto weak = weakSelf();
    auto call = [weak](bool ok) {
        return [weak, ok](ns::Object*) {
            // The lock also holds the controller until the click is handled, even if the window
            // closes meanwhile.
            auto self = std::static_pointer_cast<KLClaimHostWindowController>(weak.lock());
            if (!self)
                return;
            if (ok)
                self->onOKButtonClicked();
            else
                self->onCancelButtonClicked();
        };
    };
    okButton_ = ns::make<KLButton>(ns::Rect(267, 125, 113, 24));
    okButton_->setActionHandler(call(true));
    cancelButton_ = ns::make<KLButton>(ns::Rect(110, kClaimHostLoginY, 180, 24));
    cancelButton_->setActionHandler(call(false));
    for (const auto& view : std::initializer_list<ns::Ref<ns::View>>{hostKeyLabel_, hostKeyTextField_, hostKeyTipLabel_,
                                                                     orLabel_, okButton_, cancelButton_})
        content->addSubview(view);
    window_->setDelegate(this);
    // The window is built in code, so the load step is called by hand, once all the views it fills
    // exist.
    windowDidLoad();
    window_->orderOut();
}

void KLClaimHostWindowController::windowDidLoad()
{
    if (!window_)
        return;
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    okButton_->setTitle(KXBundleHelper::localizedString(kTitle));
    // Claiming stays hidden until controlTextDidChange sees a key that is long enough.
    okButton_->setHidden(true);
    // This button carries the login title: its click starts the sign-in and does not merely
    // dismiss the window.
    cancelButton_->setTitle(KXBundleHelper::localizedString(kLoginTitle));
    hostKeyLabel_->setStringValue(KXBundleHelper::localizedString(kKeyLabel));
    setTip(KXBundleHelper::localizedString(kKeyTip), claimHostGrey());
    orLabel_->setStringValue(KXBundleHelper::localizedString("OR"));
    window_->setTitle(KXBundleHelper::localizedString(kTitle));
    if (auto* claim = dynamic_cast<KLButton*>(okButton_.get())) {
        claim->setImage(nullptr);
        claim->setButtonStyle(1);
        claim->setTitleColor(ns::Color::white());
        claim->setBackgroundColor(ns::Color::calibratedRGB(45 / 255.0, 155 / 255.0, 1));
        claim->setPressBackgoundColor(ns::Color::calibratedRGB(45 / 255.0, 140 / 255.0, 1));
    }
    if (auto* login = dynamic_cast<KLButton*>(cancelButton_.get())) {
        login->setImage(nullptr);
        login->setTitleColor(ns::Color::calibratedRGB(74 / 255.0, 144 / 255.0, 226 / 255.0));
        login->setPressTitleColor(ns::Color::deviceRGB(81 / 255.0, 140 / 255.0, 219 / 255.0));
    }
    if (auto* background = dynamic_cast<KLBackgroundView*>(window_->contentView()))
        background->setBackgroundColor(ns::Color::calibratedRGB(248 / 255.0, 248 / 255.0, 248 / 255.0));
    hostKeyTextField_->setFormatString(kKeyFormat, kKeyCharacters);
    // Runs after the titles are set, since the widths come from them.
    resetButtonSizeToFit();
}

// Lays out the buttons from their titles. A hidden button is skipped, so code that reveals one
// must call this afterwards.
void KLClaimHostWindowController::resetButtonSizeToFit()
{
    if (!window_)
        return;
    const double width = window_->contentView()->bounds().size.width;
    if (!okButton_->isHidden()) {
        ns::Rect frame = okButton_->frame();
        frame.origin.x = ns::maxX(hostKeyTextField_->frame()) + kClaimHostButtonGap;
        const double natural = okButton_->cell() ? okButton_->cell()->cellSize().width : 0;
        // At least 100 wide, but not past the window's right edge, which wins over the minimum.
        // With the field ending at 260 the button starts at 267, leaving 133 of 400: a natural
        // width of 90 becomes 100, and 180 becomes 133.
        frame.size.width = std::floor(std::min(std::max(100.0, natural), width - frame.origin.x));
        okButton_->setFrame(frame);
    }
    if (!cancelButton_->isHidden()) {
        ns::Rect frame = cancelButton_->frame();
        const double natural = cancelButton_->cell() ? cancelButton_->cell()->cellSize().width : 0;
        frame.size.width = std::max(80.0, natural);
        // A title wider than the window falls back to a fixed share: 400 gives 180, centred at x
        // 110. A natural width of 150 is kept and starts at 125.
        if (frame.size.width > width)
            frame.size.width = width / 2 - 20;
        frame.origin.x = (width - frame.size.width) / 2;
        frame.origin.y = kClaimHostLoginY;
        cancelButton_->setFrame(frame);
    }
    ns::Rect orFrame = orLabel_->frame();
    orFrame.origin.y = kClaimHostOrY;
    orLabel_->setFrame(orFrame);
}

// Text and colour are set together, so an error's red does not stay on a later hint.
void KLClaimHostWindowController::setTip(const std::string& text, ns::Ref<ns::Color> color)
{
    hostKeyTipLabel_->setStringValue(text);
    hostKeyTipLabel_->setTextColor(std::move(color));
}

// Back to the first state: no claim button, the grey hint, and an enabled, empty field.
void KLClaimHostWindowController::resetClaimHostKeyView()
{
    if (!window_)
        return;
    okButton_->setHidden(true);
    setTip(KXBundleHelper::localizedString(kKeyTip), claimHostGrey());
    hostKeyTextField_->setEnabled(true);
    resetHostKeyTextField();
}

void KLClaimHostWindowController::resetHostKeyTextField()
{
    if (hostKeyTextField_)
        hostKeyTextField_->setStringValue(std::string());
}

void KLClaimHostWindowController::showHostKeyError(const std::string& text)
{
    if (!window_)
        return;
    // The typed key is left in the field, so the claim button returns with it and the user can
    // correct the key or send it again.
    okButton_->setHidden(false);
    hostKeyTextField_->setEnabled(true);
    resetButtonSizeToFit();
    // An empty text still unlocks the field and shows the button, but leaves the current tip as it
    // is.
    if (text.empty())
        return;
    setTip(text, ns::Color::calibratedRGB(1, 27 / 255.0, 39 / 255.0));
}

void KLClaimHostWindowController::controlTextDidChange(const ns::Notification&)
{
    if (!window_)
        return;
    // Checked at each edit, so deleting characters below the shortest length hides the button
    // again.
    okButton_->setHidden(hostKeyTextField_->stringValue().size() < kShortestKey);
    resetButtonSizeToFit();
}

void KLClaimHostWindowController::onOKButtonClicked()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api || !window_)
        return;
    // Take the typed key into the field: disabling it later must not drop it.
    hostKeyTextField_->validateEditing();
    // Copied before the field changes; an empty key is not sent.
    const std::string key = hostKeyTextField_->stringValue();
    if (key.empty())
        return;
    auto protect = ns::protect(this);
    // Non-zero means that the core took the request, not that the key is right. The button and
    // field stay locked while the check runs, which prevents a second request.
    if (api->VerifyHostKey(Rnx::CStringT<char>(key.c_str())) != 0) {
        okButton_->setHidden(true);
        hostKeyTextField_->setEnabled(false);
        setTip(KXBundleHelper::localizedString(kVerifying), claimHostGrey());
        return;
    }
    // The core refused the request at once, so the error shows here and the field stays open.
    showHostKeyError(KXBundleHelper::localizedString(kClaimFailed));
}

// Hands the claim over to the sign-in and closes the window. Without the api nothing happens and
// the window stays open.
void KLClaimHostWindowController::onCancelButtonClicked()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    // Keeps the controller alive through the core call, as close still needs its members.
    auto protect = ns::protect(this);
    api->LoginToClaimHost();
    close();
}

void KLClaimHostWindowController::close()
{
    // The field may not exist yet; the helper tests for it, so close is harmless before init.
    resetHostKeyTextField();
    // The local Ref holds the window while its close calls back into windowWillClose.
    if (auto window = window_)
        window->close();
}

// The title bar's close button does not pass through this class's close, so the key has to be
// cleared here as well.
void KLClaimHostWindowController::windowWillClose(ns::Window*)
{
    // A typed key never outlives the window.
    resetHostKeyTextField();
}

// Ends the use of this controller: window_ stays set, so a later init returns early and does not
// give the buttons their handlers back.
void KLClaimHostWindowController::cleanUp()
{
    // Cut off first, so that no click or edit reaches the controller during or after the close.
    for (const auto& button : {okButton_, cancelButton_}) {
        if (button)
            button->setActionHandler({});
    }
    if (hostKeyTextField_)
        hostKeyTextField_->setDelegate(nullptr);
    close();
}
