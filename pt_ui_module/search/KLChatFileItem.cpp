/*
 * Copies what the core knows of a file into an item and answers for its state, sort time and
 * identity. updateWithFileInfo takes a snapshot of the core's record, while the local path and the
 * download and delete states are asked of the core at each call through askCoreFile, which also
 * hands the record back. The shares feed compareEarliestTimeStampWithSession and are cut by
 * removeAction. KLChatFileItemInfo ties an item to one conversation, and its deleteConfirmed
 * chooses between deleting the file and dropping it from that conversation. Dates are kept in
 * seconds, the times compared in milliseconds.
 */
#include "search/KLChatFileItem.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "core/IKeloMessage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

ns::Ref<KLChatFileItem> KLChatFileItem::initWithFileInfo(IKeloFileInterface* file)
{
    // The result is not null even without a core file; such an item keeps its default fields.
    auto item = ns::make<KLChatFileItem>();
    item->updateWithFileInfo(file);
    return item;
}

void KLChatFileItem::updateWithFileInfo(IKeloFileInterface* file)
{
    if (!file)
        return;
    earliestTimeStmap = 0;
    isScreenShot = file->IsScreenShot();
    fileTransferState = file->GetFileTransferState();
    fileTransferdSize = file->GetTransferredSize();
    const FileIntegrationInfo_s integration = file->GetFileIntegrationInfo();
    fileType = file->GetFileType();
    // A cloud file is named and sized by its service where that knows.
    std::string name = file->GetFileName();
    if (isFileIntegrationType() && !std::string(integration.strFileName).empty())
        name = integration.strFileName;
    // An empty answer leaves the earlier name, and the same holds for the web id, preview path and
    // owner below, so a refresh from a half-filled record does not lose them. The preview URL and
    // integration type are overwritten each time.
    if (!name.empty())
        fileName = name;
    const uint32_t coreSize = file->GetFileSize();
    // A service size of 0 counts as unknown, and the core's size stands.
    fileSize = double(isFileIntegrationType() && integration.nFileSize != 0 ? integration.nFileSize : coreSize);
    if (const std::string web = file->GetWebFileID(); !web.empty())
        webID = web;
    if (const std::string preview = file->GetFilePreviewPath(); !preview.empty())
        previewPath = preview;
    sharePreviewURL = isFileIntegrationType() ? std::string(integration.strPreviewUrl) : std::string();
    fileIntegrationType = isFileIntegrationType() ? integration.nType : 0;
    if (const std::string fileOwner = file->GetOwner(); !fileOwner.empty()) {
        owner = fileOwner;
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        // Without a messenger there is nobody to compare with, and the file counts as not mine.
        // When the core gives no owner, the earlier answer stays.
        isMyFile = messenger && owner == messenger->getMySelfJID();
    }
    date = file->GetFileTime() / 1000;
    // The preview flag goes in with its present value and is taken over only if the call succeeds.
    bool downloading = false, downloaded = false, previewDownloaded = isPreviewDownloaded;
    if (file->GetLocalFileState(downloading, downloaded, previewDownloaded))
        isPreviewDownloaded = previewDownloaded;
    IKeloShareActionList* shares = file->GetShareActionList();
    // No list, or a count of 0, means there are no shares, so the ones known so far are dropped.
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
        // Cut to whole seconds: 12345 ms is kept as 12 and later compared as 12000.
        action->date = record->GetShareTime() / 1000;
        if (const std::string sharee = record->GetSharee(); !sharee.empty())
            action->sharee = sharee;
        if (const std::string web = record->GetWebFileID(); !web.empty())
            action->webFileID = web;
        const int64_t time = action->date * 1000;
        // Whatever the name says, this ends as the latest share time: shares at 100 s and 200 s
        // give 200000. The 0 set at the start of the update stands for no share yet.
        earliestTimeStmap = earliestTimeStmap == 0 ? time : std::max(earliestTimeStmap, time);
        shareActions.push_back(std::move(action));
    }
}

