#pragma once
// KLMeetingChatFileIntegrationItem: a file shared into the meeting chat, as
// the chat shows it: the seven texts of the core's record, copied.

#include "ns/Object.h"

#include <string>

struct ShareFileInMeetingChatParam_s;

class KLMeetingChatFileIntegrationItem : public ns::Object {
public:
    // Called right after make: copies the record's texts.
    void initWithFileParams(const ShareFileInMeetingChatParam_s& params);

    std::string previewUrl;
    std::string downloadUrl;
    std::string fileName;
    std::string thumbnailUrl;
    std::string fileSize;
    std::string fileId;
    std::string type;
};
