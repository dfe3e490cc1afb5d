// The Contacts tab's two outlines: how they are built, what they answer as
// data source and delegate, the row views and their settings, selection and
// clicks, the data sources' change blocks, the refresh of the rows in view,
// and the row actions and request read marks behind them.
#include "contacts/KLContactsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelCellView.h"
#include "channels/KLChannelDataSource.h"
#include "channels/KLChannelDetailViewController.h"
#include "channels/KLChannelInfo.h"
#include "channels/KLChannelSection.h"
#include "channels/KLChannelSectionCellView.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLChatContactsCellView.h"
#include "contacts/KLChatGroupCellView.h"
#include "contacts/KLChatSipContactsCellView.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsModule.h"
#include "frame/KLPTUIApi.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLBaseTableCellView.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "phone/KLSipContactMgr.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/TableColumn.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>

namespace contacts_tab_outlines {

constexpr uint32_t kSelectedBlue = 0x0E71EB;
constexpr uint32_t kInactiveSelected = 0xE7F1FD;
constexpr uint32_t kHoverGrey = 0xF7F7FA;
constexpr uint32_t kNameColor = 0x232333;
constexpr uint32_t kSignColor = 0x747487;
// The data source passes its operation as a plain int to the insertGroups and reloadGroup blocks
// below, so these three values must equal the ones it sends. Other values still reload the
// outline, but no group is opened for them.
constexpr int kOperationCreateGroup = 1;
constexpr int kOperationAddToGroup = 4;
constexpr int kOperationMoveBetweenGroups = 6;
// These names are the keys under which documentBoundsDidChange schedules and cancels its delayed
// refreshes. The two must differ, or scrolling one outline would cancel the refresh still pending
// for the other.
constexpr const char* kRefreshContactsName = "updateVisibleContactsInfo";
constexpr const char* kRefreshChannelsName = "updateVisibleChannelInfo";

// A null item or an item of another class gives null, so callers can chain this with objectOf and
// test just the final result.
ns::TreeNode* asNode(ns::Object* item)
{
    return dynamic_cast<ns::TreeNode*>(item);
}

ns::Object* objectOf(const ns::TreeNode* node)
{
    return node ? node->representedObject().objectValue().get() : nullptr;
}

// Goes from an outline item to its tree node and on to the model object inside. Null comes back
// when the item is null, is no tree node, holds no object, or holds an object of a type other than
// T, so this one call serves as a type test too.
template <class T>
T* modelOf(const ns::Object* item)
{
    return dynamic_cast<T*>(objectOf(dynamic_cast<const ns::TreeNode*>(item)));
}

// Turns a raw node into an owning reference, so it outlives a reload that lets go of the old tree.
// The node must already be held by a shared pointer, since shared_from_this relies on that.
ns::Ref<ns::TreeNode> keepNode(ns::TreeNode* node)
{
    return node ? std::static_pointer_cast<ns::TreeNode>(node->shared_from_this()) : nullptr;
}

// Compares by identity, not by content. A null node matches nothing, so the removal blocks leave
// the detail pane alone when there was no selected row to begin with.
bool containsNode(const std::vector<ns::Ref<ns::TreeNode>>& nodes, const ns::TreeNode* node)
{
    return node && std::any_of(nodes.begin(), nodes.end(), [node](const auto& each) { return each.get() == node; });
}

} // namespace contacts_tab_outlines

using namespace contacts_tab_outlines;

// --- Construction ----------------------------------------------------------------------------

KLNOutlineView* KLContactsMgr::makeOutline(bool contacts)
{
    // Builds the outline, its single column and its scroll view for one of the two lists, then
    // stores both in the members for that list. The members own them; the returned pointer is
    // borrowed.
    auto outline = ns::make<KLNOutlineView>(ns::Rect{});
    outline->setUpMessagingList(contacts ? "contactsOutline" : "channelOutline", this);
    // The row views draw no selection; the cell views draw it.
    outline->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::Regular);
    // The outline is owned by this object, so its blocks hold a weak reference. A strong one would
    // form a cycle and keep both alive. Each block locks it first and does nothing if the tab is
    // gone.
    const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
    if (contacts) {
        outline->setAction([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->contactCellCliecked(sender);
        });
        outline->setDoubleAction([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->contactCellDoubleCliecked(sender);
        });
    } else {
        // The channel list gets no single-click action. Its detail pane follows the selection,
        // through outlineViewSelectionDidChange, whereas contact rows and groups also need the
        // click itself, to reopen a detail or to fold a group.
        outline->setDoubleAction([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->channelCellDoubleCliecked(sender);
        });
    }
    outline->setAccessibilityLabel(KXBundleHelper::localizedString(contacts ? kDirectoryListKey : kChannelsListKey));
    // The two blocks below are stored in the outline itself, so they capture a raw pointer.
    // Capturing the owning reference would make the outline keep itself alive.
    KLNOutlineView* raw = outline.get();
    outline->setInterceptKeyDownBlock([weak, raw](ns::Event& event) {
        auto self = weak.lock();
        return self && self->processOutlineView(raw, event);
    });
    outline->setBecomeFirstResponsederBlock([weak, raw](bool became) {
        if (auto self = weak.lock())
            self->outlineViewBecomeFirstResponse(raw, became);
    });
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(kLeftMaxWidth);
    outline->addTableColumn(column);

    auto scroll = ns::make<KLIMTrackingScrollView>(ns::Rect{0, 0, kLeftMaxWidth, 400});
    scroll->setIdentifier(contacts ? "contactsScroll" : "channelScroll");
    scroll->setDocumentView(outline);
    scroll->setHasVerticalScroller(true);
    scroll->setHasHorizontalScroller(false);
    scroll->setAutohidesScrollers(true);
    scroll->setDrawsBackground(false);
    scroll->setVerticalScrollElasticity(ns::ScrollView::Elasticity::None);
    scroll->setDelegate(this);
    scroll->setType(contacts ? kContactsTrackingType : kChannelsTrackingType);
    if (contacts) {
        contactsOutlineView_ = outline;
        contactsScrollView_ = scroll;
    } else {
        channelTableView_ = outline;
        channelScrollView_ = scroll;
    }
    return raw;
}

KLNOutlineView* KLContactsMgr::contactsOutlineView()
{
    // Built on first use. Once isCleaned() is true a missing outline is not built again and the
    // result is null, so callers have to check it. Most code below reads the member directly
    // instead, which avoids building an outline just to refresh it.
    if (!contactsOutlineView_ && !isCleaned())
        return makeOutline(true);
    return contactsOutlineView_.get();
}

