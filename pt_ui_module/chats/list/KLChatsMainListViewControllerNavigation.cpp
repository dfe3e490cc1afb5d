// The chat list's interaction: what may be selected and what selecting
// does, the hover cursor of the keyboard and the pointer, the group
// headers, the right-click menu, the scrolling that keeps the selected or
// hovered row in a good place, narrow mode and the list's colours.
//
// Rows are found through the outline's own index (rowForItem) and views
// are only looked up, never made, so none of this builds rows off screen.
#include "chats/list/KLChatsMainListViewController.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionCellView.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLFirstUseView.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

using NavRow = KLChatsSessionHeadInfo;

// What a focused header hands back with its key.
constexpr const char* kChatNavGroupInfoKey = "groupCellInfo";
constexpr const char* kChatNavGroupEventKey = "groupCellEvent";

bool chatNavVoiceOverRunning()
{
    return ns::Application::shared().isVoiceOverRunning();
}

ns::TreeNode* chatNavNodeOf(const ns::Value& value)
{
    // Gives null for a value that holds no object or holds something other than a tree node. The
    // expand and collapse handlers then find no model and return.
    return value.isObject() ? dynamic_cast<ns::TreeNode*>(value.objectValue().get()) : nullptr;
}

} // namespace

// --- Tree walking ---------------------------------------------------------------------------------

size_t KLChatsMainListViewController::siblingIndex(const ns::TreeNode* node) const
{
    ns::TreeNode* parent = node ? node->parentNode() : nullptr;
    if (!parent)
        return ns::NotFound;
    // A group's shown rows follow its header: the rows give the place at once.
    if (outlineView_) {
        const long row = outlineView_->rowForItem(node);
        const long header = row >= 0 ? outlineView_->rowForItem(parent) : -1;
        // With the header at row 5 and the node at row 8, the index is 8 - 5 - 1 = 2. The child at
        // that index is compared with the node before the result is trusted; if the outline and
        // the tree disagree, the slower search below decides.
        if (row >= 0 && header >= 0 && row > header && parent->childAt(size_t(row - header - 1)) == node)
            return size_t(row - header - 1);
    }
    return parent->indexOfChild(node);
}

bool KLChatsMainListViewController::isGroupOpen(ns::TreeNode* groupNode) const
{
    // The outline knows best while it shows the header. Otherwise the model's flag answers, which
    // outlineViewItemDidExpand and outlineViewItemDidCollapse keep up to date.
    if (outlineView_ && outlineView_->rowForItem(groupNode) >= 0)
        return outlineView_->isItemExpanded(groupNode);
    const NavRow* info = infoOf(groupNode);
    return info && info->isExpanded;
}

ns::TreeNode* KLChatsMainListViewController::adjacentGroup(const ns::TreeNode* groupNode, int direction) const
{
    // Returns null at either end of the list and for a node that is not a group of this tree, so
    // walking stops there and does not wrap round.
    const auto groups = dataNode_->childNodes();
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i] != groupNode)
            continue;
        if (direction < 0)
            return i > 0 ? groups[i - 1] : nullptr;
        return i + 1 < groups.size() ? groups[i + 1] : nullptr;
    }
    return nullptr;
}

// Steps through the list as it is seen from top to bottom: an open header leads to its first row,
// a closed or empty one to the next header, and the last row of a group to the next header. Null
// means the end of the list.
ns::TreeNode* KLChatsMainListViewController::nextNodeOfNode(ns::TreeNode* node) const
{
    const NavRow* info = infoOf(node);
    if (!info)
        return nullptr;
    if (info->isGroupItem()) {
        if (node->childCount() > 0 && isGroupOpen(node))
            return node->childAt(0);
        return adjacentGroup(node, 1);
    }
    ns::TreeNode* group = node->parentNode();
    if (!group)
        return nullptr;
    const size_t index = siblingIndex(node);
    if (index != ns::NotFound && index + 1 < group->childCount())
        return group->childAt(index + 1);
    return adjacentGroup(group, 1);
}

// The mirror of nextNodeOfNode: a group's first row leads up to its own header, and a header leads
// to the last row of the group above if that is open, or to that group's header if it is closed or
// empty.
ns::TreeNode* KLChatsMainListViewController::previewNodeOfNode(ns::TreeNode* node) const
{
    const NavRow* info = infoOf(node);
    if (!info)
        return nullptr;
    if (info->isGroupItem()) {
        ns::TreeNode* previous = adjacentGroup(node, -1);
        if (!previous || previous->childCount() == 0)
            return previous;
        return isGroupOpen(previous) ? previous->childAt(previous->childCount() - 1) : previous;
    }
    ns::TreeNode* group = node->parentNode();
    if (!group)
        return nullptr;
    const size_t index = siblingIndex(node);
    return index != ns::NotFound && index > 0 ? group->childAt(index - 1) : group;
}

