#include "chat/KXConfChatMgr.h"

int KXConfChatMgr::onCallbackGetDownloadLinkWithMessageID(const std::string&, bool)
{
    return 0;
}

void KXConfChatMgr::shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem*) {}
