#pragma once
// KLCustomEmojiMgr: the manager of the user's custom emoji (private
// stickers). It owns the emoji picker's controller and the data of its
// saved-emoji grid, the largest file a custom emoji may have and the alerts
// that refuse a picked file. The messenger helper tells it when the sticker
// callback is about to be registered with the core and when it was
// withdrawn. Made on first use, released at module shutdown; main thread
// only.
//
// Least form: the core's sticker list, its downloads, uploads, sends and
// discards join with the custom emoji; the operations the picker calls
// answer as with an empty list (each says what it lacks).

#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ns {
class Window;
}
class KLChatEmojiWindowController;
class KLCutomEmojiDataSrcMgr;
class KLEmojiItemData;
class KLStickerInfo;

class KLCustomEmojiMgr : public ns::Object {
public:
    // The largest picture file that may become a custom emoji. The picker's
    // check and the too-large alert's text both read it, so the alert never
    // names a limit other than the one enforced.
    static constexpr uintmax_t kCustomEmojiMaxFileBytes = uintmax_t{8} * 1024 * 1024;

    static KLCustomEmojiMgr* sharedInstance();
    static void releaseShared();
    // Makes that manager the shared one (a test's, whose least forms it
    // answers itself); the one before is released.
    static void replaceSharedForTesting(ns::Ref<KLCustomEmojiMgr> manager);

    KLCustomEmojiMgr();
    ~KLCustomEmojiMgr() override;

    // True when a picture file of that many bytes may become a custom emoji.
    static bool isFileSizeAllowed(uintmax_t bytes) { return bytes <= kCustomEmojiMaxFileBytes; }
    // The limit as the alert states it ("8MB").
    static std::string fileSizeLimitText();
    // The chat alert of kind 11 (the image is too large) as a sheet on the
    // window, with no delegate: OK only closes it. Nothing without a window.
    void showCustomEmojiFileSizeExceed4MAlert(ns::Window* window);
    // The one-button chat alert saying the picked file is no picture that
    // can become an emoji (unreadable, empty or not decodable), as a sheet
    // on the window. Nothing without a window.
    void showCustomEmojiFileUnusableAlert(ns::Window* window);

    // Resets the custom-emoji state before the sticker callback is
    // registered: the sticker list may not show yet, the grid data empties.
    void onPrepareRegister();
    // Clears it once the sticker callback is withdrawn.
    void onUnregistered();
    bool isRegistered() const { return registered_; }
    // The core's sticker list may be shown.
    bool isUISinkEnabled() const { return isUISinkEnabled_; }
    // The emoji picker's controller, made on first use.
    KLChatEmojiWindowController* emojiWindowController();
    // The data of the picker's saved-emoji grid.
    KLCutomEmojiDataSrcMgr* customEmojiDataSrcMgr() const { return customEmojiDataSrcMgr_.get(); }

    // --- The saved-emoji list, as the picker's pages read it -------------------------------
    // How many stickers the core holds, read afresh on every call.
    // Least form: the core's sticker list is not read; answers 0.
    virtual unsigned expectCustomEmojiItemCount();
    // Sticker downloads in progress.
    // Least form: no sticker download starts yet; answers 0.
    virtual unsigned requstDownloadItemCount();
    // Asks for the stickers the grid lacks (the picker holds fewer than expected).
    // Least form: only lets the list show; the missing stickers are not asked for.
    virtual void checkNotDownloadedItems();
    // The sync progress (expected, present, pending) goes to the picker's
    // syncing page, as it is or as a failed download.
    void downloadStatusChanged();
    void downloadFailedStatusChanged();

    // --- What the picker sends ---------------------------------------------------------------
    // Discards the items' stickers and removes those discarded from the grid data.
    // Least form: the core's discard is not reached; nothing is removed and it answers NO.
    virtual bool discardMultiEmoji(const std::vector<ns::Ref<KLEmojiItemData>>& items);
    size_t lastDiscardCount() const { return lastDiscardCount_; }
    // Sends the custom emoji into the session.
    // Least form: the core's send is not reached; the sticker's file id and the session are kept (lastSentEmoji).
    virtual void sendEmoji(KLStickerInfo* info, const std::string& sessionId);
    struct SentEmoji {
        std::string fileId;
        std::string sessionId;
    };
    const SentEmoji& lastSentEmoji() const { return lastSentEmoji_; }
    int prepareCount() const { return prepares_; }

    // Starts saving a shared picture (its web file id, in that session) as
    // one of the user's custom emoji, its dialogs anchored at the window.
    // Least form: the sticker upload joins with the chat composer's emoji
    // picker; the request is kept (lastStickerRequest) and goes no further.
    void makePrivateStickerByMsgWebFileID(const std::string& webFileId, const std::string& sessionId,
                                          ns::Window* parentWindow);
    struct StickerRequest {
        std::string webFileId;
        std::string sessionId;
        ns::Window* parentWindow = nullptr;
    };
    const StickerRequest& lastStickerRequest() const { return lastStickerRequest_; }
    // A picture file (a message's animated picture, or one the picker's
    // Upload chose and checked) made one of the user's emoji.
    // Least form: the core's upload is not reached; the picture's path and the session are kept (lastEmojiUploadPath).
    virtual void uploadAndMakeEmoji(const std::string& imagePath, const std::string& sessionId);
    const std::string& lastEmojiUploadPath() const { return lastEmojiUploadPath_; }
    const std::string& lastEmojiUploadSession() const { return lastEmojiUploadSession_; }
    int emojiUploadCount() const { return emojiUploads_; }
    int stickerRequestCount() const { return stickerRequests_; }

private:
    ns::Ref<KLChatEmojiWindowController> emojiWindowController_;
    ns::Ref<KLCutomEmojiDataSrcMgr> customEmojiDataSrcMgr_;
    bool registered_ = false;
    bool isUISinkEnabled_ = false;
    int prepares_ = 0;
    StickerRequest lastStickerRequest_;
    int stickerRequests_ = 0;
    std::string lastEmojiUploadPath_;
    std::string lastEmojiUploadSession_;
    int emojiUploads_ = 0;
    size_t lastDiscardCount_ = 0;
    SentEmoji lastSentEmoji_;
};
