// The Contacts tab's hover and keyboard navigation: the hover kept in the
// row models, moved by the pointer through the tracking scroll views and by
// the arrow keys through the outlines' intercepted key-down.
#include "contacts/KLContactsMgr.h"

#include "channels/KLChannelDataSource.h"
#include "channels/KLChannelInfo.h"
#include "channels/KLChannelSection.h"
#include "contacts/KLChatContactsCellView.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "main_window/widgets/KLBaseTableCellView.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/Event.h"
#include "ns/TreeNode.h"
#include "ns/Value.h"
#include "ns/Window.h"

namespace contacts_tab_keys {

// Both outlines hold tree nodes, and this unwraps a node to the model object behind it. A null
// item, or one that is not a tree node, gives null, so callers can cast the result without a check
// of their own. The pointer returned does not own the object.
ns::Object* objectOfNode(const ns::Object* item)
{
    const auto* node = dynamic_cast<const ns::TreeNode*>(item);
    return node ? node->representedObject().objectValue().get() : nullptr;
}

// A value that is not a number becomes -1, which the hover and unhover methods reject as a row.
long rowNumber(const ns::Value& row)
{
    return row.isNumber() ? long(row.toInt64()) : -1;
}

// The tab's answer to one key, given the outline.
using KeyHandler = bool (*)(KLContactsMgr&, KLNOutlineView*, ns::Event&);

bool onVertical(KLContactsMgr& tab, KLNOutlineView* outline, bool down);
bool onLeft(KLContactsMgr& tab, KLNOutlineView* outline);
bool onRight(KLContactsMgr& tab, KLNOutlineView* outline);
bool onSelectKey(KLContactsMgr& tab, KLNOutlineView* outline, bool isReturn);

struct KeyRow {
    uint16_t code;
    KeyHandler handler;
};

// processOutlineView scans this table and returns the handler's result as the consumed flag, so a
// key without an entry goes back to the outline unconsumed. The lambdas must stay free of
// captures, or they would not convert to the plain function pointer in KeyRow.
constexpr KeyRow kKeyTable[] = {
    {ns::KeyCode::UpArrow, [](KLContactsMgr& t, KLNOutlineView* o, ns::Event&) { return onVertical(t, o, false); }},
    {ns::KeyCode::DownArrow, [](KLContactsMgr& t, KLNOutlineView* o, ns::Event&) { return onVertical(t, o, true); }},
    {ns::KeyCode::LeftArrow, [](KLContactsMgr& t, KLNOutlineView* o, ns::Event&) { return onLeft(t, o); }},
    {ns::KeyCode::RightArrow, [](KLContactsMgr& t, KLNOutlineView* o, ns::Event&) { return onRight(t, o); }},
    {ns::KeyCode::Space, [](KLContactsMgr& t, KLNOutlineView* o, ns::Event&) { return onSelectKey(t, o, false); }},
    {ns::KeyCode::Return, [](KLContactsMgr& t, KLNOutlineView* o, ns::Event&) { return onSelectKey(t, o, true); }},
    {ns::KeyCode::Tab,
     [](KLContactsMgr&, KLNOutlineView* o, ns::Event& e) {
         // The window's key-view loop takes tab on.
         if (ns::Window* window = o->window())
             window->keyDown(e);
         // Tab counts as consumed even without a window, so the outline does not act on it as
         // well.
         return true;
     }},
};

// The up and down arrows move the hover and leave the selection alone; space or return then
// selects the hovered row. The key is consumed even when there is no row to move to, which keeps
// the outline's own arrow handling from changing the selection.
bool onVertical(KLContactsMgr& tab, KLNOutlineView* outline, bool down)
{
    ns::TreeNode* node = down ? tab.nextHoverSelectNodeInOutlineView(outline)
                              : tab.previousHoverSelectNodeInOutlineView(outline);
    if (!node)
        return true;
    const long row = outline->rowForItem(node);
    // tableViewHoverRow ignores action items, so their flag is set here, before the cell is
    // redrawn from it. tableViewUnhoverRow does handle them and clears the flag again.
    if (auto* action = dynamic_cast<KLContactActionItem*>(objectOfNode(node))) {
        action->isHover = true;
        if (outline == tab.contactsOutlineView() && row >= 0 && row < outline->numberOfRows())
            if (auto* cell = dynamic_cast<KLBaseTableCellView*>(outline->viewAtColumn(0, row, false)))
                cell->updateUI();
    }
    if (KLIMTrackingScrollView* scroll = dynamic_cast<KLIMTrackingScrollView*>(outline->enclosingScrollView()))
        scroll->hoverRow(row);
    outline->scrollRowToVisible(row);
    return true;
}

// Left works in two steps: on a row that is not a group it moves the hover up to the parent, and
// on an expanded group it passes the group to clickedGroupNode. In the channel list the key is
// consumed without effect.
bool onLeft(KLContactsMgr& tab, KLNOutlineView* outline)
{
    KLIMTrackingScrollView* scroll = tab.contactsScrollView();
    if (outline != tab.contactsOutlineView() || !scroll)
        return true;
    const long hovered = scroll->hoveredRow();
    if (hovered < 0 || hovered >= outline->numberOfRows())
        return true;
    auto* node = dynamic_cast<ns::TreeNode*>(outline->itemAtRow(hovered));
    if (!dynamic_cast<KLContactsGroupInfo*>(objectOfNode(node))) {
        ns::TreeNode* parent = tab.currentHoverSelectedParentNodeInOutlineView(outline);
        // A top-level row has no parent to offer, so the row becomes -1 and the hover stays where
        // it is.
        const long row = parent ? outline->rowForItem(parent) : -1;
        if (row >= 0 && row < outline->numberOfRows())
            scroll->hoverRow(row);
        return true;
    }
    if (outline->isItemExpanded(node))
        tab.clickedGroupNode(node);
    return true;
}

bool onRight(KLContactsMgr& tab, KLNOutlineView* outline)
{
    KLIMTrackingScrollView* scroll = tab.contactsScrollView();
    if (outline != tab.contactsOutlineView() || !scroll)
        return true;
    const long hovered = scroll->hoveredRow();
    if (hovered < 0 || hovered >= outline->numberOfRows())
        return true;
    auto* node = dynamic_cast<ns::TreeNode*>(outline->itemAtRow(hovered));
    // This is the counterpart of onLeft: a group reaches clickedGroupNode from here only while
    // collapsed, and from there only while expanded. Without that test, pressing the same arrow
    // twice could undo the first press.
    if (dynamic_cast<KLContactsGroupInfo*>(objectOfNode(node)) && !outline->isItemExpanded(node))
        tab.clickedGroupNode(node);
    return true;
}

// Acts on the hovered row, not the selected one. Say row 3 is selected and row 5 hovered: return
// selects row 5. A second return finds hovered and selected equal; a group then goes to
// clickedGroupNode, while for a contact or channel the key is handed back as not consumed. With no
// hovered row in range it is handed back too.
bool onSelectKey(KLContactsMgr& tab, KLNOutlineView* outline, bool isReturn)
{
    auto* scroll = dynamic_cast<KLIMTrackingScrollView*>(outline->enclosingScrollView());
    const long hovered = scroll ? scroll->hoveredRow() : -1;
    if (hovered < 0 || hovered >= outline->numberOfRows())
        return false;
    // A control of the hovered row with the focus takes space itself.
    ns::View* cell = outline->viewAtColumn(0, hovered, false);
    ns::Window* window = outline->window();
    auto* responder = window ? dynamic_cast<ns::View*>(window->firstResponder()) : nullptr;
    // The cell itself counts as well as the views inside it. The result matters for space alone:
    // return acts on the row even when one of its controls has the focus.
    const bool focusInRow = cell && responder && (responder == cell || responder->isDescendantOf(cell));
    auto* node = dynamic_cast<ns::TreeNode*>(outline->itemAtRow(hovered));
    if (hovered == outline->selectedRow()) {
        if (!dynamic_cast<KLContactsGroupInfo*>(objectOfNode(node)))
            return false;
        if (focusInRow && !isReturn)
            return false;
        tab.clickedGroupNode(node);
        return true;
    }
    if (focusInRow && !isReturn)
        return false;
    KLContactsMgr::selectRow(outline, hovered);
    return true;
}

} // namespace contacts_tab_keys

