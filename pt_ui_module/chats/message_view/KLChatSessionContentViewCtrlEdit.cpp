// The message list's in-place edit of one's own text messages, the edit of
// a sent code snippet in the code editor, the message menu that offers
// them, and the right click that opens that menu.

#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "updates/KLDownloadMgr.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLTextView.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/TableRowView.h"
#include "ns/TextStorage.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <vector>

namespace {

using Log = KLChatCallLog;

// Names for the delayed calls below. Each call is cancelled under its name before it is scheduled
// again, so repeated requests restart the delay and leave one pending call. The cancel and the
// perform must use the same constant, or duplicates pile up.
constexpr const char* kShowEditViewName = "showEditView";
constexpr const char* kEditLocationName = "updateCellEditViewLocation";
constexpr const char* kEditRedrawName = "editView.updateAllViews";
constexpr const char* kHoverRowName = "updateHoverRow";

// Message states that may not be edited: still sending, and failed.
constexpr int32_t kStateSending = 1;
constexpr int32_t kStateFailed = 4;
// The user's end-to-end option under which snippets are not edited.
constexpr int32_t kE2EOptionNoSnippetEdit = 2;

KLMessengerAdapter* editMessenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }

// The composer of a session, through the chats manager's container.
KLChatsInputContainerViewCtrl* composerOf(const std::string& sessionId)
{
    // Null when the session ID is empty, the chats manager is absent or it has no controller for
    // that session. Callers test the result and then skip the composer step.
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* container = chats && !sessionId.empty() ? chats->getSessionCtrlByID(sessionId) : nullptr;
    return container ? container->inputViewCtrl() : nullptr;
}

} // namespace

// --- What may be edited ---------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::shouldAddEditMenuForMessage(const KLMessageAdapter* message)
{
    // Shared refusals come first, then one rule per message type. Anything that is neither a code
    // snippet nor text falls through to the last return and is refused by its type test.
    KLMessengerAdapter* messenger = editMessenger();
    if (!message || !messenger)
        return false;
    // The session ID is also used as the user's ID here, so a blocked or deactivated peer turns
    // editing off for the whole conversation.
    if (messenger->isUserBlocked(sessionId_))
        return false;
    if (KLUserModule* users = KLUserModule::shareInstance(); users && users->isDeactivedBuddy(sessionId_))
        return false;
    if (!message->m_isSupportedMessage)
        return false;
    // An empty own ID refuses both kinds of message below. Without that test a message with an
    // empty sender would compare equal and count as one's own.
    const std::string me = getMyJID();
    if (message->m_msgType == KLMessageAdapter::kTypeCodeSnippet) {
        // Edited in the code editor, which reopens the sent package.
        KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        // A snippet needs a server time as well as the right sender, so one whose svrSideTime is
        // still zero is not offered. Text is held back by its message state instead.
        return messenger->getMyE2EOption() != kE2EOptionNoSnippetEdit && KLCodeEditMgr::isCodeEditorEnabled() &&
               message->svrSideTime != 0 && !message->isE2EMessage && !message->m_senderID.empty() && !me.empty() &&
               message->m_senderID == me && helper && helper->isAsyncAvaiable();
    }
    return message->m_msgType == KLMessageAdapter::kTypeText && !message->isE2EMessage &&
           message->m_msgState != kStateSending && message->m_msgState != kStateFailed && !me.empty() &&
           message->m_senderID == me;
}

// --- Beginning, placing and ending an edit ---------------------------------------------------------

