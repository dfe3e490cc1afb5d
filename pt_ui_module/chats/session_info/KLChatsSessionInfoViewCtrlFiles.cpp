// The session information panel's images and files sections: the local
// store's answer first, the server's merged in when it arrives, at most 30
// files and 30 images each, kept current by the file notifications while a
// section is expanded.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLChatFileItem.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Error.h"
#include "ns/IndexSet.h"
#include "ns/ProcessInfo.h"
#include "ns/TreeNode.h"

#include <algorithm>

namespace {

// Rows a section shows; queries ask for one more to learn that more exist.
constexpr size_t kFilesSectionCapacity = 30;
// Must stay kFilesSectionCapacity + 1: the 31st result is never shown, it only tells
// addFilesFromFile and addImagesFromFile to offer a view-more row. With a count of 30, a full
// section and a cut one would look the same.
constexpr int32_t kFilesQueryCount = 31;
// The images grid: two thumbnails per line, 88 points a line, 10 below.
constexpr float kFilesImagesLineHeight = 88;
constexpr float kFilesImagesBottomInset = 10;
constexpr uint64_t kFilesViewAllFilesAction = 13;
constexpr uint64_t kFilesViewAllImagesAction = 14;
// Lookup keys for KXBundleHelper::localizedString, resolved each time a view-more row is added
// rather than once at start-up.
constexpr const char* kFilesViewAllFilesTitle = "View All Files";
constexpr const char* kFilesViewAllImagesTitle = "View All Images";
// Older systems mis-draw a section reloaded under a server answer; they
// reload the whole outline instead.
constexpr int64_t kFilesSectionReloadMinorVersion = 13;

KLMessengerAdapter* filesMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The version is read on the first call and kept in a function-local static, since it cannot
// change while the process runs.
int64_t filesSystemMinorVersion()
{
    static const int64_t minor = ns::ProcessInfo::processInfo().operatingSystemVersion().minorVersion;
    return minor;
}

// Borrowed pointer to the row's file, or null when the row, its item info or the file is missing.
// Callers pass the result of a dynamic_cast straight in, so utility rows come out as null too.
KLChatFileItem* filesRowFile(const KLChatsSessionInfoFilesInfo* row)
{
    return row && row->fileInfo ? row->fileInfo->fileItem.get() : nullptr;
}

// A row without a file counts as time 0, so in the newest-first order it ranks behind rows with a
// positive time stamp.
int64_t filesRowStamp(const KLChatsSessionInfoFilesInfo* row)
{
    const KLChatFileItem* file = filesRowFile(row);
    return file ? file->timestamp : 0;
}

// The grid's height with an odd last picture taking a line of its own: 3 images give (3 + 1) / 2 =
// 2 lines, so 2 * 88 + 10 = 186 points; 4 images give the same 186, and a full grid of 30 gives 15
// * 88 + 10 = 1330.
float filesImagesHeight(size_t count)
{
    return static_cast<float>((count + 1) / 2) * kFilesImagesLineHeight + kFilesImagesBottomInset;
}

} // namespace

// --- Loading ---------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::loadImagesChildForNode(ns::TreeNode* /*node*/)
{
    if (hasImagesAndFilesGroup())
        loadSessionFilesWithImageOnly(true);
}

void KLChatsSessionInfoViewCtrl::loadFilesChildForNode(ns::TreeNode* /*node*/)
{
    if (hasImagesAndFilesGroup())
        loadSessionFilesWithImageOnly(false);
}

