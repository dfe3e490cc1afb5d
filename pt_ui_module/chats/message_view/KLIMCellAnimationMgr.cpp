/*
 * Drives cell animations with two repeating timers, one for a set of registered cells and one for
 * a single voice message. Each registration is a key in a map whose value is the session it was
 * added under. Adding a key starts the normal timer and removing the last one stops it, so that
 * timer does not run over an empty map for long. On each tick the chats manager is asked to
 * advance the cells; it is looked up anew every time.
 */
#include "chats/message_view/KLIMCellAnimationMgr.h"

#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"

#include "ns/Timer.h"

#include <vector>

namespace {

ns::Ref<KLIMCellAnimationMgr>& sharedCellAnimationMgrRef()
{
    static ns::Ref<KLIMCellAnimationMgr> shared;
    return shared;
}

// Any missing link on the way from the loader gives null, which the tick handlers must expect.
KLChatsMgr* cellAnimationChatsMgr()
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr;
    return ui ? ui->chatsMgr() : nullptr;
}

} // namespace

KLIMCellAnimationMgr* KLIMCellAnimationMgr::sharedInstance()
{
    auto& shared = sharedCellAnimationMgrRef();
    if (!shared)
        shared = ns::make<KLIMCellAnimationMgr>();
    return shared.get();
}

void KLIMCellAnimationMgr::releaseInstance()
{
    auto& shared = sharedCellAnimationMgrRef();
    if (shared)
        shared->cleanUp();
    shared.reset();
}

KLIMCellAnimationMgr::~KLIMCellAnimationMgr()
{
    // Invalidating takes the repeating timers off their schedule; dropping the references alone
    // might not.
    if (normalTimer_)
        normalTimer_->invalidate();
    if (voiceTimer_)
        voiceTimer_->invalidate();
}

std::optional<KLIMCellAnimationMgr::Key> KLIMCellAnimationMgr::keyValueWithMsgId(const std::string& msgId,
                                                                           const std::string& sessionId,
                                                                           bool isSearchMode, bool isInfoPanel)
{
    // No key is made from an empty id, and the callers then do nothing. The two flags are part of
    // the key: message m1 of session s1 shown in both its list and the search view has two
    // entries, which come and go separately.
    if (msgId.empty() || sessionId.empty())
        return std::nullopt;
    return Key{msgId, sessionId, isSearchMode, isInfoPanel};
}

std::optional<std::string> KLIMCellAnimationMgr::msgIdFromKeyValue(const Key& key)
{
    if (key.msgId.empty() || key.sessionId.empty())
        return std::nullopt;
    return key.msgId;
}

std::optional<std::string> KLIMCellAnimationMgr::sessionIdFromKeyValue(const Key& key)
{
    if (key.msgId.empty() || key.sessionId.empty())
        return std::nullopt;
    return key.sessionId;
}

bool KLIMCellAnimationMgr::isCellAnimation(const std::string& msgId, const std::string& sessionId, bool isSearchMode,
                                           bool isInfoPanel) const
{
    const std::optional<Key> key = keyValueWithMsgId(msgId, sessionId, isSearchMode, isInfoPanel);
    return key && session2MsgDict_.count(*key);
}

void KLIMCellAnimationMgr::addImageCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId,
                                                          bool isSearchMode, bool isInfoPanel)
{
    const std::optional<Key> key = keyValueWithMsgId(msgId, sessionId, isSearchMode, isInfoPanel);
    if (!key)
        return;
    // Registering the same key again overwrites its entry without counting, so one removal is
    // enough however often it was added.
    session2MsgDict_[*key] = sessionId;
    startNormalTimer();
}

void KLIMCellAnimationMgr::removeKey(const std::optional<Key>& key)
{
    if (session2MsgDict_.empty() || !key)
        return;
    session2MsgDict_.erase(*key);
    // The last entry gone ends the timer; a later add starts a new one.
    if (session2MsgDict_.empty())
        stopNormalTimer();
}

void KLIMCellAnimationMgr::removeImageCellTimerWithMsgID(const std::string& msgId, const std::string& sessionId,
                                                         bool isSearchMode, bool isInfoPanel)
{
    removeKey(keyValueWithMsgId(msgId, sessionId, isSearchMode, isInfoPanel));
}

