/*
 * Builds the panel on first use and then switches one set of parts between its states. view()
 * creates the icon, label and retry button, styles them once through awakeFromNib, and lets
 * setType choose what shows and where it goes. A click on the retry button runs through retry to
 * the delegate. The type may be set before the view exists, since it is kept and applied when the
 * view is built.
 */
#include "chats/message_view/KLChatLoadingInfoViewCtrl.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"

namespace {

// The panel as it is first made; its owner sizes it.
constexpr double kLoadingInfoWidth = 250;
constexpr double kLoadingInfoHeight = 200;
constexpr double kLoadingInfoIconSize = 48;
constexpr double kLoadingInfoFontSize = 13;

std::string loadingInfoText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

void KLChatLoadingInfoViewCtrl::init()
{
    view();
}

ns::View* KLChatLoadingInfoViewCtrl::view()
{
    if (view_)
        return view_.get();
    view_ = ns::make<ns::View>(ns::Rect(0, 0, kLoadingInfoWidth, kLoadingInfoHeight));
    view_->setIdentifier("loadingInfoView");
    // With the first size this is (250 - 48) / 2 = 101 across and 200 / 2 + 10 = 110 in y.
    imageView_ = ns::make<ns::ImageView>(
        ns::Rect((kLoadingInfoWidth - kLoadingInfoIconSize) / 2, kLoadingInfoHeight / 2 + kTextRaise,
                 kLoadingInfoIconSize, kLoadingInfoIconSize));
    // All four margins flex, so the icon keeps its size and its relative place when the owner
    // resizes the panel.
    imageView_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                    ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    infoField_ = ns::TextField::labelWithString("");
    infoField_->setIdentifier("loadingInfoField");
    infoField_->setFont(ns::Font::systemFont(kLoadingInfoFontSize));
    infoField_->setAlignment(ns::TextAlignment::Center);
    // The button holds this closure and the controller holds the button, so a strong reference
    // here would keep the controller alive for ever.
    const ns::Weak<KLChatLoadingInfoViewCtrl> weak = ns::weakRef(this);
    retryButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->retry(sender);
    });
    retryButton_->setIdentifier("loadingInfoRetry");
    view_->addSubview(imageView_);
    view_->addSubview(infoField_);
    view_->addSubview(retryButton_);
    // Styling must precede setType, which reads the retry button's fitted size to centre the error
    // line.
    awakeFromNib();
    setType(type_);
    return view_.get();
}

void KLChatLoadingInfoViewCtrl::awakeFromNib()
{
    view_->setWantsLayer(true);
    if (ca::Layer* layer = view_->layer()) {
        layer->setBackgroundColor(ns::Color::white(1.0, kBackgroundAlpha));
        layer->setCornerRadius(kCornerRadius);
    }
    imageView_->setImage(KXBundleHelper::getImageByName("ic_contents"));
    retryButton_->setAttributedTitle(ns::AttributedString::create(
        loadingInfoText("Retry?"),
        ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kRetryFontSize))},
                 {ns::ForegroundColorAttributeName, ns::Value(ns::Color::rgb(45 / 255.0, 140 / 255.0, 1.0, 1.0))}}));
    // The link draws no bezel: the panel shows through it.
    retryButton_->setBordered(false);
    retryButton_->sizeToFit();
}

void KLChatLoadingInfoViewCtrl::setType(uint64_t type)
{
    type_ = type;
    // An unknown type leaves the last shown state on screen.
    if (!view_ || type > kTypeNoContent)
        return;
    const char* key = type == kTypeLoading ? "Loading..." : type == kTypeLoadingError ? "Loading error," : "No content.";
    retryButton_->setHidden(type != kTypeLoadingError);
    imageView_->setHidden(type != kTypeLoading);
    infoField_->setStringValue(loadingInfoText(key));
    infoField_->sizeToFit();
    // Positions come from the bounds at this moment, so setting the type again after a resize
    // centres the text anew.
    const ns::Size size = view_->bounds().size;
    const ns::Size text = infoField_->frame().size;
    if (type == kTypeLoading) {
        infoField_->setFrameOrigin({(size.width - text.width) / 2, imageView_->frame().origin.y - kTextBelowIcon});
        return;
    }
    const double y = (size.height - text.height) / 2 + kTextRaise;
    if (type == kTypeNoContent) {
        infoField_->setFrameOrigin({(size.width - text.width) / 2, y});
        return;
    }
    const ns::Size button = retryButton_->frame().size;
    // In a panel 250 wide, a text of 90 and a button of 50 start the text at x = 55 and the button
    // at 55 + 90 + 2 = 147.
    const double x = (size.width - text.width - button.width) / 2;
    infoField_->setFrameOrigin({x, y});
    retryButton_->setFrameOrigin({x + text.width + kRetryGap, (size.height - button.height) / 2 + kTextRaise});
}

void KLChatLoadingInfoViewCtrl::retry(ns::Object* /*sender*/)
{
    // The delegate may let go of the panel during the call.
    auto protect = ns::protect(this);
    if (KLChatLoadingInfoViewDelegate* delegate = delegate_)
        delegate->onRetryOperation(this);
}
