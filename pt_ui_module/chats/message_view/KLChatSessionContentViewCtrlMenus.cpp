// The context menus of the message list: the menu of the selected message,
// the menu of a picture's or file's button, and the menu of a meeting or
// phone number in a message's text. Each showing rebuilds the items from
// their rules; one dispatcher carries out the chosen item on the selected
// message.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatCallLog.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLShareManager.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLPTAlertMgr.h"
#include "phone/KLCallHistoryHelper.h"
#include "phone/KLSIPCallHelper.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Pasteboard.h"
#include "ns/SavePanel.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Raw values compared with m_msgType (the first three), m_msgState (the next three) and the file
// status handed to the menu builder (the last two). The number 6 occurs both as a message state
// and as a file status, so a value must only be compared with constants of its own group.
constexpr int32_t kMenuTypeVoice = 2;
constexpr int32_t kMenuTypeApp = 14;
constexpr int32_t kMenuTypeAnimatedImage = 12;
constexpr int32_t kMenuStateSending = 1;
constexpr int32_t kMenuStateFailed = 4;
constexpr int32_t kMenuStateFailedUpload = 6;
constexpr uint64_t kMenuFileDownloading = 6;
constexpr uint64_t kMenuFilePaused = 9;

KLMessengerAdapter* menuMessenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }

// A missing messenger counts as no connection, so callers need no null check of their own before
// asking.
bool menuConnectionGood()
{
    KLMessengerAdapter* messenger = menuMessenger();
    return messenger && messenger->isConnectionGood();
}

// Like the connection check, a missing helper answers false, which withholds the items that depend
// on it.
bool menuAsyncAvailable()
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return helper && helper->isAsyncAvaiable();
}

bool menuFileExists(const std::string& path)
{
    // The error_code overload of exists reports trouble, such as an unreadable folder, as false
    // instead of throwing. An empty path is ruled out first, so callers may pass an unset
    // m_localFilePath as it is.
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

std::string menuText(const char* key) { return KXBundleHelper::localizedString(key); }

// Reads m_msgState without a null check, so the message must be valid.
bool menuIsStateOf(const KLMessageAdapter* message, std::initializer_list<int32_t> states)
{
    return std::find(states.begin(), states.end(), message->m_msgState) != states.end();
}

// Open File, Show in Finder and Save As need a sent message's existing file.
bool menuHasOwnFile(KLMessageAdapter* message)
{
    return message->m_msgState != kMenuStateSending && !message->isSystemMessage() &&
           menuFileExists(message->m_localFilePath);
}

// Copies source over target through a temporary file beside the target, so
// that a failed copy leaves the old file as it was.
bool menuReplaceFileWithCopy(const std::string& source, const std::string& target)
{
    std::error_code error;
    const fs::path to(target);
    fs::path temporary = to;
    temporary += ".partial";
    // Clears a leftover from an earlier interrupted copy. For a target "a.pdf" the temporary is
    // "a.pdf.partial", in the same folder, so the later rename stays on one volume and need not
    // copy the data again.
    fs::remove(temporary, error);
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error) || error) {
        fs::remove(temporary, error);
        return false;
    }
    // On macOS, rename replaces an existing target in one step, so a reader finds either the old
    // file or the complete new one. On failure the temporary is removed under a separate error
    // variable and the target is left untouched.
    fs::rename(temporary, to, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

// Asks in the main window; either button closes the question, only the
// confirm button acts.
void menuAsk(const std::string& title, const std::string& content, const std::string& confirm,
             std::function<void()> action)
{
    KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
    alerts->showPopAlertWithTitle(title, content, confirm, true, action);
    KLPopupAlertViewController* popup = alerts->popupAlertController();
    if (!popup)
        return;
    // The handler is stored in the popup itself, so it holds the popup only weakly; a strong
    // reference would make the popup keep itself alive.
    const ns::Weak<KLPopupAlertViewController> weak = ns::weakRef(popup);
    popup->setActionHandler([weak, action](int index) {
        // Closing comes before the action, so that the question is already dismissed if the action
        // opens another window. Any index other than kConfirmIndex only closes.
        if (auto controller = weak.lock())
            controller->dismiss();
        if (index == KLPopupAlertViewController::kConfirmIndex && action)
            action();
    });
}

}  // namespace

// --- Building -------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::updateMenuWithMessage(KLMessageAdapter* message, uint64_t fileStatus,
                                                         bool includeShareMenu)
{
    updateMenuWithMessage(message, fileStatus, includeShareMenu, false);
}

