#pragma once
// KLNewCommonAPI: the messaging questions the main window and its tabs ask
// (is messaging available, is chat disabled, is a phone call going on, who
// am I in the messenger). Class methods only; main thread.
//
// The account's messaging switches are what the sign-in feature last set
// (setAccountSwitches); until it sets them, whether messaging is available
// is the core's messaging flag (none without the core) and chat is enabled.
// They are process-wide and reset by resetForTesting.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>

class KLMessageSessionAdapter;

inline constexpr char kIM_ChatSessionResetUnreadCount[] = "kIM_ChatSessionResetUnreadCount";
namespace ns {
class Image;
}

class KLNewCommonAPI {
public:
    struct AccountSwitches {
        // Messaging is available to the account.
        bool imEnabled = true;
        // Chat is disabled by policy.
        bool chatDisabledByPolicy = false;
        // Chat is disabled for the account.
        bool chatDisabledForAccount = false;
        // The messenger's setting: first-time users start on the Chat tab.
        bool defaultChatTabForFirstTimeUsers = false;
    };

    static bool IMEnable();
    // True without messaging; otherwise whether a policy disables chat.
    static bool chatDisable();
    static bool accountChatDisable();
    // Whether the cloud-phone helper reports an active phone call.
    static bool isInSIPCall();
    // The signed-in user's messaging id; empty when the messenger has none.
    static std::string myJID();
    // Whether the id is the signed-in user's own (letter case ignored);
    // false for an empty id.
    static bool isMyJid(const std::string& jid);
    // The conversation with that id; null without a messenger or such a
    // conversation.
    static ns::Ref<KLMessageSessionAdapter> chatSessionWithID(const std::string& sessionId);
    // The contact's downloaded picture; null for an unknown contact or one
    // without a picture.
    static ns::Ref<ns::Image> getUserAvatarByID(const std::string& jid);
    // Asks the unread badges to recount (kIM_ChatsUpdateUnreadTip with the
    // user information; none is nil).
    static void updateUnreadCountWithUserInfo(const ns::Dict& userInfo);
    // Tells the chat list that a conversation's unread count was reset;
    // nothing for an empty id.
    static void resetUnreadCountBySessionId(const std::string& sessionId);

    // Free bytes of the file system of "/"; the largest 64-bit number when
    // the system cannot tell.
    static uint64_t fileSystemFreeSize();
    // A fixed answer for fileSystemFreeSize; nullopt asks the system again.
    static void setFileSystemFreeSizeForTesting(std::optional<uint64_t> bytes);

    static const AccountSwitches& accountSwitches();
    static void setAccountSwitches(const AccountSwitches& switches);
    // Sets only whether messaging is available; nullopt hands the answer
    // back to the core.
    static void setIMEnableForTesting(std::optional<bool> enabled);
    static void resetForTesting();
};