namespace {

// The core's answer for the file of that web id, read while the core's
// file is held and handed back before returning; fallback without one.
template <class Answer, class Read>
Answer askCoreFile(const std::string& webId, Answer fallback, Read read)
{
    KLMessengerAdapter* messenger = webId.empty() ? nullptr : KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    IKeloFileInterface* file = messenger ? messenger->getRawDataOfFileWithWebFileID(webId) : nullptr;
    if (!file)
        return fallback;
    // The answer must own its data, because the record is destroyed on the next line; filePath
    // copies into a std::string for that reason.
    Answer answer = read(*file);
    messenger->destroyRawDataFile(file);
    return answer;
}

bool fileOnDisk(const std::string& path)
{
    // With an error code passed in, a path that can't be examined gives false and does not throw.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

} // namespace

std::string KLChatFileItem::filePath() const
{
    return askCoreFile(webID, std::string(), [](IKeloFileInterface& file) { return std::string(file.GetFileLocalPath()); });
}

bool KLChatFileItem::isFileDownloaded() const
{
    return askCoreFile(webID, false, [](IKeloFileInterface& file) {
        bool downloading = false, downloaded = false, preview = false;
        // A failed state call counts as not downloaded, whatever the flags hold.
        return file.GetLocalFileState(downloading, downloaded, preview) && downloaded;
    });
}

bool KLChatFileItem::isFileDownloading() const
{
    return askCoreFile(webID, false, [](IKeloFileInterface& file) {
        bool downloading = false, downloaded = false, preview = false;
        return file.GetLocalFileState(downloading, downloaded, preview) && downloading;
    });
}

bool KLChatFileItem::isDeletePending() const
{
    return askCoreFile(webID, false, [](IKeloFileInterface& file) { return file.IsDeletePending(); });
}

bool KLChatFileItem::isFileExisted() const
{
    // The core's flag alone is not enough, as the file may have left the disk since. Each of the
    // two calls fetches and returns its own core record.
    return isFileDownloaded() && fileOnDisk(filePath());
}

bool KLChatFileItem::isPreviewFileExisted() const
{
    // Goes by the fields of the last update and does not ask the core again.
    return isPreviewDownloaded && fileOnDisk(previewPath);
}

void KLChatFileItem::update()
{
    // The true handed back only gives askCoreFile an answer to return. Without a web id or a core
    // file the fields stay as they are.
    askCoreFile(webID, false, [this](IKeloFileInterface& file) {
        updateWithFileInfo(&file);
        return true;
    });
}

bool KLChatFileItem::isEqual(const ns::Object* other) const
{
    if (other == this)
        return true;
    const auto* file = dynamic_cast<const KLChatFileItem*>(other);
    // Two separate items without a web id are not equal, so unidentified files are not taken for
    // duplicates of each other.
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
    // A time of 0 means none, and the next source is tried. For a session these are the shares to
    // it, the shares to me, earliestTimeStmap and last the file's date. With shares to A at 100 s
    // and to B at 200 s, neither being me, session A gives 100000, while a session C without
    // shares and the empty session both give 200000.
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
    // Takes out one share, the first to that sharee; further shares to the same one stay.
    shareActions.erase(found);
    return true;
}

bool KLChatFileItemInfo::isEqual(const ns::Object* other) const
{
    if (other == this)
        return true;
    const auto* row = dynamic_cast<const KLChatFileItemInfo*>(other);
    // The conversation plays no part: rows of the same file in two sessions are equal.
    return row && fileItem && row->fileItem && fileItem->isEqual(row->fileItem.get());
}

bool KLChatFileItemInfo::removeFromCurrentSession()
{
    if (!fileItem)
        return false;
    fileItem->removeAction(currentSession);
    // Answers for what is left, not for whether something was erased. With two shares to this
    // conversation, the first call erases one and still answers false.
    return std::none_of(fileItem->shareActions.begin(), fileItem->shareActions.end(),
                        [&](const auto& share) { return share && share->sharee == currentSession; });
}

void KLChatFileItemInfo::deleteConfirmed(bool everywhere, const WebIdAction& deleteFile, const WebIdAction& deleteFromUI)
{
    if (!fileItem || fileItem->webID.empty())
        return;
    const std::string webId = fileItem->webID;
    // A callback may drop the row from the list that owns it, so the row is kept alive and the id
    // copied before either is called.
    auto protect = ns::protect(this);
    if (everywhere) {
        if (deleteFile)
            deleteFile(webId);
        // The shares are left untouched on this path; only the id is passed on.
        return;
    }
    // The share is removed even when no deleteFromUI is given; the callback runs only once no
    // share to this conversation is left.
    if (removeFromCurrentSession() && deleteFromUI)
        deleteFromUI(webId);
}