// Builds the items in stages, each stage with stricter needs. Share and copy come first and also
// run for a null message or a bad connection; everything after them needs both. With
// isOnlyFileMenuItem set, as for a picture's or file's button, Copy is left out and only the file
// items follow. The helpers called after the null check rely on it and don't repeat it.
void KLChatSessionContentViewCtrl::updateMenuWithMessage(KLMessageAdapter* message, uint64_t fileStatus,
                                                         bool includeShareMenu, bool isOnlyFileMenuItem)
{
    calls_.record("updateMenuWithMessage", {message ? message->m_msgID : std::string("nil"),
                                            KLChatCallLog::number(int64_t(fileStatus)), KLChatCallLog::flag(includeShareMenu)});
    // The list starts empty, so an item of the previously shown message cannot remain when its
    // rule isn't even evaluated for this one, as after one of the early returns below.
    chatMenuItems_.clear();
    updateShareMessageMenuWithMessage(message);
    if (!isOnlyFileMenuItem && (!message || !message->isVoiceMessge()))
        updateCopyMenuWithMessage(message);
    if (!message || !menuConnectionGood())
        return;
    // A meeting message gets the join item and skips the file, share, edit, delete and unread
    // rules altogether.
    if (message->isCallMessage()) {
        updateCallMenuWithMessage(message);
        return;
    }
    if (isOnlyFileMenuItem) {
        // A shared cloud file gets just the item that opens it at its integration; download, local
        // file and emoji rules are skipped for it.
        if (message->m_msgType == KLMessageAdapter::kTypeSharedCloudFile) {
            updateIntegrationFileMenuWithMessage(message);
            return;
        }
        updateDownloadMenuWithMessage(message, fileStatus);
        updateFileMenuWithMessage(message);
        updateAddToEmojiMenuWithMessage(message);
        updateIntegrationFileManagerMenuWithMessage(message);
        return;
    }
    // A code snippet asks for Share even when the caller passes false for includeShareMenu. It
    // also gets the file rules, which for a snippet can offer only Save As.
    updateShareMenu(includeShareMenu || message->m_msgType == KLMessageAdapter::kTypeCodeSnippet, message);
    if (message->m_msgType == KLMessageAdapter::kTypeCodeSnippet)
        updateFileMenuWithMessage(message);
    // The starred message view offers no edit, delete or unread item, and the notes view leaves
    // out just the unread item.
    if (!isStarMessageView_) {
        updateEditMenuWithMessage(message);
        updateDeleteMenuWithMessage(message);
        if (!isMyNotesView_)
            updateMarkUnreadMenuWithMessage(message);
    }
    if (message->m_msgType == kMenuTypeAnimatedImage)
        updateAddToEmojiMenuWithMessage(message);
}

// Sharing as a message is for text only, and an encrypted message qualifies once it has been
// decoded. The null check stands first in the chain because the later terms read the message.
void KLChatSessionContentViewCtrl::updateShareMessageMenuWithMessage(KLMessageAdapter* message)
{
    const bool wanted = message && !KLNewCommonAPI::isCopyDisable() && menuConnectionGood() &&
                        message->m_msgType == KLMessageAdapter::kTypeText && menuAsyncAvailable() &&
                        (!message->isE2EMessage || message->isE2EMessageDecoded());
    updateMenuItemByTag(kMenuTagShareMessage, wanted, menuText("LN_Share_message_menu_83837"));
}

// Accepts a null message, which gets the plain "Copy" title. Meetings and shared cloud files are
// titled as copying a link instead.
void KLChatSessionContentViewCtrl::updateCopyMenuWithMessage(KLMessageAdapter* message)
{
    const bool link = message && (message->isCallMessage() || message->m_msgType == KLMessageAdapter::kTypeSharedCloudFile);
    updateMenuItemByTag(kMenuTagCopy, !KLNewCommonAPI::isCopyDisable(), menuText(link ? "LN_Copy_link_39867" : "Copy"));
}

void KLChatSessionContentViewCtrl::updateEditMenuWithMessage(KLMessageAdapter* message)
{
    updateMenuItemByTag(kMenuTagEdit, shouldAddEditMenuForMessage(message), menuText("Edit"));
}

