#include "breakout/KLBreakoutSessionMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxBOMgrAPI.h"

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