KLNOutlineView* KLContactsMgr::channelTableView()
{
    if (!channelTableView_ && !isCleaned())
        return makeOutline(false);
    return channelTableView_.get();
}

void KLContactsMgr::contactOutlineViewExpandItem()
{
    ns::TreeNode* root = contactsDataSource_ ? contactsDataSource_->rootContactsNode() : nullptr;
    if (!root || !contactsOutlineView_)
        return;
    // Walks the direct children of the root, not the groups nested under them. Those are opened
    // separately, by a click or by the data source blocks.
    for (ns::TreeNode* section : root->childNodes())
        contactsOutlineView_->expandItem(section);
}

bool KLContactsMgr::isContactsOutline(const ns::OutlineView* outline) const
{
    // The null test matters: before the outline is built the member is null too, and a bare
    // comparison would take a null argument for a match.
    return outline && outline == contactsOutlineView_.get();
}

bool KLContactsMgr::isChannelOutline(const ns::OutlineView* outline) const
{
    return outline && outline == channelTableView_.get();
}

KLIMTrackingScrollView* KLContactsMgr::scrollViewOf(const ns::OutlineView* outline) const
{
    if (isContactsOutline(outline))
        return contactsScrollView_.get();
    if (isChannelOutline(outline))
        return channelScrollView_.get();
    return nullptr;
}

ns::TreeNode* KLContactsMgr::nodeAtRow(ns::OutlineView* outline, long row) const
{
    // Rows count from 0, so with 5 rows 0 to 4 pass. The outline reports -1 when nothing is
    // selected or clicked, and that value ends here as a null node, which lets callers pass such
    // rows straight in.
    if (!outline || row < 0 || row >= outline->numberOfRows())
        return nullptr;
    return asNode(outline->itemAtRow(row));
}

KLBaseTableCellView* KLContactsMgr::existingCell(ns::OutlineView* outline, long row) const
{
    if (!outline || row < 0 || row >= outline->numberOfRows())
        return nullptr;
    // The false argument asks for a view that already exists and creates none. A row scrolled out
    // of view therefore gives null, and callers skip it; it is configured from its model when
    // viewForTableColumn next supplies its cell.
    return dynamic_cast<KLBaseTableCellView*>(outline->viewAtColumn(0, row, false));
}

// --- Data source and delegate ------------------------------------------------------------------

ns::TreeNode* KLContactsMgr::childrenForItem(ns::OutlineView* outline, ns::Object* item)
{
    // Finds the parent whose children are wanted. The outline passes a null item for its top
    // level, which maps to the root of the matching data source. Before that data source exists
    // the answer is null, which the callers report as zero children.
    if (ns::TreeNode* node = asNode(item))
        return node;
    if (isContactsOutline(outline) && contactsDataSource_)
        return contactsDataSource_->rootContactsNode();
    if (isChannelOutline(outline) && channelDataSource_)
        return channelDataSource_->rootChannelNode();
    return nullptr;
}

long KLContactsMgr::numberOfChildrenOfItem(ns::OutlineView* outline, ns::Object* item)
{
    // Read from the node without copying: groups hold thousands of rows.
    ns::TreeNode* parent = childrenForItem(outline, item);
    return parent ? long(parent->childCount()) : 0;
}

ns::Ref<ns::Object> KLContactsMgr::child(ns::OutlineView* outline, long index, ns::Object* item)
{
    ns::TreeNode* parent = childrenForItem(outline, item);
    // The index is checked against the current child count, so a request left over from before the
    // tree shrank gives null: with 3 children, index 3 is refused.
    if (!parent || index < 0 || size_t(index) >= parent->childCount())
        return nullptr;
    return keepNode(parent->childAt(size_t(index)));
}

bool KLContactsMgr::isGroupItem(ns::OutlineView* outline, ns::Object* item)
{
    // The model type decides, not the number of children, so a group that is empty still counts as
    // a group, keeps its row height and can be expanded.
    if (isContactsOutline(outline))
        return modelOf<KLContactsGroupInfo>(item) != nullptr;
    if (isChannelOutline(outline))
        return modelOf<KLChannelSection>(item) != nullptr;
    return false;
}

bool KLContactsMgr::isItemExpandable(ns::OutlineView* outline, ns::Object* item)
{
    return isGroupItem(outline, item);
}

double KLContactsMgr::heightOfRowByItem(ns::OutlineView* outline, ns::Object* item)
{
    // The two heights match the frames that makeGroupCell and the other cell makers below use. The
    // contact book action is not a group, so its row gets kRowHeight like a contact.
    return isGroupItem(outline, item) ? kGroupRowHeight : kRowHeight;
}

ns::Ref<ns::TableRowView> KLContactsMgr::rowViewForItem(ns::OutlineView* outline, ns::Object*)
{
    auto rowView = outline ? std::dynamic_pointer_cast<KLBaseTableRowView>(outline->makeViewWithIdentifier(kRowViewIdentifier, this))
                           : nullptr;
    if (!rowView) {
        rowView = ns::make<KLBaseTableRowView>();
        rowView->setIdentifier(kRowViewIdentifier);
    }
    return rowView;
}

ns::Ref<ns::View> KLContactsMgr::viewForTableColumn(ns::OutlineView* outline, ns::TableColumn*, ns::Object* item)
{
    // Picks the cell by outline first and model type second. In the channel list, what is not a
    // channel is drawn as a section. In the contact list, what is neither a contact nor an action
    // item is drawn as a group, so a new kind of row model needs its own test before that last
    // return.
    ns::Object* object = objectOf(asNode(item));
    if (!object || !outline)
        return nullptr;
    if (isChannelOutline(outline)) {
        if (dynamic_cast<KLChannelInfo*>(object))
            return makeChannelCell(outline, object);
        return KLChannelSectionCellView::cellViewWithObjectValue(ns::Value(object->shared_from_this()));
    }
    if (!isContactsOutline(outline))
        return nullptr;
    if (dynamic_cast<KLContactsInfo*>(object))
        return makeContactCell(outline, object);
    if (dynamic_cast<KLContactActionItem*>(object))
        return makeActionCell(outline, object);
    return makeGroupCell(outline, object);
}

