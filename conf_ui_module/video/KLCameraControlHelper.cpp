#include "video/KLCameraControlHelper.h"

void KLCameraControlHelper::onRespondSwitchCamera() {}

void KLCameraControlHelper::onUserRequestedCameraControl(uint32_t) {}

void KLCameraControlHelper::onUserDeclinedCameraControl(uint32_t, int) {}

void KLCameraControlHelper::onUserApprovedCameraControl(uint32_t) {}

void KLCameraControlHelper::onUserGaveupCameraControl(uint32_t) {}
