// KXConfVideoThumbnailViewBarController: what the meeting's event hub asks of
// the strip.
#include "video/KXConfVideoThumbnailViewBarController.h"

void KXConfVideoThumbnailViewBarController::activeSpeakerChanged() {}