ns::Ref<ns::View> KLContactsMgr::makeChannelCell(ns::OutlineView* outline, ns::Object* object)
{
    // Cells are reused by identifier. Looks and handlers that are the same for all channels are
    // set once, when the cell is made; the object value and updateUI follow on every call, since a
    // reused cell still shows its previous channel.
    auto cell = std::dynamic_pointer_cast<KLChannelCellView>(outline->makeViewWithIdentifier(kChannelCellIdentifier, this));
    if (!cell) {
        cell = ns::make<KLChannelCellView>(ns::Rect{0, 0, outline->bounds().size.width, kRowHeight});
        cell->setIdentifier(kChannelCellIdentifier);
        cell->setSelectedBackgroundColor(NSColorFromHex(kSelectedBlue));
        cell->setInactiveSelectedBackgroundColor(NSColorFromHex(kInactiveSelected));
        cell->setHoverSelectedBackgroundColor(NSColorFromHex(kHoverGrey));
        cell->normalTextColor = kl_color::klDark();
        cell->selectedTextColor = ns::Color::white();
        cell->inactiveSelectedTextColor = kl_color::klDark();
        cell->setSelectedEdgeInset(ns::EdgeInsets{4, 28, 4, 12});
        cell->setSelectedRadius(12);
        cell->setNeedShowToolButtons(true);
        const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
        // The handlers take the channel as an argument rather than capturing it, so they stay
        // right when the cell is reused for another row.
        cell->chatToChannel = [weak](KLSessionGroupAdapter* channel) {
            if (auto self = weak.lock())
                self->onChatToChannel(channel);
        };
        cell->meetToChannel = [weak](KLSessionGroupAdapter* channel) {
            if (auto self = weak.lock())
                self->onMeetToChannel(channel);
        };
        cell->moreButtonAction = [weak](KLChannelCellView* view, ns::Button* button) {
            if (auto self = weak.lock())
                self->moreButtonClickChannelCellView(button, view);
        };
    }
    cell->setObjectValue(ns::Value(object->shared_from_this()));
    cell->updateUI();
    return cell;
}

ns::Ref<ns::View> KLContactsMgr::makeGroupCell(ns::OutlineView* outline, ns::Object* object)
{
    auto cell = std::dynamic_pointer_cast<KLChatGroupCellView>(outline->makeViewWithIdentifier(kGroupCellIdentifier, this));
    if (!cell) {
        cell = ns::make<KLChatGroupCellView>(ns::Rect{0, 0, outline->bounds().size.width, kGroupRowHeight});
        cell->setIdentifier(kGroupCellIdentifier);
        const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
        cell->clickAction = [weak](const ns::Value& group) {
            if (auto self = weak.lock())
                self->groupCellClicked(group);
        };
        cell->willShowMenu = [weak](bool show) {
            if (auto self = weak.lock())
                self->sessionMenuWillShow(show);
        };
    }
    // A reused cell may have served the other kind of row last time, so both branches set the same
    // five properties in full. A section clears its backgrounds, inset and radius, while an
    // ordinary group gets the blue, pale and grey backgrounds with rounded corners. A property
    // added to one branch has to be added to the other.
    const auto* info = dynamic_cast<KLContactsGroupInfo*>(object);
    if (info && info->isGroupSection) {
        cell->setSelectedBackgroundColor(nullptr);
        cell->setInactiveSelectedBackgroundColor(nullptr);
        cell->setHoverSelectedBackgroundColor(nullptr);
        cell->setSelectedEdgeInset(ns::EdgeInsets{});
        cell->setSelectedRadius(0);
    } else {
        cell->setSelectedBackgroundColor(NSColorFromHex(kSelectedBlue));
        cell->setInactiveSelectedBackgroundColor(NSColorFromHex(kInactiveSelected));
        cell->setHoverSelectedBackgroundColor(NSColorFromHex(kHoverGrey));
        cell->setSelectedEdgeInset(ns::EdgeInsets{2, 2, 2, 8});
        cell->setSelectedRadius(8);
    }
    cell->setObjectValue(ns::Value(object->shared_from_this()));
    cell->updateUI();
    return cell;
}

ns::Ref<ns::View> KLContactsMgr::makeActionCell(ns::OutlineView* outline, ns::Object* object)
{
    // The caller has already matched this type, so the cast succeeds here. The code below uses the
    // item without a null check and relies on that.
    auto* item = dynamic_cast<KLContactActionItem*>(object);
    // An edition that cannot connect the contact book may still hold the
    // item: its row gets a plain empty view, never the outline itself.
    if (!isSupportConnectContactBookOEX()) {
        auto empty = ns::make<KLBaseTableCellView>(ns::Rect{0, 0, outline->bounds().size.width, kRowHeight});
        empty->setIdentifier("ContactActionPlaceholder");
        return empty;
    }
    item->title = KXBundleHelper::localizedString(kConnectContactBookKey);
    item->setTarget(shared_from_this());
    // The action captures nothing: it gets its target back as an argument and casts it to this
    // class. If the cast gives null, the click is dropped.
    item->setAction([](ns::Object* target, KLContactActionItem*) {
        if (auto* tab = dynamic_cast<KLContactsMgr*>(target))
            tab->connectContact();
    });
    if (auto reused = std::dynamic_pointer_cast<KLChatSipContactsCellView>(
            outline->makeViewWithIdentifier(kActionCellIdentifier, this)))
        return reused;
    auto cell = ns::make<KLChatSipContactsCellView>(ns::Rect{0, 0, outline->bounds().size.width, kRowHeight});
    cell->init();
    cell->setIdentifier(kActionCellIdentifier);
    cell->setToActionItem(std::static_pointer_cast<KLContactActionItem>(item->shared_from_this()));
    return cell;
}

ns::Ref<ns::View> KLContactsMgr::makeContactCell(ns::OutlineView* outline, ns::Object* object)
{
    auto cell = std::dynamic_pointer_cast<KLChatContactsCellView>(outline->makeViewWithIdentifier(kContactCellIdentifier, this));
    if (!cell) {
        cell = ns::make<KLChatContactsCellView>(ns::Rect{0, 0, outline->bounds().size.width, kRowHeight});
        cell->setIdentifier(kContactCellIdentifier);
        cell->setSelectedEdgeInset(ns::EdgeInsets{4, 36, 4, 8});
        cell->setSelectedRadius(12);
        cell->setHoverSelectedBackgroundColor(NSColorFromHex(kHoverGrey));
        cell->nameNormalTextColor = NSColorFromHex(kNameColor);
        cell->signNormalTextColor = NSColorFromHex(kSignColor);
        cell->nameInactiveSelectedTextColor = NSColorFromHex(kNameColor);
        cell->signInactiveSelectedTextColor = NSColorFromHex(kSignColor);
        cell->setNeedShowToolButtons(true);
    }
    // Runs for new and reused cells alike, because the colors, handlers and flags it sets depend
    // on the contact now in the row.
    configureContactCell(cell.get(), object);
    return cell;
}