using namespace contacts_tab_keys;

// --- The pointer -----------------------------------------------------------------------------------

void KLContactsMgr::outlineViewHoverRow(ns::OutlineView* outline, const ns::Value& row)
{
    tableViewHoverRow(outline, rowNumber(row));
}

void KLContactsMgr::outlineViewUnhoverRow(ns::OutlineView* outline, const ns::Value& row)
{
    tableViewUnhoverRow(outline, rowNumber(row));
}

// The hover is stored in the row model and the cell is redrawn from it afterwards, so the flag
// must be set before updateUI. Section headers among the groups take no hover, and neither do
// action items, whose flag is set by the arrow keys in onVertical.
void KLContactsMgr::tableViewHoverRow(ns::OutlineView* outline, long row)
{
    if (row < 0 || !outline || row >= outline->numberOfRows())
        return;
    ns::Object* object = objectOfNode(outline->itemAtRow(row));
    if (isContactsOutline(outline)) {
        if (auto* contact = dynamic_cast<KLContactsInfo*>(object))
            contact->isHoverSelected = true;
        else if (auto* group = dynamic_cast<KLContactsGroupInfo*>(object); group && !group->isGroupSection)
            group->isHoverSelected = true;
        else
            return;
    } else if (isChannelOutline(outline)) {
        auto* channel = dynamic_cast<KLChannelInfo*>(object);
        if (!channel)
            return;
        channel->isHoverSelected = true;
    } else {
        return;
    }
    // When the row has no cell at the moment, the flag in the model is kept on its own.
    if (KLBaseTableCellView* cell = existingCell(outline, row))
        cell->updateUI();
}

