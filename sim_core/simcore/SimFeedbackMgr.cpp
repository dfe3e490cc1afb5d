#include "simcore/SimFeedbackMgr.h"

#include "simcore/SimCore.h"
#include "simcore/SimParticipantEvents.h"
#include "simcore/SimRnxConfMgrAPI.h"

namespace simcore {

void SimFeedbackMgr::ClearAllFeedback()
{
    site_.record(1, "ClearAllFeedback");
    lowerAllHands(site_.core(), true);
}

uint32_t SimFeedbackMgr::CountOfFeedback(int32_t type)
{
    uint32_t count = 0;
    for (const auto& user : site_.core().confApp().users()) {
        const int32_t shown = user->get(72).toInt32();
        if (type == 11 ? (shown >= 6 && shown <= 10) : (type != 0 && shown == type))
            ++count;
    }
    return uint32_t(site_.answerInt(2, "CountOfFeedback", {type}, int(count)));
}

} // namespace simcore
