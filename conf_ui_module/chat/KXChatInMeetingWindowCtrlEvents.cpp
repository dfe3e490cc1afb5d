// KXChatInMeetingWindowCtrl as the delegate of its window, of the split view
// between the message pane and the input pane, and as the receiver
// outline's data source and delegate; finding a receiver's node by id.
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInfoBackgroundView.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "ns/Color.h"
#include "ns/OutlineView.h"
#include "ns/TextFieldCell.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace kx_chat_events {

// These two bound the input pane's height everywhere: the divider limits, the permission to resize
// and the layout all read them. The minimum must not exceed the maximum, because std::clamp
// requires ordered bounds.
constexpr double kInputMin = 80;
constexpr double kInputMax = 150;
// Lies inside the 80 to 150 range, so a pane near its least height can be collapsed while still
// within its limits.
constexpr double kCollapsibleBelow = 90;
constexpr double kRowHeight = 26;
constexpr double kSeparatorRowHeight = 3;

// Gives null for a null item, an item that is not a tree node, or a node that represents something
// else, so callers test only the result. The raw pointer holds no reference of its own.
KLChatListUserInfo* entryOf(ns::Object* item)
{
    auto* node = dynamic_cast<ns::TreeNode*>(item);
    return node ? node->representedObject().objectAs<KLChatListUserInfo>().get() : nullptr;
}

} // namespace kx_chat_events

// --- Window events ------------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::windowWillClose(ns::Window*)
{
    // Keeps the controller alive until the method ends, even if closing the popups leads to its
    // release.
    auto protect = ns::protect(this);
    if (auto popup = userlistPopupDlg_)
        popup->orderOut();
    if (auto menu = moreMenu_)
        menu->orderOut();
    // Each link of this chain may be null; a missing one carries null down to the last test and
    // the button update is skipped.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (KXConfToolbarView* view = toolbar ? toolbar->toolbarView() : nullptr)
        ns::protect(view)->updateChatButton();
}

void KXChatInMeetingWindowCtrl::windowDidBecomeKey(ns::Window*)
{
    auto protect = ns::protect(this);
    // Held by reference because the manager is used again below, after clearUnreadCounts has run.
    ns::Ref<KXConfChatMgr> manager = ns::protect(this->manager());
    if (manager)
        manager->clearUnreadCounts();
    // An empty text storage counts as nothing loaded yet, so regaining key status with messages on
    // screen does not reload them. The reload runs even without a manager or helper; only the
    // attendee update depends on them.
    if (textView_ && textView_->textStorage().length() == 0) {
        if (KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr)
            helper->updateChattedAttendees();
        reloadMessages();
    }
    // Focus is requested from the window that holds the input view, and skipped while the view is
    // in none.
    if (inputTextView_ && inputTextView_->window())
        inputTextView_->window()->makeFirstResponder(inputTextView_.get());
}

void KXChatInMeetingWindowCtrl::windowDidResize(ns::Window*)
{
    auto protect = ns::protect(this);
    updateSelectedString();
    if (textView_ && textView_->shouldAutoScroll())
        textView_->scrollToEndOfDocument();
}

ns::Size KXChatInMeetingWindowCtrl::windowWillResize(ns::Window*, ns::Size proposed)
{
    // Runs before the window takes its new size. The proposal goes back unchanged, so this method
    // sets no size limit.
    adjustTextviewSize();
    return proposed;
}

// --- The split view ----------------------------------------------------------------------------------------

double KXChatInMeetingWindowCtrl::splitViewConstrainMaxCoordinate(ns::SplitView* split, double proposedMaximum, long)
{
    if (!split || split != chatInfoView_.get())
        return proposedMaximum;
    // The messages lie above the input, so capping the divider at height minus 80 reserves the
    // input's least height. A 400 high view gives 320. At 80 or less the limit is not positive and
    // the proposal stands.
    const float limit = float(split->frame().size.height - kx_chat_events::kInputMin);
    return limit > 0 ? double(limit) : proposedMaximum;
}

double KXChatInMeetingWindowCtrl::splitViewConstrainMinCoordinate(ns::SplitView* split, double proposedMinimum, long)
{
    if (!split || split != chatInfoView_.get())
        return proposedMinimum;
    // The counterpart for the input's greatest height: 400 minus 150 gives 250, so there the
    // divider moves between 250 and 320.
    const float limit = float(split->frame().size.height - kx_chat_events::kInputMax);
    return limit > 0 ? double(limit) : proposedMinimum;
}