void KLChatSessionContentViewCtrl::beginEditMessage(const std::string& messageId)
{
    // Starts by ending any edit in progress, then marks the row, fills the edit view and leaves
    // the showing to a delayed showEditView. The messageId argument must not refer to
    // editingMessageID_ itself, because endEditMessage clears that string before it is read again
    // here.
    calls_.record("beginEditMessage", {messageId});
    if (messageId.empty() || cleanedUp_)
        return;
    auto protect = ns::protect(this);
    // One edit view serves every edit, so the previous row's mark, text and pending show must be
    // gone before the new ID is stored.
    endEditMessage();
    editingMessageID_ = messageId;
    KLChatMsgItemView* row = getAvailableRowViewByMessageID(messageId);
    if (!row)
        return;
    // Holds the row through the calls below, which create the view, replace its text and request
    // layout.
    auto keepRow = ns::protect(row);
    if (!editView_)
        createEditView();
    // Tested again because createEditView does nothing when there is no outline.
    if (!editView_)
        return;
    // An error left from the last edit would also raise the minimum height that
    // updateCellEditViewLocation uses, from 86 to 107.
    editView_->updateUIForError(KLChatEditMessageViewController::kErrorNone);
    editView_->setGuid(messageId);
    KLChatMsgItemInfo* item = row->item();
    KLMessageAdapter* message = item ? item->messageInfo().get() : nullptr;
    // In this mode the session is taken from the message, replacing the sessionId_ that
    // createEditView gave the view.
    if (isStarMessageView_ && message)
        editView_->setSessionID(message->sessionID);
    // The text as the row shows it, else the message's own.
    KLTextView* shown = row->messageTextView();
    // A copy is handed over, so the edit view is not given the row's own text storage to change.
    if (shown)
        editView_->replaceAttString(shown->textStorage().copy().get());
    else if (message)
        editView_->replaceAttString(ns::make<ns::AttributedString>(message->m_msgBody).get());
    setItemView(row, true);
    // Beginning a second edit within the delay leaves one pending show, and it works on the newest
    // editingMessageID_. The weak reference lets the controller go away before the call fires.
    ns::cancelPerforms(this, kShowEditViewName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kShowEditViewName, kShowEditViewDelay, [weak] {
        if (auto self = weak.lock())
            self->showEditView();
    });
}

// Runs after a delay, so everything is checked again: by then the edit may have ended or the row
// may no longer be available.
void KLChatSessionContentViewCtrl::showEditView()
{
    if (editingMessageID_.empty() || !editView_ || !getAvailableRowViewByMessageID(editingMessageID_))
        return;
    auto protect = ns::protect(this);
    // Placing comes before focusing because it is this call that unhides the edit view.
    updateCellEditViewLocation();
    ns::Window* window = outline_ ? outline_->window() : nullptr;
    if (window && editView_->textView())
        window->makeFirstResponder(editView_->textView());
}

// Builds the view hidden and with no frame set; updateCellEditViewLocation later sizes it and
// shows it. Without an outline editView_ stays as it was, which callers must allow for.
void KLChatSessionContentViewCtrl::createEditView()
{
    if (!outline_)
        return;
    editView_ = ns::make<KLChatEditMessageViewController>();
    editView_->init();
    editView_->setDelegate(this);
    KLMessengerAdapter* messenger = editMessenger();
    ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId_) : nullptr;
    // A session that cannot be found is treated as not being a group.
    editView_->setIsGroup(session && session->isGroup());
    editView_->setSessionID(sessionId_);
    editView_->view()->setHidden(true);
    outline_->addSubview(ns::protect(editView_->view()));
}

// A newly created view is already the last subview, so that case returns at once. A view that has
// no superview is left detached.
void KLChatSessionContentViewCtrl::moveEditViewToTop()
{
    if (!editView_) {
        createEditView();
        return;
    }
    ns::View* view = editView_->view();
    if (!outline_ || !view->superview())
        return;
    const auto& subviews = outline_->subviews();
    // Already on top, so it is not taken out and added back on every relocation.
    if (!subviews.empty() && subviews.back().get() == view)
        return;
    // Above the rows, which the outline adds after it.
    auto keep = ns::protect(view);
    // The outline's reference goes with the removal; the local one keeps the view alive until it
    // is added again.
    view->removeFromSuperview();
    outline_->addSubview(keep);
}

// A burst of requests ends in one relocation, one delay after the last of them.
void KLChatSessionContentViewCtrl::schedule2UpdateCellEditViewLocation()
{
    ns::cancelPerforms(this, kEditLocationName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kEditLocationName, kEditLocationDelay, [weak] {
        if (auto self = weak.lock())
            self->updateCellEditViewLocation();
    });
}

