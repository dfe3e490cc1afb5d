/*
 * Draws a pill button in two layers, background first and then image and title, and turns a press
 * on it into either a click or a drag of the pill. Drawing picks the background from the button's
 * current state and lays out the content by its image position. The mouse methods look up the fit
 * manager afresh for each event and report down, drag and up to it when the button sits in the
 * sending pill's window. On release the manager decides whether the press still counts as a click,
 * and the base button is told accordingly.
 */
#include "share/KLFitStatusShareButton.h"

#include "frame/loader/KXConfUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"

#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <cmath>

namespace fitstatusbutton {

constexpr double kTitleLineHeight = 17;
// Subtracted from the centred y of both image and title, so the two move together and stay level
// with each other.
constexpr double kContentLift = 3;
constexpr double kContentInset = 10;
constexpr double kImageTitleGap = 5;

// Returns an owning reference, so the manager lives through the call made on it. It is null when
// the registry, the share manager or the fit manager is absent, and callers test for that.
ns::Ref<KLFitMgr> fitMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return ns::protect(share ? share->getFitMgr() : nullptr);
}

} // namespace fitstatusbutton

KLFitStatusShareButton::KLFitStatusShareButton(ns::Rect frame) : KLButton(frame) {}

void KLFitStatusShareButton::setBackgroundImages(ns::Ref<ns::Image> normal, ns::Ref<ns::Image> hover,
                                                 ns::Ref<ns::Image> pressed)
{
    normalBackground_ = std::move(normal);
    hoverBackground_ = std::move(hover);
    pressedBackground_ = std::move(pressed);
    setNeedsDisplay(true);
}

// A state without its own image falls through to the next test, so a pressed button with no
// pressed image can still show the hover one. The result is null when the normal image is missing
// too.
ns::Ref<ns::Image> KLFitStatusShareButton::currentBackgroundImage() const
{
    if (isHighlighted() && pressedBackground_)
        return pressedBackground_;
    if (hovered() && hoverBackground_)
        return hoverBackground_;
    return normalBackground_;
}

void KLFitStatusShareButton::setCustomTooltip(const std::string& tooltip)
{
    customTooltip_ = tooltip;
    setToolTip(tooltip);
}

void KLFitStatusShareButton::drawBackground()
{
    auto background = currentBackgroundImage();
    // Without an image the base class paints the background, so a button that was given no images
    // is still drawn.
    if (!background) {
        KLButton::drawBackground();
        return;
    }
    background->drawInRect(bounds(), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                           ns::ImageInterpolation::None);
}

void KLFitStatusShareButton::drawRect(ns::Rect)
{
    drawBackground();
    switch (imagePosition()) {
    case ns::CellImagePosition::ImageLeft:
        drawImageAndTitle(true);
        break;
    case ns::CellImagePosition::ImageRight:
        drawImageAndTitle(false);
        break;
    default:
        break;
    }
}

// With a title the content runs from a 10 point inset; without one the image is centred across the
// width. A missing image counts as size zero, but its 5 point gap stays, so a left-image title
// then starts at 10 + 0 + 5 = 15.
void KLFitStatusShareButton::drawImageAndTitle(bool imageLeft)
{
    namespace d = fitstatusbutton;
    const ns::Rect b = bounds();
    auto shown = getDisplayImage();
    const ns::Size imageSize = shown ? shown->size() : ns::Size();
    const bool hasTitle = !title().empty();
    auto text = displayTitle();
    const double titleY = (b.size.height - d::kTitleLineHeight) / 2 - d::kContentLift;
    const double imageY = (b.size.height - imageSize.height) / 2 - d::kContentLift;
    if (imageLeft) {
        const double x = hasTitle ? d::kContentInset : (b.size.width - imageSize.width) / 2;
        if (shown)
            shown->drawInRect(ns::Rect(x, imageY, imageSize.width, imageSize.height), ns::Rect(),
                              ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
        if (hasTitle) {
            // In a button 100 wide with a 12 wide image, the title starts at 10 + 12 + 5 = 27 and
            // gets 100 - 27 - 10 = 63 points.
            const double left = x + imageSize.width + d::kImageTitleGap;
            text->drawInRect(ns::Rect(left, titleY, b.size.width - left - d::kContentInset, d::kTitleLineHeight));
        }
        return;
    }
    // Rounded up so that a fractional text width does not cut the last glyph. A width of 59.3
    // becomes 60 and puts the image at 60 + 5 + 10 = 75.
    const double titleWidth = hasTitle ? std::ceil(text->size().width) : 0;
    if (hasTitle)
        text->drawInRect(ns::Rect(d::kContentInset, titleY, titleWidth, d::kTitleLineHeight));
    const double x = hasTitle ? titleWidth + d::kImageTitleGap + d::kContentInset : (b.size.width - imageSize.width) / 2;
    if (shown)
        shown->drawInRect(ns::Rect(x, imageY, imageSize.width, imageSize.height), ns::Rect(),
                          ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
}

// Compares windows, so the same class in a viewing pill behaves as a plain button. A button
// outside a window never matches, even if the manager has no status window either.
bool KLFitStatusShareButton::dragsSendingPill() const
{
    auto fit = fitstatusbutton::fitMgr();
    return fit && window() && window() == fit->statusWindow();
}

void KLFitStatusShareButton::mouseDown(ns::Event& event)
{
    if (dragsSendingPill())
        if (auto fit = fitstatusbutton::fitMgr())
            fit->windowWillStartDrag();
    KLButton::mouseDown(event);
}

void KLFitStatusShareButton::mouseDragged(ns::Event& event)
{
    // Moving the pill runs code outside this class, so the button holds itself until the base call
    // has returned.
    auto keep = ns::protect(this);
    if (dragsSendingPill())
        if (auto fit = fitstatusbutton::fitMgr())
            fit->windowIsDraging();
    KLButton::mouseDragged(event);
}

void KLFitStatusShareButton::mouseUp(ns::Event& event)
{
    auto keep = ns::protect(this);
    // Looked up once, before the drag ends, so that the end of the drag and the click question go
    // to the same manager even if the window changes in between.
    auto fit = dragsSendingPill() ? fitstatusbutton::fitMgr() : nullptr;
    if (fit)
        fit->windowDidEndDagged();
    // Asked after windowDidEndDagged. The base must get a mouse-up in either case, or the button
    // would stay pressed; here it gets one whose location lies far outside its bounds.
    if (fit && !fit->triggerClick()) {
        // Ends the press as a release outside the button: no click.
        auto released = event.copyWithLocation(ns::Point(-100000, -100000), window());
        KLButton::mouseUp(*released);
        return;
    }
    KLButton::mouseUp(event);
}

std::string KLFitStatusShareButton::dumpSummary() const
{
    std::string summary = KLButton::dumpSummary();
    if (auto background = currentBackgroundImage())
        summary += std::string(summary.empty() ? "" : " ") + "backgroundImage=" + background->name();
    if (auto shown = getDisplayImage())
        summary += std::string(summary.empty() ? "" : " ") + "image=" + shown->name();
    return summary;
}
