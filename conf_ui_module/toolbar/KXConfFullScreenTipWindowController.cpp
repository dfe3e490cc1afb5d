/*
 * Shows a text banner in one reused window and ends it by lowering the window's alpha. The show
 * methods set the text, the font and isManualCloseTip_, then meet in showTip, which drops any
 * earlier delay or fade, places the window, fits it to the text and orders it front. The flag has
 * to be set before showTip, because the placement, the close cross and the delayed fade depend on
 * it. The fade runs on a repeating timer that ends in cleanUp and then asks the tips manager for
 * its next tip. init has to come first: without a window the show methods return at once.
 */
#include "toolbar/KXConfFullScreenTipWindowController.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXCloseButton.h"
#include "toolbar/KXConfFullScreenTipView.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KXUserListVideoUserInfo.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// The banner's font, or the system font of the same size where it is missing.
ns::Ref<ns::Font> fullScreenTipFont(double size)
{
    auto font = ns::Font::withName(KXConfFullScreenTipWindowController::kTipFontName, size);
    return font ? font : ns::Font::systemFont(size);
}

// Null as soon as one link of the chain is missing, so both callers check the result.
KXConfToolbarTipsMgr* fullScreenTipsMgr()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    return toolbar ? toolbar->tipsMgr() : nullptr;
}

} // namespace

KXConfFullScreenTipWindowController::KXConfFullScreenTipWindowController() = default;

KXConfFullScreenTipWindowController::~KXConfFullScreenTipWindowController()
{
    // The timer's callback captures a plain this, so it must not fire once the controller is gone.
    // The view's back pointer is cleared for the same reason.
    if (timer_)
        timer_->invalidate();
    if (background_)
        background_->setController(nullptr);
    if (window_ && window_->isVisible())
        window_->orderOut();
}

void KXConfFullScreenTipWindowController::init()
{
    // With no screen the rectangle is zero: the width clamps to 700 and the window starts at
    // (-350, -40), 700 by 80. showTip sets the real frame before the window is ordered front.
    window_ = ns::make<ns::Window>(generateWindowFrameInScreen(nullptr), ns::WindowStyleMask::Borderless);
    window_->setClassName("KXConfFullScreenTipWindow");
    // cleanUp closes this window and a later showTip orders the same one front again, so closing
    // must not release it.
    window_->setReleasedWhenClosed(false);
    background_ = ns::make<KXConfFullScreenTipView>(ns::Rect(ns::Point(), window_->frame().size));
    background_->setController(this);
    background_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    window_->setContentView(background_);
    textField_ = ns::TextField::wrappingLabelWithString("");
    textField_->setDrawsBackground(false);
    textField_->setBordered(false);
    textField_->setEditable(false);
    textField_->setSelectable(false);
    textField_->setTextColor(ns::Color::white(1));
    textField_->setAlignment(ns::TextAlignment::Center);
    background_->addSubview(textField_);
    // A non-opaque window with a clear background lets the screen show through outside the rounded
    // corners that the view paints.
    window_->setOpaque(false);
    window_->setAlphaValue(1);
    window_->setBackgroundColor(ns::Color::clear());
}

// --- Showing -----------------------------------------------------------------------------------

void KXConfFullScreenTipWindowController::showEnterFullscreenTip()
{
    if (!window_)
        return;
    textField_->setStringValue(KXBundleHelper::localizedString(kEnterFullscreenTip));
    textField_->setFont(fullScreenTipFont(kEnterFullscreenFontSize));
    isManualCloseTip_ = false;
    showTip(nullptr);
}

void KXConfFullScreenTipWindowController::showLeadModeTip(bool muted)
{
    if (!window_)
        return;
    std::string text;
    if (muted) {
        // The muted text names who is spotlighted; an unknown one leaves the
        // name empty rather than printing a placeholder.
        auto spotlight = KXConfHelper::sharedConfHelper()->getSpotlightVideoUser();
        const std::string name = spotlight ? KLUserHelper::getUserNameById(spotlight->userID()) : std::string();
        text = ns::str::formatv(KXBundleHelper::localizedString(kLeadModeMutedTip), name);
    } else {
        text = KXBundleHelper::localizedString(kLeadModeUnmutedTip);
    }
    textField_->setStringValue(text);
    textField_->setFont(fullScreenTipFont(kTipFontSize));
    isManualCloseTip_ = false;
    showTip(nullptr);
}

