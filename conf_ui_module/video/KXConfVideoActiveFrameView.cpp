/*
 * Paints a black area with an optional line of prompt text above the video, and passes user input
 * on. updatePromptString stores the text and the video's rectangle and asks for a redraw; drawRect
 * then places the text through promptRect, which measures it with the same attributes it is drawn
 * with. The mouse and key handlers look up the steered camera afresh for each event, so no
 * steering state is kept here. The watermark view is made once and afterwards only added and
 * removed.
 */
#include "video/KXConfVideoActiveFrameView.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLConfSharingWaterMarkView.h"
#include "video/KLCameraControlHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Window.h"

namespace {

constexpr const char* kActiveFramePromptFont = "Lucida Grande";
// Width and height follow the view.
constexpr unsigned kActiveFrameSizableMask = 2 | 16;

// The camera helper when I steer the camera shown, else null.
KLCameraControlHelper* activeFrameSteeredCamera()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLCameraControlHelper* camera = registry ? registry->cameraRemoteController() : nullptr;
    return camera && camera->isControllingCamera() ? camera : nullptr;
}

} // namespace

KXConfVideoActiveFrameView::~KXConfVideoActiveFrameView() = default;

void KXConfVideoActiveFrameView::prepareAttributes()
{
    // Runs from the constructor, so the attributes are ready before the first measuring or
    // drawing; cleanUp empties them.
    ns::Ref<ns::Font> font = ns::Font::withName(kActiveFramePromptFont, kPromptFontSize);
    if (!font)
        font = ns::Font::systemFont(kPromptFontSize);
    attributes_ = ns::Dict{{ns::FontAttributeName, ns::Value(font)},
                           {ns::ForegroundColorAttributeName, ns::Value(ns::Color::calibratedWhite(0.9, 1))}};
}

// --- The prompt -------------------------------------------------------------------------

void KXConfVideoActiveFrameView::updatePromptString(const std::string& text, ns::Rect aboveRect)
{
    infoString_ = text;
    rcVideo_ = aboveRect;
    setNeedsDisplay(true);
}

ns::Rect KXConfVideoActiveFrameView::promptRect() const
{
    if (infoString_.empty())
        return {};
    const ns::Size size = ns::AttributedString::create(infoString_, attributes_)->size();
    // With the video at (100, 80), 640 wide, and a text of 200 x 18, x is 100 + 220 = 320 and y is
    // 80 - 50 + 16 = 46. A text wider than the video sticks out equally on both sides.
    const double x = rcVideo_.origin.x + (rcVideo_.size.width - size.width) / 2;
    // Centred in the band right above the video's top edge.
    const double y = rcVideo_.origin.y - kPromptBandHeight + (kPromptBandHeight - size.height) / 2;
    return ns::Rect(x, y, size.width, size.height);
}

void KXConfVideoActiveFrameView::drawRect(ns::Rect)
{
    ns::Color::black()->setFill();
    // The whole bounds are painted whatever part is dirty, which also wipes a former prompt that
    // lay elsewhere.
    ns::BezierPath::fillRect(bounds());
    if (infoString_.empty())
        return;
    // Option 4: no screen-font substitution.
    ns::AttributedString::create(infoString_, attributes_)->drawWithRect(promptRect(), 4);
}

// --- Watermark -----------------------------------------------------------------------------

void KXConfVideoActiveFrameView::showWaterMarkView()
{
    if (!waterMarkView_) {
        waterMarkView_ = ns::make<KLConfSharingWaterMarkView>(bounds());
        waterMarkView_->setAutoresizingMask(kActiveFrameSizableMask);
    }
    // Text and frame are set again at each call: the marker may have changed, and a view taken off
    // its parent does not follow the parent's resizing.
    waterMarkView_->setWaterMarkString(KXConfHelper::sharedConfHelper()->getConfidentialWaterMarker());
    waterMarkView_->setFrame(bounds());
    addSubview(waterMarkView_);
}

void KXConfVideoActiveFrameView::hideWaterMarkView()
{
    if (waterMarkView_)
        waterMarkView_->removeFromSuperview();
}

bool KXConfVideoActiveFrameView::isWaterMarkViewShown() const
{
    // The object outlives hiding, so its existence alone does not tell whether it is shown.
    return waterMarkView_ && waterMarkView_->superview() == this;
}

// --- Window and keys --------------------------------------------------------------------

ns::Window* KXConfVideoActiveFrameView::getCurrentWindow() const
{
    return window();
}

void KXConfVideoActiveFrameView::switchFullscreen()
{
    if (auto w = ns::protect(window()))
        w->toggleFullScreen();
}

void KXConfVideoActiveFrameView::mouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    // Without the focus, keyDown and keyUp would not reach this view and the camera could not be
    // steered by keys.
    if (activeFrameSteeredCamera()) {
        if (auto w = ns::protect(window()))
            w->makeFirstResponder(this);
    }
    if (event.clickCount() != 2)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Read before the toggle, which may change it; a window that was not full screen is recorded
    // as true.
    const bool wasFullScreen = main && main->isFullScreen();
    switchFullscreen();
    if (!dynamic_cast<KXConfMainWindow*>(window()))
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto preferences = ns::protect(registry ? registry->userMeetingPreferences() : nullptr))
        preferences->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
}

void KXConfVideoActiveFrameView::keyDown(ns::Event& event)
{
    // A steered camera gets the event alone; the base class sees it only when no camera is
    // steered.
    if (auto camera = ns::protect(activeFrameSteeredCamera())) {
        camera->receiveEvent(event);
        return;
    }
    KXConfView::keyDown(event);
}

void KXConfVideoActiveFrameView::keyUp(ns::Event& event)
{
    if (auto camera = ns::protect(activeFrameSteeredCamera())) {
        camera->receiveEvent(event);
        return;
    }
    KXConfView::keyUp(event);
}

void KXConfVideoActiveFrameView::cleanUp()
{
    infoString_.clear();
    attributes_.clear();
    rcVideo_ = ns::Rect();
    KXConfView::cleanUp();
}
