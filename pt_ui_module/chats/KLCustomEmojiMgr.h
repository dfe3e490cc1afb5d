#pragma once
// KLCustomEmojiMgr: the manager of the user's custom emoji (private
// stickers). The messenger helper tells it when the sticker callback is
// about to be registered with the core and when it was withdrawn. Made on
// first use, released at module shutdown; main thread only.
//
// It owns the largest file size a custom emoji may have and shows the
// too-large alert that names it.
//
// Least form: only the registration state, the size limit and its alert;
// the emoji picker, the sticker list and the core's sticker answers join
// with the chat composer.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Window;
}
class KLChatEmojiWindowController;

// The host's way to the picker's file-size check while the picker's upload
// is not on screen: "custom-emoji-pick BYTES", the size of the file a user
// picked. Over the limit the too-large alert shows on the main window.
inline constexpr const char* kHostActionCustomEmojiPick = "custom-emoji-pick";

class KLCustomEmojiMgr : public ns::Object {
public:
    // The largest picture file that may become a custom emoji. The picker's
    // check and the too-large alert's text both read it, so the alert never
    // names a limit other than the one enforced.
    static constexpr uintmax_t kCustomEmojiMaxFileBytes = uintmax_t{8} * 1024 * 1024;

    static KLCustomEmojiMgr* sharedInstance();
    static void releaseShared();

    KLCustomEmojiMgr();
    ~KLCustomEmojiMgr() override;

    // True when a picture file of that many bytes may become a custom emoji.
    static bool isFileSizeAllowed(uintmax_t bytes) { return bytes <= kCustomEmojiMaxFileBytes; }
    // The limit as the alert states it ("8MB").
    static std::string fileSizeLimitText();
    // The chat alert of kind 11 (the image is too large) as a sheet on the
    // window, with no delegate: OK only closes it. Nothing without a window.
    void showCustomEmojiFileSizeExceed4MAlert(ns::Window* window);

    // Resets the custom-emoji state before the sticker callback is registered.
    void onPrepareRegister();
    // Clears it once the sticker callback is withdrawn.
    void onUnregistered();
    bool isRegistered() const { return registered_; }
    // The emoji picker's controller, made on first use.
    KLChatEmojiWindowController* emojiWindowController();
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
    // An animated picture of a message made one of the user's emoji.
    // Least form: the upload joins with the emoji picker; the picture's path is kept (lastEmojiUploadPath).
    void uploadAndMakeEmoji(const std::string& imagePath, const std::string& sessionId);
    const std::string& lastEmojiUploadPath() const { return lastEmojiUploadPath_; }
    int stickerRequestCount() const { return stickerRequests_; }

private:
    ns::Ref<KLChatEmojiWindowController> emojiWindowController_;
    bool registered_ = false;
    int prepares_ = 0;
    StickerRequest lastStickerRequest_;
    int stickerRequests_ = 0;
    std::string lastEmojiUploadPath_;
};
