// The session information panel as its outline's data source and delegate,
// and its pointer and keyboard handling.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoCellProtocol.h"
#include "chats/session_info/cells/KLChatsGroupInfoFileCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoGroupCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoImagesCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoNotificationCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoOptionCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoSeparatorCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoUtilInfoCellView.h"
#include "chats/session_info/cells/KLChatsProfileDetailCellView.h"
#include "chats/session_info/cells/KLChatsStarredMessageCellView.h"
#include "chats/session_info/cells/KLChatsTimedSpearatorView.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLPTUIApi.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLBaseTableCellView.h"
#include "main_window/widgets/KLBaseTableRowView.h"

#include "KCommonUI/KLExtensions.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/Notification.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <array>

namespace {

// Used both to ask the outline for a spare row view and to label a new one; the two must match or
// row views are not reused.
constexpr const char* kRowViewIdentifier = "SessionInfoRowViewIdentifier";

// The keys that open, close or run the selected row.
constexpr uint16_t kSpaceKey = 49;
constexpr uint16_t kReturnKey = 36;
constexpr uint16_t kLeftArrowKey = 123;
constexpr uint16_t kRightArrowKey = 124;
// processOutlineView lets only these codes through, so a new shortcut has to be listed here before
// any handling of it can run.
constexpr std::array<uint16_t, 4> kRowKeys = {kSpaceKey, kReturnKey, kLeftArrowKey, kRightArrowKey};

ns::TreeNode* nodeOf(ns::Object* item)
{
    return dynamic_cast<ns::TreeNode*>(item);
}

// Unwraps an outline item in two steps, tree node and then represented object. A null item, a
// foreign object or a node with another kind of value all give null, which is why callers test
// only the result.
KLChatsSessionInfoBaseInfo* rowOf(ns::Object* item)
{
    ns::TreeNode* node = nodeOf(item);
    return node ? dynamic_cast<KLChatsSessionInfoBaseInfo*>(node->representedObject().objectPointer()) : nullptr;
}

// Which cell shows a row: the first test that holds picks it.
enum class CellKind { Group, Option, Member, Separator, TimedChat, Notification, Util, File, Images, Message, Profile };

struct CellChoice {
    bool (*test)(const KLChatsSessionInfoBaseInfo&);
    // The reuse key of the cell. Rows that share it share spare cells, so it must stand for one
    // cell class only.
    const char* identifier;
    CellKind kind;
};

// Order matters, as the search stops at the first match: a header for which a later test also
// holds still gets the group cell. A new kind of row needs an entry here and a case in
// newCellOfKind.
constexpr CellChoice kCellChoices[] = {
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isGroupCell; }, "groupCellIdentifier", CellKind::Group},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isOptionsCell(); }, "optionsCellIdentifier", CellKind::Option},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isMembersCell(); }, "membersCellIdentifier", CellKind::Member},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isSeparatorCell(); }, "separatorCellIdentifier",
     CellKind::Separator},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isTimedChatCell(); }, "timedChatCellIdentifier",
     CellKind::TimedChat},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isNotificationsCell(); }, "notificationCellIdentifier",
     CellKind::Notification},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isUtilCell(); }, "loadedInfoCellIdentifier", CellKind::Util},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isFilesCell(); }, "fileCellIdentifier", CellKind::File},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isImagesCell(); }, "imageCellIdentifier", CellKind::Images},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isMessageCell(); }, "messageCellIdentifier",
     CellKind::Message},
    {[](const KLChatsSessionInfoBaseInfo& r) { return r.isProfileDetailCell(); }, "ProfileDetailCellIdentifier",
     CellKind::Profile},
};

// The pointer leads into the constant table, so it stays valid and may be kept. Null means that no
// test held, and the row then gets no view.
const CellChoice* cellChoiceFor(const KLChatsSessionInfoBaseInfo& row)
{
    for (const CellChoice& choice : kCellChoices)
        if (choice.test(row))
            return &choice;
    return nullptr;
}

