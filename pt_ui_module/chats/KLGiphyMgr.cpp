/*
 * Runs two kinds of download over one messenger and tells them apart by request id. A message's
 * image is requested together with a session id and a timer, and its end or time-out is posted as
 * a message update. The picker's page asks for the trending list or a search, shows placeholders,
 * and builds its items when the matching answer arrives. Those items load in a chain, where the
 * end of one grid download looks for the next file to fetch. Asking for a new list cancels the
 * grid downloads of the previous one, while message downloads keep running.
 */
#include "chats/KLGiphyMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCollectionView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLGiphyInfo.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "ns/FileManager.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

#include <algorithm>

namespace {

// These names label the delayed calls, so that a pending grid reload can be cancelled without
// touching the message time-outs.
constexpr const char* kGiphyGridReload = "reloadGiphyGrid";
constexpr const char* kGiphyMessageTimeout = "giphyMessageDownloadTimeout";

KLMessengerAdapter* giphyMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// A missing or non-string value becomes an empty string, so callers need only one test for
// emptiness.
std::string giphyText(const ns::Value& value)
{
    return value.isString() ? value.stringValue() : std::string();
}

std::string giphyRecordText(const ns::Dict& record, std::string_view key)
{
    return giphyText(ns::valueFor(record, key));
}

// An empty path or a directory counts as no file.
bool giphyFileExists(const std::string& path)
{
    bool isDirectory = false;
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &isDirectory) && !isDirectory;
}

KLGiphyEmojiItemData* giphyItem(const ns::Ref<KLEmojiItemData>& item)
{
    return dynamic_cast<KLGiphyEmojiItemData*>(item.get());
}

} // namespace

// Made on first use. The controller's giphyMgr_ keeps the reference, so callers get a plain
// pointer that they don't own.
KLGiphyMgr* KLChatEmojiWindowController::giphyMgr()
{
    if (!giphyMgr_)
        giphyMgr_ = ns::make<KLGiphyMgr>();
    return giphyMgr_.get();
}

KLGiphyMgr::KLGiphyMgr()
{
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kIM_GiphyInfoGot, nullptr, [this](const ns::Notification& n) { onGiphyInfoGot(n); });
    center.addObserver(this, kIM_GiphyDownloaded, nullptr,
                       [this](const ns::Notification& n) { onGiphyDownloaded(n); });
    observing_ = true;
    // Placeholders carry no giphy info. They are kept apart from gifsArray_, so the download chain
    // never sees them.
    for (size_t i = 0; i < kPlaceholderCount; ++i)
        placeholderArray_.push_back(ns::make<KLGiphyEmojiItemData>());
}

KLGiphyMgr::~KLGiphyMgr()
{
    cleanUp();
}

void KLGiphyMgr::cleanUp()
{
    // The flag makes a second call harmless, which matters because the destructor calls this again
    // after an explicit cleanUp.
    if (observing_) {
        ns::NotificationCenter::defaultCenter().removeObserver(this);
        observing_ = false;
    }
    // The delayed calls capture this, so none may be left pending when the object goes away.
    ns::cancelPerforms(this);
    gridView_ = nullptr;
    giphyGuid2ReqidDict_.clear();
    giphySessionId2ReqidDict_.clear();
}

// --- Message downloads -------------------------------------------------------------------------

bool KLGiphyMgr::downloadForMessage(const KLPTGiphyData* data)
{
    KLChatEmojiWindowController* picker = data ? KLCustomEmojiMgr::sharedInstance()->emojiWindowController() : nullptr;
    KLGiphyMgr* giphy = picker ? picker->giphyMgr() : nullptr;
    return giphy && giphy->downloadGiphy(data->giphyID, data->guid, data->msgSessionID);
}

