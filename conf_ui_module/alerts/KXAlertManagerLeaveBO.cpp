// KXAlertManager: the leave-breakout-room window.
#include "alerts/KXAlertManager.h"

#include "breakout/KLLeaveBOWindowController.h"

void KXAlertManager::showLeaveBOAlert()
{
    auto protect = ns::protect(this);
    if (!leaveBOAlert_) {
        leaveBOAlert_ = ns::make<KLLeaveBOWindowController>();
        leaveBOAlert_->init();
    }
    auto window = leaveBOAlert_;
    // The controller is reused, so its contents are refreshed on every show, before the window
    // appears, in case the role has changed.
    window->updateUI();
    window->showWindow();
}

void KXAlertManager::releaseLeaveBOAlert()
{
    // Since the member is given up, the next showLeaveBOAlert builds a new controller.
    if (auto window = std::move(leaveBOAlert_))
        window->cleanUp();
}