ns::Ref<ns::View> newCellOfKind(CellKind kind)
{
    // There is no default case, so compilers that check enum switches can point out a kind that
    // was added without a cell.
    switch (kind) {
    case CellKind::Group:
        return ns::make<KLChatsGroupInfoGroupCellView>();
    case CellKind::Option:
        return ns::make<KLChatsGroupInfoOptionCellView>();
    case CellKind::Member:
        return ns::make<KLChatsGroupInfoMemberCellView>();
    case CellKind::Separator:
        return ns::make<KLChatsGroupInfoSeparatorCellView>();
    case CellKind::TimedChat:
        return ns::make<KLChatsTimedSpearatorView>();
    case CellKind::Notification:
        return ns::make<KLChatsGroupInfoNotificationCellView>();
    case CellKind::Util:
        return ns::make<KLChatsGroupInfoUtilInfoCellView>();
    case CellKind::File:
        return ns::make<KLChatsGroupInfoFileCellView>();
    case CellKind::Images:
        return ns::make<KLChatsGroupInfoImagesCellView>();
    case CellKind::Message: {
        auto cell = ns::make<KLChatsStarredMessageCellView>();
        // This cell needs its setup call before use; the other kinds are ready as constructed.
        cell->commonInit();
        return cell;
    }
    case CellKind::Profile:
        return ns::make<KLChatsProfileDetailCellView>();
    }
    // Reached only by a value outside the enumerators; viewForTableColumn checks for the empty
    // result.
    return {};
}

// Whether the first responder is a view inside the outline (a control of
// a cell), not the outline itself.
bool firstResponderIsInside(ns::OutlineView* outline)
{
    ns::Window* window = outline ? outline->window() : nullptr;
    auto* responder = window ? dynamic_cast<ns::View*>(window->firstResponder()) : nullptr;
    // The outline itself is excluded, as it already has the keyboard and shouldSelectItem would
    // have nothing to take back.
    return responder && responder != outline && responder->isDescendantOf(outline);
}

} // namespace

// --- Data source ------------------------------------------------------------------------------

long KLChatsSessionInfoViewCtrl::numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item)
{
    // A null item stands for the invisible root, so the top level is counted from dataNode_. An
    // item that is not a tree node counts as having no children rather than falling back to the
    // root.
    ns::TreeNode* node = item ? nodeOf(item) : dataNode_.get();
    return node ? static_cast<long>(node->childCount()) : 0;
}

ns::Ref<ns::Object> KLChatsSessionInfoViewCtrl::child(ns::OutlineView*, long index, ns::Object* item)
{
    ns::TreeNode* node = item ? nodeOf(item) : dataNode_.get();
    // The sign is tested before the cast: -1 turned into size_t would be a huge number. With 3
    // children, indexes 0 to 2 pass and 3 gives an empty result.
    if (!node || index < 0 || static_cast<size_t>(index) >= node->childCount())
        return {};
    ns::TreeNode* found = node->childAt(static_cast<size_t>(index));
    // The node belongs to the tree; the outline gets a counted reference to it.
    return ns::protect<ns::Object>(found);
}

// Only section headers open, and isGroupItem applies the same test, so the rows drawn as groups
// are the ones that expand.
bool KLChatsSessionInfoViewCtrl::isItemExpandable(ns::OutlineView*, ns::Object* item)
{
    KLChatsSessionInfoBaseInfo* info = rowOf(item);
    return info && info->isGroupCell;
}

bool KLChatsSessionInfoViewCtrl::isGroupItem(ns::OutlineView*, ns::Object* item)
{
    KLChatsSessionInfoBaseInfo* info = rowOf(item);
    return info && info->isGroupCell;
}

bool KLChatsSessionInfoViewCtrl::shouldExpandItem(ns::OutlineView*, ns::Object*)
{
    return true;
}

// Has a side effect besides answering: the row's isExpanded is cleared here, while
// clickGroupCellWithInfo sets it on opening. A condition that refuses the collapse would have to
// come before that write.
bool KLChatsSessionInfoViewCtrl::shouldCollapseItem(ns::OutlineView*, ns::Object* item)
{
    if (KLChatsSessionInfoBaseInfo* info = rowOf(item))
        info->isExpanded = false;
    return true;
}

