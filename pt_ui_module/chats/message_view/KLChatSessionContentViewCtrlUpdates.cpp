// Changes to messages already in the list: row refreshes, the app and
// webhook refreshes, deletion, resending a failed send, the answer to an
// edit, transfer progress and the answer to an app-card selection.
//
// Every look-up here goes through the tree's indexes and the rows in
// sight, so an update costs the same in a short chat as in a long one.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLCommonAppItems.h"

#include "ns/Perform.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"
#include "ns/View.h"

namespace {

using Log = KLChatCallLog;

// The app messages that webhooks post carry this type.
constexpr int32_t kUpdatesWebHookType = 11;
// A failed message of this type is resent through resendPendingGiphyMessage, not through the
// general resend.
constexpr int32_t kUpdatesAnimatedImageType = 12;

} // namespace

// --- Row updates ------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::updateMessageWithNode(ns::TreeNode* node, uint64_t typeOfFileMessage,
                                                         bool isDecoding, bool isTimeOut)
{
    // The other refresh overloads end up here, so the row's flags, its sort key and its place in
    // the tree are changed in one spot.
    KLChatMsgItemInfo* item = itemOf(node);
    if (!item)
        return false;
    // The calls below can change the tree and run view code. These references keep the controller,
    // the node and its model alive until the method returns.
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> held = ns::protect(node);
    const ns::Ref<KLChatMsgItemInfo> heldItem = ns::protect(item);
    item->setIsDecoding(isDecoding);
    const ns::Ref<KLMessageAdapter> message = item->messageInfo();
    if (message) {
        message->update();
        // A caller without a file type passes 0, so a plain refresh also resets a value left by an
        // earlier one.
        message->fileMessageWhichShouldConvertToTextMessage = typeOfFileMessage;
    }
    item->setIsDataSourceModify(true);
    // The row shows a new state: its cached height no longer holds.
    item->setIsHeightReady(false);
    if (message) {
        // The sort key is the server's time once there is one, and the internal time until then. A
        // message with server time 0 and internal time 1700 is keyed 1700; when a refresh finds
        // server time 1705, the key becomes 1705 and the node is indexed again.
        const int64_t index = message->svrSideTime != 0 ? int64_t(message->svrSideTime) : message->internalTimeValue;
        if (index != item->index()) {
            // The sort-key index follows the row's new key.
            unindexNode(node);
            // The node leaves the index while its item still carries the old key and goes back in
            // under the new one, so the order of these three steps matters.
            item->setIndex(index);
            indexNode(node);
        }
        // The flag is overwritten on each refresh: one that passes false clears an earlier
        // timeout.
        message->isTimeout = isTimeOut;
    }
    // The card's content and the link preview are brought up to date before the row view is asked
    // to redraw, because the view draws from this model.
    if (auto card = item->commonAppData().objectAs<KLCommonAppData>())
        card->constructData();
    checkForLinkPreview(item);
    if (!message)
        return true;

    // A message that is not failed, or is already in the error group, is redrawn where it stands.
    // A failed one under another parent is handed to addMessage instead. Without an error group,
    // inGroup is false, so a failed message takes the second way.
    ns::TreeNode* group = errorGroupNode();
    const bool failed = message->isSendErrorMessage();
    const bool inGroup = group && node->parentNode() == group;
    if (!failed || inGroup) {
        // A node without a row, or a row without a view, is not redrawn now. The model already
        // holds the new state and has its height marked as not ready.
        const long row = rowOfNode(node);
        if (KLChatMsgItemView* view = row >= 0 ? viewItemOfRow(row) : nullptr)
            view->updateUI();
    }
    if (failed && !inGroup && node->parentNode())
        addMessage(message);
    // True means that a row model was found and updated, not that a view was redrawn.
    return true;
}

bool KLChatSessionContentViewCtrl::updateMessageWithNode(ns::TreeNode* node, bool isDecoding, bool isTimeOut)
{
    return updateMessageWithNode(node, 0, isDecoding, isTimeOut);
}

