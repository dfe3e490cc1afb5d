#include "im_bridge/KXDropBoxDeepLink.h"

#include "core/AppSinkRecords.h"

void KXDropBoxDeepLink::initWithDeepLinkInfo(const DataLunchRequest_s& info, int32_t chatEvent)
{
    chatEvent_ = chatEvent;
    snsType_ = info.nSnsType;
    email_ = info.strEmail;
    targetEmail_ = info.strTargetEmail;
    sessionId_ = info.strSessionID;
    uid_ = info.strUserID;
}

void KXDropBoxDeepLink::cleanUp()
{
    email_.clear();
    targetEmail_.clear();
    sessionId_.clear();
    uid_.clear();
}
