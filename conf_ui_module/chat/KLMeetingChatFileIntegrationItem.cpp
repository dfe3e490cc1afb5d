#include "chat/KLMeetingChatFileIntegrationItem.h"

#include "core/IRnxConfUIAPI.h"

void KLMeetingChatFileIntegrationItem::initWithFileParams(const ShareFileInMeetingChatParam_s& params)
{
    previewUrl = params.previewUrl;
    downloadUrl = params.downloadUrl;
    fileName = params.fileName;
    thumbnailUrl = params.thumbnailUrl;
    fileSize = params.fileSize;
    fileId = params.fileId;
    type = params.type;
}
