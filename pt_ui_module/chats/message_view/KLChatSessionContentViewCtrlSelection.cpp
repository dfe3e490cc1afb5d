// The list's own mouse handling: presses, releases, drags and right clicks
// of the chat window select whole messages or text across rows, reach the
// row under the pointer, open an avatar's chat and the message menu; the
// pointer's movement gives the avatars their hover look.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemBaseView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatsInviteContainerViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "chats/composer/KLChatEditMessageViewController.h"
#include "contacts/KLUserAvatarView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLViewExtensions.h"
#include "main_window/KLMasterWindow.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/TreeNode.h"
#include "ns/Value.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// Drags test startPoint_ against the outline's bounds, so with this value set a drag selects
// nothing; it must stay outside bounds that begin at zero.
constexpr ns::Point kNoStartPoint{-10, -10};
// How far (each way) the pointer may end from the press for a release
// after a drag still to count as a click.
constexpr double kClickSlop = 2;

// Null counts as not visible, and so does a view that is only hidden through one of its ancestors.
bool visible(ns::View* view)
{
    return view && !view->isHiddenOrHasHiddenAncestor();
}

// The row views draw from their model's selection, so a cleared row's
// model says so too; otherwise a row selected whole stays marked.
void clearRow(KLChatMsgItemBaseView& view)
{
    view.unselect();
    if (KLChatMsgItemInfo* model = view.item()) {
        model->setSelectedType(0);
        model->setSelectedRange(ns::Range{0, 0});
    }
}

// A press on a control inside a row (a file's buttons) is the control's own.
bool isOnControl(ns::Event& event, ns::View* outline)
{
    ns::Window* window = event.window();
    // The walk goes up from the deepest view hit and stops before the outline, so the outline's
    // own type never decides the answer. A button's inner view still counts, because the button is
    // met on the way up.
    for (ns::View* view = window ? window->hitTestView(event.locationInWindow()) : nullptr; view && view != outline;
         view = view->superview())
        if (dynamic_cast<ns::Control*>(view))
            return true;
    return false;
}

} // namespace

// --- Event dispatch ---------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::isPressOutsideTheList(ns::Point p) const
{
    // A frame is given in the coordinates of the superview, so the picker must have one before its
    // frame can be converted to those of view_, in which p is given.
    if (memberPicker_ && visible(memberPicker_->view()) && memberPicker_->view()->superview() &&
        ns::pointInRect(p, view_->convertRectFromView(memberPicker_->view()->frame(),
                                                      memberPicker_->view()->superview())))
        return true;
    if (titleBarView_ && titleBarView_->superview() &&
        ns::pointInRect(p, view_->convertRectFromView(titleBarView_->frame(), titleBarView_->superview())))
        return true;
    // The editor's frame is read in the outline's own coordinates, not through a superview as for
    // the two panels before; onMouseMoveEvt relies on the same when it compares that frame with a
    // row's rect.
    return isEditViewVisible() && editView_ && outline_ &&
           ns::pointInRect(p, view_->convertRectFromView(editView_->view()->frame(), outline_.get()));
}

// A panel laid over the list in the same window (a sheet, a form) takes
// its own presses: they neither select nor take the keyboard.
bool KLChatSessionContentViewCtrl::isPressOnAViewAboveTheList(ns::Event& event) const
{
    ns::Window* window = view_->window();
    ns::View* content = window ? window->contentView() : nullptr;
    ns::View* hit = content ? content->hitTest(event.locationInWindow()) : nullptr;
    // A hit on view_ itself or on anything inside it belongs to the list. No hit at all also
    // answers false, so the press goes on to the list.
    return hit && hit != view_.get() && !hit->isDescendantOf(view_.get());
}

