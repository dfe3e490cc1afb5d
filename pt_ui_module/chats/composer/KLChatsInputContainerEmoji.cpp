// The composer's emoji picker: opening it over the emoji button (or the
// message editor's), placing it inside the composer's window with its arrow
// under the button, hover, the chosen emoji, animated images and the
// custom-emoji failure notes.
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

// The picker is a single window owned by KLCustomEmojiMgr and shared by the composers. It is null
// without the manager, so each caller below tests it first.
KLChatEmojiWindowController* sharedEmojiPicker()
{
    KLCustomEmojiMgr* emoji = KLCustomEmojiMgr::sharedInstance();
    return emoji ? emoji->emojiWindowController() : nullptr;
}

// A view's frame on the screen, through its superview and window.
ns::Rect screenFrameOfView(const ns::View& view)
{
    // Without a superview there is nothing to convert through, so the frame comes back as it is.
    ns::View* superview = view.superview();
    return superview ? superview->convertRectToScreen(view.frame()) : view.frame();
}

} // namespace

ns::Window* KLChatsInputContainerViewCtrl::composerWindow() const
{
    return inputTextView_ ? inputTextView_->window() : nullptr;
}

void KLChatsInputContainerViewCtrl::emoji(ns::Object* sender)
{
    calls_.record("emoji", {sender == emojiButton_.get() ? "button" : sender ? "editor" : "nil"});
    ns::Window* window = composerWindow();
    // While an alert lies over the composer's window, the picker does not open.
    if (KLInvisiblePlainWindow* host = window ? KLInvisiblePlainWindow::hostWindow(window) : nullptr;
        host && host->alertView())
        return;
    KLChatEmojiWindowController* emoji = sharedEmojiPicker();
    if (!emoji)
        return;
    auto protect = ns::protect(this);
    KLChatsInputContainerViewCtrl* owner = emoji->chatViewController();
    // Compared by session and not by controller: a picker already open for this session just gets
    // the focus back.
    if (owner && owner->sessionID() == sessionId_ && emoji->isWindowVisible()) {
        emoji->window()->makeKeyWindow();
        return;
    }
    // Any sender but the composer's own button counts as the editor, nil included; a nil sender is
    // then refused by emojiWndOrigin and nothing opens.
    const bool fromEdit = sender != emojiButton_.get();
    emoji->setIsFromEditView(fromEdit);
    if (emoji->isWindowVisible()) {
        // It shows for another session: this click closes it, the next opens it here.
        emoji->close();
        return;
    }
    emoji->attached2ChatWindowController(this);
    // Custom emoji need all four conditions, while the second flag ignores disabled files: a plain
    // session with files disabled passes false and false, an encrypted one false and true.
    const bool customEmoji = !isCreateStyle() && !fromEdit && !isEncrypted() && !isFileDisable();
    const bool e2e = isCreateStyle() || fromEdit || isEncrypted();
    emoji->setIsCustomEmojiEnabled(customEmoji, e2e);
    KLChatEmojiListView* content = emoji->contentView();
    // The old arrow position is kept so that the content is redrawn only when the arrow really
    // moved.
    const float before = content->angleLocation();
    ns::Point origin;
    float angle = 0;
    if (!emojiWndOrigin(origin, angle, dynamic_cast<ns::View*>(sender)) || !window)
        return;
    content->setAngleLocation(angle);
    emoji->window()->setFrameOrigin(origin);
    emoji->showAsChildWindow(window);
    if (angle != before)
        content->setNeedsDisplay(true);
}

// Centres the picker over the sender, then pushes it left if it would pass the window's right
// limit. With a picker 400 wide, a button at x 1000 and 20 wide, and a limit of 1150: x starts at
// 810, ends at 1210, so it becomes 750. The arrow goes to 400 - (1150 - 1010) = 260, and 750 + 260
// is 1010, the button's centre.
bool KLChatsInputContainerViewCtrl::emojiWndOrigin(ns::Point& origin, float& angleLocation, ns::View* sender)
{
    KLChatEmojiWindowController* emoji = sharedEmojiPicker();
    ns::Window* window = composerWindow();
    if (!emoji || !sender || !window)
        return false;
    const ns::Rect r = screenFrameOfView(*sender);
    const double width = emoji->window()->frame().size.width;
    origin = ns::Point{r.origin.x - (width / 2 - r.size.width / 2), r.origin.y + kEmojiAboveButton};
    const ns::Rect frame = window->frame();
    const double limit = frame.origin.x + frame.size.width - kEmojiRightInset;
    if (origin.x + width > limit) {
        origin.x = limit - width;
        // The arrow stays under the button's centre.
        angleLocation = float(width - (limit - (r.origin.x + r.size.width / 2)));
    } else {
        angleLocation = float(width / 2);
    }
    return true;
}

