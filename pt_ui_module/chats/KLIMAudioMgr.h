#pragma once
// KLIMAudioMgr: the one player of voice messages in conversations. It keeps
// the handle of the voice message playing (-1: none), so that the sound
// device's "finished" report for that handle ends it. Made on first use,
// released at module shutdown; main thread only.

#include "ns/Object.h"

#include <cstdint>

inline constexpr char kIM_VoicePlayEnded[] = "kIM_VoicePlayEnded";

class KLIMAudioMgr : public ns::Object {
public:
    static KLIMAudioMgr* sharedInstance();
    static void releaseShared();

    // The voice message now playing under handle.
    void setCurrentVoiceHandle(int64_t handle) { currentHandle_ = handle; }
    int64_t currentVoiceHandle() const { return currentHandle_; }
    // The sound of handle ended: YES and "kIM_VoicePlayEnded" (the handle
    // as "handle") when it was the current one, which is then cleared; NO
    // for another non-zero handle; YES for 0.
    bool audioVoiceEndWithHandle(int64_t handle);

private:
    int64_t currentHandle_ = -1;
};
