#pragma once
// KLIMAudioMgr: the one player of voice messages in the module. At most one
// message plays at a time, across every session and window: playing
// another stops the first and resets its cell. Playback runs through the
// meeting core's audio interface, which gives a handle for it; the core's
// end-of-playback report for that handle (the device status, through the
// messenger bridge) ends it. Made on first use, released at module
// shutdown (releaseInstance cleans up first); main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLIMAudioMgr : public ns::Object {
public:
    // The handle of no playback.
    static constexpr uint64_t kNoAudioHandle = 0xFFFFFFFF;

    // --- Lifecycle ----------------------------------------------------------------------------
    static KLIMAudioMgr* sharedInstance();
    // cleanUp, then the player is released and forgotten.
    static void releaseInstance();
    // Stops the playback and forgets the message.
    void cleanUp();

    // --- Playing ------------------------------------------------------------------------------
    // Plays the voice file of a message, stopping (and resetting the cell
    // of) any other first. Nothing for an empty argument, a missing file or
    // a missing core or audio interface. YES only when the core started it.
    bool playAudioWithAudioFile(const std::string& path, const std::string& sessionId, const std::string& msgId);
    // A playback is held and it is that message's.
    bool isPlayingWithSessionID(const std::string& sessionId, const std::string& msgId) const;
    // Stops that message (when it plays) and resets its cell.
    void stopAudioWithSessionID(const std::string& sessionId, const std::string& msgId);
    // Stops whatever of that session plays, leaving the cell alone (the
    // session is going away).
    void stopAudioWithSessionID(const std::string& sessionId);
    // The core reports the end of the playback of handle: YES only for the
    // handle held, which is then dropped and its cell reset.
    bool audioVoiceEndWithHandle(uint64_t handle);

    // --- Internal steps -----------------------------------------------------------------------
    // Asks the core to stop the held playback; dropped once it says it stopped.
    void stopAudio();
    // The remembered message's cell stops animating; both ids are forgotten.
    void notifyAudioUIChanged();

    // --- State --------------------------------------------------------------------------------
    uint64_t audioHandle() const { return audioHandle_; }
    const std::string& sessionID() const { return sessionID_; }
    const std::string& messageID() const { return messageID_; }

private:
    bool isHoldingPlayback() const { return audioHandle_ != kNoAudioHandle; }

    uint64_t audioHandle_ = kNoAudioHandle;
    std::string sessionID_;
    std::string messageID_;
};