void KXConfFullScreenTipWindowController::showWithTip(const std::string& text, ns::Font* font, ns::Screen* screen)
{
    showWithTip(text, font, screen, false);
}

void KXConfFullScreenTipWindowController::showWithTip(const std::string& text, ns::Font* font, ns::Screen* screen,
                                                       bool isManualClose)
{
    // Returns before any state changes, so an empty text leaves a banner that is already up as it
    // was.
    if (text.empty() || !window_)
        return;
    textField_->setStringValue(text);
    textField_->setFont(font ? ns::protect(font) : fullScreenTipFont(kTipFontSize));
    isManualCloseTip_ = isManualClose;
    showTip(screen);
}

void KXConfFullScreenTipWindowController::showTip(ns::Screen* screen)
{
    auto protect = ns::protect(this);
    if (isManualCloseTip_)
        addCloseBtn();
    // Showing again restarts the delay: a banner shown at 0 s and again at 2 s starts to fade at
    // 5.5 s, not at 3.5 s.
    ns::cancelPerforms(this);
    // A fade still running would go on lowering the alpha that is set back to 1 below.
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (!isManualCloseTip_)
        ns::perform(this, "startFadeout", kFadeDelay, [this] { startFadeout(); });
    ns::Ref<ns::Screen> shown = ns::protect(screen);
    if (!shown) {
        if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
            shown = main->getWindowScreen();
    }
    // The frame comes first, with the initial height; updateUI then reads its width to decide how
    // tall the banner must be.
    window_->setFrame(generateWindowFrameInScreen(shown.get()), false);
    updateUI();
    window_->setLevel(KLUtil::getPopUpWindowLevel());
    // A finished fade leaves the window at its last positive alpha, about 0.1, so a reused window
    // has to be made opaque again.
    window_->setAlphaValue(1);
    window_->orderFront();
    isShowing_ = true;
}

// --- Geometry ----------------------------------------------------------------------------------------

ns::Rect KXConfFullScreenTipWindowController::screenRect(ns::Screen* screen) const
{
    return screen ? screen->frame() : ns::Rect();
}

ns::Rect KXConfFullScreenTipWindowController::generateWindowFrameInScreen(ns::Screen* screen) const
{
    const ns::Rect s = screenRect(screen);
    // The factor is single precision, the width is not: 1100 points give
    // 714.99..., cut to 714.
    const double scaled = s.size.width * static_cast<double>(kWidthFactor);
    // The share of the screen's width is cut to whole points and then clamped: a 1000-point screen
    // gives 650, raised to 700, and a 1440-point screen gives 935, lowered to 800.
    const double width = std::clamp(static_cast<double>(static_cast<int64_t>(scaled)), kMinWidth, kMaxWidth);
    const double x = s.origin.x + (s.size.width - width) / 2;
    if (!isManualCloseTip_)
        return ns::Rect(x, s.origin.y + (s.size.height - kInitialHeight) / 2, width, kInitialHeight);
    // The y values are bottom edges and grow upwards: on a 900-point screen at origin 0 the first
    // manual-close banner gets y = 600.
    double y = s.origin.y + s.size.height - kFirstManualCloseDrop;
    if (KXConfToolbarTipsMgr* tips = fullScreenTipsMgr()) {
        const ns::Rect last = tips->getLastManualCloseTipWndFrame();
        // The next banner goes under the last one: with that one at y = 600, this gives 600 - 10 -
        // 80 = 510. A zero rectangle means there is none to stack under, and a result of 1 or less
        // falls back to the first position.
        const double below = last.origin.y - kManualCloseGap - kInitialHeight;
        if (!ns::equalRects(last, ns::Rect()) && below > 1)
            y = below;
    }
    return ns::Rect(x, y, width, kInitialHeight);
}

