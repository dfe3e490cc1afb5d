#pragma once
// KLMeetingChatFileIntegrationItem: a cloud-storage file shared into the
// meeting chat, as the chat shows it. It keeps the core's seven-text record
// unchanged (param), so the file can be handed back to the core as it came,
// and display copies of the texts: empty texts read as "", the size as a
// human-readable text of the record's byte count.

#include "core/ChatMessageRecords.h"
#include "ns/Object.h"

#include <string>

class KLMeetingChatFileIntegrationItem : public ns::Object {
public:
    ~KLMeetingChatFileIntegrationItem() override;

    // Called right after make: copies the record and fills the display texts.
    void initWithFileParams(const ShareFileInMeetingChatParam_s& params);
    // Forgets the display texts; the destructor calls it.
    void cleanUp();

    // The core's record, by value; setting it copies all seven texts.
    ShareFileInMeetingChatParam_s param() const { return param_; }
    void setParam(const ShareFileInMeetingChatParam_s& param) { param_ = param; }

    std::string previewUrl;
    std::string downloadUrl;
    std::string fileName;
    std::string thumbnailUrl;
    // The record's byte count as people read it ("2 KB").
    std::string fileSize;
    std::string fileId;
    std::string type;

private:
    ShareFileInMeetingChatParam_s param_;
};
