#pragma once
// KXChatMessageHelper: the chat user interface's only road to the meeting
// core's chat operations: reading messages by id or index, sending texts,
// moving files, sharing cloud files and setting what attendees may chat.
// It keeps no state; every operation asks for the core first and answers a
// fixed value when the core is not there or a text argument is empty. The
// chat manager owns one and hands it to the chat window. Main thread only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class IRnxConfMgrAPI;
class KXChatInMeeting;
struct ShareFileInMeetingChatParam_s;

// The attendee chat privileges of the core (status slots 18 and 19).
namespace kx_chat_privilege {
inline constexpr uint8_t kEveryone = 1;
inline constexpr uint8_t kAllPanelists = 2;
inline constexpr uint8_t kHostOnly = 3;
inline constexpr uint8_t kNoOne = 4;
inline constexpr uint8_t kHostAndPublic = 5;
} // namespace kx_chat_privilege

// What getChatMsgInfoByID fills, in the core's order.
struct ChatMsgInfo {
    int32_t senderId = 0;
    int32_t receiverId = 0;
    std::optional<std::string> text;
    std::optional<ns::Date> time;
};

class KXChatMessageHelper : public ns::Object {
public:
    ~KXChatMessageHelper() override;

    // The meeting core of the module object; null when either is missing.
    IRnxConfMgrAPI* getConfAPI() const;

    // --- Reading -----------------------------------------------------------------
    int getMessageCount() const;
    // The id at the index, nil when the core gives none. The notification
    // flag is written whenever the core answered (not when it is absent).
    std::optional<std::string> getMessageIDByIndex(int index, bool* isNotification) const;
    // A fresh record of the message; null when the core is absent or does
    // not know the id.
    ns::Ref<KXChatInMeeting> getMessageByID(const std::string& messageId) const;
    // Sender, receiver, text (only when the core has one) and time into
    // output; NO, output untouched, when the core does not know the message.
    bool getChatMsgInfoByID(const std::string& messageId, ChatMsgInfo* output) const;
    int getSenderUserIDByMsgID(const std::string& messageId) const;
    int getReceiverUserIDByMsgID(const std::string& messageId) const;
    std::optional<std::string> getMsgContentByMsgID(const std::string& messageId) const;
    std::optional<ns::Date> getMsgTimeByMsgID(const std::string& messageId) const;
    // The participant's display name; nil for id 0, an unknown user or an
    // empty name.
    std::optional<std::string> getSenderNameByMsgID(const std::string& messageId) const;
    std::optional<std::string> getReceiverNameByMsgID(const std::string& messageId) const;

    // --- Sending (receiver 0 everyone, 1 all panelists, else a participant) ------
    // The core's answer: NO when it refused the text.
    bool sendChatMsg(const std::string& text, int receiverId) const;
    bool sendChatTo(int receiverId, const std::string& content, bool isToAllPanelists) const;
    bool sendChatTo(int receiverId, const std::string& content, bool isToAllPanelists, bool notShowUI,
                    int attendeeId) const;
    bool sendXmppChatToAllPanelists(const std::string& text) const;
    bool sendXmppChatToIndividual(const std::string& jid, const std::string& content, bool isCCToAllPanelists) const;

    // --- Files: the core's codes (0 done, 20 invalid file, 21 too big, 25
    // connection lost, else failed); 1 without the core or a path --------------------
    int uploadFile(const std::string& path, int receiverId) const;
    int downloadFile(const std::string& path, const std::string& messageId) const;
    bool filePause(const std::string& messageId) const;
    bool fileResume(const std::string& messageId) const;
    bool fileCancel(const std::string& messageId) const;
    bool shareFileIntegrationTo(int receiverId, const ShareFileInMeetingChatParam_s* file, bool isToAllPanelists,
                                bool notShowUI, int attendeeId) const;

    // --- Webinar attendees and privileges ------------------------------------------
    void updateChattedAttendees() const;
    bool isAllowAttendeeChat() const;
    bool setAllowAttendeeChat(bool allow) const;
    // 1 everyone, 2 all panelists, 3 host only, 4 no one, 5 host and public.
    void changeAttendeeChatPrivilege(uint8_t privilege) const;

    // Nothing to release; the destructor calls it.
    void cleanUp() {}
};
