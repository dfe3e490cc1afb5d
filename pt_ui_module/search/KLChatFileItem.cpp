#include "search/KLChatFileItem.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "core/IKeloMessage.h"

#include <algorithm>

ns::Ref<KLChatFileItem> KLChatFileItem::initWithFileInfo(IKeloFileInterface* file)
{
    auto item = ns::make<KLChatFileItem>();
    item->updateWithFileInfo(file);
    return item;
}

namespace chat_file_item {

// Reads the core's record of the web file, then hands it back.
template <class Read>
auto withCoreFile(const std::string& webId, Read read) -> decltype(read(static_cast<IKeloFileInterface*>(nullptr)))
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    IKeloFileInterface* file = messenger && !webId.empty() ? messenger->getRawDataOfFileWithWebFileID(webId) : nullptr;
    if (!file)
        return {};
    auto answer = read(file);
    messenger->destroyRawDataFile(file);
    return answer;
}

} // namespace chat_file_item

std::string KLChatFileItem::filePath() const
{
    return chat_file_item::withCoreFile(webID, [](IKeloFileInterface* file) { return std::string(file->GetLocalPath()); });
}

bool KLChatFileItem::isFileDownloaded() const
{
    return chat_file_item::withCoreFile(webID, [](IKeloFileInterface* file) {
        IKeloLocalFile* local = file->GetLocalFile();
        return local && local->IsDownloaded();
    });
}

void KLChatFileItem::updateWithFileInfo(IKeloFileInterface* file)
{
    if (!file)
        return;
    earliestTimeStmap = 0;
    isScreenShot = file->IsScreenShot();
    fileTransferState = file->GetFileTransferState();
    fileTransferdSize = file->GetTransferredSize();
    fileType = file->GetFileType();
    if (const std::string name = file->GetFileName(); !name.empty())
        fileName = name;
    if (const std::string web = file->GetWebFileID(); !web.empty())
        webID = web;
    sharePreviewURL = isFileIntegrationType() ? std::string(file->GetFileIntegrationInfo().strPreviewUrl) : std::string();
    if (const std::string fileOwner = file->GetOwner(); !fileOwner.empty()) {
        owner = fileOwner;
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        isMyFile = messenger && owner == messenger->getMySelfJID();
    }
    date = file->GetFileTime() / 1000;
    IKeloShareActionList* shares = file->GetShareActionList();
    if (!shares || shares->GetCount() == 0) {
        shareActions.clear();
        return;
    }
    // A count with no records is a list the core has not filled yet: the
    // shares known so far stay.
    const std::vector<IKeloShareAction*> records = shares->GetShareActions();
    if (records.empty())
        return;
    shareActions.clear();
    for (IKeloShareAction* record : records) {
        if (!record)
            continue;
        auto action = ns::make<KLChatFileShareAction>();
        action->date = record->GetShareTime() / 1000;
        if (const std::string sharee = record->GetSharee(); !sharee.empty())
            action->sharee = sharee;
        if (const std::string web = record->GetWebFileID(); !web.empty())
            action->webFileID = web;
        const int64_t time = action->date * 1000;
        earliestTimeStmap = earliestTimeStmap == 0 ? time : std::max(earliestTimeStmap, time);
        shareActions.push_back(std::move(action));
    }
}

bool KLChatFileItem::isEqual(const ns::Object* other) const
{
    if (other == this)
        return true;
    const auto* file = dynamic_cast<const KLChatFileItem*>(other);
    return file && !webID.empty() && webID == file->webID;
}

namespace {

// The latest share time (milliseconds) among shares that pass; 0 for none.
template <class Pass>
int64_t chatFileLatestShare(const std::vector<ns::Ref<KLChatFileShareAction>>& shares, Pass pass)
{
    int64_t latest = 0;
    for (const auto& share : shares) {
        if (share && pass(*share))
            latest = std::max(latest, share->date * 1000);
    }
    return latest;
}

} // namespace

int64_t KLChatFileItem::compareEarliestTimeStampWithSession(const std::string& sessionId) const
{
    if (sessionId.empty()) {
        const int64_t latest = chatFileLatestShare(shareActions, [](const KLChatFileShareAction&) { return true; });
        if (latest != 0)
            return std::max(latest, earliestTimeStmap);
    } else {
        const int64_t here = chatFileLatestShare(
            shareActions, [&](const KLChatFileShareAction& share) { return share.sharee == sessionId; });
        if (here != 0)
            return here;
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        const std::string me = messenger ? messenger->getMySelfJID() : std::string();
        const int64_t toMe = me.empty() ? 0 : chatFileLatestShare(shareActions, [&](const KLChatFileShareAction& share) {
            return share.sharee == me;
        });
        if (toMe != 0)
            return toMe;
    }
    return earliestTimeStmap != 0 ? earliestTimeStmap : date * 1000;
}

bool KLChatFileItem::removeAction(const std::string& sharee)
{
    if (sharee.empty())
        return false;
    const auto found = std::find_if(shareActions.begin(), shareActions.end(),
                                    [&](const auto& share) { return share && share->sharee == sharee; });
    if (found == shareActions.end())
        return false;
    shareActions.erase(found);
    return true;
}

bool KLChatFileItemInfo::isEqual(const ns::Object* other) const
{
    if (other == this)
        return true;
    const auto* row = dynamic_cast<const KLChatFileItemInfo*>(other);
    return row && fileItem && row->fileItem && fileItem->isEqual(row->fileItem.get());
}

bool KLChatFileItemInfo::removeFromCurrentSession()
{
    if (!fileItem)
        return false;
    fileItem->removeAction(currentSession);
    return std::none_of(fileItem->shareActions.begin(), fileItem->shareActions.end(),
                        [&](const auto& share) { return share && share->sharee == currentSession; });
}

void KLChatFileItemInfo::deleteConfirmed(bool everywhere, const WebIdAction& deleteFile, const WebIdAction& deleteFromUI)
{
    if (!fileItem || fileItem->webID.empty())
        return;
    const std::string webId = fileItem->webID;
    auto protect = ns::protect(this);
    if (everywhere) {
        if (deleteFile)
            deleteFile(webId);
        return;
    }
    if (removeFromCurrentSession() && deleteFromUI)
        deleteFromUI(webId);
}