// --- Drawing selection and hover ------------------------------------------------------------------

void KLChatsMainListViewController::updateNode(ns::TreeNode* node, bool toBeSelected)
{
    NavRow* info = infoOf(node);
    if (!info)
        return;
    // The model is marked even when the row has no view, so the state is not lost for rows off
    // screen. The lookup of the cell does not create one.
    info->isSelected = toBeSelected;
    if (auto* cell = dynamic_cast<KLChatsSessionCellView*>(cellViewForNode(node)))
        cell->setSelected(toBeSelected);
}

// Takes a row number where updateNode takes a node, because hover follows positions. A negative
// row, which stands for "none", is ignored.
void KLChatsMainListViewController::updateRow(long row, bool toBeHovered)
{
    if (row < 0 || !outlineView_)
        return;
    NavRow* info = infoOf(dynamic_cast<ns::TreeNode*>(outlineView_->itemAtRow(row)));
    if (!info)
        return;
    info->isHovered = toBeHovered;
    if (auto* cell = dynamic_cast<KLChatsSessionCellView*>(outlineView_->viewAtColumn(0, row, false)))
        cell->setHovered(toBeHovered);
}

void KLChatsMainListViewController::outlineViewHoverRow(ns::OutlineView*, const ns::Value& row)
{
    updateRow(long(row.toInt64()), true);
}

void KLChatsMainListViewController::outlineViewUnhoverRow(ns::OutlineView*, const ns::Value& row)
{
    updateRow(long(row.toInt64()), false);
}

ns::TreeNode* KLChatsMainListViewController::hoverNode() const
{
    if (!scrollView_ || !outlineView_)
        return nullptr;
    // The scroll view keeps the hovered position, and the node is looked up afresh on each call.
    // After rows have moved, this gives whatever now stands at that position.
    const long row = scrollView_->hoveredRow();
    return row >= 0 ? dynamic_cast<ns::TreeNode*>(outlineView_->itemAtRow(row)) : nullptr;
}

ns::TableRowView* KLChatsMainListViewController::getTableRowViewByRow(long row) const
{
    // The range is checked here so that callers can pass the -1 of rowForItem straight in and get
    // null back.
    if (!outlineView_ || row < 0 || row >= outlineView_->numberOfRows())
        return nullptr;
    return outlineView_->rowViewAtRow(row, false);
}

// --- Selecting ----------------------------------------------------------------------------------------

bool KLChatsMainListViewController::shouldSelectItem(ns::OutlineView*, ns::Object* item)
{
    // Runs before the selection changes and does more than answer: it clears the search text, or
    // records the row being left for applySelectionChange to use afterwards. The order matters,
    // since a search result must not overwrite the recorded rows.
    auto* node = dynamic_cast<ns::TreeNode*>(item);
    const bool searching = !searchKey.empty();
    // 1.
    if (!node) {
        if (searching)
            searchFieldCtrl()->clearText();
        return false;
    }
    // 2. Screen-reader users may land on headers.
    const NavRow* info = infoOf(node);
    if (info && (info->isGroupItem() || info->isTempItem())) {
        if (searching)
            searchFieldCtrl()->clearText();
        // A header let through for a screen reader can be selected in the outline but is not
        // opened as a session: applySelectionChange turns back group and temporary items.
        return chatNavVoiceOverRunning();
    }
    // 3.
    if (searching) {
        // Reloading is switched off before the pick goes through, and the picked id is stored.
        // applySelectionChange switches it on again once the session has been opened.
        searchFieldCtrl()->shouldReload = false;
        lastSelectedSearchSessionID = info ? info->sessionID : std::string();
        return true;
    }
    // 4.
    if (node == selectedItem())
        return false;
    // 5.
    previewSelectedNode_.reset();
    otherGroupPreviewSelectedNode_.reset();
    if (ns::TreeNode* current = selectedItem()) {
        // Two records of the row being left: this one takes it from whichever group it is in,
        // while previewSelectedNode_ takes it only if it is an ordinary recent chat. Only the
        // latter needs to find a new place in the sorted recent chats.
        otherGroupPreviewSelectedNode_ = ns::protect(current);
        const NavRow* old = infoOf(current);
        if (old && old->type != NavRow::kNewChatRow && old->underType == NavRow::kUnderRecent)
            previewSelectedNode_ = ns::protect(current);
    }
    return true;
}

void KLChatsMainListViewController::outlineViewSelectionDidChange(const ns::Notification&)
{
    applySelectionChange();
}

