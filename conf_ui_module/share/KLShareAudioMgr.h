#pragma once
// KLShareAudioMgr: sharing computer sound alone, owned by the share manager
// from initObjects to cleanUp. It starts and stops my computer-sound share
// in the core and asks a sharer to stop theirs, and turns the core's start
// and stop reports (mine and others') into the main meeting window's sound
// bars, a refreshed participant row and a spoken announcement. It keeps no
// state: the share interface, the bars and the participants list are asked
// for each time, so before the meeting window exists nothing happens.

#include "ns/Object.h"

#include <cstdint>

class KLFitBar;

// The announcements of computer-sound shares (the others' take the name).
inline constexpr const char* kYouStartAudioShareKey = "LN_Accessibility_You_Start_Audio_Share_21795";
inline constexpr const char* kYouStopAudioShareKey = "LN_Accessibility_You_Stop_Audio_Share_21795";
inline constexpr const char* kSomeoneStartAudioShareKey = "LN_Accessibility_Someone_Start_Aduio_Share_21795";
inline constexpr const char* kSomeoneStopAudioShareKey = "LN_Accessibility_Someone_Stop_Aduio_Share_21795";

class KLShareAudioMgr : public ns::Object {
public:
    // --- Requests to the core (nothing without the share interface) -------------------

    // Starts sharing my computer sound alone; the core reports the start.
    void startPureComputerAudioShare();
    // Stops my computer-sound share.
    void stopPureComputerAudioShare();
    // Asks that user to stop sharing computer sound.
    void requestStopPureComputerAudioShare(uint32_t userId);

    // --- The core's reports ---------------------------------------------------------

    // My share started (stopped): the sending bar attaches (detaches), my
    // row is refreshed and the change is logged and announced.
    virtual void onStartSendPureComputerAudio();
    virtual void onStopSendPureComputerAudio();
    // Another user's share started (stopped): the received-sound bar
    // attaches (detaches), that user's row changes and, when the name is
    // known, the change is announced with it. Nothing for a view-only user,
    // nor for a start by a user the meeting does not know.
    virtual void onStartViewPureComputerAudio(uint32_t userId);
    virtual void onStopViewPureComputerAudio(uint32_t userId);
    // Nothing to release: the manager keeps no state.
    virtual void cleanUp() {}

    // The main meeting window's sending bar / received-sound bar (type 3);
    // null before that window exists.
    static KLFitBar* getSharingAudioFitBar();
    static KLFitBar* getViewingAuidoFitBar();

private:
    void onMySoundShare(bool started);
    void onOthersSoundShare(uint32_t userId, bool started);
};