// Does nothing unless an edit is on and its row is available. It can therefore be called on any
// layout change, but a row out of reach leaves the edit view where it was.
void KLChatSessionContentViewCtrl::updateCellEditViewLocation()
{
    if (editingMessageID_.empty() || !editView_ || !outline_)
        return;
    KLChatMsgItemView* row = getAvailableRowViewByMessageID(editingMessageID_);
    if (!row)
        return;
    auto protect = ns::protect(this);
    // The text's rectangle and the message's, in the row view.
    ns::Rect t = row->msgItemTextContentRect();
    const ns::Rect bubble = row->msgItemRect();
    // The padding makes room for the editor's own parts around the text. A text 300 wide and 20
    // high becomes 384 by 44 here, then 89 high after the 45 added below.
    t.size.height += 24;
    t.size.width += 84;
    t = outline_->convertRectFromView(t, row);
    t.size.height += 45;
    // The floor matters for short texts: 14 high gives 14 + 24 + 45 = 83, raised to 86, or to 107
    // while an error is set.
    const double minimum = editView_->errorType() != KLChatEditMessageViewController::kErrorNone ? 107 : 86;
    t.size.height = std::max<double>(t.size.height, minimum);

    KLChatMsgItemInfo* item = row->item();
    const bool hasLinks = item && !item->links().empty();
    double width = t.size.width;
    if (hasLinks) {
        // With links, the padded text width is kept only from 350 up to the bubble's width. In a
        // bubble 500 wide, a padded width of 384 stays and one of 284 becomes 500.
        width = (t.size.width >= 350 && t.size.width <= bubble.size.width) ? t.size.width : bubble.size.width;
    } else if (bubble.size.width > t.size.width || t.size.width > row->bounds().size.width) {
        // Without links the bubble's width wins when it is the larger, or when the padded text is
        // wider than the row. A padded width of 384 over a bubble of 320 in a row of 600 stays
        // 384.
        width = bubble.size.width;
    }
    double x = t.origin.x - 22;
    double y = t.origin.y + 9;
    // Save and the emoji button stay inside the list however wide the row's text is.
    const double outlineWidth = outline_->frame().size.width;
    // With the list 600 wide and x at 250, at most 350 remains. An x beyond the right edge gives a
    // negative remainder, which becomes zero.
    width = std::max(0.0, std::min(width, outlineWidth - x));
    const double outlineHeight = outline_->frame().size.height;
    // Near the end of the list the view is pushed back up: at y 950, 86 high, in an outline 1000
    // high, it moves to 914. The limit is the whole outline, not the part in view.
    if (y + t.size.height > outlineHeight)
        y = outlineHeight - t.size.height;

    moveEditViewToTop();
    ns::View* view = editView_->view();
    view->setFrame(ns::Rect(x, y, width, t.size.height));
    // The redraw waits until after the new frame is set, and several moves in a row share one
    // redraw. The edit view is tested again when it fires.
    ns::cancelPerforms(this, kEditRedrawName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kEditRedrawName, kEditRedrawDelay, [weak] {
        if (auto self = weak.lock(); self && self->editView_)
            self->editView_->updateAllViews();
    });
    // Unhidden only after the frame is set, so the view does not appear at its previous place
    // first.
    if (view->isHidden())
        view->setHidden(false);
}

void KLChatSessionContentViewCtrl::setItemView(KLChatMsgItemView* view, bool isEdited)
{
    // The mark is kept on the item, not on the row view. A null view is accepted, so callers can
    // pass a failed row lookup straight in, and an unchanged mark costs no layout.
    KLChatMsgItemInfo* item = view ? view->item() : nullptr;
    if (!item || item->isEditing() == isEdited)
        return;
    item->setIsEditing(isEdited);
    view->setNeedsLayout(true);
}

bool KLChatSessionContentViewCtrl::isEditViewVisible() const
{
    return editView_ && editView_->view() && !editView_->view()->isHidden();
}

void KLChatSessionContentViewCtrl::endEditMessage()
{
    // Also runs at the start of each new edit, so it must work when nothing is being edited: the
    // ID part is skipped and the rest still applies.
    calls_.record("endEditMessage");
    auto protect = ns::protect(this);
    if (!editingMessageID_.empty()) {
        if (KLChatMsgItemView* row = getAvailableRowViewByMessageID(editingMessageID_)) {
            setItemView(row, false);
            row->setHighlighted(false);
        } else if (KLChatMsgItemInfo* item = itemOf(getNodeByMessageID(editingMessageID_))) {
            // The row has no available view, so the item is reached through its node. Left marked,
            // it would still read as being edited when a row is next built from it.
            item->setIsEditing(false);
        }
        editingMessageID_.clear();
    }
    // Drops a show that is still waiting from beginEditMessage, since this edit is over.
    ns::cancelPerforms(this, kShowEditViewName);
    if (editView_) {
        editView_->replaceAttString(ns::make<ns::AttributedString>(std::string()).get());
        editView_->view()->setHidden(true);
    }
    // Typing goes on in the composer.
    if (KLChatsInputContainerViewCtrl* composer = composerOf(sessionId_))
        composer->focusInputView();
    updateHoverRowWhenEndEdit();
}