void KLChatsMainListViewController::applySelectionChange()
{
    // Opening a session runs code elsewhere that may let go of this controller, so it is held
    // until the handler ends.
    auto protect = ns::protect(this);
    // 1. Only a result the user picked opens: a selection the outline
    // dropped when the results were reloaded is no pick.
    if (!searchKey.empty()) {
        const long picked = outlineView_ ? outlineView_->selectedRow() : -1;
        ns::Object* item = picked >= 0 ? outlineView_->itemAtRow(picked) : nullptr;
        // Compares by identity with the current results. With no row selected the item is null and
        // matches no result node, so a selection lost in a reload ends here.
        if (std::none_of(searchResult.begin(), searchResult.end(),
                         [item](const ns::Ref<ns::TreeNode>& result) { return result.get() == item; }))
            return;
        KLChatsSearchFieldCtrl* field = searchFieldCtrl();
        // The text goes first, then the stored pick is opened, and only after that are reloading
        // switched on again and the stored id cleared. Clearing the id earlier would lose which
        // result was picked.
        field->clearText();
        openSelectedSearchSession();
        field->shouldReload = true;
        lastSelectedSearchSessionID.clear();
        return;
    }
    // 2.
    if (!outlineView_)
        return;
    const long row = outlineView_->selectedRow();
    ns::TreeNode* node = row >= 0 ? dynamic_cast<ns::TreeNode*>(outlineView_->itemAtRow(row)) : nullptr;
    const NavRow* info = infoOf(node);
    // Besides headers, this stops the case where the outline reports the row that is already
    // selected, for instance when selectNode is called for it again. It also stops an empty
    // selection, such as the one deselectAll leaves in updateToNarrowModel.
    if (!node || (info && (info->isGroupItem() || info->isTempItem())) || node == selectedItem())
        return;
    // 3. Setting selectedItem shows the session in the tab.
    const ns::Ref<ns::TreeNode> keep = ns::protect(node);
    // A real pick beats both remembered ones: the session waiting to be restored after login,
    // which selectLastOpenSession would prefer, and the row parked on entering narrow mode, which
    // would come back on leaving it.
    previewLoginSelectedSessionID.clear();
    lastSelectedItem_.reset();
    setSelectedItem(keep);
    // 4.
    if (otherGroupPreviewSelectedNode_ && otherGroupPreviewSelectedNode_ != previewSelectedNode_)
        updateCellDraftInfoByNode(otherGroupPreviewSelectedNode_.get());
    otherGroupPreviewSelectedNode_.reset();
    // 5.
    relocateNewChatInRecentChats();
    // 6. The row left moves to its sorted place once this event is over.
    if (ns::Ref<ns::TreeNode> left = previewSelectedNode_) {
        // The row left shows its draft at once, but its move has to wait, since changing the
        // outline's rows inside its own selection callback would disturb the selection in
        // progress. The block holds only a weak reference, so it does nothing if the controller
        // has gone by then.
        updateCellDraftInfoByNode(left.get());
        updateCellByNode(left.get());
        const ns::Weak<ns::Object> weak = weak_from_this();
        ns::RunLoop::main().async([weak] {
            if (auto self = std::static_pointer_cast<KLChatsMainListViewController>(weak.lock()))
                self->relocateCurrentSessionInRecentChats();
        });
    }
}

// Selects a row from code. True means that the row was found in the outline and passed on to it;
// false means that the node is null, has no group outside a search, or is not shown, and
// sessionStarredChange then sets the selection on the model itself.
bool KLChatsMainListViewController::selectNode(ns::TreeNode* node)
{
    if (!node)
        return false;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> keep = ns::protect(node);
    if (searchKey.empty()) {
        ns::TreeNode* group = parentNodeForItem(node);
        if (!group)
            return false;
        // A row in a closed group has no position in the outline, so its group is opened before
        // the row is looked up. During a search this step is skipped.
        if (outlineView_ && outlineView_->rowForItem(group) >= 0 && !outlineView_->isItemExpanded(group))
            outlineView_->expandItem(group);
    }
    if (!outlineView_)
        return false;
    const long row = outlineView_->rowForItem(node);
    if (row < 0)
        return false;
    // The outline posts no change for a row it already holds selected alone.
    if (outlineView_->isRowSelected(row) && outlineView_->numberOfSelectedRows() == 1)
        applySelectionChange();
    else
        outlineView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    // The outline is tested again because the selection handlers have run in between.
    if (isAutoScrollAfterSelected && outlineView_)
        outlineView_->scrollRowToVisible(row);
    return true;
}

