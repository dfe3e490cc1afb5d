// KXConfUIMgr: where the core's far-end camera events go.
#include "frame/loader/KXConfUIMgr.h"

#include "video/KLCameraControlHelper.h"
#include "video/KXConfVideoMgr.h"

KLCameraControlHelper* KXConfUIMgr::cameraRemoteController() const
{
    if (cameraRemoteController_)
        return cameraRemoteController_.get();
    KXConfVideoMgr* video = videoMgr();
    return video ? video->cameraControlHelper() : nullptr;
}
