/*
 * Keeps the shared voice playback manager and announces the end of a voice message once, when the
 * handle given is the current one.
 */
#include "chats/KLIMAudioMgr.h"

#include "ns/NotificationCenter.h"

namespace {

ns::Ref<KLIMAudioMgr>& sharedAudioMgrRef()
{
    static ns::Ref<KLIMAudioMgr> shared;
    return shared;
}

} // namespace

KLIMAudioMgr* KLIMAudioMgr::sharedInstance()
{
    auto& shared = sharedAudioMgrRef();
    if (!shared)
        shared = ns::make<KLIMAudioMgr>();
    return shared.get();
}

void KLIMAudioMgr::releaseShared()
{
    sharedAudioMgrRef().reset();
}

bool KLIMAudioMgr::audioVoiceEndWithHandle(int64_t handle)
{
    // Handle 0 is accepted without posting anything.
    if (handle == 0)
        return true;
    if (handle != currentHandle_)
        return false;
    // Cleared before posting, so a repeated end for this handle returns false.
    currentHandle_ = -1;
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_VoicePlayEnded, nullptr,
                                                                 ns::Dict{{"handle", handle}});
    return true;
}