bool KLChatsMainListViewController::selectSessionWithSessionID(const std::string& sessionId,
                                                               const std::string& parentId)
{
    // The group is named because the same session can stand in more than one group, such as
    // starred and apps. An unknown session gives a null node, which selectNode answers with false.
    ns::TreeNode* group = getGroupNodeByID(parentId);
    return group && selectNode(getNodeByID(sessionId, group, nullptr));
}

// Points the selection at a row of the current tree after rows were loaded or rebuilt. It only
// writes the model: it neither selects in the outline nor goes through setSelectedItem, so it does
// not open the session again.
bool KLChatsMainListViewController::selectLastOpenSession()
{
    logCall("selectLastOpenSession");
    const NavRow* selected = infoOf(selectedItem());
    if (previewLoginSelectedSessionID.empty() && !selectedItem())
        return false;
    ns::TreeNode* winner = nullptr;
    ns::TreeNode* sameAsSelected = nullptr;
    for (ns::TreeNode* group : dataNode_->childNodes()) {
        // The session remembered from login wins in whichever group it is found first, and ends
        // the search. If it is in none of them, the id stays stored for a later call, and the old
        // selection is matched instead.
        if (!previewLoginSelectedSessionID.empty())
            if (ns::TreeNode* row = getNodeByID(previewLoginSelectedSessionID, group, nullptr)) {
                winner = row;
                break;
            }
        // The id alone is not enough, since a session may be listed in two groups. The row must
        // also be of the same group kind as the one selected before.
        if (selected && !sameAsSelected)
            if (ns::TreeNode* row = getNodeByID(selected->sessionID, group, nullptr);
                row && infoOf(row)->underType == selected->underType)
                sameAsSelected = row;
    }
    if (winner)
        previewLoginSelectedSessionID.clear();
    else
        winner = sameAsSelected;
    if (!winner)
        return false;
    infoOf(winner)->isSelected = true;
    selectedItem_.set(ns::protect(winner));
    return true;
}

// --- The hover cursor ------------------------------------------------------------------------------------

void KLChatsMainListViewController::hoverIndex(bool up)
{
    if (!outlineView_ || !scrollView_)
        return;
    auto protect = ns::protect(this);
    // 1, 2.
    ns::TreeNode* start = hoverNode();
    if (!start)
        start = selectedItem();
    ns::TreeNode* target = nullptr;
    if (!start) {
        // With neither a hovered nor a selected row, both arrow keys land on the same place: the
        // first row of the first group that has one. That group is opened first, or the row would
        // have no position.
        for (ns::TreeNode* group : dataNode_->childNodes()) {
            if (group->childCount() == 0)
                continue;
            if (!outlineView_->isItemExpanded(group))
                outlineView_->expandItem(group);
            target = group->childAt(0);
            break;
        }
    } else {
        // 3.
        target = up ? previewNodeOfNode(start) : nextNodeOfNode(start);
    }
    if (!target)
        return;
    const ns::Ref<ns::TreeNode> keep = ns::protect(target);
    const long row = outlineView_->rowForItem(target);
    if (row < 0)
        return;
    // 4. In the outline's flipped coordinates.
    const ns::Rect visible = outlineView_->visibleRect();
    const ns::Rect rect = outlineView_->rectOfRow(row);
    const double bottom = visible.origin.y + visible.size.height;
    bool scrolled = false;
    if (rect.origin.y + rect.size.height > bottom - kHoverBottomMargin) {
        // The asked-for rectangle is as tall as the visible part, so its top becomes the new top.
        // Its bottom is then at the row's top plus kHoverBottomMargin, which leaves that much room
        // for the row and what follows it.
        outlineView_->scrollRectToVisible(
            ns::Rect(rect.origin.x, rect.origin.y + kHoverBottomMargin - visible.size.height, rect.size.width,
                     visible.size.height));
        scrolled = true;
    } else if (rect.origin.y < visible.origin.y + kHoverTopMargin) {
        outlineView_->scrollRectToVisible(
            ns::Rect(rect.origin.x, rect.origin.y - kHoverTopMargin, rect.size.width, visible.size.height));
        scrolled = true;
    }
    // Scrolling shifts the rows under a resting pointer, so the target row is also handed to the
    // delayed hover and not just hovered directly at the end.
    if (scrolled && scrollView_)
        scrollView_->delayHoverRow(row);
    // 5. Further keys go to the header.
    if (const NavRow* info = infoOf(target); info && info->isGroupItem() && outlineView_)
        if (auto* header = dynamic_cast<KLChatsGroupCellView*>(outlineView_->viewAtColumn(0, row, false)))
            kl_view::makeFirstResponderIfPossible(header);
    // 6.
    if (scrollView_)
        scrollView_->hoverRow(row);
}