// Left presses, drags and releases work together through startPoint_ and preEvtType_: the press
// sets both, a drag selects from startPoint_, and the release uses both to tell a click from the
// end of a drag. Points arrive in window coordinates, are tested in those of view_ and reach the
// rows in those of the outline.
void KLChatSessionContentViewCtrl::handleMouseEvent(ns::Event* event)
{
    calls_.record("handleMouseEvent");
    if (!event || !view_ || !outline_)
        return;
    // Opening a chat or the menu from here may let go of the controller, so it is held until the
    // call ends.
    auto protect = ns::protect(this);
    const ns::EventType type = event->type();
    // An event of another window lies outside this list, wherever it is.
    const bool ours = event->window() && event->window() == view_->window();
    const ns::Point p = view_->convertPointFromView(event->locationInWindow(), nullptr);
    // A drag is let through even beyond the bounds, so that a selection can go on past the edge of
    // the list. Any other event out there forgets the press, and later drags then select nothing
    // until a new one.
    if ((!ours || !ns::pointInRect(p, view_->bounds())) && type != ns::EventType::LeftMouseDragged) {
        startPoint_ = kNoStartPoint;
        return;
    }
    switch (type) {
    case ns::EventType::LeftMouseDown:
        if (isPressOutsideTheList(p) || isPressOnAViewAboveTheList(*event))
            return;
        preEvtType_ = uint64_t(ns::EventType::LeftMouseDown);
        // Kept in the outline's coordinates, the start stays on the same row when the list scrolls
        // during the drag.
        startPoint_ = outline_->convertPointFromView(p, view_.get());
        // doubleClickViewAtPoint clears too, but only when it finds a row; this call also covers a
        // press on empty space.
        unselectedAll();
        // Called for single presses as well: it checks the click count itself and otherwise just
        // notes the row's index as selected.
        doubleClickViewAtPoint(startPoint_, event);
        if (ns::Window* window = view_->window())
            window->makeFirstResponder(outline_.get());
        return;
    case ns::EventType::LeftMouseUp: {
        const ns::Point q = outline_->convertPointFromView(p, view_.get());
        // A release straight after a press is a click wherever it ends; after a drag it must end
        // near the start. With a press at (100, 50) the rect runs from (98, 48) to (102, 52), so a
        // release at (101, 51) is a click and one at (105, 50) is not. Without this return
        // onMouseUpAtPoint would clear what the drag has just selected.
        if (preEvtType_ != uint64_t(ns::EventType::LeftMouseDown) &&
            !ns::pointInRect(q, ns::Rect{startPoint_.x - kClickSlop, startPoint_.y - kClickSlop, 2 * kClickSlop,
                                         2 * kClickSlop}))
            return;
        onMouseUpAtPoint(q, event);
        return;
    }
    case ns::EventType::LeftMouseDragged:
        if (!ours)
            return;
        preEvtType_ = uint64_t(ns::EventType::LeftMouseDragged);
        if (ns::pointInRect(startPoint_, outline_->bounds()))
            selectMessagesToPoint(p);
        return;
    case ns::EventType::RightMouseDown:
        onRightMouseDown(*event, p);
        return;
    default:
        return;
    }
}

// The message menu of the selection a right click hits (or of the message
// it selects); a click beside every message clears the selection.
void KLChatSessionContentViewCtrl::onRightMouseDown(ns::Event& event, ns::Point p)
{
    // This test also changes the selection: it can select the message under the pointer, and the
    // calls below then read that selection. It has to come first.
    if (!isClickedOnSelectedRange(p)) {
        unselectedAll();
        return;
    }
    KLChatMsgItemInfo* item = getSelectedMsgItemInfoWhenConnectionGood();
    KLMessageAdapter* itemMessage = item ? item->messageInfo().get() : nullptr;
    // A file somebody else sent gets no menu while the messenger has file transfer turned off; the
    // user's own files still do.
    if (itemMessage && (item->iInfoFlag() & KLChatMsgItemInfo::kInfoFlagTransferableFile) != 0) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        if (messenger && messenger->fileTransferAndReceiverOptionDisabled() && !itemMessage->isSendByme())
            return;
    }
    if (itemMessage && itemMessage->fileMessageWhichShouldConvertToTextMessage == 1)
        return;
    KLMessageAdapter* message = getSelectedMsgWhenConnectionGood();
    // With two or more messages selected there may be no single message, and the menu is still
    // shown, built from a null message. With fewer than two, a null message means there is nothing
    // to act on.
    if (!message && selectedIndexs_.count() < 2)
        return;
    if (ns::Window* window = outline_->window())
        window->makeFirstResponder(outline_.get());
    // The press is forgotten, so a drag that follows the menu does not select from an old start.
    startPoint_ = kNoStartPoint;
    updateMenuWithMessage(message, 0, true);
    showMenuAtPoint(event.locationInWindow());
}

// --- Press and release on a row ---------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::doubleClickViewAtPoint(ns::Point point, ns::Event* event)
{
    const long row = outline_ ? outline_->rowAtPoint(point) : -1;
    auto* rowView = dynamic_cast<KLChatMsgItemBaseView*>(baseViewItemOfRow(row));
    if (!rowView)
        return;
    // Clearing comes before the row handles the double click; the other way round it would wipe
    // the word just selected.
    unselectedAll();
    if (event && event->clickCount() > 1 && !isOnControl(*event, outline_.get()))
        rowView->doubleClickViewAtPoint(rowView->convertPointFromView(point, outline_.get()), event);
    // A negative index marks a row that cannot be selected; cast to size_t it would become a huge
    // number in the set.
    if (rowView->index() >= 0)
        selectedIndexs_.add(size_t(rowView->index()));
}

