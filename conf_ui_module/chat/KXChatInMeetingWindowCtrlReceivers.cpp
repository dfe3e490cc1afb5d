// KXChatInMeetingWindowCtrl's receiver list: which entries it holds for the
// meeting's kind, the local role and the attendee chat privilege, selecting
// by id or by a webinar attendee's JID, attendees chosen and leaving, the
// name search and the popup under the receiver button.
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXChatUserOutlineView.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLSearchTextField.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloChatInWebinar.h"
#include "core/IKeloQAAttendee.h"
#include "core/IKeloQAComponent.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <unordered_set>

namespace kx_chat_receivers {

constexpr uint8_t kPrivilegeAllPanelists = kx_chat_privilege::kAllPanelists;
constexpr uint8_t kPrivilegeHostOnly = kx_chat_privilege::kHostOnly;
constexpr uint8_t kPrivilegeHostAndPublic = kx_chat_privilege::kHostAndPublic;
// The popup, in points.
constexpr double kListTop = 4;
// The scroll view is cut to this height before the outline view is measured, so the height of the
// previous opening is not in force during the measuring.
constexpr double kListStartHeight = 26;
constexpr double kTallList = 269;
constexpr double kTallPopup = 277;
constexpr double kSearchRoom = 34;
// Room the popup keeps beyond the list when no search field shows: kListTop's 4 points below the
// list and 4 more above it. kSearchRoom has the same 4 below and leaves 30 above for the search
// field and its line.
constexpr double kPlainRoom = 8;
constexpr double kGap = 2;
constexpr long kSearchFromRows = 8;

// Gives null for a null item, for an item that is not a tree node, and for a node that carries
// something other than an entry, as the root does. The pointer is not owned, so use it only while
// the node or another reference holds the entry.
KLChatListUserInfo* entryOf(const ns::Object* item)
{
    auto* node = dynamic_cast<const ns::TreeNode*>(item);
    return node ? node->representedObject().objectAs<KLChatListUserInfo>().get() : nullptr;
}

// Builds a list one entry at a time, keeping its separators to the rule:
// never first, last or next to another.
class ListBuilder {
public:
    // The root carries a plain string, so receivers are found only among the nodes below it.
    ListBuilder() : root_(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(std::string(kKXChatReceiverRootName)))) {}

    void add(ns::Ref<KLChatListUserInfo> entry)
    {
        // The separator is written only now, when an entry is sure to follow it. Several calls to
        // separate() in a row therefore still give a single line.
        if (pendingSeparator_) {
            root_->addChild(ns::TreeNode::treeNodeWithRepresentedObject(
                ns::Value(ns::make<KLChatListUserInfo>(KLChatListUserInfo::kSeparatorID, 0))));
            pendingSeparator_ = false;
        }
        // The id must be read before the next line moves the entry away. Duplicates are not
        // refused here; a caller that may meet the same id twice asks holds() first.
        ids_.insert(entry->userID());
        root_->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(std::move(entry))));
    }
    void add(int32_t userId, int32_t role) { add(ns::make<KLChatListUserInfo>(userId, role)); }
    // The next entry added comes after a separator (none when nothing follows).
    void separate() { pendingSeparator_ = root_->childCount() > 0; }
    bool holds(int32_t userId) const { return ids_.count(userId) > 0; }
    ns::Ref<ns::TreeNode> root() const { return root_; }

private:
    ns::Ref<ns::TreeNode> root_;
    std::unordered_set<int32_t> ids_;
    bool pendingSeparator_ = false;
};

// A participant's entry with its host marks; null for an id the core does
// not know, or a view-only attendee in a webinar.
ns::Ref<KLChatListUserInfo> participantEntry(int userId, int32_t role, bool webinar)
{
    IRnxUser* user = KLUserHelper::getRnxUserById(userId);
    if (!user || (webinar && user->IsViewOnlyUser() != 0))
        return nullptr;
    auto entry = ns::make<KLChatListUserInfo>(userId, role);
    bool host = user->IsHost() != 0;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    // In a breakout session the breakout manager can also have a user shown as host, but it is
    // asked only when the user is not already the host.
    if (!host && breakout && breakout->isBOSession())
        host = breakout->IsDisplayAsHost(uint32_t(userId));
    entry->setIsHost(host);
    // The co-host mark is worked out only for someone not shown as host. Either the meeting's
    // co-host role or the breakout one is enough.
    if (!host)
        entry->setIsCoHost(user->IsCoHost() != 0 || user->HasBOCoHostRole() != 0);
    return entry;
}