// --- Views ---------------------------------------------------------------------------------------

ns::Ref<ns::TableRowView> KLChatsSessionInfoViewCtrl::rowViewForItem(ns::OutlineView* outline, ns::Object*)
{
    if (outline)
        if (auto reused = std::dynamic_pointer_cast<ns::TableRowView>(
                outline->makeViewWithIdentifier(kRowViewIdentifier, this)))
            return reused;
    auto rowView = ns::make<KLBaseTableRowView>();
    // Without this label the outline could not find the view again under the identifier asked for
    // above.
    rowView->setIdentifier(kRowViewIdentifier);
    return rowView;
}

ns::Ref<ns::View> KLChatsSessionInfoViewCtrl::viewForTableColumn(ns::OutlineView* outline, ns::TableColumn*,
                                                                 ns::Object* item)
{
    // Finds the row's cell kind, takes a spare cell or makes one, fills it and then has it draw.
    // One-time setup is kept apart from the per-row part, because a spare cell still carries what
    // its former row left.
    ns::TreeNode* node = nodeOf(item);
    KLChatsSessionInfoBaseInfo* info = rowOf(item);
    const CellChoice* choice = info ? cellChoiceFor(*info) : nullptr;
    // A choice exists only if info does, and info only if the node does, so the code below uses
    // both without testing again.
    if (!choice || !outline)
        return {};
    ns::Ref<ns::View> view = outline->makeViewWithIdentifier(choice->identifier, this);
    if (!view) {
        view = newCellOfKind(choice->kind);
        if (!view)
            return {};
        view->setIdentifier(choice->identifier);
        // Runs for new cells only. Anything that depends on the row belongs in setUpCellForRow, or
        // a reused cell would keep the values of the row it showed first.
        setUpNewCell(view.get(), choice->kind == CellKind::Group);
    }
    setUpCellForRow(view.get(), info);
    // The file cell is tried separately for the case that it is not an ns::TableCellView; the else
    // keeps the value from being set twice.
    if (auto* cell = dynamic_cast<ns::TableCellView*>(view.get()))
        cell->setObjectValue(node->representedObject());
    else if (auto* file = dynamic_cast<KLChatsGroupInfoFileCellView*>(view.get()))
        file->setObjectValue(node->representedObject());
    // Comes last, since updateUI has to find the row's data and object value already in place.
    sendUpdateUI(view.get());
    return view;
}

