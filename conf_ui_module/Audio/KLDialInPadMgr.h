#pragma once
// KLDialInPadMgr: the dial-in keypad of one meeting, created by the
// registry, which calls cleanUp before releasing it. It owns the keypad's
// window controller for the whole meeting and forwards to it; showing and
// closing the keypad tell the meeting windows' keypad items which title to
// show.

#include "ns/Object.h"

#include <cstdint>

class KLDialInPadWindowController;

class KLDialInPadMgr : public ns::Object {
public:
    KLDialInPadMgr();
    ~KLDialInPadMgr() override;

    // The keypad titles itself for that room system.
    virtual void resetDialNameWithId(uint32_t userId);
    // The keypad window exists and is visible.
    virtual bool isVisible() const;
    virtual void showDialInPadWindow();
    virtual void closeDialInPadWindow();
    // A participant left: the keypad lets go of him (and closes) when he was its target.
    virtual void userLeftById(uint32_t userId);

    virtual void cleanUp();

    KLDialInPadWindowController* dialPadWindowController() const { return dialPadWindowController_.get(); }

private:
    ns::Ref<KLDialInPadWindowController> dialPadWindowController_;
};