void KLIMCellAnimationMgr::removeCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId)
{
    if (sessionId.empty() || msgId.empty() || session2MsgDict_.empty())
        return;
    bool hasSession = false;
    // Looks at the stored session of each entry, and gives up early when none belongs to this one.
    for (const auto& [key, session] : session2MsgDict_)
        hasSession = hasSession || session == sessionId;
    if (!hasSession)
        return;
    removeImageCellTimerWithMsgID(msgId, sessionId, false, false);
    removeImageCellTimerWithMsgID(msgId, sessionId, true, false);
    // The starred list registers its cells under its own session id, so the message's session
    // would not find this entry. If an earlier removal already emptied the map, the remaining ones
    // return at once.
    removeImageCellTimerWithMsgID(msgId, kStarMessagesSessionID, false, false);
    // The information panel's starred row registers under the message's own
    // session; leaving it would keep the timer running for a row gone.
    removeImageCellTimerWithMsgID(msgId, sessionId, false, true);
}

void KLIMCellAnimationMgr::removeCellTimerWithSessionID(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    // Matches the map's value, so the session's entries go whichever flags they carry.
    std::erase_if(session2MsgDict_, [&](const auto& entry) { return entry.second == sessionId; });
    if (session2MsgDict_.empty())
        stopNormalTimer();
    // The voice message is kept outside the map and needs its own check; another session's voice
    // animation goes on.
    if (!voiceCellSessionID_.empty() && voiceCellSessionID_ == sessionId)
        stopVoiceAnimationTimer();
}

void KLIMCellAnimationMgr::addVoiceCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId)
{
    if (sessionId.empty() || msgId.empty())
        return;
    // Only one voice message is remembered. If the timer already runs it is kept, and its next
    // tick advances the new message.
    voiceCellSessionID_ = sessionId;
    voiceCellMsgID_ = msgId;
    startVoiceAnimationTimer();
}

void KLIMCellAnimationMgr::stopVoiceAnimationTimer()
{
    if (voiceTimer_)
        voiceTimer_->invalidate();
    voiceTimer_ = nullptr;
    voiceCellSessionID_.clear();
    voiceCellMsgID_.clear();
}

void KLIMCellAnimationMgr::startNormalTimer()
{
    // A second timer would double the pace, and the first could no longer be stopped once its
    // reference was overwritten.
    if (normalTimer_)
        return;
    normalTimer_ = ns::Timer::scheduledTimer(kNormalInterval, true, this, [this](ns::Timer&) { onNormalTimer(); });
}

void KLIMCellAnimationMgr::stopNormalTimer()
{
    if (normalTimer_)
        normalTimer_->invalidate();
    normalTimer_ = nullptr;
    // Clearing the map keeps entries and timer in step: none may stay registered without a timer
    // to advance it.
    session2MsgDict_.clear();
}

void KLIMCellAnimationMgr::startVoiceAnimationTimer()
{
    if (voiceTimer_)
        return;
    voiceTimer_ =
        ns::Timer::scheduledTimer(kVoiceInterval, true, this, [this](ns::Timer&) { onVoiceAnimationTimer(); });
}

void KLIMCellAnimationMgr::onNormalTimer()
{
    KLChatsMgr* chats = cellAnimationChatsMgr();
    // With nobody to advance the cells every registration is dropped, so cells must register again
    // to move later.
    if (!chats) {
        stopNormalTimer();
        return;
    }
    auto protect = ns::protect(this);
    // The keys are copied first because an update may add or remove registrations, and erasing the
    // current entry would break a loop over the map itself. An entry removed during the tick still
    // gets its update from the copy.
    std::vector<Key> snapshot;
    snapshot.reserve(session2MsgDict_.size());
    for (const auto& entry : session2MsgDict_)
        snapshot.push_back(entry.first);
    for (const Key& key : snapshot)
        chats->updateAnimationCellMsg(key.msgId, key.sessionId, true);
}

void KLIMCellAnimationMgr::onVoiceAnimationTimer()
{
    // Unlike the normal timer, this one keeps running while there is no chats manager and simply
    // skips the tick.
    if (KLChatsMgr* chats = cellAnimationChatsMgr())
        chats->updateAnimationCellMsg(voiceCellMsgID_, voiceCellSessionID_, true);
}

void KLIMCellAnimationMgr::cleanUp()
{
    session2MsgDict_.clear();
    stopNormalTimer();
    stopVoiceAnimationTimer();
}