bool KXChatInMeetingWindowCtrl::splitViewShouldAdjustSizeOfSubview(ns::SplitView*, ns::View* subview)
{
    using namespace kx_chat_events;
    // Done for whichever subview is asked about, before the answer is worked out.
    adjustTextviewSize();
    if (!subview || subview != inputBackView_.get())
        return true;
    // The flag overrides the height test, so a fixed input refuses even at a permitted height.
    if (cannotChangeSplitView_)
        return false;
    const double height = subview->frame().size.height;
    // Both ends are included: 80 and 150 may resize, 79 and 151 may not.
    return height >= kInputMin && height <= kInputMax;
}

bool KXChatInMeetingWindowCtrl::splitViewCanCollapseSubview(ns::SplitView*, ns::View* subview)
{
    // A webinar attendee may collapse a pane of any height unless the helper confirms that
    // attendees may chat; a missing manager or helper counts as no permission. If chat is allowed,
    // the height rule below applies.
    if (isWebinar_ && isAttendee_) {
        KXConfChatMgr* manager = this->manager();
        KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
        if (!(helper && helper->isAllowAttendeeChat()))
            return true;
    }
    return subview && subview->frame().size.height < kx_chat_events::kCollapsibleBelow;
}

void KXChatInMeetingWindowCtrl::splitViewResizeSubviewsWithOldSize(ns::SplitView* split, ns::Size)
{
    using namespace kx_chat_events;
    if (!split || split != chatInfoView_.get() || !chatInfoBackgroundView_ || !inputBackView_)
        return;
    auto protect = ns::protect(this);
    const ns::Rect bounds = split->bounds();
    // 1. A collapsed input leaves the whole view to the messages.
    if (inputBackView_->isHidden()) {
        // Returning here leaves the hidden input's own frame untouched.
        chatInfoBackgroundView_->setFrame(bounds);
        return;
    }
    // 2.
    ns::Rect input = inputBackView_->frame();
    // Clamped before the sum below, so the change is measured from a permitted height.
    input.size.height = std::clamp(input.size.height, kInputMin, kInputMax);
    inputBackView_->setFrame(input);
    // 3. to 4. A view that grew keeps the input's height; one that shrank
    // takes it from the input first, down to its least.
    const double thickness = split->dividerThickness();
    // The former height is rebuilt from the panes and the divider; the old size passed in is not
    // used.
    const double total = chatInfoBackgroundView_->frame().size.height + input.size.height + thickness;
    const float change = float(bounds.size.height - total);
    // With messages 250, input 120 and divider 1 the total is 371. Bounds of 421 keep the input at
    // 120 and the messages get 300. Bounds of 351 shrink the input to 100, messages staying at
    // 250. Bounds of 301 would leave 50, so the input stops at 80 and the messages drop to 220.
    const double height = change > 0 ? input.size.height : std::max(double(change) + input.size.height, kInputMin);
    // 5. to 6.
    inputBackView_->setFrame(ns::Rect(0, bounds.size.height - height, bounds.size.width, height));
    chatInfoBackgroundView_->setFrame(ns::Rect(0, 0, bounds.size.width, bounds.size.height - height - thickness));
}

// --- The receiver outline's rows ------------------------------------------------------------------------------

size_t KXChatInMeetingWindowCtrl::Children::count() const
{
    // A search list takes precedence over a node; with neither, the count is zero.
    return found ? found->size() : node ? node->childCount() : 0;
}

ns::Ref<ns::Object> KXChatInMeetingWindowCtrl::Children::at(long index) const
{
    // This also guards the node: without a list or node the count is zero, so every index returns
    // here.
    if (index < 0 || size_t(index) >= count())
        return nullptr;
    return found ? (*found)[size_t(index)] : ns::protect(node->childAt(size_t(index)));
}

KXChatInMeetingWindowCtrl::Children KXChatInMeetingWindowCtrl::childrenForItem(ns::Object* item) const
{
    // Search results replace the top level only. An item found by the search still lists its
    // children from its own tree node.
    if (!item && isSearching())
        return {&searchResultNodes_, nullptr};
    // A null item stands for the root, userNodes_; an item that is not a tree node has no
    // children.
    return {nullptr, item ? dynamic_cast<ns::TreeNode*>(item) : userNodes_.get()};
}

long KXChatInMeetingWindowCtrl::numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item)
{
    return long(childrenForItem(item).count());
}

