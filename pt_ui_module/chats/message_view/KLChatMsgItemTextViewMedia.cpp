// The message kinds a text view shows as one attachment: pictures, voice
// clips, files, bot cards, app cards and call records, and what keeps their
// cells alive after rendering (row buttons, cell timers, hover).
#include "chats/message_view/KLChatMsgItemTextView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLAppIntegrationBody.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatXMLMessageBody.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "phone/KLCallHistoryHelper.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/FileManager.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <cmath>

namespace media {

// The largest a downloaded picture kind 6 is shown.
constexpr ns::Size kMaxPictureSize{200, 150};

bool isHttpsAddress(const std::string& url)
{
    return url.size() > 8 && ns::str::hasPrefixCaseInsensitive(url, "https://");
}

} // namespace media

using namespace media;

// --- Pictures and voice -------------------------------------------------------------------------

void KLChatMsgItemTextView::showAttachment(ns::Ref<ns::TextAttachment> attachment, bool handCursor)
{
    // Replaces the whole text with the one attachment, so what the view showed before is gone. The
    // hand cursor is an attribute on the new text, not a cursor rectangle. resetCursorRects skips
    // file rows for that reason, so a file has to be shown with handCursor set.
    ns::TextStorage& storage = textStorage();
    storage.setAttributedString(*ns::AttributedString::withAttachment(attachment));
    if (handCursor && storage.length() > 0)
        storage.addAttribute(ns::CursorAttributeName, ns::Value(int64_t(ns::CursorKind::PointingHand)), ns::Range{0, storage.length()});
}

// An empty path counts as missing without asking the file manager. Callers test this together with
// the message's downloaded flag, because the flag alone doesn't prove that the file is still on
// disk.
bool KLChatMsgItemTextView::localFileExistWithPath(const std::string& path)
{
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path);
}

// A path with no file behind it is ignored silently, so callers may pass on whatever path the
// message or wrapper holds.
void KLChatMsgItemTextView::openLocalFile(const std::string& path)
{
    // Someone else's executables, scripts and installers are only revealed.
    if (localFileExistWithPath(path))
        messageOpener().openFile(path, !isMe_);
}

