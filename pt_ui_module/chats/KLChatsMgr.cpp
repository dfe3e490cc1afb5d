#include "chats/KLChatsMgr.h"

#include "frame/PTModuleTrace.h"

KLChatsMgr::KLChatsMgr()
{
    pttrace::record("new KLChatsMgr");
}

KLChatsMgr::~KLChatsMgr()
{
    pttrace::record("delete KLChatsMgr");
}

void KLChatsMgr::onDidLogin()
{
    pttrace::record("KLChatsMgr.onDidLogin");
    ++didLogins_;
}

void KLChatsMgr::cleanUp()
{
    pttrace::record("KLChatsMgr.cleanUp");
    KLViewMgr::cleanUp();
}

void KLChatsMgr::changedDarkLightMode()
{
    ++darkLightChanges_;
}

void KLChatsMgr::openSessionWithId(const std::string& sessionId, const std::string& email)
{
    requestedSession_ = {sessionId, email};
}

bool KLChatsMgr::tryActiveSingleChatWindow(const std::string& sessionId)
{
    if (!undocked_.count(sessionId))
        return false;
    lastActivated_ = sessionId;
    return true;
}

void KLChatsMgr::setUndockedSession(const std::string& sessionId, bool undocked)
{
    if (undocked)
        undocked_.insert(sessionId);
    else
        undocked_.erase(sessionId);
}