std::vector<int> participantIds()
{
    // A missing id list is treated as an empty one, so callers can loop over the result without a
    // test.
    return KXConfHelper::sharedConfHelper()->getUserIDListWithoutMyself().value_or(std::vector<int>());
}

std::vector<IKeloQAAttendee*> chattedAttendees(IKeloChatInWebinar* webinarChat)
{
    std::vector<IKeloQAAttendee*> attendees;
    // A null component or a count of zero gives an empty vector. The pointers inside are passed on
    // unchecked, so callers test each one for null.
    if (webinarChat && webinarChat->GetChattedAttendeeCount() > 0)
        webinarChat->GetChattedAttendees(attendees);
    return attendees;
}

// The attendee record of a JID a host or panelist chose, when it may be listed.
IKeloQAAttendee* listableAttendee(const std::string& jid)
{
    if (jid.empty())
        return nullptr;
    // The lookup runs again on each call, so an attendee who can no longer be found, or who has
    // since been excluded from chat, stops being listable at the next rebuild.
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByJid(jid);
    return attendee && attendee->IsExcludedFromChat() == 0 ? attendee : nullptr;
}

// A separator left first, last or next to another by a removal goes too.
void dropStraySeparators(ns::TreeNode& node)
{
    auto isSeparator = [](const ns::TreeNode* child) {
        const KLChatListUserInfo* entry = entryOf(child);
        return entry && entry->isSeparator();
    };
    size_t index = 0;
    // The index stays put after a removal because the next child has moved into that place. With
    // A, S, S, B the first S goes as it is followed by another, and the second stays between A and
    // B. With A, S, S the second S is then last and goes too.
    while (index < node.childCount()) {
        const bool separator = isSeparator(node.childAt(index));
        const bool stray = separator && (index == 0 || index + 1 == node.childCount() ||
                                         isSeparator(node.childAt(index + 1)));
        if (stray)
            node.removeChildAtIndex(index);
        else
            ++index;
    }
}

} // namespace kx_chat_receivers

