#pragma once
// KLShareAudioMgr: sharing computer sound alone, owned by the share manager
// from initObjects to cleanUp. It starts and stops my computer-sound share
// in the core and asks a sharer to stop theirs; its fit bars and
// announcements come with the computer-sound share itself.

#include "ns/Object.h"

#include <cstdint>

class KLShareAudioMgr : public ns::Object {
public:
    // Starts sharing my computer sound alone in the core.
    void startPureComputerAudioShare();
    // Stops my computer-sound share in the core.
    void stopPureComputerAudioShare();
    // Asks that user to stop sharing computer sound.
    void requestStopPureComputerAudioShare(uint32_t userId);
    // The core's reports of computer-sound shares, mine and others'.
    // Least form: the fit bars and announcements of a computer-sound share
    // are not built, so these change nothing on screen yet.
    virtual void onStartSendPureComputerAudio() {}
    virtual void onStopSendPureComputerAudio() {}
    virtual void onStartViewPureComputerAudio(uint32_t) {}
    virtual void onStopViewPureComputerAudio(uint32_t) {}
    virtual void cleanUp() {}
};
