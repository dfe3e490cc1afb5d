// The composer's mention list: opening it for the typed key, placing it
// over the key's glyphs, moving it with the text and closing it when the
// window is resized.
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"

#include "ns/Perform.h"
#include "ns/Window.h"

namespace {

// Showing the mention list turns automatic spelling correction off in the text view, so closing it
// through here turns it back on. The two calls belong together.
void closeAtList(KLChatsAtListWindowCtrl* list, KLChatsInputTextView* text)
{
    list->close();
    text->setAutomaticSpellingCorrectionEnabled(true);
}

} // namespace

ns::Point KLChatsInputContainerViewCtrl::popupOriginForKey(double dy) const
{
    // The point lies 6 left of the key's first glyph and dy above the rectangle's origin: glyphs
    // at (100, 200) with dy 15 give (94, 215). A key with no screen rectangle gives the zero point
    // rather than an error.
    const std::optional<ns::Rect> glyphs = chat_input::screenRectOfCharacters(*inputTextView_, inputTextView_->keyRange());
    return glyphs ? ns::Point{glyphs->origin.x - 6, glyphs->origin.y + dy} : ns::Point{};
}

void KLChatsInputContainerViewCtrl::showAtListWithKey(const std::optional<std::string>& key)
{
    calls_.record("showAtListWithKey", {key.value_or("nil")});
    auto protect = ns::protect(this);
    KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::defaultWindowController();
    KLChatsInputTextView* text = inputTextView_.get();
    // A missing key closes the list. An empty key is something else:
    // textViewShouldChangeTextInRange passes it when "@" is typed, and it opens the list.
    if (!key) {
        closeAtList(list, text);
        return;
    }
    if (KLChatsCommandListWindowCtrl* commands = KLChatsCommandListWindowCtrl::existingWindowController();
        commands && commands->isWindowVisible())
        commands->close();
    list->setListType(0);
    // In the create style there is no session to ask, so the candidates are the new chat's
    // members, filtered here by the key. Otherwise the list gets the session ID and does its own
    // filtering in updateWithKey.
    if (isCreateStyle()) {
        KLChatSessionContentViewCtrl* content = owner_ ? owner_->msgContentViewCtrl() : nullptr;
        const std::optional<ns::Dict> members = content ? content->getNewChatMembersInfo() : std::nullopt;
        KLUserModule* users = KLUserModule::shareInstance();
        std::vector<ns::Ref<KLBuddyAdapter>> matching;
        if (members && users)
            for (const ns::Value& jid : ns::valueFor(*members, "jids").arrayValue())
                if (auto buddy = users->getBuddyByJId(jid.stringValue()); buddy && buddy->isConformToSearchKey(*key))
                    matching.push_back(buddy);
        if (matching.empty() || !list->setData(matching)) {
            closeAtList(list, text);
            return;
        }
    } else {
        list->setSessionID(sessionId_);
    }
    const ns::Point origin = popupOriginForKey(15);
    if (!isCreateStyle())
        list->updateWithKey(*key);
    ns::Window* window = text->window();
    if (!list->canShowWindow() || !window) {
        closeAtList(list, text);
        return;
    }
    list->showAbove(window, origin, this);
    text->setAutomaticSpellingCorrectionEnabled(false);
}

void KLChatsInputContainerViewCtrl::selectUserInAtList(const ns::Dict& userInfo)
{
    // The insertion runs after kParseDelay, so the Return key handling can close the list first.
    // The block holds the view weakly and does nothing once it is gone, and cleanUp cancels it
    // with the text view's other delayed calls.
    ns::Weak<KLChatsInputTextView> text = inputTextView_;
    ns::perform(inputTextView_.get(), "atGroupUser", kParseDelay, [text, userInfo] {
        if (auto view = text.lock())
            view->atGroupUser(userInfo);
    });
}

void KLChatsInputContainerViewCtrl::adjustPopupWindowLocation()
{
    calls_.record("adjustPopupWindowLocation");
    KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::existingWindowController();
    KLChatsCommandListWindowCtrl* commands = KLChatsCommandListWindowCtrl::existingWindowController();
    // If both lists are up, the mention list is the one moved. The heights 15 and 18 repeat those
    // used when the lists open, so they must change together.
    const bool atShown = atList && atList->isWindowVisible();
    if (atShown)
        atList->window()->setFrameOrigin(popupOriginForKey(15));
    else if (commands && commands->isWindowVisible())
        commands->window()->setFrameOrigin(popupOriginForKey(18));
}

void KLChatsInputContainerViewCtrl::OnWindowSizeDidChange()
{
    calls_.record("OnWindowSizeDidChange");
    if (KLChatsCommandListWindowCtrl* commands = KLChatsCommandListWindowCtrl::existingWindowController();
        commands && commands->isWindowVisible())
        commands->close();
    if (KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::existingWindowController();
        atList && atList->isWindowVisible())
        atList->close();
}
