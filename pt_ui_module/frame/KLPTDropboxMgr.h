#pragma once
// KLPTDropboxMgr: where a deep-link request goes. From its chat event it
// opens the chat (0), asks for a sign-in as the link's account (1) or asks
// the user to switch accounts (2); anything it cannot serve ends in the
// open-failed notice. Class methods only; main thread.
//
// KXDeeplinkAlertHelper: the deep-link notices. So far the open-failed
// notice is counted with the window it was meant for; the sheet itself
// joins with the alert feature.

#include "ns/Object.h"

#include <cstddef>

namespace ns {
class Window;
}
class KXDropBoxDeepLink;

class KLPTDropboxMgr {
public:
    static constexpr int kChatEventOpenSession = 0;
    static constexpr int kChatEventSignIn = 1;
    static constexpr int kChatEventSwitchAccount = 2;

    static void sinkChatSessionWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request);
};

class KXDeeplinkAlertHelper {
public:
    // Shows the open-failed notice on the window, or on its own when null.
    static void showDeepLinkOpenFailedAlertForWindow(ns::Window* window);

    static size_t openFailedAlertCount();
    static void resetForTesting();
};