// --- Rebuilding ----------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::updateUserList()
{
    using namespace kx_chat_receivers;
    // Holds a reference for the length of the call, so the controller outlives whatever the calls
    // below set off.
    auto protect = ns::protect(this);
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // Without a conference or its status object the list already installed is left untouched.
    if (!api || !api->GetConfStatusObj())
        return;
    const uint8_t privilege = KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge();
    const bool attendeeChatAllowed = api->IsAttendeeChatAllowed() != 0;
    ListBuilder list;

    if (!isWebinar_) {
        // This branch adds no Everyone entry, so the list can come out empty when no host or
        // co-host is present.
        if (privilege == kPrivilegeHostOnly && !isHost_) {
            // Hosts and co-hosts only; a message to everyone goes to the first host instead.
            for (int userId : participantIds()) {
                auto entry = participantEntry(userId, KLChatListUserInfo::kRoleParticipant, false);
                if (!entry || (!entry->isHost() && !entry->isCoHost()))
                    continue;
                list.add(entry);
                // This runs while the list is still being built, so the entry is not yet in
                // nodeById_. The selectFriendById call at the end finds it there once the new tree
                // is installed.
                if (selectedReceiverId_ == KLChatListUserInfo::kEveryoneID && entry->isHost())
                    updateUIForSelectedCtroller(entry.get());
            }
        } else {
            // Here Everyone stays available and only the individual names are cut down to hosts
            // and co-hosts. For the host, or under any other privilege reaching this branch, each
            // known participant is listed.
            const bool hostsOnly = privilege == kPrivilegeHostAndPublic && !isHost_;
            list.add(KLChatListUserInfo::kEveryoneID, KLChatListUserInfo::kRoleEveryone);
            for (int userId : participantIds()) {
                auto entry = participantEntry(userId, KLChatListUserInfo::kRoleParticipant, false);
                if (entry && (!hostsOnly || entry->isHost() || entry->isCoHost()))
                    list.add(entry);
            }
        }
    } else if (isHost_ || isPanelist_) {
        list.add(KLChatListUserInfo::kAllPanelistsID, KLChatListUserInfo::kRoleAllPanelists);
        list.add(KLChatListUserInfo::kEveryoneID, KLChatListUserInfo::kRolePanelistsAndAttendees);
        if (!isPrivateOff_) {
            // The line is only requested here. If no panelist follows, the second request below
            // changes nothing, and a first attendee comes after one separator: All Panelists,
            // Everyone, separator, attendee.
            list.separate();
            for (int userId : participantIds()) {
                if (auto entry = participantEntry(userId, KLChatListUserInfo::kRolePanelist, true))
                    list.add(entry);
            }
        }
        IKeloChatInWebinar* webinarChat = KLConfHelper::getWebinarChatComponent();
        list.separate();
        for (IKeloQAAttendee* attendee : chattedAttendees(webinarChat)) {
            // An attendee is listed once, whatever the component repeats.
            const int32_t userId = attendee ? int32_t(attendee->GetUserID()) : 0;
            // A null record was given id 0 above. Ids not greater than kAllPanelistsID are passed
            // over, so they cannot pass for a single attendee's.
            if (userId > KLChatListUserInfo::kAllPanelistsID && !list.holds(userId))
                list.add(userId, KLChatListUserInfo::kRoleAttendee);
        }
        // The attendee chosen from the participants list stays listed.
        if (IKeloQAAttendee* wanted = listableAttendee(webinarAttendeeJid_)) {
            // Someone picked by JID who has not chatted yet is missing from the component's list
            // and would vanish at each rebuild without this step. If nobody has chatted, the
            // separator requested above is still pending and goes before this entry.
            const int32_t userId = int32_t(wanted->GetUserID());
            if (userId > KLChatListUserInfo::kAllPanelistsID && !list.holds(userId))
                list.add(userId, KLChatListUserInfo::kRoleAttendee);
        }
    } else if (privilege == kPrivilegeAllPanelists) {
        // This privilege is tested before attendeeChatAllowed, so the single entry is installed
        // whether or not attendee chat is allowed.
        list.add(KLChatListUserInfo::kAllPanelistsID, KLChatListUserInfo::kRoleAllPanelists);
        installUserNodes(list.root());
        return;
    } else {
        // While attendees may not chat their list stays as it was.
        if (!attendeeChatAllowed)
            return;
        list.add(KLChatListUserInfo::kAllPanelistsID, KLChatListUserInfo::kRoleAllPanelists);
        // The id is the same kEveryoneID that hosts and panelists get; only the role tells the
        // attendee's version of the entry apart.
        list.add(KLChatListUserInfo::kEveryoneID, KLChatListUserInfo::kRolePanelistsAndAttendeesForAttendee);
    }
    // Installing has to come before selecting, because selectFriendById looks the receiver up in
    // the index that installUserNodes rebuilds. If the receiver is no longer listed, the outline's
    // row selection is cleared.
    installUserNodes(list.root());
    selectFriendById(selectedReceiverId_, std::string(), true);
}

void KXChatInMeetingWindowCtrl::installUserNodes(ns::Ref<ns::TreeNode> root)
{
    // The index maps hold plain pointers into the tree, so they are rebuilt as soon as the tree is
    // replaced and before anything looks up an id.
    userNodes_ = std::move(root);
    reindexUserNodes();
    // The check mark stays on the receiver's new entry.
    if (theOldCheckedUser_) {
        // Each rebuild makes new entry objects, so the checked one has to be matched by id. If the
        // id is not in the new list, the old entry is kept with its mark, and the mark moves over
        // when a later rebuild lists that id again.
        const auto found = nodeById_.find(theOldCheckedUser_->userID());
        if (found != nodeById_.end()) {
            theOldCheckedUser_->setIsListItemChecked(false);
            theOldCheckedUser_ = ns::protect(kx_chat_receivers::entryOf(found->second));
            theOldCheckedUser_->setIsListItemChecked(true);
        }
    }
    // A search in progress goes on over the new list.
    if (isSearching())
        onSearch(nullptr);
    else if (listOutlineView_)
        listOutlineView_->reloadData();
}

