/*
 * Shows a prefix and the active speaker's name in a read-only text field, over a dark panel
 * painted by drawRect. initWithFrame has to run first: without a field, and again after cleanUp,
 * text updates and layout do nothing and text() is empty. The name is read from KXConfHelper at
 * each update and not watched, so updateActiveSpeakerName must be called again when the speaker
 * changes.
 */
#include "video/KLActiveSpeakerTextView.h"

#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Perform.h"
#include "ns/TextField.h"

KLActiveSpeakerTextView::~KLActiveSpeakerTextView()
{
    cleanUp();
}

void KLActiveSpeakerTextView::initWithFrame()
{
    speakingTextField_ = ns::make<ns::TextField>(ns::Rect());
    layoutSpeakingTextField();
    speakingTextField_->setStringValue(KXBundleHelper::localizedString(kActiveSpeakerTalkingPrefix));
    speakingTextField_->setBackgroundColor(ns::Color::clear());
    speakingTextField_->setDrawsBackground(false);
    speakingTextField_->setTextColor(ns::Color::white());
    speakingTextField_->setEditable(false);
    speakingTextField_->setBordered(false);
    speakingTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    speakingTextField_->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MinYMargin);
    addSubview(speakingTextField_);
}

void KLActiveSpeakerTextView::cleanUp()
{
    ns::cancelPerforms(this);
    // The field leaves the member before it leaves the view, so a second cleanUp, such as the
    // destructor's, finds nothing to remove.
    if (auto field = std::move(speakingTextField_))
        field->removeFromSuperview();
}

void KLActiveSpeakerTextView::updateActiveSpeakerName()
{
    if (!speakingTextField_)
        return;
    std::string text = KXBundleHelper::localizedString(kActiveSpeakerTalkingPrefix);
    const std::string name = KXConfHelper::sharedConfHelper()->getActiveSpeackName();
    if (!name.empty())
        text += name;
    speakingTextField_->setStringValue(text);
}

void KLActiveSpeakerTextView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    layoutSpeakingTextField();
}

void KLActiveSpeakerTextView::layoutSpeakingTextField()
{
    if (!speakingTextField_)
        return;
    const ns::Size size = frame().size;
    // Measured from the bottom left, a 200 by 60 view gives x 20, y 22, width 180, height 25: the
    // field reaches the right edge and its top stays 13 below the view's.
    speakingTextField_->setFrame(ns::Rect(20, size.height - 38, size.width - 20, 25));
}

std::string KLActiveSpeakerTextView::text() const
{
    return speakingTextField_ ? speakingTextField_->stringValue() : std::string();
}

void KLActiveSpeakerTextView::setDisplayMode(int mode)
{
    if (mode == displayMode_)
        return;
    displayMode_ = mode;
    setNeedsDisplay(true);
}

void KLActiveSpeakerTextView::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    // The radius equals the height of the strip added in hovered mode, so that strip fills just
    // the two top corners.
    auto path = ns::BezierPath::withRoundedRect(b, 2, 2);
    // Square top corners where the bar joins the line.
    if (displayMode_ == kDisplayModeHovered)
        path->appendRect(ns::Rect(0, b.size.height - 2, b.size.width, 2));
    ns::Color::calibratedRGB(0.14, 0.19, 0.23, 1)->setFill();
    path->fill();
}
