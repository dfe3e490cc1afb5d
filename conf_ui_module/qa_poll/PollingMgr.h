#pragma once
// PollingMgr: the process-wide poll manager. Each new meeting UI sends it
// init again, which binds it to that meeting; cleanUp at the meeting's
// teardown stops it. It answers from the core's poll interface whether the
// poll controls are offered and which poll is unfinished; the poll data,
// its callbacks and its timer come with polls.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class PollingMgr : public ns::Object {
public:
    // A poll as the core reports it: 1 running, 2 ended, 3 results shared.
    struct PollState {
        std::string pollId;
        int state = 0;
    };

    static PollingMgr* sharedInstance();
    static void resetForTesting();

    // Binds to the current meeting (also sent again for every meeting).
    void init() { bound_ = true; }
    void cleanUp() { bound_ = false; }
    bool isBound() const { return bound_; }

    // YES for a webinar host with the core's poll capability, for others
    // while a poll runs that they have not submitted yet or its results are
    // shared; NO without the core's poll interface.
    bool hasPollCapability() const;
    // This user hosts the meeting's polls.
    bool isWebinarHost() const;
    // The first poll that runs or whose results are shared; none without.
    std::optional<PollState> getUnfinishedPoll() const;
    // I pressed Submit for the running poll (cleared when its state changes).
    bool hasSubmitPolling() const { return hasSubmitPolling_; }
    void setHasSubmitPolling(bool submitted) { hasSubmitPolling_ = submitted; }

private:
    bool bound_ = false;
    bool hasSubmitPolling_ = false;
};
