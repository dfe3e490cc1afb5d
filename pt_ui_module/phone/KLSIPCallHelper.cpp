#include "phone/KLSIPCallHelper.h"

void KLSIPCallHelper::onSipCallSDKCheckUpdate(const OptionalText& version, const OptionalText& downloadURL,
                                              const OptionalText& releaseNote, const OptionalText& requestId,
                                              int32_t result)
{
    lastAnswer_ = SDKUpdateAnswer{version, downloadURL, releaseNote, requestId, result};
}

void KLSIPCallHelper::cleanUp()
{
    inCall_ = false;
    lastAnswer_.reset();
}
