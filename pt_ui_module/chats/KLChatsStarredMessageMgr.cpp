#include "chats/KLChatsStarredMessageMgr.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"

KLChatsStarredMessageMgr::KLChatsStarredMessageMgr()
{
    pttrace::record("new KLChatsStarredMessageMgr");
}

KLChatsStarredMessageMgr::~KLChatsStarredMessageMgr()
{
    pttrace::record("delete KLChatsStarredMessageMgr");
}

KLChatsStarredMessageMgr* KLChatsStarredMessageMgr::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->starredMesssageMgr() : nullptr;
}

void KLChatsStarredMessageMgr::onStarMessageDataUpdate()
{
    pttrace::record("KLChatsStarredMessageMgr.onStarMessageDataUpdate()");
}

void KLChatsStarredMessageMgr::onStarMessagesDataSyncBackWithResult(int32_t result, const ns::Array& messages,
                                                                    const std::string& requestId)
{
    pttrace::record("KLChatsStarredMessageMgr.onStarMessagesDataSyncBackWithResult(" + std::to_string(result) + ", " +
                    ns::Value(messages).description() + ", " + requestId + ")");
}
