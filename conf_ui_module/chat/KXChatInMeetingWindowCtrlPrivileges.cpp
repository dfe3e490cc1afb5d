// KXChatInMeetingWindowCtrl and the attendee chat privilege: what the core's
// privilege and attendee-chat setting make of the input and the receiver
// list for each meeting kind and role, the host's choices in the more menu,
// the cannot-chat notice, who a message may go to, gaining or losing host
// rights, and a click in the receiver list.
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInfoBackgroundView.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "core/IKeloChatInWebinar.h"
#include "core/IKeloQAComponent.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/ScrollView.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <optional>
#include <vector>

namespace kx_chat_privileges {

using namespace kx_chat_privilege;
// The message list's inset in its pane, and the notice's room above it.
constexpr double kListInset = 2;
constexpr double kNoticeRoom = 40;
// Where the divider goes when the input comes back.
constexpr double kRestoredInputHeight = 120;

// What a host's choice sends to the core, in order.
struct Choice {
    // Both the value sent to the core and the one whose menu item gets the mark.
    uint8_t privilege;
    // Webinar only: the attendee-chat command sent first.
    std::optional<bool> allowAttendeeChat;
    // The privilege goes out after the items are marked (everyone).
    bool privilegeAfterMarking;
    // Tells applyPrivilegeChoice whether to renew the menu's accessibility strings after marking;
    // kHostAndPublic is the one choice below that does not ask for it.
    bool refreshesAccessibility;
};

// Turns a menu choice into the commands for the core. No one in a webinar becomes a command to
// switch attendee chat off, then the privilege; in an ordinary meeting it is the privilege alone.
// kHostOnly has no case of its own and takes the default, which passes the value through.
Choice choiceFor(uint8_t privilege, bool webinar)
{
    switch (privilege) {
    case kNoOne:
        return {kNoOne, webinar ? std::optional<bool>(false) : std::nullopt, false, true};
    case kAllPanelists:
        // No webinar test is needed here, because the All panelists item is built for webinars
        // only.
        return {kAllPanelists, std::optional<bool>(true), false, true};
    case kEveryone:
        return {kEveryone, webinar ? std::optional<bool>(true) : std::nullopt, true, true};
    case kHostAndPublic:
        return {kHostAndPublic, std::nullopt, false, false};
    default:
        return {privilege, std::nullopt, false, true};
    }
}

// Gives null for a null item, for one that is not a tree node and for a node holding something
// else. The pointer is borrowed from the node, so the caller has to keep the item alive while
// using the entry.
KLChatListUserInfo* entryOf(ns::Object* item)
{
    auto* node = dynamic_cast<ns::TreeNode*>(item);
    return node ? node->representedObject().objectAs<KLChatListUserInfo>().get() : nullptr;
}

} // namespace kx_chat_privileges