// Starts one query for images or for files. The search module returns the local store's items at
// once and delivers the server's answer later through the completion, so a section may be filled
// twice: first with webLoad false, then with webLoad true.
void KLChatsSessionInfoViewCtrl::loadSessionFilesWithImageOnly(bool imageOnly)
{
    std::string& pending = imageOnly ? imageRequestID_ : fileRequestID_;
    // A stored id means a query of this kind is still running. Its completion will refill the
    // section, so a second request is dropped. Images and files have separate ids and do not block
    // each other.
    if (!pending.empty())
        return;
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (!search)
        return;
    // The completion may outlive the panel, so it holds a weak reference and also checks
    // cleanedUp_, because a panel that has been cleaned up can still be alive.
    const ns::Weak<ns::Object> weak = weak_from_this();
    std::string requestID;
    // The completion might run before this call returns. Its clearing of the member id would then
    // come too early to matter, which is why the id is kept in a local and stored only if the
    // module still reports it as pending. Otherwise a stale id would block later loads of this
    // kind.
    const KLSearchModule::Items local = search->queryRecentFilesBySessionId(
        sessionID_, std::string(), kFilesQueryCount, imageOnly, 0, &requestID,
        [weak, imageOnly](const std::string& /*requestKey*/, const KLSearchModule::Items& items,
                          const ns::Ref<KLSearchFilter>& /*filter*/, const ns::Error* error) {
            auto self = std::static_pointer_cast<KLChatsSessionInfoViewCtrl>(weak.lock());
            if (!self || self->cleanedUp_)
                return;
            // Exactly one of the three outcomes updates the section, and the pending id is cleared
            // after it. An error and an empty answer are kept apart because an error must not wipe
            // rows the local store supplied, while an empty answer replaces them.
            if (error)
                self->showFilesLoadError(error, imageOnly, true);
            else if (!items.empty())
                self->showMergeFilesData(items, imageOnly, true);
            else
                self->showFilesEmptyImageOnly(imageOnly, true);
            (imageOnly ? self->imageRequestID_ : self->fileRequestID_).clear();
        });
    // The completion may not have run yet, so the id is stored only now.
    if (!search->isFileQueryPending(requestID))
        requestID.clear();
    (imageOnly ? imageRequestID_ : fileRequestID_) = requestID;
    // The local store's copy of the user's own session is not trusted:
    // only the server's answer is shown there.
    if (KLNewCommonAPI::isMyJid(sessionID_) || local.empty()) {
        // The loading row is shown only while a query is pending, since nothing but that query's
        // completion would take the row away again.
        if (!requestID.empty())
            showFilesLoadingWithImageOnly(imageOnly, false);
        else
            showFilesEmptyImageOnly(imageOnly, false);
        return;
    }
    showMergeFilesData(local, imageOnly, false);
}

// Brings the outline in line with the model, so callers change the node's children first. Local
// answers reload just the section; the whole-outline route is for server answers only and works
// without a node.
void KLChatsSessionInfoViewCtrl::reloadFilesSection(ns::TreeNode* node, bool webLoad)
{
    if (webLoad && filesSystemMinorVersion() < kFilesSectionReloadMinorVersion) {
        outlineView()->reloadData();
        return;
    }
    if (node)
        outlineView()->reloadItem(node, true);
}

// Turns search results into rows. The new list replaces the section's children instead of being
// added to them, so a server answer supersedes the local rows and no duplicates arise between the
// two.
void KLChatsSessionInfoViewCtrl::showMergeFilesData(const std::vector<ns::Ref<KLSearchResultItem>>& items,
                                                    bool imageOnly, bool webLoad)
{
    if (items.empty()) {
        showFilesEmptyImageOnly(imageOnly, webLoad);
        return;
    }
    ns::TreeNode* node = getNodeByType(imageOnly ? kSessionInfoSectionImages : kSessionInfoSectionFiles);
    if (!node)
        return;
    std::vector<ns::Ref<KLChatFileItem>> files;
    for (const auto& item : items) {
        // An entry that is null, carries another kind of result or fails the validity check is
        // skipped, so fewer rows than results can appear.
        ns::Ref<KLChatFileItem> file = item ? item->resultData().objectAs<KLChatFileItem>() : nullptr;
        if (!file || !KLNewCommonAPI::isValidFileItem(file.get()))
            continue;
        // Has to come before the rows are built: newFilesInfo copies this time stamp into the row,
        // and the stamp depends on the session the file is shown in.
        file->updateTimestampWithSessionID(sessionID_);
        files.push_back(std::move(file));
    }
    node->removeAllChildren();
    if (!files.empty()) {
        if (imageOnly)
            addImagesFromFile(files, node);
        else
            addFilesFromFile(files, node);
    }
    reloadFilesSection(node, webLoad);
}

