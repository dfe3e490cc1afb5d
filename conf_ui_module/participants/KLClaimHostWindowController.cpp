#include "participants/KLClaimHostWindowController.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {
constexpr double kClaimHostWidth = 400;
constexpr double kClaimHostHeight = 200;
}

KLClaimHostWindowController::~KLClaimHostWindowController() = default;

void KLClaimHostWindowController::init()
{
    if (window_)
        return;
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kClaimHostWidth, kClaimHostHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KLClaimHostWindow");
    window_->setReleasedWhenClosed(false);
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    window_->setTitle(KXBundleHelper::localizedString(kTitle));
    ns::View* content = window_->contentView();
    hostKeyLabel_ = ns::TextField::labelWithString(KXBundleHelper::localizedString("Enter the Host Key to claim host role"));
    hostKeyLabel_->setFrame(ns::Rect(20, 160, 360, 20));
    hostKeyTextField_ = ns::TextField::textFieldWithString(std::string());
    hostKeyTextField_->setFrame(ns::Rect(20, 125, 240, 24));
    hostKeyTipLabel_ = ns::TextField::labelWithString(std::string());
    hostKeyTipLabel_->setFrame(ns::Rect(20, 100, 360, 18));
    auto weak = weakSelf();
    auto call = [weak](bool ok) {
        return [weak, ok](ns::Object*) {
            auto self = std::static_pointer_cast<KLClaimHostWindowController>(weak.lock());
            if (!self)
                return;
            if (ok)
                self->onOKButtonClicked();
            else
                self->onCancelButtonClicked();
        };
    };
    okButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString(kTitle), call(true));
    okButton_->setFrame(ns::Rect(267, 125, 113, 24));
    cancelButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Login to Claim Host"), call(false));
    cancelButton_->setFrame(ns::Rect(110, 45, 180, 24));
    for (const auto& view : std::initializer_list<ns::Ref<ns::View>>{hostKeyLabel_, hostKeyTextField_, hostKeyTipLabel_,
                                                                     okButton_, cancelButton_})
        content->addSubview(view);
    resetClaimHostKeyView();
    window_->orderOut();
}

void KLClaimHostWindowController::resetClaimHostKeyView()
{
    if (!window_)
        return;
    okButton_->setHidden(true);
    hostKeyTipLabel_->setStringValue(KXBundleHelper::localizedString(kKeyTip));
    hostKeyTipLabel_->setTextColor(ns::Color::calibratedRGB(58 / 255.0, 58 / 255.0, 58 / 255.0));
    hostKeyTextField_->setEnabled(true);
    hostKeyTextField_->setStringValue(std::string());
}

void KLClaimHostWindowController::showHostKeyError(const std::string& text)
{
    if (!window_)
        return;
    okButton_->setHidden(false);
    hostKeyTextField_->setEnabled(true);
    if (text.empty())
        return;
    hostKeyTipLabel_->setStringValue(text);
    hostKeyTipLabel_->setTextColor(ns::Color::calibratedRGB(1, 27 / 255.0, 39 / 255.0));
}

void KLClaimHostWindowController::onOKButtonClicked()
{
    if (window_)
        window_->close();
}

void KLClaimHostWindowController::onCancelButtonClicked()
{
    if (window_)
        window_->close();
}

void KLClaimHostWindowController::cleanUp()
{
    for (const auto& button : {okButton_, cancelButton_}) {
        if (button)
            button->setActionHandler({});
    }
    if (auto window = window_)
        window->close();
}