ns::Ref<ns::Object> KXChatInMeetingWindowCtrl::child(ns::OutlineView*, long index, ns::Object* item)
{
    // Uses the same source as numberOfChildrenOfItem, so count and index agree as long as the
    // search state and the nodes do not change between the calls.
    return childrenForItem(item).at(index);
}

bool KXChatInMeetingWindowCtrl::isItemExpandable(ns::OutlineView*, ns::Object* item)
{
    return item && childrenForItem(item).count() > 0;
}

ns::Value KXChatInMeetingWindowCtrl::objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item)
{
    KLChatListUserInfo* entry = kx_chat_events::entryOf(item);
    if (!entry || !entry->userName())
        return {};
    return ns::Value(*entry->userName());
}

double KXChatInMeetingWindowCtrl::heightOfRowByItem(ns::OutlineView*, ns::Object* item)
{
    KLChatListUserInfo* entry = kx_chat_events::entryOf(item);
    // A row without an entry gets the ordinary height.
    return entry && entry->isSeparator() ? kx_chat_events::kSeparatorRowHeight : kx_chat_events::kRowHeight;
}

void KXChatInMeetingWindowCtrl::willDisplayCell(ns::OutlineView* view, ns::Cell* cell, ns::TableColumn*,
                                                ns::Object* item)
{
    KLChatListUserInfo* entry = kx_chat_events::entryOf(item);
    if (!cell)
        return;
    // Set even without an entry, so a cell reused for another row does not keep the previous row's
    // user.
    cell->setRepresentedObject(entry ? ns::Value(ns::protect(entry)) : ns::Value());
    auto* text = dynamic_cast<ns::TextFieldCell*>(cell);
    if (!text)
        return;
    // The colours stay with the cell; whether a background shows is the cell's own setting.
    const bool selected = view && item && view->isRowSelected(view->rowForItem(item));
    // Selection is tested first and overrides the group colours.
    if (selected) {
        text->setTextColor(ns::Color::white());
        text->setBackgroundColor(ns::Color::deviceRGB(76 / 255.0, 140 / 255.0, 1.0));
        return;
    }
    const bool group = isItemExpandable(view, item);
    text->setTextColor(group ? ns::Color::deviceRGB(58 / 255.0, 60 / 255.0, 62 / 255.0)
                             : ns::Color::deviceRGB(98 / 255.0, 100 / 255.0, 102 / 255.0));
    // Needed as well as the text colour, since a reused cell may still carry the blue of a
    // selected row.
    text->setBackgroundColor(ns::Color::white());
}

std::string KXChatInMeetingWindowCtrl::toolTipForCell(ns::OutlineView*, ns::Cell*, ns::Rect&, ns::TableColumn*,
                                                      ns::Object* item, ns::Point)
{
    KLChatListUserInfo* entry = kx_chat_events::entryOf(item);
    if (!entry || !entry->shouldShowTooltip())
        return {};
    return entry->userName().value_or(std::string());
}

bool KXChatInMeetingWindowCtrl::shouldSelectItem(ns::OutlineView* view, ns::Object* item)
{
    // Rows with children act as headings and cannot be selected. A childless row is refused only
    // if it is a separator.
    if (isItemExpandable(view, item))
        return false;
    KLChatListUserInfo* entry = kx_chat_events::entryOf(item);
    return !(entry && entry->isSeparator());
}

// --- Finding a receiver's node ------------------------------------------------------------------------------------

ns::TreeNode* KXChatInMeetingWindowCtrl::getItemByID(int userId) const
{
    // Answers from the index without walking the tree, so the result is only as current as
    // itemById_.
    const auto found = itemById_.find(userId);
    return found == itemById_.end() ? nullptr : found->second;
}

ns::TreeNode* KXChatInMeetingWindowCtrl::getItemByID(int userId, ns::TreeNode* node) const
{
    if (!node)
        return nullptr;
    // The whole tree has an index; only a search below some other node needs the walk.
    if (node == userNodes_.get())
        return getItemByID(userId);
    // Depth first: each child is compared before its descendants, and the first match wins if an
    // id occurs twice. The starting node itself is not compared.
    for (ns::TreeNode* child : node->childNodes()) {
        KLChatListUserInfo* entry = kx_chat_events::entryOf(child);
        if (entry && entry->userID() == userId)
            return child;
        if (!child->isLeaf()) {
            if (ns::TreeNode* found = getItemByID(userId, child))
                return found;
        }
    }
    return nullptr;
}
