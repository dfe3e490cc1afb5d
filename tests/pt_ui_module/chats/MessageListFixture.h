/*
 * Opens message list controllers in the main window for tests and walks from a message ID to the
 * view that draws it. Core state is set up through fired commands: connectWithPeer creates the
 * chat and storeIn adds messages to it. openList then builds a controller, and the static lookups
 * go from node to row to text view to attachment cell, handing back null as soon as one step finds
 * nothing. Opened lists stay referenced in lists_ until TearDown.
 */
#pragma once
// Real message lists of chats the simulated core holds, shown in the main
// window, with the rows and text views of their messages at hand.

#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"

#include "ns/Color.h"
#include "ns/TreeNode.h"
#include "ns/Value.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {

class MessageListTest : public ChatsTabTest {
protected:
    static constexpr int64_t kListT0 = 1700000000000;

    // Lists are cleaned up and released before the base class tears down what they were opened on.
    // Pointers from openList must not be used after this.
    void TearDown() override
    {
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        ChatsTabTest::TearDown();
    }
    // A message of the session, a second after the one stored before it.
    void storeIn(const std::string& session, const std::string& id, const std::vector<std::string>& fields,
                 const std::string& sender)
    {
        // The counter rises before use, so the first message gets 1700000001000 and the second
        // 1700000002000.
        const std::string time = std::to_string(kListT0 + int64_t(++stored_) * 1000);
        std::vector<std::string> words{"message", session, id, "sender=" + sender, "sender-name=Ann Lee",
                                       "time=" + time, "server-time=" + time};
        // The caller's fields go last, after the sender and both times.
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-set", words);
    }
    KLChatSessionContentViewCtrl* openList(const std::string& session)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(session);
        list->initWithSessionID();
        list->view()->setFrame(ns::Rect{0, 0, 500, 3000});
        window_->contentView()->addSubview(ns::protect(list->view()));
        window_->makeKeyAndOrderFront();
        lists_.push_back(list);
        runFor(0.6);
        return list.get();
    }
    static KLChatMsgItemView* rowView(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        ns::TreeNode* node = list->getNodeByMessageID(id);
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        // A message without a node gets row -1, the same value that stands for a node not shown in
        // the outline, so one check covers both.
        const long row = node ? outline->rowForItem(node) : -1;
        return row < 0 ? nullptr : dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, row, true));
    }
    static KLChatMsgItemTextView* textOf(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        KLChatMsgItemView* row = rowView(list, id);
        return row ? row->msgTextView() : nullptr;
    }
    template <class Cell>
    static Cell* cellOf(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        KLChatMsgItemTextView* text = textOf(list, id);
        return text ? dynamic_cast<Cell*>(text->currentTextAttachmentCell()) : nullptr;
    }
    // Signed in and connected, with a one-to-one chat with the peer.
    void connectWithPeer(const std::string& jid, const std::string& name)
    {
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        fire("im-set", {"buddy", jid, "name=" + name});
        fire("im-set", {"session", jid, "peer=" + jid});
    }
    static std::string hexOf(const ns::Value& colour)
    {
        // A value that holds no colour gives "none", so a comparison fails readably instead of
        // dereferencing null.
        ns::Ref<ns::Color> c = colour.objectAs<ns::Color>();
        return c ? c->hexString() : std::string("none");
    }

    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
    int stored_ = 0;
};

} // namespace ptuitest