void KLChatsSessionInfoViewCtrl::showFilesLoadingWithImageOnly(bool imageOnly, bool webLoad)
{
    ns::TreeNode* node = getNodeByType(imageOnly ? kSessionInfoSectionImages : kSessionInfoSectionFiles);
    if (!node)
        return;
    node->removeAllChildren();
    auto loading = ns::make<KLChatsSessionInfoUtilInfo>();
    loading->utilType = kSessionInfoUtilLoading;
    node->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(loading)));
    addSeparatorCellToNode(node);
    reloadFilesSection(node, webLoad);
}

void KLChatsSessionInfoViewCtrl::showFilesEmptyImageOnly(bool imageOnly, bool webLoad)
{
    ns::TreeNode* node = getNodeByType(imageOnly ? kSessionInfoSectionImages : kSessionInfoSectionFiles);
    if (!node)
        return;
    node->removeAllChildren();
    addNoContentCellToNode(node, imageOnly ? kSessionInfoUtilNoImages : kSessionInfoUtilNoFiles);
    addSeparatorCellToNode(node);
    reloadFilesSection(node, webLoad);
}

// Called only from the query's completion. The error itself is not shown; the section gets a
// general failure row, and only if no file row or images grid is present.
void KLChatsSessionInfoViewCtrl::showFilesLoadError(const ns::Error* /*error*/, bool imageOnly, bool webLoad)
{
    ns::TreeNode* node = getNodeByType(imageOnly ? kSessionInfoSectionImages : kSessionInfoSectionFiles);
    if (!node)
        return;
    // What the local store gave stays on screen.
    for (ns::TreeNode* child : node->childNodes())
        if (KLChatsSessionInfoBaseInfo* info = infoOf(child); info && (info->isFilesCell() || info->isImagesCell()))
            return;
    // Reached when the section holds nothing but utility rows, such as the loading row, which must
    // go before the failure row is added.
    node->removeAllChildren();
    addNoContentCellToNode(node, kSessionInfoUtilLoadError);
    addSeparatorCellToNode(node);
    reloadFilesSection(node, webLoad);
}

// --- Filling ---------------------------------------------------------------------------------------

ns::Ref<KLChatsSessionInfoFilesInfo> KLChatsSessionInfoViewCtrl::newFilesInfo(const ns::Ref<KLChatFileItem>& file) const
{
    auto itemInfo = ns::make<KLChatFileItemInfo>();
    itemInfo->fileItem = file;
    itemInfo->locationType = 1;
    itemInfo->fileStyle = KLChatFileItemInfo::kFileStyleIdle;
    itemInfo->currentSession = sessionID_;
    // A copy taken at this moment: a later change of the file's own time stamp does not reach it.
    itemInfo->timeStamp = file ? file->timestamp : 0;
    auto row = ns::make<KLChatsSessionInfoFilesInfo>();
    row->fileInfo = itemInfo;
    return row;
}

std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>> KLChatsSessionInfoViewCtrl::sortedFilesRows(
    const std::vector<ns::Ref<KLChatFileItem>>& files) const
{
    std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>> rows;
    rows.reserve(files.size());
    for (const auto& file : files)
        if (file)
            rows.push_back(newFilesInfo(file));
    sortFileItems(rows);
    return rows;
}

