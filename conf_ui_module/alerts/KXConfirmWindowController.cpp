/*
 * Lays out a two-button confirmation window by hand and keeps it for reuse. init builds the views
 * once and ends in the virtual windowDidLoad, so size, class name and titles can come from a
 * subclass, which a constructor could not reach. Showing refits text and buttons, since both may
 * have changed since the last time. The buttons hold the controller weakly, and clicks arrive at
 * the virtual OK and Cancel methods.
 */
#include "alerts/KXConfirmWindowController.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kConfirmButtonMinWidth = 80;
constexpr double kConfirmButtonHeight = 25;
constexpr double kConfirmButtonGap = 10;
constexpr double kConfirmButtonY = 12;
}

KXConfirmWindowController::~KXConfirmWindowController() = default;

void KXConfirmWindowController::init()
{
    if (window_)
        return;
    const ns::Size size = contentSize();
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, size.width, size.height),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName(windowClassName());
    window_->setReleasedWhenClosed(false);
    ns::View* content = window_->contentView();
    logoImageView_ = ns::make<ns::ImageView>(
        ns::Rect(kInset, size.height - kInset - kLogoSize, kLogoSize, kLogoSize));
    content->addSubview(logoImageView_);
    // With the default 420 by 170 content the text starts at x = 20 + 48 + 12 = 80, is 320 wide
    // and spans y 110 to 150.
    const double textX = kInset + kLogoSize + 12;
    contentTextField_ = ns::TextField::wrappingLabelWithString(std::string());
    contentTextField_->setFrame(ns::Rect(textX, size.height - kInset - 40, size.width - textX - kInset, 40));
    contentTextField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    content->addSubview(contentTextField_);

    // The controller owns the buttons, so a strong capture in their handlers would form a cycle.
    // The locked pointer also keeps the controller alive until the click is handled.
    auto weak = weakSelf();
    auto call = [weak](bool ok) {
        return [weak, ok](ns::Object*) {
            auto self = std::static_pointer_cast<KXConfirmWindowController>(weak.lock());
            if (!self)
                return;
            if (ok)
                self->onOKButtonClicked();
            else
                self->onCancelButtonClicked();
        };
    };
    okButton_ = ns::Button::buttonWithTitle(std::string(), call(true));
    okButton_->setKeyEquivalent("\r");
    cancelButton_ = ns::Button::buttonWithTitle(std::string(), call(false));
    content->addSubview(okButton_);
    content->addSubview(cancelButton_);
    window_->orderOut();
    windowDidLoad();
}

void KXConfirmWindowController::windowDidLoad()
{
    if (!window_)
        return;
    logoImageView_->setImage(KLProductBuildMgr::isBuildForKeloapp() ? KXBundleHelper::getImageByName("kelo")
                                                                    : ns::Image::named("BrontelLogo"));
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    okButton_->setTitle(KXBundleHelper::localizedString("OK"));
    cancelButton_->setTitle(KXBundleHelper::localizedString("Cancel"));
    resetButtonSizeToFit();
}

void KXConfirmWindowController::showWindow()
{
    // The local reference keeps the window alive through the virtual resize calls below.
    auto window = window_;
    if (!window)
        return;
    window->setLevel(KLUtil::getPopUpWindowLevel());
    resetContentSizeToFit();
    resetButtonSizeToFit();
    window->makeKeyAndOrderFront();
}

void KXConfirmWindowController::resetContentSizeToFit()
{
    if (!contentTextField_)
        return;
    ns::Rect frame = contentTextField_->frame();
    // The wrap width must be set before the height is asked for, or the height would belong to
    // another line breaking. A text 60 high with its top at 150 ends up at y = 90.
    contentTextField_->setPreferredMaxLayoutWidth(frame.size.width);
    const double height = std::ceil(contentTextField_->intrinsicContentSize().height);
    // The text keeps its top edge and grows downward.
    frame.origin.y = ns::maxY(frame) - height;
    frame.size.height = height;
    contentTextField_->setFrame(frame);
}

void KXConfirmWindowController::resetButtonSizeToFit()
{
    if (!window_ || !okButton_ || !cancelButton_)
        return;
    double right = window_->contentView()->bounds().size.width - kInset;
    // OK comes first and so takes the right edge. In a 420 wide content with both titles short, OK
    // starts at 400 - 80 = 320 and Cancel at 310 - 80 = 230.
    for (const auto& button : {okButton_, cancelButton_}) {
        button->sizeToFit();
        const double width = std::max(kConfirmButtonMinWidth, std::ceil(button->frame().size.width));
        button->setFrame(ns::Rect(right - width, kConfirmButtonY, width, kConfirmButtonHeight));
        button->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
        right -= width + kConfirmButtonGap;
    }
}

void KXConfirmWindowController::close()
{
    if (auto window = window_)
        window->close();
}

void KXConfirmWindowController::cleanUp()
{
    // The buttons are null when init never ran. The window itself stays built, so a later init
    // returns early and does not restore the actions.
    for (const auto& button : {okButton_, cancelButton_}) {
        if (button)
            button->setActionHandler({});
    }
    close();
}