bool KLGiphyMgr::downloadGiphy(const std::string& giphyId, const std::string& messageGuid, const std::string& sessionId)
{
    KLMessengerAdapter* adapter = giphyMessenger();
    if (giphyId.empty() || messageGuid.empty() || sessionId.empty() || !adapter)
        return false;
    const std::optional<ns::Dict> info = adapter->getGiphyInfo(giphyId);
    if (!info)
        return false;
    // The large file is preferred. The small address is used only when the record has no large
    // one, and isBig must match the address chosen.
    const std::string big = giphyRecordText(*info, "_bigUrl");
    const bool isBig = !big.empty();
    const std::string url = isBig ? big : giphyRecordText(*info, "_url");
    if (url.empty())
        return false;
    const ns::Dict request{{"_giphy_id", ns::Value(giphyId)}, {"_session_id", ns::Value(sessionId)}, {"_url", ns::Value(url)}};
    std::string requestId;
    if (!adapter->downloadGIFFromGiphyByUrl(&request, &requestId, isBig) || requestId.empty())
        return false;
    // Both maps are keyed by the request id, despite their names, and hold the guid and the
    // session id as values. They are filled and erased together.
    giphyGuid2ReqidDict_[requestId] = messageGuid;
    giphySessionId2ReqidDict_[requestId] = sessionId;
    // The request id is passed as the argument of the delayed call, so cancelling it stops this
    // request's timer only. If the same id comes back, its 30 s start again.
    ns::cancelPerforms(this, kGiphyMessageTimeout, ns::Value(requestId));
    ns::perform(this, kGiphyMessageTimeout, kMessageDownloadTimeout,
                [this, requestId] { messageDownloadTimedOut(requestId); }, ns::Value(requestId));
    return true;
}

// Returns false when the request id is not a message download, and the caller then handles the
// notification as a grid download. A repeated end, or one arriving after the time-out, finds no
// entry here and posts no second update.
bool KLGiphyMgr::onMessageDownloaded(const ns::Notification& notification)
{
    const std::string requestId = giphyText(notification["_req_id"]);
    const auto guid = giphyGuid2ReqidDict_.find(requestId);
    if (guid == giphyGuid2ReqidDict_.end())
        return false;
    // Copied out because the erase below invalidates the iterator.
    const std::string messageGuid = guid->second;
    const ns::Value& result = notification["_result"];
    // Only a numeric 0 is success here. A missing result counts as a failure, unlike in the grid
    // branch of onGiphyDownloaded, where a missing result is accepted.
    const bool succeeded = result.isNumber() && result.toInt64() == 0;
    giphyGuid2ReqidDict_.erase(requestId);
    giphySessionId2ReqidDict_.erase(requestId);
    ns::cancelPerforms(this, kGiphyMessageTimeout, ns::Value(requestId));
    postMessageUpdate(giphyText(notification["_session_id"]), messageGuid, succeeded);
    return true;
}

void KLGiphyMgr::messageDownloadTimedOut(const std::string& requestId)
{
    const auto guid = giphyGuid2ReqidDict_.find(requestId);
    const auto session = giphySessionId2ReqidDict_.find(requestId);
    if (guid == giphyGuid2ReqidDict_.end() || session == giphySessionId2ReqidDict_.end())
        return;
    const std::string messageGuid = guid->second;
    const std::string sessionId = session->second;
    // The entries go before the cancel and the post, so an end reported during either one can't
    // update the message twice.
    giphyGuid2ReqidDict_.erase(guid);
    giphySessionId2ReqidDict_.erase(session);
    if (KLMessengerAdapter* adapter = giphyMessenger())
        adapter->cancelGiphyDownload(requestId);
    postMessageUpdate(sessionId, messageGuid, false);
}

void KLGiphyMgr::postMessageUpdate(const std::string& sessionId, const std::string& guid, bool succeeded)
{
    // Observers run inside the post and may drop the last reference to this object, so one is held
    // until it returns.
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        KLChatsMgrNotes::kUpdateGiphyMsg, nullptr,
        ns::Dict{{"sessionID", ns::Value(sessionId)}, {"msgID", ns::Value(guid)}, {"isDownloadSuc", ns::Value(succeeded)}});
}

// --- The picker's page -------------------------------------------------------------------------

bool KLGiphyMgr::cachedHotListNeedsDownload() const
{
    // Every doubt answers true. The cached list passes only with exactly kHotGiphyCount ids, each
    // having a record and both files on disk, so seven complete images still mean a new request.
    KLMessengerAdapter* adapter = giphyMessenger();
    if (!adapter)
        return true;
    const std::optional<std::vector<std::string>> ids = adapter->getCachedHotGiphyInfoList();
    if (!ids || ids->size() != kHotGiphyCount)
        return true;
    for (const std::string& id : *ids) {
        const std::optional<ns::Dict> record = id.empty() ? std::nullopt : adapter->getGiphyInfo(id);
        if (!record || !giphyFileExists(giphyRecordText(*record, "_localPath")) || !giphyFileExists(giphyRecordText(*record, "_bigLocalPath")))
            return true;
    }
    return false;
}