// --- Keys --------------------------------------------------------------------------------------------------

bool KLChatsMainListViewController::processOutlineView(KLNOutlineView* outline, ns::Event& event)
{
    if (!outline)
        return false;
    auto protect = ns::protect(this);
    const uint16_t code = event.keyCode();
    if (code == ns::KeyCode::DownArrow || code == ns::KeyCode::UpArrow) {
        // hoverIndex gives the focus to a header it lands on. The next arrow key takes it back
        // here before moving on, so that the header does not keep it while the cursor stands on an
        // ordinary row.
        if (ns::Window* window = outline->window(); window && window->firstResponder() != outline)
            window->makeFirstResponder(outline);
        hoverIndex(code == ns::KeyCode::UpArrow);
        return true;
    }
    if (code != ns::KeyCode::Return && code != ns::KeyCode::Space)
        return false;
    const long row = scrollView_ ? scrollView_->hoveredRow() : -1;
    ns::TreeNode* node = hoverNode();
    // Pressing the key may change the tree, so the node and the model it carries are held until
    // the end.
    const ns::Ref<ns::TreeNode> keep = node ? ns::protect(node) : nullptr;
    NavRow* info = infoOf(node);
    if (info && info->isGroupItem()) {
        if (row >= 0 && row < outline->numberOfRows() && outline->viewAtColumn(0, row, false))
            clickGroupCellWithInfo(info);
        return false;
    }
    // A focused control of the row takes the key.
    auto* cell = row >= 0 ? dynamic_cast<KLChatsSessionCellView*>(outline->viewAtColumn(0, row, false)) : nullptr;
    // Must come before the selection: if a control inside the row has the focus, the key works
    // that control and must not open the session too.
    if (cell && cell->doEnter())
        return false;
    if (!info)
        return false;
    return selectNode(node);
}

void KLChatsMainListViewController::takeOverGroupCellKeyEventWithInfo(const ns::Dict& dict)
{
    // A focused header receives the keys in place of the outline and passes them on here with its
    // own model. Both entries are checked, since the dictionary's content is not typed.
    const ns::Value& infoValue = ns::valueFor(dict, kChatNavGroupInfoKey);
    const ns::Value& eventValue = ns::valueFor(dict, kChatNavGroupEventKey);
    auto info = infoValue.isObject() ? infoValue.objectAs<NavRow>() : nullptr;
    auto event = eventValue.isObject() ? eventValue.objectAs<ns::Event>() : nullptr;
    if (!info || !info->isGroupItem() || !event || !outlineView_)
        return;
    auto protect = ns::protect(this);
    // The header is found by its group type and hovered first, because processOutlineView acts on
    // the hovered row and not on the model it was handed.
    ns::TreeNode* group = getGroupNodeByType(info->type);
    const long row = group ? outlineView_->rowForItem(group) : -1;
    if (row < 0)
        return;
    if (scrollView_)
        scrollView_->hoverRow(row);
    processOutlineView(outlineView_.get(), *event);
}

// --- The pointer ------------------------------------------------------------------------------------------

void KLChatsMainListViewController::updateWhenMouseMove(ns::Event*)
{
    if (!outlineView_ || !outlineView_->window())
        return;
    const long row = outlineView_->rowAtPoint(kl_view::mouseLocationInView(outlineView_.get()));
    if (row < 0)
        return;
    const NavRow* info = infoOf(dynamic_cast<ns::TreeNode*>(outlineView_->itemAtRow(row)));
    // Rows other than one-to-one chats and My Notes do not react here. The cell is told only if it
    // already has a view.
    if (!info || info->isGroupItem() || (info->type != NavRow::kOneToOne && info->type != NavRow::kMyNotes))
        return;
    if (auto* cell = dynamic_cast<KLChatsSessionCellView*>(outlineView_->viewAtColumn(0, row, false)))
        cell->onMouseEntered();
}

void KLChatsMainListViewController::outlineViewRightMouseDown(KLNOutlineView* outline, ns::Point point)
{
    if (!outline)
        return;
    const long row = outline->rowAtPoint(point);
    if (row < 0)
        return;
    const NavRow* info = infoOf(dynamic_cast<ns::TreeNode*>(outline->itemAtRow(row)));
    if (!info || info->isSearchInfo || info->isGroupItem() || info->sessionID.empty())
        return;
    // Closing is offered only for a recent chat without unread messages. A starred session or an
    // app is not closable from here even when it is fully read.
    const bool canClose = !info->hasUnread && info->underType == NavRow::kUnderRecent;
    sessionMenuImpl()->showSession(info->sessionID, outline, point, canClose);
}