void KLChatSessionContentViewCtrl::updateDeleteMenuWithMessage(KLMessageAdapter* message)
{
    KLMessengerAdapter* messenger = menuMessenger();
    KLUserModule* users = KLUserModule::shareInstance();
    // The first test covers the conversation and the message: a blocked or deactivated buddy, a
    // message still being sent, a system message, and the robot and app types all rule out
    // deletion. Who is asking is looked at only after that.
    bool wanted = messenger && !messenger->isUserBlocked(sessionId_) && !(users && users->isDeactivedBuddy(sessionId_)) &&
                  message->m_msgState != kMenuStateSending && !message->isSystemMessage() &&
                  message->m_msgType != KLMessageAdapter::kTypeRobot && message->m_msgType != kMenuTypeApp;
    if (wanted) {
        const bool mine = message->m_senderID == getMyJID();
        const int32_t type = message->m_msgType;
        // Two ways lead to Delete. The sender may delete their own text at any time, and their
        // other types only while the async service is available. An admin may delete others'
        // messages with that service, but not encrypted ones, texts or voice messages. So an admin
        // sees no Delete on someone else's text, while its sender does.
        wanted = (mine && (menuAsyncAvailable() || type == KLMessageAdapter::kTypeText)) ||
                 (menuAsyncAvailable() && amIAdmin() && !message->isE2EMessage && type != KLMessageAdapter::kTypeText &&
                  type != kMenuTypeVoice);
    }
    updateMenuItemByTag(kMenuTagDelete, wanted, menuText("Delete"));
}

void KLChatSessionContentViewCtrl::updateAddToEmojiMenuWithMessage(KLMessageAdapter* message)
{
    KLMessengerAdapter* messenger = menuMessenger();
    // The message must be sent and unencrypted, and the chat itself must not be encrypted either.
    // The copy switch applies here as well as to Copy.
    bool wanted = messenger && !KLNewCommonAPI::isCopyDisable() && menuAsyncAvailable() &&
                  !messenger->isFileTransferDisabled() && message->m_msgState != kMenuStateSending &&
                  !message->isSystemMessage() && !message->isE2EMessage && !isE2EEnabled_;
    // An animated image needs no file record, since it is later added through its giphy ID. Any
    // other message needs a file of one of the three accepted types with a web ID, because the
    // sticker is made from that ID.
    if (wanted && message->m_msgType != kMenuTypeAnimatedImage) {
        const ns::Ref<KLChatFileItem> file = messenger->getFileWithMessageID(message->m_msgID, sessionId_);
        wanted = file && (file->fileType == 1 || file->fileType == 4 || file->fileType == 5) && !file->webID.empty();
    }
    updateMenuItemByTag(kMenuTagAddToEmojis, wanted, menuText("Add to Emojis"));
}

void KLChatSessionContentViewCtrl::updateCallMenuWithMessage(KLMessageAdapter* message)
{
    updateMenuItemByTag(kMenuTagJoinCall, message->isCallMessage(), menuText("LN_Join_meeting_39867"));
}

void KLChatSessionContentViewCtrl::updateDownloadMenuWithMessage(KLMessageAdapter* message, uint64_t fileStatus)
{
    // A file counts as missing when the flag says it was not downloaded, or when the flag is set
    // but the file has since gone from disk, so it can be fetched again.
    const bool missing = !message->m_isFileDownloaded || !menuFileExists(message->m_localFilePath);
    const bool wanted = missing && message->m_msgType != kMenuTypeAnimatedImage &&
                        message->m_msgType != KLMessageAdapter::kTypeSharedCloudFile;
    // Cancel and Download exclude each other. With a missing file, status 6 or 9 gives Cancel, so
    // a paused transfer can be cancelled too, while status 0 gives Download. When the file is
    // present neither is wanted, whatever the status.
    const bool transferring = fileStatus == kMenuFileDownloading || fileStatus == kMenuFilePaused;
    updateMenuItemByTag(kMenuTagCancelDownload, wanted && transferring, menuText("Cancel"));
    updateMenuItemByTag(kMenuTagDownload, wanted && !transferring, menuText("Download"));
}

void KLChatSessionContentViewCtrl::updateFileMenuWithMessage(KLMessageAdapter* message)
{
    // All three items need the local file. A code snippet keeps only Save As, and Save As also
    // depends on copying being allowed.
    const bool file = menuHasOwnFile(message);
    const bool notSnippet = message->m_msgType != KLMessageAdapter::kTypeCodeSnippet;
    updateMenuItemByTag(kMenuTagOpenFile, file && notSnippet, menuText("Open File"));
    updateMenuItemByTag(kMenuTagSaveAs, file && !KLNewCommonAPI::isCopyDisable(), menuText("Save As..."));
    updateMenuItemByTag(kMenuTagShowInFinder, file && notSnippet, menuText("Show in Finder"));
}

void KLChatSessionContentViewCtrl::updateIntegrationFileMenuWithMessage(KLMessageAdapter* message)
{
    // The lowercase "browser" text is handed over together with the type when asking for the name.
    // An empty name means the item is not wanted.
    const std::string name =
        KLUtil::getFileIntegrationTypeString(message->fileIntegrationType(), menuText("LN_lowercase_browser_83149"));
    updateMenuItemByTag(kMenuTagOpenIn, !name.empty(), ns::str::formatv(menuText("LN_OpenIn_%@_68763"), name));
}