void KLContactsMgr::configureContactCell(KLChatContactsCellView* cell, ns::Object* object)
{
    // Needs both a cell and a contact model; otherwise the cell is left as it was. The group type
    // of the contact, not its place in the tree, decides the look.
    auto* info = dynamic_cast<KLContactsInfo*>(object);
    if (!cell || !info)
        return;
    if (info->groupType == KLContactsDataSource::kTypeCloud) {
        // The row's own call button serves cloud contacts: no handlers here.
        cell->setSelectedBackgroundColor(NSColorFromHex(kSelectedBlue));
        cell->setInactiveSelectedBackgroundColor(NSColorFromHex(kInactiveSelected));
        cell->nameSelectedTextColor = ns::Color::white();
        cell->signSelectedTextColor = ns::Color::white();
        cell->needShowAvatarPresence = false;
    } else {
        const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
        // Wraps a member function in a handler that locks the weak reference before calling it.
        // The inner lambda copies both weak and action, so the handlers stay valid after this
        // method returns.
        auto route = [weak](void (KLContactsMgr::*action)(KLBuddyAdapter*)) {
            return [weak, action](KLBuddyAdapter* buddy) {
                if (auto self = weak.lock())
                    (self.get()->*action)(buddy);
            };
        };
        cell->chatToBuddy = route(&KLContactsMgr::chatToBuddy);
        cell->meetToBuddy = route(&KLContactsMgr::meetToBuddy);
        cell->resendToBuddy = route(&KLContactsMgr::resendInviteByBuddy);
        cell->acceptToBuddy = route(&KLContactsMgr::acceptByBuddy);
        cell->ignoreToBuddy = route(&KLContactsMgr::ignoreByBuddy);
        cell->moreButtonAction = [weak](KLChatContactsCellView* view, ns::Button* button) {
            if (auto self = weak.lock())
                self->moreButtonClickContactCellView(button, view);
        };
        const KLBuddyAdapter* buddy = info->buddy();
        // Pending contacts and contact requests are selected in the pale color with dark text and
        // show no presence, while the remaining contacts get blue with white text. A pending buddy
        // in an external group takes the first branch. A row without a buddy takes the second
        // unless its type is request.
        if ((buddy && buddy->isPending) || info->groupType == KLContactsDataSource::kTypeRequest) {
            cell->setSelectedBackgroundColor(NSColorFromHex(kInactiveSelected));
            cell->setInactiveSelectedBackgroundColor(nullptr);
            cell->nameSelectedTextColor = NSColorFromHex(kNameColor);
            cell->signSelectedTextColor = NSColorFromHex(kSignColor);
            cell->needShowAvatarPresence = false;
        } else {
            cell->setSelectedBackgroundColor(NSColorFromHex(kSelectedBlue));
            cell->setInactiveSelectedBackgroundColor(NSColorFromHex(kInactiveSelected));
            cell->nameSelectedTextColor = ns::Color::white();
            cell->signSelectedTextColor = ns::Color::white();
            cell->needShowAvatarPresence = true;
        }
    }
    cell->setObjectValue(ns::Value(info->shared_from_this()));
    // These flags are set from the row's type on every pass, so a cell that last showed a request
    // loses its accept buttons when it next shows an external contact. The call to updateUI comes
    // last, with the new object and flags in place.
    cell->needShowAcceptButtons = info->groupType == KLContactsDataSource::kTypeRequest;
    cell->needShowPending = info->groupType == KLContactsDataSource::kTypeExternal;
    cell->needShowAvatarHighlight = true;
    cell->updateUI();
}

bool KLContactsMgr::shouldExpandItem(ns::OutlineView* outline, ns::Object* item)
{
    // The answer is true for every item. The call is used as a hook to record the coming state in
    // the group model and to redraw its cell. shouldCollapseItem does the same with false.
    if (isContactsOutline(outline))
        updateContactGroupWithItem(item, true);
    return true;
}

bool KLContactsMgr::shouldCollapseItem(ns::OutlineView* outline, ns::Object* item)
{
    if (isContactsOutline(outline))
        updateContactGroupWithItem(item, false);
    return true;
}

bool KLContactsMgr::shouldSelectItem(ns::OutlineView* outline, ns::Object* item)
{
    // Section headers cannot be selected in either list, whereas ordinary contact groups can. An
    // item that is no group at all, such as a contact or the action row, stays selectable.
    bool selectable = true;
    if (isContactsOutline(outline)) {
        const KLContactsGroupInfo* group = modelOf<KLContactsGroupInfo>(item);
        selectable = !(group && group->isGroupSection);
    } else if (isChannelOutline(outline)) {
        selectable = modelOf<KLChannelSection>(item) == nullptr;
    }
    if (!selectable || !outline)
        return false;
    // Focus leaves a row's button for the outline.
    if (ns::Window* window = outline->window()) {
        // Focus moves just when it is already on the outline or on a view inside it. If the user
        // is typing in a field elsewhere in the window, selecting a row does not take the focus
        // from that field.
        auto* responder = dynamic_cast<ns::View*>(window->firstResponder());
        if (responder && (responder == outline || responder->isDescendantOf(outline)))
            window->makeFirstResponder(outline);
    }
    return true;
}

void KLContactsMgr::outlineViewSelectionDidChange(const ns::Notification& notification)
{
    auto* outline = dynamic_cast<ns::OutlineView*>(notification.object());
    if (!outline)
        return;
    // A cleared selection reports -1 and ends here, so the detail pane keeps what it shows. The
    // code that removes rows empties the pane itself where that is needed.
    const long row = outline->selectedRow();
    if (row < 0)
        return;
    if (isContactsOutline(outline))
        didSelectContactNode(nodeAtRow(outline, row), row);
    else if (isChannelOutline(outline))
        showChannelDetail(nodeAtRow(outline, row));
}

void KLContactsMgr::didSelectContactNode(ns::TreeNode* node, long)
{
    // Selecting a group, the action row or nothing leads to the empty pane. The argument true
    // stands for the contacts side; the channel code passes false.
    if (dynamic_cast<KLContactsInfo*>(objectOf(node)))
        showContactDetail(node);
    else
        showEmptyDetail(true);
}