// Takes one of three ways: a kind 6 picture already on disk becomes a file wrapper with its image,
// kind 2 becomes a voice cell, and the rest become an image cell that may still be waiting for its
// download. A null message leaves the view as it was.
void KLChatMsgItemTextView::setMediaMessage(KLMessageAdapter* message)
{
    if (!message)
        return;
    // Set for pictures first; the voice branch below overwrites it.
    UIType_ = kUITypePicture;
    auto attachment = ns::make<ns::TextAttachment>();
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    const ns::Ref<KLMessageSessionAdapter> session = getChatSession();
    const int32_t type = message->m_msgType;
    // Both the flag and the file are needed. If the file has gone from disk although the flag is
    // set, the message falls through to the image cell below.
    if (type == 6 && message->m_isFileDownloaded && localFileExistWithPath(message->m_localFilePath)) {
        // onMouseUpAtPoint recognises this kind of picture by its wrapper, after the cell kinds
        // have failed to match, and opens the wrapper's filePath. A wrapper without that path
        // would show a picture that ignores clicks.
        auto wrapper = ns::make<KLPTFileWrapper>();
        wrapper->setFilename(message->m_localFilePath);
        wrapper->filePath = message->m_localFilePath;
        wrapper->messageID = message->m_msgID;
        wrapper->isMySend = isMe_;
        // Keeps the part after the last slash, so "/a/b/pic.png" gives "pic.png"; a path without a
        // slash is used whole.
        const size_t slash = message->m_localFilePath.find_last_of('/');
        wrapper->setPreferredFilename(slash == std::string::npos ? message->m_localFilePath
                                                                 : message->m_localFilePath.substr(slash + 1));
        attachment->setFileWrapper(wrapper);
        // The picture itself stands in the text, at most as large as a
        // picture cell, so that it shows and takes clicks.
        if (ns::Ref<ns::Image> picture = ns::Image::fromFile(message->m_localFilePath)) {
            const ns::Size size = picture->size();
            // The smallest of the three factors keeps the proportions and fits both limits, and
            // the 1.0 stops small pictures from being enlarged. An 800 x 300 picture gives min(1,
            // 0.25, 0.5) = 0.25 and is shown at 200 x 75; a 100 x 50 one stays as it is. A picture
            // with a zero side skips the divisions.
            const double scale = size.width > 0 && size.height > 0
                                     ? std::min({1.0, kMaxPictureSize.width / size.width, kMaxPictureSize.height / size.height})
                                     : 1.0;
            attachment->setImage(picture);
            attachment->setBounds({0, 0, std::floor(size.width * scale), std::floor(size.height * scale)});
        }
        showAttachment(attachment, true);
        return;
    }
    ns::Ref<ns::TextAttachmentCell> cell;
    if (type == 2) {
        UIType_ = kUITypeVoice;
        auto voice = ns::make<KLPTIMVoiceCell>();
        if (message->m_isFileDownloaded) {
            voice->isDownloaded = true;
        } else {
            // Rendering an undownloaded clip is what asks for its automatic download. Without a
            // session the cell is still built, just marked as not downloaded.
            if (session)
                session->checkAutoDownloadForMessage(message->m_msgID);
            voice->isDownloaded = false;
        }
        voice->type = 2;
        voice->isMe = isMe_;
        voice->messageID = message->m_msgID;
        voice->length = message->m_audioLength;
        voice->path = message->m_localFilePath;
        cell = voice;
    } else {
        // The preview is preferred and the full file is the fallback. The image may stay null, and
        // the cell is then built without a picture.
        ns::Ref<ns::Image> image;
        if (message->m_isPreviewPicDownloaded && localFileExistWithPath(message->m_picturePreviewPath))
            image = KXBundleHelper::getAvatarByPath(message->m_picturePreviewPath);
        else if (message->m_isFileDownloaded && localFileExistWithPath(message->m_localFilePath))
            image = KXBundleHelper::getAvatarByPath(message->m_localFilePath);
        // With nothing to show and a state other than 4, the picture is still expected: kinds
        // other than 6 ask for their automatic download here, and the waiting animation starts
        // unless the message has timed out.
        if (!image && message->m_msgState != 4) {
            if (type != 6 && session)
                session->checkAutoDownloadForMessage(message->m_msgID);
            if (!message->isTimeout) {
                startAnimation();
                isDoAnimation_ = true;
            }
        }
        // Kind 6 is left out of the automatic download above and requests its file directly,
        // whether or not a preview was found.
        if (!message->m_isFileDownloaded && type == 6 && session)
            session->downloadFileForMessage(message->m_msgID, {});
        auto picture = ns::make<KLPTIMImageCell>();
        picture->setImage(image);
        picture->messageID = message->m_msgID;
        picture->previewPath = message->m_picturePreviewPath;
        picture->path = message->m_localFilePath;
        picture->isDownloaded = message->m_isFileDownloaded;
        picture->isPreviewDownloaded = message->m_isPreviewPicDownloaded;
        picture->isMySend = isMe_;
        // These are the same two conditions that keep the waiting animation from starting, so a
        // cell marked 8 isn't animated by this render.
        if (message->isTimeout || message->m_msgState == 4)
            picture->fileStatus = 8;
        // A picture clicked before its download opens once the file is here.
        if (message->m_isFileDownloaded && item) {
            // Timers are looked up by message and session key. Rows from the starred list share
            // one fixed key in place of their own session id.
            const std::string key =
                item->isStarredMessage() ? KLIMCellAnimationMgr::kStarMessagesSessionID : message->sessionID;
            KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
            if (animations->isCellAnimation(message->m_msgID, key, item->isSearchMode(), item->isSessionStarredMessage())) {
                // The timer is what remembers the click. It is taken away along with the opening
                // so that a later render of the same message doesn't find it and open the file
                // again. openLocalFile checks the disk itself, so the downloaded flag is enough
                // here.
                removeCellTimerWithSessionID(message->sessionID, message->m_msgID);
                openLocalFile(message->m_localFilePath);
            }
        }
        cell = picture;
    }
    attachment->setAttachmentCell(cell);
    showAttachment(attachment, true);
}