void KXChatInMeetingWindowCtrl::reindexUserNodes()
{
    // All three are emptied before the test for a tree, so no pointer into an earlier tree is left
    // behind when there is none.
    receivers_.clear();
    nodeById_.clear();
    itemById_.clear();
    if (!userNodes_)
        return;
    for (ns::TreeNode* child : userNodes_->childNodes()) {
        KLChatListUserInfo* entry = kx_chat_receivers::entryOf(child);
        if (!entry || entry->isSeparator())
            continue;
        // Only the first node of an id is taken, which keeps receivers_ in list order and free of
        // repeats. Separators never get here, so looking up an id in nodeById_ cannot select one.
        if (nodeById_.emplace(entry->userID(), child).second)
            receivers_.push_back(entry->userID());
    }
    // The whole tree, depth first in child order: the first node of an id
    // is the one a walk would find.
    indexSubtree(userNodes_.get());
}

void KXChatInMeetingWindowCtrl::indexSubtree(ns::TreeNode* node)
{
    for (ns::TreeNode* child : node->childNodes()) {
        // A node is recorded before its children, and emplace keeps the earlier record, so a
        // parent wins over a descendant with the same id. Unlike nodeById_, this map takes in
        // separators and nested nodes too.
        if (KLChatListUserInfo* entry = kx_chat_receivers::entryOf(child))
            itemById_.emplace(entry->userID(), child);
        if (!child->isLeaf())
            indexSubtree(child);
    }
}

void KXChatInMeetingWindowCtrl::updateUserList_()
{
    using namespace kx_chat_receivers;
    auto protect = ns::protect(this);
    // A webinar attendee's list is built by updateUserList alone.
    if (isWebinar_ && isAttendee_)
        return;
    if (!isWebinar_ && isPrivateOff_) {
        // Everyone is the only receiver: one label, no button.
        if (!sendToInfo_)
            return;
        const std::string to = KXBundleHelper::localizedString("To:");
        const std::string everyone = KXBundleHelper::localizedString("Everyone");
        const std::string whole = ns::str::formatv("%@ %@", to, everyone);
        auto text = ns::make<ns::MutableAttributedString>(
            whole, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(12))}});
        const size_t length = ns::str::utf16Length(everyone);
        // The range is counted in UTF-16 units, not bytes, so that it also fits translated text.
        // With "To: Everyone" the whole is 12 units and the name 8, so black starts at 4 and runs
        // for 8.
        text->addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::black()),
                           ns::Range{ns::str::utf16Length(whole) - length, length});
        sendToInfo_->setAttributedStringValue(text);
        sendToInfo_->setAccessibilityText(whole);
        sendToInfo_->sizeToFit();
        ns::Rect frame = sendToInfo_->frame();
        // The widening has to follow sizeToFit, which would otherwise set the width back to the
        // tight fit.
        frame.size.width += 5;
        sendToInfo_->setFrame(frame);
        // selectFriendById can bring the button back later: when asked to deselect, it checks
        // whether the button is hidden while the list has entries.
        if (sendtoUserSelectButton_)
            sendtoUserSelectButton_->setHidden(true);
        if (sendtoRightLabel_)
            sendtoRightLabel_->setHidden(true);
        return;
    }
    if (listOutlineView_)
        listOutlineView_->deselectAll();
    // With private chat off no single person is listed below, so a personal receiver is changed to
    // Everyone first. Otherwise the selection at the end would find no match.
    if (isWebinar_ && isPrivateOff_ && selectedReceiverId_ != KLChatListUserInfo::kEveryoneID &&
        selectedReceiverId_ != KLChatListUserInfo::kAllPanelistsID)
        selectedReceiverId_ = KLChatListUserInfo::kEveryoneID;
    ListBuilder list;
    list.add(KLChatListUserInfo::kEveryoneID, KLChatListUserInfo::kRoleEveryone);
    if (isWebinar_)
        list.add(KLChatListUserInfo::kAllPanelistsID, KLChatListUserInfo::kRoleAllPanelists);
    if (!isPrivateOff_) {
        const int32_t role = isWebinar_ ? KLChatListUserInfo::kRolePanelist : KLChatListUserInfo::kRoleParticipant;
        for (int userId : participantIds()) {
            if (auto entry = participantEntry(userId, role, isWebinar_))
                list.add(entry);
        }
        if (isWebinar_) {
            for (IKeloQAAttendee* attendee : chattedAttendees(KLConfHelper::getWebinarChatComponent())) {
                const int32_t userId = attendee ? int32_t(attendee->GetUserID()) : 0;
                // The holds() test keeps out an attendee whose id was already added, whether by
                // the participant loop or by an earlier record in this one.
                if (userId > KLChatListUserInfo::kAllPanelistsID && !list.holds(userId))
                    list.add(userId, KLChatListUserInfo::kRoleAttendee);
            }
        }
    }
    installUserNodes(list.root());
    selectFriendById(selectedReceiverId_, std::string(), true);
}

