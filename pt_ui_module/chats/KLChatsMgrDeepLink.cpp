// The Chats tab controller's deep links: a link names a contact or a
// channel and may carry an e-mail address; it is held while offline.
#include "chats/KLChatsMgr.h"

void KLChatsMgr::openSessionWithId(const std::string& sessionId, const std::string& email)
{
    requestedSession_ = {sessionId, email};
    openChatAfterOnlineWithsessionId(sessionId, email);
}

void KLChatsMgr::openChatAfterOnlineWithsessionId(const std::string& sessionId, const std::string& email)
{
    if (!isOnline_) {
        deepLinkChannelJid_ = sessionId;
        deepLinkEmail_ = email;
        return;
    }
    deepLinksTried_.emplace_back(sessionId, email);
    logCall("openChatAfterOnlineWithsessionId", {sessionId, email});
}
