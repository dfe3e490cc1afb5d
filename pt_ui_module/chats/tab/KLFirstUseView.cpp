/*
 * Builds and runs a small speech-bubble hint with a text and a close button. hintWithFrame calls
 * constructView, which measures the label first and derives the view's size, the button's place
 * and the outline from that width. The outline is the path of a shape layer, so makeBackingLayer
 * must supply one. Closing hides the view and stores a flag in the user defaults, while cleanUp
 * takes the button and the view apart.
 */
#include "chats/tab/KLFirstUseView.h"

#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/ShapeLayer.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"

namespace {

constexpr double kFirstUseFontSize = 13;
constexpr double kFirstUseButtonSide = 16;

} // namespace

KLFirstUseView::KLFirstUseView(ns::Rect frame) : ns::View(frame)
{
    setIdentifier("firstUseView");
}

ns::Ref<KLFirstUseView> KLFirstUseView::hintWithFrame(ns::Rect frame)
{
    auto hint = ns::make<KLFirstUseView>(frame);
    hint->constructView();
    return hint;
}

ns::Ref<ca::Layer> KLFirstUseView::makeBackingLayer()
{
    // constructView casts the layer to a shape layer; with another kind of layer the bubble would
    // get no outline or fill.
    return ca::ShapeLayer::layer();
}

ns::Ref<ns::BezierPath> KLFirstUseView::bubblePathForLabelWidth(double t)
{
    auto path = ns::BezierPath::withRoundedRect(ns::Rect{0, 0, t + kBubbleExtraWidth, kBodyHeight}, 8, 8);
    // Adds the pointer as a second closed shape on the body's top edge. For a label 100 wide the
    // body is 156 by 36, and the pointer leaves the edge at x 130, rises to between 40.5 and 41.5
    // and returns at x 146, inside the view's height of 43.
    path->moveTo(ns::Point{t + 30, kBodyHeight});
    path->lineTo(ns::Point{t + 36, 40.5});
    path->curveTo(ns::Point{t + 40, 40.5}, ns::Point{t + 37, 41.5}, ns::Point{t + 39, 41.5});
    path->lineTo(ns::Point{t + 46, kBodyHeight});
    path->closePath();
    return path;
}

void KLFirstUseView::constructView()
{
    ns::Ref<ns::Font> font = ns::Font::withName("SFProText-Regular", kFirstUseFontSize);
    // The named font may not be installed, so the system font of the same size stands in.
    if (!font)
        font = ns::Font::systemFont(kFirstUseFontSize);
    label_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kTextKey));
    label_->setIdentifier("firstUseLabel");
    label_->setEditable(false);
    label_->setBordered(false);
    label_->setFont(font);
    label_->setTextColor(NSColorFromHex(0x39394E));
    label_->sizeToFit();
    // The later positions hang on this width. With 100 the view becomes 156 by 43, the label runs
    // from 16 to 116, and the 16-point button sits at 126, leaving 14 points to the right edge.
    const double t = label_->frame().size.width;

    auto button = ns::make<KLIMOnlyImageButton>(ns::Rect{0, 0, kFirstUseButtonSide, kFirstUseButtonSide});
    button->setIdentifier("firstUseCloseButton");
    button->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MinYMargin);
    button->setKlAccessibilityLabel(KXBundleHelper::localizedString("Close"));
    button->setKlAccessibilityRoleDescription(KXBundleHelper::localizedString("button"));
    // The view owns the button and the button owns its handler, so a strong reference here would
    // keep all of them alive.
    const ns::Weak<KLFirstUseView> weak = ns::weakRef(this);
    button->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->closeView(sender);
    });
    button->setRadius(6);
    button->setImage(ns::Image::named("NewUI_Chats_Info_RemoveMember"));
    button->setAlternateImage(ns::Image::named("NewUI_Chats_Info_RemoveMember"));
    button->setHoverImage(ns::Image::named("NewUI_Chats_Info_RemoveMember_Highlight"));
    button->setHoverBackgroundColor(NSColorFromHex(0x747487));
    setCloseButton(button);

    // The layer must be asked for before layer() is read below.
    setWantsLayer(true);
    setFrame(ns::Rect{0, 0, t + kBubbleExtraWidth, kBubbleHeight});
    if (auto* shape = dynamic_cast<ca::ShapeLayer*>(layer())) {
        const ns::Ref<ns::BezierPath> bubble = bubblePathForLabelWidth(t);
        shape->setPath(bubble.get());
        shape->setFillColor(ns::Color::white());
        // Clipping to the bounds would cut off the shadow, which falls outside them.
        shape->setMasksToBounds(false);
        shape->setShadowColor(ns::Color::calibratedRGB(0.7, 0.7, 0.7));
        shape->setShadowRadius(6);
        shape->setShadowOffset(ns::Size{4, -4});
        shape->setShadowOpacity(hasShadow_ ? 1 : 0);
    }

    label_->setFrameOrigin(ns::Point{16, 10});
    addSubview(label_);
    closeButton_->setFrameOrigin(ns::Point{t + 26, 9});
    addSubview(closeButton_);
}

// Takes the old button out of the view but doesn't add the new one; constructView does that once
// it is placed.
void KLFirstUseView::setCloseButton(ns::Ref<KLIMOnlyImageButton> button)
{
    if (closeButton_ == button)
        return;
    if (closeButton_)
        closeButton_->removeFromSuperview();
    closeButton_ = std::move(button);
}

void KLFirstUseView::setHasShadow(bool shadow)
{
    // Kept in the field too, so that a choice made before there is a layer is applied by
    // constructView.
    hasShadow_ = shadow;
    if (ca::Layer* layer = this->layer())
        layer->setShadowOpacity(shadow ? 1 : 0);
}

void KLFirstUseView::closeView(ns::Object*)
{
    isClosed_ = true;
    setHidden(true);
    const ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(true, kNotFirstUserKey);
    defaults->synchronize();
}

void KLFirstUseView::cleanUp()
{
    // The handler is dropped before the button goes. A second call finds no button and just
    // repeats the removal from the superview.
    if (closeButton_) {
        closeButton_->setActionHandler(nullptr);
        closeButton_->cleanUp();
        closeButton_->removeFromSuperview();
        closeButton_.reset();
    }
    removeFromSuperview();
}
