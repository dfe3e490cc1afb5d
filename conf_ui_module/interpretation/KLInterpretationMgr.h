#pragma once
// KLInterpretationMgr: language interpretation of one meeting, created by the
// registry. So far it has the lifecycle the registry calls.

#include "ns/Object.h"

class KLInterpretationMgr : public ns::Object {
public:
    virtual void onHostChanged() {}
    // Someone's audio type (computer, telephone, none) changed.
    virtual void onAudioTypeChanged() {}
    virtual void cleanUp() {}
    // Silent mode was entered or left.
    virtual void onSwitchSilentMode() {}
    // The meeting window entered or left full screen.
    virtual void mainWindowDidEnterFullScreen() {}
    virtual void mainWindowDidExitFullScreen() {}
    // The meeting window showed or resized. Least form: the language
    // switcher window that follows it comes with interpretation.
    virtual void mainWindowDidShow() {}
    virtual void mainWindowDidResize() {}
};
