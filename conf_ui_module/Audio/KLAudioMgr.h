#pragma once
// KLAudioMgr: meeting audio of one meeting, owned by the registry. So far it
// is the entry the core's audio callbacks reach; the audio windows and tips
// are not built yet, so its operations do nothing.

#include "ns/Object.h"

class KLAudioMgr : public ns::Object {
public:
    // The main client's phone call status changed.
    virtual void onPTSIPStatusChanged();
    // Shows the low-speaker-volume tip.
    virtual void lowSpeakerVolumeDetected();

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void onConfReady() {}
    virtual void cleanUp() {}
};
