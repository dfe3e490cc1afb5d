#pragma once
// KLQAUIMgr: the Q&A window of one meeting, created by the registry. So far
// it has the lifecycle the registry calls; the window comes with Q&A.

#include "ns/Object.h"

class KLQAUIMgr : public ns::Object {
public:
    // The Q&A settings or questions changed.
    virtual void reloadQAUI() {}
    virtual void resortAllQuestion() {}
    virtual void closeQAWindow() {}
    virtual void cleanUp() {}
};