void KLContactsMgr::selectRow(ns::OutlineView* outline, long row)
{
    if (!outline || row < 0 || row >= outline->numberOfRows())
        return;
    // The false argument replaces the selection instead of extending it, so one row ends up
    // selected.
    outline->selectRowIndexes(ns::IndexSet(size_t(row)), false);
}

// --- Clicks ----------------------------------------------------------------------------------------

void KLContactsMgr::contactCellCliecked(ns::Object*)
{
    if (!contactsOutlineView_)
        return;
    // A click outside the rows gives -1 and is ignored.
    const long row = contactsOutlineView_->clickedRow();
    if (row >= 0)
        clickedGroupNode(nodeAtRow(contactsOutlineView_.get(), row));
}

void KLContactsMgr::groupCellClicked(const ns::Value& group)
{
    const auto info = group.objectAs<KLContactsGroupInfo>();
    if (!info || !contactsDataSource_)
        return;
    // The cell reports its group model, not a tree node, so the node is looked up by group ID.
    // From there this path and a click on the outline row share clickedGroupNode. An unknown ID
    // that yields null is ignored there.
    clickedGroupNode(contactsDataSource_->getGroupNodeByID(info->groupID));
}

void KLContactsMgr::clickedGroupNode(ns::TreeNode* node)
{
    KLNOutlineView* outline = contactsOutlineView_.get();
    if (!node || !outline)
        return;
    // Showing a detail, expanding and collapsing can run delegate calls and other callbacks before
    // they return. These two references keep this object and the node alive until the method ends.
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> keep = keepNode(node);
    if (ns::Window* window = outline->window())
        window->makeFirstResponder(outline);
    if (dynamic_cast<KLContactsInfo*>(objectOf(node))) {
        // Clicking the row that is already selected brings no selection change, so the detail is
        // shown from the click as well.
        showContactDetail(node);
        return;
    }
    auto* info = dynamic_cast<KLContactsGroupInfo*>(objectOf(node));
    if (!info || info->isGroupSection)
        return;
    const long row = outline->rowForItem(node);
    if (row < 0 || row >= outline->numberOfRows())
        return;
    info->isExpand = !info->isExpand;
    // The outline's own state decides the direction, not the isExpand flag flipped just above.
    if (outline->isItemExpanded(node)) {
        outline->collapseItem(node, false, true);
    } else {
        outline->expandItem(node, false, true);
        // Opening the request group counts as reading it. With 3 unread requests the count drops
        // to 0 and the read marks are sent; with 0 nothing is sent. The count is cleared first, so
        // it is already 0 when the sync ends by updating the unread total.
        if (info->type == KLContactsDataSource::kTypeRequest && info->unreadCount != 0) {
            info->unreadCount = 0;
            syncAllSubScribeReqAsReaded();
        }
        selectLastSelectedContact();
        // Opening a group brings new rows into view without any scrolling, so their contacts are
        // refreshed from here.
        updateVisibleContactsInfo();
    }
    // The row is looked up again, because the steps above may have moved it. If the node has no
    // row any more, existingCell gives null and the redraw is skipped.
    const long now = outline->rowForItem(node);
    if (KLBaseTableCellView* cell = existingCell(outline, now)) {
        cell->updateUI();
        cell->setNeedsDisplay(true);
    }
}

// --- Reloads -------------------------------------------------------------------------------------

ns::TreeNode* KLContactsMgr::currentContactSelectedNode() const
{
    if (!contactsOutlineView_)
        return nullptr;
    const long row = contactsOutlineView_->selectedRow();
    // Row 0 is treated like no selection: 0 and -1 both give null, and row 1 is the first that
    // gives a node.
    return row >= 1 ? nodeAtRow(contactsOutlineView_.get(), row) : nullptr;
}

ns::TreeNode* KLContactsMgr::currentContactSelectedParentNode() const
{
    ns::TreeNode* node = currentContactSelectedNode();
    return node ? node->parentNode() : nullptr;
}

void KLContactsMgr::reloadContactCellWithItem(ns::TreeNode* node)
{
    if (!node || !contactsOutlineView_)
        return;
    // Redraws the cell in place without reloading the row, so selection and scroll position stay
    // as they are. A node inside a collapsed group has no row and is skipped.
    const long row = contactsOutlineView_->rowForItem(node);
    if (KLBaseTableCellView* cell = existingCell(contactsOutlineView_.get(), row))
        cell->updateUI();
}

void KLContactsMgr::reloadChannelCellWithItem(ns::TreeNode* node)
{
    if (!node || !channelTableView_)
        return;
    const long row = channelTableView_->rowForItem(node);
    if (KLBaseTableCellView* cell = existingCell(channelTableView_.get(), row))
        cell->updateUI();
}

void KLContactsMgr::updateContactGroupWithItem(ns::Object* item, bool expand)
{
    auto* info = modelOf<KLContactsGroupInfo>(item);
    if (!info)
        return;
    // The model is updated even when there is no outline or no cell in view, so the state is there
    // when the cell is drawn later. Just the redraw depends on the cell.
    info->isExpand = expand;
    if (!contactsOutlineView_)
        return;
    const long row = contactsOutlineView_->rowForItem(item);
    if (KLBaseTableCellView* cell = existingCell(contactsOutlineView_.get(), row)) {
        cell->updateUI();
        cell->setNeedsDisplay(true);
    }
}

void KLContactsMgr::reloadContactGroupWithItem(ns::TreeNode* node)
{
    KLNOutlineView* outline = contactsOutlineView_.get();
    if (!node || !outline)
        return;
    auto protect = ns::protect(this);
    // Reloading a group can replace its nodes and drop the selection, so the selected contact is
    // remembered by its ID. This is done just when contacts are shown and the selected row is a
    // direct child of this group; otherwise the ID stays empty and nothing is selected again.
    std::string jid;
    if (showType_ == kShowContact) {
        const long selected = outline->selectedRow();
        ns::TreeNode* item = selected >= 1 ? nodeAtRow(outline, selected) : nullptr;
        const auto* info = item && item->parentNode() == node ? dynamic_cast<KLContactsInfo*>(objectOf(item)) : nullptr;
        if (info && info->buddy())
            jid = info->buddy()->m_jID;
    }
    auto* group = dynamic_cast<KLContactsGroupInfo*>(objectOf(node));
    // Read marks are handled before the reload, so the group cell is redrawn with the new count.
    // The call makes its own checks and leaves the count alone when the group is not actually on
    // screen.
    if (group && group->type == KLContactsDataSource::kTypeRequest && group->unreadCount > 0)
        autoSyncAllSubScribeReqAsReaded();
    outline->reloadItem(node, true);
    reloadContactCellWithItem(node);
    if (!jid.empty() && contactsDataSource_) {
        // Looks for the same contact among the new nodes. If it was at row 7 and now sits at row
        // 9, row 9 is selected. A contact that has left the group is not found, and one inside a
        // collapsed group has no row; in both cases no row is selected here.
        if (ns::TreeNode* again = contactsDataSource_->getContactNodeByID(jid, node)) {
            const long row = outline->rowForItem(again);
            if (row >= 0)
                selectRow(outline, row);
        }
    }
    updateContactsShowState();
}