// --- Selecting ------------------------------------------------------------------------------------------

bool KXChatInMeetingWindowCtrl::needSelectedUser()
{
    // Arms a one-time request: the next selectFriendById call with an id of zero or more uses it
    // up, and moves the keyboard focus to the input text if it finds the receiver.
    shouldMakeselfFirstResponder_ = true;
    return true;
}

bool KXChatInMeetingWindowCtrl::selectFriendById(int receiverId, const std::string& jid, bool shouldDeselect)
{
    auto protect = ns::protect(this);
    // A negative id ends the call before the focus request is read, so the request stays armed for
    // the next call.
    if (receiverId < 0)
        return false;
    auto lookUp = [this](int userId) -> ns::TreeNode* {
        const auto found = nodeById_.find(userId);
        return found == nodeById_.end() ? nullptr : found->second;
    };
    // The reference keeps the matched node alive even if the tree is replaced during the calls
    // below.
    ns::Ref<ns::TreeNode> match = ns::protect(lookUp(receiverId));
    if (!match && !jid.empty() && isWebinar_) {
        // The JID is only turned into an id, which must then be in the index as well. An attendee
        // who is not listed cannot be selected this way.
        if (IKeloChatInWebinar* webinarChat = KLConfHelper::getWebinarChatComponent())
            match = ns::protect(lookUp(int(webinarChat->GetUserIDByJID(Rnx::CStringT<char>(jid)))));
    }
    const bool focus = shouldMakeselfFirstResponder_;
    // Cleared whether or not a match was found, so a failed selection does not leave a later,
    // unrelated one to take the focus.
    shouldMakeselfFirstResponder_ = false;
    if (match) {
        updateUIForSelectedCtroller(kx_chat_receivers::entryOf(match.get()));
        if (listOutlineView_) {
            const long row = listOutlineView_->rowForItem(match.get());
            // The row is negative when the outline does not currently show the node, for example
            // while a search filters it out. The receiver has been updated by then all the same;
            // only the row highlight is skipped.
            if (row >= 0) {
                listOutlineView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
                ns::Window* window = listOutlineView_->window();
                // Scrolls only while the list is out of sight, so an open popup keeps the position
                // the user scrolled to.
                if (!window || !window->isVisible())
                    listOutlineView_->scrollRowToVisible(row);
            }
        }
        if (focus && inputTextView_ && inputTextView_->window())
            inputTextView_->window()->makeFirstResponder(inputTextView_.get());
        return true;
    }
    if (shouldDeselect && listOutlineView_) {
        listOutlineView_->deselectAll();
        if (sendtoUserSelectButton_ && sendtoUserSelectButton_->isHidden() && userNodes_ &&
            userNodes_->childCount() > 0) {
            showChattoWithSelectionButton();
            listOutlineView_->reloadData();
        }
    }
    return false;
}

