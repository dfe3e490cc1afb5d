#pragma once
// KLPTUIApi: the module's facade of user-level commands (settings, account,
// meetings, chats, search, cloud phone) for the menu, the event centre, the
// meeting module and feature code, so that callers need not know which
// manager does the work. Each command checks its own preconditions (a
// non-empty identifier, a signed-in user, the phone-call warning) and does
// nothing when they fail. Class methods only; main thread.

#include "ns/Value.h"

#include <cstdint>

namespace ns {
class View;
class Window;
} // namespace ns
class KLBuddyAdapter;
#include <string>

class KLPTUIApi {
public:
    // Settings page identifiers by the meeting module's page types.
    static constexpr const char* kKLSettingItemIdentifierGeneral = "kKLSettingItemIdentifierGeneral";
    static constexpr const char* kKLSettingItemIdentifierAudio = "kKLSettingItemIdentifierAudio";
    static constexpr const char* kKLSettingItemIdentifierVideo = "kKLSettingItemIdentifierVideo";
    static constexpr const char* kKLSettingItemIdentifierFeedback = "kKLSettingItemIdentifierFeedback";
    static constexpr const char* kKLSettingItemIdentifierRecord = "kKLSettingItemIdentifierRecord";
    static constexpr const char* kKLSettingItemIdentifierAccount = "kKLSettingItemIdentifierAccount";
    static constexpr const char* kKLSettingItemIdentifierStatics = "kKLSettingItemIdentifierStatics";
    static constexpr const char* kKLSettingItemIdentifierVirtual = "kKLSettingItemIdentifierVirtual";
    static constexpr const char* kKLSettingItemIdentifierNotification = "kKLSettingItemIdentifierNotification";
    static constexpr const char* kKLSettingItemIdentifierAccessibility = "kKLSettingItemIdentifierAccessibility";
    // Delay of the search notification after the main window expands.
    static constexpr double kSearchAfterExpandDelay = 0.5;

    // --- Settings, about, updates, account -------------------------------------

    static void showAboutDialog();
    static void showNewVersionDialog();
    static void showSettingWithIdentifier(const std::string& identifier);
    // Types 1 to 9 name a page; any other opens the General page.
    static void showSettingWithType(int type);
    static const char* settingIdentifierForType(int type);
    static void closeSetting();
    // Sign out to switch account, or plainly.
    static void switchAccount();
    static void logout();
    static void login() {}

    // --- Meetings ---------------------------------------------------------------------

    static void startVideoMeeting();
    static void startNoVideoMeeting();
    // Asks the core to join by meeting ID, unless a phone call's warning
    // takes over or a call goes on.
    static void joinMeeting();
    static void joinMeetingById(int64_t meetingNumber);
    static void scheduleMeeting();
    static void screenShare();
    static void startDirectShare() {}

    // --- Chats and screenshots ------------------------------------------------------

    static bool isAtChatTab();
    static bool shouldShowScreenShot();
    static void startScreenshot();
    static void startSearchChat();
    static void startShowSearch();
    // A contact that can chat gets its one-to-one session; a room device a
    // video meeting.
    static void startChatByUserId(const std::string& userId);
    static void startChatByChannelId(const std::string& channelId);
    // Opens the chat session in the Chat tab (signed in, non-empty id).
    static void startChatBySessionId(const std::string& sessionId);
    static void openChatInfoBySessionId(const std::string& sessionId);
    static void showChatTab();
    static void jumpToChatBySessionId(const std::string& sessionId, const std::string& messageId,
                                      const ns::Value& itemInfo);

    // --- Contacts --------------------------------------------------------------------

    // The profile panel, on the window or (null) on its own.
    static void showUserProfilePannelByUserId(const std::string& userId, ns::Window* window);
    static void openContactDetailByUserId(const std::string& userId);
    static ns::Ref<ns::View> getSipUserProfileView(const std::string& userId);

    static bool hasAccessGoogleContactPermissions();
    static bool hasAccessOutLookContactPermissions();
    static bool hasAccessContactPermissions();

    // --- Cloud phone ------------------------------------------------------------------

    static bool isKeloPhone();
    static void startSipCallBySipnumber(const std::string& number);
    // A colleague of the same company is dialled at the extension, others at
    // their first direct number (the phone number without the cloud phone).
    static void startSipCallByBuddy(KLBuddyAdapter* buddy);
};

// Notifications of the facade and their user-info keys.
inline constexpr char kIM_OpenChatSession[] = "kIM_OpenChatSession";
inline constexpr char kIM_OpenChatSessionInfo[] = "kIM_OpenChatSessionInfo";
inline constexpr char kIM_SearchChatSession[] = "kIM_SearchChatSession";
inline constexpr char kNoti_PT_Dial_In_Meeting[] = "kNoti_PT_Dial_In_Meeting";
inline constexpr char kSessionIDKey[] = "sessionID";
inline constexpr char kMsgIDKey[] = "msgID";
inline constexpr char kSearchedItemInfoKey[] = "searchedItemInfo";
inline constexpr char kSipCallButtonSource[] = "SIP_CALL_BUTTON";
