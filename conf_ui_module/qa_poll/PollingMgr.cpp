/*
 * Answers poll questions by asking the core's poll interface at each call; only the bound and
 * submitted flags live here. The capability answer builds on the role check and the search for an
 * unfinished poll.
 */
#include "qa_poll/PollingMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxPollAPI.h"

namespace {

constexpr int kPollRunning = 1;
constexpr int kPollSharing = 3;

ns::Ref<PollingMgr>& instance()
{
    static ns::Ref<PollingMgr> mgr;
    return mgr;
}

} // namespace

PollingMgr* PollingMgr::sharedInstance()
{
    if (!instance())
        instance() = ns::make<PollingMgr>();
    return instance().get();
}

// Pointers got from sharedInstance must not be used after this; the next call there makes a new
// manager with both flags false.
void PollingMgr::resetForTesting()
{
    instance().reset();
}

bool PollingMgr::isWebinarHost() const
{
    IRnxPollAPI* poll = KLConfHelper::getPollApi();
    return poll && poll->IsWebinarHost() != 0;
}

std::optional<PollingMgr::PollState> PollingMgr::getUnfinishedPoll() const
{
    IRnxPollAPI* poll = KLConfHelper::getPollApi();
    if (!poll)
        return std::nullopt;
    const int32_t count = poll->GetPollingCount();
    for (int32_t i = 0; i < count; ++i) {
        IKeloPollingDoc* doc = poll->GetPollingByIndex(i);
        if (!doc)
            continue;
        const int state = doc->GetPollingState();
        if (state == kPollRunning || state == kPollSharing)
            return PollState{doc->GetPollingID(), state};
    }
    return std::nullopt;
}

bool PollingMgr::hasPollCapability() const
{
    IRnxPollAPI* poll = KLConfHelper::getPollApi();
    if (!poll)
        return false;
    if (isWebinarHost())
        return poll->HasPollCapability() != 0;
    const std::optional<PollState> unfinished = getUnfinishedPoll();
    if (!unfinished)
        return false;
    // For a non-host, state 1 gives true until hasSubmitPolling_ is set, while state 3 gives true
    // even after submitting.
    return unfinished->state == kPollSharing || !hasSubmitPolling_;
}