bool KLChatSessionContentViewCtrl::updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(
    const std::string& messageId, uint64_t typeOfFileMessage, bool isDecoding, bool isTimeOut)
{
    if (messageId.empty())
        return false;
    return updateMessageWithNode(getNodeByMessageID(messageId), typeOfFileMessage, isDecoding, isTimeOut);
}

void KLChatSessionContentViewCtrl::updateMessageWithID(const std::string& messageId)
{
    calls_.record("updateMessageWithID", {messageId});
    // A plain refresh is not neutral: it passes 0 and false, and so clears the row's file type,
    // decoding and timeout state.
    updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(messageId, 0, false, false);
}

void KLChatSessionContentViewCtrl::updateMessageWithIDTypeOfFileMessage(const std::string& messageId,
                                                                        uint64_t typeOfFileMessage)
{
    calls_.record("updateMessageWithID:typeOfFileMessage", {messageId, Log::number(int64_t(typeOfFileMessage))});
    updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(messageId, typeOfFileMessage, false, false);
}

void KLChatSessionContentViewCtrl::updateMessageWithID(const std::string& messageId, bool isTimeout)
{
    calls_.record("updateMessageWithID:isTimeout", {messageId, Log::flag(isTimeout)});
    updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(messageId, 0, false, isTimeout);
}

void KLChatSessionContentViewCtrl::updateMessageWithIDTypeOfFileMessageIsTimeout(const std::string& messageId,
                                                                                 uint64_t typeOfFileMessage,
                                                                                 bool isTimeout)
{
    calls_.record("updateMessageWithID:typeOfFileMessage:isTimeout",
                  {messageId, Log::number(int64_t(typeOfFileMessage)), Log::flag(isTimeout)});
    updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(messageId, typeOfFileMessage, false, isTimeout);
}

void KLChatSessionContentViewCtrl::updateMessageWithIDIsDecodingIsTimeOut(const std::string& messageId,
                                                                          bool isDecoding, bool isTimeOut)
{
    updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(messageId, 0, isDecoding, isTimeOut);
}

bool KLChatSessionContentViewCtrl::updateMessageWithMessageID(const std::string& messageId, bool /*shouldOpen*/)
{
    // Unlike updateMessageWithID, this hands back whether a row was found for the id.
    return updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(messageId, 0, false, false);
}

void KLChatSessionContentViewCtrl::updateMessageWithID(const std::string& messageId, const std::string& sessionId)
{
    calls_.record("updateMessageWithID", {messageId, sessionId});
    // Outside the starred view the message id alone finds the row and the session id is not used
    // for the look-up. The call then passes through the one-argument overload, so the call log
    // gets two entries for it.
    if (!isStarMessageView_) {
        updateMessageWithID(messageId);
        return;
    }
    updateMessageWithNode(getNodeByMessageID(messageId, sessionId), 0, false, false);
}

void KLChatSessionContentViewCtrl::updateE2EMessageWithID(const std::string& messageId, bool isDecoding)
{
    calls_.record("updateE2EMessageWithID", {messageId, Log::flag(isDecoding)});
    // The row is refreshed at once on each call; the banner check alone is put off, and it is
    // skipped while the view is in no window.
    updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(messageId, 0, isDecoding, false);
    if (!view_ || !view_->window())
        return;
    // Decoding comes in bursts: the banner is decided once the burst is over.
    ns::cancelPerforms(this, kE2EPromotedBarPerform);
    // The delayed block holds a weak reference, so it neither keeps a closed list alive nor calls
    // into one that is gone.
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kE2EPromotedBarPerform, kE2EPromotedBarDelay, [weak] {
        if (auto self = weak.lock())
            self->checkE2EPromotedBar();
    });
}

void KLChatSessionContentViewCtrl::messageTimeout(const std::string& messageId, bool /*isDownload*/)
{
    if (messageId.empty())
        return;
    // The transfer is cancelled before the row is marked as timed out. Without a messenger the row
    // is still marked.
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->ftCancel(sessionId_, messageId);
    updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(messageId, 0, false, true);
}

