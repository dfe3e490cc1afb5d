#pragma once
// KLGiphyMgr: the animated images of the emoji picker's page and the
// downloads of animated images for the messages that show them, through
// the messenger. It asks the core for the trending list or a search, fills
// the page's grid from the answer ("kIM_GiphyInfoGot"), fetches the small
// and then the large file of each image a few at a time
// ("kIM_GiphyDownloaded") and hands a chosen image to its session's
// composer. Owned by the emoji picker's controller; main thread only.

#include "ns/Object.h"
#include "ns/Value.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KLCollectionView;
class KLEmojiItemData;
class KLGiphyEmojiItemData;
class KLPTGiphyData;

namespace ns {
class Notification;
}

class KLGiphyMgr : public ns::Object {
public:
    // Images of the trending list and of a search; spinners while asked.
    static constexpr size_t kHotGiphyCount = 8;
    static constexpr size_t kPlaceholderCount = 4;
    // Downloads started when a list is shown; each end starts the next.
    static constexpr size_t kMaxStartedDownloads = 4;
    static constexpr double kGridReloadDelay = 0.2;
    static constexpr double kMessageDownloadTimeout = 30;
    static constexpr const char* kPanelIdentifier = "giphyPanel";

    KLGiphyMgr();
    ~KLGiphyMgr() override;

    // The download of a message's image through the picker's manager
    // (made with the picker on first use); NO without data or when the
    // manager refuses it.
    static bool downloadForMessage(const KLPTGiphyData* data);
    // Starts the download of the image's file for the message (the large
    // one when it has an address); YES when the core took it. Its end, or
    // 30 s without one, posts "kIM_UpdateGiphyMsg".
    bool downloadGiphy(const std::string& giphyId, const std::string& messageGuid, const std::string& sessionId);

    // --- The picker's page ------------------------------------------------------------------
    // The grid the images show in (not retained; cleanUp forgets it).
    void attach2GridView(KLCollectionView* grid) { gridView_ = grid; }
    KLCollectionView* gridView() const { return gridView_; }
    // The trending list: the core's cached one when all its images are on
    // disk, else asked of the core with spinners meanwhile.
    void initDefaultHotEmojis();
    // A search from the picker's field; YES when the core took it.
    bool loadGiphyDataByString(const std::string& text, unsigned count);
    bool getGiphyInfo(const std::string& text, unsigned count, const std::string& identifier);
    // Sends the image into the session through its composer (type 12);
    // nothing for an empty id or session, or a session without a composer.
    void sendGiphyInSession(const std::string& sessionId, const std::string& giphyId);
    // Grid download of one image's small or large file.
    void downloadGiphy(const std::string& giphyId, bool isBigGif = false);
    // Cancels every grid download in progress.
    void cancelDownload();
    bool isGiphyViewNormalView() const;
    void updateGiphyView(unsigned state);

    // The last search's text; nullopt while the trending list is wanted.
    const std::optional<std::string>& lastKey() const { return lastKey_; }
    void setLastKey(std::optional<std::string> key) { lastKey_ = std::move(key); }
    // The list answer awaited; "" for a trending list from the cache.
    const std::optional<std::string>& requestID() const { return requestID_; }
    void setRequestID(std::optional<std::string> id) { requestID_ = std::move(id); }
    bool isDefaultView() const { return isDefaultView_; }
    const std::vector<ns::Ref<KLEmojiItemData>>& gifsArray() const { return gifsArray_; }
    const std::vector<ns::Ref<KLEmojiItemData>>& placeholderArray() const { return placeholderArray_; }
    const std::vector<std::string>& downloadingRequestIDs() const { return downloadingRequestIDs_; }

    // Ends observation and pending time-outs and redraws, forgets the grid.
    void cleanUp();

private:
    void onGiphyInfoGot(const ns::Notification& notification);
    void onGiphyDownloaded(const ns::Notification& notification);
    bool onMessageDownloaded(const ns::Notification& notification);
    void messageDownloadTimedOut(const std::string& requestId);
    void postMessageUpdate(const std::string& sessionId, const std::string& guid, bool succeeded);
    void updateForGiphys(const std::vector<std::string>& ids);
    bool addOneItemToDownload();
    bool download(size_t location, size_t length, bool isBigGif);
    bool cachedHotListNeedsDownload() const;
    void showInGrid(const std::vector<ns::Ref<KLEmojiItemData>>& items);
    void scheduleGridReload();
    KLGiphyEmojiItemData* replaceItem(size_t index, uint64_t status);

    KLCollectionView* gridView_ = nullptr;
    std::vector<ns::Ref<KLEmojiItemData>> gifsArray_;
    std::vector<ns::Ref<KLEmojiItemData>> placeholderArray_;
    std::vector<std::string> downloadingRequestIDs_;
    // Grid request id → the image and the size it fetches.
    std::map<std::string, std::pair<std::string, bool>> gridRequests_;
    // Images (and size) already asked again after a failed download.
    std::set<std::pair<std::string, bool>> retried_;
    std::optional<std::string> lastKey_;
    std::optional<std::string> requestID_;
    bool isDefaultView_ = false;
    bool observing_ = false;
    std::map<std::string, std::string> giphyGuid2ReqidDict_;
    std::map<std::string, std::string> giphySessionId2ReqidDict_;
};
