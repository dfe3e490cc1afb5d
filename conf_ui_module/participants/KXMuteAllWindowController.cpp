/*
 * Runs one reusable confirmation window for several host actions that all settle whether
 * participants may unmute themselves. Each public show method passes its type, texts and tick rule
 * to showWithWarning, which stores the type in warningType_ and fills the window. Nothing is sent
 * until onOKButtonClicked reads the box and that stored type. The check box is made once in
 * windowDidLoad, which must have run before a warning is filled in.
 */
#include "participants/KXMuteAllWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXHCWindowController.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"


namespace {

// Continue sends one of these two on every confirmation, whatever the warning type, and the check
// box picks which.
constexpr int32_t kMuteAllAllowUnmuteSelfCommand = 89;
constexpr int32_t kMuteAllForbidUnmuteSelfCommand = 90;
constexpr int32_t kMuteAllUserCommand = 49;
// Passed to UserCommand in the place of a single user's ID, so that the command addresses
// everybody.
constexpr uint32_t kMuteAllEveryUser = 0xFFFFFFFF;

KLAudioMgr* muteAllAudioMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

} // namespace

KXMuteAllWindowController::~KXMuteAllWindowController() = default;

void KXMuteAllWindowController::windowDidLoad()
{
    KXConfirmWindowController::windowDidLoad();
    ns::Window* window = this->window();
    // An existing check box means the set-up was done already; going on would put a second box
    // into the content view.
    if (!window || checkButton_)
        return;
    window->setTitle(KXBundleHelper::localizedString(kTitle));
    contentTextField()->setStringValue(KXBundleHelper::localizedString(kMessage));
    // The box is read only when the host confirms.
    checkButton_ = ns::Button::checkboxWithTitle(KXBundleHelper::localizedString(kAllowUnmuteTitle));
    checkButton_->setFrame(ns::Rect(kInset, kButtonBand + 10, 0, 24));
    // The frame above has zero width, so this gives the box its real size. It has to come before
    // the window width is worked out from that frame.
    checkButton_->sizeToFit();
    // The button keeps this handler and the controller keeps the button, so a strong capture would
    // form a cycle that holds both alive. A click that arrives after the controller is gone finds
    // the weak reference empty.
    checkButton_->setActionHandler([weak = weakSelf()](ns::Object*) {
        if (auto self = std::static_pointer_cast<KXMuteAllWindowController>(weak.lock()))
            self->onCheckButtonClicked();
    });
    window->contentView()->addSubview(checkButton_);
    okButton()->setTitle(KXBundleHelper::localizedString("Continue"));
    if (!KLProductBuildMgr::isBuildForKeloUs())
        logoImageView()->setImage(ns::Image::named("BrontelLogo"));
    // The window is as wide as the box and its margin.
    ns::Rect frame = window->frame();
    // The right edge of the box plus 10. A box starting at 20 and 300 wide would give 20 + 300 +
    // 10 = 330.
    frame.size.width = checkButton_->frame().origin.x + checkButton_->frame().size.width + 10;
    window->setFrame(frame, true);
    resetButtonSizeToFit();
}

// The common path of every alert. Title, text and tick are all set anew, because the window still
// holds those of its previous showing.
void KXMuteAllWindowController::showWithWarning(int type, const char* title, const char* message, bool tickAsAllowed)
{
    ns::Window* window = this->window();
    if (!window)
        return;
    auto protect = ns::protect(this);
    warningType_ = type;
    window->setTitle(KXBundleHelper::localizedString(title));
    contentTextField()->setStringValue(KXBundleHelper::localizedString(message));
    KLAudioMgr* audio = muteAllAudioMgr();
    // With tickAsAllowed false the box starts cleared. With it true the box follows the meeting's
    // current setting, and is ticked when there is no audio manager to ask.
    const bool allowUnmuteSelf = tickAsAllowed && (!audio || audio->isAllowParticipantUnmuteSelf());
    checkButton_->setState(allowUnmuteSelf ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    window->center();
    showWindow();
}

void KXMuteAllWindowController::showMuteAllAlert()
{
    showWithWarning(kMuteAllWarningType, kTitle, kMessage, true);
}

void KXMuteAllWindowController::showMuteOnEntryAlert()
{
    showWithWarning(kMuteOnEntryWarningType, kMuteOnEntryTitle, kMuteOnEntryMessage, true);
}

void KXMuteAllWindowController::showAudioSharingWarning(bool start)
{
    showWithWarning(start ? kAudioSharingStartWarningType : kAudioSharingStopWarningType, kTitle,
                    start ? kStartWarning : kStopWarning, false);
}

// The other alerts leave leaderId_ as it was, so it belongs to the current warning only while
// warningType_ is one of the two lead mode types.
void KXMuteAllWindowController::showLeadModeWarningWithUserId(int32_t userId, bool isStart)
{
    leaderId_ = userId;
    showWithWarning(isStart ? kLeadModeStartWarningType : kLeadModeStopWarningType, kTitle,
                    isStart ? kStartWarning : kStopWarning, false);
}

IRnxConfMgrAPI* KXMuteAllWindowController::getConfAPI() const
{
    return KLConfHelper::getConfApi();
}

IRnxShareAPI* KXMuteAllWindowController::getSharingAPI() const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api ? api->GetShareAPI() : nullptr;
}

IRnxAudioAPI* KXMuteAllWindowController::getAudioAPI() const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api ? api->GetAudioAPI() : nullptr;
}

IRnxVideoAPI* KXMuteAllWindowController::getVideoAPI() const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api ? api->GetVideoAPI() : nullptr;
}

void KXMuteAllWindowController::onOKButtonClicked()
{
    // Holds the controller until the end of the method, since close() may lead to its last outside
    // reference being dropped.
    auto protect = ns::protect(this);
    IRnxConfMgrAPI* api = getConfAPI();
    if (!api)
        return;
    const bool allow = checkButton_ && checkButton_->state() == ns::ControlStateValue::On;
    // The self-unmute rule goes to the core ahead of the mute command, so it is already settled
    // when everyone is muted.
    api->ConfCommand(allow ? kMuteAllAllowUnmuteSelfCommand : kMuteAllForbidUnmuteSelfCommand, 0);
    // The type is tested first, so other warnings never send the mute. A nonzero result means that
    // the core took the command, and only then is the participants panel told to show its tip.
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

void KXMuteAllWindowController::cleanUp()
{
    // The box is missing when the window was never loaded, in which case only the inherited
    // clean-up runs.
    if (checkButton_)
        checkButton_->setActionHandler({});
    KXConfirmWindowController::cleanUp();
}