// What a cell gets once, when it is made: looks and callbacks. Callbacks
// reach the panel through a weak reference: a cell never keeps it alive.
void KLChatsSessionInfoViewCtrl::setUpNewCell(ns::View* view, bool isGroupCell)
{
    const ns::Weak<ns::Object> weak = weak_from_this();
    // Yields an empty reference once the panel is gone, and the callbacks then do nothing. While
    // one runs, the locked reference keeps the panel alive until it returns.
    auto lock = [weak] { return std::static_pointer_cast<KLChatsSessionInfoViewCtrl>(weak.lock()); };
    if (isGroupCell) {
        if (auto* group = dynamic_cast<KLChatsGroupInfoGroupCellView*>(view))
            group->setDelegate(this);
        return;
    }
    if (auto* member = dynamic_cast<KLChatsGroupInfoMemberCellView*>(view)) {
        member->setNeedShowSign(false);
        member->setNeedShowToolButtons(true);
        // Plain and hover selection get the same colour, so pointing at a selected member does not
        // change its background.
        member->setSelectedBackgroundColor(kl_color::klBlue());
        member->setHoverSelectedBackgroundColor(kl_color::klBlue());
        member->setSelectedRadius(8);
        member->setSelectedEdgeInset(ns::EdgeInsets{0, 12, 0, 12});
        member->needShowAvatarHighlight = true;
        // Starting a chat or a meeting needs only the buddy, so these two callbacks capture no
        // panel; calling and the menu go through it.
        member->chatToBuddy = [](KLBuddyAdapter* buddy) {
            if (buddy)
                KLPTUIApi::startChatByUserId(buddy->m_jID);
        };
        member->callToBuddy = [lock](KLBuddyAdapter* buddy) {
            if (auto self = lock())
                self->callToBuddy(buddy);
        };
        member->meetToBuddy = [](KLBuddyAdapter* buddy) {
            if (buddy)
                KLStartMeetingHelper::startMeetingWithFriendJid(buddy->m_jID);
        };
        // The cell arrives as its base type. If it is not a member cell the cast gives null, and
        // moreButtonClick turns that away.
        member->moreButtonAction = [lock](KLChatContactsCellView* cell, ns::Button* button) {
            if (auto self = lock())
                self->moreButtonClick(button, dynamic_cast<KLChatsGroupInfoMemberCellView*>(cell));
        };
        return;
    }
    // Defined once and copied into the file and the images cell, so both treat menus and deletion
    // alike.
    auto willShowMenu = [lock](bool shown) {
        if (auto self = lock())
            self->stopForMenuPopup(shown);
    };
    auto deleteFile = [lock](const std::string& webFileID) {
        if (auto self = lock())
            self->deleteFile(webFileID);
    };
    // Kept apart from deleteFile: this one asks the panel to take the item out of its list by file
    // id, the other asks for the file's deletion.
    auto removeFromView = [lock](const std::string& webFileID) {
        if (auto self = lock())
            self->removeItemWithFileID(webFileID);
    };
    if (auto* file = dynamic_cast<KLChatsGroupInfoFileCellView*>(view)) {
        file->selectedRadius = 8;
        file->selectedEdgeInset = ns::EdgeInsets{0, 8, 0, 8};
        file->selectedBackgroundColor = ns::Color::fromHex(0xF7F7FA);
        file->hoverSelectedBackgroundColor = ns::Color::fromHex(0xF7F7FA);
        file->chatToSession = [](const std::string& sessionID) { KLPTUIApi::startChatBySessionId(sessionID); };
        file->willShowMenu = willShowMenu;
        file->deleteFile = deleteFile;
        file->deleteFromUI = removeFromView;
        return;
    }
    // Kinds that match none of the casts, such as separators or starred messages, leave without
    // callbacks from here; the message cell gets its own in setUpCellForRow.
    if (auto* images = dynamic_cast<KLChatsGroupInfoImagesCellView*>(view)) {
        images->willShowMenu = willShowMenu;
        images->deleteFile = deleteFile;
        images->deleteFromUI = removeFromView;
    }
}

// What a cell gets each time it shows a row.
void KLChatsSessionInfoViewCtrl::setUpCellForRow(ns::View* view, KLChatsSessionInfoBaseInfo* info)
{
    // Set for reused cells too, so that a member cell carries the id of the session shown now.
    if (auto* member = dynamic_cast<KLChatsGroupInfoMemberCellView*>(view)) {
        member->setChannelId(sessionID_);
        return;
    }
    if (auto* file = dynamic_cast<KLChatsGroupInfoFileCellView*>(view)) {
        auto* row = dynamic_cast<KLChatsSessionInfoFilesInfo*>(info);
        // Assigned even when the row is of another type: null then replaces the file of the row
        // this cell showed before.
        file->itemInfo = row ? row->fileInfo : nullptr;
        file->updateUIFromFileItem();
        return;
    }
    auto* message = dynamic_cast<KLChatMsgItemView*>(view);
    auto* row = dynamic_cast<KLChatsSessionInfoMessageInfo*>(info);
    if (!message || !row)
        return;
    // The item goes in before the height callback is set, and both are renewed for each message
    // row, as a reused view still refers to the earlier message.
    message->setItem(row->messageInfo);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // Holds the panel weakly and passes on the message that changed, so the panel can find the row
    // whose height is out of date.
    message->setViewHeightDidChange([weak](KLChatMsgItemInfo* changed, bool) {
        if (auto self = std::static_pointer_cast<KLChatsSessionInfoViewCtrl>(weak.lock()))
            self->didChangeStarredMessageCellHightWithMessageInfo(changed);
    });
}

