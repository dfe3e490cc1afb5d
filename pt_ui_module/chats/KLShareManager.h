#pragma once
// KLShareManager: sharing one chat message or one file to another chat or
// channel, through the one share panel it keeps. Made by the UI manager at
// sign-in (its shareManager) and released at sign-out; the class-level
// entry points go to that one and do nothing while there is none. Every
// entry point refuses, silently, empty ids, an unknown message and a
// missing file. The panel shows over the given window, else the UI
// manager's responsible window. Main thread only.

#include "ns/Object.h"

#include <string>

class KLChatFileItem;
class KLChatFileItemInfo;
class KLShareViewController;
namespace ns {
class Window;
}


class KLShareManager : public ns::Object {
public:
    KLShareManager();
    ~KLShareManager() override;

    // The UI manager's manager; null before sign-in and after sign-out.
    static KLShareManager* shareInstance();

    // The shared manager's showShareMessagePannel; nothing without one.
    static void showShareMessagePannelBySessionId(const std::string& sessionId, const std::string& msgId,
                                                  ns::Window* window);
    void showShareMessagePannel(const std::string& sessionId, const std::string& msgId, ns::Window* window);
    // The shared manager's file share panel for a file list row's file, to
    // any chat; nothing without a manager or a file.
    static void showFileSharePannelForRow(const KLChatFileItemInfo* row, ns::Window* window);
    void showFileSharePannelByFileId(const std::string& webFileId, const std::string& sessionId, ns::Window* window);
    void showFileSharePannelBySessionID(const std::string& sessionId, const std::string& msgId, ns::Window* window);
    void showFileSharePannelByFileItem(const ns::Ref<KLChatFileItem>& fileItem, const std::string& sessionId,
                                       const std::string& msgId, ns::Window* window);

    // Made on first use and kept until cleanUp.
    KLShareViewController* shareViewController();
    bool hasShareViewController() const { return static_cast<bool>(shareViewController_); }
    void cleanUp();

private:
    void show(ns::Window* window);

    ns::Ref<KLShareViewController> shareViewController_;
};
