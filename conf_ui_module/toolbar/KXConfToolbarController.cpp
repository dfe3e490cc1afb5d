#include "toolbar/KXConfToolbarController.h"

void KXConfToolbarController::updateAudioButton(bool) {}
