// The Chats tab controller's web pictures: add-on images of cards and web
// messages, link-preview pictures, and the card results that redraw them.
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "ns/Date.h"
#include "ns/FileManager.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// A non-empty string of the notification, else empty.
std::string addonText(const ns::Notification& notification, std::string_view key)
{
    const ns::Value& value = notification[key];
    return value.isString() ? value.stringValue() : std::string();
}

// The result points into the dictionary itself, so it is good only while that entry stays
// unchanged. Missing, non-string and empty values all come back as null, so callers need a single
// test.
const std::string* addonDictText(const ns::Dict& info, const char* key)
{
    const auto it = info.find(key);
    return it != info.end() && it->second.isString() && !it->second.stringValue().empty() ? &it->second.stringValue()
                                                                                         : nullptr;
}

// The picture in a cache file: only a plain file of at most the limit that
// decodes as an image. A larger file is deleted without being read, and so
// is one that does not decode, so that a later download starts afresh.
ns::Ref<ns::Image> loadAddonImage(const std::string& path)
{
    ns::FileManager& fm = ns::FileManager::defaultManager();
    const std::optional<ns::FileAttributes> found = fm.attributesOfItem(path);
    if (!found)
        return nullptr;
    // A folder or other special item at the path is left alone, neither read nor deleted.
    if (found->type != ns::FileType::Regular)
        return nullptr;
    if (found->size > KLChatsMgr::kMaxWebAddonImageBytes) {
        fm.removeItem(path);
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    // The one byte extra is what exposes growth at the limit. A file measured at exactly
    // kMaxWebAddonImageBytes gets a buffer one byte larger, and if it has grown since, that byte
    // is filled and the size test below refuses it.
    bytes.resize(size_t(found->size) + 1);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // Trims the buffer to what was really read. A file that shrank gives fewer bytes, and one that
    // could not be opened gives none.
    bytes.resize(size_t(in.gcount()));
    // It may have grown since it was measured.
    ns::Ref<ns::Image> image =
        bytes.size() <= KLChatsMgr::kMaxWebAddonImageBytes ? ns::Image::fromData(bytes) : nullptr;
    if (!image)
        fm.removeItem(path);
    return image;
}

// Wall-clock seconds. Failure times are stored and compared in this unit, so
// kWebAddonImageRetryInterval is in seconds as well.
double addonNow()
{
    return ns::Date::now().timeIntervalSince1970();
}

} // namespace

// --- Add-on images ----------------------------------------------------------------------------

ns::Ref<ns::Image> KLChatsMgr::requestToGetWebAddonImageWithURL(const std::string& url, const std::string& sessionId,
                                                                const std::string& messageId, bool isNewApp)
{
    if (url.empty())
        return nullptr;
    // A record answers in two states: with its picture once loaded, or with null while the
    // download is still running. Either way no second download starts for the same address.
    if (const auto known = webAddonImageRequests_.find(url); known != webAddonImageRequests_.end())
        return known->second.image;
    if (const auto failed = webAddonImageFailures_.find(url); failed != webAddonImageFailures_.end()) {
        // A failure stamped at time t refuses the address until t plus the interval. After that
        // the stamp is dropped and the request goes on as if it were the first.
        if (addonNow() - failed->second < kWebAddonImageRetryInterval)
            return nullptr;
        webAddonImageFailures_.erase(failed);
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return nullptr;
    const std::optional<std::string> path =
        KLMessengerAdapter::addonImageCachePath(messenger->getMySelfJID(), url);
    if (!path)
        return nullptr;
    // A picture left in the cache by an earlier download needs no request. Its record gets only
    // the image, so there is no index entry and later calls are answered from memory.
    if (ns::Ref<ns::Image> cached = loadAddonImage(*path)) {
        webAddonImageRequests_[url].image = cached;
        return cached;
    }
    const std::optional<std::string> requestId = messenger->downloadFileByUrl(url, *path, false);
    // Without a request id the completion could never be matched to this address. No record is
    // made, so the next call is free to try again.
    if (!requestId || requestId->empty())
        return nullptr;
    // Creating the record marks the address as pending, since its image stays null until the
    // download ends. Message and session are kept to find what must be redrawn then.
    WebAddonImageRecord& record = webAddonImageRequests_[url];
    record.requestID = *requestId;
    record.filePath = *path;
    record.messageID = messageId;
    record.sessionID = sessionId;
    record.isNewApp = isNewApp;
    // The completion is matched by request id alone, while records are keyed by address. This
    // index leads from one to the other, so the two maps must be filled together.
    webAddonImageRequestIndex_[*requestId] = url;
    return nullptr;
}

// Finishes a download begun by requestToGetWebAddonImageWithURL: the request id gives the address,
// the address gives the record, and the file becomes the record's image. Ids not in the index are
// ignored, as the notification may concern some other download.
void KLChatsMgr::onWebAddonImageDownloaded(const ns::Notification& notification)
{
    const std::string requestId = addonText(notification, "requestID");
    if (requestId.empty())
        return;
    const auto pending = webAddonImageRequestIndex_.find(requestId);
    if (pending == webAddonImageRequestIndex_.end())
        return;
    // The address is copied before the erase that destroys the index entry holding it. Erasing
    // first thing also means that a repeated notification with the same id does nothing.
    const std::string url = pending->second;
    webAddonImageRequestIndex_.erase(pending);
    const auto found = webAddonImageRequests_.find(url);
    if (found == webAddonImageRequests_.end())
        return;
    WebAddonImageRecord& record = found->second;
    const ns::Value& result = notification["result"];
    // A result that is not a number is no success.
    if (!result.isNumber() || result.toInt64() != 0) {
        onWebAddonImageFailed(url, record.filePath);
        return;
    }
    // A success code alone is not enough. The file must also pass the size and decoding checks,
    // otherwise the download counts as failed and the retry delay applies.
    ns::Ref<ns::Image> image = loadAddonImage(record.filePath);
    if (!image) {
        onWebAddonImageFailed(url, record.filePath);
        return;
    }
    // From here on requests for this address return the picture directly, so the image must be
    // stored before any view is redrawn and asks for it again.
    record.image = image;
    record.requestID.clear();
    // Copies, so that the redraws below do not depend on the record staying in the map.
    const std::string sessionId = record.sessionID;
    const std::string messageId = record.messageID;
    auto protect = ns::protect(this);
    if (record.isNewApp) {
        // A web message's picture (no session) is answered on its next
        // request; nothing is redrawn for it.
        if (sessionId.empty() || messageId.empty())
            return;
        // Only the one message that asked is redrawn, and only if its session has a controller.
        // The starred copy is updated separately, whether or not that session is open.
        if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
            if (KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl())
                content->updateMessageWithID(messageId);
        updateStarredMessage(messageId, sessionId, 3, nullptr);
        return;
    }
    // The main window's lists show web messages of any session.
    const std::vector<ns::Ref<KLChatsSessionViewCtrl>> ctrls = sessionCtrls_;
    // The loop walks a copy of the list that holds its own references, so a redraw that opens or
    // closes a session can neither upset the iteration nor free a controller in use.
    for (const ns::Ref<KLChatsSessionViewCtrl>& ctrl : ctrls)
        if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr)
            content->updateWebHookMessageForURL(url, image);
}

