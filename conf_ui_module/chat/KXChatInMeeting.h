#pragma once
// KXChatInMeeting: a snapshot of one in-meeting chat message, copied out of
// the meeting core's item (text, file or cloud file shared into chat). The
// core stays the owner of the message; whoever needs its current state makes
// a fresh record. Texts the core gave empty stay nil (nullopt). Only
// isSendToMe and photoURL change after construction, set by the chat
// manager.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class IRnxChatMessageItem;
class KLMeetingChatFileIntegrationItem;

// Message types of the core.
inline constexpr int kKXChatMessageTypeEveryone = 0;
inline constexpr int kKXChatMessageTypeAllPanelists = 1;
inline constexpr int kKXChatMessageTypeUserAndPanelists = 2;
inline constexpr int kKXChatMessageTypePrivate = 3;

class KXChatInMeeting : public ns::Object {
public:
    using Text = std::optional<std::string>;

    ~KXChatInMeeting() override;

    // Called right after make: an empty record stays as constructed; with an
    // item, the record is filled from it (a null item leaves it empty).
    void init() {}
    void initWithChatMessage(IRnxChatMessageItem* item);
    // Forgets every text, the date and the file item; the destructor calls it.
    void cleanUp();

    Text messageID;
    Text messageContent;
    int messageType = 0;
    // Receiver 0 is everyone, 1 all panelists.
    int sendID = 0;
    int receiveID = 0;
    Text sendName;
    Text receiveName;
    Text sendJID;
    Text receiveJID;
    std::optional<ns::Date> date;
    bool isSelfSend = false;
    bool isSendToMe = false;
    Text photoURL;
    // Never set by the meeting chat.
    bool isXMPPMsg = false;
    bool isFile = false;
    bool isDownloadFile = false;
    bool isDownloaded = false;
    bool isUploaded = false;
    Text fileName;
    Text fileURL;
    Text localFilePath;
    Text fileID;
    uint32_t fileSize = 0;
    int fileState = 0;
    uint32_t percentage = 0;
    uint32_t bitsPerSecond = 0;
    uint32_t transferredSize = 0;
    int error = 0;
    bool isShareFile = false;
    ns::Ref<KLMeetingChatFileIntegrationItem> shareFileItem;
    Text publicDownloadLink;
};