std::optional<std::vector<ns::Ref<ns::View>>>
KLChatsMainListViewController::outlineViewCanBecomeKeyViews(KLNOutlineView* outline)
{
    // Collects the views that the keyboard focus may visit, in this order: hovered row, starred
    // header, recent header, apps header. A wrong or missing outline gives an empty list and not
    // nullopt.
    std::vector<ns::Ref<ns::View>> views;
    if (!outline || outline != outlineView_.get())
        return views;
    auto add = [&views](ns::View* view) {
        if (view)
            views.push_back(ns::protect(view));
    };
    if (scrollView_)
        add(getTableRowViewByRow(scrollView_->hoveredRow()));
    if (ns::TreeNode* starred = getGroupNodeByType(kGroupStarred)) {
        const long row = outline->rowForItem(starred);
        const ns::Range shown = outline->rowsInRect(outline->visibleRect());
        ns::TableRowView* rowView = getTableRowViewByRow(row);
        // The visible rows are a half-open range: location 3 and length 10 cover rows 3 to 12. The
        // test for a negative row comes first, since -1 cast to size_t would be a huge number.
        if (row >= 0 && size_t(row) >= shown.location && size_t(row) < shown.location + shown.length && rowView &&
            rowView->window() && rowView->window()->isVisible())
            add(rowView);
    }
    const std::pair<uint64_t, const ns::Ref<KLChatsGroupCellView>*> floating[] = {
        {kGroupRecent, &floatRecentView_},
        {kGroupApps, &floatAppView_},
    };
    for (const auto& [type, header] : floating) {
        // While a floating header is on show it stands for its group, and the real header row is
        // left out, so one group is not visited twice.
        if (*header && !(*header)->isHidden()) {
            add(header->get());
            continue;
        }
        if (ns::TreeNode* group = getGroupNodeByType(type))
            add(getTableRowViewByRow(outline->rowForItem(group)));
    }
    return views;
}

// --- Group headers ------------------------------------------------------------------------------------------

bool KLChatsMainListViewController::isGroupItem(ns::OutlineView*, ns::Object* item)
{
    // An item that is not a tree node has no model and so counts as no group. The expand and
    // collapse questions below rest on this answer too.
    const NavRow* info = infoOf(dynamic_cast<const ns::TreeNode*>(item));
    return info && info->isGroupItem();
}

bool KLChatsMainListViewController::shouldExpandItem(ns::OutlineView* outline, ns::Object* item)
{
    return isGroupItem(outline, item);
}

bool KLChatsMainListViewController::shouldCollapseItem(ns::OutlineView* outline, ns::Object* item)
{
    return isGroupItem(outline, item);
}

void KLChatsMainListViewController::expandOrCollapseGroupCellWithInfo(KLChatsSessionHeadInfo* info)
{
    if (!info || !info->isGroupItem() || !outlineView_)
        return;
    // The group is looked up in the tree by id, so the model passed in need not be the object the
    // tree itself holds.
    ns::TreeNode* group = getGroupNodeByID(info->sessionID);
    if (!group)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> keep = ns::protect(group);
    if (outlineView_->isItemExpanded(group)) {
        outlineView_->collapseItem(group);
    } else {
        outlineView_->expandItem(group);
        // Up to two of its rows come into view.
        const long header = outlineView_->rowForItem(group);
        // Counted after expanding, so the new rows are included. With the header at row 7 of 9
        // rows, row 9 does not exist and row 8 is scrolled to; with 10 rows or more it is row 9.
        const long rows = outlineView_->numberOfRows();
        if (header >= 0)
            outlineView_->scrollRowToVisible(header + 2 < rows ? header + 2 : header + 1 < rows ? header + 1 : header);
    }
    // Rows have moved up or down, so another one may now be at the hovered position.
    updateHoverCell();
}

void KLChatsMainListViewController::clickGroupCellWithInfo(KLChatsSessionHeadInfo* info)
{
    if (!info || !info->isGroupItem() || !outlineView_)
        return;
    auto protect = ns::protect(this);
    // The id may be null for a type that is not a group, and a null pointer must not be turned
    // into a string, hence the empty one in its place. A group that is found is toggled with the
    // tree's own model.
    if (ns::TreeNode* group = getGroupNodeByID(groupIDForType(info->type) ? groupIDForType(info->type) : "")) {
        expandOrCollapseGroupCellWithInfo(infoOf(group));
        delayUpdateUnreadMessagesReminder();
        return;
    }
    ns::TreeNode* node = getGroupNodeByID(info->sessionID);
    if (!node)
        node = getNodeByID(info->sessionID);
    const long row = node ? outlineView_->rowForItem(node) : -1;
    // The last row is left alone as well, since nothing follows it that could be brought into
    // view: with 12 rows, row 11 already returns.
    if (row < 0 || row >= outlineView_->numberOfRows() - 1)
        return;
    // The header's row at the top of the visible part.
    const ns::Rect rect = outlineView_->rectOfRow(row);
    outlineView_->scrollRectToVisible(
        ns::Rect(rect.origin.x, rect.origin.y, rect.size.width, outlineView_->visibleRect().size.height));
}

