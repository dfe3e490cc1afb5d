#include "participants/KXMuteAllWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXHCWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr double kMuteAllWindowWidth = 420;
constexpr double kMuteAllWindowHeight = 170;
constexpr double kMuteAllInset = 20;
constexpr double kMuteAllButtonBand = 50;
constexpr int32_t kMuteAllAllowUnmuteSelfCommand = 89;
constexpr int32_t kMuteAllForbidUnmuteSelfCommand = 90;
constexpr int32_t kMuteAllUserCommand = 49;
constexpr uint32_t kMuteAllEveryUser = 0xFFFFFFFF;

KLAudioMgr* muteAllAudioMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

} // namespace

KXMuteAllWindowController::~KXMuteAllWindowController() = default;

void KXMuteAllWindowController::init()
{
    if (window_)
        return;
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kMuteAllWindowWidth, kMuteAllWindowHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KXMuteAllWindow");
    window_->setReleasedWhenClosed(false);
    ns::View* content = window_->contentView();
    const double width = kMuteAllWindowWidth - 2 * kMuteAllInset;

    messageTextField_ = ns::TextField::wrappingLabelWithString(std::string());
    messageTextField_->setFrame(ns::Rect(kMuteAllInset, kMuteAllButtonBand + 50, width, 40));
    content->addSubview(messageTextField_);
    // The box is read only when the host confirms.
    checkButton_ = ns::Button::checkboxWithTitle(KXBundleHelper::localizedString(kAllowUnmuteTitle));
    checkButton_->setFrame(ns::Rect(kMuteAllInset, kMuteAllButtonBand + 10, width, 24));
    content->addSubview(checkButton_);

    auto weak = weakSelf();
    auto call = [weak](void (KXMuteAllWindowController::*step)()) {
        return [weak, step](ns::Object*) {
            if (auto self = std::static_pointer_cast<KXMuteAllWindowController>(weak.lock()))
                ((*self).*step)();
        };
    };
    okButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Continue"),
                                            call(&KXMuteAllWindowController::onOKButtonClicked));
    okButton_->setKeyEquivalent("\r");
    cancelButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Cancel"),
                                                call(&KXMuteAllWindowController::onCancelButtonClicked));
    okButton_->setFrame(ns::Rect(kMuteAllWindowWidth - kMuteAllInset - 100, 12, 100, 25));
    cancelButton_->setFrame(ns::Rect(kMuteAllWindowWidth - kMuteAllInset - 210, 12, 100, 25));
    content->addSubview(okButton_);
    content->addSubview(cancelButton_);
    window_->orderOut();
}

void KXMuteAllWindowController::showMuteAllAlert()
{
    auto window = window_;
    if (!window)
        return;
    warningType_ = kMuteAllWarningType;
    window->setTitle(KXBundleHelper::localizedString(kTitle));
    messageTextField_->setStringValue(KXBundleHelper::localizedString(kMessage));
    KLAudioMgr* audio = muteAllAudioMgr();
    const bool allowUnmuteSelf = !audio || audio->isAllowParticipantUnmuteSelf();
    checkButton_->setState(allowUnmuteSelf ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    window->center();
    window->makeKeyAndOrderFront();
}

void KXMuteAllWindowController::showMuteOnEntryAlert()
{
    auto window = window_;
    if (!window)
        return;
    warningType_ = kMuteOnEntryWarningType;
    window->setTitle(KXBundleHelper::localizedString(kMuteOnEntryTitle));
    messageTextField_->setStringValue(KXBundleHelper::localizedString(kMuteOnEntryMessage));
    KLAudioMgr* audio = muteAllAudioMgr();
    const bool allowUnmuteSelf = !audio || audio->isAllowParticipantUnmuteSelf();
    checkButton_->setState(allowUnmuteSelf ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    window->center();
    window->makeKeyAndOrderFront();
}

void KXMuteAllWindowController::onOKButtonClicked()
{
    auto protect = ns::protect(this);
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    const bool allow = checkButton_ && checkButton_->state() == ns::ControlStateValue::On;
    api->ConfCommand(allow ? kMuteAllAllowUnmuteSelfCommand : kMuteAllForbidUnmuteSelfCommand, 0);
    if (warningType_ == kMuteAllWarningType && api->UserCommand(kMuteAllUserCommand, kMuteAllEveryUser) != 0) {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
            plist->showMuteAllStatusTip();
    }
    if (warningType_ == kMuteOnEntryWarningType) {
        if (KLAudioMgr* audio = muteAllAudioMgr())
            audio->setMuteOnEntry(true);
    }
    close();
}

void KXMuteAllWindowController::onCancelButtonClicked()
{
    close();
}

void KXMuteAllWindowController::close()
{
    if (auto window = window_)
        window->close();
}

void KXMuteAllWindowController::cleanUp()
{
    for (const auto& button : {checkButton_, okButton_, cancelButton_}) {
        if (button)
            button->setActionHandler({});
    }
    close();
}
