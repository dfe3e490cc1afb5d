#pragma once
// KLDialInPadMgr: the dial-in keypad of one meeting, created by the
// registry. So far it has the lifecycle the registry calls.

#include "ns/Object.h"

class KLDialInPadMgr : public ns::Object {
public:
    virtual void cleanUp() {}
};
