// KXConfVideoMgr: the far-end camera control it owns, as the active video
// reaches it.
#include "video/KXConfVideoMgr.h"

#include "video/KLCameraControlHelper.h"

void KXConfVideoMgr::hideCameraController()
{
    if (auto camera = cameraControlHelper_)
        camera->hideController();
}

void KXConfVideoMgr::updateRemoteCameraController(ns::View* parent, uint32_t userId)
{
    if (auto camera = cameraControlHelper_)
        camera->updateRemoteCameraController(parent, userId);
}