void KLChatSessionContentViewCtrl::cancelEditWithResult(bool result, const std::string& messageId)
{
    // Takes the editing mark off the row and passes the result to the edit view. Clearing
    // editingMessageID_ and hiding the view are not done in this body; endEditMessage does both.
    calls_.record("cancelEditWithResult", {Log::flag(result), messageId});
    auto protect = ns::protect(this);
    if (!editingMessageID_.empty())
        setItemView(getAvailableRowViewByMessageID(editingMessageID_), false);
    if (editView_)
        editView_->cancelEditWithResult(result, messageId);
    KLMessengerAdapter* messenger = editMessenger();
    ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->findSessionByID(sessionId_) : nullptr;
    ns::Ref<KLMessageAdapter> message = session && !messageId.empty() ? session->getMessageByID(messageId) : nullptr;
    const std::string me = getMyJID();
    // The selection is dropped only when the message is found in this session and was sent by the
    // user.
    if (message && !me.empty() && message->m_senderID == me)
        unselectedAll();
    updateHoverRowWhenEndEdit();
}

std::string KLChatSessionContentViewCtrl::EditOrSendTextMessageWithInfo(const ns::Dict& info)
{
    calls_.record("EditOrSendTextMessageWithInfo", {ns::valueFor(info, "guid").toString()});
    // The composer does the sending. Its result is not passed on: the returned string is always
    // empty.
    if (KLChatsInputContainerViewCtrl* composer = composerOf(sessionId_)) {
        auto keep = ns::protect(composer);
        composer->EditOrSendTextMessageWithInfo(info);
    }
    return {};
}

void KLChatSessionContentViewCtrl::showEmojiWnd(ns::Object* sender)
{
    if (KLChatsInputContainerViewCtrl* composer = composerOf(sessionId_))
        composer->emoji(sender);
}

void KLChatSessionContentViewCtrl::closeEmojiWnd(ns::Object* sender)
{
    if (KLChatsInputContainerViewCtrl* composer = composerOf(sessionId_))
        composer->closeEmojiWnd(sender);
}

void KLChatSessionContentViewCtrl::addEmojiToEditView(const std::string& emoji)
{
    if (!editView_ || !editView_->textView() || emoji.empty())
        return;
    editView_->textView()->insertText(emoji);
}

void KLChatSessionContentViewCtrl::addEmojiToEditView(const ns::Dict& emoji)
{
    if (editView_ && editView_->textView())
        editView_->textView()->addEmoji(emoji);
}

void KLChatSessionContentViewCtrl::updateHoverRowWhenEndEdit()
{
    // Delayed and merged like the other calls, with cleanedUp_ tested when it fires because the
    // list may be torn down in the meantime.
    ns::cancelPerforms(this, kHoverRowName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kHoverRowName, kHoverRowAfterEditDelay, [weak] {
        if (auto self = weak.lock(); self && !self->cleanedUp_)
            self->updateHoverRow();
    });
}

ns::Rect KLChatSessionContentViewCtrl::contentViewScreenRect() const
{
    ns::ScrollView* scroll = outline_ ? outline_->enclosingScrollView() : nullptr;
    ns::Window* window = scroll ? scroll->window() : nullptr;
    if (!scroll || !window || !scroll->superview())
        return {};
    // A frame is expressed in its superview's coordinates, so the conversion starts from the
    // superview, goes to the window and then to the screen. Without a window or superview the
    // result is an empty rectangle.
    ns::Rect rect = window->convertRectToScreen(scroll->superview()->convertRectToView(scroll->frame(), nullptr));
    rect.origin.y += 20;
    return rect;
}

// --- Code snippets -------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::onCodeSnippetEdit(const std::string& messageId)
{
    calls_.record("onCodeSnippetEdit", {messageId});
    if (messageId.empty() || cleanedUp_)
        return;
    auto protect = ns::protect(this);
    if (!KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonCodeSnippetEditor)) {
        // The editor comes first; the chats manager reopens this edit when it is in.
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        // The pending edit is recorded with the manager and the composer before the download check
        // starts, so both already know the session and message when it reports back.
        if (KLChatsMgr* chats = ui ? ui->chatsMgr() : nullptr)
            chats->setDownloadCodeSnippetSession(sessionId_, messageId);
        if (KLChatsInputContainerViewCtrl* composer = composerOf(sessionId_)) {
            composer->setDownloadCodeSnippetSession(sessionId_);
            composer->setDownloadCodeSnippetMsgId(messageId);
        }
        if (KLDownloadMgr* downloads = ui ? ui->downloadMgr() : nullptr)
            downloads->checkUpdateForType(KLDownloadMgr::kAddonCodeSnippetEditor);
        return;
    }
    KLCodeEditMgr* editors = KLCodeEditMgr::sharedInstance();
    if (KLCodeEditorWnd* window = editors ? editors->codeEditorWindow() : nullptr) {
        ns::Window* mine = view_ ? view_->window() : nullptr;
        window->showEditWindowOnAboveWindow(mine, sessionId_, messageId);
    }
}

