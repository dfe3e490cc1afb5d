/*
 * Draws and tracks a button that, while recording, acts as two halves side by side. Mouse moves
 * compare the pointer's screen position with each half, keep one flag per half and show that
 * half's tooltip on entry; leaving the button clears the flags. Drawing does not use the flags: it
 * asks for the pointer's position afresh and combines it with the hovered and highlighted states
 * to pick the images and the half to fill. When not recording, drawing goes to the ordinary
 * toolbar button and moves skip the halves.
 */
#include "toolbar/KLToolbarRecordButton.h"

#include "KCommonUI/KLNotices.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/TrackingArea.h"

KLToolbarRecordButton::~KLToolbarRecordButton()
{
    // A half tooltip shown for this button must not outlive it.
    if (!leftBtnCustomTooltip_.empty() || !rightBtnCustomTooltip_.empty())
        KLTooltipMgr::sharedMgr().closeToolTip();
}

void KLToolbarRecordButton::setPauseResumeNormalImage(ns::Ref<ns::Image> image)
{
    pauseResumeNormalImage_ = std::move(image);
}
void KLToolbarRecordButton::setPauseResumeHoverImage(ns::Ref<ns::Image> image)
{
    pauseResumeHoverImage_ = std::move(image);
}
void KLToolbarRecordButton::setPauseResumePressImage(ns::Ref<ns::Image> image)
{
    pauseResumePressImage_ = std::move(image);
}
void KLToolbarRecordButton::setStopNormalImage(ns::Ref<ns::Image> image)
{
    stopNormalImage_ = std::move(image);
}
void KLToolbarRecordButton::setStopHoverImage(ns::Ref<ns::Image> image)
{
    stopHoverImage_ = std::move(image);
}
void KLToolbarRecordButton::setStopPressImage(ns::Ref<ns::Image> image)
{
    stopPressImage_ = std::move(image);
}

void KLToolbarRecordButton::setIsRecording(bool recording)
{
    // An unchanged value costs no repaint; a change switches drawRect between the ordinary and the
    // split drawing.
    if (isRecording_ == recording)
        return;
    isRecording_ = recording;
    setNeedsDisplay(true);
}

void KLToolbarRecordButton::setLeftBtnCustomTooltip(const std::string& tooltip)
{
    leftBtnCustomTooltip_ = tooltip;
    // With both flags cleared, the next move inside a half counts as an entry and shows the new
    // text.
    reset();
}

void KLToolbarRecordButton::setRightBtnCustomTooltip(const std::string& tooltip)
{
    rightBtnCustomTooltip_ = tooltip;
    reset();
}

ns::Rect KLToolbarRecordButton::leftHalf(ns::Rect r)
{
    return ns::Rect(r.origin.x, r.origin.y, r.size.width / 2, r.size.height);
}

ns::Rect KLToolbarRecordButton::rightHalf(ns::Rect r)
{
    // A rectangle 80 wide at x 100 gives a left half from 100 to 140 and a right half from 140 to
    // 180.
    return ns::Rect(r.origin.x + r.size.width / 2, r.origin.y, r.size.width / 2, r.size.height);
}

ns::Rect KLToolbarRecordButton::getRectInScreen() const
{
    if (!window())
        return {};
    return convertRectToScreen(bounds());
}

bool KLToolbarRecordButton::isPointerIn(ns::Rect half) const
{
    // The mouse location is in screen coordinates, so the half must be cut from getRectInScreen,
    // not from bounds. Without a window the answer is false whatever the rectangle.
    return window() && ns::pointInRect(ns::Event::mouseLocation(), half);
}

void KLToolbarRecordButton::updateTrackingAreas()
{
    // The old area goes before a new one is made from the current bounds, so repeated calls do not
    // pile up areas.
    if (trackingArea_) {
        removeTrackingArea(trackingArea_.get());
        trackingArea_.reset();
    }
    using namespace ns::TrackingAreaOption;
    trackingArea_ = ns::make<ns::TrackingArea>(bounds(),
                                               MouseEnteredAndExited | MouseMoved | ActiveAlways | AssumeInside |
                                                   InVisibleRect,
                                               this);
    // Adds the area only when the view does not list it already, so that it is not registered
    // twice.
    bool held = false;
    for (const auto& area : trackingAreas())
        held = held || area == trackingArea_;
    if (!held)
        addTrackingArea(trackingArea_);
}

