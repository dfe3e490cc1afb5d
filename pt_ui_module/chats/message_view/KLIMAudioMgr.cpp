#include "chats/message_view/KLIMAudioMgr.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "frame/KLPTUIMgr.h"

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
    if (handle == 0)
        return true;
    if (handle != currentHandle_)
        return false;
    currentHandle_ = -1;
    playingSessionID_.clear();
    playingMsgID_.clear();
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_VoicePlayEnded, nullptr,
                                                                 ns::Dict{{"handle", handle}});
    return true;
}

void KLIMAudioMgr::notifyAudioUIChanged()
{
    if (currentHandle_ == -1 || playingSessionID_.empty() || playingMsgID_.empty())
        return;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
        chats->updateAnimationCellMsg(playingMsgID_, playingSessionID_, true);
}

void KLIMAudioMgr::cleanUp()
{
    const std::string session = playingSessionID_;
    currentHandle_ = -1;
    playingSessionID_.clear();
    playingMsgID_.clear();
    if (!session.empty())
        KLIMCellAnimationMgr::sharedInstance()->removeCellTimerWithSessionID(session);
}
