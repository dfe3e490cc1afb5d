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

KLChatsMgr* cellAnimationChatsMgr()
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr;
    return ui ? ui->chatsMgr() : nullptr;
}

// The parts of a key split at the separator.
std::vector<std::string> cellAnimationKeyParts(const std::string& key)
{
    std::vector<std::string> parts;
    const std::string separator = KLIMCellAnimationMgr::kKeySeparator;
    size_t start = 0;
    for (size_t found = key.find(separator); found != std::string::npos; found = key.find(separator, start)) {
        parts.push_back(key.substr(start, found - start));
        start = found + separator.size();
    }
    parts.push_back(key.substr(start));
    return parts;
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
    if (normalTimer_)
        normalTimer_->invalidate();
    if (voiceTimer_)
        voiceTimer_->invalidate();
}

std::optional<std::string> KLIMCellAnimationMgr::keyValueWithMsgId(const std::string& msgId,
                                                                   const std::string& sessionId, bool isSearchMode,
                                                                   bool isInfoPanel)
{
    if (msgId.empty() || sessionId.empty())
        return std::nullopt;
    return msgId + kKeySeparator + sessionId + kKeySeparator + (isSearchMode ? "1" : "0") + kKeySeparator +
           (isInfoPanel ? "1" : "0");
}

std::optional<std::string> KLIMCellAnimationMgr::msgIdFromKeyValue(const std::string& key)
{
    const std::vector<std::string> parts = cellAnimationKeyParts(key);
    if (parts.size() < 2)
        return std::nullopt;
    return parts[0];
}

std::optional<std::string> KLIMCellAnimationMgr::sessionIdFromKeyValue(const std::string& key)
{
    const std::vector<std::string> parts = cellAnimationKeyParts(key);
    if (parts.size() < 2)
        return std::nullopt;
    return parts[1];
}

bool KLIMCellAnimationMgr::isCellAnimation(const std::string& msgId, const std::string& sessionId, bool isSearchMode,
                                           bool isInfoPanel) const
{
    const std::optional<std::string> key = keyValueWithMsgId(msgId, sessionId, isSearchMode, isInfoPanel);
    return key && session2MsgDict_.count(*key);
}

void KLIMCellAnimationMgr::addImageCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId,
                                                          bool isSearchMode, bool isInfoPanel)
{
    const std::optional<std::string> key = keyValueWithMsgId(msgId, sessionId, isSearchMode, isInfoPanel);
    if (!key)
        return;
    session2MsgDict_[*key] = sessionId;
    startNormalTimer();
}

void KLIMCellAnimationMgr::removeKey(const std::optional<std::string>& key)
{
    if (session2MsgDict_.empty() || !key)
        return;
    session2MsgDict_.erase(*key);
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
    for (const auto& [key, session] : session2MsgDict_)
        hasSession = hasSession || session == sessionId;
    if (!hasSession)
        return;
    removeImageCellTimerWithMsgID(msgId, sessionId, false, false);
    removeImageCellTimerWithMsgID(msgId, sessionId, true, false);
    removeImageCellTimerWithMsgID(msgId, kStarMessagesSessionID, false, false);
}

void KLIMCellAnimationMgr::removeCellTimerWithSessionID(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    std::erase_if(session2MsgDict_, [&](const auto& entry) { return entry.second == sessionId; });
    if (session2MsgDict_.empty())
        stopNormalTimer();
    if (!voiceCellSessionID_.empty() && voiceCellSessionID_ == sessionId)
        stopVoiceAnimationTimer();
}

void KLIMCellAnimationMgr::addVoiceCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId)
{
    if (sessionId.empty() || msgId.empty())
        return;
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
    if (normalTimer_)
        return;
    normalTimer_ = ns::Timer::scheduledTimer(kNormalInterval, true, this, [this](ns::Timer&) { onNormalTimer(); });
}

void KLIMCellAnimationMgr::stopNormalTimer()
{
    if (normalTimer_)
        normalTimer_->invalidate();
    normalTimer_ = nullptr;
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
    if (!chats) {
        stopNormalTimer();
        return;
    }
    auto protect = ns::protect(this);
    const std::map<std::string, std::string> snapshot = session2MsgDict_;
    for (const auto& [key, session] : snapshot)
        chats->updateAnimationCellMsg(msgIdFromKeyValue(key).value_or(std::string()),
                                      sessionIdFromKeyValue(key).value_or(std::string()), true);
}

void KLIMCellAnimationMgr::onVoiceAnimationTimer()
{
    if (KLChatsMgr* chats = cellAnimationChatsMgr())
        chats->updateAnimationCellMsg(voiceCellMsgID_, voiceCellSessionID_, true);
}

void KLIMCellAnimationMgr::cleanUp()
{
    session2MsgDict_.clear();
    stopNormalTimer();
    stopVoiceAnimationTimer();
}