void KLGiphyMgr::initDefaultHotEmojis()
{
    auto protect = ns::protect(this);
    const bool needsDownload = cachedHotListNeedsDownload();
    // Nothing is redrawn when the trending list is already on show and complete. All the
    // conditions are needed: a search may also have filled the grid with eight images, and
    // isDefaultView_ tells the two apart.
    if (gridView_ && gridView_->content().size() == kHotGiphyCount && !needsDownload && isDefaultView_)
        return;
    // Forgetting the search text lets the same search be asked again after the trending list was
    // shown.
    lastKey_.reset();
    KLMessengerAdapter* adapter = giphyMessenger();
    if (!adapter)
        return;
    cancelDownload();
    // The cached list is shown only when every image has both files on disk.
    const std::optional<std::vector<std::string>> cached = adapter->getCachedHotGiphyInfoList();
    if (!needsDownload && cached) {
        updateForGiphys(*cached);
        // An empty id matches no answer, because onGiphyInfoGot rejects empty ids. A late answer
        // to an earlier request therefore can't replace the cached list.
        requestID_ = std::string();
        isDefaultView_ = true;
        return;
    }
    std::string requestId;
    if (adapter->getHotGiphyInfoWithNum(int64_t(kHotGiphyCount), &requestId) && !requestId.empty()) {
        requestID_ = requestId;
        isDefaultView_ = true;
    }
    showInGrid(placeholderArray_);
}

bool KLGiphyMgr::loadGiphyDataByString(const std::string& text, unsigned count)
{
    return getGiphyInfo(text, count, kPanelIdentifier);
}

bool KLGiphyMgr::getGiphyInfo(const std::string& text, unsigned count, const std::string& identifier)
{
    // Repeating the last accepted text asks nothing and returns false, so false doesn't always
    // mean that the core refused.
    if (lastKey_ && *lastKey_ == text)
        return false;
    KLMessengerAdapter* adapter = giphyMessenger();
    if (!adapter)
        return false;
    auto protect = ns::protect(this);
    isDefaultView_ = false;
    cancelDownload();
    std::string requestId;
    if (!adapter->getGiphyInfoByStr(text, int64_t(count), &requestId, identifier) || requestId.empty())
        return false;
    // Kept only now: a refused search may be asked again with the same text.
    lastKey_ = text;
    requestID_ = requestId;
    showInGrid(placeholderArray_);
    return true;
}

void KLGiphyMgr::onGiphyInfoGot(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    // Answers to requests no longer awaited, errors included, change nothing.
    const std::string requestId = giphyText(notification["_req_id"]);
    if (requestId.empty() || !requestID_ || *requestID_ != requestId)
        return;
    const ns::Value& result = notification["_result"];
    // A missing result passes as success. A result that is present must be the number 0.
    if (!result.isNil() && (!result.isNumber() || result.toInt64() != 0)) {
        const int64_t code = result.isNumber() ? result.toInt64() : 0;
        // Codes from 1000 up show the network error. Other non-zero codes show the server error,
        // as does a result that is not a number, which is read as code 0.
        updateGiphyView(code > 999 ? KLChatEmojiWindowController::kGiphyNetError
                                   : KLChatEmojiWindowController::kGiphyServerError);
        return;
    }
    const ns::Value& size = notification["_giphy_id_list_size"];
    // Only an explicit size of 0 ends here. When the size is missing, the list below decides.
    if (!size.isNil() && size.isNumber() && size.toInt64() == 0) {
        updateGiphyView(KLChatEmojiWindowController::kGiphyNoMatch);
        return;
    }
    std::vector<std::string> ids;
    const ns::Value& list = notification["_giphy_id_list"];
    if (list.isArray())
        for (const ns::Value& id : list.arrayValue())
            if (id.isString() && !id.stringValue().empty())
                ids.push_back(id.stringValue());
    if (ids.empty()) {
        updateGiphyView(KLChatEmojiWindowController::kGiphyNoMatch);
        return;
    }
    // The page may still show an error or no-match state from an earlier answer, so it returns to
    // normal before the grid is filled.
    if (!isGiphyViewNormalView())
        updateGiphyView(KLChatEmojiWindowController::kGiphyNormal);
    updateForGiphys(ids);
}

