/*
 * Copies a shared file's record into texts ready for display and empties them again on
 * destruction. Clearing leaves the stored record alone, so param() still returns it after
 * cleanUp().
 */
#include "chat/KLMeetingChatFileIntegrationItem.h"

#include "KCommonUI/KLExtensions.h"

KLMeetingChatFileIntegrationItem::~KLMeetingChatFileIntegrationItem()
{
    cleanUp();
}

void KLMeetingChatFileIntegrationItem::initWithFileParams(const ShareFileInMeetingChatParam_s& params)
{
    setParam(params);
    // The display texts are separate copies: changing or clearing one does not alter the record
    // behind param().
    fileId = params.fileId;
    previewUrl = params.previewUrl;
    downloadUrl = params.downloadUrl;
    thumbnailUrl = params.thumbnailUrl;
    fileName = params.fileName;
    // The size comes as decimal text from outside: anything but a whole
    // number reads as 0 bytes.
    fileSize = kl_string::formattedStringWithSize(kl_string::byteCountFromString(params.fileSize));
    type = params.type;
}

void KLMeetingChatFileIntegrationItem::cleanUp()
{
    previewUrl.clear();
    downloadUrl.clear();
    fileName.clear();
    thumbnailUrl.clear();
    fileSize.clear();
    fileId.clear();
    type.clear();
}