void KLChatsSessionInfoViewCtrl::sendUpdateUI(ns::View* view)
{
    // The panel's own protocol is preferred and the general base class is the fallback, so a cell
    // that has both is updated once. A null view fails both casts and nothing happens.
    if (auto* cell = dynamic_cast<KLChatsGroupInfoCellProtocol*>(view))
        cell->updateUI();
    else if (auto* base = dynamic_cast<KLBaseTableCellView*>(view))
        base->updateUI();
}

// --- Heights -------------------------------------------------------------------------------------------

double KLChatsSessionInfoViewCtrl::heightOfRowByItem(ns::OutlineView*, ns::Object* item)
{
    KLChatsSessionInfoBaseInfo* info = rowOf(item);
    // An item without row data still needs a height; it is measured with no info at the default
    // width.
    if (!info)
        return KLChatsGroupInfoBaseCellView::calculateCellHeight(nullptr, kDefaultWidth);
    // A height above 10 counts as already worked out: a stored 44 is returned at once, while 0 or
    // 10 leads to a new calculation. A changed width alone therefore does not alter it; the stored
    // value must first drop to 10 or less.
    if (info->height() > 10)
        return info->height();
    const double viewWidth = isViewLoaded() ? view()->frame().size.width : 0;
    // A view that is not loaded or has no width yet would give 0, so the default width takes its
    // place.
    const double width = viewWidth > 0 ? viewWidth : kDefaultWidth;
    info->setHeight(static_cast<float>(KLChatsGroupInfoBaseCellView::calculateCellHeight(info, width)));
    // Read back from the row, so this first answer is the same stored float that later calls
    // return.
    return info->height();
}

// --- Selection -----------------------------------------------------------------------------------------

bool KLChatsSessionInfoViewCtrl::shouldSelectItem(ns::OutlineView* outline, ns::Object* item)
{
    // Rows without data and rows that call themselves unselectable are refused before the keyboard
    // focus is touched.
    KLChatsSessionInfoBaseInfo* info = rowOf(item);
    if (!info || !info->isSelectable())
        return false;
    // A control inside a cell gives the keyboard back to the list.
    if (firstResponderIsInside(outline))
        outline->window()->makeFirstResponder(outline);
    return true;
}

bool KLChatsSessionInfoViewCtrl::selectionShouldChangeInOutlineView(ns::OutlineView*)
{
    // The selected row is still the old one at this point, so its cell is the one told that it
    // loses the selection. outlineViewSelectionDidChange does the same for the new row with true.
    updateCurrentSelectedView(false);
    return true;
}

void KLChatsSessionInfoViewCtrl::outlineViewSelectionDidChange(const ns::Notification&)
{
    updateCurrentSelectedView(true);
}

void KLChatsSessionInfoViewCtrl::updateCurrentSelectedView(bool selected)
{
    if (!outlineView_)
        return;
    const long row = outlineView_->selectedRow();
    // selectedRow() is negative when nothing is selected. The upper bound covers a selection that
    // points past the rows the outline has now.
    if (row < 0 || row >= outlineView_->numberOfRows())
        return;
    // May give null, for instance for a row without a view at the moment; both casts then fail and
    // the row is passed over.
    ns::View* view = outlineView_->viewAtColumn(0, row, false);
    // Starred messages have their own highlight call, so they are tested before the panel's
    // protocol.
    if (auto* message = dynamic_cast<KLChatMsgItemView*>(view))
        message->setHighlighted(selected);
    else if (auto* cell = dynamic_cast<KLChatsGroupInfoCellProtocol*>(view))
        cell->updateUIWhenSelectionChange(selected);
}

// Selection changes made by the panel itself tell the cell that loses it
// first, as a change by the user does.
void KLChatsSessionInfoViewCtrl::deselectAllRows()
{
    if (!outlineView_)
        return;
    auto protect = ns::protect(this);
    ns::Ref<KLNOutlineView> outline = outlineView_;
    // Must precede deselectAll: afterwards selectedRow() no longer names the cell that has to be
    // told.
    if (outline->selectedRow() >= 0)
        updateCurrentSelectedView(false);
    outline->deselectAll();
}

