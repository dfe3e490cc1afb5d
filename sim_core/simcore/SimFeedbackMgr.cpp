#include "simcore/SimFeedbackMgr.h"

#include "simcore/SimParticipantEvents.h"

namespace simcore {

void SimFeedbackMgr::ClearAllFeedback()
{
    site_.record(1, "ClearAllFeedback");
    lowerAllHands(site_.core(), true);
}

} // namespace simcore