void KLContactsMgr::setupContactsDataSource()
{
    // The data source must exist before this is called, otherwise no blocks are installed and the
    // outline would not hear of changes. This object owns the source, so the blocks hold it weakly
    // to avoid a cycle.
    KLContactsDataSource* source = contactsDataSource_.get();
    if (!source)
        return;
    const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
    source->insertGroups = [weak](const std::vector<ns::Ref<ns::TreeNode>>& groups, const ns::IndexSet&, int type) {
        auto self = weak.lock();
        if (!self || !self->contactsOutlineView_)
            return;
        // The whole outline is reloaded and the index set is not used. Sections are opened before
        // the custom groups inside them, and those are opened just when the user-visible operation
        // was creating a group, type 1.
        self->contactsOutlineView_->reloadData();
        self->updateContactsShowState();
        self->contactOutlineViewExpandItem();
        if (type != kOperationCreateGroup)
            return;
        for (const auto& group : groups) {
            const KLContactsGroupInfo* info = KLContactsDataSource::groupInfoOf(group.get());
            if (info && info->isCustomGroup())
                self->contactsOutlineView_->expandItem(group.get());
        }
    };
    source->removeGroups = [weak](const std::vector<ns::Ref<ns::TreeNode>>& groups, const ns::IndexSet&) {
        auto self = weak.lock();
        if (!self || !self->contactsOutlineView_)
            return;
        // The parent of the selected row is taken before the reload, since afterwards the
        // selection may be gone. Holding a reference keeps the node valid for the identity check
        // below, even if the tree has released it.
        const ns::Ref<ns::TreeNode> parent = keepNode(self->currentContactSelectedParentNode());
        self->contactsOutlineView_->reloadData();
        self->updateContactsShowState();
        if (self->showType_ == kShowContact && containsNode(groups, parent.get()))
            self->showEmptyDetail(true);
    };
    source->reloadGroup = [weak](ns::TreeNode* group, int type) {
        auto self = weak.lock();
        if (!self || !self->contactsOutlineView_)
            return;
        self->reloadContactGroupWithItem(group);
        const KLContactsGroupInfo* info = KLContactsDataSource::groupInfoOf(group);
        // After contacts are added to a custom group or moved between groups, types 4 and 6, the
        // group is opened so that the result can be seen. Groups that are not custom keep the
        // state they had.
        if ((type == kOperationAddToGroup || type == kOperationMoveBetweenGroups) && info && info->isCustomGroup())
            self->contactsOutlineView_->expandItem(group);
    };
    source->removeContacts = [weak](ns::TreeNode* group, const std::vector<ns::Ref<ns::TreeNode>>& rows,
                                    const ns::IndexSet&) {
        auto self = weak.lock();
        if (!self || !self->contactsOutlineView_)
            return;
        // The selected node is kept before the reload for the same reason as in removeGroups. The
        // pane is emptied just when that very node is among the removed rows; removing other
        // contacts leaves it alone.
        const ns::Ref<ns::TreeNode> selected = keepNode(self->currentContactSelectedNode());
        self->reloadContactGroupWithItem(group);
        self->reloadContactCellWithItem(group);
        self->updateContactsShowState();
        if (self->showType_ == kShowContact && containsNode(rows, selected.get()))
            self->showEmptyDetail(true);
    };
    source->reloadContacts = [weak](ns::TreeNode* row) {
        if (auto self = weak.lock())
            self->reloadContactCellWithItem(row);
    };
    source->reloadSection = [weak](ns::TreeNode*) {
        auto self = weak.lock();
        // The section passed in is ignored and the whole outline reloads.
        if (self && self->contactsOutlineView_)
            self->contactsOutlineView_->reloadData();
    };
    source->reloadAllData = [weak] {
        auto self = weak.lock();
        if (!self || !self->contactsOutlineView_)
            return;
        self->contactsOutlineView_->reloadData();
        self->contactOutlineViewExpandItem();
        self->updateContactsShowState();
        self->updateUnreadRequestCount();
        // Segment 0 is the contacts list. If the channel list is in front, its detail pane is left
        // untouched.
        if (self->selectedSegment() == 0)
            self->showEmptyDetail(true);
        // The remembered node belongs to the tree before the reload, so it is dropped rather than
        // selected again later.
        self->lastSelectedContactNode_.reset();
    };
}

void KLContactsMgr::setupChannelDataSource()
{
    KLChannelDataSource* source = channelDataSource_.get();
    if (!source)
        return;
    const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
    source->createChannel = [weak](const ns::IndexSet&, ns::TreeNode*, ns::TreeNode*) {
        auto self = weak.lock();
        if (!self || !self->channelTableView_)
            return;
        self->channelTableView_->reloadData();
        self->updateChannelShowState();
    };
    source->reloadChannel = [weak](ns::TreeNode* node) {
        if (auto self = weak.lock())
            self->reloadChannelCellWithItem(node);
    };
    source->deteleChannel = [weak](const ns::IndexSet&, ns::TreeNode* node, ns::TreeNode*) {
        auto self = weak.lock();
        if (!self || !self->channelTableView_)
            return;
        const KLChannelInfo* info = KLChannelDataSource::channelInfoOf(node);
        // The ID is copied before the reload, because the node and its model may not outlast it.
        // It stays empty when the node has no channel, and then the pane is left alone.
        const std::string channelId = info && info->buddy ? info->buddy->m_gID : std::string();
        self->channelTableView_->reloadData();
        // The pane is emptied just when it is on screen and shows the deleted channel. The test of
        // isViewLoaded comes before view(), so that asking does not load a pane that was never
        // opened.
        KLChannelDetailViewController* pane = self->detailChannelViewController_.get();
        if (!channelId.empty() && pane && pane->isViewLoaded() && pane->view()->superview() &&
            pane->channelId() == channelId)
            self->showEmptyDetail(false);
        self->updateChannelShowState();
    };
    source->moveChannel = [weak](ns::TreeNode* node, size_t from, ns::TreeNode* fromSection, size_t to,
                                 ns::TreeNode* toSection) {
        auto self = weak.lock();
        KLNOutlineView* outline = self ? self->channelTableView_.get() : nullptr;
        if (!outline)
            return;
        // With 10 rows, a move from 2 to 5 goes through as a move, while a target of 10 leads to a
        // reload.
        const long rows = outline->numberOfRows();
        // A node new to the list or out of the rows shown: reload instead.
        if (!node || from == ns::NotFound || to == ns::NotFound || long(from) >= rows || long(to) >= rows) {
            outline->reloadData();
            return;
        }
        // The indexes are positions within their sections, not rows of the outline, which is why
        // each is passed with its section.
        outline->moveItemAtIndex(long(from), fromSection, long(to), toSection);
    };
}

