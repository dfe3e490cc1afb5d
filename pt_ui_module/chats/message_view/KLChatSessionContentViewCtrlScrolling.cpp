// Paging back by keyboard: the up arrow at the top of the list asks for
// the older page and selects again the row that was second before the page
// came; a history the session has no more of ends in the timed-chat line.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemInfo.h"

#include "ns/ScrollView.h"
#include "ns/TreeNode.h"

void KLChatSessionContentViewCtrl::keyCodeUpToShowMoreMessages()
{
    calls_.record("keyCodeUpToShowMoreMessages");
    if (lastTime_ && ns::Date::now().timeIntervalSinceDate(*lastTime_) < kKeyPagingInterval)
        return;
    ns::View* document = scrollView_ ? scrollView_->documentView() : nullptr;
    const ns::Rect visible = document ? document->visibleRect() : ns::Rect{};
    if (!outline_ || visible.size.height <= 0 || visible.origin.y >= kKeyPagingTopDistance)
        return;
    auto protect = ns::protect(this);
    const long before = outline_->numberOfRows();
    outline_->deselectAll();
    // Run once the page is in: the rows it added stand above the old ones.
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    recoverLastSelectedRow_ = [weak, before](long now) {
        auto self = weak.lock();
        if (!self)
            return;
        const long added = now - before;
        if (self->outline_ && added >= -1 && added + 1 < self->outline_->numberOfRows())
            self->outline_->selectRow(added + 1);
        self->recoverLastSelectedRow_ = nullptr;
    };
    // Key presses that ask for pages stay half a second apart, as the wheel's do.
    if (scrollToShowMoreMessages())
        lastTime_ = ns::Date::now();
}

// --- Timed-chat line -------------------------------------------------------------------------

ns::TreeNode* KLChatSessionContentViewCtrl::timedChatNode() const
{
    ns::TreeNode* top = messagesNode_ && messagesNode_->childCount() > 0 ? messagesNode_->childAt(0) : nullptr;
    const KLChatMsgItemInfo* item = itemOf(top);
    // The top load-more row is dated the same but is of its own kind.
    if (!item || item->infoType() != KLChatMsgItemInfo::kInfoTypeDate || !item->date() ||
        item->date()->timeIntervalSince1970() != 0)
        return nullptr;
    return top;
}

void KLChatSessionContentViewCtrl::addTimedChatMessage()
{
    reached_.record("addTimedChatMessage");
    if (isMyNotesView_ || isStarMessageView_ || !messagesNode_ || timedChatNode())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !messenger->isLocalStorageEnabled())
        return;
    auto item = ns::make<KLChatMsgItemInfo>();
    const ns::Date date = ns::Date::dateWithTimeIntervalSince1970(0);
    item->setDate(date);
    item->setIndex(0);
    item->setInfoType(KLChatMsgItemInfo::kInfoTypeDate);
    item->setHeight(float(kTimedChatRowHeight));
    ns::Ref<ns::TreeNode> node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::Ref<ns::Object>(item)));
    node->setSortKey({0, 0});
    messagesNode_->insertChild(node, 0);
    indexNode(node.get());
    if (!outline_)
        return;
    auto protect = ns::protect(this);
    outline_->insertItemsAtIndexes(ns::IndexSet(size_t(0)), nullptr, ns::TableViewAnimation::EffectNone);
    outline_->expandItem(node.get());
}

void KLChatSessionContentViewCtrl::removeTimedChatMessage()
{
    reached_.record("removeTimedChatMessage");
    ns::TreeNode* node = timedChatNode();
    if (!node)
        return;
    auto protect = ns::protect(this);
    unindexNode(node);
    messagesNode_->removeChildAtIndex(0);
    if (outline_)
        outline_->removeItemsAtIndexes(ns::IndexSet(size_t(0)), nullptr, ns::TableViewAnimation::EffectNone);
}