void KLChatsMainListViewController::outlineViewItemDidExpand(const ns::Notification& notification)
{
    ns::TreeNode* node = chatNavNodeOf(notification["NSObject"]);
    NavRow* info = infoOf(node);
    if (!info)
        return;
    // Recorded before the calls that follow, so that they see the new state. reloadList uses the
    // flag to open groups again, and isGroupOpen falls back on it.
    info->isExpanded = true;
    updateGroupCellUnreadCount(node);
    updateGroupSendErrorStatusWithGroupNode(node);
    delayUpdateUnreadMessagesReminder();
    delayUpdateFloatBottomViewVisableState();
}

void KLChatsMainListViewController::outlineViewItemDidCollapse(const ns::Notification& notification)
{
    ns::TreeNode* node = chatNavNodeOf(notification["NSObject"]);
    NavRow* info = infoOf(node);
    if (!info)
        return;
    info->isExpanded = false;
    updateGroupCellUnreadCount(node);
    updateGroupSendErrorStatusWithGroupNode(node);
    delayUpdateUnreadMessagesReminder();
    delayUpdateFloatBottomViewVisableState();
}

// --- Menus ----------------------------------------------------------------------------------------------------

void KLChatsMainListViewController::menuWillShow(KLHMenu*)
{
    // Paired with menuDidClosed: the flag set here is taken back only there, so a new way of
    // showing a menu has to send both calls.
    if (scrollView_)
        scrollView_->setStopForMenuPopup(true);
}

void KLChatsMainListViewController::menuDidClosed(KLHMenu*)
{
    if (scrollView_)
        scrollView_->setStopForMenuPopup(false);
}

// --- Placing the selected row ------------------------------------------------------------------------------

void KLChatsMainListViewController::scrollSelectedSessionToVisible()
{
    const long row = outlineView_ && selectedItem() ? outlineView_->rowForItem(selectedItem()) : -1;
    if (row >= 0)
        outlineView_->scrollRowToVisible(row);
}

void KLChatsMainListViewController::delayScrollSelectedRowToRightPlace()
{
    logCall("delayScrollSelectedRowToRightPlace");
    // Cancels a scroll still waiting under the same name, so several requests in a row lead to one
    // scroll, timed from the last.
    ns::cancelPerforms(this, kRightPlaceName);
    ns::perform(this, kRightPlaceName, kRightPlaceDelay, [this] { scrollSelectedRowToRightPlace(); });
}

void KLChatsMainListViewController::scrollSelectedRowToTheRightPlace(bool fixed)
{
    const long row = outlineView_ && selectedItem() ? outlineView_->rowForItem(selectedItem()) : -1;
    if (row < 0)
        return;
    const ns::Rect rect = outlineView_->rectOfRow(row);
    if (fixed) {
        // With fixed set, the row's top comes to stand kHoverBottomMargin below the top of the
        // visible part, wherever the pointer is.
        outlineView_->scrollPoint(ns::Point(rect.origin.x, rect.origin.y - kHoverBottomMargin));
        return;
    }
    if (!scrollView_)
        return;
    const ns::Point pointer = scrollView_->mouseLocationInView();
    const ns::Rect bounds = scrollView_->bounds();
    if (!ns::pointInRect(pointer, bounds))
        return;
    // The scroll view counts y upwards: its top is the bounds' far edge.
    const double fromTop = scrollView_->isFlipped() ? pointer.y - bounds.origin.y
                                                    : bounds.origin.y + bounds.size.height - pointer.y;
    // The row is placed near the pointer. With the pointer 100 below the top, the offset is 70 and
    // the row starts 30 above it. Nearer to the top than that allows, at 20, the offset is 30 and
    // the row starts 10 below the pointer.
    const double offset = fromTop > 40 ? fromTop - 30 : fromTop + 10;
    outlineView_->scrollPoint(ns::Point(rect.origin.x, rect.origin.y - offset));
}

// --- Narrow mode and colours ------------------------------------------------------------------------------------

