#include "toolbar/KXConfToolbarController.h"

#include "frame/helpers/KXConfHelper.h"

void KXConfToolbarController::updateAudioButton(bool) {}

void KXConfToolbarController::updateBacktoSharingButton(bool)
{
    if (!KXConfHelper::sharedConfHelper()->isReceivingSharing2MainWnd())
        backToSharingShown_ = false;
}
