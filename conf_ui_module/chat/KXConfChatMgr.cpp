#include "chat/KXConfChatMgr.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"

int KXConfChatMgr::onCallbackGetDownloadLinkWithMessageID(const std::string&, bool)
{
    return 0;
}

void KXConfChatMgr::shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem*) {}

void KXConfChatMgr::setUnread(int count)
{
    if (count == unread_)
        return;
    unread_ = count;
    if (count > 0)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->cleanChatUnreadBadge();
}
