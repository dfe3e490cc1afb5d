// KXChatInMeetingWindowCtrl's presentation: the own window and docking back
// into the meeting window, titles and the "To:" row, the input pane's
// heights, dropped files, and the more and file menus' buttons.
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInMeetingWindow.h"
#include "chat/KXChatInfoBackgroundView.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <filesystem>

namespace kx_chat_presentation {

// The first showing in showChat gives the window this size once; later showings keep whatever size
// the window has by then.
constexpr double kFirstWidth = 370;
constexpr double kFirstHeight = 420;
constexpr double kSplitLockDelay = 0.02;
// relayoutChatUI pulls the input pane back into the range from kInputMin to kInputMax when the
// divider leaves it outside.
constexpr double kInputMin = 80;
constexpr double kInputMax = 150;
constexpr double kCannotChatNotice = 40;
constexpr double kListInset = 2;
constexpr double kMeetingWindowOffsetX = 10;
constexpr double kMeetingWindowOffsetY = 120;
constexpr double kScreenOffset = 10;
// Distance between the file menu and its button: with the button's bounds starting at y 0, the
// menu is anchored at y -8.
constexpr double kFileMenuGap = 8;
constexpr uint8_t kPrivilegeNoOne = 4;
constexpr const char kSplitLockName[] = "lockSplitView";

// The local user shares without the meeting's own windows in the share.
bool isSharingWithoutOwnWindows()
{
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return !(share && share->isEnableShareKeloWindows());
}

} // namespace kx_chat_presentation

// --- The own window ------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::showChat()
{
    using namespace kx_chat_presentation;
    auto protect = ns::protect(this);
    ns::Ref<ns::Window> own = window_;
    if (!own)
        return;
    // 1. The first showing sizes and centres the window and brings the history.
    if (isFirstTimeShowChatWindow_) {
        // Sizing and centring belong to the first showing only, so a window the user has moved
        // stays where it is. The history is loaded only into an empty message list, because a list
        // filled earlier already holds it; updateChattedAttendees runs before reloadMessages.
        ns::Rect frame = own->frame();
        frame.size = ns::Size(kFirstWidth, kFirstHeight);
        own->setFrame(frame, true);
        own->center();
        if (textView_ && textView_->textStorage().length() == 0) {
            KXConfChatMgr* manager = this->manager();
            if (KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr)
                helper->updateChattedAttendees();
            reloadMessages();
        }
        isFirstTimeShowChatWindow_ = false;
    }
    // 2. Moved in from the side panel: the split view keeps its panes.
    ns::View* content = own->contentView();
    // A parent other than this window's content view means the chat still sits elsewhere. The move
    // has to be done before updateMoreButton below, since resetMenu offers the merge row only when
    // moreButton_ is found inside window_.
    if (chatInfoView_ && content && chatInfoView_->superview() != content) {
        cannotChangeSplitView_ = true;
        // The local reference holds the split view between leaving its old parent and joining the
        // new one.
        ns::Ref<KXSplitView> chat = chatInfoView_;
        chat->removeFromSuperview();
        chat->setFrame(content->bounds());
        content->addSubview(chat);
        if (inputTextView_)
            own->makeFirstResponder(inputTextView_.get());
        ns::Weak<KXChatInMeetingWindowCtrl> weak = protect;
        // Cancelling by name first leaves one pending call at most, even if the chat is moved
        // twice within the delay. The weak reference lets the controller go away meanwhile; the
        // call then finds no manager and does nothing.
        ns::cancelPerforms(this, kSplitLockName);
        ns::perform(this, kSplitLockName, kSplitLockDelay, [weak] {
            auto self = weak.lock();
            if (KXConfChatMgr* manager = self ? self->manager() : nullptr)
                manager->setCanChangeSplitView(false);
        });
        // Scrolls the list on by one line from where it stands: a visible origin at y 200 and a
        // line scroll of 10 give 210. Without an enclosing scroll view the offset is 0.
        if (textView_) {
            ns::ScrollView* scroll = textView_->enclosingScrollView();
            const ns::Rect visible = textView_->visibleRect();
            textView_->scrollPoint(
                ns::Point(visible.origin.x, visible.origin.y + (scroll ? scroll->verticalLineScroll() : 0)));
        }
    }
    // 3.
    updateMoreButton();
    // The chat's views may have just joined this window, so the Tab order is worked out again
    // before the window becomes key.
    own->recalculateKeyViewLoop();
    own->makeKeyAndOrderFront();
}

