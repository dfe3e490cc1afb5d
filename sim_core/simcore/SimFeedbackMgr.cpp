/*
 * Asks the answer site first with a default of 1, and lets sending or clearing change
 * participants' state only when the answer is not zero; counting works the other way round,
 * offering its own count as the default.
 */
#include "simcore/SimFeedbackMgr.h"

#include "simcore/SimCore.h"
#include "simcore/SimParticipantEvents.h"
#include "simcore/SimRnxConfMgrAPI.h"

namespace simcore {

int SimFeedbackMgr::SendFeedback(int32_t type)
{
    const int taken = site_.answerInt(0, "SendFeedback", {type}, 1);
    if (taken == 0)
        return 0;
    std::string ignored;
    setFeedback(site_.core(), site_.core().confApp().myUserId(), type, ignored);
    return taken;
}

int SimFeedbackMgr::ClearAllFeedback()
{
    const int taken = site_.answerInt(1, "ClearAllFeedback", {}, 1);
    if (taken != 0)
        lowerAllHands(site_.core(), true);
    return taken;
}

uint32_t SimFeedbackMgr::CountOfFeedback(int32_t type)
{
    uint32_t count = 0;
    for (const auto& user : site_.core().confApp().users()) {
        const int32_t shown = user->get(72).toInt32();
        // Type 0 matches nobody; with users showing 6, 9 and 2, type 11 counts two and type 2
        // counts one.
        if (type == 11 ? (shown >= 6 && shown <= 10) : (type != 0 && shown == type))
            ++count;
    }
    return uint32_t(site_.answerInt(2, "CountOfFeedback", {type}, int(count)));
}

} // namespace simcore
