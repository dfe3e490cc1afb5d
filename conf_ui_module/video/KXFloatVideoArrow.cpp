#include "video/KXFloatVideoArrow.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Image.h"

KXFloatVideoArrow::~KXFloatVideoArrow()
{
    cleanUp();
}

void KXFloatVideoArrow::initWithFrame(bool showInLeftOrTop)
{
    showInLeftOrTop_ = showInLeftOrTop;
    initImageResource();
    setBezelStyle(ns::BezelStyle::TexturedSquare);
    isVerticalVideoLayout_ = false;
}

void KXFloatVideoArrow::initImageResource()
{
    auto image = [](const char* name) { return KXBundleHelper::resBundleImageForResource(name, "png"); };
    if (showInLeftOrTop_) {
        normalLeftImage_ = image("plistArrowLeft");
        hoverLeftImage_ = image("plistArrowLeftPressed");
        normalTopImage_ = image("plistArrowTop");
        hoverTopImage_ = image("plistArrowTopPressed");
        return;
    }
    normalLeftImage_ = image("plistArrowRight");
    hoverLeftImage_ = image("plistArrowRightPressed");
    normalTopImage_ = image("plistArrowBottom");
    hoverTopImage_ = image("plistArrowBottomPressed");
}

void KXFloatVideoArrow::cleanUp()
{
    KXTrackingButton::cleanup();
    isVerticalVideoLayout_ = false;
    normalLeftImage_ = nullptr;
    hoverLeftImage_ = nullptr;
    normalTopImage_ = nullptr;
    hoverTopImage_ = nullptr;
}

void KXFloatVideoArrow::switchVideosLayout(bool vertical)
{
    isVerticalVideoLayout_ = vertical;
    setNeedsDisplay(true);
}

ns::Ref<ns::Image> KXFloatVideoArrow::currentImage() const
{
    if (isHighlighted())
        return isVerticalVideoLayout_ ? hoverTopImage_ : hoverLeftImage_;
    return isVerticalVideoLayout_ ? normalTopImage_ : normalLeftImage_;
}

void KXFloatVideoArrow::drawRect(ns::Rect)
{
    if (ns::Ref<ns::Image> image = currentImage())
        image->drawInRect(bounds(), ns::Rect(), ns::CompositingOperation::SourceOver, 1, true,
                          ns::ImageInterpolation::None);
}
