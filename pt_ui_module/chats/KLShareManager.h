#pragma once
// KLShareManager: sharing of chat content, made by the UI manager at sign-in
// (its shareManager) and released at sign-out.
//
// So far it shares nothing; it joins with the chat message view.

#include "ns/Object.h"

#include <string>

namespace ns {
class Window;
}

class KLShareManager : public ns::Object {
public:
    KLShareManager();
    ~KLShareManager() override;

    // The message menu's Share message and Share.
    static void showShareMessagePannelBySessionId(const std::string& sessionId, const std::string& msgId,
                                                  ns::Window* window);
    void showFileSharePannelBySessionID(const std::string& sessionId, const std::string& msgId, ns::Window* window);
};