void KLChatSessionContentViewCtrl::updateIntegrationFileManagerMenuWithMessage(KLMessageAdapter* message)
{
    KLMessengerAdapter* messenger = menuMessenger();
    if (!messenger || message->isE2EMessage)
        return;
    // No list at all and an empty list both leave the menu without these items.
    const std::optional<std::vector<ns::Dict>> entries = messenger->getIntegrationFileManagerListWithMessage(message);
    if (!entries)
        return;
    for (const ns::Dict& entry : *entries) {
        const ns::Value& type = ns::valueFor(entry, "FileIntegrationType");
        const ns::Value& saved = ns::valueFor(entry, "FileIntegrationIsSaved");
        const ns::Value& given = ns::valueFor(entry, "FileIntegrationName");
        // Entries come as loose dictionaries, so one whose type, saved flag or name has the wrong
        // kind of value is passed over and the rest are still read.
        if (!type.isNumber() || !saved.isNumber() || !given.isString())
            continue;
        const std::string name = KLUtil::getFileIntegrationTypeString(type.toInt32(), given.toString());
        if (name.empty())
            return;
        // The integration type is carried in the tag: type 3 gets kMenuTagSaveToIntegrationBase +
        // 3, and the dispatcher subtracts the base to get 3 back. No other tag may therefore lie
        // at or above the base.
        updateMenuItemByTag(kMenuTagSaveToIntegrationBase + type.toInt64(), true,
                            ns::str::formatv(menuText("LN_SaveTo_Integration_%@_81803"), name));
    }
}

void KLChatSessionContentViewCtrl::updateShareMenu(bool include, KLMessageAdapter* message)
{
    // The caller's wish in include is necessary but not sufficient. Sending, system, encrypted and
    // voice messages are refused, and a null message is handled here by the order of the tests.
    bool wanted = include && message && message->m_msgState != kMenuStateSending && !message->isSystemMessage() &&
                  !message->isE2EMessage && menuAsyncAvailable() && !message->isVoiceMessge();
    if (wanted) {
        // A snippet is shared through the code editor feature, so it needs that feature and no
        // local file. Other messages need file transfer to be allowed and their file to be on
        // disk.
        if (message->m_msgType == KLMessageAdapter::kTypeCodeSnippet) {
            wanted = KLCodeEditMgr::isCodeEditorEnabled();
        } else {
            KLMessengerAdapter* messenger = menuMessenger();
            wanted = messenger && !messenger->isFileTransferDisabled() && menuFileExists(message->m_localFilePath);
        }
    }
    updateMenuItemByTag(kMenuTagShare, wanted, menuText("Share"));
}

void KLChatSessionContentViewCtrl::updateMarkUnreadMenuWithMessage(KLMessageAdapter* message)
{
    // A message that is being sent or has failed cannot be marked. The title follows the present
    // mark, so one item serves both directions; without a session adapter the message counts as
    // not marked.
    const bool wanted = !menuIsStateOf(message, {kMenuStateSending, kMenuStateFailed}) && message->isSupportMarkUnread();
    const bool marked = sessionAdapter_ && sessionAdapter_->isMessageMarkUnread(message->m_msgID);
    updateMenuItemByTag(kMenuTagMarkUnread, wanted, menuText(marked ? "LN_Mark_As_Read_14489" : "LN_Mark_Unread_14489"));
}

// Rebuilds the same item list as the message menu does, so the two menus replace each other. Phone
// Call appears only while a SIP registration exists, since the call goes out through it.
void KLChatSessionContentViewCtrl::updateMenuWithNumber(const std::string& number)
{
    chatMenuItems_.clear();
    addNumberMenuWithType(kMenuTagJoinNumber, menuText("Join Meeting"), number);
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    if (sip && sip->isSIPRegistered())
        addNumberMenuWithType(kMenuTagPhoneCall, menuText("Phone Call"), number);
    addNumberMenuWithType(kMenuTagCopyNumber, menuText("Copy"), number);
}

void KLChatSessionContentViewCtrl::addNumberMenuWithType(int64_t tag, const std::string& title,
                                                         const std::string& number)
{
    updateMenuItemByTag(tag, true, title);
    // The number travels on the item itself, so the click handler can use it without going back to
    // the message text.
    if (KLHMenuItem* item = menuItemByTag(tag))
        item->setRepresentedObject(ns::Value(number));
}