// Fills an emptied section with up to 30 file rows, then a trailing row and the separator. The
// files argument is also an output: on return it holds just the files that were given a row, in
// display order.
void KLChatsSessionInfoViewCtrl::addFilesFromFile(std::vector<ns::Ref<KLChatFileItem>>& files, ns::TreeNode* node)
{
    if (!node)
        return;
    std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>> rows = sortedFilesRows(files);
    files.clear();
    for (const auto& row : rows) {
        // The cap counts every child of the node, not just file rows, so the node has to be empty
        // on entry for all 30 places to be available.
        if (node->childCount() >= kFilesSectionCapacity)
            break;
        files.push_back(row->fileInfo->fileItem);
        node->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(row)));
    }
    // Decided by the rows available, not the rows shown: 31 files give 30 rows and the view-more
    // row, while exactly 30 give 30 rows and go the timed-chat way. The separator is added last in
    // both cases.
    if (rows.size() < static_cast<size_t>(kFilesQueryCount))
        addTimedChatCellToNode(node, true);
    else
        addViewMoreCellToNode(node, kFilesViewAllFilesAction, KXBundleHelper::localizedString(kFilesViewAllFilesTitle));
    addSeparatorCellToNode(node);
}

// Unlike files, all images share one child node: a single grid row that holds the list and a
// height computed from its length. Anything that changes the list must therefore set the height
// again.
void KLChatsSessionInfoViewCtrl::addImagesFromFile(std::vector<ns::Ref<KLChatFileItem>>& files, ns::TreeNode* node)
{
    if (!node)
        return;
    std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>> rows = sortedFilesRows(files);
    auto images = ns::make<KLChatsSessionInfoImagesInfo>();
    for (const auto& row : rows) {
        if (images->images.size() >= kFilesSectionCapacity)
            break;
        // Files that are not images are passed over and do not use up a place. The file pointer
        // needs no null test here because sortedFilesRows leaves missing files out.
        if (filesRowFile(row.get())->isImage())
            images->images.push_back(row);
    }
    images->setHeight(filesImagesHeight(images->images.size()));
    node->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(images)));
    // Both tests are needed: more than 30 results may include files that are not images, and then
    // the grid can stay below 30 with nothing cut off.
    if (rows.size() > kFilesSectionCapacity && images->images.size() == kFilesSectionCapacity)
        addViewMoreCellToNode(node, kFilesViewAllImagesAction, KXBundleHelper::localizedString(kFilesViewAllImagesTitle));
    else
        addTimedChatCellToNode(node, false);
    addSeparatorCellToNode(node);
}

// --- A file shared into the session ----------------------------------------------------------------

ns::Ref<KLChatFileItem> KLChatsSessionInfoViewCtrl::fileItemWithWebID(const std::string& webFileID) const
{
    KLMessengerAdapter* messenger = filesMessenger();
    ns::Ref<KLChatFileItem> file = messenger && !webFileID.empty() ? messenger->getFileWithWebFileID(webFileID) : nullptr;
    // The bridge answers an id the core does not know with an empty item.
    if (!file || file->webID.empty())
        return nullptr;
    // Sets the time for this session, so a file fetched by id sorts correctly among the rows that
    // came from a query.
    file->updateTimestampWithSessionID(sessionID_);
    return file;
}

// Adds a newly shared file if it belongs to this session. The section checks come before the
// lookup, so nothing is fetched when neither section can take the file.
void KLChatsSessionInfoViewCtrl::addFileWithID(const std::string& fileID)
{
    if (fileID.empty())
        return;
    const bool imagesOpen = isExpandableNodeWithType(kSessionInfoSectionImages);
    const bool filesOpen = isExpandableNodeWithType(kSessionInfoSectionFiles);
    if (!imagesOpen && !filesOpen)
        return;
    ns::Ref<KLChatFileItem> file = fileItemWithWebID(fileID);
    if (!file)
        return;
    if (file->isImage() ? !imagesOpen : !filesOpen)
        return;
    KLMessengerAdapter* messenger = filesMessenger();
    const std::string me = messenger ? messenger->getMySelfJID() : std::string();
    // A file belongs here if one of its shares names this session as the receiver. In a one-to-one
    // chat, a file the peer sent has me as sharee and the peer as owner, so the session id matches
    // the owner instead.
    const bool mine = std::any_of(file->shareActions.begin(), file->shareActions.end(), [&](const auto& share) {
        if (!share)
            return false;
        if (!share->sharee.empty() && share->sharee == sessionID_)
            return true;
        // A one-to-one session with the owner: the owner shared it to me.
        return !file->owner.empty() && file->owner == sessionID_ && !me.empty() && me == share->sharee;
    });
    if (!mine)
        return;
    // Keeps the controller alive until the function returns, even if work done below drops the
    // last other reference to it.
    auto protect = ns::protect(this);
    // An image goes into the grid and then on to the files list as well; any other file goes to
    // the list only.
    if (file->isImage())
        addImageItem(file);
    addFileItem(file);
}