// --- Rows in view --------------------------------------------------------------------------------

void KLContactsMgr::updateVisibleContactsInfo()
{
    KLNOutlineView* outline = contactsOutlineView_.get();
    if (!outline || !contactsDataSource_)
        return;
    // Collects the contacts on screen. A range at 12 with length 8 covers rows 12 to 19; an empty
    // range gives an empty list. A group without children is a leaf too, so the model type is
    // tested as well as isLeaf.
    const ns::Range range = outline->rowsInRect(outline->visibleRect());
    std::vector<std::string> jids;
    for (size_t row = range.location; row < range.location + range.length; ++row) {
        ns::TreeNode* node = nodeAtRow(outline, long(row));
        const auto* info = node && node->isLeaf() ? dynamic_cast<KLContactsInfo*>(objectOf(node)) : nullptr;
        if (info && info->buddy() && !info->buddy()->m_jID.empty())
            jids.push_back(info->buddy()->m_jID);
    }
    contactsDataSource_->refreshBuddyByJIds(jids);
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->subscribeContactsPresence_v2(jids, 1);
}

void KLContactsMgr::updateVisibleChannelInfo()
{
    KLNOutlineView* outline = channelTableView_.get();
    if (!outline || !channelDataSource_)
        return;
    // Works like updateVisibleContactsInfo, but asks the data source for channel members and makes
    // no presence subscription.
    const ns::Range range = outline->rowsInRect(outline->visibleRect());
    std::vector<std::string> ids;
    for (size_t row = range.location; row < range.location + range.length; ++row) {
        ns::TreeNode* node = nodeAtRow(outline, long(row));
        const auto* info = node && node->isLeaf() ? dynamic_cast<KLChannelInfo*>(objectOf(node)) : nullptr;
        if (info && info->buddy)
            ids.push_back(info->buddy->m_gID);
    }
    channelDataSource_->refreshChannelMembers(ids);
}

void KLContactsMgr::documentBoundsDidChange(KLTrackingScrollView* scrollView)
{
    if (!scrollView)
        return;
    const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
    if (scrollView == contactsScrollView_.get()) {
        // Each bounds change cancels the pending refresh and schedules a new one. Twenty changes
        // in quick succession thus lead to one refresh, kVisibleRefreshDelay after the last,
        // instead of twenty requests for rows that have already scrolled past.
        ns::cancelPerforms(this, kRefreshContactsName);
        ns::perform(this, kRefreshContactsName, kVisibleRefreshDelay, [weak] {
            if (auto self = weak.lock())
                self->updateVisibleContactsInfo();
        });
    } else if (scrollView == channelScrollView_.get()) {
        ns::cancelPerforms(this, kRefreshChannelsName);
        ns::perform(this, kRefreshChannelsName, kVisibleRefreshDelay, [weak] {
            if (auto self = weak.lock())
                self->updateVisibleChannelInfo();
        });
    }
}

// --- Row actions ---------------------------------------------------------------------------------

void KLContactsMgr::contactCellDoubleCliecked(ns::Object*)
{
    if (!contactsOutlineView_)
        return;
    // A double click outside the rows gives row -1, a null node and then a null model, so nothing
    // happens. Groups and the action row fail the cast in the same way, and pending contacts are
    // excluded because they have not been accepted yet.
    ns::TreeNode* node = nodeAtRow(contactsOutlineView_.get(), contactsOutlineView_->clickedRow());
    const auto* info = dynamic_cast<KLContactsInfo*>(objectOf(node));
    if (info && info->buddy() && !info->buddy()->isPending)
        KLPTUIApi::startChatByUserId(info->buddy()->m_jID);
}

void KLContactsMgr::channelCellDoubleCliecked(ns::Object*)
{
    if (!channelTableView_)
        return;
    ns::TreeNode* node = nodeAtRow(channelTableView_.get(), channelTableView_->clickedRow());
    const KLChannelInfo* info = KLChannelDataSource::channelInfoOf(node);
    if (info && info->buddy)
        KLPTUIApi::startChatByChannelId(info->buddy->m_gID);
}

void KLContactsMgr::chatToBuddy(KLBuddyAdapter* buddy)
{
    if (buddy && !buddy->m_jID.empty())
        KLPTUIApi::startChatByUserId(buddy->m_jID);
}

void KLContactsMgr::meetToBuddy(KLBuddyAdapter* buddy)
{
    if (buddy && !buddy->m_jID.empty())
        KLStartMeetingHelper::startMeetingWithFriendJid(buddy->m_jID);
}

void KLContactsMgr::resendInviteByBuddy(KLBuddyAdapter* buddy)
{
    // An invitation is sent again by adding the buddy by email, so a buddy without an address
    // cannot be invited this way and is skipped.
    if (!buddy || KLUtil::isEmptyString(buddy->m_email))
        return;
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->addBuddyByEmail(buddy->m_email);
}

void KLContactsMgr::acceptByBuddy(KLBuddyAdapter* buddy)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // Accepting and ignoring use the same call and differ just in its last argument: true accepts,
    // false declines.
    if (buddy && contacts)
        contacts->ackBuddySubscribeWithJID(buddy->m_jID, true);
}

void KLContactsMgr::ignoreByBuddy(KLBuddyAdapter* buddy)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (buddy && contacts)
        contacts->ackBuddySubscribeWithJID(buddy->m_jID, false);
}