// The path is taken by value on purpose: callers pass the record's own filePath, and erasing the
// record would leave a reference dangling before the file is removed.
void KLChatsMgr::onWebAddonImageFailed(const std::string& url, std::string filePath)
{
    // The record goes, so that the address is asked for again, though not
    // within the minute; what the core left of the file goes too.
    webAddonImageRequests_.erase(url);
    webAddonImageFailures_[url] = addonNow();
    // Deletion is limited to paths recognised as belonging to the add-on image cache, so a wrong
    // or empty path cannot remove another file.
    if (KLMessengerAdapter::isAddonImageCachePath(filePath))
        ns::FileManager::defaultManager().removeItem(filePath);
}

// --- Link previews ----------------------------------------------------------------------------

void KLChatsMgr::downloadLinkPreviewImageWithInfo(ns::Dict& info, const std::string& sessionId,
                                                  const std::string& messageId)
{
    if (info.empty())
        return;
    downloadLinkPreviewPicture(info, sessionId, messageId, false);
}

void KLChatsMgr::downloadLinkPreviewFaviconWithInfo(ns::Dict& info, const std::string& sessionId,
                                                    const std::string& messageId)
{
    downloadLinkPreviewPicture(info, sessionId, messageId, true);
}

// Shared by preview pictures and favicons, which differ in the keys they read and write and in the
// messenger call. The chosen path is written into the caller's info at once, before the file
// exists, and the row is redrawn by onLinkPreviewDownloaded.
void KLChatsMgr::downloadLinkPreviewPicture(ns::Dict& info, const std::string& sessionId,
                                            const std::string& messageId, bool favicon)
{
    if (sessionId.empty() || messageId.empty())
        return;
    const std::string* picture = addonDictText(info, favicon ? "favicon" : "imageURL");
    const std::string* page = addonDictText(info, "url");
    // A preview picture needs its page address as well. A favicon does without one and then passes
    // an empty page address on.
    if (!picture || (!favicon && !page))
        return;
    // A row shown again while its picture is on its way asks once: the
    // place it was given is awaited.
    const char* placeKey = favicon ? "faviconPath" : "imagePath";
    const std::string* asked = addonDictText(info, placeKey);
    // Only a place that is still pending blocks the request. Once its download has ended, well or
    // badly, the same info may ask again and is given a new place.
    if (asked && !asked->empty() &&
        std::any_of(previewImagesDownloadInfo_.begin(), previewImagesDownloadInfo_.end(),
                    [&](const auto& pending) { return pending.second.place == *asked; }))
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    // The messenger writes previews only into places of its own cache,
    // named by a GUID, never by the address.
    const std::optional<std::string> path = KLMessengerAdapter::linkPreviewCachePath();
    if (!path)
        return;
    // Both strings are copied because the pointers lead into info, which is written to further
    // down.
    const std::string pictureURL = *picture;
    const std::string pageURL = page ? *page : std::string();
    const std::optional<std::string> requestId =
        favicon ? messenger->downloadLinkPreviewFaviconWithURL(pictureURL, pageURL, *path)
                : messenger->downloadLinkPreviewImageWithURL(pictureURL, pageURL, *path);
    // Leaving before info is touched means that a refused request records no place that nobody
    // will fill.
    if (!requestId || requestId->empty())
        return;
    info[placeKey] = ns::Value(*path);
    // One observer serves all pending previews. It is added with the first and removed when the
    // last one ends, and the flag keeps it from being added twice.
    if (!observingLinkPreviews_) {
        observingLinkPreviews_ = true;
        ns::NotificationCenter::defaultCenter().addObserver(
            this, kIM_LinkPreviewDownloaded, nullptr,
            [this](const ns::Notification& notification) { onLinkPreviewDownloaded(notification); });
    }
    // The values are positional, in the order page, message, session, place. A swapped pair would
    // redraw the wrong row or defeat the check for pending places.
    previewImagesDownloadInfo_[*requestId] = {pageURL, messageId, sessionId, *path};
}