void KLGiphyMgr::updateForGiphys(const std::vector<std::string>& ids)
{
    KLMessengerAdapter* adapter = giphyMessenger();
    gifsArray_.clear();
    // Each new list gets its own single retry per image and size.
    retried_.clear();
    showInGrid(gifsArray_);
    // Ids without a record are skipped, so gifsArray_ can be shorter than ids but keeps their
    // order.
    for (const std::string& id : ids) {
        const std::optional<ns::Dict> record = adapter ? adapter->getGiphyInfo(id) : std::nullopt;
        if (!record)
            continue;
        auto item = ns::make<KLGiphyEmojiItemData>();
        item->setGiphyInfo(ns::make<KLGiphyInfo>(*record));
        const std::string& local = item->giphyInfo()->localPath();
        if (ns::Ref<ns::Image> image = giphyFileExists(local) ? ns::Image::fromFile(local) : nullptr) {
            item->setItemImage(std::move(image));
            item->setDownloadStatus(1);
        }
        // Status 0 means no file yet, 1 the small file present or asked for, and 2 the same for
        // the large one. A large file on disk counts only when the small image loaded too;
        // otherwise the status stays 0 and both sizes are fetched.
        if (item->downloadStatus() == 1 && giphyFileExists(giphyRecordText(*record, "_bigLocalPath")))
            item->setDownloadStatus(2);
        gifsArray_.push_back(item);
    }
    size_t started = 0;
    // Starts at most four downloads and makes no more tries than there are ids: eight ids with
    // nothing on disk start four, two ids start two.
    for (size_t i = 0; i < ids.size() && started < kMaxStartedDownloads; ++i)
        if (addOneItemToDownload())
            ++started;
    showInGrid(gifsArray_.empty() ? placeholderArray_ : gifsArray_);
}

// The first half of the list gets its small and then its large files before the second half gets
// any. With eight images, items 0 to 3 are served first, then 4 to 7. With one image the first
// half is empty and the second covers it.
bool KLGiphyMgr::addOneItemToDownload()
{
    const size_t n = gifsArray_.size();
    const size_t h = n / 2;
    return download(0, h, false) || download(0, h, true) || download(h, n - h, false) || download(h, n - h, true);
}

bool KLGiphyMgr::download(size_t location, size_t length, bool isBigGif)
{
    if (length == 0 || gifsArray_.size() < location || gifsArray_.size() < location + length)
        return false;
    // An item qualifies while its status is below the size wanted, so the first one in the range
    // that still lacks it is taken.
    const uint64_t target = isBigGif ? 2 : 1;
    for (size_t i = location; i < location + length; ++i) {
        KLGiphyEmojiItemData* item = giphyItem(gifsArray_[i]);
        KLGiphyInfo* info = item ? item->giphyInfo() : nullptr;
        if (!info || info->gifID().empty() || item->downloadStatus() >= target)
            continue;
        // Raised even when the download cannot start: asked at most once a size.
        item->setDownloadStatus(target);
        downloadGiphy(std::string(info->gifID()), isBigGif);
        return true;
    }
    return false;
}

void KLGiphyMgr::downloadGiphy(const std::string& giphyId, bool isBigGif)
{
    KLMessengerAdapter* adapter = giphyMessenger();
    if (giphyId.empty() || !adapter)
        return;
    const std::optional<ns::Dict> record = adapter->getGiphyInfo(giphyId);
    const std::string url = record ? giphyRecordText(*record, isBigGif ? "_bigUrl" : "_url") : std::string();
    if (url.empty())
        return;
    const ns::Dict request{{"_giphy_id", ns::Value(giphyId)}, {"_url", ns::Value(url)}};
    std::string requestId;
    adapter->downloadGIFFromGiphyByUrl(&request, &requestId, isBigGif);
    if (requestId.empty())
        return;
    downloadingRequestIDs_.push_back(requestId);
    // Remembers what the request was for, so that a failure can be traced to an image and a size.
    gridRequests_[requestId] = {giphyId, isBigGif};
}

void KLGiphyMgr::cancelDownload()
{
    KLMessengerAdapter* adapter = giphyMessenger();
    for (const std::string& requestId : downloadingRequestIDs_)
        if (adapter)
            adapter->cancelGiphyDownload(requestId);
    downloadingRequestIDs_.clear();
    // With the entries gone, a late failure of a cancelled request can't lower the status of an
    // item in the next list.
    gridRequests_.clear();
}

// The index must be in range and hold a giphy item. The new item shares the old one's info object,
// so a path set through it is seen by both. gifsArray_ holds the reference to the returned item.
KLGiphyEmojiItemData* KLGiphyMgr::replaceItem(size_t index, uint64_t status)
{
    KLGiphyEmojiItemData* old = giphyItem(gifsArray_[index]);
    auto item = ns::make<KLGiphyEmojiItemData>();
    item->setGiphyInfo(ns::protect(old->giphyInfo()));
    item->setItemImage(ns::protect(old->itemImage()));
    item->setDownloadStatus(status);
    gifsArray_[index] = item;
    return item.get();
}