void KLToolbarRecordButton::mouseMoved(ns::Event& event)
{
    KLToolbarButton::mouseMoved(event);
    if (!isRecording_)
        return;
    const ns::Rect screen = getRectInScreen();
    struct Half {
        // A reference, so setting the flag through the loop's copy of Half changes the button's
        // own member.
        bool& flag;
        ns::Rect rect;
        const std::string& tooltip;
    };
    for (Half half : {Half{isMouseInLeftPart_, leftHalf(screen), leftBtnCustomTooltip_},
                      Half{isMouseInRightPart_, rightHalf(screen), rightBtnCustomTooltip_}}) {
        const bool inside = isPointerIn(half.rect);
        // Only a crossing gets past here: moves within the same half neither repaint nor show the
        // tooltip again.
        if (inside == half.flag)
            continue;
        half.flag = inside;
        setNeedsDisplay(true);
        if (inside && !half.tooltip.empty())
            KLTooltipMgr::sharedMgr().showTooltipWithString(half.tooltip, screen.origin);
    }
}

void KLToolbarRecordButton::mouseExited(ns::Event& event)
{
    KLToolbarButton::mouseExited(event);
    reset();
}

void KLToolbarRecordButton::reset()
{
    // The tooltip manager is shared, so it is told to close only when this button has a half text
    // it could have shown.
    if (!leftBtnCustomTooltip_.empty() || !rightBtnCustomTooltip_.empty())
        KLTooltipMgr::sharedMgr().closeToolTip();
    isMouseInLeftPart_ = false;
    isMouseInRightPart_ = false;
}

ns::Image* KLToolbarRecordButton::getDisplayPauseResumeRecordImage() const
{
    // The highlight belongs to the whole button, so the pointer's half decides which side looks
    // pressed; a press on the right leaves the left with its hover or normal image. An unset press
    // or hover image falls through to the next choice, and an unset normal image gives null, which
    // drawRect skips.
    if (isPointerIn(leftHalf(getRectInScreen())) && isHighlighted() && pauseResumePressImage_)
        return pauseResumePressImage_.get();
    if (hovered() && pauseResumeHoverImage_)
        return pauseResumeHoverImage_.get();
    return pauseResumeNormalImage_.get();
}

ns::Image* KLToolbarRecordButton::getDisplayStopRecordImage() const
{
    if (isPointerIn(rightHalf(getRectInScreen())) && isHighlighted() && stopPressImage_)
        return stopPressImage_.get();
    if (hovered() && stopHoverImage_)
        return stopHoverImage_.get();
    return stopNormalImage_.get();
}

void KLToolbarRecordButton::drawSeperateBackground()
{
    if (!hovered() && !isHighlighted())
        return;
    const ns::Rect b = bounds();
    // The button's own colour is laid under both halves first, so the half without the pointer
    // keeps it while the other gets the hover or press fill.
    if (auto colour = backgroundColor()) {
        colour->setFill();
        ns::BezierPath::fillRect(b);
    }
    const ns::Rect screen = getRectInScreen();
    ns::Ref<ns::Color> fill = isHighlighted() ? ns::Color::deviceRGB(0.2, 0.2, 0.2, 1.0) : getDisplayBgColor();
    if (!fill)
        return;
    fill->setFill();
    // A highlight with the pointer outside both halves fills neither.
    if (isPointerIn(leftHalf(screen)))
        ns::BezierPath::fillRect(leftHalf(b));
    else if (isPointerIn(rightHalf(screen)))
        ns::BezierPath::fillRect(rightHalf(b));
}

void KLToolbarRecordButton::drawRect(ns::Rect dirtyRect)
{
    if (!isRecording_) {
        KLToolbarButton::drawRect(dirtyRect);
        return;
    }
    drawSeperateBackground();
    const ns::Rect b = bounds();
    // Both halves' images sit 6 points above the vertical centre, meeting
    // at the centre line.
    if (ns::Image* left = getDisplayPauseResumeRecordImage()) {
        const ns::Size s = left->size();
        // On a button 80 by 52 with images 24 by 20, the left one covers x 16 to 40 and the right
        // one x 40 to 64, both starting at y 10.
        left->drawInRect(ns::Rect(b.size.width / 2 - s.width, (b.size.height - s.height) / 2 - 6, s.width, s.height),
                         ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
    }
    if (ns::Image* right = getDisplayStopRecordImage()) {
        const ns::Size s = right->size();
        right->drawInRect(ns::Rect(b.size.width / 2, (b.size.height - s.height) / 2 - 6, s.width, s.height),
                          ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
    }
    drawTitleBelowImage();
}