void KLChatSessionContentViewCtrl::onMouseUpAtPoint(ns::Point point, ns::Event* event)
{
    const long row = outline_ ? outline_->rowAtPoint(point) : -1;
    auto* rowView = dynamic_cast<KLChatMsgItemBaseView*>(baseViewItemOfRow(row));
    if (!rowView)
        return;
    // Opening a chat or the row's own handler may change the list, so the row view is held while
    // it is still in use.
    auto keep = ns::protect(rowView);
    const ns::Point at = rowView->convertPointFromView(point, outline_.get());
    // The release of a double click keeps the word its press selected.
    if (!event || event->clickCount() <= 1)
        unselectedAll();
    // The avatar is tried first and returns, so a click on it opens the chat without also reaching
    // the row's release handler.
    if (auto* messageRow = dynamic_cast<KLChatMsgItemView*>(rowView)) {
        KLUserAvatarView* avatar = messageRow->avatarView();
        if (avatar && visible(avatar) && ns::pointInRect(at, messageRow->msgAvatarRect())) {
            openPeerChat(avatar->jid());
            return;
        }
    }
    if (!event || !isOnControl(*event, outline_.get()))
        rowView->onMouseUpAtPoint(at, event);
}

// --- Selecting and clearing ---------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::unselectedAll()
{
    // The highlighted row stays: its more button, pressed right after, acts on it.
    selectedIndexs_.removeAll();
    cleanAllSelectionWithException(nullptr);
}

// Rows whose index is in the exception keep their marks; rows without an index are cleared in any
// case, and a null exception clears all the rows visited. The pass goes over the row views the
// outline has at hand. It leaves selectedIndexs_ alone, so callers update that set themselves.
void KLChatSessionContentViewCtrl::cleanAllSelectionWithException(const ns::IndexSet* exception)
{
    if (!outline_)
        return;
    outline_->beginUpdates();
    outline_->enumerateAvailableRowViews([&](ns::TableRowView* rowView, long /*row*/) {
        if (!rowView)
            return;
        auto* view = dynamic_cast<KLChatMsgItemBaseView*>(rowView->viewAtColumn(0));
        if (!view)
            return;
        const int64_t index = view->index();
        if (!exception || index < 0 || !exception->contains(size_t(index)))
            clearRow(*view);
    });
    outline_->endUpdates();
}

void KLChatSessionContentViewCtrl::selectRow(long row)
{
    if (row < 0 || !outline_)
        return;
    auto* node = dynamic_cast<ns::TreeNode*>(outline_->itemAtRow(row));
    KLChatMsgItemInfo* item = itemOf(node);
    if (!item)
        return;
    // This must run before the item is marked: the row may be selected already, and clearRow would
    // set its model's type back to 0.
    unselectedAll();
    // The model is marked even if the row has no view now, since a row view draws from its model's
    // selection.
    item->setSelectedType(2);
    if (auto* view = dynamic_cast<KLChatMsgItemBaseView*>(baseViewItemOfRow(row)))
        view->selectContent();
    // The one selected message is what the menu and copy act on.
    selectedNode_ = node;
    if (item->index() >= 0)
        selectedIndexs_.add(size_t(item->index()));
}

void KLChatSessionContentViewCtrl::unselectRow(long row)
{
    const auto* node = outline_ ? dynamic_cast<const ns::TreeNode*>(outline_->itemAtRow(row)) : nullptr;
    if (KLChatMsgItemInfo* item = itemOf(node))
        unselectIndex(item->index());
}

void KLChatSessionContentViewCtrl::selectIndex(int64_t index)
{
    if (ns::TreeNode* node = getNodeByIndex(index))
        selectRow(rowOfNode(node));
}

// Undoes selectRow for one message: the model's mark, the row's look, selectedNode_ if it is this
// very node, and the index in the set.
void KLChatSessionContentViewCtrl::unselectIndex(int64_t index)
{
    ns::TreeNode* node = getNodeByIndex(index);
    KLChatMsgItemInfo* item = itemOf(node);
    if (item) {
        item->setSelectedType(0);
        if (auto* view = dynamic_cast<KLChatMsgItemBaseView*>(baseViewItemOfRow(rowOfNode(node))))
            clearRow(*view);
        index = item->index();
        if (selectedNode_ == node)
            selectedNode_ = nullptr;
    }
    // Reached even when no node was found, so the index of a message that is gone leaves the set
    // too.
    if (index >= 0)
        selectedIndexs_.remove(size_t(index));
}