// Clears more than tableViewHoverRow sets: groups are cleared whether or not they are section
// headers, and action items lose the hover that the arrow keys gave them.
void KLContactsMgr::tableViewUnhoverRow(ns::OutlineView* outline, long row)
{
    if (row < 0 || !outline || row >= outline->numberOfRows())
        return;
    ns::Object* object = objectOfNode(outline->itemAtRow(row));
    if (isContactsOutline(outline)) {
        if (auto* contact = dynamic_cast<KLContactsInfo*>(object))
            contact->isHoverSelected = false;
        else if (auto* group = dynamic_cast<KLContactsGroupInfo*>(object))
            group->isHoverSelected = false;
        else if (auto* action = dynamic_cast<KLContactActionItem*>(object))
            action->isHover = false;
        else
            return;
    } else if (isChannelOutline(outline)) {
        auto* channel = dynamic_cast<KLChannelInfo*>(object);
        if (!channel)
            return;
        channel->isHoverSelected = false;
    } else {
        return;
    }
    if (KLBaseTableCellView* cell = existingCell(outline, row))
        cell->updateUI();
}

// Brings the hover flags of contacts and channels back in line with the real pointer position, for
// instance when rows have moved beneath it. Groups and action items are left as they are.
void KLContactsMgr::updateOutlineView(ns::OutlineView* outline)
{
    if (!outline || !outline->window())
        return;
    const long under = outline->rowAtPoint(kl_view::mouseLocationInView(outline));
    outline->enumerateAvailableRowViews([this, outline, under](ns::TableRowView*, long row) {
        ns::Object* object = objectOfNode(outline->itemAtRow(row));
        bool* flag = nullptr;
        if (auto* contact = dynamic_cast<KLContactsInfo*>(object))
            flag = &contact->isHoverSelected;
        else if (auto* channel = dynamic_cast<KLChannelInfo*>(object))
            flag = &channel->isHoverSelected;
        // Rows that are already right are skipped, so unchanged cells are not redrawn. If row 4 is
        // flagged and the pointer is over row 7, only those two change: 4 is cleared and 7 is set.
        // When the pointer is over no row, every flagged contact or channel with a cell is
        // cleared.
        if (!flag || *flag == (row == under))
            return;
        KLBaseTableCellView* cell = existingCell(outline, row);
        // Without a cell the flag stays unchanged too, so model and display change together.
        if (!cell)
            return;
        *flag = row == under;
        cell->updateUI();
    });
}

