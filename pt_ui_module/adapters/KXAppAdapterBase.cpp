#include "adapters/KXAppAdapterBase.h"

#include "frame/CCVPTUI.h"

ICVPTAppAPI* KXAppAdapterBase::getptAppAPI()
{
    CCVPTUI* sink = GetCVPTUI();
    return sink ? sink->GetPTAppAPI() : nullptr;
}