// --- Files --------------------------------------------------------------------------------------

void KLChatMsgItemTextView::setFileMessage(KLMessageAdapter* message)
{
    // Combines two sources: the message gives the overall state, and the messenger's file record
    // gives the transfer state and the bytes moved so far. Together they choose cell->status,
    // which the cell and the row's buttons both depend on.
    if (!message)
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLChatFileItem> record =
        messenger ? messenger->getFileWithMessageID(message->m_msgID, message->sessionID) : nullptr;
    // Without a messenger or a record both values count as 0, so a message in state 2 or 3 then
    // ends with status 10.
    const int32_t transfer = record ? record->fileTransferState : 0;
    const uint64_t transferred = record ? record->fileTransferdSize : 0;

    UIType_ = kUITypeFile;
    auto cell = ns::make<KLPTFileCell>();
    cell->messageID = message->m_msgID;
    // An upload percentage on the message wins over the computed one. Otherwise the share of bytes
    // moved is cut to a whole number and capped at 100: 512 of 2048 gives 25, 1 of 3 gives 33. The
    // zero-size test comes first to avoid dividing by zero.
    if (message->m_uploadPercentage != 0)
        cell->ratio = int64_t(message->m_uploadPercentage);
    else if (message->m_fileSize == 0)
        cell->ratio = 0;
    else
        cell->ratio = std::min<int64_t>(100, int64_t(std::trunc(double(transferred) * 100.0 / double(message->m_fileSize))));
    cell->sessionID = message->sessionID;
    cell->isFileTransferResumeEnabled = message->isFileTransferResumeEnabled();
    cell->fileName = message->m_fileName;
    cell->realSize = message->m_fileSize;
    cell->filePath = message->m_localFilePath;
    cell->isEnableShare = !isDisableShare_ && !message->isE2EMessage;
    cell->fileShareType = message->m_msgType == KLMessageAdapter::kTypeSharedCloudFile ? message->fileIntegrationType() : 0;
    // An empty path is passed as no value at all, so the cell can tell "nothing to copy" from a
    // real path.
    cell->setFilePathForCopy(message->m_localFilePath.empty() ? std::nullopt
                                                              : std::optional<std::string>(message->m_localFilePath));

    // State 7 is folded into 2 for the user's own messages and 3 for received ones, so the switch
    // below needs no case for it.
    int32_t state = message->m_msgState;
    if (state == 7)
        state = message->isSendByme() ? 2 : 3;
    const bool local = localFileExistWithPath(message->m_localFilePath);
    const bool resumable = cell->isFileTransferResumeEnabled;
    // A reference into the cell: the assignments below write straight to it. Combinations that
    // assign nothing, such as state 1 with transfer 0, keep the status the cell was created with.
    int64_t& status = cell->status;
    switch (state) {
    case 1:
        if (transfer == 1) {
            status = 1;
            // A running transfer that already computes to 100 is shown as 0, so it doesn't look
            // finished.
            if (cell->ratio == 100)
                cell->ratio = 0;
            // This is the one place in setFileMessage that starts a cell timer; states 2 and 3
            // below take it away again.
            addCellTimerWithSessionID(message->sessionID, message->m_msgID);
        } else if (transfer == 3) {
            // Status 5 offers to resume, which needs both a transfer that can be resumed and the
            // local file. If either is missing the result is 3.
            status = resumable && local ? 5 : 3;
        } else if (transfer == 4) {
            status = 2;
        }
        break;
    case 2:
        // For the results that need a file on disk (4, 13 and 18), a missing file turns the status
        // into 10. Transfer 12 becomes 9 when it can be resumed and 8 when it can't.
        switch (transfer) {
        case 0: status = 10; break;
        case 4:
            status = local ? 2 : 10;
            removeCellTimerWithSessionID(message->sessionID, message->m_msgID);
            break;
        case 10: status = 6; break;
        case 11: status = 8; break;
        case 12: status = resumable ? 9 : 8; break;
        case 13: status = local ? 7 : 10; break;
        case 18: status = local ? 2 : 10; break;
        default: break;
        }
        break;
    case 3:
        // In this state the timer goes whatever the transfer says, unlike state 2, where transfer
        // 4 alone removes it.
        removeCellTimerWithSessionID(message->sessionID, message->m_msgID);
        switch (transfer) {
        case 0:
        case 18: status = 10; break;
        case 10: status = 6; break;
        case 11: status = 8; break;
        case 12: status = resumable ? 9 : 10; break;
        case 13: status = local ? 7 : 10; break;
        default:
            // Transfers not listed above keep the cell's initial status while the file is on disk.
            if (!local)
                status = 10;
            break;
        }
        break;
    case 4: status = 3; break;
    case 6: status = 4; break;
    default: break;
    }
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    showAttachment(attachment, true);
    // Comes last because the row's buttons must match the final status, after the switch has
    // settled it.
    updatePauseResumeCancelBtnVisibleStatus(unsigned(cell->status));
}