// Passes pointer moves on to the contact cell under the pointer, and only while the window is
// compressed.
void KLContactsMgr::updateWhenMouseMove(ns::Event* event)
{
    KLNOutlineView* outline = contactsOutlineView_.get();
    if (!event || !isWindowCompressed() || !outline || !outline->window() || !contactsScrollView_)
        return;
    // Only moves over the contacts list count.
    const ns::Point inScroll = contactsScrollView_->convertPointFromView(event->locationInWindow(), nullptr);
    // The outline can be taller than the visible area, so a point outside the scroll view could
    // still match a row that is scrolled out of sight. That is why the point is tested against the
    // scroll view first and converted to the outline's coordinates afterwards.
    if (!ns::pointInRect(inScroll, contactsScrollView_->bounds()))
        return;
    const long row = outline->rowAtPoint(outline->convertPointFromView(event->locationInWindow(), nullptr));
    if (row < 0 || !dynamic_cast<KLContactsInfo*>(objectOfNode(outline->itemAtRow(row))))
        return;
    if (auto* cell = dynamic_cast<KLChatContactsCellView*>(outline->viewAtColumn(0, row, false)))
        cell->onMouseEntered();
}

void KLContactsMgr::sessionMenuWillShow(bool showing)
{
    for (KLIMTrackingScrollView* scroll : {contactsScrollView_.get(), channelScrollView_.get()})
        if (scroll)
            scroll->setStopForMenuPopup(showing);
}

// --- Keys ------------------------------------------------------------------------------------------

bool KLContactsMgr::outlineViewInterceptKeyDown(KLNOutlineView* outline, ns::Event& event)
{
    return processOutlineView(outline, event);
}

bool KLContactsMgr::processOutlineView(KLNOutlineView* outline, ns::Event& event)
{
    if (!isContactsOutline(outline) && !isChannelOutline(outline))
        return false;
    // A handler may select a row, click a group or pass the event to the window, and the tab must
    // outlive whatever follows from that.
    auto protect = ns::protect(this);
    for (const KeyRow& key : kKeyTable)
        if (key.code == event.keyCode())
            return key.handler(*this, outline, event);
    return false;
}

// Uses the same rule as selection, so the arrow keys cannot put the hover on a row that would then
// refuse to be selected.
bool KLContactsMgr::isNavigableRow(ns::OutlineView* outline, long row)
{
    ns::Object* item = outline->itemAtRow(row);
    return item && shouldSelectItem(outline, item);
}

// Looks for the next row that can be selected, wrapping around at the ends. The walk starts from
// the hovered row, else from the selected one, else from row 0, and does not offer the starting
// row itself. A list with a single row therefore gives null.
ns::TreeNode* KLContactsMgr::stepHoverNode(ns::OutlineView* outline, bool forward)
{
    if (!isContactsOutline(outline) && !isChannelOutline(outline))
        return nullptr;
    const long rows = outline->numberOfRows();
    if (rows < 1)
        return nullptr;
    KLIMTrackingScrollView* scroll = scrollViewOf(outline);
    long start = scroll ? scroll->hoveredRow() : -1;
    if (start < 0)
        start = outline->selectedRow();
    if (start < 0)
        start = 0;
    // Adding the row count keeps the remainder from going negative on the way up. With 5 rows,
    // going down from row 4 gives 5 % 5 = 0, then 1, 2 and 3; going up from row 0 gives (0 - 1 +
    // 5) % 5 = 4, then 3, 2 and 1.
    for (long i = (forward ? start + 1 : start - 1 + rows) % rows; i != start; i = (forward ? i + 1 : i - 1 + rows) % rows) {
        if (isNavigableRow(outline, i))
            return dynamic_cast<ns::TreeNode*>(outline->itemAtRow(i));
    }
    return nullptr;
}