void KLChatSessionContentViewCtrl::refreshAllCodeSnippetMsg()
{
    calls_.record("refreshAllCodeSnippetMsg");
    if ((iChatViewFlag_ & kFlagCodeSnippetStyle) == 0)
        return;
    // One request allows one refresh. The flag is cleared before the remaining checks, so a call
    // that returns early uses it up too.
    iChatViewFlag_ &= ~kFlagCodeSnippetStyle;
    if (!outline_ || !KLCodeEditMgr::isCodeEditorEnabled() ||
        !KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonCodeSnippetEditor))
        return;
    auto protect = ns::protect(this);
    // A reference of its own keeps the outline alive until endUpdates, even if outline_ is reset
    // during the redraws.
    const ns::Ref<KLPTMessagesOutlineView> outline = outline_;
    // Collected first: a redraw may lay the rows out again.
    std::vector<ns::Ref<KLChatMsgItemView>> snippets;
    outline->enumerateAvailableRowViews([&](ns::TableRowView* rowView, long /*row*/) {
        if (!rowView || outline->numberOfColumns() < 1)
            return;
        auto* view = dynamic_cast<KLChatMsgItemView*>(rowView->viewAtColumn(0));
        const KLChatMsgItemInfo* item = view ? view->item() : nullptr;
        const KLMessageAdapter* message = item ? item->messageInfo().get() : nullptr;
        if (message && message->m_msgType == KLMessageAdapter::kTypeCodeSnippet)
            snippets.push_back(ns::protect(view));
    });
    // The content updates are wrapped in one begin and end pair, so the outline handles them as a
    // batch. The two calls must stay balanced.
    outline->beginUpdates();
    for (const auto& view : snippets)
        view->updateContent();
    outline->endUpdates();
}

// --- Message menu ---------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::initMenu()
{
    steps_.record("initMenu");
    if (chatMenu_)
        return;
    chatMenu_ = ns::make<KLHMenu>();
    // Cleared first because updateMenuItemByTag keeps an item whose tag is already listed, and a
    // leftover Copy item would then be reused.
    chatMenuItems_.clear();
    updateMenuItemByTag(kMenuTagCopy, true, KXBundleHelper::localizedString("Copy"));
}

void KLChatSessionContentViewCtrl::releaseMenu()
{
    steps_.record("releaseMenu");
    // Moved into a local, which keeps the menu alive through close and cleanUp whatever happens to
    // the member.
    if (auto menu = std::move(chatMenu_)) {
        menu->close();
        menu->cleanUp();
    }
    chatMenuItems_.clear();
}

KLHMenuItem* KLChatSessionContentViewCtrl::menuItemByTag(int64_t tag) const
{
    for (const auto& item : chatMenuItems_) {
        if (item && item->tag() == tag)
            return item.get();
    }
    return nullptr;
}

void KLChatSessionContentViewCtrl::updateMenuItemByTag(int64_t tag, bool added, const std::string& title)
{
    // Tags are unique in the list. Adding a tag that exists changes nothing, not even its title,
    // so a new title needs a removal first.
    KLHMenuItem* existing = menuItemByTag(tag);
    if (!added) {
        if (existing)
            std::erase_if(chatMenuItems_, [existing](const ns::Ref<KLHMenuItem>& item) { return item.get() == existing; });
        return;
    }
    if (existing)
        return;
    auto item = ns::make<KLHMenuItem>(title);
    item->setTag(tag);
    item->setTarget(this);
    // This object owns the items, so a strong reference in a handler would form a cycle and keep
    // both alive.
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    // Copy has its own handler; every other tag goes to onMenuItemClicked with the sender.
    if (tag == kMenuTagCopy) {
        item->setAction("onMenuCopyMessage:");
        item->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onMenuCopyMessage(sender);
        });
    } else {
        item->setAction("onMenuItemClicked:");
        item->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onMenuItemClicked(sender);
        });
    }
    chatMenuItems_.push_back(item);
}

void KLChatSessionContentViewCtrl::onMenuEditMessage(ns::Object* /*sender*/)
{
    KLMessageAdapter* message = getSelectedMessage();
    if (!message)
        return;
    // Snippets open in the code editor window, while any other type is edited in place over its
    // row.
    if (message->m_msgType == KLMessageAdapter::kTypeCodeSnippet) {
        onCodeSnippetEdit(message->m_msgID);
        return;
    }
    beginEditMessage(message->m_msgID);
}

