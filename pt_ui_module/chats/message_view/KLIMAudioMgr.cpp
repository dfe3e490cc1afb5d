/*
 * Starts, stops and tracks a single voice playback through the core's audio interface. The handle
 * tells whether something plays, while the two ids tell whose cell to reset; they change at
 * different moments, so the ids alone prove nothing. Playing stores the ids and then the handle,
 * and the end report or a stop for one message resets the cell through notifyAudioUIChanged, which
 * forgets the ids.
 */
#include "chats/message_view/KLIMAudioMgr.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "frame/KLPTHelper.h"
#include "frame/KLPTUIMgr.h"

#include "core/IRnxAudioAPI.h"

#include "ns/FileManager.h"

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

void KLIMAudioMgr::releaseInstance()
{
    auto& shared = sharedAudioMgrRef();
    if (shared)
        shared->cleanUp();
    shared.reset();
}

bool KLIMAudioMgr::playAudioWithAudioFile(const std::string& path, const std::string& sessionId,
                                          const std::string& msgId)
{
    // All checks come before the running playback is touched, so a refused request leaves it
    // playing.
    if (path.empty() || sessionId.empty() || msgId.empty())
        return false;
    if (!ns::FileManager::defaultManager().fileExists(path))
        return false;
    IRnxAudioAPI* audio = KLPTHelper::getAudioApi();
    if (!audio)
        return false;
    auto protect = ns::protect(this);
    if (isHoldingPlayback()) {
        stopAudio();
        // Must run before the new ids are stored; otherwise the reset would go to the new
        // message's cell instead of the old one's.
        notifyAudioUIChanged();
    }
    sessionID_ = sessionId;
    messageID_ = msgId;
    uint32_t handle = kRnxAudioNoHandle;
    const int started = audio->PlaySoundFile(Rnx::CStringT<char>(path.c_str()), &handle);
    // The handle counts only when the core returns non-zero: result 1 with handle 7 stores 7,
    // result 0 stores kNoAudioHandle. The ids stay set after a failed start.
    audioHandle_ = started != 0 ? uint64_t(handle) : kNoAudioHandle;
    return isHoldingPlayback();
}

bool KLIMAudioMgr::isPlayingWithSessionID(const std::string& sessionId, const std::string& msgId) const
{
    // The handle is checked first because ids can remain after a failed start or a stop by
    // session.
    return isHoldingPlayback() && !sessionId.empty() && !msgId.empty() && !sessionID_.empty() &&
           !messageID_.empty() && sessionId == sessionID_ && msgId == messageID_;
}

void KLIMAudioMgr::stopAudioWithSessionID(const std::string& sessionId, const std::string& msgId)
{
    if (!isPlayingWithSessionID(sessionId, msgId))
        return;
    auto protect = ns::protect(this);
    stopAudio();
    notifyAudioUIChanged();
}

void KLIMAudioMgr::stopAudioWithSessionID(const std::string& sessionId)
{
    if (!isHoldingPlayback() || sessionId.empty() || sessionID_.empty() || messageID_.empty())
        return;
    if (sessionId == sessionID_)
        stopAudio();
}

void KLIMAudioMgr::stopAudio()
{
    if (!isHoldingPlayback())
        return;
    IRnxAudioAPI* audio = KLPTHelper::getAudioApi();
    if (!audio)
        return;
    // The handle is dropped only on a non-zero answer. If the core refuses, it stays held, so a
    // later end report for it still matches.
    if (audio->StopPlaySound(uint32_t(audioHandle_)) != 0)
        audioHandle_ = kNoAudioHandle;
}

void KLIMAudioMgr::notifyAudioUIChanged()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatsMgr() : nullptr;
    // Without a chats manager no cell can be reached, and the ids are kept.
    if (!chats)
        return;
    auto protect = ns::protect(this);
    // Copies: the ids are forgotten below, and the update may call back.
    const std::string messageId = messageID_;
    const std::string sessionId = sessionID_;
    chats->updateAnimationCellMsg(messageId, sessionId, false);
    // The cell's timer has to stop as well, or its next tick would set the cell moving again.
    KLIMCellAnimationMgr::sharedInstance()->stopVoiceAnimationTimer();
    messageID_.clear();
    sessionID_.clear();
}

bool KLIMAudioMgr::audioVoiceEndWithHandle(uint64_t handle)
{
    // Only the playback held ends: a report for another sound, or one
    // without a handle (0), must not reset a cell that still plays.
    if (!isHoldingPlayback() || handle != audioHandle_)
        return false;
    // The update below may call back and release the shared instance; this keeps the object alive
    // until the handle is written.
    auto protect = ns::protect(this);
    notifyAudioUIChanged();
    audioHandle_ = kNoAudioHandle;
    return true;
}

void KLIMAudioMgr::cleanUp()
{
    // The cell is not told here; only the core is asked to stop.
    stopAudio();
    sessionID_.clear();
    messageID_.clear();
}