// --- Webinar attendees ------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::setCanChat2WebinarAttendee(const std::string& jid)
{
    using namespace kx_chat_receivers;
    auto protect = ns::protect(this);
    if (!isWebinar_ || !(isHost_ || isPanelist_) || jid.empty())
        return;
    // Stored before the checks that can end the call, so an attendee who cannot be listed yet is
    // tried again by the next updateUserList.
    webinarAttendeeJid_ = jid;
    IKeloQAAttendee* attendee = listableAttendee(jid);
    if (!attendee || !userNodes_)
        return;
    const int32_t userId = int32_t(attendee->GetUserID());
    // Listed once: choosing the same attendee again adds nothing.
    if (userId <= KLChatListUserInfo::kAllPanelistsID || nodeById_.count(userId))
        return;
    // When the component reports chatted attendees, the new entry simply goes at the end.
    // Otherwise a separator goes in ahead of it, except in an empty tree, where the line would
    // come first.
    const bool chatted = !chattedAttendees(KLConfHelper::getWebinarChatComponent()).empty();
    if (!chatted && userNodes_->childCount() > 0)
        userNodes_->addChild(ns::TreeNode::treeNodeWithRepresentedObject(
            ns::Value(ns::make<KLChatListUserInfo>(KLChatListUserInfo::kSeparatorID, 0))));
    userNodes_->addChild(ns::TreeNode::treeNodeWithRepresentedObject(
        ns::Value(ns::make<KLChatListUserInfo>(userId, KLChatListUserInfo::kRoleAttendee))));
    // The nodes were added straight to the installed tree, so the index has to be rebuilt before
    // selectFriendById can find the new id.
    reindexUserNodes();
    if (listOutlineView_)
        listOutlineView_->reloadData();
}

void KXChatInMeetingWindowCtrl::attendeeRemovedWithNodeID(uint32_t nodeId)
{
    auto protect = ns::protect(this);
    if (!isWebinar_ || !(isHost_ || isPanelist_) || nodeId == 0)
        return;
    IKeloChatInWebinar* webinarChat = KLConfHelper::getWebinarChatComponent();
    // With two or more chatted attendees, taking out the one node is enough. With one, none or no
    // component, the list is rebuilt from the current state instead.
    if (webinarChat && webinarChat->GetChattedAttendeeCount() > 1) {
        removeNodeWithNodeID(nodeId, userNodes_.get());
        selectFriendById(selectedReceiverId_, std::string(), true);
        return;
    }
    updateUserList();
}

bool KXChatInMeetingWindowCtrl::removeNodeWithNodeID(uint32_t nodeId, ns::TreeNode* node)
{
    if (!node)
        return false;
    // Keeps this parent alive while its children are being changed.
    ns::Ref<ns::TreeNode> holder = ns::protect(node);
    for (ns::TreeNode* child : node->childNodes()) {
        KLChatListUserInfo* entry = kx_chat_receivers::entryOf(child);
        if (entry && uint32_t(entry->userID()) == nodeId) {
            // The function returns right after this removal, because the loop must not go on over
            // a child list that has changed. Only the first match in depth-first order is removed.
            node->removeChild(child);
            // Taking out the last attendee after a separator would leave that line at the end of
            // the list; this clears it. The index is rebuilt afterwards, so it holds neither the
            // attendee nor a dropped line.
            kx_chat_receivers::dropStraySeparators(*node);
            reindexUserNodes();
            if (listOutlineView_)
                listOutlineView_->reloadData();
            return true;
        }
        if (!child->isLeaf() && removeNodeWithNodeID(nodeId, child))
            return true;
    }
    return false;
}

// The id passed in is not used: the whole list is rebuilt whichever attendee it names.
void KXChatInMeetingWindowCtrl::refreshAttendeeList(uint32_t)
{
    if (isWebinar_ && (isHost_ || isPanelist_))
        updateUserList();
}

// --- Search -------------------------------------------------------------------------------------------------

bool KXChatInMeetingWindowCtrl::isSearching() const
{
    return searchField_ && !searchField_->stringValue().empty();
}

void KXChatInMeetingWindowCtrl::onSearch(ns::Object*)
{
    auto protect = ns::protect(this);
    searchResultNodes_.clear();
    const std::string wanted = searchField_ ? ns::str::lowercase(searchField_->stringValue()) : std::string();
    if (userNodes_) {
        for (ns::TreeNode* child : userNodes_->childNodes()) {
            KLChatListUserInfo* entry = kx_chat_receivers::entryOf(child);
            if (!entry || entry->isSeparator())
                continue;
            // An entry without a name counts as having an empty one, so it matches only an empty
            // search.
            const std::string name = ns::str::lowercase(entry->userName().value_or(std::string()));
            // The match may be anywhere in the name, and both sides are in lower case: "ann" finds
            // "Joanna". An empty search text matches each entry. The results hold references, so
            // they stay valid if the tree is replaced before the next search.
            if (name.find(wanted) != std::string::npos)
                searchResultNodes_.push_back(ns::protect(child));
        }
    }
    if (listOutlineView_)
        listOutlineView_->reloadData();
}