void KLChatsSessionInfoViewCtrl::addFileItem(const ns::Ref<KLChatFileItem>& file)
{
    if (!file || !KLNewCommonAPI::isValidFileItem(file.get()))
        return;
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionFiles);
    if (!isCanInsertItemToNode(node))
        return;
    // A copy of the child list, taken before the insertion. The duplicate check and the position
    // search both use it, and a file that is already shown leaves the section as it is.
    const ns::TreeNode::NodeList children = node->childNodes();
    for (ns::TreeNode* child : children)
        if (KLChatFileItem* shown = filesRowFile(dynamic_cast<KLChatsSessionInfoFilesInfo*>(infoOf(child)));
            shown && shown->isEqual(file.get()))
            return;
    ns::Ref<KLChatsSessionInfoFilesInfo> row = newFilesInfo(file);
    // File rows come first, newest first; the utility rows after them are
    // all alike, so the search lands before them.
    const int64_t stamp = file->timestamp;
    // Finds the first row older than the new file, or the first row that is not a file. Equal
    // times keep the earlier row in front: a stamp of 40 among 50, 40, 30 gives index 2.
    const auto at = std::upper_bound(children.begin(), children.end(), stamp, [this](int64_t value, ns::TreeNode* child) {
        auto* other = dynamic_cast<KLChatsSessionInfoFilesInfo*>(infoOf(child));
        return !other || value > filesRowStamp(other);
    });
    const size_t index = static_cast<size_t>(at - children.begin());
    // The model is changed first and the outline is then told the same index under the same
    // parent; the two must agree, or the outline's rows no longer match the tree.
    node->insertChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(row)), index);
    outlineView()->insertItemsAtIndexes(ns::IndexSet(index), node, ns::TableViewAnimation::EffectNone);

    const size_t hasNotice = isHasAddedTimedChatInNode(node) ? 1 : 0;
    const size_t hasViewMore = isHasAddedViewMoveInNode(node) ? 1 : 0;
    // True once there are 31 file rows. With a notice and a separator that is 33 children, above
    // 30 + 1 + 1, and the row removed is 33 - 3 + 0 - 0 = 30, the 31st file. With a view-more row
    // instead, it is 33 - 3 + 1 - 1 = 30 again.
    if (node->childCount() > kFilesSectionCapacity + 1 + hasNotice) {
        // The last file row: before the separator and the trailing row.
        const size_t last = node->childCount() - 3 + (1 - hasNotice) - hasViewMore;
        // The row removed may be the one just inserted, when the new file is the oldest of the 31.
        removeNode(node->childAt(last), node);
        // From now on a file is left out, so the section needs a view-more row; the reload brings
        // that row into the outline.
        if (hasViewMore == 0) {
            addViewMoreCellToNode(node, kFilesViewAllFilesAction, KXBundleHelper::localizedString(kFilesViewAllFilesTitle));
            outlineView()->reloadItem(node, true);
        }
    }
    addOrRemoveNoContentCellByGroupType(kSessionInfoSectionFiles);
}

