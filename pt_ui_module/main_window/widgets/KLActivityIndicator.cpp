/*
 * Draws the spinner with one real dot layer inside a replicator layer, which makes the other dots
 * as rotated, time-shifted copies. Starting creates both layers and adds an endless shrink
 * animation to the dot; stopping drops both, so the next start builds them anew from the current
 * size, colour and bounds. Size and colour changes are stored, and also reach the dot at once if
 * it exists.
 */
#include "main_window/widgets/KLActivityIndicator.h"

#include "ca/BasicAnimation.h"
#include "ca/Layer.h"
#include "ca/ReplicatorLayer.h"

#include "ns/Color.h"
#include "ns/PopUpButton.h"
#include "ns/SegmentedControl.h"

#include <numbers>

namespace {
// The dot's own scale outside the animation, which runs from kScaleFrom to kScaleTo.
constexpr double kHiddenScale = 0.01;
constexpr double kScaleFrom = 1;
constexpr double kScaleTo = 0.1;
constexpr double kCycle = 1.0;
} // namespace

KLActivityIndicator::Metrics KLActivityIndicator::metricsFor(unsigned long effectiveSize)
{
    switch (effectiveSize) {
    case 1:
        // In the order side, dot diameter, offset, count: medium dots reach 30 + 4 = 34 of the 35
        // points from the centre to the edge.
        return {70, 8, 30, 12};
    case 2:
        return {30, 4, 12, 10};
    default:
        return {106, 12, 48, 15};
    }
}

KLActivityIndicator::KLActivityIndicator(ns::Rect frame) : ns::View(frame)
{
    foregroundColor_ = ns::Color::white();
    setWantsLayer(true);
}

KLActivityIndicator::~KLActivityIndicator()
{
    if (dot_)
        dot_->removeAllAnimations();
    // The view's layer also holds the replicator, so it is taken out there too.
    if (replicator_)
        replicator_->removeFromSuperlayer();
}

ca::ReplicatorLayer* KLActivityIndicator::replicatorLayer()
{
    if (replicator_)
        return replicator_.get();
    setWantsLayer(true);
    replicator_ = ca::ReplicatorLayer::layer();
    const ns::Rect b = bounds();
    replicator_->setBounds(b);
    // A layer's position is by default that of its middle, so this centres the replicator; its
    // copies turn about that middle.
    replicator_->setPosition({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
    if (ca::Layer* own = layer())
        own->addSublayer(replicator_);
    return replicator_.get();
}

void KLActivityIndicator::placeDot()
{
    const Metrics m = metricsFor(effectiveSize_);
    const ns::Rect f = frame();
    dot_->setBounds(ns::Rect(0, 0, m.shapeSize, m.shapeSize));
    // Only this dot is placed, off the centre by shapeOffset; the replicator's rotation spreads
    // the copies over the circle.
    dot_->setPosition({f.size.width / 2, f.size.height / 2 - m.shapeOffset});
    dot_->setCornerRadius(m.shapeSize / 2);
    ca::ReplicatorLayer* replicator = replicatorLayer();
    replicator->setInstanceCount(m.shapeCount);
    // The delays add up to one kCycle, so the wave closes without a jump: 12 dots start 1/12 s and
    // 30 degrees apart.
    replicator->setInstanceDelay(static_cast<float>(1.0 / static_cast<double>(m.shapeCount)));
    replicator->setInstanceTransform(
        ns::AffineTransform::rotationRadians(2 * std::numbers::pi / static_cast<double>(m.shapeCount)));
}

void KLActivityIndicator::startAnimation()
{
    // A second start while running only shows the view; it neither adds a dot nor restarts the
    // animation.
    if (!dot_) {
        dot_ = ca::Layer::layer();
        dot_->setBackgroundColor(foregroundColor_);
        // Copies whose delayed animation has not begun show this scale, so they are almost
        // invisible instead of standing at full size.
        dot_->setTransform(ns::AffineTransform::scaling(kHiddenScale, kHiddenScale));
        placeDot();
        replicatorLayer()->addSublayer(dot_);
        auto shrink = ca::BasicAnimation::withKeyPath(kScaleKeyPath);
        shrink->setFromValue(ns::Value(kScaleFrom));
        shrink->setToValue(ns::Value(kScaleTo));
        shrink->setDuration(kCycle);
        shrink->setRepeatCount(ca::RepeatCountForever);
        dot_->addAnimation(shrink);
    }
    setHidden(false);
}

void KLActivityIndicator::stopAnimation()
{
    if (dot_) {
        dot_->removeAllAnimations();
        dot_.reset();
        if (replicator_)
            replicator_->removeFromSuperlayer();
        replicator_.reset();
    }
    setHidden(true);
}

void KLActivityIndicator::setEffectiveSize(unsigned long size)
{
    if (size == effectiveSize_)
        return;
    effectiveSize_ = size;
    invalidateIntrinsicContentSize();
    // Without a dot there is nothing to move; the next start reads the stored size.
    if (dot_)
        placeDot();
}

void KLActivityIndicator::setForegroundColor(ns::Ref<ns::Color> color)
{
    // The pointer test also covers two null colours; isEqual runs only when both exist.
    if (color == foregroundColor_ || (color && foregroundColor_ && color->isEqual(foregroundColor_.get())))
        return;
    foregroundColor_ = std::move(color);
    if (dot_)
        dot_->setBackgroundColor(foregroundColor_);
}

void KLActivityIndicator::setBackgroundColor(ns::Ref<ns::Color> color)
{
    if (color == backgroundColor_ || (color && backgroundColor_ && color->isEqual(backgroundColor_.get())))
        return;
    backgroundColor_ = std::move(color);
    setWantsLayer(true);
    if (ca::Layer* own = layer())
        own->setBackgroundColor(backgroundColor_);
}

void KLActivityIndicator::onSizeChanged(ns::Object* sender)
{
    int64_t tag = -1;
    if (auto* popUp = dynamic_cast<ns::PopUpButton*>(sender))
        tag = popUp->selectedTag();
    else if (auto* segmented = dynamic_cast<ns::SegmentedControl*>(sender))
        tag = segmented->selectedSegment() >= 0 ? segmented->tagForSegment(static_cast<size_t>(segmented->selectedSegment())) : -1;
    // The limit matters because metricsFor would take any other tag as large; -1, for no selection
    // or another kind of sender, changes nothing.
    if (tag >= 0 && tag <= 2)
        setEffectiveSize(static_cast<unsigned long>(tag));
}

ns::Size KLActivityIndicator::intrinsicContentSize() const
{
    const Metrics m = metricsFor(effectiveSize_);
    return {m.side, m.side};
}