// Moves an open picker after the composer's layout changed. A picker attached to another composer
// is left alone, since it is placed by that one's button.
void KLChatsInputContainerViewCtrl::try2UpdateEmojiWndPosition()
{
    KLChatEmojiWindowController* emoji = sharedEmojiPicker();
    if (!emoji || !emoji->isWindowVisible() || emoji->chatViewController() != this)
        return;
    ns::Point origin;
    float angle = 0;
    if (!emojiWndOrigin(origin, angle, emojiButton_.get()))
        return;
    emoji->contentView()->setAngleLocation(angle);
    emoji->window()->setFrameOrigin(origin);
    emoji->contentView()->setNeedsDisplay(true);
    emoji->window()->invalidateShadow();
}

// A missing or hidden button gives an empty rectangle.
ns::Rect KLChatsInputContainerViewCtrl::emojiButtonFrame() const
{
    if (!emojiButton_ || emojiButton_->isHidden())
        return {};
    return screenFrameOfView(*emojiButton_);
}

void KLChatsInputContainerViewCtrl::closeEmojiWnd(ns::Object* sender)
{
    calls_.record("closeEmojiWnd", {sender == emojiButton_.get() ? "button" : sender ? "editor" : "nil"});
    KLChatEmojiWindowController* emoji = sharedEmojiPicker();
    // The picker is told that the pointer left rather than being closed here, and only if it works
    // for this composer.
    if (emoji && emoji->isWindowVisible() && !sessionId_.empty() && emoji->chatViewController() == this)
        emoji->exitedView(sender);
}

void KLChatsInputContainerViewCtrl::onMouseEntered(KLIMBaseButton* button)
{
    // With VoiceOver on, hovering opens nothing; calling emoji() directly still does.
    if (KLAXHelper::isVoiceOverOn())
        return;
    emoji(button);
}

void KLChatsInputContainerViewCtrl::onMouseExited(KLIMBaseButton* button)
{
    closeEmojiWnd(button);
}

void KLChatsInputContainerViewCtrl::addEmoji(const ns::Dict& emoji)
{
    calls_.record("addEmoji");
    auto protect = ns::protect(this);
    // An emoji picked for the message editor goes to the content view and leaves the composer's
    // text untouched, even when there is no content view.
    if (ns::valueFor(emoji, "isFromEdit").toBool()) {
        if (KLChatSessionContentViewCtrl* content = owner_ ? owner_->msgContentViewCtrl() : nullptr)
            content->addEmojiToEditView(emoji);
        return;
    }
    inputTextView_->addEmoji(emoji);
    // The focus returns to the text, so typing can go on after the choice.
    if (ns::Window* window = inputTextView_->window(); window && window->firstResponder() != inputTextView_.get())
        window->makeFirstResponder(inputTextView_.get());
}

void KLChatsInputContainerViewCtrl::sendGiphyMessageGiphyID(const std::string& giphyId)
{
    if (!giphyId.empty())
        sendMessageWithType(kMessageTypeGiphy, giphyId, nullptr);
}

void KLChatsInputContainerViewCtrl::onSendEmojiFailed()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLMessageSessionAdapter> session = currentSession();
    if (!messenger || !session)
        return;
    // The connection is tested first, so membership is asked only while online. A failure in a
    // one-to-one session with a good connection shows no note.
    if (!messenger->isConnectionGood())
        showLocalNote(kOfflineKey);
    else if (session->isGroup() && !messenger->amIInGroup(sessionId_))
        showLocalNote(session->isRoom() ? kNotInRoomKey : kNotMemberKey);
}