// --- Showing ------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::showMenuWithMessage(KLMessageAdapter* message, ns::Button* button)
{
    calls_.record("showMenuWithMessage", {message ? message->m_msgID : std::string("nil")});
    // The row model supplies the index to select. Without a selected node nothing is shown,
    // because the dispatcher looks up its message through the selection.
    KLChatMsgItemInfo* item = selectedNode_ ? rowModelOf(selectedNode_) : nullptr;
    if (!item)
        return;
    // The selection is reduced to this one row before the menu opens, so that the chosen item acts
    // on the row the menu was opened for.
    selectedIndexs_.removeAll();
    selectedIndexs_.add(size_t(item->index()));
    updateMenuWithMessage(message, 0, false, false);
    showMoreMenuForButton(button);
}

void KLChatSessionContentViewCtrl::showImageMenuWithMessage(KLMessageAdapter* message, int64_t fileStatus,
                                                           ns::Button* button)
{
    calls_.record("showImageMenuWithMessage",
                  {message ? message->m_msgID : std::string("nil"), KLChatCallLog::number(fileStatus)});
    KLChatMsgItemInfo* item = selectedNode_ ? rowModelOf(selectedNode_) : nullptr;
    if (!item)
        return;
    selectedIndexs_.removeAll();
    selectedIndexs_.add(size_t(item->index()));
    // A negative status turns into a very large unsigned value in the cast, which equals neither
    // the downloading nor the paused value and so counts as no transfer. The last argument
    // restricts the menu to file items.
    updateMenuWithMessage(message, uint64_t(fileStatus), false, true);
    // Unlike the general message menu, the file items can all be ruled out, for example for a
    // system message with nothing to download; then no menu opens.
    if (chatMenuItems_.empty())
        return;
    showMoreMenuForButton(button);
}

// Takes a point in the outline's own coordinates and replaces the menu's items with the ones built
// last. The menu object is created at first use and kept for later showings.
void KLChatSessionContentViewCtrl::popUpMenu(ns::Point inOutline, int anchorCorner)
{
    if (!outline_)
        return;
    if (!chatMenu_)
        initMenu();
    std::vector<ns::Ref<ns::MenuItem>> items(chatMenuItems_.begin(), chatMenuItems_.end());
    chatMenu_->setItems(items);
    // The menu counts from the outline's top-left corner.
    const ns::Point fromTopLeft =
        outline_->isFlipped() ? inOutline : ns::Point(inOutline.x, outline_->bounds().size.height - inOutline.y);
    chatMenu_->popupAtPosition(fromTopLeft, outline_.get(), anchorCorner);
}

void KLChatSessionContentViewCtrl::showMoreMenuForButton(ns::Button* button)
{
    if (!button || !outline_)
        return;
    const ns::Rect r = outline_->convertRectFromView(button->bounds(), button);
    // Puts the menu 3 points right of and 2 points below the button. For a button at (10, 20)
    // sized 30 by 16 the corner is (43, 38) when flipped and (43, 18) when not, because "below"
    // means a larger y in one case and a smaller y in the other. popUpMenu does the final turning
    // over.
    const ns::Point corner = outline_->isFlipped() ? ns::Point(r.origin.x + r.size.width + 3, r.origin.y + r.size.height + 2)
                                                   : ns::Point(r.origin.x + r.size.width + 3, r.origin.y - 2);
    popUpMenu(corner, KLHMenu::kAnchorTopRight);
}

void KLChatSessionContentViewCtrl::showMenuAtPoint(ns::Point pointInWindow)
{
    // Shows the items as they were last built and builds none itself, so a caller must have run
    // one of the update methods first.
    if (chatMenuItems_.empty() || !outline_)
        return;
    // The null view stands for the window, so the point is converted from window to outline
    // coordinates. A point within the frame of the open edit view then brings up no message menu.
    const ns::Point p = outline_->convertPointFromView(pointInWindow, nullptr);
    if (isEditViewVisible() && ns::pointInRect(p, editView_->view()->frame()))
        return;
    popUpMenu(p, KLHMenu::kAnchorTopLeft);
}

void KLChatSessionContentViewCtrl::showMenuWithNumber(const std::string& meetingNumber)
{
    calls_.record("showMenuWithNumber", {meetingNumber});
    if (!outline_)
        return;
    updateMenuWithNumber(meetingNumber);
    ns::View* own = view();
    // The location is read in this controller's view and must be converted, because popUpMenu
    // expects outline coordinates.
    popUpMenu(outline_->convertPointFromView(kl_view::locationInView(own), own), KLHMenu::kAnchorTopLeft);
}

