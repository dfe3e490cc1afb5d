#pragma once
// KLPTDropboxMgr: where a deep-link request goes. From its chat event it
// opens the chat (0), asks for a sign-in as the link's account (1) or asks
// the user to switch accounts (2); anything it cannot serve ends in the
// open-failed notice (KXDeeplinkAlertHelper). Class methods only; main
// thread.
//
// The request comes from outside the client, so it is checked before use:
// an unknown chat event, or a session or user id that is empty or longer
// than kMaxIdLength, fails; an e-mail that is not a valid address never
// fills in the sign-in window nor opens a prompt; an unknown sign-in type
// opens the default sign-in page.

#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>

class KXDropBoxDeepLink;

class KLPTDropboxMgr {
public:
    static constexpr int kChatEventOpenSession = 0;
    static constexpr int kChatEventSignIn = 1;
    static constexpr int kChatEventSwitchAccount = 2;
    // Longest session or user id accepted, in characters.
    static constexpr size_t kMaxIdLength = 256;

    static void sinkChatSessionWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request);

    // --- Checks of the request (also used where a stored request is acted on) ---

    // Whether the chat event is one of the three and both ids are usable.
    static bool isServableRequest(const KXDropBoxDeepLink& request);
    // The sign-in type to open: the link's when the sign-in window knows it,
    // else the own-account page.
    static int32_t signInTypeOfRequest(const KXDropBoxDeepLink& request);
    // The link's e-mail when it is a valid address, else empty.
    static std::string validEmailOfRequest(const KXDropBoxDeepLink& request);
};