void KLChatMsgItemTextView::updatePauseResumeCancelBtnVisibleStatus(unsigned status)
{
    // Climbs the superviews to the enclosing row, since the buttons belong to the row and not to
    // this view. A text view that isn't inside a row yet changes nothing.
    KLChatMsgItemView* row = nullptr;
    for (ns::View* view = superview(); view && !row; view = view->superview())
        row = dynamic_cast<KLChatMsgItemView*>(view);
    if (!row)
        return;
    // The buttons show for 1, 5, 6 and 9 alone. Of these, 5 and 9 pass true to the pause/resume
    // button; setFileMessage gives them just to transfers that can be resumed.
    const bool transferring = status == 1 || status == 5 || status == 6 || status == 9;
    row->setPauseResumeCancelBtnHidden(!transferring);
    row->updatePauseResumeButtonStatus(status == 5 || status == 9);
}

void KLChatMsgItemTextView::onCancelBtnClicked()
{
    // The row's button carries no message of its own, so the file is found through the cell now
    // shown. If the view has since been rendered as something else, the cast fails and the click
    // does nothing.
    if (auto* file = dynamic_cast<KLPTFileCell*>(currentTextAttachmentCell()))
        cancelDownloadWithFileCell(file);
}

void KLChatMsgItemTextView::onPauseResumeBtnClicked()
{
    if (auto* file = dynamic_cast<KLPTFileCell*>(currentTextAttachmentCell()))
        onPauseResumeActionWithFileCell(file);
}

// --- Cell timers and hover ----------------------------------------------------------------------

std::string KLChatMsgItemTextView::cellTimerSessionKey(const std::string& sessionId) const
{
    // Adding and removing must arrive at the same key, or a timer could not be found again. The
    // session-starred test has to come first: those rows use the message's real session id, while
    // other starred rows share the fixed key.
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    KLMessageAdapter* message = rowMessage();
    if (item && item->isSessionStarredMessage())
        return message ? message->sessionID : sessionId;
    if (item && item->isStarredMessage())
        return KLIMCellAnimationMgr::kStarMessagesSessionID;
    return sessionId;
}

void KLChatMsgItemTextView::addCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId)
{
    // An empty id could not name one message, so no timer is registered. A row without an item
    // counts as neither search mode nor session-starred.
    if (sessionId.empty() || msgId.empty())
        return;
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    KLIMCellAnimationMgr::sharedInstance()->addImageCellTimerWithSessionID(
        cellTimerSessionKey(sessionId), msgId, item && item->isSearchMode(), item && item->isSessionStarredMessage());
}

