#pragma once
// KLNewCommonAPI: the small messaging questions and actions that the chat
// list, the message view, the composer, contacts, channels, settings, the
// notification manager and the messenger sink share, so that none of them
// needs to know which adapter, manager or setting answers. Class methods
// only; it keeps no state of its own (the kept emoji fonts aside). Each
// method forwards to the messenger adapter
// (KXPTAppInterfaceAdapter::sharedMessengerAdapter), another manager of
// the module or the user defaults, and adds its own guard, default or
// notification. A missing adapter, manager or core interface gives the
// neutral answer (NO, nil, 0, empty). Nothing raises or logs. Main thread
// only; notifications are posted synchronously, with no object.
//
// The chatbot action parser, the emoji font rule, the avatars and the
// local file places live in KLNewCommonAPICommands.cpp.

#include "ns/Date.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Range.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KLBuddyAdapter;
class KLChatFileItem;
class KLChatSessionContentViewCtrl;
class KLChatsMgr;
class KLMessageSessionAdapter;
namespace ns {
class AttributedString;
class Font;
class Image;
}

// Notification names, user-info keys and defaults keys the facade owns.
namespace KLNewCommonAPIKeys {
inline constexpr const char kIM_ChatsStarredSessions[] = "kIM_ChatsStarredSessions";
inline constexpr const char kIM_ContactAutoAnswerGroupUpdate[] = "kIM_ContactAutoAnswerGroupUpdate";
inline constexpr const char kIM_ChatSessionResetUnreadCount[] = "kIM_ChatSessionResetUnreadCount";
inline constexpr const char kIM_ChatsUpdateUnreadTip[] = "kIM_ChatsUpdateUnreadTip";
inline constexpr const char kSessionID[] = "sessionID";
inline constexpr const char kIsStarred[] = "isStarred";
inline constexpr const char kJid[] = "jid";
inline constexpr const char kAdd[] = "add";
inline constexpr const char kRemoveSystemNotification[] = "kKLPTRemoveSystemNotification";
// The conversation of contact requests.
inline constexpr const char kContactRequestSessionID[] = "ContactRequestSessionID";
// Keys of a chatbot command's description.
inline constexpr const char kType[] = "type";
inline constexpr const char kBodyMessage[] = "bodyMessage";
inline constexpr const char kIsPost[] = "isPost";
inline constexpr const char kCommandType[] = "commandType";
inline constexpr const char kUrl[] = "url";
inline constexpr const char kPara[] = "para";
// A query item of "para": {"name": ..., "value": ...} ("value" absent for
// an item without one).
inline constexpr const char kQueryItemName[] = "name";
inline constexpr const char kQueryItemValue[] = "value";
} // namespace KLNewCommonAPIKeys

class KLNewCommonAPI {
public:
    // --- Feature switches -----------------------------------------------------------
    // The account has messaging at all (the app helper's hasKeloIM).
    static bool IMEnable();
    // YES without messaging; otherwise whether a policy disables chat.
    static bool chatDisable();
    static bool accountChatDisable();
    // Copying message text is forbidden.
    static bool isCopyDisable();
    static bool isCustomContactGroupDisable();
    // Searching messages and files is off: chat disabled, no asynchronous
    // search, or end-to-end encryption option 2.
    static bool searchMessageFileDisable();
    static bool isEnableE2EWithSessionID(const std::string& sessionId);
    // Channels open at their first unread message.
    static bool isStarWithFirstUnreadInChannel();
    static bool isConnectionSendErrorLocalDatabaseSuccess();
    // NO for an empty JID (the flag untouched); without a messenger NO
    // with the flag set.
    static bool isRealSameOrgWithJid(const std::string& jid, bool* hasError);
    // Whether first-time users start on the Chat tab.
    static bool defaultChatTabForFirstTimeUsers();

    // --- Identity and contacts ---------------------------------------------------------
    // The signed-in user's messaging id; empty when the messenger has none.
    static std::string myJID();
    // Whether the id is the signed-in user's own; NO for an empty id.
    static bool isMyJid(const std::string& jid);
    // My screen name, else my e-mail address; empty without either.
    static std::string myName();
    static std::string myEmail();
    // "Name (You)": the title of the conversation with myself.
    static std::string myNoteTitle();
    static ns::Ref<KLBuddyAdapter> getBuddyInfo(const std::string& jid);
    static bool isRobot(const std::string& jid);
    // The localised presence text of a presence type; "" for a type
    // without one.
    static std::string buddyPresenceString(int64_t presenceType);
    // What a screen reader says for a conversation: "[name],[presence]"
    // for a person, the channel's name for a channel, else "".
    static std::string voiceStringForSessionID(const std::string& sessionId);
    // The auto-answer group; on success "kIM_ContactAutoAnswerGroupUpdate"
    // is posted.
    static bool addContactAutoAnswerGroup(const std::string& jid);
    static bool removeContactAutoAnswerGroup(const std::string& jid);