// --- Applying the privilege ----------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::onAttendeeChatPrivilegeChanged()
{
    using namespace kx_chat_privileges;
    auto protect = ns::protect(this);
    // 1. Nothing before the meeting is ready.
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // sendtoUserSelectButton_ is made in buildReadyControls, so a privilege change arriving before
    // that is dropped. onConfReady makes up for it by reaching this method again through
    // adjustWindowInfo.
    if (!api || !api->GetConfStatusObj() || !sendtoUserSelectButton_)
        return;
    // 2.
    const bool allowed = api->IsAttendeeChatAllowed();
    const uint8_t privilege = KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge();
    // For a webinar host the refusal wins: with attendee chat off, No one is marked even if the
    // privilege says All panelists. With chat on, any privilege other than kAllPanelists marks
    // Everyone.
    if (isWebinar_ && isHost_) {
        // 3.
        markPrivilegeItem(!allowed ? kNoOne : privilege == kAllPanelists ? kAllPanelists : kEveryone);
        resetMenItemuAccessibilityString();
        previousChatpPrivilege_ = privilege;
        return;
    }
    if (isWebinar_ && !isAttendee_) {
        // 4. A panelist chats with everyone whatever attendees may.
        previousChatpPrivilege_ = privilege;
        return;
    }
    if (isWebinar_) {
        // 5. An attendee.
        if (!allowed) {
            // Collapses the input and shows the notice; the receiver list is left as it is, since
            // nothing can be sent.
            setInputViewHidden(true);
            previousChatpPrivilege_ = privilege;
            return;
        }
        setInputViewHidden(false);
        redrawMessageList();
        if (privilege != kAllPanelists) {
            previousChatpPrivilege_ = privilege;
            updateUserList();
            return;
        }
        // An attendee limited to the panelists gets a list with a single entry under the root. The
        // tree is installed before that entry is selected, so whoever was the receiver before is
        // replaced by the only one still offered.
        auto root = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(std::string(kKXChatReceiverRootName)));
        auto panelists =
            ns::make<KLChatListUserInfo>(KLChatListUserInfo::kAllPanelistsID, KLChatListUserInfo::kRoleAllPanelists);
        root->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(panelists)));
        installUserNodes(root);
        updateUIForSelectedCtroller(panelists.get());
        // An open receiver popup would still show the old rows, so it is closed before the list
        // reloads.
        if (auto popup = userlistPopupDlg_) {
            popup->orderOut();
            popup->setNextKeyWindow(nullptr);
        }
        if (listOutlineView_)
            listOutlineView_->reloadData();
        previousChatpPrivilege_ = kAllPanelists;
        return;
    }
    // An ordinary meeting's host sees the three restricted privileges marked as they are; any
    // other value falls back to Everyone.
    if (isHost_) {
        // 6.
        markPrivilegeItem(privilege == kHostOnly || privilege == kHostAndPublic || privilege == kNoOne ? privilege
                                                                                                      : kEveryone);
        resetMenItemuAccessibilityString();
        previousChatpPrivilege_ = privilege;
        return;
    }
    // 7. A meeting participant.
    redrawMessageList();
    // Besides the input, menus already open have to go, or the participant could still pick from
    // them after chat was shut off.
    if (privilege == kNoOne) {
        setInputViewEnabled(false);
        if (moreMenu_ && moreMenu_->isVisible())
            moreMenu_->orderOut();
        if (fileMenu_ && fileMenu_->shown())
            fileMenu_->close();
        previousChatpPrivilege_ = kNoOne;
        return;
    }
    setInputViewEnabled(true);
    // The new value is stored before updateUserList, so code reached from there sees the current
    // privilege. Going from No one to Everyone rebuilds the list; a repeated notice with the same
    // privilege only redraws the messages and enables the input.
    const uint8_t before = previousChatpPrivilege_;
    previousChatpPrivilege_ = privilege;
    if (privilege != before)
        updateUserList();
}

// Works like a radio group: one item goes On and the rest Off. Items of the other meeting kind are
// not in the list, so kHostOnly in a webinar would leave all three Off. Buttons not built yet are
// skipped.
void KXChatInMeetingWindowCtrl::markPrivilegeItem(uint8_t privilege)
{
    using namespace kx_chat_privileges;
    struct Item {
        KLCustomMenuButton* button;
        uint8_t privilege;
    };
    const std::vector<Item> items =
        isWebinar_ ? std::vector<Item>{{send2NoneMenuItem_.get(), kNoOne},
                                       {send2PanelistsMenuItem_.get(), kAllPanelists},
                                       {send2EveryoneMenuItem_.get(), kEveryone}}
                   : std::vector<Item>{{send2NoneMenuItem_.get(), kNoOne},
                                       {send2HostOnlyMenuItem_.get(), kHostOnly},
                                       {send2HostAndPublicMenuItem_.get(), kHostAndPublic},
                                       {send2EveryoneMenuItem_.get(), kEveryone}};
    for (const Item& item : items) {
        if (item.button)
            item.button->setState(item.privilege == privilege ? ns::ControlStateValue::On
                                                              : ns::ControlStateValue::Off);
    }
}

void KXChatInMeetingWindowCtrl::redrawMessageList()
{
    if (textView_)
        textView_->setNeedsDisplay(true);
}

// --- The host's choices --------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::sendtoNoneChecked(ns::Object*)
{
    // The sender is not read. This handler and the four after it differ only in the privilege they
    // hand to applyPrivilegeChoice.
    applyPrivilegeChoice(kx_chat_privileges::kNoOne);
}

void KXChatInMeetingWindowCtrl::sendtoHostOnlyChecked(ns::Object*)
{
    applyPrivilegeChoice(kx_chat_privileges::kHostOnly);
}

void KXChatInMeetingWindowCtrl::sendtoHostAndPublicChecked(ns::Object*)
{
    applyPrivilegeChoice(kx_chat_privileges::kHostAndPublic);
}

void KXChatInMeetingWindowCtrl::sendtoPanelistsChecked(ns::Object*)
{
    applyPrivilegeChoice(kx_chat_privileges::kAllPanelists);
}

