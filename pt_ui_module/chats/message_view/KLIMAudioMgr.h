#pragma once
// KLIMAudioMgr: the one player of voice messages in conversations. It keeps
// the handle of the voice message playing (-1: none), so that the sound
// device's "finished" report for that handle ends it. Made on first use,
// released at module shutdown; main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

inline constexpr char kIM_VoicePlayEnded[] = "kIM_VoicePlayEnded";

class KLIMAudioMgr : public ns::Object {
public:
    static KLIMAudioMgr* sharedInstance();
    static void releaseShared();

    // The voice message now playing under handle, and which message it is.
    void setCurrentVoiceHandle(int64_t handle, std::string sessionId = {}, std::string msgId = {})
    {
        currentHandle_ = handle;
        playingSessionID_ = std::move(sessionId);
        playingMsgID_ = std::move(msgId);
    }
    int64_t currentVoiceHandle() const { return currentHandle_; }
    // The sound of handle ended: YES and "kIM_VoicePlayEnded" (the handle
    // as "handle") when it was the current one, which is then cleared; NO
    // for another non-zero handle; YES for 0.
    bool audioVoiceEndWithHandle(int64_t handle);
    // The playing message's cell is told to animate (through the chats
    // manager); nothing while none plays.
    void notifyAudioUIChanged();
    // Stops playing: the handle and the message are forgotten and the
    // voice animation stops.
    void cleanUp();
    // Stops the voice message playing when it belongs to that session.
    void stopAudioWithSessionID(const std::string& sessionId)
    {
        if (!sessionId.empty() && sessionId == playingSessionID_)
            cleanUp();
    }
    const std::string& playingSessionID() const { return playingSessionID_; }
    const std::string& playingMsgID() const { return playingMsgID_; }

private:
    int64_t currentHandle_ = -1;
    std::string playingSessionID_;
    std::string playingMsgID_;
};
