#pragma once
// KLDialInPadMgr: the dial-in keypad of one meeting, created by the
// registry. So far it has the lifecycle the registry calls. Least form: the
// keypad window is not built yet, so it is never visible and showing,
// closing or naming it changes nothing.

#include "ns/Object.h"

#include <cstdint>

class KLDialInPadMgr : public ns::Object {
public:
    // A participant's dial-in name is known again; the keypad window.
    virtual void resetDialNameWithId(uint32_t) {}
    virtual bool isVisible() const { return false; }
    virtual void showDialInPadWindow() {}
    virtual void closeDialInPadWindow() {}
    virtual void userLeftById(uint32_t) {}

    virtual void cleanUp() {}
};