    // --- Conversations -------------------------------------------------------------------
    // The conversation (made by the core when needed); null without a
    // messenger or for an empty id.
    static ns::Ref<KLMessageSessionAdapter> chatSessionWithID(const std::string& sessionId);
    // The existing conversation; never makes one.
    static ns::Ref<KLMessageSessionAdapter> findChatSessionWithID(const std::string& sessionId);
    static bool isGroupSession(const std::string& sessionId);
    // Only the conversation of contact requests is custom.
    static bool isCustomSession(const std::string& sessionId);
    static bool isSessionStarred(const std::string& sessionId);
    // Nothing (NO) when the state is already the wanted one; otherwise the
    // messenger's answer, and "kIM_ChatsStarredSessions" is posted whatever
    // it was.
    static bool starSession(const std::string& sessionId, bool starred);
    // YES for an id that is not a channel's.
    static bool isGroupMemberHidden(const std::string& sessionId);
    static bool setGroup(const std::string& sessionId, bool hideMember);
    // The channel's members: administrators, then the owner, then the
    // others, each rank by name ignoring case (stable); empty for an empty
    // id, a conversation without a channel or a channel without members.
    static std::vector<ns::Ref<KLBuddyAdapter>> orderedMemberListInSession(const std::string& sessionId);
    // The Chats tab controller; null while it does not exist.
    static KLChatsMgr* chatMgr();
    static KLChatSessionContentViewCtrl* getSessionContentViewCtrlByID(const std::string& sessionId);
    // The preview of the open composer's draft, else of the stored one
    // (mention names, "[Image]" for pictures); null when empty or only
    // white space.
    static ns::Ref<ns::AttributedString> getDraftMessageWithSessionId(const std::string& sessionId);
    static std::optional<ns::Date> getDraftTimeWithSessionId(const std::string& sessionId);

    // --- Unread counts and notifications ---------------------------------------------
    static void resetUnreadCountBySessionId(const std::string& sessionId);
    static void updateUnreadCountWithUserInfo(const ns::Dict& userInfo);
    // The global chat notification kind: 0, 1, or 2 for anything else.
    static int64_t notificationTypeForGlobal();
    // The conversation's own kind (its setting minus 1), else the global
    // setting unchanged.
    static int64_t notificationTypeForSession(const std::string& sessionId);
    static bool needShowSystemNotification();
    // Switching off also marks every contact request read.
    static void setNeedShowSystemNotification(bool show);

    // --- Cloud phone --------------------------------------------------------------------
    static bool sipIsRegisted();
    // Whether the cloud-phone helper reports an active phone call.
    static bool isInSIPCall();
    static bool isShowPhoneButton(const std::string& jid);
    static bool isPhoneButtonEnabled(const std::string& jid);
    static void startSipCallByJid(const std::string& jid);

    // --- Meetings and network ---------------------------------------------------------
    // "<product domain>/j/<number>"; nil when either is empty.
    static std::optional<std::string> getJoinMeetingURL(const std::string& meetingNumber);
    // Asks the core to join the meeting of the address; YES when it started.
    static bool joinMeetingWithURL(const std::string& url);
    // The internet is reachable without first making a connection.
    static bool isExistsAvailableInternetConnection();

    // --- Chatbot commands -------------------------------------------------------------
    // The description of the dictionary's "string" command; nil for a nil
    // dictionary or an empty command.
    static std::optional<ns::Dict> commonAppCommandInfoFromInfo(const std::optional<ns::Dict>& info);
    // sendMsg('1', 'text'), copyMsg('text'), sendHttpMsg('GET', 'url') and
    // sendHttpMsg('POST', 'url'); nil for anything else.
    static std::optional<ns::Dict> commonAppCommandInfoFromString(std::string_view command);
    // The text between the first and the last quote; nil without one.
    static std::optional<std::string> getBodyMessageFromString(std::string_view text);

    // --- Built-in image emoji -------------------------------------------------------------
    // Twenty, by index: the picture's image name ("kl_emoji_N"), the
    // shortcode and the typed alias (":)", ":D", ":P", ":(" for 0, 2, 3, 5;
    // empty otherwise). Null (the alias: empty) past the table.
    static constexpr uint32_t kBuiltInEmojiCount = 20;
    static const char* builtInEmojiImageName(uint32_t index);
    static const char* builtInEmojiShortcode(uint32_t index);
    static std::string_view builtInEmojiAlias(uint32_t index);

