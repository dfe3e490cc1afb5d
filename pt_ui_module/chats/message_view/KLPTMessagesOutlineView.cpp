/*
 * Adapts a general outline to a message list, letting the base class do the stepping and drop
 * handling and adding to it. After a keyboard step it checks where the selection landed and
 * scrolls an unselectable edge row into view. Copying and drops go to the delegate, which is
 * looked up on each use and may lack support for either. Menu validation instead needs the
 * concrete list controller as delegate.
 */
#include "chats/message_view/KLPTMessagesOutlineView.h"

#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/DraggingDestination.h"
#include "ns/Event.h"
#include "ns/ScrollView.h"

KLPTMessagesOutlineView::KLPTMessagesOutlineView(ns::Rect frame) : KLPTUserOutlineView(frame)
{
    registerAction("copy:", [this](const ns::Value&) { copy(nullptr); });
}

KLPTMessagesOutlineViewDelegate* KLPTMessagesOutlineView::messagesDelegate() const
{
    // Null when there is no delegate or it does not implement this interface; callers check for
    // that.
    return dynamic_cast<KLPTMessagesOutlineViewDelegate*>(outlineDelegate());
}

// --- Keyboard stepping ----------------------------------------------------------------------

void KLPTMessagesOutlineView::revealBottomBlankRow()
{
    const long selected = selectedRow();
    // True only with the selection on the last row but one: of 10 rows, row 8 is selected and row
    // 9 gets scrolled in. Row numbers start at 0, and no selection is negative.
    if (!escapeBottomBlankItemWhenUsingKeyboard() || selected < 0 || selected + 2 != numberOfRows())
        return;
    scrollRowToVisible(selected + 1);
}

void KLPTMessagesOutlineView::revealTopDateRow()
{
    if (escapeTopTimeItemWhenUsingKeyboard() && selectedRow() == 1)
        scrollRowToVisible(0);
}

void KLPTMessagesOutlineView::selectNextRowLoopBack(bool loopBack)
{
    // Holds a reference across the base call, since changing the selection can run other code and
    // the outline is still used afterwards.
    auto protect = ns::protect(this);
    KLPTUserOutlineView::selectNextRowLoopBack(loopBack);
    // Must follow the base call, because it tests the new selection.
    revealBottomBlankRow();
}

void KLPTMessagesOutlineView::selectPreviousRowLoopBack(bool loopBack)
{
    auto protect = ns::protect(this);
    KLPTUserOutlineView::selectPreviousRowLoopBack(loopBack);
    revealTopDateRow();
}

// The arrow keys step through the rows the list lets be selected; the
// rows at either edge, which cannot be, are brought into view with them.
void KLPTMessagesOutlineView::keyDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    constexpr uint64_t kChords = ns::EventModifier::Shift | ns::EventModifier::Control | ns::EventModifier::Option |
                                 ns::EventModifier::Command;
    const bool plain = (event.modifierFlags() & kChords) == 0;
    const auto key = event.keyCode();
    KLPTUserOutlineView::keyDown(event);
    // With Shift, Control, Option or Command held, the base class still gets the key, but no edge
    // row is revealed.
    if (!plain)
        return;
    if (key == ns::KeyCode::DownArrow)
        revealBottomBlankRow();
    else if (key == ns::KeyCode::UpArrow)
        revealTopDateRow();
}

// --- Commands -------------------------------------------------------------------------------

void KLPTMessagesOutlineView::copy(ns::Object* /*sender*/)
{
    KLPTMessagesOutlineViewDelegate* delegate = messagesDelegate();
    // Without a delegate that supports copying, the command does nothing.
    if (!delegate || !delegate->respondsToOnMenuCopyMessage())
        return;
    auto protect = ns::protect(this);
    delegate->onMenuCopyMessage(nullptr);
}

bool KLPTMessagesOutlineView::validateMenuItem(ns::MenuItem* item)
{
    // Items with another tag are disabled, Select All (1002) included.
    if (!item || item->tag() != kCopyItemTag || KLNewCommonAPI::isCopyDisable())
        return false;
    // The copy check belongs to the list controller, not to the delegate interface, so with
    // another kind of delegate Copy stays disabled.
    auto* list = dynamic_cast<KLChatSessionContentViewCtrl*>(outlineDelegate());
    return list && list->validateCopyMenuItem();
}

// --- Mouse, focus and drops -------------------------------------------------------------------

void KLPTMessagesOutlineView::mouseDown(ns::Event& /*event*/)
{
    // The list handles presses on its rows from the window's mouse events.
}

void KLPTMessagesOutlineView::mouseDragged(ns::Event& event)
{
    // Dragging past an edge scrolls the list that way.
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // The window position is converted to the outline's own coordinates, and a one-point square
    // there is made visible. While the pointer is inside the visible part, nothing needs to
    // scroll.
    scrollRectToVisible(ns::Rect{point.x, point.y, 1, 1});
}

ns::DragOperation KLPTMessagesOutlineView::draggingUpdated(ns::DraggingInfo& /*info*/)
{
    // Shows the copy cursor for whatever is dragged; the drop itself is decided in
    // performDragOperation.
    return ns::DragOperationCopy;
}

bool KLPTMessagesOutlineView::performDragOperation(ns::DraggingInfo& info)
{
    auto protect = ns::protect(this);
    // The delegate has the first say; if it cannot take drops or returns false, the base class
    // gets the drop.
    if (KLPTMessagesOutlineViewDelegate* delegate = messagesDelegate();
        delegate && delegate->respondsToPerformDragOperation() && delegate->performDragOperation(info, this))
        return true;
    return KLPTUserOutlineView::performDragOperation(info);
}

// --- Queries ----------------------------------------------------------------------------------

bool KLPTMessagesOutlineView::shouldAutoScroll() const
{
    ns::ScrollView* scroll = enclosingScrollView();
    if (!scroll)
        return true;
    const ns::Rect visible = scroll->documentVisibleRect();
    // Example: in an outline 1000 points tall the limit is 930, so a visible part ending at 940
    // follows new content and one ending at 900 does not.
    return visible.origin.y + visible.size.height >= frame().size.height - kFollowDistance;
}
