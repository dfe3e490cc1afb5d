/*
 * Keeps one window and bubble view for reuse: each show sets the text, fits the width, clamps the
 * position to the screen and orders the window front. Nothing here hides it by itself, so callers
 * must call close.
 */
#include "main_window/widgets/KLChatToolTipWindowCtrl.h"

#include "main_window/widgets/KLChatToolTipView.h"
#include "main_window/widgets/KLChatToolTipWindow.h"

#include "ns/Font.h"
#include "ns/Screen.h"

#include <utility>

namespace {
// Never destroyed at exit (exit must not depend on destruction order), but
// freed when the module terminates (releaseShared).
ns::Ref<KLChatToolTipWindowCtrl>*& sharedToolTipWindowBox()
{
    static ns::Ref<KLChatToolTipWindowCtrl>* box = nullptr;
    return box;
}

ns::Ref<KLChatToolTipWindowCtrl>& sharedToolTipWindowSlot()
{
    auto*& box = sharedToolTipWindowBox();
    if (!box)
        box = new ns::Ref<KLChatToolTipWindowCtrl>();
    return *box;
}
} // namespace

KLChatToolTipWindowCtrl* KLChatToolTipWindowCtrl::sharedController()
{
    auto& slot = sharedToolTipWindowSlot();
    if (!slot)
        slot = ns::make<KLChatToolTipWindowCtrl>();
    return slot.get();
}

void KLChatToolTipWindowCtrl::releaseShared()
{
    auto*& box = sharedToolTipWindowBox();
    if (!box)
        return;
    // Taken out of the box first, so the shared slot is already empty while the window closes.
    const ns::Ref<KLChatToolTipWindowCtrl> controller = std::move(*box);
    delete std::exchange(box, nullptr);
    if (controller)
        controller->close();
}

KLChatToolTipWindowCtrl::KLChatToolTipWindowCtrl()
{
    const ns::Rect initial(0, 0, 100, 22);
    window_ = ns::make<KLChatToolTipWindow>(initial);
    view_ = ns::make<KLChatToolTipView>(initial);
    view_->setAutoresizesSubviews(false);
    window_->setContentView(view_);
}

void KLChatToolTipWindowCtrl::showWindowAtPoint(ns::Point point, const std::string& text)
{
    showWindowAtPoint(point, text, nullptr);
}

void KLChatToolTipWindowCtrl::showWindowAtPoint(ns::Point point, const std::string& text, ns::Screen* screen)
{
    // Returns before touching anything, so a tooltip already on screen keeps its old text and
    // place.
    if (text.empty())
        return;
    view_->setString(text);

    ns::Rect screenFrame;
    if (screen)
        screenFrame = screen->frame();
    else if (auto own = window_->screen())
        screenFrame = own->frame();
    const double left = screenFrame.origin.x;
    const double right = left + screenFrame.size.width;

    const double textWidth = ns::Font::systemFont(KLChatToolTipView::kFontSize)->widthOfString(text);
    const double w = textWidth + kHorizontalPadding;
    double x = point.x - w / 2;
    // On a screen from 0 to 1440 with a bubble 100 wide, a point at 700 gives x 650, a point at 20
    // gives 0, and a point at 1430 gives 1340.
    if (point.x < left + w / 2)
        x = left;
    else if (point.x > right - w / 2)
        x = right - w;
    // The tip is relative to the bubble, so it still marks the point after clamping: 20 and 90 for
    // the two edge cases above, 50 when centred.
    view_->setAngleLocation(static_cast<float>(point.x - x));

    view_->setNeedsDisplay(true);
    window_->setFrame(ns::Rect(x, point.y + kGapAbovePoint, w, kHeight), false);
    window_->orderFront();
    window_->invalidateShadow();
}

void KLChatToolTipWindowCtrl::close()
{
    // Only hides the window; the same one serves the next show.
    window_->orderOut();
}
