#pragma once
// PollingMgr: the process-wide poll manager. Each new meeting UI sends it
// init again, which binds it to that meeting; cleanUp at the meeting's
// teardown stops it. So far it keeps whether it is bound; the poll data and
// its timer come with polls.

#include "ns/Object.h"

class PollingMgr : public ns::Object {
public:
    static PollingMgr* sharedInstance();
    static void resetForTesting();

    // Binds to the current meeting (also sent again for every meeting).
    void init() { bound_ = true; }
    void cleanUp() { bound_ = false; }
    bool isBound() const { return bound_; }

private:
    bool bound_ = false;
};
