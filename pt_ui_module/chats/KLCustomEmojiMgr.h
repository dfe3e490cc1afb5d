#pragma once
// KLCustomEmojiMgr: the manager of the user's custom emoji (private
// stickers). It owns the emoji picker's controller and the data of its
// saved-emoji grid, the largest file a custom emoji may have and the alerts
// that refuse a picked file. The messenger helper tells it when the sticker
// callback is about to be registered with the core and when it was
// withdrawn. Made on first use, released at module shutdown; main thread
// only.
//
// Adding and sending reach the core's private-sticker manager; adding is
// confirmed by a tip at the session composer's emoji button. The
// sticker list, its downloads and discards are least forms (each says
// what it lacks).

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ns {
class EventMonitor;
class Window;
}
class IPrivateStickerMgr;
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
    // Least form: the new sticker is not added to the grid yet.
    virtual void onNewStickerUploaded(const std::string& requestId, int32_t result, KLStickerInfo* info);
    // Least form: the made sticker is not added to the grid yet.
    virtual void onMakePrivateSticker(int32_t result, KLStickerInfo* info);
    // Nothing: a discard's result is known from its answer.
    void onDiscardPrivateSticker(int32_t result, KLStickerInfo* info);
    // The sent sticker's confirmation, as for any sent message.
    void onSendPrivateSticker(int32_t result, const std::string& sessionId, const std::string& messageGuid);
    // The list may show; it is filled again (reloadAllEmoji).
    void onPrivateStickersUpdated();
    // Least form: no download is remembered, so none ends here.
    virtual void onStickerDownloaded(const std::string& requestId, int32_t result);
    // The sent sticker's message joins the session the picker is attached to at once.
    void onSendStickerMsgAppended(const std::string& sessionId, const std::string& messageId);
    // Fills the grid from the core's list while the list may show.
    // Least form: the grid is not filled from the core's list yet.
    virtual void reloadAllEmoji();
    int stickerUpdates() const { return stickerUpdates_; }

private:
    ns::Ref<KLChatEmojiWindowController> emojiWindowController_;
    ns::Ref<KLCutomEmojiDataSrcMgr> customEmojiDataSrcMgr_;
    bool registered_ = false;
    bool isUISinkEnabled_ = false;
    int prepares_ = 0;
    size_t lastDiscardCount_ = 0;
    int stickerUpdates_ = 0;
    ns::Ref<ns::EventMonitor> tipMonitor_;

    static IPrivateStickerMgr* stickerMgr();
    static KLChatsInputContainerViewCtrl* composerOf(const std::string& sessionId);
    // The tip for a make or upload result: 1 added, 2 or 4 exists already;
    // others none. True for 1.
    bool showResultTip(int32_t result, ns::Rect frame, ns::Window* parentWindow);
    void showTip(const std::string& text, ns::Rect frame, ns::Window* parentWindow);
    void schedule2CloseTipWindow();
    void removeTipMonitor();
};
