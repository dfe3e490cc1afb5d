/*
 * Gives the base opener its two callbacks at construction, for joining a meeting and for finding a
 * window.
 */
#include "chats/message_view/KLChatMessageOpener.h"

#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

KLChatMessageOpener::KLChatMessageOpener()
{
    setJoinMeetingHandler([](const std::string& url) { return KLNewCommonAPI::joinMeetingWithURL(url); });
    // Looked up on each call; null without a UI manager.
    setWindowForQuestions([]() -> ns::Window* {
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        return ui ? ui->responsibleWindow() : nullptr;
    });
}
