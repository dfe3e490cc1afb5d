#pragma once
// KLCompanionMgr: companion mode (the meeting joined as a companion to
// another device), one per meeting, created by the registry. It turns each
// change of the mode, and the meeting's start in it, into one switch of the
// registry, which the meeting windows follow. No state of its own; main
// thread only.

#include "ns/Object.h"

class KLCompanionMgr : public ns::Object {
public:
    ~KLCompanionMgr() override;
    // The registry switches to the meeting's present mode.
    virtual void onCompanionModeChanged();
    // A meeting that starts in companion mode switches to it.
    virtual void onConfReady();
    virtual void cleanUp() {}
};