void KXChatInMeetingWindowCtrl::sendtoEveryoneChecked(ns::Object*)
{
    applyPrivilegeChoice(kx_chat_privileges::kEveryone);
}

void KXChatInMeetingWindowCtrl::applyPrivilegeChoice(uint8_t privilege)
{
    using namespace kx_chat_privileges;
    auto protect = ns::protect(this);
    KXConfChatMgr* manager = this->manager();
    // The helper is held for the whole method because its calls into the core may lead back here
    // before the sequence is finished.
    ns::Ref<KXChatMessageHelper> helper = ns::protect(manager ? manager->chatMessageHelper() : nullptr);
    const Choice choice = choiceFor(privilege, isWebinar_);
    // The attendee-chat command goes out ahead of the privilege. Everyone in a webinar runs as:
    // allow attendee chat, mark the item, renew the accessibility strings, send the privilege. All
    // panelists sends both commands first and marks afterwards.
    if (helper && choice.allowAttendeeChat)
        helper->setAllowAttendeeChat(*choice.allowAttendeeChat);
    if (helper && !choice.privilegeAfterMarking)
        helper->changeAttendeeChatPrivilege(choice.privilege);
    markPrivilegeItem(choice.privilege);
    if (choice.refreshesAccessibility)
        resetMenItemuAccessibilityString();
    if (helper && choice.privilegeAfterMarking)
        helper->changeAttendeeChatPrivilege(choice.privilege);
}

// --- The cannot-chat notice and the collapsed input ---------------------------------------------------------

void KXChatInMeetingWindowCtrl::closeNotify(ns::Object*)
{
    using namespace kx_chat_privileges;
    // Without the notice the list already has its full frame. With it, closing gives the list the
    // pane back up to 2 points on each side, so a pane 300 high yields a list of 296.
    if (!isShowTip_)
        return;
    ns::ScrollView* listScroll = textView_ ? textView_->enclosingScrollView() : nullptr;
    if (listScroll && chatInfoBackgroundView_)
        listScroll->setFrame(ns::insetRect(chatInfoBackgroundView_->bounds(), kListInset, kListInset));
    setShowCannotChatTip(false);
}

// Collapses or restores the input by moving the split view's divider, and fits the message list to
// the room left by the notice. All three views have to exist, or nothing changes.
void KXChatInMeetingWindowCtrl::setInputViewHidden(bool hidden)
{
    using namespace kx_chat_privileges;
    auto protect = ns::protect(this);
    if (!chatInfoView_ || !chatInfoBackgroundView_ || !inputBackView_)
        return;
    ns::ScrollView* listScroll = textView_ ? textView_->enclosingScrollView() : nullptr;
    const ns::Rect b = chatInfoBackgroundView_->bounds();
    // Hiding is repeated on each call, which is harmless to the result: a pane 300 high always
    // gives a list of 260, and the divider always ends at the full height, leaving the input
    // nothing.
    if (hidden) {
        setShowCannotChatTip(true);
        if (listScroll)
            listScroll->setFrame(ns::Rect(b.origin.x + kListInset, b.origin.y + kListInset,
                                          b.size.width - 2 * kListInset, b.size.height - kNoticeRoom));
        chatInfoView_->setPosition(chatInfoView_->frame().size.height, 0);
        return;
    }
    // Only an input that is really hidden is brought back. Repeated privilege changes therefore do
    // not reset a divider the user has dragged.
    if (!inputBackView_->isHidden())
        return;
    setShowCannotChatTip(false);
    if (listScroll)
        listScroll->setFrame(
            ns::Rect(b.origin.x + kListInset, b.origin.y, b.size.width - 2 * kListInset, b.size.height - kListInset));
    // In a chat 500 high the divider goes to 380, which leaves the input 120, inside the 80 to 150
    // that relayoutChatUI enforces.
    chatInfoView_->setPosition(chatInfoView_->frame().size.height - kRestoredInputHeight, 0);
    if (ns::ScrollView* inputScroll = inputTextView_ ? inputTextView_->enclosingScrollView() : nullptr)
        inputScroll->setFrame(inputScroll->frame());
}

// --- Who a message may go to -----------------------------------------------------------------------------------