void KLChatsMainListViewController::updateToNarrowModel(bool narrow)
{
    if (narrow == isNarrowModel)
        return;
    auto protect = ns::protect(this);
    logCall("updateToNarrowModel", {KLChatCallLog::flag(narrow)});
    isNarrowModel = narrow;
    if (narrow) {
        // Narrow mode shows no selected row, so the selection is taken off here and parked in
        // lastSelectedItem_. The local reference keeps the row alive while the selection is
        // cleared.
        if (ns::Ref<ns::TreeNode> selected = selectedItem_.get()) {
            if (outlineView_)
                outlineView_->deselectAll();
            if (NavRow* info = infoOf(selected.get())) {
                KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
                KLChatsSessionViewCtrl* session = chats ? chats->getSessionCtrlByID(info->sessionID) : nullptr;
                // Editing ends before the draft is read, so that the row can show the text just
                // typed.
                if (session && session->inputViewCtrl())
                    session->endInputViewEdit();
                info->updateDraftInfo();
                updateNode(selected.get(), false);
                info->isSelected = false;
                updateTabWithSessionID(info->sessionID);
            }
            lastSelectedItem_ = selected;
            selectedItem_.set(nullptr);
        }
    } else {
        // The exchange empties the parked slot while reading it, so a row is restored at most
        // once. If the user picked another row in narrow mode, applySelectionChange has already
        // emptied the slot and that pick stays.
        if (ns::Ref<ns::TreeNode> parked = std::exchange(lastSelectedItem_, nullptr)) {
            selectedItem_.set(parked);
            updateNode(parked.get(), true);
        }
        if (selectedItem())
            delayScrollSelectedRowToRightPlace();
    }
    // Runs after isNarrowModel has changed, since the colours are derived from it. Placing the
    // new-chat row and sorting come last, once the selection is settled.
    updateBackgroud();
    relocateNewChatInRecentChats();
    sortChatsList(true);
}

void KLChatsMainListViewController::updateBackgroud()
{
    logCall("updateBackgroud");
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    const bool dark = ui && ui->isDark();
    const bool narrow = isNarrowModel;
    // The shadow is missing only in the dark theme at full width; narrow mode has it in both
    // themes.
    if (firstView_)
        firstView_->setHasShadow(!(dark && !narrow));
    KLIMTrackingScrollView* scroll = scrollView();
    // At full width in the light theme the scroll view draws no background and the effect view is
    // shown instead. In the other cases it is the reverse, so the two conditions must stay
    // opposite.
    scroll->setDrawsBackground(narrow || dark);
    scroll->setBackgroundColor(narrow ? ns::Color::white()
                                      : ns::Color::rgb(43 / 255.0, 42 / 255.0, 61 / 255.0, 1));
    // Narrow mode takes precedence over the theme: narrow and dark gives 1, dark at full width 2,
    // light at full width 3.
    searchFieldCtrl()->setType(narrow ? 1 : dark ? 2 : 3);
    if (visualEffectView_)
        visualEffectView_->setHidden(narrow || dark);
    KLNOutlineView* outline = outlineView();
    outline->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    outline->setBackgroundColor(ns::Color::clear());
    outline->setIndentationMarkerFollowsCell(true);
    outline->setIndentationPerLevel(0);
    outline->setIntercellSpacing(ns::Size{0, 0});
    // Before the list is on screen there is nothing to show again, and a
    // load then would fix the column to the outline's empty width.
    if (outline->window())
        outline->reloadData();
    // The floating headers are views outside the outline, so the reload above does not reach them
    // and they are updated by hand. Either may not exist yet.
    for (KLChatsGroupCellView* header : {floatRecentView_.get(), floatAppView_.get()}) {
        if (!header)
            continue;
        header->setIsNarrowModel(narrow);
        header->updateUI();
    }
}

void KLChatsMainListViewController::reloadList()
{
    logCall("reloadList");
    if (!outlineView_)
        return;
    outlineView_->reloadData();
    // A group added without a reload shows as its model says.
    for (ns::TreeNode* group : dataNode_->childNodes())
        if (const NavRow* info = infoOf(group); info && info->isExpanded && !outlineView_->isItemExpanded(group))
            outlineView_->expandItem(group);
    // Called by hand after the groups are open, since reloading changes which rows are visible
    // without changing the frame.
    scrollViewFramDidChange(nullptr);
}

bool KLChatsMainListViewController::joinOrCreateChannelSessionWithID(const std::string& sessionId)
{
    if (sessionId.empty())
        return false;
    // Adds the row to the recent chats and does not select it. True says only that an id was
    // given, not that a row was added.
    addCellWithSessionID(sessionId, kRecentGroupID, true);
    return true;
}

// --- Neighbouring parts of the list -------------------------------------------------------------------------------

