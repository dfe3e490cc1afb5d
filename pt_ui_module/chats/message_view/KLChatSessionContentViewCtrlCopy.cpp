// Copying the selected messages: Copy of the message menu, the Edit
// menu's Copy and Command-C while the list has the keyboard all write the
// selection to the general pasteboard, row by row from the top, each row
// its selected sender name, then its selected content.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "chats/message_view/KLChatMsgItemBaseView.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Pasteboard.h"

void KLChatSessionContentViewCtrl::onMenuCopyMessage(ns::Object* sender)
{
    calls_.record("onMenuCopyMessage", {sender ? "sender" : "nil"});
    // A policy that forbids copying holds however the command arrives.
    if (selectedIndexs_.count() == 0 || KLNewCommonAPI::isCopyDisable())
        return;
    auto protect = ns::protect(this);
    ns::Pasteboard& board = ns::Pasteboard::general();
    board.clearContents();
    const ns::IndexSet selected = selectedIndexs_;
    selected.forEach([&](size_t index) {
        // A selected row scrolled out of view has no view to copy from.
        if (auto* view = dynamic_cast<KLChatMsgItemBaseView*>(baseViewItemOfRow(getRowOfIndex(int64_t(index))))) {
            auto keep = ns::protect(view);
            view->writeSelectedNameStringToPB(&board);
            view->writeSelectedContentStringToPB(&board);
        }
        return true;
    });
}
