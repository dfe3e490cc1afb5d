/*
 * Shows a note and hides it with a one-shot timer; timer_ is set only while a hide is pending.
 */
#include "main_window/widgets/KLFlashNotificationText.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Timer.h"

KLFlashNotificationText::KLFlashNotificationText(ns::Rect frame) : ns::TextField(frame)
{
}

KLFlashNotificationText::~KLFlashNotificationText()
{
    destroyTimer();
}

void KLFlashNotificationText::showInfoText()
{
    setHidden(false);
    // Drops the pending hide, which would otherwise end the new showing early.
    destroyTimer();
    ns::Weak<KLFlashNotificationText> weak = std::static_pointer_cast<KLFlashNotificationText>(shared_from_this());
    // The delay is read here, so setElapsedSeconds affects the next show, not a running one. The
    // weak capture keeps the timer's block from holding the field alive.
    timer_ = ns::Timer::scheduledTimer(elapsedSeconds_, false, this, [weak](ns::Timer& timer) {
        if (auto self = weak.lock())
            self->onTimer(&timer);
    });
}

void KLFlashNotificationText::onTimer(ns::Timer*)
{
    setHidden(true);
    destroyTimer();
}

void KLFlashNotificationText::destroyTimer()
{
    if (!timer_)
        return;
    timer_->invalidate();
    timer_.reset();
}

void KLFlashNotificationText::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    ns::Color::deviceRGB(0.90, 0.86, 0.34, 1)->setFill();
    ns::BezierPath::fillRect(b);
    ns::Color::deviceRGB(1.0, 0.99, 0.83, 1)->setFill();
    // The lighter fill, inset by 1, leaves the first colour visible as the border.
    ns::BezierPath::fillRect(ns::insetRect(b, 1, 1));
    auto text = ns::AttributedString::create(stringValue());
    const ns::Size s = text->size();
    text->drawInRect(ns::Rect((b.size.width - s.width) / 2, (b.size.height - s.height) / 2, s.width, s.height));
}