bool KLChatSessionContentViewCtrl::updateMessageWithID(const std::string& messageId, const ns::Dict& changes)
{
    calls_.record("updateMessageWithID:andDict", {messageId, Log::number(int64_t(changes.size()))});
    // This overload leaves the row model alone and passes the changes straight to the view. It
    // returns false when there is nothing to change or the message has no row view at hand.
    if (changes.empty())
        return false;
    KLChatMsgItemView* view = getAvailableRowViewByMessageID(messageId);
    if (!view)
        return false;
    view->updateMsgItemView(changes);
    return true;
}

void KLChatSessionContentViewCtrl::updateWebHookMessageForURL(const std::string& url, const ns::Ref<ns::Image>& image)
{
    calls_.record("updateWebHookMessageForURL", {url, image ? "image" : "nil"});
    if (!outline_)
        return;
    auto protect = ns::protect(this);
    // Ids first: a refresh may move rows, which the walk must not see.
    std::vector<std::string> ids;
    outline_->beginUpdates();
    outline_->enumerateAvailableRowViews([&](ns::TableRowView* /*rowView*/, long row) {
        KLChatMsgItemView* view = viewItemOfRow(row);
        const KLChatMsgItemInfo* item = view ? view->item() : nullptr;
        const KLMessageAdapter* message = item ? item->messageInfo().get() : nullptr;
        // Rows are picked by message type, not by the address, so every webhook row in sight that
        // has a message id is refreshed.
        if (message && message->m_msgType == kUpdatesWebHookType && !message->m_msgID.empty())
            ids.push_back(message->m_msgID);
    });
    for (const std::string& id : ids)
        updateMessageWithID(id);
    // Closes the beginUpdates above. The two calls must stay paired, so an early return must not
    // be put between them.
    outline_->endUpdates();
}

// --- Deletion ----------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::deleteMessageWithID(const std::string& messageId)
{
    calls_.record("deleteMessageWithID", {messageId});
    // The starred view may work without a session adapter; any other list needs one.
    if (messageId.empty() || (!sessionAdapter_ && !isStarMessageView_))
        return;
    auto protect = ns::protect(this);
    ns::TreeNode* parent = nullptr;
    ns::TreeNode* node = findDeleteMessageByMessageID(messageId, &parent);
    // The core reported the message gone: so is its mark, loaded or not.
    const KLChatMsgItemInfo* item = itemOf(node);
    // The message is held by its own reference before the row goes, since removal may free the
    // item it was read from. The item pointer must not be used after that.
    const ns::Ref<KLMessageAdapter> gone =
        item ? item->messageInfo() : (sessionAdapter_ ? sessionAdapter_->getMessageByID(messageId) : nullptr);
    if (node && parent) {
        removeMessageWithMessageID(messageId, parent);
        tryToRemoveUnreadHintWhenRevokeMsg();
    }
    noteMarkedMessageGone(gone.get());
}

std::string KLChatSessionContentViewCtrl::messageIDForXMPPGuid(const std::string& guid) const
{
    // A GUID that the session cannot match to a message with an id is returned unchanged, and an
    // empty one stays empty. Callers can therefore use the result as a message id and need to test
    // it only for being empty.
    if (!guid.empty() && sessionAdapter_) {
        if (ns::Ref<KLMessageAdapter> message = sessionAdapter_->getMessageByXMPPGuid(guid);
            message && !message->m_msgID.empty())
            return message->m_msgID;
    }
    return guid;
}

void KLChatSessionContentViewCtrl::onMessageRevoked(const ns::Dict& userInfo)
{
    const std::string guid = ns::valueFor(userInfo, "xmppGuid").toString();
    if (guid.empty())
        return;
    // The row is deleted for result 1 alone; any other result leaves the list as it was.
    if (ns::valueFor(userInfo, "result").toInt64() == 1)
        deleteMessageWithID(messageIDForXMPPGuid(guid));
}