// --- Carrying out ---------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::onMenuItemClicked(ns::Object* sender)
{
    auto* item = dynamic_cast<KLHMenuItem*>(sender);
    if (!item)
        return;
    // Keeps the controller alive until the action returns, since an action may open windows or
    // change the list and so lead to its release.
    auto protect = ns::protect(this);
    const int64_t tag = item->tag();
    // The number menu acts on the number it carries, whatever is selected.
    if (tag == kMenuTagCopyNumber || tag == kMenuTagJoinNumber || tag == kMenuTagPhoneCall) {
        onNumberMenuItem(tag, item->representedObject());
        return;
    }
    KLMessageAdapter* found = getSelectedMessage();
    if (!found)
        return;
    // The selected message is held for the whole dispatch, so an action that changes the list
    // cannot take it away halfway.
    const ns::Ref<KLMessageAdapter> message = ns::protect(found);
    KLMessengerAdapter* messenger = menuMessenger();
    const bool mine = message->m_senderID == getMyJID();
    ns::Window* window = outline_ ? outline_->window() : nullptr;
    switch (tag) {
    case kMenuTagShareMessage:
        // A message without a session ID of its own falls back to the session of this view.
        KLShareManager::showShareMessagePannelBySessionId(message->sessionID.empty() ? sessionId_ : message->sessionID,
                                                          message->m_msgID, window);
        return;
    case kMenuTagOpenFile: {
        std::string path = message->m_localFilePath;
        // An animated image's file is found through its giphy record, not through m_localFilePath.
        // Without a record the path becomes empty and the existence check below ends the action.
        if (message->m_msgType == kMenuTypeAnimatedImage && messenger) {
            const std::optional<ns::Dict> giphy = messenger->getGiphyInfo(message->m_giphyID);
            path = giphy ? ns::valueFor(*giphy, "_localPath").toString() : std::string();
        }
        if (!menuFileExists(path))
            return;
        // Others' programs and installers are only shown, never run.
        if (!messageOpener()->openFile(path, !mine))
            ns::Workspace::shared().activateFileViewerSelectingURLs({path});
        return;
    }
    case kMenuTagShowInFinder:
        // The file is checked again at the click, as it may have been moved or deleted since the
        // menu was built.
        if (menuFileExists(message->m_localFilePath))
            ns::Workspace::shared().activateFileViewerSelectingURLs({message->m_localFilePath});
        return;
    case kMenuTagSaveAs:
        saveMessageFileAs(message.get());
        return;
    case kMenuTagShare:
        // The null sender tells the handler to keep the present selection instead of selecting a
        // row from a button.
        onShareBtnClicked(nullptr);
        return;
    case kMenuTagDelete:
        onMenuDelete(sender);
        return;
    case kMenuTagAddToEmojis:
        addMessageToEmojis(message.get());
        return;
    case kMenuTagMarkUnread:
        onMenuMarkUnread(sender);
        return;
    case kMenuTagEdit:
        onMenuEditMessage(sender);
        return;
    case kMenuTagJoinCall: {
        KXLoader* loader = KXLoader::sharedInstance();
        KLCallHistoryHelper* calls = loader ? loader->callHistoryHelper() : nullptr;
        if (calls)
            joinMeetingByID(calls->getCallHistoryMeetingIDByID(message->m_msgID));
        return;
    }
    case kMenuTagDownload:
    case kMenuTagCancelDownload:
        // The transfer is handled by the message's row view, so nothing happens when no row view
        // is available. The same call starts or cancels, depending on the isStartDownload flag.
        if (KLChatMsgItemView* row = getAvailableRowViewByMessage(message.get())) {
            auto keep = ns::protect(row);
            row->updateMsgItemView(ns::Dict{{"messageID", ns::Value(message->m_msgID)},
                                            {"isStartDownload", ns::Value(tag == kMenuTagDownload)}});
        }
        return;
    case kMenuTagOpenIn: {
        const ns::Ref<KLChatFileItem> file =
            messenger ? messenger->getFileWithMessageID(message->m_msgID, sessionId_) : nullptr;
        const std::string url = file ? file->getFileIntegrationSharePreviewURL() : std::string();
        // Only a real address, through the guarded opener.
        if (!url.empty())
            messageOpener()->openURL(url, !mine);
        return;
    }
    default:
        // Undoes the tag arithmetic of the integration items: the tag less the base is the
        // integration type.
        if (tag >= kMenuTagSaveToIntegrationBase && messenger)
            messenger->saveOrOpenUrlWithType(int32_t(tag - kMenuTagSaveToIntegrationBase), false, message.get());
        return;
    }
}