    // --- Emoji fonts --------------------------------------------------------------------
    static constexpr double kEmojiCombinedWithTextSize = 22;
    static constexpr double kEmojiOnlySize = 30;
    // Longer text is never emoji only.
    static constexpr size_t kEmojiOnlyMaxLength = 199;
    // Strings never counted as emoji: empty, one ASCII, white-space or
    // line-break character, " ", "*", "#" and the digits.
    static bool isFilterEmojiString(std::string_view text);
    // One emoji of the system emoji face; NO while the Chats tab does not
    // exist.
    static bool isInEmojiFont(std::string_view text);
    // Puts the emoji-only font (text of emoji only) or the other on every
    // emoji, and sizes the emoji cells to match. Returns whether the text
    // is emoji only.
    static bool changeEmojiString(ns::AttributedString& text, const ns::Ref<ns::Font>& emojiOnlyFont,
                                  const ns::Ref<ns::Font>& emojiCombinedWithTextFont);
    // The message view's rule: 30 points for emoji only, 22 within text.
    static void changeEmojiStringFont(ns::AttributedString& text);
    // The composer's: one emoji font (made at the size of the first call).
    static void changeEmojiStringFontForIMInputTextView(ns::AttributedString& text, double emojiFontSize);
    // The same for the emoji within range only (what an edit touched),
    // the range widened to whole characters; emoji cells keep their size.
    static void changeEmojiStringFontForIMInputTextView(ns::AttributedString& text, double emojiFontSize,
                                                        ns::Range range);

    // --- Avatars ----------------------------------------------------------------------
    // 24 points for a room or room device, 32 for anyone else.
    static ns::Ref<ns::Image> getUserAvatarByBuddyInfo(const KLBuddyAdapter* buddy);
    static ns::Ref<ns::Image> getUserAvatarByBuddyInfo(const KLBuddyAdapter* buddy, ns::Size avatarSize);
    static ns::Ref<ns::Image> getUserBigAvatarByBuddyInfo(const KLBuddyAdapter* buddy, ns::Size avatarSize);
    // The contact's picture, generated avatar or the default one; null
    // without a messenger or for an unknown contact.
    static ns::Ref<ns::Image> getUserAvatarByID(const std::string& jid);
    static bool isValidImage(const std::string& path);

    // --- Local files --------------------------------------------------------------------
    // The name a download falls back to when the message's is refused.
    static constexpr const char* kDefaultDownloadName = "download";
    // A free place in the user's Downloads folder for a message's file:
    // the last component of the name ("report(2).pdf" when "report.pdf"
    // and "report(1).pdf" are taken); nil only when Downloads is missing.
    static std::optional<std::string> localDownloadPathForFileName(std::string_view fileName);
    // The same place claimed at once as an empty file, so that no other
    // download takes the name meanwhile (Downloads is made when missing);
    // nil when none could be claimed.
    static std::optional<std::string> reserveLocalDownloadPathForFileName(std::string_view fileName);
    // A new file place for a picture loaded from the address (a GUID with
    // the address's extension), its folder made; nil when it cannot be.
    static std::optional<std::string> getImagePathForURL(std::string_view url);
    // Writes a cloud share's text into a new folder of mine (0700, under
    // my FileIntegration folder), named by the name's last component, or
    // the default name when that is empty, ".", ".." or otherwise refused;
    // the path, or nil when nothing could be written.
    static std::optional<std::string> createMyLoclFileForIntegrationShare(std::string_view fileName,
                                                                          std::string_view defaultName,
                                                                          std::string_view content);
    // The message text of a cloud share: who shared from where, and the
    // link.
    static std::string fileIntegrationMsgBodyWithShareType(int32_t type, const std::string& previewUrl);
    static bool isValidFileItem(const KLChatFileItem* item);
    // Free bytes of the file system of "/"; the largest 64-bit number when
    // the system cannot tell.
    static uint64_t fileSystemFreeSize();

    // The plain file name a name from outside becomes: its last component,
    // refused (nullopt) when empty, "." or "..", with a leading dot, a
    // separator or a control character.
    static std::optional<std::string> plainFileName(std::string_view name);

    // --- Testing ----------------------------------------------------------------------
    struct AccountSwitches {
        bool imEnabled = true;
        bool chatDisabledByPolicy = false;
        bool chatDisabledForAccount = false;
        bool defaultChatTabForFirstTimeUsers = false;
    };
    // Fixed answers of the four switches in place of the adapters'.
    static const AccountSwitches& accountSwitches();
    static void setAccountSwitches(const AccountSwitches& switches);
    // Fixes only whether messaging is available; nullopt hands the answer
    // back to the adapters.
    static void setIMEnableForTesting(std::optional<bool> enabled);
    // A fixed answer for fileSystemFreeSize; nullopt asks the system again.
    static void setFileSystemFreeSizeForTesting(std::optional<uint64_t> bytes);
    // Drops fixed answers and the kept fonts.
    static void resetForTesting();
};