void KLChatsMgr::onLinkPreviewDownloaded(const ns::Notification& notification)
{
    const std::string requestId = addonText(notification, "requestID");
    logCall("onLinkPreviewDownloaded", {notification.name(), requestId});
    const auto found = requestId.empty() ? previewImagesDownloadInfo_.end() : previewImagesDownloadInfo_.find(requestId);
    if (found == previewImagesDownloadInfo_.end())
        return;
    // Copied before the erase, since the session and message are still needed for the redraw.
    const LinkPreviewDownload download = found->second;
    previewImagesDownloadInfo_.erase(found);
    if (previewImagesDownloadInfo_.empty() && observingLinkPreviews_) {
        observingLinkPreviews_ = false;
        ns::NotificationCenter::defaultCenter().removeObserver(this, kIM_LinkPreviewDownloaded);
    }
    const ns::Value& result = notification["result"];
    // A failed download has already lost its pending entry above, so nothing is left to undo and
    // the row stays as it is.
    if (!result.isNumber() || result.toInt64() != 0)
        return;
    auto protect = ns::protect(this);
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(download.sessionID))
        ctrl->updateMessage(download.messageID, false);
}

// --- Card results and refreshed messages -------------------------------------------------------

void KLChatsMgr::onCommonAppSelectChange(const ns::Notification& notification)
{
    appResultArrived(notification, false);
}

void KLChatsMgr::onCommonAppEditChange(const ns::Notification& notification)
{
    appResultArrived(notification, true);
}

// One card can be on screen in several places, so the result goes to the starred list, the
// session's own view and its info panel in turn. An edit redraws the message, while a selection
// hands the whole notification info to the view.
void KLChatsMgr::appResultArrived(const ns::Notification& notification, bool isEdit)
{
    const std::string sessionId = addonText(notification, "sessionID");
    const std::string messageId = addonText(notification, "messageID");
    if (sessionId.empty() || messageId.empty())
        return;
    auto protect = ns::protect(this);
    const ns::Dict& info = notification.userInfo();
    if (KLChatsSessionViewCtrl* starred = getSessionCtrlByID(KLChatsSessionIDs::kStarMessages)) {
        if (KLChatSessionContentViewCtrl* content = starred->msgContentViewCtrl()) {
            // The starred list mixes messages of different sessions, so here the edit must name
            // the session too. In the session's own view below the message id is enough.
            if (isEdit)
                content->updateMessageWithID(messageId, sessionId);
            else
                content->commonAppSelectionChangeBackWithInfo(info);
        }
    }
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId)) {
        // The controller is used again for its info panel after the content view has run, so it is
        // held across that call.
        ns::Ref<KLChatsSessionViewCtrl> keep = ns::protect(ctrl);
        if (KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl()) {
            if (isEdit)
                content->updateMessageWithID(messageId);
            else
                content->commonAppSelectionChangeBackWithInfo(info);
        }
        if (KLChatsSessionInfoViewCtrl* panel = ctrl->sessionInfoViwCtrl())
            panel->updateStarredMessageWithMessageID(messageId);
    }
    const ns::Value& result = notification["result"];
    // A nil result counts as no failure. Only a value that is present and false brings up the
    // toast, for selections as well as edits.
    if (!result.isNil() && !result.toBool())
        showCommonAppEditFailedToastWith(messageId, sessionId);
}

// Redraws one message in its own session's view. If that session has no controller or no content
// view, nothing happens.
void KLChatsMgr::refreshUnsupportMessage(const ns::Notification& notification)
{
    const std::string sessionId = addonText(notification, "sessionID");
    const std::string messageId = addonText(notification, "messageID");
    if (sessionId.empty() || messageId.empty())
        return;
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlByID(sessionId))
        if (KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl())
            content->updateMessageWithID(messageId);
}
