/*
 * Builds a floating panel in two steps: the constructors set plain properties, then init creates
 * the views. The panel's init makes the background view, whose own init adds the border overlay on
 * top. Controls added later are ordered below that overlay.
 */
#include "KCommonUI/KLUILibPopupDlg.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

namespace {

// The border is drawn by a view of its own above the owners' controls, so
// a list scrolled under the rounded corners does not cover it.
class KLUILibPopupBorderView : public ns::View {
public:
    using ns::View::View;

    void drawRect(ns::Rect) override
    {
        if (!ns::GraphicsContext::current())
            return;
        // A stroke is centred on its path, so half the width is taken off: with width 1 and bounds
        // 100 wide, the path runs from 0.5 to 99.5 and the line stays inside.
        const double inset = KLUILibPopupBackgroundView::kBorderWidth / 2;
        auto path = ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), inset, inset),
                                                    KLUILibPopupBackgroundView::kCornerRadius,
                                                    KLUILibPopupBackgroundView::kCornerRadius);
        path->setLineWidth(KLUILibPopupBackgroundView::kBorderWidth);
        NSColorFromHex(0xE4E4ED)->setStroke();
        path->stroke();
    }
    // Clicks and hovers go to the controls beneath.
    ns::View* hitTest(ns::Point) override { return nullptr; }
    std::string className() const override { return "KLUILibPopupBorderView"; }
};

} // namespace

KLUILibPopupBackgroundView::KLUILibPopupBackgroundView(ns::Rect frame) : KLBaseView(frame)
{
    setBackgroundColor(ns::Color::white());
    setCornerRadius(kCornerRadius);
}

void KLUILibPopupBackgroundView::init()
{
    borderView_ = ns::make<KLUILibPopupBorderView>(bounds());
    borderView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    addSubview(borderView_);
}

void KLUILibPopupBackgroundView::addSubviewBelowBorder(ns::Ref<ns::View> view)
{
    if (!view)
        return;
    // Before init there is no overlay yet; init appends it later, so it still lands on top.
    if (!borderView_) {
        addSubview(std::move(view));
        return;
    }
    addSubview(std::move(view), ns::WindowOrderingMode::Below, borderView_.get());
}

KLUILibPopupDlg::KLUILibPopupDlg(ns::Rect contentRect) : ns::Panel(contentRect, ns::WindowStyleMask::Borderless)
{
    // Non-opaque with a clear colour, so nothing is painted outside the card's rounded corners.
    setOpaque(false);
    setBackgroundColor(ns::Color::clear());
    setHasShadow(true);
    setFloatingPanel(true);
    setBecomesKeyOnlyIfNeeded(true);
    setLevel(KLUtil::getFloatingWindowLevel());
    // Closing must not release the panel, since its creator still holds a reference.
    setReleasedWhenClosed(false);
}

void KLUILibPopupDlg::init()
{
    // The window's frame is in screen coordinates, so only its size is used.
    backgroundView_ = ns::make<KLUILibPopupBackgroundView>(ns::Rect(ns::Point(), frame().size));
    backgroundView_->init();
    backgroundView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    setContentView(backgroundView_);
}