// --- Pointer -------------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::updateWhenMouseMove(ns::Event* event)
{
    if (!event || !outlineView_)
        return;
    auto protect = ns::protect(this);
    ns::Ref<KLNOutlineView> outline = outlineView_;
    // The event gives a position in the window; a null source view means window coordinates, which
    // are converted to the outline's own before the row is looked up.
    const long row = outline->rowAtPoint(outline->convertPointFromView(event->locationInWindow(), nullptr));
    // Over empty space no row is found and the present selection stays; updateWhenMouseExited is
    // what clears it.
    if (row < 0 || row >= outline->numberOfRows())
        return;
    ns::View* view = outline->viewAtColumn(0, row, false);
    if (outline->isRowSelected(row))
        if (auto* images = dynamic_cast<KLChatsGroupInfoImagesCellView*>(view)) {
            // An images cell follows the pointer inside itself, so a move within its selected row
            // goes to the cell and leaves the selection alone.
            images->mouseMoved();
            return;
        }
    deselectAllRows();
    // The selection follows the pointer. The false replaces the selection instead of extending it,
    // so one row is selected at a time.
    outline->selectRowIndexes(ns::IndexSet(static_cast<size_t>(row)), false);
    // The view is fetched again rather than reused, because the selection changes above run cell
    // updates and may leave another view in this row.
    if (auto* member = dynamic_cast<KLChatsGroupInfoMemberCellView*>(outline->viewAtColumn(0, row, false)))
        member->onMouseEntered();
}

void KLChatsSessionInfoViewCtrl::updateWhenMouseExited(ns::Event*)
{
    deselectAllRows();
}

void KLChatsSessionInfoViewCtrl::deselectedView(ns::Object*)
{
    deselectAllRows();
}

// --- Keys and focus -------------------------------------------------------------------------------------

bool KLChatsSessionInfoViewCtrl::processOutlineView(ns::OutlineView* outline, ns::Event& keyEvent)
{
    if (!outline)
        return false;
    // The result tells the caller whether the key was used up. Without a valid selected row, or
    // with a key outside kRowKeys, it is false and the key is free for other handling.
    const long row = outline->selectedRow();
    if (row < 0 || row >= outline->numberOfRows())
        return false;
    const uint16_t key = keyEvent.keyCode();
    if (std::find(kRowKeys.begin(), kRowKeys.end(), key) == kRowKeys.end())
        return false;
    auto protect = ns::protect(this);
    ns::Object* item = outline->itemAtRow(row);
    KLChatsSessionInfoBaseInfo* info = rowOf(item);
    if (auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(info)) {
        const bool expanded = outline->isItemExpanded(item);
        // Left on a closed header and right on an open one have nothing to change. Space and
        // Return toggle in either state, and left on an open header closes it through the same
        // click path as the mouse.
        const bool noChange = (key == kLeftArrowKey && !expanded) || (key == kRightArrowKey && expanded);
        if (!noChange)
            clickGroupCellWithInfo(header);
        // True even when nothing changed, so a spare arrow press on a header goes no further.
        return true;
    }
    if (auto* option = dynamic_cast<KLChatsSessionInfoOptionsInfo*>(info)) {
        // All four keys run the option, the arrows included. The option may be gone from the tree
        // after this call, so it is not used again.
        onClickOptionCell(option);
        return true;
    }
    return false;
}

