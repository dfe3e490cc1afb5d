#include "chats/KLCustomEmojiMgr.h"

#include "chats/KLChatAlertWindowController.h"
#include "chats/KLChatEmojiWindowController.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLHostActions.h"
#include "ns/Window.h"

#include <charconv>
#include <vector>

namespace {

constexpr uintmax_t kCustomEmojiBytesPerMB = uintmax_t{1024} * 1024;

// The picker's size check on a file of the given size (a decimal number of
// bytes), as its upload will run it.
bool pickCustomEmojiForHost(const std::vector<std::string>& arguments, std::string& error)
{
    uintmax_t bytes = 0;
    const std::string& word = arguments.empty() ? std::string() : arguments[0];
    const auto parsed = std::from_chars(word.data(), word.data() + word.size(), bytes);
    if (arguments.size() != 1 || word.empty() || parsed.ec != std::errc() || parsed.ptr != word.data() + word.size()) {
        error = std::string(kHostActionCustomEmojiPick) + " takes the picked file's size in bytes";
        return false;
    }
    if (KLCustomEmojiMgr::isFileSizeAllowed(bytes)) {
        KLHostActions::shared()->report("within the limit");
        return true;
    }
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    ns::Window* window = main ? main->window() : nullptr;
    if (!window) {
        error = "no main window to show the alert on";
        return false;
    }
    KLCustomEmojiMgr::sharedInstance()->showCustomEmojiFileSizeExceed4MAlert(window);
    KLHostActions::shared()->report("over the limit");
    return true;
}

ns::Ref<KLCustomEmojiMgr>& sharedEmojiMgrRef()
{
    static ns::Ref<KLCustomEmojiMgr> shared;
    return shared;
}

} // namespace

KLCustomEmojiMgr* KLCustomEmojiMgr::sharedInstance()
{
    auto& shared = sharedEmojiMgrRef();
    if (!shared)
        shared = ns::make<KLCustomEmojiMgr>();
    return shared.get();
}

void KLCustomEmojiMgr::releaseShared()
{
    sharedEmojiMgrRef().reset();
}

KLCustomEmojiMgr::KLCustomEmojiMgr()
{
    KLHostActions::shared()->setAction(kHostActionCustomEmojiPick, pickCustomEmojiForHost);
}

KLCustomEmojiMgr::~KLCustomEmojiMgr()
{
    KLHostActions::shared()->removeAction(kHostActionCustomEmojiPick);
}

std::string KLCustomEmojiMgr::fileSizeLimitText()
{
    return std::to_string(kCustomEmojiMaxFileBytes / kCustomEmojiBytesPerMB) + "MB";
}

void KLCustomEmojiMgr::showCustomEmojiFileSizeExceed4MAlert(ns::Window* window)
{
    if (!window)
        return;
    KLChatAlertWindowController* alert = KLChatAlertWindowController::sharedAlert();
    alert->setDelegate(nullptr);
    alert->setAlertType(KLChatAlertWindowController::kTypeImageTooLarge);
    alert->updateUI();
    if (ns::Window* sheet = alert->window())
        window->beginSheet(ns::refOf(sheet), nullptr);
}

void KLCustomEmojiMgr::onPrepareRegister()
{
    ++prepares_;
    registered_ = true;
}

void KLCustomEmojiMgr::onUnregistered()
{
    registered_ = false;
}

KLChatEmojiWindowController* KLCustomEmojiMgr::emojiWindowController()
{
    if (!emojiWindowController_)
        emojiWindowController_ = ns::make<KLChatEmojiWindowController>();
    return emojiWindowController_.get();
}

void KLCustomEmojiMgr::makePrivateStickerByMsgWebFileID(const std::string& webFileId, const std::string& sessionId,
                                                        ns::Window* parentWindow)
{
    if (webFileId.empty())
        return;
    lastStickerRequest_ = {webFileId, sessionId, parentWindow};
    ++stickerRequests_;
}

void KLCustomEmojiMgr::uploadAndMakeEmoji(const std::string& imagePath, const std::string& /*sessionId*/)
{
    if (!imagePath.empty())
        lastEmojiUploadPath_ = imagePath;
}
