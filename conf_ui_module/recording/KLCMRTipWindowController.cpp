/*
 * Keeps one borderless window with a text and a spinner. init has to come first; until then the
 * setters and show calls do nothing and the queries return empty or false. The indicator flag and
 * the animation are separate: the flag decides place and visibility at the next updateUI,
 * startAnimating and stopAnimating only the spinning.
 */
#include "recording/KLCMRTipWindowController.h"

#include "ns/Color.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

KLCMRTipWindowController::KLCMRTipWindowController() = default;

KLCMRTipWindowController::~KLCMRTipWindowController()
{
    if (window_ && window_->isVisible())
        window_->orderOut();
}

void KLCMRTipWindowController::init()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kWidth, kHeight), ns::WindowStyleMask::Borderless);
    window_->setClassName("KLCMRTipWindow");
    // The controller holds the window through window_ and orders it front again after cleanUp, so
    // close must not release it.
    window_->setReleasedWhenClosed(false);
    window_->setOpaque(false);
    window_->setBackgroundColor(ns::Color::calibratedWhite(0.15, 0.9));
    auto content = ns::make<ns::View>(ns::Rect(0, 0, kWidth, kHeight));
    window_->setContentView(content);
    indicator_ = ns::make<ns::ProgressIndicator>(
        ns::Rect(16, (kHeight - kIndicatorSize) / 2, kIndicatorSize, kIndicatorSize));
    indicator_->setIndeterminate(true);
    indicator_->setDisplayedWhenStopped(false);
    content->addSubview(indicator_);
    text_ = ns::TextField::wrappingLabelWithString("");
    text_->setTextColor(ns::Color::white(1));
    text_->setDrawsBackground(false);
    text_->setBordered(false);
    text_->setEditable(false);
    text_->setSelectable(false);
    content->addSubview(text_);
    // Runs last, as updateUI returns without placing anything until both the text and the
    // indicator exist.
    updateUI();
}

void KLCMRTipWindowController::setTipString(const std::string& text)
{
    if (text_)
        text_->setStringValue(text);
}

std::string KLCMRTipWindowController::tipString() const
{
    return text_ ? text_->stringValue() : std::string();
}

void KLCMRTipWindowController::startAnimating()
{
    if (indicator_)
        indicator_->startAnimation();
}

void KLCMRTipWindowController::stopAnimating()
{
    if (indicator_)
        indicator_->stopAnimation();
}

bool KLCMRTipWindowController::isAnimating() const
{
    return indicator_ && indicator_->isAnimating();
}

void KLCMRTipWindowController::updateUI()
{
    if (!text_ || !indicator_)
        return;
    indicator_->setHidden(!showConnectIndicator_);
    // With the indicator the text starts at 16 + 16 + 8 = 40 and is 320 - 40 - 16 = 264 wide;
    // without it, it starts at 16 and is 288 wide. A changed flag shows only after this runs.
    const double x = showConnectIndicator_ ? 16 + kIndicatorSize + 8 : 16;
    text_->setFrame(ns::Rect(x, 10, kWidth - x - 16, kHeight - 20));
}

void KLCMRTipWindowController::showWindow(ns::Object*)
{
    if (window_)
        window_->orderFront();
}

void KLCMRTipWindowController::cleanUp()
{
    stopAnimating();
    if (window_)
        window_->close();
}
