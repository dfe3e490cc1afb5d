#pragma once
// KLCustomEmojiMgr: the manager of the user's custom emoji (private
// stickers). It owns the emoji picker's controller and the data of its
// saved-emoji grid, the largest file a custom emoji may have and the alerts
// that refuse a picked file. The messenger helper tells it when the sticker
// callback is about to be registered with the core and when it was
// withdrawn. Made on first use, released at module shutdown; main thread
// only.
//
// The grid is filled from the core's private-sticker manager: a sticker
// whose file is downloaded shows at once, one being downloaded is left to
// its download, any other is downloaded into the user's private sticker
// folder (its picture meanwhile, when there is one). Adding and sending
// reach the same manager; adding is confirmed by a tip at the session
// composer's emoji button, deleting discards the stickers there.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ns {
class EventMonitor;
class Window;
}
class IPrivateStickerMgr;
class KLChatFileItem;
class KLChatsInputContainerViewCtrl;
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

    // The manager, made on first use.
    static KLCustomEmojiMgr* sharedInstance();
    static void releaseShared();

    KLCustomEmojiMgr();
    ~KLCustomEmojiMgr() override;
    // Drops delayed calls aimed at it, the grid data, the picker (closed
    // first), the download requests and the tip's click monitor.
    void cleanUp();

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

    // --- The saved-emoji list ---------------------------------------------------------------
    // How many stickers the core holds, read afresh on every call (0 when
    // the list cannot be read).
    unsigned expectCustomEmojiItemCount();
    // Sticker downloads in progress.
    unsigned requstDownloadItemCount() const { return unsigned(reqestCustomEmojiDownloadDict_.size()); }
    // Fills the grid afresh from the core's list, in one reload, while the
    // list may show.
    void reloadAllEmoji();
    // Asks for the stickers the grid lacks (the picker holds other than
    // expected); the first call lets the list show and fills it.
    void checkNotDownloadedItems();
    // One sticker of the core's list: shown when its file is downloaded,
    // left to its download while one runs, else downloaded (its picture
    // meanwhile, when there is one). Nothing while the core deletes its file.
    void try2RequestDownload(KLStickerInfo* info);
    // The sync progress (expected, present, pending) goes to the picker's
    // syncing page, as it is or as a failed download. Reported once a turn
    // of the main loop with the numbers then, however many changes the
    // turn made.
    void downloadStatusChanged();
    void downloadFailedStatusChanged();

    // The sticker's file record as the core's file manager has it; nil for
    // nil, an unknown file or without the core. The core's object is given
    // back before this returns.
    static ns::Ref<KLChatFileItem> fileItemByStickerInfo(const KLStickerInfo* info);
    // A new path in the user's private sticker folder for a downloaded
    // sticker: "<GUID>.jpg" for type 1, ".gif" for 5, else ".png". Empty
    // when the folder cannot be made or is not the user's alone.
    static std::string customEmojiSavePath(int32_t fileType);
    // The user's sticker folder, "stickerInfo" in the hex-named folder of
    // the user's JID in the data folder, made 0700; empty when it cannot be
    // made or an existing one is open to others or not the user's.
    static std::string customEmojiFolder();
    // 1 for "jpg", 4 for "png", 5 for anything else, ignoring case.
    static int32_t fileTypeByFileExtention(const std::string& extension);

    // --- What the picker sends ---------------------------------------------------------------
    // Asks the core to discard the sticker; YES when it did.
    bool discardEmoji(KLStickerInfo* info);
    // Discards the items' stickers and removes those discarded from the
    // grid data in one reload; YES when every discard succeeded.
    bool discardMultiEmoji(const std::vector<ns::Ref<KLEmojiItemData>>& items);
    // Sends the custom emoji into the session through its composer: one
    // still uploading (status 1) as its local file in a file message, any
    // other through the core; a refusal tells the composer. Nothing
    // without a sticker or the session's composer.
    void sendEmoji(KLStickerInfo* info, const std::string& sessionId);
    int prepareCount() const { return prepares_; }

    // The core makes one of the user's emoji of a shared picture (its web
    // file id); the tip shows at that session composer's emoji button over
    // the window.
    void makePrivateStickerByMsgWebFileID(const std::string& webFileId, const std::string& sessionId,
                                          ns::Window* parentWindow);
    // The same with the tip at that screen rectangle (none for the zero one).
    void makePrivateStickerByMsgWebFileID(const std::string& webFileId, ns::Rect tipFrame, ns::Window* parentWindow);
    // The core uploads a picture file (a message's animated picture, or one
    // the picker's Upload chose and checked) and makes an emoji of it; the
    // tip shows at the session composer's emoji button, and a new one is
    // scrolled to in the grid.
    void uploadAndMakeEmoji(const std::string& imagePath, const std::string& sessionId);

    // --- The tip ("Added", "This emoji already exists.") -------------------------------
    // Nothing while the picker shows or at the zero rectangle; otherwise the
    // shared chat tooltip at the rectangle's top centre over the window,
    // closed by the next mouse-down anywhere or after kTipSeconds.
    static constexpr double kTipSeconds = 2.0;
    void showAddEmojiTip(ns::Rect frame, ns::Window* parentWindow);
    void showAlreadyExistedEmojiTip(ns::Rect frame, ns::Window* parentWindow);
    void try2ShowAddEmojiTip(const std::string& sessionId);
    void try2ShowAlreadyExistedEmojiTip(const std::string& sessionId);
    void closeTipWindow();

    // --- The sticker sink's calls (KLIMStickerUISink) -----------------------------------
    // An uploaded sticker (with its file id) not shown yet is shown or
    // downloaded, and the grid scrolls to its end.
    void onNewStickerUploaded(const std::string& requestId, int32_t result, KLStickerInfo* info);
    // A made sticker (result 0, with its file id) is shown or downloaded.
    void onMakePrivateSticker(int32_t result, KLStickerInfo* info);
    // Nothing: a discard's result is known from its answer.
    void onDiscardPrivateSticker(int32_t result, KLStickerInfo* info);
    // The sent sticker's confirmation, as for any sent message.
    void onSendPrivateSticker(int32_t result, const std::string& sessionId, const std::string& messageGuid);
    // The list may show; it is filled again (reloadAllEmoji).
    void onPrivateStickersUpdated();
    // An awaited download ended: 0 shows the sticker, 5061 tells the
    // syncing page it failed, any other answer only ends it.
    void onStickerDownloaded(const std::string& requestId, int32_t result);
    // The sent sticker's message joins the session the picker is attached to at once.
    void onSendStickerMsgAppended(const std::string& sessionId, const std::string& messageId);
    int stickerUpdates() const { return stickerUpdates_; }

