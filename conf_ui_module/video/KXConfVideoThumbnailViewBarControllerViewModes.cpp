// KXConfVideoThumbnailViewBarController: what the meeting window's view
// modes ask of the strip. Leaving the gallery refreshes the strip's users;
// the rest is the strip's own drawing (showing and stopping its videos),
// which it does not do yet, so those calls change nothing.
#include "video/KXConfVideoThumbnailViewBarController.h"

void KXConfVideoThumbnailViewBarController::startShowingVideoList() {}

void KXConfVideoThumbnailViewBarController::stopShowingVideoList() {}

void KXConfVideoThumbnailViewBarController::onSwitch2WallView(bool wall)
{
    if (!wall)
        updateVideoUsers();
}

void KXConfVideoThumbnailViewBarController::forceUpdateAllVideos(uint64_t) {}

void KXConfVideoThumbnailViewBarController::destroyAllRenders() {}
