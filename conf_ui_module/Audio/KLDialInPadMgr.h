#pragma once
// KLDialInPadMgr: the dial-in keypad of one meeting, created by the
// registry. Showing and closing the keypad tell the meeting window's keypad
// items (the button container's and the second window's) which title to
// show. Least form: the keypad window itself is not built yet, so only
// whether it would be visible is kept, and naming it changes nothing.

#include "ns/Object.h"

#include <cstdint>

class KLDialInPadMgr : public ns::Object {
public:
    // A participant's dial-in name is known again; the keypad window.
    virtual void resetDialNameWithId(uint32_t) {}
    virtual bool isVisible() const { return visible_; }
    virtual void showDialInPadWindow();
    virtual void closeDialInPadWindow();
    virtual void userLeftById(uint32_t) {}

    virtual void cleanUp() {}

private:
    bool visible_ = false;
};