void KLChatsSessionInfoViewCtrl::outlineViewBecomeFirstResponse(ns::OutlineView* outline, bool became)
{
    // Only gaining focus matters, and only for this panel's own outline while it is in a window
    // and has rows.
    if (!became || !outline || !outline->window() || outline != outlineView_.get() || outline->numberOfRows() < 1)
        return;
    auto protect = ns::protect(this);
    const long selected = outline->selectedRow();
    // Focus arriving with no valid selection picks row 0, so that the keys handled in
    // processOutlineView have a row to act on.
    if (selected < 0 || selected >= outline->numberOfRows())
        outline->selectRowIndexes(ns::IndexSet(0), false);
    // Read again because the selection may just have been made, or not have taken effect; a
    // negative row ends the call.
    const long row = outline->selectedRow();
    if (row < 0)
        return;
    ns::View* view = outline->viewAtColumn(0, row, false);
    // Redraws the selected cell for its new focus state. The base class is tried first here, and
    // the else again limits it to one update.
    if (auto* cell = dynamic_cast<KLBaseTableCellView*>(view))
        cell->updateUI();
    else if (auto* panelCell = dynamic_cast<KLChatsGroupInfoCellProtocol*>(view))
        panelCell->updateUI();
}

// --- Sections -------------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::clickGroupCellWithInfo(KLChatsSessionInfoBaseInfo* info)
{
    auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(info);
    if (!header || !header->isGroupCell)
        return;
    // The click delivers the header's data, while the outline works with tree nodes, so the node
    // is looked up from the data. A node that has no row in the outline is left alone.
    ns::TreeNode* node = getNodeByRepresentation(header);
    if (!node || rowOfNode(node) < 0)
        return;
    auto protect = ns::protect(this);
    ns::Ref<KLNOutlineView> outline = outlineView_;
    // Loading children and the outline's callbacks can change the tree, so the node is held until
    // the last use below.
    const ns::Ref<ns::TreeNode> held = ns::protect(node);
    if (outline->isItemExpanded(node)) {
        outline->collapseItem(node, false, true);
    } else {
        header->isExpanded = true;
        // Children have to be in the node before expandItem, because the outline counts them
        // through numberOfChildrenOfItem. The following reload with children makes it take up rows
        // that were replaced.
        loadChildWithGroupNode(node);
        header->isLoaded = true;
        outline->expandItem(node, false, true);
        outline->reloadItem(node, true);
    }
    // The header's arrow and icon follow the new state.
    const long row = rowOfNode(node);
    // Looked up anew, since opening or closing may have moved the header or removed it; a negative
    // row skips the update.
    if (row >= 0)
        sendUpdateUI(outline->viewAtColumn(0, row, false));
}

// --- Starred messages ---------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::onStarMsgMouseDownEvent(const ns::Notification& notification)
{
    // A collapsed section shows no messages, so there is nothing to unselect.
    ns::TreeNode* section = getNodeByType(kSessionInfoSectionStarred);
    if (!section || !outlineView_ || !outlineView_->isItemExpanded(section))
        return;
    // The pressed message, as the message view names it; anything else
    // names none.
    const ns::Object* pressed = nullptr;
    const ns::Dict& userInfo = notification.userInfo();
    if (auto found = userInfo.find("ItemInfo"); found != userInfo.end())
        pressed = found->second.objectPointer();
    auto protect = ns::protect(this);
    ns::Ref<KLNOutlineView> outline = outlineView_;
    const ns::Ref<ns::TreeNode> held = ns::protect(section);
    // Clears the selection in the visible starred messages other than the pressed one. With three
    // messages and a press in the second, the first and third are unselected; if no message is
    // named, all three are.
    for (ns::TreeNode* row : section->childNodes().toVector()) {
        if (pressed) {
            auto* message = dynamic_cast<KLChatsSessionInfoMessageInfo*>(rowOf(row));
            // Rows that are not messages are skipped while a message is named, as they have
            // nothing to compare.
            if (!message)
                continue;
            const KLChatMsgItemInfo* item = message->messageInfo.get();
            // The notification may carry either the list's item or the message inside it, so both
            // are compared; testing one alone could unselect the message just pressed.
            if (item && (item == pressed || item->messageInfo().get() == pressed))
                continue;
        }
        const long index = outline->rowForItem(row);
        // A node without a row in the outline gives an index out of range and has no view to
        // change.
        if (index < 0 || index >= outline->numberOfRows())
            continue;
        if (auto* view = dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, index, false)))
            view->unselect();
    }
}
