// What a message list does as its visible area moves and its frames
// change: the unread count cleared once the end is in view in the main
// window, decoding of the rows in view once the list rests, and the
// floating reminder of new messages and mentions out of view.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLNotificationMgr.h"
#include "main_window/widgets/KLNotifyBanner.h"

#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <cmath>

namespace {

constexpr const char* kRemindersCheckName = "checkRemindInfoViewVisible";
constexpr double kRemindersCheckDelay = 0.1;
constexpr const char* kRemindersDecodeName = "decodeVisableUndecodedMessages";
constexpr double kRemindersDecodeDelay = 0.5;
// Systems of the tenth major version before this minor one did not redraw
// what scrolled into an outline; later majors do.
constexpr int64_t kRemindersRedrawBefore = 11;

bool isSystemBeforeScrollRedraw()
{
    const ns::OperatingSystemVersion version = ns::ProcessInfo::processInfo().operatingSystemVersion();
    return version.majorVersion == 10 && version.minorVersion < kRemindersRedrawBefore;
}

} // namespace

// --- The visible area and the frames ----------------------------------------------------------

void KLChatSessionContentViewCtrl::documentBoundsDidChange(KLTrackingScrollView* /*scrollView*/)
{
    auto protect = ns::protect(this);
    if (reminderButton_ && !reminderButton_->isHidden())
        checkRemindInfoView();
    const bool inWindow = view_ && view_->window();
    if (unreadCount_ > 0 && inWindow && isInMainWindow() && outline_ && outline_->shouldAutoScroll())
        cleanUpUnreadMessages();
    if (outline_ && isSystemBeforeScrollRedraw())
        outline_->setNeedsDisplayInRect(outline_->visibleRect());
    scheduleDecodeVisableUndecodedMessages();
    if (inWindow) {
        schedule2UpdateMarkUnreadReminderView();
        schedule2CleanVisibleAreaMarkUnreadMsg();
        if (isJumpToBtnVisible() && isSyncDoneWhenInit_)
            scheduleUpdateJumpToBtnPosition();
    }
    schedule2UpdateCellEditViewLocation();
}

void KLChatSessionContentViewCtrl::scheduleDecodeVisableUndecodedMessages()
{
    ns::cancelPerforms(this, kRemindersDecodeName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kRemindersDecodeName, kRemindersDecodeDelay, [weak] {
        if (auto self = weak.lock())
            self->decodeVisableUndecodedMessages();
    });
}

void KLChatSessionContentViewCtrl::scrollViewDidChange()
{
    updateMarkUnreadReminderViewPosition();
    schedule2UpdateCellEditViewLocation();
}

void KLChatSessionContentViewCtrl::viewFrameDidChange()
{
    if (view_ && view_->window()) {
        if (outline_ && outline_->shouldAutoScroll() &&
            (isSyncDoneWhenInit_ || readedMsgTime_ < 1 || !isStartAtFirstUnread())) {
            if (KLPTMessagesClipView* clip = messagesClipView())
                clip->setShouldKeepBottom(true);
        }
        resetCellHeight();
    }
    schedule2UpdateCellEditViewLocation();
    updateSessionTitleLayout();
    if (!notifyBanner_ || notifyBanner_->isHidden())
        updateMarkUnreadReminderViewPosition();
}

// Every window that becomes main is reported: only this list's own counts.
void KLChatSessionContentViewCtrl::windowDidBecomeMain()
{
    if (!isInMainWindow() || !outline_ || !outline_->shouldAutoScroll())
        return;
    auto protect = ns::protect(this);
    scrollToEndOfDocument();
    cleanUpUnreadMessages();
    checkRemindInfoView();
}

// --- Unread count --------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::cleanUpUnreadMessages()
{
    calls_.record("cleanUpUnreadMessages");
    clearUnreadMessages();
}

// The read state lives in the core's session; the chat list, the tab's
// badge and the system notifications follow it from there.
void KLChatSessionContentViewCtrl::clearUnreadMessages()
{
    unreadCount_ = 0;
    if (sessionId_.empty())
        return;
    const ns::Ref<KLMessageSessionAdapter> session =
        sessionAdapter_ ? sessionAdapter_ : KLMessageSessionAdapter::withSessionID(sessionId_);
    if (!session || session->getUnreadMessageCount() == 0)
        return;
    session->cleanUnreadMessageCount();
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (KLChatsMainListViewController* list = chats ? chats->listViewCtrl() : nullptr)
        list->updateTabWithSessionID(sessionId_);
    ns::NotificationCenter::defaultCenter().postNotificationName(KLNewCommonAPIKeys::kIM_ChatsUpdateUnreadTip,
                                                                 nullptr);
    if (KLNotificationMgr* notifications = KLNotificationMgr::sharedInstance())
        notifications->removeUserNotificationWithSessionID(sessionId_);
}