// Takes a point in the coordinates of view_ and returns the row selected, or kRowNotFound. The old
// selection is gone in either case, because clearing comes before the tests.
long KLChatSessionContentViewCtrl::selectMessageAtPoint(ns::Point point)
{
    unselectedAll();
    if (!outline_ || !view_)
        return kRowNotFound;
    const ns::Point q = outline_->convertPointFromView(point, view_.get());
    const long row = outline_->rowAtPoint(q);
    if (row < 0)
        return kRowNotFound;
    KLChatMsgItemView* rowView = viewItemOfRow(row);
    if (!rowView)
        return kRowNotFound;
    const ns::Rect bubble = outline_->convertRectFromView(rowView->msgItemContentRect(), rowView);
    // Only the message's content area counts; a point beside it, though in the same row, selects
    // nothing.
    if (!ns::pointInRect(q, bubble))
        return kRowNotFound;
    selectRow(row);
    return row;
}

// Runs again for each drag event and works out the whole selection anew from startPoint_ to the
// pointer, so it can shrink as well as grow.
void KLChatSessionContentViewCtrl::selectMessagesToPoint(ns::Point point)
{
    if (!outline_ || !view_)
        return;
    const ns::Point c = outline_->convertPointFromView(point, view_.get());
    // Both ends are now in the outline's coordinates. The smaller y and the absolute difference
    // make the direction irrelevant: a drag from y 120 to 80 and one from 80 to 120 both give an
    // area that starts at 80 and is 40 tall.
    const ns::Point s = startPoint_;
    // At least a point tall, so that a drag along one line still finds its row.
    const ns::Rect area{0, std::min(s.y, c.y), std::fabs(s.x - c.x), std::max(1.0, std::fabs(s.y - c.y))};
    const ns::Range rows = outline_->rowsInRect(area);
    if (rows.location == ns::NotFound || rows.length == 0)
        return;
    const long first = long(rows.location);
    // The last row is included: location 3 with length 2 gives rows 3 and 4.
    const long last = long(rows.location + rows.length) - 1;
    // Load-more rows have no index and are never selected.
    ns::IndexSet picked;
    for (long row = first; row <= last; ++row) {
        const int64_t index = getIndexOfRow(row);
        if (index >= 0)
            picked.add(size_t(index));
    }
    selectedIndexs_.removeAll();
    selectedNode_ = nullptr;
    // Rows the drag has left are cleared here: when it shrinks from rows 3 to 6 back to 3 and 4,
    // rows 5 and 6 lose their marks, while those still picked are not touched before they are
    // selected again below.
    cleanAllSelectionWithException(&picked);
    selectedIndexs_.add(picked);
    for (long row = first; row <= last; ++row) {
        auto* view = dynamic_cast<KLChatMsgItemBaseView*>(baseViewItemOfRow(row));
        if (!view)
            continue;
        // The end rows select text between the two points, each converted to the row's own
        // coordinates; in a drag across rows one of the points then lies outside the row. In a
        // drag within one row, first equals last and both points fall in it. Rows between the ends
        // are taken whole.
        if (row == first || row == last)
            view->selectFromPoint(view->convertPointFromView(s, outline_.get()),
                                  view->convertPointFromView(c, outline_.get()));
        else
            view->selectAll();
    }
}

// Answers whether the point is on a selected message, and selects the message there if it was not.
// A point that misses both leaves nothing selected.
bool KLChatSessionContentViewCtrl::isClickedOnSelectedRange(ns::Point point)
{
    if (!outline_ || !view_)
        return false;
    if (selectedIndexs_.count() == 0)
        selectMessageAtPoint(point);
    const long row = outline_->rowAtPoint(outline_->convertPointFromView(point, view_.get()));
    bool hit = false;
    selectedIndexs_.forEach([&](size_t index) {
        ns::TreeNode* node = getNodeByIndex(int64_t(index));
        // hit is overwritten for each index, so the loop has to stop at the first match; otherwise
        // the next index would turn it back to false.
        hit = node && rowOfNode(node) == row;
        return !hit;
    });
    if (hit)
        return true;
    // The test for a negative row comes first, so that a "not found" result can never be taken for
    // a match.
    return row >= 0 && selectMessageAtPoint(point) == row;
}

