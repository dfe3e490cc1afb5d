#pragma once
// KXConfVideoMgr: the video of one meeting, owned by the registry. So far it
// answers whether projector mode is on, from the meeting core; the camera,
// preview and active-video handling are not built yet.

#include "ns/Object.h"

class KXConfVideoMgr : public ns::Object {
public:
    // Meeting slot 40 non-zero; NO without the meeting interface.
    bool isProjectMode() const;
    // My user's video status has a source and is sending; NO without me.
    bool isMyVideoTurnOn() const;
};
