#include "phone/KLSIPCallHelper.h"

#include "frame/PTModuleTrace.h"

void KLSIPCallHelper::onSipCallSDKCheckUpdate(const OptionalText& version, const OptionalText& downloadURL,
                                              const OptionalText& releaseNote, const OptionalText& requestId,
                                              int32_t result)
{
    lastAnswer_ = SDKUpdateAnswer{version, downloadURL, releaseNote, requestId, result};
}

void KLSIPCallHelper::cleanUp()
{
    pttrace::record("KLSIPCallHelper.cleanUp");
    inCall_ = false;
    lastAnswer_.reset();
}

void KLSIPCallHelper::onKeloLogoutFinished()
{
    pttrace::record("KLSIPCallHelper.onKeloLogoutFinished");
    inCall_ = false;
    lastAnswer_.reset();
}