// --- Resend ------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::makeSendFailedMsgWithID(const std::string& messageId, int32_t action)
{
    calls_.record("makeSendFailedMsgWithID", {messageId, Log::number(action)});
    // The message is taken from its row, so an id that has no row in this list is not resent.
    const KLChatMsgItemInfo* item = itemOf(getNodeByMessageID(messageId));
    const ns::Ref<KLMessageAdapter> message = item ? item->messageInfo() : nullptr;
    if (!message || !sessionAdapter_)
        return;
    const int32_t type = message->m_msgType;
    const bool picture = type == 1 || type == 5 || type == 6;
    // The image resend needs all four conditions. An encrypted message of type 5 with no local
    // file path, for example, falls through to resendPendingMessage below.
    if (isE2EEnabled_ && message->isE2EMessage && !message->m_localFilePath.empty() && picture) {
        sessionAdapter_->resendPendingE2EImageMessageFromFile(message->m_msgID, type, message->m_localFilePath);
        return;
    }
    if (type == kUpdatesAnimatedImageType)
        sessionAdapter_->resendPendingGiphyMessage(message->m_msgID);
    else
        sessionAdapter_->resendPendingMessage(message->m_msgID);
}

// --- Answers -----------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::onMessageEditedBack(const ns::Dict& userInfo)
{
    auto protect = ns::protect(this);
    const bool result = ns::valueFor(userInfo, "result").toBool();
    const std::string guid = messageIDForXMPPGuid(ns::valueFor(userInfo, "xmppGuid").toString());
    // The edit is told of both outcomes before the checks below, so a refused edit reaches it as
    // well; the row is refreshed for a successful one.
    cancelEditWithResult(result, guid);
    if (!result || guid.empty())
        return;
    // An edited message and the row after it show their headers.
    updateMessageWithID(guid);
    addMessageHeadWithID(guid, true, true);
}

void KLChatSessionContentViewCtrl::onFileDownloadProgress(const ns::Dict& progress)
{
    calls_.record("onFileDownloadProgress");
    const std::string messageId = ns::valueFor(progress, "messageID").toString();
    if (messageId.empty())
        return;
    // Progress goes directly to the row's view and is not stored in the model here, so a message
    // without a view at hand skips this step.
    if (KLChatMsgItemView* view = getAvailableRowViewByMessageID(messageId))
        view->updateMsgItemView(progress);
}

void KLChatSessionContentViewCtrl::commonAppSelectionChangeBackWithInfo(const ns::Dict& info)
{
    calls_.record("commonAppSelectionChangeBackWithInfo");
    const ns::Value& data = ns::valueFor(info, "data");
    const std::string eventId = ns::valueFor(info, "eventID").toString();
    const ns::Value& messageId = ns::valueFor(info, "messageID");
    const ns::Value& sessionId = ns::valueFor(info, "sessionID");
    // The types are checked before arrayValue and stringValue are used below. An answer with an
    // empty selection is dropped here too, so it cannot clear the card's choice.
    if (!data.isArray() || data.arrayValue().empty() || eventId.empty() || !messageId.isString() ||
        !sessionId.isString())
        return;
    auto protect = ns::protect(this);
    ns::TreeNode* node = getNodeByMessageID(messageId.stringValue(), sessionId.stringValue());
    const KLChatMsgItemInfo* item = itemOf(node);
    const auto card = item ? item->commonAppData().objectAs<KLCommonAppData>() : nullptr;
    if (!card)
        return;
    // A failed answer leaves the stored selection as it was, but the row's view is still told
    // about it at the end.
    if (ns::valueFor(info, "result").toBool()) {
        if (const ns::Ref<KLCommonAppSelectItem> select = card->getSelectItemByEventID(eventId)) {
            std::vector<ns::Ref<KLCommonAppSelectItemData>> chosen;
            // Entries that are not select items are skipped: three entries with one of another
            // kind give two chosen items.
            for (const ns::Value& option : data.arrayValue()) {
                if (auto picked = option.objectAs<KLCommonAppSelectItemData>())
                    chosen.push_back(std::move(picked));
            }
            // The new list replaces the old selection; nothing is merged.
            select->selectItems = std::move(chosen);
        }
    }
    // The view is told after the model has changed, so whatever it reads from the card is already
    // the new selection.
    const long row = rowOfNode(node);
    if (KLChatMsgItemView* view = row >= 0 ? viewItemOfRow(row) : nullptr)
        view->commonAppSelectionChangeBackWithInfo(info);
}