KLChatMsgItemView* KLChatSessionContentViewCtrl::selectMsgItemWithBtn(ns::Object* sender)
{
    auto* button = dynamic_cast<ns::Button*>(sender);
    if (!button || !outline_ || !button->superview())
        return nullptr;
    // The button's frame is in its superview's coordinates, which is why one without a superview
    // is turned away above.
    const ns::Point origin = outline_->convertPointFromView(button->frame().origin, button->superview());
    const long row = outline_->rowAtPoint(origin);
    if (row < 0)
        return nullptr;
    selectRow(row);
    // Null here does not mean that nothing was selected: the row may be selected and yet not be
    // shown by a KLChatMsgItemView.
    return viewItemOfRow(row);
}

// --- Hover --------------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::outlineViewHoverRow(ns::OutlineView* outline, const ns::Value& value)
{
    const long row = long(value.toInt64());
    if (!outline_ || outline != outline_.get() || row < 0 || row >= outline_->numberOfRows() ||
        outline_->selectedRow() == row)
        return;
    // Only message rows, as a press selects them.
    const auto* node = dynamic_cast<ns::TreeNode*>(outline_->itemAtRow(row));
    // A node directly under messagesNode_, such as a day's row, is not a message and gets no
    // highlight.
    if (!node || !node->parentNode() || node->parentNode() == messagesNode_.get())
        return;
    auto protect = ns::protect(this);
    // The highlight is the outline's own row selection, apart from selectedIndexs_; passing false
    // replaces the row highlighted before instead of adding to it.
    outline_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
}

void KLChatSessionContentViewCtrl::outlineViewUnhoverRow(ns::OutlineView* outline, const ns::Value& value)
{
    // Only the row still highlighted is let go. If the pointer went from row 4 to row 5 and the
    // hover of 5 was handled first, the late unhover of 4 leaves 5 as it is.
    if (!outline_ || outline != outline_.get() || outline_->selectedRow() != long(value.toInt64()))
        return;
    auto protect = ns::protect(this);
    outline_->deselectAll();
}

void KLChatSessionContentViewCtrl::updateWhenMouseMove(ns::Event* /*event*/)
{
    // The application's current event is used in place of the argument, and onMouseMoveEvt drops
    // it unless it is a mouse move.
    onMouseMoveEvt(ns::Application::shared().currentEvent());
}

void KLChatSessionContentViewCtrl::onMouseMoveEvt(ns::Event* event)
{
    if (!event || event->type() != ns::EventType::MouseMoved || !outline_)
        return;
    const ns::Point q = kl_view::locationInView(outline_.get());
    const long row = outline_->rowAtPoint(q);
    if (row < 0)
        return;
    KLChatMsgItemView* rowView = viewItemOfRow(row);
    if (!rowView)
        return;
    // Rows with hover button type 0 need only the avatar's look; the editor test and the keyboard
    // step below are for the others.
    if (rowView->msgHoverBtnType() == 0) {
        onMouseMoveOnMsgItemView(rowView, q);
        return;
    }
    if (isEditViewVisible() && editView_) {
        // A row under the open editor keeps its look.
        const ns::Rect frame = editView_->view()->frame();
        const ns::Rect rect = outline_->rectOfRow(row);
        // Values are held at zero or above before the cast, as a negative double has no defined
        // unsigned value. With a row from y 100 to 160 and an editor that starts at 150 and is 80
        // tall, the bottom edge 160 falls between 150 and 230, so the row is left alone.
        const auto top = uint64_t(std::max(0.0, rect.origin.y));
        const auto bottom = uint64_t(std::max(0.0, rect.origin.y + rect.size.height));
        const auto from = uint64_t(std::max(0.0, frame.origin.y));
        const auto length = uint64_t(std::max(0.0, frame.size.height));
        const auto inEditor = [&](uint64_t y) { return y >= from && y < from + length; };
        if (inEditor(bottom) || inEditor(top))
            return;
    }
    onMouseMoveOnMsgItemView(rowView, q);
    ns::Window* window = outline_->window();
    // The outline takes the keyboard only when the window itself is first responder, so that
    // moving the pointer does not pull it away from a text field in use.
    if (window && dynamic_cast<KLMasterWindow*>(window) && window->firstResponder() == window)
        window->makeFirstResponder(outline_.get());
}

void KLChatSessionContentViewCtrl::onMouseMoveOnMsgItemView(KLChatMsgItemView* rowView, ns::Point point)
{
    if (!rowView || !outline_)
        return;
    const ns::Point at = rowView->convertPointFromView(point, outline_.get());
    // The avatar's rect is in the row's coordinates, hence the conversion from the outline's.
    // onMouseEntered is called for every move inside the rect, not just the first.
    if (ns::pointInRect(at, rowView->msgAvatarRect()))
        if (KLUserAvatarView* avatar = rowView->avatarView())
            avatar->onMouseEntered();
}
