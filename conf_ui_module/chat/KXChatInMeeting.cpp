/*
 * Copies one chat message out of the meeting core's item into plain fields, so later readers work
 * on the copy. Texts pass through one helper that skips empty ones, while ids, flags and sizes are
 * taken as they come. The transfer state is read last, because its successful path returns from
 * the method. Cleaning up drops the texts, the date and the file item.
 */
#include "chat/KXChatInMeeting.h"

#include "chat/KLMeetingChatFileIntegrationItem.h"

#include "core/IRnxChatMessageItem.h"

namespace {

// The core's empty text is no text at all.
KXChatInMeeting::Text kxChatRecordText(const Rnx::CStringT<char>& text)
{
    if (text.empty())
        return std::nullopt;
    return std::string(text);
}

// Fills only when the core has a text, so an earlier value is never cleared.
void kxChatRecordSet(KXChatInMeeting::Text& field, const Rnx::CStringT<char>& text)
{
    if (auto value = kxChatRecordText(text))
        field = std::move(value);
}

} // namespace

KXChatInMeeting::~KXChatInMeeting()
{
    cleanUp();
}

void KXChatInMeeting::initWithChatMessage(IRnxChatMessageItem* item)
{
    if (!item)
        return;
    kxChatRecordSet(messageContent, item->GetContent());
    kxChatRecordSet(messageID, item->GetMessageID());
    kxChatRecordSet(sendName, item->GetSenderName());
    kxChatRecordSet(receiveName, item->GetReceiverName());
    kxChatRecordSet(publicDownloadLink, item->GetPublicDownloadLink());
    kxChatRecordSet(sendJID, item->GetSenderJID());
    kxChatRecordSet(receiveJID, item->GetReceiverJID());

    isSelfSend = item->IsSelfSend() != 0;
    messageType = item->GetMessageType();
    sendID = item->GetSenderID();
    receiveID = item->GetReceiverID();
    // The time counts whole seconds since 1970, so 0 becomes the start of 1970 and not a missing
    // date.
    date = ns::Date::dateWithTimeIntervalSince1970(double(item->GetTime()));

    isFile = item->IsFileMessage() != 0;
    isDownloaded = item->IsDownloaded() != 0;
    isUploaded = item->IsUploaded() != 0;
    isDownloadFile = item->IsDownloadFile() != 0;
    kxChatRecordSet(fileURL, item->GetFileURL());
    kxChatRecordSet(fileName, item->GetFileName());
    kxChatRecordSet(localFilePath, item->GetLocalFilePath());

    isShareFile = item->IsShareFile() != 0;
    kxChatRecordSet(fileID, item->GetFileID());
    // The file item exists just for messages flagged as shared files; for the others shareFileItem
    // stays null, so readers must test it.
    if (isShareFile) {
        ShareFileInMeetingChatParam_s param;
        item->GetShareFileParam(param);
        auto file = ns::make<KLMeetingChatFileIntegrationItem>();
        file->initWithFileParams(param);
        shareFileItem = file;
    }

    fileSize = item->GetFileSize();

    ChatFileTransferStatus status{};
    if (item->GetFileTransferStatus(status)) {
        percentage = status.percentage;
        bitsPerSecond = status.bitsPerSecond;
        transferredSize = status.transferredSize;
        error = status.error;
        fileState = status.fileState;
        // Returning here keeps the failure values below from overwriting a readable status. A
        // field filled further down would be missed for such messages.
        return;
    }
    // Unreadable: a failed transfer with nothing moved.
    percentage = 0;
    bitsPerSecond = 0;
    transferredSize = 0;
    error = 1;
    fileState = 0;
}

void KXChatInMeeting::cleanUp()
{
    // Ids, flags, sizes and the transfer state keep their values, so a cleaned record is not the
    // same as a newly made one.
    for (Text* text : {&messageID, &messageContent, &sendName, &receiveName, &sendJID, &receiveJID, &photoURL,
                       &fileName, &fileURL, &localFilePath, &fileID, &publicDownloadLink})
        text->reset();
    date.reset();
    shareFileItem.reset();
}