// --- New-message and mention reminder ---------------------------------------------------------------

void KLChatSessionContentViewCtrl::checkRemindInfoView()
{
    ns::cancelPerforms(this, kRemindersCheckName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kRemindersCheckName, kRemindersCheckDelay, [weak] {
        if (auto self = weak.lock())
            self->checkRemindInfoViewVisible();
    });
}

void KLChatSessionContentViewCtrl::checkRemindInfoViewVisible()
{
    KLChatsNewMessageReminderButton* button = reminderButton_.get();
    if (!button)
        return;
    auto protect = ns::protect(this);
    bool up = false;
    const uint64_t type = checkUnvisableAtMessagesWithDirection(&up);
    button->setAtType(type);
    button->setIsUpArrow(up);
    button->setUnreadCount(unreadCount_);
    button->setAtCount(int64_t(atMessageArray_.size()));
    const bool inWindow = view_ && view_->window();
    const bool show = (unreadCount_ > 0 && inWindow && outline_ && !outline_->shouldAutoScroll()) || type != 0;
    if (!show) {
        setReminderButtonToVisible(false);
        if (jumpToBtnCanVisible())
            updateJumpToBtnPositionAfterScroll();
        return;
    }
    button->setFrameSize({std::ceil(button->fitWidth()), button->frame().size.height});
    setReminderButtonToVisible(true);
    button->setNeedsDisplay(true);
    // The jump button gives way to the reminder.
    updateJumpToBtnVisible(false);
}

uint64_t KLChatSessionContentViewCtrl::checkUnvisableAtMessagesWithDirection(bool* up)
{
    uint64_t type = 0;
    const ns::Rect visible = outline_ ? outline_->visibleRect() : ns::Rect{};
    const double visibleTop = visible.origin.y;
    const double visibleBottom = visible.origin.y + visible.size.height;
    // A mention counts as seen only where the user reads: the main window.
    const bool mainWindow = isInMainWindow();
    atMessageArray_.keepNewestFirst([&](const std::string& id) {
        ns::TreeNode* node = getNodeByMessageID(id);
        const KLChatMsgItemInfo* item = itemOf(node);
        const long row = item ? rowOfNode(node) : -1;
        // Its message has left the list.
        if (row < 0)
            return false;
        const ns::Rect r = outline_->rectOfRow(row);
        const double top = r.origin.y;
        const double bottom = r.origin.y + r.size.height;
        if (mainWindow) {
            const bool inside = top >= visibleTop && bottom <= visibleBottom;
            const bool mostly = r.size.height > visible.size.height / 2 && top > visibleTop &&
                                (top < visibleTop + visible.size.height * 0.5 || bottom < visibleBottom);
            if (inside || mostly)
                return false;
        }
        const bool mentionsMe = item->messageInfo() && item->messageInfo()->m_atMe;
        if (type == 0 && up)
            *up = !(bottom > visibleBottom);
        if (type == 0 || type == KLChatsNewMessageReminderButton::kAtTypeAll)
            type = mentionsMe ? KLChatsNewMessageReminderButton::kAtTypeMe : KLChatsNewMessageReminderButton::kAtTypeAll;
        return true;
    });
    return type;
}

void KLChatSessionContentViewCtrl::reminderButtonClicked(ns::Object* /*sender*/)
{
    auto protect = ns::protect(this);
    KLChatsNewMessageReminderButton* button = reminderButton_.get();
    if (button && button->atType() != 0 && !atMessageArray_.empty()) {
        const std::string oldest = atMessageArray_.oldest();
        jumpNodeToVisibleMiddleArea(getNodeByMessageID(oldest));
        atMessageArray_.remove(oldest);
        checkRemindInfoView();
        return;
    }
    jumpToLastSuccessMessage();
    cleanUpUnreadMessages();
    checkRemindInfoView();
}

void KLChatSessionContentViewCtrl::setReminderButtonToVisible(bool visible)
{
    if (!reminderButton_ || !view_)
        return;
    reminderButton_->setHidden(!visible);
    relayoutReminderButtons();
}