void KLGiphyMgr::onGiphyDownloaded(const ns::Notification& notification)
{
    const std::string giphyId = giphyText(notification["_giphy_id"]);
    const std::string requestId = giphyText(notification["_req_id"]);
    if (giphyId.empty() || requestId.empty())
        return;
    auto protect = ns::protect(this);
    // Only message requests are sent with a session id, so an end without one goes straight to the
    // grid handling.
    if (!giphyText(notification["_session_id"]).empty() && onMessageDownloaded(notification))
        return;
    const auto pending = std::find(downloadingRequestIDs_.begin(), downloadingRequestIDs_.end(), requestId);
    if (pending != downloadingRequestIDs_.end())
        downloadingRequestIDs_.erase(pending);
    // Only a download of the current list tells which file failed.
    std::optional<std::pair<std::string, bool>> what;
    if (const auto asked = gridRequests_.find(requestId); asked != gridRequests_.end()) {
        what = asked->second;
        gridRequests_.erase(asked);
    }
    // An index equal to the size means the image is not in the current list.
    size_t index = gifsArray_.size();
    for (size_t i = 0; i < gifsArray_.size(); ++i) {
        KLGiphyEmojiItemData* item = giphyItem(gifsArray_[i]);
        if (item && item->giphyInfo() && item->giphyInfo()->gifID() == giphyId) {
            index = i;
            break;
        }
    }
    const ns::Value& result = notification["_result"];
    const std::string path = giphyText(notification["_local_path"]);
    // The insert into retried_ succeeds once per image and size. A large file that fails at status
    // 2 drops to 1 and is picked again by addOneItemToDownload; its second failure leaves the
    // status at 2.
    if (!result.isNil() && (!result.isNumber() || result.toInt64() != 0)) {
        // A failed file is asked once more; the chain goes on either way.
        if (what && index < gifsArray_.size() && retried_.insert(*what).second) {
            // Only the highest size asked drops back: a small file failing
            // while the large one is on its way is covered by that one.
            const uint64_t status = giphyItem(gifsArray_[index])->downloadStatus();
            if (status == (what->second ? 2u : 1u))
                replaceItem(index, status - 1);
        }
    } else if (index < gifsArray_.size() && giphyFileExists(path)) {
        KLGiphyEmojiItemData* item = giphyItem(gifsArray_[index]);
        // An image already shown from this very path needs neither a new item nor a reload.
        const bool shown = item->itemImage() && item->giphyInfo()->localPath() == path;
        if (!shown) {
            if (ns::Ref<ns::Image> image = ns::Image::fromFile(path)) {
                // The old item may be freed by this call, so its status is read as an argument and
                // item must not be used afterwards.
                KLGiphyEmojiItemData* fresh = replaceItem(index, item->downloadStatus());
                fresh->giphyInfo()->setLocalPath(path);
                fresh->setItemImage(std::move(image));
                scheduleGridReload();
            }
        }
    }
    // Reached after success and failure alike, which keeps the chain moving until no item lacks a
    // file.
    addOneItemToDownload();
}

void KLGiphyMgr::scheduleGridReload()
{
    // Bursts of finished downloads redraw the grid once.
    ns::cancelPerforms(this, kGiphyGridReload);
    // Each call restarts the delay: downloads ending at 0, 0.1 and 0.25 s give one reload at 0.45
    // s. The grid is checked when the call fires, since it may have been detached meanwhile.
    ns::perform(this, kGiphyGridReload, kGridReloadDelay, [this] {
        if (gridView_)
            gridView_->reloadContent(&gifsArray_);
    });
}

void KLGiphyMgr::showInGrid(const std::vector<ns::Ref<KLEmojiItemData>>& items)
{
    if (gridView_)
        gridView_->reloadContent(&items);
}

void KLGiphyMgr::sendGiphyInSession(const std::string& sessionId, const std::string& giphyId)
{
    if (sessionId.empty() || giphyId.empty())
        return;
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* session = chats ? chats->getSessionCtrlByID(sessionId) : nullptr;
    if (KLChatsInputContainerViewCtrl* composer = session ? session->inputViewCtrl() : nullptr)
        composer->sendGiphyMessageGiphyID(giphyId);
}

// Without a picker this is false, and the updateGiphyView call that follows in onGiphyInfoGot then
// does nothing either.
bool KLGiphyMgr::isGiphyViewNormalView() const
{
    KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
    return picker && picker->isGiphyNormalView();
}

void KLGiphyMgr::updateGiphyView(unsigned state)
{
    if (KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController())
        picker->updateGiphyView(state);
}
