#include "breakout/KLBreakoutSessionMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxBOMgrAPI.h"
#include "core/IRnxConfStatus.h"

bool KLBreakoutSessionMgr::isBOSession() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    return breakout && breakout->IsInBOSession() != 0;
}

bool KLBreakoutSessionMgr::isBOModerator() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    return breakout && breakout->IsBOModerator() != 0;
}

bool KLBreakoutSessionMgr::isMasterConfHost() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return status && status->IsUserHost(0) != 0;
}

bool KLBreakoutSessionMgr::canLeaveBOandReturnToMain() const
{
    return true;
}

void KLBreakoutSessionMgr::leaveBO()
{
    if (!isBOSession() || hadLeaved_)
        return;
    hadLeaved_ = true;
}