void KLChatSessionContentViewCtrl::onNumberMenuItem(int64_t tag, const ns::Value& number)
{
    if (!number.isString())
        return;
    const std::string value = number.toString();
    if (tag == kMenuTagCopyNumber) {
        ns::Pasteboard& board = ns::Pasteboard::general();
        // The pasteboard must be cleared before writing, which drops the earlier contents and
        // takes ownership for the new string.
        board.clearContents();
        board.setString(value, ns::PasteboardTypeString);
        return;
    }
    if (tag == kMenuTagPhoneCall) {
        KLPTUIApi::startSipCallBySipnumber(value);
        return;
    }
    // Only the join path removes the dashes, so "123-456-789" joins as "123456789", while copying
    // and calling use the number just as it was written.
    std::string digits = value;
    std::erase(digits, '-');
    // A number in someone else's message joins only once the user agrees.
    KLMessageAdapter* message = getSelectedMessage();
    // No selected message is treated like someone else's, so the question is asked then as well.
    if (message && message->m_senderID == getMyJID()) {
        joinMeetingByID(digits);
        return;
    }
    // The question may outlast this controller; the weak reference lets a late confirmation end
    // without effect.
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    menuAsk(menuText("Join Meeting"), ns::str::formatv(menuText("Join meeting %@?"), digits), menuText("Join Meeting"),
        [weak, digits] {
            if (auto self = weak.lock())
                self->joinMeetingByID(digits);
        });
}

void KLChatSessionContentViewCtrl::joinMeetingByID(const std::string& meetingId)
{
    calls_.record("joinMeetingByID", {meetingId});
    if (meetingId.empty())
        return;
    // The meeting ID is first turned into a join address. An empty ID or a missing or empty
    // address ends here with nothing opened.
    const std::optional<std::string> url = KLNewCommonAPI::getJoinMeetingURL(meetingId);
    if (url && !url->empty())
        KLNewCommonAPI::joinMeetingWithURL(*url);
}

void KLChatSessionContentViewCtrl::saveMessageFileAs(KLMessageAdapter* message)
{
    std::string source = menuFileExists(message->m_localFilePath) ? message->m_localFilePath : std::string();
    // A snippet's file path comes from the snippet manager and replaces the message's local path,
    // even when it turns out empty.
    if (message->m_msgType == KLMessageAdapter::kTypeCodeSnippet) {
        const std::optional<ns::Dict> snippet =
            KLCodeSnippetUploadDownloadMgr::sharedInstance()->getCodeSnippetFileDict(sessionId_, message->m_msgID);
        source = snippet ? ns::valueFor(*snippet, "CodeFilePath").toString() : std::string();
    }
    ns::Window* window = outline_ ? outline_->window() : nullptr;
    if (!menuFileExists(source) || !window)
        return;
    auto panel = ns::make<ns::SavePanel>();
    panel->setExtensionHidden(true);
    const fs::path from(source);
    // For "report.pdf" the panel allows type "pdf" and suggests the name "report". Only the last
    // extension is split off, so "a.tar.gz" gives "gz" and "a.tar". The size test skips a name
    // without an extension or with nothing after its final dot.
    const std::string extension = from.extension().string();
    if (extension.size() > 1)
        panel->setAllowedFileTypes({extension.substr(1)});
    if (const std::string stem = from.stem().string(); !stem.empty())
        panel->setNameFieldStringValue(stem);
    savePanel_ = panel;
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    // The handler captures the panel to read the chosen address from it, and the source by value.
    // The copy therefore needs neither the message nor this controller to still exist; the
    // controller is used only to clear savePanel_.
    panel->beginSheetModalForWindow(window, [weak, panel, source](int64_t code) {
        auto self = weak.lock();
        if (self)
            self->savePanel_ = nullptr;
        if (code != ns::ModalResponse::OK)
            return;
        const std::string target = panel->URL();
        // Choosing the source itself as the target would mean replacing the file with its own
        // copy, so it ends here.
        if (target.empty() || target == source)
            return;
        // The old file stays until the copy is complete.
        if (!menuReplaceFileWithCopy(source, target))
            KLPTAlertMgr::sharedAlertMgr()->showAlertWithInfo(menuText("The file could not be saved."));
    });
}

void KLChatSessionContentViewCtrl::addMessageToEmojis(KLMessageAdapter* message)
{
    KLMessengerAdapter* messenger = menuMessenger();
    if (!messenger)
        return;
    // An animated image is uploaded from its local picture file, whereas any other file is turned
    // into a sticker by its web ID without using a local path.
    if (message->m_msgType == kMenuTypeAnimatedImage) {
        const std::optional<std::string> path = messenger->giphyImgPathByGiphyID(message->m_giphyID);
        if (path && !path->empty())
            KLCustomEmojiMgr::sharedInstance()->uploadAndMakeEmoji(*path, sessionId_);
        return;
    }
    if (const ns::Ref<KLChatFileItem> file = messenger->getFileWithMessageID(message->m_msgID, sessionId_))
        KLCustomEmojiMgr::sharedInstance()->makePrivateStickerByMsgWebFileID(file->webID, sessionId_,
                                                                             outline_ ? outline_->window() : nullptr);
}