void KLChatsSessionInfoViewCtrl::addImageItem(const ns::Ref<KLChatFileItem>& file)
{
    if (!file)
        return;
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionImages);
    if (!isExpandableNodeWithType(kSessionInfoSectionImages) || !isCanInsertItemToNode(node))
        return;
    // The grid, when there is one, is the section's first child. If another kind of row is first,
    // the cast gives null and a new grid is put in front of it further down.
    auto* existing = dynamic_cast<KLChatsSessionInfoImagesInfo*>(infoOf(node->childAt(0)));
    ns::Ref<KLChatsSessionInfoImagesInfo> images =
        existing ? ns::protect(existing)
                 : ns::make<KLChatsSessionInfoImagesInfo>();
    for (const auto& shown : images->images)
        if (KLChatFileItem* item = filesRowFile(shown.get()); item && item->isEqual(file.get()))
            return;
    std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>> list = images->images;
    const int64_t stamp = file->timestamp;
    const auto at = std::upper_bound(list.begin(), list.end(), stamp,
                                     [](int64_t value, const auto& row) { return value > filesRowStamp(row.get()); });
    list.insert(at, newFilesInfo(file));
    bool trimmed = false;
    // The oldest image drops out, which may be the new one itself. The grid then looks unchanged,
    // and the view-more row is what shows that there are more.
    if (list.size() > kFilesSectionCapacity) {
        list.pop_back();
        trimmed = true;
    }
    // The list was edited as a copy and is put back whole; the height follows from its new length
    // and must be set before the reload below.
    images->images = std::move(list);
    images->setHeight(filesImagesHeight(images->images.size()));
    if (!existing)
        node->insertChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(images)), 0);
    if (trimmed && !isHasAddedViewMoveInNode(node))
        addViewMoreCellToNode(node, kFilesViewAllImagesAction, KXBundleHelper::localizedString(kFilesViewAllImagesTitle));
    outlineView()->reloadItem(node, true);
    removeNoContentCellFromNode(node, kSessionInfoUtilNoImages);
}

// --- A file changed ---------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::updateFileWithID(const std::string& fileID)
{
    // The file may be shown in both sections, so both are tried; each does nothing if it has no
    // row with that web id.
    auto protect = ns::protect(this);
    updateFileItemWithWebID(fileID);
    updateImageItemWithWebID(fileID);
}

void KLChatsSessionInfoViewCtrl::updateFileItemWithWebID(const std::string& webFileID)
{
    if (webFileID.empty() || !isExpandableNodeWithType(kSessionInfoSectionFiles))
        return;
    ns::Ref<KLChatFileItem> file = fileItemWithWebID(webFileID);
    if (!file)
        return;
    for (ns::TreeNode* child : getNodeByType(kSessionInfoSectionFiles)->childNodes()) {
        auto* row = dynamic_cast<KLChatsSessionInfoFilesInfo*>(infoOf(child));
        KLChatFileItem* shown = filesRowFile(row);
        if (!shown || shown->webID.empty() || shown->webID != webFileID)
            continue;
        // Only the file object is exchanged. The node and its place in the list stay, so redrawing
        // the one cell is enough.
        row->fileInfo->fileItem = file;
        updateCellWithNode(child);
        return;
    }
}

void KLChatsSessionInfoViewCtrl::updateImageItemWithWebID(const std::string& webFileID)
{
    if (webFileID.empty() || !isExpandableNodeWithType(kSessionInfoSectionImages))
        return;
    ns::Ref<KLChatFileItem> file = fileItemWithWebID(webFileID);
    if (!file)
        return;
    ns::TreeNode* imagesNode = getNodeByType(kSessionInfoSectionImages)->childAt(0);
    auto* images = dynamic_cast<KLChatsSessionInfoImagesInfo*>(infoOf(imagesNode));
    if (!images)
        return;
    for (const auto& row : images->images) {
        KLChatFileItem* shown = filesRowFile(row.get());
        if (!shown || shown->webID.empty() || shown->webID != webFileID)
            continue;
        row->fileInfo->fileItem = file;
        // The images share one grid cell, so the whole grid is redrawn even though a single
        // picture changed. The count is the same, so the height needs no update.
        updateCellWithNode(imagesNode);
        return;
    }
}

// --- A file went away ---------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::removeItemWithFileID(const std::string& webFileID)
{
    if (webFileID.empty())
        return;
    if (!isExpandableNodeWithType(kSessionInfoSectionImages) && !isExpandableNodeWithType(kSessionInfoSectionFiles))
        return;
    removeItemWithFile(fileItemWithWebID(webFileID));
}

