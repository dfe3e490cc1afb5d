/*
 * Covers its whole bounds in white and runs a spinner in the middle. The constructor prepares the
 * spinner, initial puts it into the view tree, and the animation calls pass straight to it.
 */
#include "KCommonUI/KLProgressIndicatorView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/ProgressIndicator.h"

KLProgressIndicatorView::KLProgressIndicatorView(ns::Rect frame) : ns::View(frame)
{
    setIdentifier("loading");
    indicator_ = ns::make<ns::ProgressIndicator>();
    indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    indicator_->setIndeterminate(true);
    // Stopping hides the spinner, but the white cover stays until the view itself is removed.
    indicator_->setDisplayedWhenStopped(false);
    indicator_->sizeToFit();
    const ns::Size size = indicator_->frame().size;
    // Uses the fitted size: a 32-point spinner in a 100 by 80 frame goes to (34, 24).
    indicator_->setFrameOrigin(ns::Point((frame.size.width - size.width) / 2, (frame.size.height - size.height) / 2));
    indicator_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                    ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
}

void KLProgressIndicatorView::initial()
{
    addSubview(indicator_);
}

// Defined here, where ns::ProgressIndicator is a complete type; the header only forward-declares
// it.
KLProgressIndicatorView::~KLProgressIndicatorView() = default;

void KLProgressIndicatorView::startAnimation()
{
    indicator_->startAnimation();
}

void KLProgressIndicatorView::stopAnimation()
{
    indicator_->stopAnimation();
}

bool KLProgressIndicatorView::isAnimating() const
{
    return indicator_->isAnimating();
}

void KLProgressIndicatorView::drawRect(ns::Rect)
{
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(bounds());
}