void KLContactsMgr::moreButtonClickContactCellView(ns::Button* button, KLChatContactsCellView* cell)
{
    // The contact is read from the cell at the moment of the click, so a reused cell opens the
    // menu for the row it shows now.
    const auto info = cell ? cell->objectValue().objectAs<KLContactsInfo>() : nullptr;
    if (!info || !info->buddy() || !button)
        return;
    // A contact without a group ID is given kNoBuddyGroupId, so the menu receives a group value
    // either way. The right-click path below makes the same substitution.
    const std::string group = info->buddyGroupId.empty() ? std::string(kNoBuddyGroupId) : info->buddyGroupId;
    // The point is in the button's own coordinates: a button 24 high gives (0, 24), so the menu is
    // placed at the button's edge rather than over it.
    sessionMenuImpl()->showContactBuddyGroupId(info->buddy()->m_jID, group, button,
                                               ns::Point{0, button->frame().size.height});
}

void KLContactsMgr::onChatToChannel(KLSessionGroupAdapter* channel)
{
    if (channel && !channel->m_gID.empty())
        KLPTUIApi::startChatByChannelId(channel->m_gID);
}

void KLContactsMgr::onMeetToChannel(KLSessionGroupAdapter* channel)
{
    // The window is asked for just when the view is loaded, because calling view() earlier would
    // load it merely to find a window. Without one, null is passed.
    if (channel && !channel->m_gID.empty())
        KLStartMeetingHelper::startMeetingWithChannelId(channel->m_gID, isViewLoaded() ? view()->window() : nullptr);
}

void KLContactsMgr::moreButtonClickChannelCellView(ns::Button* button, KLChannelCellView* cell)
{
    const auto info = cell ? cell->objectValue().objectAs<KLChannelInfo>() : nullptr;
    if (!info || !info->buddy || !button)
        return;
    sessionMenuImpl()->showSession(info->buddy->m_gID, button, ns::Point{0, button->frame().size.height});
}

void KLContactsMgr::outlineViewRightMouseDown(KLNOutlineView* outline, ns::Point point)
{
    if (!outline)
        return;
    const long row = outline->rowAtPoint(point);
    // This runs even when the point hits no row, so a right click on empty space still reaches
    // updateOutlineView but opens no menu.
    updateOutlineView(outline);
    if (row < 0)
        return;
    ns::TreeNode* node = nodeAtRow(outline, row);
    if (isContactsOutline(outline)) {
        const auto* info = dynamic_cast<KLContactsInfo*>(objectOf(node));
        if (!info || !info->buddy() || info->buddy()->m_jID.empty())
            return;
        // Requests, cloud contacts and real room devices get no menu. Both conditions are needed
        // for devices: an entry of the room device type whose buddy is not flagged as a device
        // still gets one.
        if ((info->groupType == KLContactsDataSource::kTypeRoomDevices && info->buddy()->isRoomDevice) ||
            info->groupType == KLContactsDataSource::kTypeRequest || info->groupType == KLContactsDataSource::kTypeCloud)
            return;
        const std::string group = info->buddyGroupId.empty() ? std::string(kNoBuddyGroupId) : info->buddyGroupId;
        sessionMenuImpl()->showContactBuddyGroupId(info->buddy()->m_jID, group, outline, point);
    } else if (isChannelOutline(outline)) {
        const KLChannelInfo* info = KLChannelDataSource::channelInfoOf(node);
        if (info && info->buddy && !info->buddy->m_gID.empty())
            sessionMenuImpl()->showSession(info->buddy->m_gID, outline, point);
    }
}

KLSessionMenuImpl* KLContactsMgr::sessionMenuImpl()
{
    // One menu object is made on first use and shared by the more buttons and right clicks of both
    // lists. Its show and close notices go to sessionMenuWillShow, as do those of the group cells.
    if (!sessionMenuImpl_) {
        sessionMenuImpl_ = ns::make<KLSessionMenuImpl>();
        const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
        sessionMenuImpl_->setMenuWillShowOrClose([weak](bool show) {
            if (auto self = weak.lock())
                self->sessionMenuWillShow(show);
        });
    }
    return sessionMenuImpl_.get();
}

// --- Contact requests ----------------------------------------------------------------------------

void KLContactsMgr::updateUnreadRequestCount()
{
    KLNewCommonAPI::updateUnreadCountWithUserInfo({});
}

void KLContactsMgr::syncAllSubScribeReqAsReaded()
{
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
        // The read marks are set and synced before the unread total is updated below. That update
        // runs even when there is no messenger.
        messenger->setAllRequestAsRead();
        messenger->syncAllSubScribeReqAsReaded();
    }
    updateUnreadRequestCount();
}

void KLContactsMgr::autoSyncAllSubScribeReqAsReaded()
{
    // Marks requests as read without a click, so it first makes sure that they can be seen: the
    // view is loaded, its window is visible, the application is active and the contacts segment is
    // chosen. The request group must also have a row and be expanded.
    if (!isViewLoaded() || !contactsOutlineView_)
        return;
    ns::Window* window = view()->window();
    if (!window || !window->isVisible() || !ns::Application::shared().isActive() || selectedSegment() != 0)
        return;
    ns::TreeNode* node = getRequestNode();
    auto* info = dynamic_cast<KLContactsGroupInfo*>(objectOf(node));
    // With nothing unread the method stops here, so repeated reloads of the group do not send the
    // read marks again.
    if (!info || info->unreadCount < 1)
        return;
    const long row = contactsOutlineView_->rowForItem(node);
    if (row < 0 || !contactsOutlineView_->isItemExpanded(node))
        return;
    syncAllSubScribeReqAsReaded();
    // The model count is cleared before the cell is redrawn, so the redraw works from 0. If the
    // row is out of view there is no cell to update, and the model alone carries the new count.
    info->unreadCount = 0;
    if (KLBaseTableCellView* cell = existingCell(contactsOutlineView_.get(), row))
        cell->updateUI();
}

// --- Cloud phone -------------------------------------------------------------------------------

bool KLContactsMgr::isSupportConnectContactBookOEX() const
{
    // Both build checks must be false for the contact book to be offered. makeActionCell uses this
    // to choose between the real action row and an empty one.
    return !KLProductBuildMgr::isBuildForBrontel() && !KLProductBuildMgr::isBuildForOrrinet();
}

void KLContactsMgr::connectContact()
{
    // If there is no cloud contact manager, the click has no effect.
    if (KLSipContactMgr* manager = KLSipContactMgr::shareCloudContactMgr())
        manager->jumpToWebToAddAuth();
}