bool KXChatInMeetingWindowCtrl::canSendToUser(int receiverId, const std::string& jid) const
{
    using namespace kx_chat_privileges;
    // 1.
    if (receiverId == KLChatListUserInfo::kAllPanelistsID && isWebinar_)
        return true;
    // 2.
    if (!isWebinar_ && !isHost_ && KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge() == kNoOne)
        return false;
    // 3.
    if (nodeById_.count(receiverId))
        return true;
    // 4. An attendee named by address.
    if (!isWebinar_ || jid.empty())
        return false;
    // Reached only in a webinar, with an address given and an id that has no node in the list. The
    // address is then turned into a current user id.
    IKeloChatInWebinar* webinarChat = KLConfHelper::getWebinarChatComponent();
    if (!webinarChat)
        return false;
    // An address the webinar does not know answers 0: nobody, not the
    // everyone entry.
    const auto userId = int(webinarChat->GetUserIDByJID(Rnx::CStringT<char>(jid)));
    // Knowing the address is not enough: the user found must also have a node in the receiver
    // list, so a list narrowed by the privilege narrows this answer too.
    return userId > KLChatListUserInfo::kAllPanelistsID && nodeById_.count(userId) > 0;
}

// Asks whether the receiver is present, not whether chatting is permitted; canSendToUser answers
// the latter. Everyone is present by definition, then the core's users are tried. Only a webinar
// goes on to All panelists and to the attendees, whom the Q&A component knows; without that
// component the answer is no.
bool KXChatInMeetingWindowCtrl::isUserInSession(int receiverId) const
{
    if (receiverId == KLChatListUserInfo::kEveryoneID)
        return true;
    if (KLUserHelper::getRnxUserById(receiverId))
        return true;
    if (!isWebinar_)
        return false;
    if (receiverId == KLChatListUserInfo::kAllPanelistsID)
        return true;
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    return qa && qa->IsAttendeeInMeeting(uint32_t(receiverId)) != 0;
}

// --- Gaining or losing host rights --------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::cohostChagne(uint32_t userId)
{
    // The id can be passed on unused, because hostChagne reads the local user's role from the
    // helper in either case.
    hostChagne(userId);
}

void KXChatInMeetingWindowCtrl::hostChagne(uint32_t)
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool wasHost = isHost_;
    // Host and co-host count as one role. A host who becomes co-host keeps the value true, so the
    // method stops at the comparison and nothing is rebuilt.
    isHost_ = helper->amIHost() || helper->amICoHost();
    if (isHost_ == wasHost)
        return;
    // A webinar host who loses the rights is a panelist again, and back.
    isPanelist_ = !isHost_;
    onAttendeeChatPrivilegeChanged();
    // The host branch of onAttendeeChatPrivilegeChanged never enables the input, so a participant
    // who was shut out by No one and now becomes host gets it back here, with a fresh receiver
    // list.
    if (isHost_ && !isWebinar_) {
        setInputViewEnabled(true);
        updateUserList();
    }
    // Has to follow the change of isHost_, since the host's choices are listed by that flag.
    updateMoreButton();
    // An open more menu shows the items of the new role.
    if (moreMenu_ && moreMenu_->isVisible() && moreButton_)
        moreMenu_->popUpForView(moreButton_.get());
}

// --- A click in the receiver list ---------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::cellCliecked(ns::Object*)
{
    auto protect = ns::protect(this);
    if (!listOutlineView_)
        return;
    // 1. A click beside the rows keeps the receiver and gives the input the focus.
    if (listOutlineView_->selectedRow() < 0 && selectedReceiverId_ >= 0) {
        // The flag is set before the receiver is selected again, so that it already holds while
        // selectFriendById runs.
        shouldMakeselfFirstResponder_ = true;
        selectFriendById(selectedReceiverId_, std::string(), true);
    }
    // 2.
    if (auto popup = userlistPopupDlg_) {
        popup->orderOut();
        popup->setNextKeyWindow(nullptr);
    }
    // 3.
    if (ns::Window* holder = chatInfoView_ ? chatInfoView_->window() : nullptr; holder && holder->isVisible())
        holder->makeKeyWindow();
    // 4.
    const long row = listOutlineView_ ? listOutlineView_->selectedRow() : -1;
    // The row is read after step 1, so a selection made there counts as well. With still no row
    // there is nothing to apply.
    if (row < 0)
        return;
    // Holding the item keeps the borrowed entry valid while updateUIForSelectedCtroller runs, even
    // if the list drops its nodes meanwhile. Separator rows are ignored.
    ns::Ref<ns::Object> item = ns::protect(listOutlineView_->itemAtRow(row));
    KLChatListUserInfo* entry = kx_chat_privileges::entryOf(item.get());
    if (entry && !entry->isSeparator())
        updateUIForSelectedCtroller(entry);
}