ns::TreeNode* KLContactsMgr::nextHoverSelectNodeInOutlineView(ns::OutlineView* outline)
{
    return stepHoverNode(outline, true);
}

ns::TreeNode* KLContactsMgr::previousHoverSelectNodeInOutlineView(ns::OutlineView* outline)
{
    return stepHoverNode(outline, false);
}

// Gives onLeft the row to jump to. The result is null when nothing is hovered, when the data
// source is not there, or when the hovered node is at the top level.
ns::TreeNode* KLContactsMgr::currentHoverSelectedParentNodeInOutlineView(ns::OutlineView* outline)
{
    if ((!isContactsOutline(outline) && !isChannelOutline(outline)) || outline->numberOfRows() < 1)
        return nullptr;
    KLIMTrackingScrollView* scroll = scrollViewOf(outline);
    const long hovered = scroll ? scroll->hoveredRow() : -1;
    auto* item = hovered >= 0 && hovered < outline->numberOfRows()
                     ? dynamic_cast<ns::TreeNode*>(outline->itemAtRow(hovered))
                     : nullptr;
    if (!item)
        return nullptr;
    ns::TreeNode* root = isContactsOutline(outline) ? (contactsDataSource_ ? contactsDataSource_->rootContactsNode() : nullptr)
                                                    : (channelDataSource_ ? channelDataSource_->rootChannelNode() : nullptr);
    if (!root)
        return nullptr;
    // The tree keeps parents: a node's parent is the child that holds it.
    ns::TreeNode* parent = item->parentNode();
    // The root is not a row of the outline, so a parent equal to it is reported as none.
    if (!parent || parent == root)
        return nullptr;
    return parent;
}

// When a list receives the keyboard focus without a valid selection, a first row is selected so
// that the keys have a place to start. An existing selection is kept, and its cell is redrawn.
void KLContactsMgr::outlineViewBecomeFirstResponse(ns::OutlineView* outline, bool became)
{
    if (!became || !outline || !outline->window() || outline->numberOfRows() < 1)
        return;
    const long rows = outline->numberOfRows();
    if (outline->selectedRow() < 0 || outline->selectedRow() >= rows) {
        if (isContactsOutline(outline)) {
            selectRow(outline, 0);
        } else if (isChannelOutline(outline) && channelDataSource_) {
            ns::TreeNode* root = channelDataSource_->rootChannelNode();
            const size_t sections = root ? root->childCount() : 0;
            for (size_t index = 0; index < sections; ++index) {
                ns::TreeNode* section = root->childAt(index);
                // Empty sections are passed over: with sections of 0 and 3 channels, the first
                // channel of the second section is chosen. The search ends at the first section
                // that has channels, even if that channel has no row in the outline, and then
                // nothing is selected.
                if (section->childCount() == 0)
                    continue;
                const long row = outline->rowForItem(section->childAt(0));
                if (row >= 0 && row < rows)
                    selectRow(outline, row);
                break;
            }
        }
    }
    // The row is read again because selectRow may just have changed it.
    const long selected = outline->selectedRow();
    if (KLBaseTableCellView* cell = existingCell(outline, selected))
        cell->updateUI();
}

// Key focus follows the hover: the answer is the hover flag of the row's model, so moving the
// hover also moves which row may take the focus. Action items and unknown objects answer false.
bool KLContactsMgr::outlineViewShouldBecomeKeyView(KLNOutlineView*, ns::Object* item)
{
    ns::Object* object = objectOfNode(item);
    if (auto* contact = dynamic_cast<KLContactsInfo*>(object))
        return contact->isHoverSelected;
    if (auto* group = dynamic_cast<KLContactsGroupInfo*>(object))
        return group->isHoverSelected;
    if (auto* channel = dynamic_cast<KLChannelInfo*>(object))
        return channel->isHoverSelected;
    return false;
}