void KLChatMsgItemTextView::removeCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId)
{
    if (sessionId.empty() || msgId.empty())
        return;
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    // Passes the same key and flags as the add call, but with the message id first; the two
    // manager calls take their arguments in a different order.
    KLIMCellAnimationMgr::sharedInstance()->removeImageCellTimerWithMsgID(
        msgId, cellTimerSessionKey(sessionId), item && item->isSearchMode(), item && item->isSessionStarredMessage());
}

void KLChatMsgItemTextView::setNeedsDisplayWithHoverStatus(bool hovered)
{
    // Rows showing something other than a file ignore the hover call.
    auto* file = dynamic_cast<KLPTFileCell*>(currentTextAttachmentCell());
    if (!file)
        return;
    file->isHovered = hovered;
    setNeedsDisplay(true);
    // At once, with the layout as it is.
    displayIfNeeded();
}

// --- Call records ---------------------------------------------------------------------------------

KLChatMsgItemTextView::CallRecordLook KLChatMsgItemTextView::callRecordLook(int32_t type)
{
    // The second value is a lookup key for the localized text, not the text itself, even where it
    // reads like English. callRecordCell translates it.
    switch (type) {
    case 50: return {"miss_call_icon", "Missed Call"};
    case 51: return {"Incoming_call_icon", "LN_Call_Accepted_35364"};
    case 52: return {"Incoming_call_icon", "Incoming Call - Declined"};
    case 53: return {"Incoming_call_icon", "LN_Call_Incoming_35364"};
    case 54: return {"Incoming_call_icon", "LN_Call_Canceled_46215"};
    case 55: return {"outgoing_call_icon", "LN_is_Outgoint_Call_54635"};
    default: return {"Incoming_call_icon", ""};
    }
}

ns::Ref<KLPTMissCallCell> KLChatMsgItemTextView::callRecordCell(const KLMessageAdapter& message)
{
    const CallRecordLook look = callRecordLook(message.m_msgType);
    auto cell = ns::make<KLPTMissCallCell>();
    // Kind 50 loads its icon by name, while the others load a png resource from the bundle. The
    // icon name is stored on the cell as well.
    cell->setImage(message.m_msgType == 50 ? KXBundleHelper::getImageByName(look.icon)
                                           : KXBundleHelper::resBundleImageForResource(look.icon, "png"));
    cell->iconName = look.icon;
    cell->isDeclined = message.m_msgType == 52;
    cell->message = *look.textKey ? KXBundleHelper::localizedString(look.textKey) : std::string();
    cell->time = message.m_timeStamp;
    // The join address needs a chain of lookups: loader, call history, the meeting id for this
    // message's m_XMPPGuid, then the URL. If a link is missing, the record is still shown, just
    // without an address.
    KXLoader* loader = KXLoader::sharedInstance();
    KLCallHistoryHelper* history = loader ? loader->callHistoryHelper() : nullptr;
    const std::string meeting = history ? history->getCallHistoryMeetingIDByID(message.m_XMPPGuid) : std::string();
    if (!meeting.empty())
        cell->url = KLNewCommonAPI::getJoinMeetingURL(meeting).value_or(std::string());
    return cell;
}

void KLChatMsgItemTextView::setMissCallMessage(KLMessageAdapter* message)
{
    // Call records are shown without the hand cursor, unlike pictures, voice clips and files.
    if (!message)
        return;
    UIType_ = kUITypeCallRecord;
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(callRecordCell(*message));
    showAttachment(attachment, false);
}

// --- Bot cards ----------------------------------------------------------------------------------

int64_t KLChatMsgItemTextView::appTypeForTemplateID(const std::optional<std::string>& templateID)
{
    // The position in this table is the app type, so reordering the entries changes the result.
    // Matching is exact, including upper and lower case. A missing or unknown id gives 3.
    static const char* const kTemplates[] = {"{E8FB8897-5E18-424f-954C-A950E8C7FFE2}",
                                             "{6D1D4AC6-3689-44eb-9E2C-3CCED0EC0943}",
                                             "{F1551076-E1E1-4ec8-A89D-7F4D4E4AA917}"};
    for (int64_t i = 0; i < 3 && templateID; ++i) {
        if (*templateID == kTemplates[i])
            return i;
    }
    return 3;
}

