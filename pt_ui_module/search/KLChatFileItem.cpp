#include "search/KLChatFileItem.h"

#include "core/IKeloMessage.h"

ns::Ref<KLChatFileItem> KLChatFileItem::initWithFileInfo(IKeloFileInterface* file)
{
    auto item = ns::make<KLChatFileItem>();
    item->updateWithFileInfo(file);
    return item;
}

void KLChatFileItem::updateWithFileInfo(IKeloFileInterface* file)
{
    if (!file)
        return;
    // Least form: only the owner, the name, the kind and the transfer state
    // are read; the web id and sizes join with the chat's file views.
    owner = file->GetOwner();
    fileName = file->GetFileName();
    fileType = file->GetFileType();
    fileTransferState = file->GetFileTransferState();
}
