#include "im_bridge/KXDropBoxDeepLink.h"

#include "core/AppSinkRecords.h"

void KXDropBoxDeepLink::initWithDeepLinkInfo(const DataLunchRequest_s& info, int32_t chatEvent)
{
    chatEvent_ = chatEvent;
    snsType_ = info.nSnsType;
    // Only non-empty texts are taken: an empty one leaves the field as it was.
    if (!info.strEmail.empty())
        email_ = info.strEmail;
    if (!info.strTargetEmail.empty())
        targetEmail_ = info.strTargetEmail;
    if (!info.strSessionID.empty())
        sessionId_ = info.strSessionID;
    if (!info.strUserID.empty())
        uid_ = info.strUserID;
}

void KXDropBoxDeepLink::cleanUp()
{
    email_.clear();
    targetEmail_.clear();
    sessionId_.clear();
    uid_.clear();
}
