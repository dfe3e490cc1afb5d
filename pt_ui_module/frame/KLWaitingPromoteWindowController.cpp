/*
 * Builds a borderless waiting window in code and runs an endless spin on its image. Asking for
 * window() is what loads it: the base calls manualLoadWindow, which creates the labels and the
 * image, and then windowDidLoad, which fills in what stays the same between shows. Showing then
 * sets the role message and starts the animation; closing stops the animation but keeps the window
 * for the next show. The label and image pointers are null until that first load, so methods that
 * use them either ask for the window first or check that it is loaded.
 */
#include "frame/KLWaitingPromoteWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ca/BasicAnimation.h"
#include "ca/Layer.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <cfloat>

namespace {

constexpr double kWaitingWidth = 360;
constexpr double kWaitingHeight = 200;
constexpr double kWaitingImageSize = 40;
constexpr double kWaitingMargin = 20;
constexpr float kWaitingFullTurn = -6.2831855f;

} // namespace

void KLWaitingPromoteBgView::drawRect(ns::Rect)
{
    ns::Color::windowBackgroundColor()->setFill();
    ns::BezierPath::withRoundedRect(bounds(), kCornerRadius, kCornerRadius)->fill();
}

KLWaitingPromoteWindowController::~KLWaitingPromoteWindowController()
{
    // The check matters because window() would otherwise build a window here just to hide it.
    if (isWindowLoaded())
        window()->orderOut();
}

// The layout stands where the interface file would put it: the message at
// the top, "Rejoining..." below it and the spinning image centred 100
// points above the bottom.
void KLWaitingPromoteWindowController::manualLoadWindow()
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, kWaitingWidth, kWaitingHeight), ns::WindowStyleMask::Borderless);
    window->setClassName(kWindowClassName);
    // A non-opaque window with a clear background lets the corners outside the rounded panel show
    // through.
    window->setOpaque(false);
    window->setBackgroundColor(ns::Color::clear());
    window->setMovableByWindowBackground(true);
    auto content = ns::make<KLWaitingPromoteBgView>(ns::Rect(0, 0, kWaitingWidth, kWaitingHeight));
    content->setWantsLayer(true);
    window->setContentView(content);

    textField_ = ns::TextField::labelWithString({});
    textField_->setFont(ns::Font::systemFont(14));
    textField_->setAlignment(ns::TextAlignment::Center);
    textField_->setFrame(ns::Rect(kWaitingMargin, kWaitingHeight - 50, kWaitingWidth - 2 * kWaitingMargin, 20));
    rejoinTextField_ = ns::TextField::labelWithString({});
    rejoinTextField_->setFont(ns::Font::systemFont(13));
    rejoinTextField_->setAlignment(ns::TextAlignment::Center);
    rejoinTextField_->setFrame(ns::Rect(kWaitingMargin, 30, kWaitingWidth - 2 * kWaitingMargin, 18));
    // The frame is centred on the spin point: x is (360 - 40) / 2 = 160 and y is 100 - 20 = 80, so
    // the middle lies at (180, 100).
    progressIndicator_ = ns::make<ns::ImageView>(ns::Rect((kWaitingWidth - kWaitingImageSize) / 2,
                                                          kSpinCentreY - kWaitingImageSize / 2, kWaitingImageSize,
                                                          kWaitingImageSize));
    // The spin is added to this view's layer; without a layer addRotateAnimation returns early.
    progressIndicator_->setWantsLayer(true);
    content->addSubview(textField_);
    content->addSubview(rejoinTextField_);
    content->addSubview(progressIndicator_);
    setWindow(window);
}

void KLWaitingPromoteWindowController::windowDidLoad()
{
    rejoinTextField_->setStringValue(KXBundleHelper::localizedString(kRejoiningText));
    progressIndicator_->setImage(KXBundleHelper::resBundleImageForResource("jbh_transition", "png"));
}

void KLWaitingPromoteWindowController::showWaitingUIWithPromote(bool promote)
{
    ns::Window* shown = window();
    if (!shown)
        return;
    shown->center();
    updatePromptStringWithPromote(promote);
    showWindow(nullptr);
    addRotateAnimation();
}

void KLWaitingPromoteWindowController::updatePromptStringWithPromote(bool promote)
{
    promote_ = promote;
    // Called for its side effect: it loads the window, and so creates textField_, when this method
    // runs before any show.
    window();
    textField_->setStringValue(KXBundleHelper::localizedString(promote ? kPromotedText : kAttendeeText));
}

void KLWaitingPromoteWindowController::addRotateAnimation()
{
    window();
    ca::Layer* layer = progressIndicator_->layer();
    ns::View* content = window()->contentView();
    if (!layer || !content)
        return;
    auto spin = ca::BasicAnimation::withKeyPath("transform.rotation.z");
    spin->setFromValue(ns::Value(0.0));
    spin->setToValue(ns::Value(double(kWaitingFullTurn)));
    spin->setDuration(2.0);
    // Speed 2 halves the two-second duration, so a turn takes one second. The negative angle sets
    // its direction.
    spin->setSpeed(2.0);
    spin->setRepeatCount(FLT_MAX);
    // Rotation turns about the anchor point. With the anchor at the layer's middle, the position
    // must be the image's centre, (180, 100) for the 360-point content; changing only one of the
    // two would shift the image.
    layer->setPosition(ns::Point(content->frame().size.width / 2, kSpinCentreY));
    layer->setAnchorPoint(ns::Point(0.5, 0.5));
    // The same key: a second show replaces the running spin.
    layer->addAnimation(spin, kRotateKey);
}

void KLWaitingPromoteWindowController::closeWaitingUI()
{
    if (!isWindowLoaded())
        return;
    // The repeat count is FLT_MAX, so the spin would not end by itself in any practical time.
    if (ca::Layer* layer = progressIndicator_->layer())
        layer->removeAllAnimations();
    close();
}