// Action of the merge row in the more menu. It turns the side panel's popup chat off, closes the
// chat and opens it again through the main UI manager, which is held for the whole sequence. The
// more menu is rebuilt last, because its merge row depends on the window the button has ended up
// in.
void KXChatInMeetingWindowCtrl::docktoVideoWindow()
{
    auto protect = ns::protect(this);
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    if (KLSidePanelMgr* side = main->sidePanelMgr())
        side->setPopupChatWindowEnable(false);
    main->closeChat();
    // The side panel takes the chat view with the receiver kept.
    main->openChatWithChatId(uint32_t(kKXChatReceiverKeep));
    updateMoreButton();
}

// --- Titles and the "To:" row -------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::adjustWindowInfo()
{
    using namespace kx_chat_presentation;
    auto protect = ns::protect(this);
    // 1.
    if (window_)
        window_->setTitle(KXBundleHelper::localizedString(isWebinar_ ? "Kelo Webinar Chat" : "Kelo Group Chat"));
    if (inputTextView_)
        inputTextView_->setPlaceHolderString(KXBundleHelper::localizedString("Type message here..."));
    if (sendToInfo_) {
        sendToInfo_->setStringValue(KXBundleHelper::localizedString("To:"));
        // The label is fitted to its translated text first, and the select button is placed from
        // that width: a label at x 18 and 20 wide puts the button at x 40.
        sendToInfo_->sizeToFit();
        // 2. The row lines up on "To:".
        const ns::Rect to = sendToInfo_->frame();
        if (sendtoUserSelectButton_)
            sendtoUserSelectButton_->setFrameOrigin(ns::Point(to.origin.x + to.size.width + 2, to.origin.y - 2));
        for (KLButton* button : {moreButton_.get(), fileButton_.get()}) {
            if (button)
                button->setFrameOrigin(ns::Point(button->frame().origin.x, to.origin.y - 3));
        }
        // The 5 extra points are added after the select button was placed from the fitted width,
        // so they do not shift it.
        ns::Rect widened = to;
        widened.size.width += 5;
        sendToInfo_->setFrame(widened);
    }
    // 3. An attendee who may not chat reads the list over the whole chat.
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    // A missing manager or helper counts as not allowed, so a webinar attendee starts without the
    // input until the helper says otherwise.
    const bool cannotChat = isWebinar_ && isAttendee_ && !(helper && helper->isAllowAttendeeChat());
    ns::ScrollView* listScroll = textView_ ? textView_->enclosingScrollView() : nullptr;
    if (listScroll && chatInfoBackgroundView_) {
        // In a pane 300 high the list gets 298, or 258 when the notice needs its 40 points. The
        // sides lose 2 points each.
        ns::Rect area = chatInfoBackgroundView_->bounds();
        area.origin.x += kListInset;
        area.size.width -= 2 * kListInset;
        area.size.height -= kListInset + (cannotChat ? kCannotChatNotice : 0);
        listScroll->setFrame(area);
    }
    if (cannotChat && chatInfoView_)
        chatInfoView_->setPosition(chatInfoView_->frame().size.height, 0);
    // The privilege pass that follows can change the notice and the list's frame again: for a
    // webinar attendee it goes by the core's IsAttendeeChatAllowed and calls setInputViewHidden.
    setShowCannotChatTip(cannotChat);
    // 4.
    onAttendeeChatPrivilegeChanged();
    updateUserList();
    // 5. Beside the meeting window, or at the screen's corner while it is away.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool fullScreen = main && main->isFullScreen();
    ns::Point origin;
    // With no meeting window the base is the zero point. A meeting window at (200, 100) puts the
    // chat at (210, 220); in full screen or while sharing it goes 10 points in from the main
    // screen's origin instead.
    if (!fullScreen && !KXConfHelper::sharedConfHelper()->isSendingSharing()) {
        ns::Window* meeting = main ? main->confWindow() : nullptr;
        const ns::Point base = meeting ? meeting->frame().origin : ns::Point();
        origin = ns::Point(base.x + kMeetingWindowOffsetX, base.y + kMeetingWindowOffsetY);
    } else {
        ns::Ref<ns::Screen> screen = ns::Screen::mainScreen();
        const ns::Point base = screen ? screen->frame().origin : ns::Point();
        origin = ns::Point(base.x + kScreenOffset, base.y + kScreenOffset);
    }
    if (window_) {
        window_->setFrameOrigin(origin);
        window_->setLevel(KLUtil::getFloatingWindowLevel());
    }
}

