#include "im_bridge/KLIMMessageHelper.h"

#include "frame/PTModuleTrace.h"

void KLIMMessageHelper::onDeviceStatusChanged(int32_t status, int32_t result, int32_t handle)
{
    if (status == 0 && result == 1)
        voiceHandles_.erase(handle);
}

void KLIMMessageHelper::cleanup()
{
    pttrace::record("KLIMMessageHelper.cleanup");
    voiceHandles_.clear();
}
