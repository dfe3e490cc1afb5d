// KXConfMainWindow: the title bar's minimise button. Taken over when the
// meeting is ready, it shrinks the meeting into the minimal-video window
// instead of sending it to the Dock; the button's own action stays saved
// for silent mode and for a meeting on two monitors.
#include "frame/loader/KXConfMainWindow.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Control.h"

namespace {

constexpr const char* kMainWindowSharingMinimizeText = "You cannot minimize Kelo when you are sharing Kelo windows";

} // namespace

void KXConfMainWindow::redirectVideoMinimizeButtonAction()
{
    ns::Button* button = standardWindowButton(ns::WindowButton::Miniaturize);
    // The second test keeps the saved action genuine. Saving again after the takeover would store
    // this window's own action, and running the saved action would then call
    // onMinimizedButtonClicked again without end.
    if (!button || button->action() == kOnMinimizedButtonClicked)
        return;
    ns::Object* target = button->target();
    // Held weakly, so saving the target does not prolong its life; a button without a target
    // leaves this empty.
    minimizeTarget_ = target ? target->weakSelf() : ns::Weak<ns::Object>();
    minimizeAction_ = button->action();
    registerAction(kOnMinimizedButtonClicked, [this](const ns::Value&) { onMinimizedButtonClicked(); });
    button->setTarget(this);
    button->setAction(kOnMinimizedButtonClicked);
}

void KXConfMainWindow::onMinimizedButtonClicked()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // With no saved action both special cases below are skipped and the click goes on to minimal
    // video.
    const bool saved = !minimizeAction_.empty();
    auto performSaved = [this] {
        // The lock keeps the target alive during the call; if it has gone, the action is sent with
        // a null target.
        auto target = minimizeTarget_.lock();
        ns::sendAction(minimizeAction_, target.get(), standardWindowButton(ns::WindowButton::Miniaturize));
    };
    // Tested before the two-monitor case, so in silent mode the saved action runs even while
    // sharing.
    if (registry && registry->isInSilentMode() && saved) {
        performSaved();
        return;
    }
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (registry && registry->isDualMode() && aux && aux->isWindowVisible() && saved) {
        if (!KXConfHelper::sharedConfHelper()->isSendingSharing()) {
            performSaved();
            return;
        }
        if (auto alerts = ns::protect(registry->alertManager()))
            alerts->showCommonAlertWithUserId(0, 0, std::nullopt,
                                              KXBundleHelper::localizedString(kMainWindowSharingMinimizeText), nullptr,
                                              KXBundleHelper::localizedString("OK"), std::nullopt);
        // While sharing, the click ends here: neither the saved action nor minimal video runs,
        // even if there was no alert manager to explain it.
        return;
    }
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->enterMinimalViewMode();
}

void KXConfMainWindow::forgetMinimizeButtonAction()
{
    minimizeTarget_.reset();
    minimizeAction_.clear();
}