void KLChatsSessionInfoViewCtrl::removeItemWithFile(const ns::Ref<KLChatFileItem>& file)
{
    if (!file)
        return;
    // Keeps the controller alive across both removals, which change the outline.
    auto protect = ns::protect(this);
    if (file->webID.empty() || (file->isImage() && isExpandableNodeWithType(kSessionInfoSectionImages)))
        removeImageItem(file);
    if (isExpandableNodeWithType(kSessionInfoSectionFiles))
        removeFileItem(file);
}

void KLChatsSessionInfoViewCtrl::removeFileItem(const ns::Ref<KLChatFileItem>& file)
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionFiles);
    // A section cut at 30 cannot refill itself from what it holds.
    if (!file || file->webID.empty() || isHasAddedViewMoveInNode(node)) {
        loadFilesChildForNode(node);
        return;
    }
    if (!node)
        return;
    for (ns::TreeNode* child : node->childNodes()) {
        KLChatFileItem* shown = filesRowFile(dynamic_cast<KLChatsSessionInfoFilesInfo*>(infoOf(child)));
        if (shown && shown->webID == file->webID) {
            // The loop must end right after this, because the child pointer may no longer be valid
            // once its node is removed.
            removeNode(child, node);
            break;
        }
    }
    addOrRemoveNoContentCellByGroupType(kSessionInfoSectionFiles);
}

void KLChatsSessionInfoViewCtrl::removeImageItem(const ns::Ref<KLChatFileItem>& file)
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionImages);
    // With a view-more row present, more images exist than the grid holds, so a query refills it
    // up to 30 instead of leaving a gap.
    if (!file || file->webID.empty() || isHasAddedViewMoveInNode(node)) {
        loadImagesChildForNode(node);
        return;
    }
    ns::TreeNode* imagesNode = node ? node->childAt(0) : nullptr;
    auto* images = dynamic_cast<KLChatsSessionInfoImagesInfo*>(infoOf(imagesNode));
    if (!images)
        return;
    std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>> list = images->images;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& row) {
        const KLChatFileItem* shown = filesRowFile(row.get());
        return shown && shown->webID == file->webID;
    });
    if (found == list.end())
        return;
    list.erase(found);
    images->images = std::move(list);
    // Going from 3 images to 2 takes the grid from 186 to 98 points; going from 4 to 3 leaves it
    // at 186.
    images->setHeight(filesImagesHeight(images->images.size()));
    // An empty grid is removed as a row, so that the section can show its no-content row instead.
    if (images->images.empty()) {
        removeNode(imagesNode, node);
        addOrRemoveNoContentCellByGroupType(kSessionInfoSectionImages);
        return;
    }
    updateCellWithNode(imagesNode);
    // Redrawing the cell alone would not change the row's height; reloading the section with its
    // children makes the outline ask for it again.
    outlineView()->reloadItem(node, true);
}

// The index is taken before the removal because the outline needs the position the node had within
// its parent, not a row number. A node that is not a child of that parent is ignored. The node
// must not be used by the caller afterwards.
void KLChatsSessionInfoViewCtrl::removeNode(ns::TreeNode* node, ns::TreeNode* parent)
{
    if (!node || !parent)
        return;
    const size_t index = parent->indexOfChild(node);
    if (index == ns::NotFound)
        return;
    parent->removeChildAtIndex(index);
    outlineView()->removeItemsAtIndexes(ns::IndexSet(index), parent, ns::TableViewAnimation::EffectNone);
}

// --- Deleting ---------------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::deleteFile(const std::string& webFileID)
{
    KLMessengerAdapter* messenger = filesMessenger();
    if (webFileID.empty() || !messenger)
        return;
    // Looked up first: once deleted, the core may no longer know the id.
    ns::Ref<KLChatFileItem> file = fileItemWithWebID(webFileID);
    // If the core refuses the deletion, the rows stay as they are.
    if (!messenger->deleteFileByWebFileID(webFileID))
        return;
    if (!isExpandableNodeWithType(kSessionInfoSectionImages) && !isExpandableNodeWithType(kSessionInfoSectionFiles))
        return;
    removeItemWithFile(file);
}