void KLChatSessionContentViewCtrl::onMenuMarkUnread(ns::Object* /*sender*/)
{
    KLMessageAdapter* message = getSelectedMessage();
    if (!message)
        return;
    // The mark is read anew at the click and then reversed, so the action follows the state at
    // that moment.
    const bool marked = sessionAdapter_ && sessionAdapter_->isMessageMarkUnread(message->m_msgID);
    markReadStateWithMessage(message, !marked);
}

void KLChatSessionContentViewCtrl::onMenuDelete(ns::Object* /*sender*/)
{
    KLMessageAdapter* message = getSelectedMessage();
    // The connection is required before the kind of deletion is known, so on this path it applies
    // to unsent messages too.
    if (!menuConnectionGood() || !message)
        return;
    onDeleteMessage(message);
}

void KLChatSessionContentViewCtrl::onShareBtnClicked(ns::Object* sender)
{
    KLMessageAdapter* message = nullptr;
    if (sender) {
        // A real button first moves the selection to its own row; only then does the lookup below
        // return the message the button belongs to.
        selectMsgItemWithBtn(sender);
    }
    message = getSelectedMessage();
    if (message)
        shareFileWithMessage(message);
}

void KLChatSessionContentViewCtrl::shareFileWithMessage(KLMessageAdapter* message)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (!message || !ui || !ui->shareManager())
        return;
    ui->shareManager()->showFileSharePannelBySessionID(message->sessionID.empty() ? sessionId_ : message->sessionID,
                                                       message->m_msgID, outline_ ? outline_->window() : nullptr);
}

// --- Delete -----------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::onDeleteMessage(KLMessageAdapter* found)
{
    if (!found || !sessionAdapter_)
        return;
    // Holds the message, because its ID and state are still read after it has been deleted from
    // the session and the list.
    const ns::Ref<KLMessageAdapter> message = ns::protect(found);
    // An unsent message exists only here: it goes at once.
    if (menuIsStateOf(message.get(), {kMenuStateFailed, kMenuStateFailedUpload, kMenuStateSending})) {
        calls_.record("deleteLocalMessage", {message->m_msgID});
        // The row is removed only after the local deletion has succeeded, so list and stored
        // messages stay in step.
        if (!sessionAdapter_->deleteLocalMessage(message->m_msgID))
            return;
        deleteMessageWithID(message->m_msgID);
        // A message that had failed may have counted towards the session's send errors, so the
        // chat manager is told; one that was still being sent skips this.
        if (message->m_msgState != kMenuStateSending)
            if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
                chats->onSendErrorMessageStatusChangedWithJid(sessionId_, 1);
        return;
    }
    const int32_t type = message->m_msgType;
    // Decides between the two ways of withdrawing: shared files are unshared by web ID, everything
    // else is revoked by message GUID. Stickers and encrypted messages take the second way even
    // when their type is a file type.
    const bool sharedFile = (type == 1 || type == 5 || type == 6 || type == KLMessageAdapter::kTypeFile ||
                             type == KLMessageAdapter::kTypeSharedCloudFile) &&
                            !message->isStickerMessage && !message->isE2EMessage;
    std::string webId;
    if (sharedFile) {
        KLMessengerAdapter* messenger = menuMessenger();
        const ns::Ref<KLChatFileItem> file = messenger ? messenger->getFileWithMessageID(message->m_msgID, sessionId_) : nullptr;
        // Without a web ID the file cannot be unshared, so the method ends before asking anything.
        if (!file || file->webID.empty())
            return;
        webId = file->webID;
    }
    // Withdrawing from everyone cannot be undone: the user confirms first.
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    // The GUID and web ID are copied into the handler, so the confirmation works on this message
    // even if the selection or the list has changed meanwhile.
    const std::string guid = message->m_XMPPGuid;
    menuAsk(
        menuText(sharedFile ? "Delete file?" : "Delete message?"),
        menuText(sharedFile ? "The file will be removed from this chat for everyone."
                        : "The message will be deleted for everyone in this chat."),
        menuText("Delete"), [weak, sharedFile, webId, guid] {
            auto self = weak.lock();
            if (!self)
                return;
            if (sharedFile) {
                // The list passed along holds just this session, so the file is withdrawn from
                // this chat alone.
                if (KLMessengerAdapter* messenger = menuMessenger())
                    messenger->unshareWithFileID(webId, {self->sessionId_});
                return;
            }
            if (self->sessionAdapter_)
                self->sessionAdapter_->revokeMessageByXMPPGuid(guid);
        });
}
