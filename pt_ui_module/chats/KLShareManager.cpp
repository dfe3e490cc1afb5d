#include "chats/KLShareManager.h"

#include "frame/PTModuleTrace.h"

KLShareManager::KLShareManager()
{
    pttrace::record("new KLShareManager");
}

KLShareManager::~KLShareManager()
{
    pttrace::record("delete KLShareManager");
}

// Least form: the share panel is not built yet, so nothing is shown.
void KLShareManager::showShareMessagePannelBySessionId(const std::string& /*sessionId*/, const std::string& /*msgId*/,
                                                       ns::Window* /*window*/)
{
}

// Least form: the share panel is not built yet, so nothing is shown.
void KLShareManager::showFileSharePannelBySessionID(const std::string& /*sessionId*/, const std::string& /*msgId*/,
                                                    ns::Window* /*window*/)
{
}