void KLChatMsgItemTextView::setWebHookMessage(KLMessageAdapter* message, const KLChatXMLMessageBody& body)
{
    // A message with an empty body leaves the view's earlier content in place.
    if (!message || message->m_msgBody.empty())
        return;
    UIType_ = kUITypeAppMessage;
    // text and links below are references into this object, so it has to outlive them.
    const KLAppIntegrationBody built = KLAppIntegrationBody::fromXMLBody(body);
    const ns::AttributedString& text = *built.text;
    const ns::Array& links = built.links;

    auto cell = ns::make<KLPTAppIntegrationCell>();
    cell->appType = appTypeForTemplateID(body.tmpID());
    if (text.length() > 0) {
        cell->body = ns::make<ns::AttributedString>();
        cell->body->append(text);
        // Tall enough for the whole body under the title.
        const ns::Size size = cell->cellSize();
        // The text is measured at the cell's width less 62, then 44 is added to the rounded-up
        // height. A body 100.2 high needs 101 + 44 = 145; a cell 90 high grows to 145, and one
        // already 160 high stays at 160.
        const double height =
            cell->body->boundingRect({size.width - 62, 0}, ns::StringDrawingUsesLineFragmentOrigin).size.height;
        cell->setCellSize({size.width, std::max(size.height, std::ceil(height) + 44)});
    }
    // After the body's size: the cell adds its action row to the size it keeps.
    if (body.actionArray())
        cell->actionArray = *body.actionArray();
    if (!links.empty())
        cell->bodyURLsInfo = links;
    if (body.titleArray())
        cell->titleArray = *body.titleArray();
    cell->imageURL = body.imageURL().value_or(std::string());
    cell->jid = message->m_senderID;
    // The title picture comes only through the checked add-on cache, and
    // only from an https address; the card shows without it meanwhile.
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    // Without a chat manager or with another kind of address, no request is made and the card
    // keeps its text.
    if (chats && isHttpsAddress(cell->imageURL))
        cell->setImage(chats->requestToGetWebAddonImageWithURL(cell->imageURL, {}, message->m_XMPPGuid, true));
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    showAttachment(attachment, false);
}

// --- App cards ----------------------------------------------------------------------------------

KLCommonAppData* KLChatMsgItemTextView::commonAppData() const
{
    // The returned pointer doesn't own the card: the row's item does. Use it at once and don't
    // store it. It is null when there is no item or the item holds no card yet.
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    return item ? item->commonAppData().objectAs<KLCommonAppData>().get() : nullptr;
}

ns::Ref<ns::AttributedString> KLChatMsgItemTextView::contentStringFromCommonAppMessage(KLMessageAdapter* message)
{
    // Returns the text and leaves it to the caller to put it in the view; of the view's own state
    // it sets UIType_ alone.
    if (!message)
        return nullptr;
    UIType_ = kUITypeAppMessage;
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    ns::Ref<KLCommonAppData> card = item ? item->commonAppData().objectAs<KLCommonAppData>() : nullptr;
    // The card is built once and kept on the item, so later renders and the pointer code, through
    // commonAppData, work with the same object. Without an item it is built again on each call and
    // not kept.
    if (!card) {
        card = ns::make<KLCommonAppData>();
        card->initWithSessionID(message->sessionID, message->m_msgID);
        if (item)
            item->setCommonAppData(ns::Value(ns::Ref<ns::Object>(card)));
    }
    if (!card->isUnsupportMessage())
        return card->contentString();
    // A card of an unsupported kind is replaced by one localized sentence that names the sender.
    return ns::make<ns::AttributedString>(
        ns::str::formatv(KXBundleHelper::localizedString("LN_%@_UnsuportCommonApp_62410"), message->m_senderName),
        ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                 {ns::ForegroundColorAttributeName,
                  ns::Value(ns::Color::calibratedRGB(58.0 / 255, 60.0 / 255, 62.0 / 255, 1))}});
}