void KXChatInMeetingWindowCtrl::relayoutChatUI()
{
    using namespace kx_chat_presentation;
    if (!chatInfoView_ || !inputBackView_)
        return;
    const double total = chatInfoView_->frame().size.height;
    // A pane that is not a direct child of the split view counts as height 0. It skips the
    // collapsed test and falls into the minimum case below.
    const bool inPane = inputBackView_->superview() == chatInfoView_.get();
    const double height = inPane ? inputBackView_->frame().size.height : 0;
    // A pane pushed down to nothing (an attendee who may not chat) is collapsed too.
    if (inPane && (chatInfoView_->isSubviewCollapsed(inputBackView_.get()) || height <= 0))
        return;
    // The divider position is counted from the list's side, so the input gets what is left of the
    // total. In a chat 500 high, a pane of 200 moves the divider to 350 and a pane of 60 moves it
    // to 420; heights from 80 to 150 stay untouched.
    if (height > kInputMax)
        chatInfoView_->setPosition(total - kInputMax, 0);
    else if (height < kInputMin)
        chatInfoView_->setPosition(total - kInputMin, 0);
}

// --- Dropped files ----------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::dragFileWithPath(const std::string& path)
{
    auto protect = ns::protect(this);
    if (!canSendFile())
        return;
    // The empty address means the receiver has to be settled by id alone, without canSendToUser's
    // address lookup. This is the one refusal here that shows an error; the others return
    // silently.
    if (!canSendToUser(selectedReceiverId_, std::string())) {
        showNotInSessionError();
        return;
    }
    // The overload taking an error code reports a failed lookup as false instead of throwing, so
    // an unreadable path ends the drop quietly.
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(std::filesystem::path(path), error))
        return;
    uploadToReceiver(path);
}

// --- The more menu's button ----------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::updateMoreButton()
{
    using namespace kx_chat_presentation;
    auto protect = ns::protect(this);
    ++moreButtonUpdates_;
    // The rows have to be rebuilt before the visibility test, which hides the button when the menu
    // is empty. It also hides it from a participant who is not host in an ordinary meeting while
    // no one may chat.
    resetMenu();
    if (moreButton_ && moreMenu_) {
        const bool show = !moreMenu_->items().empty() &&
                          (KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge() != kPrivilegeNoOne ||
                           isWebinar_ || isHost_);
        moreButton_->setHidden(!show);
    }
    updateFileButton();
}

void KXChatInMeetingWindowCtrl::moreButtonClicked()
{
    auto protect = ns::protect(this);
    if (!moreMenu_ || !moreButton_)
        return;
    // A second click closes the menu. Otherwise the rows are rebuilt at each opening, so they
    // follow the current role, privilege and window.
    if (moreMenu_->isVisible()) {
        moreMenu_->orderOut();
        return;
    }
    resetMenu();
    moreMenu_->setLevel(KLUtil::getFloatingWindowLevel());
    moreMenu_->popUpForView(moreButton_.get());
    // The button's window is asked for at each click because the button moves with the chat
    // between its own window and the meeting window.
    moreMenu_->setNextKeyWindow(moreButton_->window());
}

// --- The file menu's button ------------------------------------------------------------------------------

bool KXChatInMeetingWindowCtrl::onlySupportLocalFileInFileMenu() const
{
    // buildReadyControls adds the computer entry after the enabled cloud services, so with none of
    // those enabled the count is 1. A menu not yet built answers false.
    return fileMenu_ && fileMenu_->numberOfItems() == 1;
}

void KXChatInMeetingWindowCtrl::fileButtonClicked()
{
    using namespace kx_chat_presentation;
    auto protect = ns::protect(this);
    // With nothing to choose from, or in a webinar whatever the menu holds, the click goes
    // straight to sendFile and no menu opens.
    if (onlySupportLocalFileInFileMenu() || KXConfHelper::sharedConfHelper()->isWebinar()) {
        sendFile(nullptr);
        return;
    }
    if (!fileMenu_ || !fileButton_)
        return;
    if (fileMenu_->shown()) {
        fileMenu_->close();
        return;
    }
    // Above the button: the chat's input sits at the bottom of its window.
    fileMenu_->popupAtPosition(ns::Point(0, fileButton_->bounds().origin.y - kFileMenuGap), fileButton_.get(),
                               KLHMenu::kAnchorBottomLeft);
}