void KXConfFullScreenTipWindowController::updateUI()
{
    if (!window_)
        return;
    const ns::Rect frame = window_->frame();
    const double available = frame.size.width - 2 * kTextInset;
    const ns::Size text = textField_->attributedStringValue()->size();
    // Text wider than the field counts as two lines. In a 700-point banner 660 are available, so
    // text 900 wide and 27 high takes 54; the banner becomes 84 high and the field sits at y = 15.
    // The same text on one line would need only 57, so the height stays 80.
    const double textHeight = available < text.width ? text.height * 2 : text.height;
    const double height = std::max(kInitialHeight, textHeight + kTextPadding);
    window_->setFrame(ns::Rect(frame.origin.x, frame.origin.y, frame.size.width, height), false);
    background_->setFrame(ns::Rect(0, 0, frame.size.width, height));
    textField_->setFrame(ns::Rect(kTextInset, (height - textHeight) / 2, available, textHeight));
    // The cross hangs from the top right corner, so it is placed after the height is final.
    if (isManualCloseTip_)
        updateCloseBtnPosition();
}

// --- Close cross --------------------------------------------------------------------------------------

KXCloseButton* KXConfFullScreenTipWindowController::closeButton() const
{
    // The cross is not kept in a member; it is looked up by tag among the background's views, and
    // null means that there is none.
    return background_ ? dynamic_cast<KXCloseButton*>(background_->viewWithTag(kCloseButtonTag)) : nullptr;
}

void KXConfFullScreenTipWindowController::addCloseBtn()
{
    if (!background_)
        return;
    if (!closeButton()) {
        auto button = ns::make<KXCloseButton>();
        button->setTag(kCloseButtonTag);
        background_->addSubview(button);
    }
    KXCloseButton* button = closeButton();
    // The button keeps this handler and the controller holds the button through its background, so
    // a strong reference here would form a cycle.
    button->setActionHandler([weak = ns::weakRef(this)](ns::Object*) {
        if (auto self = weak.lock())
            self->closeBtnClicked();
    });
    updateCloseBtnPosition();
}

void KXConfFullScreenTipWindowController::updateCloseBtnPosition()
{
    KXCloseButton* button = closeButton();
    if (!button)
        return;
    const ns::Rect content = background_->frame();
    // In a background of 700 by 80 the cross gets its origin at (680, 60).
    button->setFrame(ns::Rect(content.origin.x + content.size.width - 20, content.origin.y + content.size.height - 20,
                              KXCloseButton::kSize, KXCloseButton::kSize));
}

void KXConfFullScreenTipWindowController::closeBtnClicked()
{
    startFadeout();
}

// --- Fading -----------------------------------------------------------------------------------------------

bool KXConfFullScreenTipWindowController::isFading() const
{
    return timer_ && timer_->isValid();
}

void KXConfFullScreenTipWindowController::startFadeout()
{
    // A click at 3.3 s may start the fade before the delayed call arrives at 3.5 s. Without this
    // check a second timer would take the place of the first in timer_ while the first still ran.
    if (isFading() || !window_)
        return;
    timer_ = ns::Timer::scheduledTimer(kFadeInterval, true, this, [this](ns::Timer&) { onFadeoutTimer(); });
}

void KXConfFullScreenTipWindowController::onFadeoutTimer()
{
    // cleanUp drops the timer whose callback is running here, so the controller holds itself until
    // the method returns.
    auto protect = ns::protect(this);
    // Steps of 0.1 every 0.05 s take the alpha from 1 to the end in about half a second.
    const float alpha = static_cast<float>(window_->alphaValue()) - kFadeStep;
    if (alpha > 0) {
        window_->setAlphaValue(alpha);
        return;
    }
    // Cleaning up first means that this banner no longer counts as showing when the manager looks
    // for the next tip.
    cleanUp();
    if (auto tips = ns::protect(fullScreenTipsMgr()))
        tips->showNextTip();
}

// --- Ending -----------------------------------------------------------------------------------------------

void KXConfFullScreenTipWindowController::cleanUp()
{
    auto protect = ns::protect(this);
    if (KXCloseButton* button = closeButton()) {
        // Keeps the button alive when its superview lets go of it.
        auto keep = ns::protect(button);
        button->cleanup();
        button->setActionHandler(nullptr);
        button->removeFromSuperview();
    }
    // A delayed startFadeout left pending would otherwise start a fade on a closed banner, or on
    // the next one too early.
    ns::cancelPerforms(this);
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    isShowing_ = false;
    if (window_)
        window_->close();
}