private:
    ns::Ref<KLChatEmojiWindowController> emojiWindowController_;
    ns::Ref<KLCutomEmojiDataSrcMgr> customEmojiDataSrcMgr_;
    // Request id of a sticker download -> its sticker.
    std::unordered_map<std::string, ns::Ref<KLStickerInfo>> reqestCustomEmojiDownloadDict_;
    bool registered_ = false;
    bool isUISinkEnabled_ = false;
    int prepares_ = 0;
    int stickerUpdates_ = 0;
    bool progressQueued_ = false;
    bool failedProgressQueued_ = false;
    ns::Ref<ns::EventMonitor> tipMonitor_;

    static IPrivateStickerMgr* stickerMgr();
    // The download step: YES when the sticker is shown or its file is on
    // its way (or there is no core to ask).
    bool try2RequestDownload(KLStickerInfo* info, KLChatFileItem* file);
    // What picture there is while the sticker's file is not downloaded.
    void try2AddEmojiWhenStickerNotReady(KLStickerInfo* info, KLChatFileItem* file);
    void reportProgressLater(bool& which);
    void reportProgressNow();
    static KLChatsInputContainerViewCtrl* composerOf(const std::string& sessionId);
    // The tip for a make or upload result: 1 added, 2 or 4 exists already;
    // others none. True for 1.
    bool showResultTip(int32_t result, ns::Rect frame, ns::Window* parentWindow);
    void showTip(const std::string& text, ns::Rect frame, ns::Window* parentWindow);
    void schedule2CloseTipWindow();
    void removeTipMonitor();
};