// --- The popup ------------------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::sendtoUserSelectButtonClicked()
{
    using namespace kx_chat_receivers;
    auto protect = ns::protect(this);
    if (!userlistPopupDlg_ || !listOutlineView_ || !sendtoUserSelectButton_)
        return;
    // 1. Every opening starts from the whole list.
    if (searchField_ && !searchField_->stringValue().empty()) {
        // Emptying the field makes isSearching() false. The reload must follow it and come before
        // the height is read in step 3, or the popup would be sized for the filtered rows.
        searchField_->setStringValue(std::string());
        listOutlineView_->reloadData();
    }
    // 2.
    const ns::Point anchor = kl_view::getLeftBottomPointToScreen(sendtoUserSelectButton_.get());
    ns::Rect popup = userlistPopupDlg_->frame();
    const double width = popup.size.width;
    ns::ScrollView* scroll = listOutlineView_->enclosingScrollView();
    if (scroll)
        scroll->setFrame(ns::Rect(0, kListTop, width, kListStartHeight));
    // 3.
    const double listHeight = listOutlineView_->frame().size.height;
    double height = 0;
    bool showSearch = true;
    // A list of 300 points gets a popup of 277 and scrolls in the 243 left under the search field.
    // Eight rows totalling 200 give 234, and five rows totalling 130 give 138 without search; in
    // both cases the list area equals the list's own height.
    if (listHeight > kTallList) {
        height = kTallPopup;
    } else if (listOutlineView_->numberOfRows() >= kSearchFromRows) {
        height = listHeight + kSearchRoom;
    } else {
        height = listHeight + kPlainRoom;
        showSearch = false;
    }
    if (searchField_)
        searchField_->setHidden(!showSearch);
    if (searchSeparatorLine_)
        searchSeparatorLine_->setHidden(!showSearch);
    // 4. Under the button, else above it; never past the screen's right edge.
    ns::Window* buttonWindow = sendtoUserSelectButton_->window();
    ns::Ref<ns::Screen> screen = buttonWindow ? buttonWindow->screen() : nullptr;
    // If the button's window has no screen the main one is used. With neither, both edge checks
    // below are skipped and the popup simply goes under the button.
    if (!screen)
        screen = ns::Screen::mainScreen();
    const ns::Rect screenFrame = screen ? screen->frame() : ns::Rect();
    // Screen y grows upwards and the origin is the popup's bottom edge. With the anchor at 100 and
    // a height of 138 this gives -40. On a screen starting at 0 that is too low, so a button 22
    // high puts the popup at 100 + 22 + 2 = 124 instead.
    popup.origin.y = anchor.y - height - kGap;
    if (screen && popup.origin.y < screenFrame.origin.y)
        popup.origin.y = anchor.y + sendtoUserSelectButton_->frame().size.height + kGap;
    popup.origin.x = anchor.x;
    // For example, x 1300 with width 250 would end at 1550 on a screen 1440 wide starting at 0, so
    // the popup moves left to 1190.
    if (screen && popup.origin.x + width > screenFrame.origin.x + screenFrame.size.width)
        popup.origin.x = screenFrame.origin.x + screenFrame.size.width - width;
    popup.size.height = height;
    // 5.
    userlistPopupDlg_->setFrame(popup, false);
    // Set after the dialog's frame, so that this size stands whatever the dialog's resizing did to
    // its content. It also undoes the small height used for measuring.
    if (scroll)
        scroll->setFrame(ns::Rect(0, kListTop, width, height - (showSearch ? kSearchRoom : kPlainRoom)));
    // 6.
    userlistPopupDlg_->setLevel(KLUtil::getFloatingWindowLevel());
    userlistPopupDlg_->makeKeyAndOrderFront();
    userlistPopupDlg_->setNextKeyWindow(buttonWindow);
    // The focus goes to the search field only when it is shown; a short list opens with the field
    // hidden.
    if (showSearch && searchField_)
        userlistPopupDlg_->makeFirstResponder(searchField_.get());
    userlistPopupDlg_->recalculateKeyViewLoop();
}
