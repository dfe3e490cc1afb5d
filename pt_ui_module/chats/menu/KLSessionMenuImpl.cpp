/*
 * Builds the context menu of a chat session, contact or group, shows it, and carries out the
 * chosen item. The show methods all lead to one showSession, which stores the ids it was given,
 * picks one of three item builders and pops the menu up. Items with an action carry a buddy, a
 * group or a session id, which the action reads back from its sender. The contact-group picker and
 * notification controls depend instead on the ids and channel stored at show time, so those
 * members stay set after the menu closes. As the menu's delegate, the object also relays events to
 * its owner.
 */
#include "chats/menu/KLSessionMenuImpl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelModule.h"
#include "chats/KLChatAlertWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/menu/KLAddToBuddyGroupView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KXPTMainMenuMgr.h"
#include "main_window/widgets/KLHBadgeView.h"
#include "main_window/widgets/KLMatrix.h"
#include "main_window/widgets/KLRadioButtonCell.h"
#include "main_window/widgets/KLStickCheckButton.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/KeyEquivalent.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Items = KLSessionMenuImpl::Items;

// The action names the items carry, as the menu's owner reads them.
#define KL_MENU_ACTION(name) #name ":", &KLSessionMenuImpl::name

std::string text(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

KLMessengerAdapter* messenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

KXPTAppHelperAdapter* appHelper()
{
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
}

// A missing messenger counts as no connection, so the builders can gate their items on this
// without a null check of their own.
bool connectionGood()
{
    KLMessengerAdapter* im = messenger();
    return im && im->isConnectionGood();
}

// Any status other than in-meeting, and a missing helper, gives false. The menus then offer to
// start a meeting instead of inviting to the running one.
bool inMeeting()
{
    KXPTAppHelperAdapter* helper = appHelper();
    return helper && helper->getCallStatus() == KLSessionMenuImpl::kCallStatusInMeeting;
}

// Unread plus marked-unread messages of the session.
uint64_t allUnread(const std::string& sessionId)
{
    ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::chatSessionWithID(sessionId);
    // An unknown session counts as 0, the same as a fully read one. The first count is widened to
    // 64 bits before the addition, so the sum is not made in a narrower type.
    return session ? uint64_t(session->getUnreadMessageCount()) + session->getMarkedUnreadMsgCount() : 0;
}

void addSeparator(Items& items)
{
    items.push_back(KLHMenuItem::separatedItem());
}

// Takes off at most one separator, so a builder must never add two in a row. An empty list is left
// as it is.
void dropTrailingSeparator(Items& items)
{
    if (!items.empty() && items.back()->isSeparatorItem())
        items.pop_back();
}

// A sender that is not a menu item yields the shared nil value. The typed lookups below then give
// null and the action does nothing, so the actions need no check of the sender's type. The result
// is a reference and not a copy.
const ns::Value& representedOf(ns::Object* sender)
{
    auto* item = dynamic_cast<ns::MenuItem*>(sender);
    return item ? item->representedObject() : ns::Value::nil();
}

// Gives null when the item carries something other than a buddy. clearChatHistoryMessage relies on
// this, and on the same behaviour of groupOf, to tell a contact's item from a group's.
ns::Ref<KLBuddyAdapter> buddyOf(ns::Object* sender)
{
    return representedOf(sender).objectAs<KLBuddyAdapter>();
}

ns::Ref<KLSessionGroupAdapter> groupOf(ns::Object* sender)
{
    return representedOf(sender).objectAs<KLSessionGroupAdapter>();
}

// An empty string stands for "no buddy", and a buddy whose own id is empty looks the same. The
// contact actions test for empty before they act, so neither case reaches another module.
std::string jidOf(ns::Object* sender)
{
    ns::Ref<KLBuddyAdapter> buddy = buddyOf(sender);
    return buddy ? buddy->m_jID : std::string();
}

std::string groupIdOf(ns::Object* sender)
{
    ns::Ref<KLSessionGroupAdapter> group = groupOf(sender);
    return group ? group->m_gID : std::string();
}

// The toast belongs to the main window and not to the menu, so it can still appear once the menu
// has gone. Without a main window manager or a toast coordinator the message is dropped silently.
void showToast(int type, std::string information)
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    if (KLToastCoordinator* toasts = main ? main->toastCoordinator() : nullptr)
        toasts->addToast(KLToast::temporaryToastWithType(type, std::move(information)));
}

// A contact-group request's answer: only a failure is told, whenever it
// comes (the menu may be long closed).
KLContactsModule::Listener contactGroupCompletion()
{
    // The closure captures nothing, so it stays valid even if the session menu object is destroyed
    // before the answer arrives. Success is silent.
    return [](const std::string&, const ns::Value&, const ns::Error* error) {
        if (error)
            showToast(KLToast::Error, text("LN_ContactGroup_Failed_43362"));
    };
}

ns::Ref<ns::TextField> sectionLabel(const std::string& key)
{
    ns::Ref<ns::TextField> label = kl_view::createTextField();
    label->setFont(ns::Font::boldSystemFont(10));
    label->setTextColor(NSColorFromHex(0x747487));
    label->setStringValue(text(key));
    // The caller places the label with its own constraints. Left on, the autoresizing mask would
    // add constraints that conflict with them.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A low horizontal resistance lets a long translated title be cut short instead of forcing the
    // surrounding view wider.
    label->setContentCompressionResistancePriority(250, ns::LayoutConstraintOrientation::Horizontal);
    return label;
}

} // namespace

// cleanUp takes this object off the menu as its delegate, so a menu still referenced elsewhere
// cannot call back into a destroyed object.
KLSessionMenuImpl::~KLSessionMenuImpl()
{
    cleanUp();
}

// --- Showing -------------------------------------------------------------------------------------

void KLSessionMenuImpl::showSession(const std::string& sessionId, ns::View* view, ns::Point localPoint)
{
    // With neither a buddy group nor a channel id, a contact's menu can offer Add to Group and
    // View Profile, but not the items that copy, move or remove within a group or channel.
    showSession(sessionId, {}, {}, view, localPoint, false);
}

void KLSessionMenuImpl::showSession(const std::string& sessionId, ns::View* view, ns::Point localPoint,
                                    bool hasCloseSessionMenuItem)
{
    showSession(sessionId, {}, {}, view, localPoint, hasCloseSessionMenuItem);
}

void KLSessionMenuImpl::showContactBuddyGroupId(const std::string& jid, const std::string& buddyGroupId,
                                                ns::View* view, ns::Point localPoint)
{
    // A buddy group id swaps Add to Group for Copy to Group and leaves out View Profile. If the
    // group is a custom one, Move to Group and Remove from this Group are offered too.
    showSession(jid, buddyGroupId, {}, view, localPoint, false);
}

void KLSessionMenuImpl::showContactChannelId(const std::string& jid, const std::string& channelId, ns::View* view,
                                             ns::Point localPoint)
{
    // The channel id serves the Remove item, which appears only if the current user passes the
    // admin check for that channel and the contact is someone else.
    showSession(jid, {}, channelId, view, localPoint, false);
}

void KLSessionMenuImpl::showSession(const std::string& sessionId, const std::string& buddyGroupId,
                                    const std::string& channelId, ns::View* view, ns::Point localPoint,
                                    bool hasCloseSessionMenuItem)
{
    if (!view || sessionId.empty())
        return;
    // Keeps the object alive to the end of the call. Showing the menu can reach the owner's
    // callback through menuWillShow, and the owner may drop its last reference there.
    auto protect = ns::protect(this);
    // Cleared first and set again only in the group branch below. For a contact or a custom
    // session it stays null, and the notification handlers then return without touching a setting.
    currentChannel_ = nullptr;
    // These ids must be stored before the items are built: the buddy builder reads buddyGroupId_
    // and channelId_, and the group picker takes buddyGroupId_ and currentSessionId_ as its
    // filters.
    buddyGroupId_ = buddyGroupId;
    channelId_ = channelId;
    currentSessionId_ = sessionId;

    Items items;
    // The kinds are tried in a fixed order: custom session, then buddy, then group. An id that
    // would match two of them gets the menu of the first. An id that matches none leaves the list
    // empty, and no menu appears.
    if (KLNewCommonAPI::isCustomSession(sessionId)) {
        items = getCustomSessionMenuItems(sessionId, hasCloseSessionMenuItem);
    } else if (ns::Ref<KLBuddyAdapter> buddy =
                   KLUserModule::shareInstance() ? KLUserModule::shareInstance()->getBuddyByJId(sessionId) : nullptr) {
        items = getSessionMenuItemsByBuddy(buddy.get(), hasCloseSessionMenuItem);
    } else if (ns::Ref<KLSessionGroupAdapter> group = KLChannelModule::shareInstance()
                                                          ? KLChannelModule::shareInstance()->getChannelById(sessionId, true)
                                                          : nullptr) {
        items = getSessionMenuItemsByChannel(group.get(), hasCloseSessionMenuItem);
        if (!items.empty())
            currentChannel_ = group;
    }
    if (items.empty())
        return;
    KLHMenu* menu = sessionMenu();
    menu->setItems(items);
    // Held weakly, so the menu does not keep a closed view alive. It is set before the popup
    // because the actions find the window for their sheets and panels through it.
    postionView_ = ns::weakRef(view);
    menu->popupAtPosition(localPoint, view, KLHMenu::kAnchorTopLeft);
}

// One menu is created on first use and then reused with new items. The delegate methods compare
// their argument with this pointer to recognise events of their own menu.
KLHMenu* KLSessionMenuImpl::sessionMenu()
{
    if (!sessionMenu_) {
        sessionMenu_ = ns::make<KLHMenu>();
        sessionMenu_->setMenuDelegate(this);
    }
    return sessionMenu_.get();
}

void KLSessionMenuImpl::closeMenu()
{
    if (sessionMenu_)
        sessionMenu_->close();
}

// The owner's callbacks are dropped first, so nothing that happens during the teardown reaches the
// owner. Moving the menu out leaves sessionMenu_ null, so a late delegate call fails the pointer
// comparison and is ignored. Calling this twice is harmless. A later show creates a fresh menu,
// but the owner has to set its callbacks again.
void KLSessionMenuImpl::cleanUp()
{
    menuWillShowOrClose_ = nullptr;
    menuClick_ = nullptr;
    if (auto menu = std::move(sessionMenu_)) {
        menu->setMenuDelegate(nullptr);
        menu->cleanUp();
    }
    open_ = false;
    currentChannel_ = nullptr;
    postionView_.reset();
    buddyGroupId_.clear();
    currentSessionId_.clear();
    lastRequestId_.clear();
    channelId_.clear();
}

// Gives the window the menu was opened in, or null when the view has gone or is not in a window.
// The actions pass the result on without testing it.
ns::Window* KLSessionMenuImpl::actionWindow() const
{
    ns::View* view = postionView();
    return view ? view->window() : nullptr;
}

// --- Items ---------------------------------------------------------------------------------------

ns::Ref<KLHMenuItem> KLSessionMenuImpl::getMenuItemByTitle(const std::string& title, KLSessionMenuImpl* target,
                                                           const char* actionName, Action action,
                                                           ns::Value representedObject, int64_t type)
{
    auto item = ns::make<KLHMenuItem>(title);
    item->setRepresentedObject(std::move(representedObject));
    item->setTag(type);
    // Without both a target and an action the item gets no handler. The group pickers and the
    // notifications entry use this, because they only open a sub-view.
    if (target && action) {
        item->setTarget(target);
        item->setAction(actionName ? actionName : "");
        // A strong capture would form a cycle, since this object owns the menu, the menu holds the
        // items and the items hold their handlers. Locking also keeps the object alive while the
        // action runs. The object must already be owned by a Ref when items are built, or the weak
        // reference is empty and clicks do nothing.
        const ns::Weak<ns::Object> weak = target->weak_from_this();
        item->setActionHandler([weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLSessionMenuImpl>(weak.lock()))
                (self.get()->*action)(sender);
        });
    }
    return item;
}

ns::Ref<KLHMenuItem> KLSessionMenuImpl::item(const std::string& titleKey, const char* actionName, Action action,
                                             ns::Value representedObject, int64_t type)
{
    return getMenuItemByTitle(text(titleKey), this, actionName, action, std::move(representedObject), type);
}

// The shortcut is read from the main menu's own item each time, so the hint shows the key that is
// set there. If the loader, the main menu or the item is missing, the text is empty and no hint is
// shown.
std::string KLSessionMenuImpl::closeSessionKeyText()
{
    KXLoader* loader = KXLoader::sharedInstance();
    KXPTMainMenuMgr* mainMenu = loader ? loader->ptMainMenuMgr() : nullptr;
    ns::MenuItem* close = mainMenu ? mainMenu->itemWithAction("closeCurrentSession:") : nullptr;
    return close ? ns::keyEquivalentDisplayText(close->keyEquivalent(), close->keyEquivalentModifierMask())
                 : std::string();
}

// The represented object may be a buddy, a group or a plain id string. onRemoveSession accepts all
// three, so the builders can share this item.
ns::Ref<KLHMenuItem> KLSessionMenuImpl::closeItem(const std::string& titleKey, ns::Value representedObject)
{
    ns::Ref<KLHMenuItem> close = item(titleKey, KL_MENU_ACTION(onRemoveSession), std::move(representedObject), kTagClose);
    close->setRightText(closeSessionKeyText());
    // The title's width is rounded up and a fixed extra is added, which leaves room for the
    // shortcut at the right. A title 92.3 points wide gives 93 + kCloseItemExtraWidth.
    close->setMinimumWidth(std::ceil(ns::Font::systemFont(13)->widthOfString(close->title())) + kCloseItemExtraWidth);
    return close;
}

ns::Ref<KLHMenuItem> KLSessionMenuImpl::groupPickerItem(const std::string& titleKey, int64_t type, bool isMove,
                                                        bool isCopy)
{
    auto picker = getMenuItemByTitle(text(titleKey), nullptr, nullptr, nullptr, ns::Value(), type);
    picker->setSubItems({KLHMenuItem::itemWithView(getAddToBuddyGroupListViewThenMove(isMove, isCopy, true))});
    // This replaces the type set two steps earlier. With one common tag,
    // menuWillShowSubWindowWithItem recognises the add, copy and move pickers with a single test.
    // Code that needs to tell them apart cannot use the tag.
    picker->setTag(kTagGroupPicker);
    return picker;
}

// Adds at most one item and returns whether it did, so the caller knows if a separator is due.
// Marked-unread messages count as unread: counts of 0 and 1 give Mark as Read, while 0 and 0 give
// Mark Unread if the last message allows it.
bool KLSessionMenuImpl::addReadStateItem(Items& items, const std::string& sessionId, const char* markReadName,
                                         Action markRead, const char* markUnreadName, Action markUnread,
                                         const ns::Value& object)
{
    KLMessengerAdapter* im = messenger();
    ns::Ref<KLMessageSessionAdapter> session = im ? im->findSessionByID(sessionId) : nullptr;
    if (!session)
        return false;
    if (session->getUnreadMessageCount() != 0 || session->getMarkedUnreadMsgCount() != 0) {
        items.push_back(item("LN_Mark_As_Read_14489", markReadName, markRead, object, kTagMarkAsRead));
        return true;
    }
    // With everything read, Mark Unread needs a last text message that supports it. An empty
    // session therefore gets no read-state item at all.
    ns::Ref<KLMessageAdapter> last = session->getLastTextMessage();
    if (last && last->isSupportMarkUnread()) {
        items.push_back(item("LN_Mark_Unread_14489", markUnreadName, markUnread, object, kTagMarkUnread));
        return true;
    }
    return false;
}

Items KLSessionMenuImpl::getCustomSessionMenuItems(const std::string& sessionId, bool hasCloseSessionMenuItem)
{
    Items items;
    if (sessionId.empty())
        return items;
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // The contact request session can be closed only when no request is unread; the other custom
    // sessions have no such condition. A missing contacts module counts as nothing unread.
    const bool requestsRead = !contacts || contacts->getUnreadSubscribeCount() == 0;
    if (hasCloseSessionMenuItem && (sessionId != KLNewCommonAPIKeys::kContactRequestSessionID || requestsRead)) {
        items.push_back(closeItem("Close", ns::Value(sessionId)));
        addSeparator(items);
    }
    const bool starred = KLNewCommonAPI::isSessionStarred(sessionId);
    // Custom sessions have no adapter, so the item carries the id as a string, which is what
    // starCustomSessionMenuAction expects.
    items.push_back(item(starred ? "LN_Unstar_83121" : "Star", KL_MENU_ACTION(starCustomSessionMenuAction),
                         ns::Value(sessionId), starred ? kTagUnstar : kTagStar));
    return items;
}

// The numbered steps fix the order of the items, and steps 1 and 3 can end the menu early. The
// separators depend on that order, so a step that is moved or added must still leave no two of
// them side by side.
Items KLSessionMenuImpl::getSessionMenuItemsByBuddy(KLBuddyAdapter* buddy, bool hasCloseSessionMenuItem)
{
    Items items;
    if (!buddy || buddy->m_jID.empty())
        return items;
    const std::string jid = buddy->m_jID;
    // The value is shared by all the items below and holds a reference to the buddy, so the
    // adapter is still there when an item is chosen later.
    const ns::Value object(ns::protect(buddy));
    KLMessengerAdapter* im = messenger();
    // Without a messenger this and canRemove are false, and the later steps that need the
    // messenger test it again.
    const bool blocked = im && im->isUserBlocked(jid);
    const bool deactivated = buddy->isDeactivated;
    const bool myself = KLNewCommonAPI::myJID() == jid;
    const bool starred = KLNewCommonAPI::isSessionStarred(jid);
    const bool chatEnabled = !KLNewCommonAPI::chatDisable();
    const bool canRemove = im && im->canRemoveBuddy(jid);

    // 1. My Notes: only its history.
    if (myself && chatEnabled) {
        // This comes before the close step, so the user's own chat gets no close item even when
        // the caller asks for one. With chat disabled the branch is skipped and the own contact
        // runs through the steps below, which is why some of them still test myself.
        items.push_back(item("LN_Clear_Chat_History_63356", KL_MENU_ACTION(clearChatHistoryMessage), object,
                             kTagClearHistory));
        return items;
    }
    // 2. Close.
    if (hasCloseSessionMenuItem && !starred && allUnread(jid) == 0) {
        // A starred chat, or one with anything unread, gets no close item. A single message marked
        // unread by hand is enough to withhold it.
        items.push_back(closeItem("LN_CloseThisChat_NewIM", object));
        addSeparator(items);
    }
    // 3. A pending request outside the chat list.
    if (!isSession_ && buddy->isPending) {
        // In the chat list a pending contact does not stop here and gets the full set of steps
        // below.
        if (canRemove)
            items.push_back(item("Delete Contact", KL_MENU_ACTION(deleteContactMenuAction), object, kTagDeleteContact));
        return items;
    }
    // 4. Meetings and the phone.
    if (!buddy->isRobot && !deactivated && !blocked) {
        // During a meeting one invite item takes the place of the two start items. The phone item
        // is independent of that and depends on who the contact is.
        if (inMeeting()) {
            items.push_back(item("Invite to Meeting", KL_MENU_ACTION(InviteContactToMeetingAction), object,
                                 kTagInviteToMeeting));
        } else {
            items.push_back(item("Meet with Video", KL_MENU_ACTION(meetContactWithVideoMenuAction), object,
                                 kTagMeetWithVideo));
            items.push_back(item("Meet without Video", KL_MENU_ACTION(meetContactWithoutVideoMenuAction), object,
                                 kTagMeetWithoutVideo));
        }
        if (!myself && KLNewCommonAPI::isShowPhoneButton(jid))
            items.push_back(item("Phone Call", KL_MENU_ACTION(phoneCallMenuAction), object, kTagPhoneCall));
        addSeparator(items);
    }
    // 5. Read state, in the chat list only.
    const bool good = connectionGood();
    // Remembered because the read-state item and the alert share one block. If the alert follows,
    // its branch adds the separator for both; if not, the else branch adds it for the read state
    // alone; with neither, there is none.
    bool readStateAdded = false;
    if (!buddy->isKeloRoom && isSession_ && good)
        readStateAdded = addReadStateItem(items, jid, KL_MENU_ACTION(markAsReadContactMenuAction),
                                          KL_MENU_ACTION(markContactLastMessageUnreadMenuAction), object);
    // 6. The availability alert.
    if (!deactivated && !blocked && good && !buddy->isKeloRoom && im && im->canSubscribePresenceAlert(jid)) {
        ns::Ref<KLHMenuItem> alert =
            item(buddy->isAvailableAlert ? "LN_TurnOffAlert_65418" : "LN_AlertWhenAvailable_65418",
                 KL_MENU_ACTION(toggleSubscribeAvailableAlertMenuAction), object, kTagAvailableAlert);
        // The alert is greyed out while the buddy is available and online on the desktop, since
        // there is nothing to wait for. Available without the desktop still leaves it enabled.
        alert->setEnabled(!(buddy->imPresence == kPresenceAvailable && buddy->isDesktopOnline));
        items.push_back(alert);
        addSeparator(items);
    } else if (readStateAdded) {
        addSeparator(items);
    }
    // 7. Invite others.
    if (chatEnabled && !buddy->isRobot && !buddy->isKeloRoom && !deactivated && !blocked)
        items.push_back(item("Invite Others", KL_MENU_ACTION(inviteContactMenuAction), object, kTagInviteOthers));
    // 8. The profile.
    if (buddyGroupId_.empty() && chatEnabled && !buddy->isRobot && !buddy->isKeloRoom)
        items.push_back(item("View Profile", KL_MENU_ACTION(viewprofileContactMenuAction), object, kTagViewProfile));
    // 9. Star.
    items.push_back(item(starred ? "LN_Starred_UnStarContact_NewIM" : "LN_Starred_StarContact_NewIM",
                         KL_MENU_ACTION(starContactMenuAction), object, starred ? kTagUnstar : kTagStar));
    addSeparator(items);
    // 10. Contact groups.
    if (!KLNewCommonAPI::isCustomContactGroupDisable()) {
        KLContactsModule* contacts = KLContactsModule::shareInstance();
        // An empty id means the menu was not opened from a contact group, so there is no source to
        // copy or move from and the only choice is to add.
        if (buddyGroupId_.empty()) {
            if (contacts && !contacts->getAllCustomBuddyGroup().empty()) {
                // The separator just placed after the star item is taken back so that Add to Group
                // sits in the same block as the star. The next line closes the block again.
                dropTrailingSeparator(items);
                items.push_back(groupPickerItem("LN_Add_to_Group_43362", kTagAddToGroup, false, false));
                addSeparator(items);
            }
        } else {
            items.push_back(groupPickerItem("LN_Copy_to_Group_43362", kTagCopyToGroup, false, true));
            // Copying leaves the source group as it was, so it is offered from any group. Moving
            // and removing change the source, so they need it to be a custom one.
            if (contacts && contacts->isCustomBuddyGroup(buddyGroupId_)) {
                items.push_back(groupPickerItem("LN_Move_to_Group_43362", kTagMoveToGroup, true, false));
                items.push_back(item("LN_Remove_from_this_Group_43362", KL_MENU_ACTION(removeFromContactGroupMenuAction),
                                     object, kTagRemoveFromGroup));
            }
            addSeparator(items);
        }
    }
    // 11. Add to contacts.
    if (!canRemove && !buddy->isKeloRoom && im && !im->isMyContact(jid) && !im->isAddContactDisable() && !deactivated)
        items.push_back(item("Add to Contact List", KL_MENU_ACTION(addContactMenuAction), object, kTagAddContact));
    // 12. Auto answer.
    KXPTAppHelperAdapter* helper = appHelper();
    // Which of the two items appears depends on the buddy's current membership. Robots get
    // neither, and both need auto response to be on.
    if (helper && helper->isAutoResponseON() && !buddy->isRobot) {
        if (im && im->isAutoAcceptBuddy(jid))
            items.push_back(item("Remove from Auto Answer Group", KL_MENU_ACTION(removeAutoAnswerGroupMenuAction),
                                 object, kTagRemoveAutoAnswer));
        else
            items.push_back(item("Add to Auto Answer Group", KL_MENU_ACTION(addAutoAnswerGroupMenuAction), object,
                                 kTagAddAutoAnswer));
    }
    // 13. Block.
    if (!buddy->isKeloRoom) {
        if (blocked)
            items.push_back(item("Unblock Contact", KL_MENU_ACTION(unBlockMenuAction), object, kTagUnblock));
        else
            items.push_back(item("Block Contact", KL_MENU_ACTION(blockMenuAction), object, kTagBlock));
    }
    // 14. History.
    if (chatEnabled && !buddy->isKeloRoom)
        items.push_back(item("LN_Clear_Chat_History_63356", KL_MENU_ACTION(clearChatHistoryMessage), object,
                             kTagClearHistory));
    // 15. Remove from the channel, for its owner and administrators.
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channelId_.empty() && !myself && channels && channels->checkAdmin(KLNewCommonAPI::myJID(), channelId_))
        items.push_back(item("Remove", KL_MENU_ACTION(removeFromChannelMenuAction), object, kTagRemoveFromChannel));
    // 16. Delete the contact.
    if (canRemove) {
        ns::Ref<KLHMenuItem> remove = item("Delete Contact", KL_MENU_ACTION(deleteContactMenuAction), object,
                                           kTagDeleteContact);
        remove->setTitleColor(kl_color::klRed());
        items.push_back(remove);
    }
    // The steps after the contact groups may all add nothing, which would leave their separator as
    // the last entry.
    dropTrailingSeparator(items);
    return items;
}

// Serves both channels and group chats. Only the titles differ between them; the tags and actions
// are the same, so an action cannot tell from its item's tag which kind it serves.
Items KLSessionMenuImpl::getSessionMenuItemsByChannel(KLSessionGroupAdapter* group, bool hasCloseSessionMenuItem)
{
    Items items;
    if (!group || group->m_gID.empty())
        return items;
    const std::string groupId = group->m_gID;
    const ns::Value object(ns::protect(group));
    const bool channel = group->isRoom();
    const bool starred = KLNewCommonAPI::isSessionStarred(groupId);
    // 1. Close.
    if (hasCloseSessionMenuItem && !starred && allUnread(groupId) == 0) {
        items.push_back(closeItem("LN_CloseThisChat_NewIM", object));
        addSeparator(items);
    }
    // 2. Meetings.
    if (inMeeting()) {
        items.push_back(item("Invite to Meeting", KL_MENU_ACTION(inviteChannelToMeetAction), object,
                             kTagInviteToMeeting));
    } else {
        items.push_back(item("Meet with Video", KL_MENU_ACTION(meetChannelWithVideoMenuAction), object,
                             kTagMeetWithVideo));
        items.push_back(item("Meet without Video", KL_MENU_ACTION(meetChannelWithoutVideoMenuAction), object,
                             kTagMeetWithoutVideo));
    }
    addSeparator(items);
    // 3. Read state, in the chat list only.
    if (isSession_ && connectionGood() &&
        addReadStateItem(items, groupId, KL_MENU_ACTION(markAsReadChannelMenuAction),
                         KL_MENU_ACTION(markChannelLastMessageUnreadMenuAction), object))
        addSeparator(items);
    // 4, 5. Invite others and star.
    items.push_back(item("Invite Others", KL_MENU_ACTION(inviteChannelMenuAction), object, kTagInviteOthers));
    const char* starKey = channel ? (starred ? "LN_Starred_UnStarChannel_NewIM" : "LN_Starred_StarChannel_NewIM")
                                  : (starred ? "LN_Starred_UnStarChat_NewIM" : "LN_Starred_StarChat_NewIM");
    items.push_back(item(starKey, KL_MENU_ACTION(starChannelMenuAction), object, starred ? kTagUnstar : kTagStar));
    addSeparator(items);
    // 6. Notifications.
    auto notifications = getMenuItemByTitle(text("LN_Notifications_Label_19895"), nullptr, nullptr, nullptr,
                                            ns::Value(), kTagNotifications);
    // The entry itself has no action. Its sub-view is built anew with each menu, so the controls
    // start from the group's settings at that moment.
    notifications->setSubItems({KLHMenuItem::itemWithView(getNotificationSettingViewByChannel(group))});
    items.push_back(notifications);
    addSeparator(items);
    // 7. Administration.
    const bool admin = group->amIAdmin();
    if (admin) {
        items.push_back(item(channel ? "LN_Channel_EditChannel_NewIM" : "LN_Channel_EditChat_NewIM",
                             KL_MENU_ACTION(editChannelMenuAction), object, kTagEditGroup));
        items.push_back(item("LN_Assign_ANewAmdin_42604", KL_MENU_ACTION(assignChannelAdminMenuAction), object,
                             kTagAssignAdmin));
    }
    // 8 to 10. History, leave, delete.
    if (!KLNewCommonAPI::chatDisable())
        items.push_back(item("LN_Clear_Chat_History_63356", KL_MENU_ACTION(clearChatHistoryMessage), object,
                             kTagClearHistory));
    items.push_back(item(channel ? "Leave Channel" : "Leave Chat", KL_MENU_ACTION(leaveChannelAdminMenuAction), object,
                         kTagLeaveGroup));
    if (admin) {
        ns::Ref<KLHMenuItem> remove = item(channel ? "Delete Channel" : "Delete Chat",
                                           KL_MENU_ACTION(deleteChannelAdminMenuAction), object, kTagDeleteGroup);
        remove->setTitleColor(ns::Color::systemRed());
        items.push_back(remove);
    }
    dropTrailingSeparator(items);
    return items;
}

// --- Sub-windows ---------------------------------------------------------------------------------

ns::Ref<ns::View> KLSessionMenuImpl::getAddToBuddyGroupListViewThenMove(bool isMove, bool isCopy, bool needNewGroup)
{
    // Both callbacks capture the flags, so the picker needs no knowledge of which item opened it.
    // Both flags false means a plain add. The buddy group and session filters are copied from the
    // members now, when the menu is built.
    auto picker = ns::make<KLAddToBuddyGroupView>();
    picker->setFilterGroupId(buddyGroupId_);
    picker->setFilterBuddyJid(currentSessionId_);
    picker->setNeedShowNewGroup(needNewGroup);
    const ns::Weak<ns::Object> weak = weak_from_this();
    picker->setSelectGroupId([weak, isMove, isCopy](const std::string& groupId) {
        if (auto self = std::static_pointer_cast<KLSessionMenuImpl>(weak.lock()))
            self->addToCustomBuddyGroup(groupId, isMove, isCopy);
    });
    // Only the move flag is passed on. Copying to a new group and adding to one come to the same
    // thing, because neither touches the source group.
    picker->setSelectNewGroup([weak, isMove] {
        if (auto self = std::static_pointer_cast<KLSessionMenuImpl>(weak.lock()))
            self->addNewCustomBuddyGroupAndNeedMove(isMove);
    });
    return picker;
}

void KLSessionMenuImpl::menuWillShowSubWindowWithItem(KLHMenu* menu, ns::MenuItem* item)
{
    // Other sub-windows, such as the notification settings, keep the size they were built with.
    // Only the group pickers are refreshed here.
    if (!menu || menu != sessionMenu_.get() || !item || item->tag() != kTagGroupPicker)
        return;
    auto* owner = dynamic_cast<KLHMenuItem*>(item);
    if (!owner)
        return;
    for (const ns::Ref<ns::MenuItem>& sub : owner->subItems()) {
        ns::View* view = sub->view();
        if (!view)
            continue;
        // The picker is the sub-item's view itself or one of its subviews.
        std::vector<ns::View*> candidates{view};
        for (const ns::Ref<ns::View>& child : view->subviews())
            candidates.push_back(child.get());
        for (ns::View* candidate : candidates) {
            auto* picker = dynamic_cast<KLAddToBuddyGroupView*>(candidate);
            if (!picker)
                continue;
            // The picker is reloaded just before it shows, and this must come before groupCount is
            // read, because the height is worked out from that count.
            picker->reload();
            const size_t shown = std::min(picker->groupCount(), KLAddToBuddyGroupView::kVisibleGroups);
            // The list grows with its groups up to kVisibleGroups rows. Two groups with the
            // new-group row give kNewGroupRowHeight + 2 * kGroupRowHeight. Beyond the limit the
            // height stays the same.
            const double height = (picker->needShowNewGroup() ? KLAddToBuddyGroupView::kNewGroupRowHeight : 0) +
                                  KLAddToBuddyGroupView::kGroupRowHeight * double(shown);
            view->setFrameSize(ns::Size(KLAddToBuddyGroupView::kWidth, height));
            // A picker inside a container has to be fitted to the container's new size. If it is
            // the view itself, it has just been resized.
            if (picker != view)
                picker->setFrame(view->bounds());
        }
    }
}

ns::Ref<ns::View> KLSessionMenuImpl::getNotificationSettingViewByChannel(KLSessionGroupAdapter* group)
{
    // The order of the steps matters: the view gets its final width from the check box first, the
    // radio cells take their width from the view, and the group's saved state is applied last.
    auto view = ns::make<KLBaseView>(ns::Rect(0, 0, kNotificationViewWidth, kNotificationViewHeight));
    view->setIdentifier("groupNotificationSettings");

    // 1. The badge section's title.
    ns::Ref<ns::TextField> badgeTitle = sectionLabel("LN_Unread_Msg_Badge_NewIM");
    view->addSubview(badgeTitle);

    // 2. The badge check box, its sample badge over the five spaces.
    const std::string checkTitle = text("LN_Show_Unread_Badge_NewIM");
    auto check = ns::make<KLStickCheckButton>();
    check->setTranslatesAutoresizingMaskIntoConstraints(false);
    check->setTitle(checkTitle);
    check->setTargetSubstring("     ");
    check->setIdentifier("showUnreadBadgeCheck");
    // The view ends up in a menu this object owns, so both control handlers hold the object
    // weakly, as the item handlers do.
    const ns::Weak<ns::Object> weak = weak_from_this();
    check->setTarget(this);
    check->setAction("unreadMessageBadgeCheckButtonClick:");
    check->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLSessionMenuImpl>(weak.lock()))
            self->unreadMessageBadgeCheckButtonClick(sender);
    });
    view->addSubview(check);
    auto badge = ns::make<KLHBadgeView>(ns::Rect(0, 0, 16, 16));
    badge->setString("1");
    check->setStuckView(badge);
    check->layout();
    // Measured with no width limit, so the whole title fits on one line. The 16 matches the width
    // of the sample badge.
    const double checkWidth =
        KLStickCheckButton::getCellSizeWithTitle(checkTitle, std::numeric_limits<double>::max(), 16).width;
    // The 32 is the margin of 16 on each side. A check box 300 wide asks for 332, and the view
    // takes that if it exceeds kNotificationViewWidth.
    view->setFrameSize(ns::Size(std::max(kNotificationViewWidth, checkWidth + 32), kNotificationViewHeight));

    // 3. The push section's title.
    ns::Ref<ns::TextField> pushTitle = sectionLabel("LN_Push_Notification_NewIM");
    view->addSubview(pushTitle);

    // 4. The three kinds.
    auto matrix = ns::make<KLMatrix>(ns::Rect(0, 0, 200, 72), ns::MatrixMode::Radio,
                                     [] { return ns::make<KLRadioButtonCell>(); }, 3, 1);
    matrix->setTranslatesAutoresizingMaskIntoConstraints(false);
    matrix->setIdentifier("groupNotifyMatrix");
    matrix->setTarget(this);
    matrix->setAction("pushNotificationButtonClick:");
    matrix->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLSessionMenuImpl>(weak.lock()))
            self->pushNotificationButtonClick(sender);
    });
    // Read after the widening above, so the radio cells span the final width less the margins: a
    // view 332 wide gives cells of 300.
    const double viewWidth = view->frame().size.width;
    matrix->setCellSize(ns::Size(viewWidth - 32, 24));
    // The order of these keys carries meaning. The row number is what pushNotificationButtonClick
    // stores as the group's setting and what the selection below is matched against, so reordering
    // the rows would change what a choice does.
    const char* const rowKeys[] = {"LN_GROUP_NOTIFY_SETTING_ALL_19895", "LN_GROUP_NOTIFY_SETTING_MENTION_ 19895",
                                   "LN_GROUP_NOTIFY_SETTING_NOTHING_19895"};
    for (size_t row = 0; row < 3; ++row) {
        ns::Cell* cell = matrix->cellAtRow(row, 0);
        if (!cell)
            continue;
        cell->setTitle(text(rowKeys[row]));
        cell->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
        cell->setTag(int64_t(row));
        // The title has to be set before this measurement. Only a title too wide for its row gets
        // a tooltip with the full text; the others get an empty one.
        const bool tooWide = cell->cellSize().width > viewWidth - 32;
        matrix->setToolTipForCell(tooWide ? cell->title() : std::string(), cell);
    }
    view->addSubview(matrix);

    // The constraints are activated together after all the controls have been added, because a
    // constraint needs its two views to share an ancestor. The trailing ones run from the view to
    // the control, which keeps their constants positive.
    ns::LayoutConstraint::activateConstraints({
        badgeTitle->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), 16),
        view->trailingAnchor().constraintEqualToAnchor(badgeTitle->trailingAnchor(), 16),
        badgeTitle->topAnchor().constraintEqualToAnchor(view->topAnchor(), 18),
        check->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), 16),
        view->trailingAnchor().constraintEqualToAnchor(check->trailingAnchor(), 16),
        check->topAnchor().constraintEqualToAnchor(badgeTitle->bottomAnchor(), 17),
        pushTitle->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), 16),
        view->trailingAnchor().constraintEqualToAnchor(pushTitle->trailingAnchor(), 16),
        pushTitle->topAnchor().constraintEqualToAnchor(check->bottomAnchor(), 26),
        matrix->heightAnchor().constraintEqualToConstant(96),
        matrix->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), 16),
        view->trailingAnchor().constraintEqualToAnchor(matrix->trailingAnchor(), 16),
        matrix->topAnchor().constraintEqualToAnchor(pushTitle->bottomAnchor(), 14),
    });

    // 5. The group's state.
    const std::string groupId = group ? group->m_gID : std::string();
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    check->setState(settings && settings->sessionShowUnreadBadge(groupId) ? ns::ControlStateValue::On
                                                                         : ns::ControlStateValue::Off);
    const int64_t kind = KLNewCommonAPI::notificationTypeForSession(groupId);
    // Kinds 0 and 1 select their own rows and every other value falls to the third, so a row is
    // always selected. A kind of 2 and an unexpected 7 both give row 2.
    matrix->selectCellAtRow(kind == 0 ? 0 : kind == 1 ? 1 : 2, 0);

    unreadBadgeButton_ = check;
    notifyMatrix_ = matrix;
    return view;
}

void KLSessionMenuImpl::unreadMessageBadgeCheckButtonClick(ns::Object* sender)
{
    // The sender is the check box, which carries no group, so the id comes from the channel stored
    // at show time. It is copied because observers run further down and could change that member.
    const std::string groupId = currentChannel_ ? currentChannel_->m_gID : std::string();
    auto* button = dynamic_cast<ns::Button*>(sender);
    if (groupId.empty() || !button)
        return;
    auto protect = ns::protect(this);
    // The setting is stored before the notification and the panel update, so whoever reads it in
    // response finds the new value.
    if (KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper())
        settings->setShowUnreadBadgeWithSessionID(groupId, button->state() == ns::ControlStateValue::On);
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingOnlyShowUnreadForPrivateAndMentions,
                                                                 nullptr);
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
        chats->updateSessionInfoPanel(groupId);
}

void KLSessionMenuImpl::pushNotificationButtonClick(ns::Object* sender)
{
    const std::string groupId = currentChannel_ ? currentChannel_->m_gID : std::string();
    auto* matrix = dynamic_cast<ns::Matrix*>(sender);
    // A negative row means that nothing is selected, and there is no setting to store.
    if (groupId.empty() || !matrix || matrix->selectedRow() < 0)
        return;
    auto protect = ns::protect(this);
    // The row doubles as the stored value and as the notification's payload. Choosing the third
    // row stores 2 and posts a dictionary that maps the group id to 2.
    const int64_t row = matrix->selectedRow();
    if (KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper())
        settings->settingGroupNotification(groupId, row);
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_NotificationTypeChange, nullptr,
                                                                 ns::Dict{{groupId, ns::Value(row)}});
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
        chats->updateSessionInfoPanel(groupId);
}

// --- Contact-group operations ----------------------------------------------------------------------

void KLSessionMenuImpl::addToCustomBuddyGroup(const std::string& groupId, bool isMove, bool isCopy)
{
    if (groupId.empty() || currentSessionId_.empty())
        return;
    auto protect = ns::protect(this);
    // The menu is closed before the request is sent. menuWillClose clears lastRequestId_, so
    // closing afterwards could wipe the id of the new request. That method leaves the session and
    // buddy group ids in place, and both are still needed below.
    closeMenu();
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts)
        return;
    const std::vector<std::string> jids{currentSessionId_};
    std::optional<std::string> requestId;
    // Move is tested first and wins if both flags are set. It alone needs the source group, since
    // the contact has to leave it.
    if (isMove)
        requestId = contacts->moveContactsToCustomBuddyGroup(groupId, buddyGroupId_, jids, contactGroupCompletion());
    else if (isCopy)
        requestId = contacts->copyContactsToCustomBuddyGroup(groupId, jids, contactGroupCompletion());
    else
        requestId = contacts->addContactsToCustomBuddyGroup(groupId, jids, contactGroupCompletion());
    // A request that yields no id leaves this empty rather than keeping the id of an earlier one.
    lastRequestId_ = requestId.value_or(std::string());
}

void KLSessionMenuImpl::addNewCustomBuddyGroupAndNeedMove(bool isMove)
{
    auto protect = ns::protect(this);
    closeMenu();
    // The source group is handed over only for a move. Otherwise it is an empty string, and the
    // contact simply goes into the new group.
    KLUserManager::showCreateContactGroup(currentSessionId_, isMove ? buddyGroupId_ : std::string());
}

// --- Item actions ----------------------------------------------------------------------------------

void KLSessionMenuImpl::onRemoveSession(ns::Object* sender)
{
    // The item may come from any of the three builders: a custom session carries a string, the
    // others an adapter. The checks cover all three, and an item with no usable id is ignored.
    const ns::Value& object = representedOf(sender);
    std::string id;
    if (object.isString())
        id = object.stringValue();
    else if (auto group = object.objectAs<KLSessionGroupAdapter>())
        id = group->m_gID;
    else if (auto buddy = object.objectAs<KLBuddyAdapter>())
        id = buddy->m_jID;
    if (id.empty())
        return;
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (KLChatsMainListViewController* list = chats ? chats->listViewCtrl() : nullptr)
        list->removeSession(id, KLChatsMainListViewController::kMaskRecent);
}

void KLSessionMenuImpl::InviteContactToMeetingAction(ns::Object* sender)
{
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLStartMeetingHelper::inviteMeetingWithFriendJid(jid);
}

void KLSessionMenuImpl::meetContactWithVideoMenuAction(ns::Object* sender)
{
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLStartMeetingHelper::startVideoMeetingWithFriendJid(jid);
}

void KLSessionMenuImpl::meetContactWithoutVideoMenuAction(ns::Object* sender)
{
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLStartMeetingHelper::startNoVideoMeetingWithFriendJid(jid);
}

void KLSessionMenuImpl::phoneCallMenuAction(ns::Object* sender)
{
    if (ns::Ref<KLBuddyAdapter> buddy = buddyOf(sender))
        KLPTUIApi::startSipCallByBuddy(buddy.get());
}

void KLSessionMenuImpl::toggleSubscribeAvailableAlertMenuAction(ns::Object* sender)
{
    ns::Ref<KLBuddyAdapter> buddy = buddyOf(sender);
    KLMessengerAdapter* im = messenger();
    // The connection is tested again because it may have dropped while the menu was open.
    if (!buddy || !im || !im->isConnectionGood())
        return;
    // Read before the request, which may change the flag on the buddy. The same value then picks
    // the call and the wording, so the toast always fits what was done. A refused request shows no
    // toast.
    const bool wasOn = buddy->isAvailableAlert;
    const bool done = wasOn ? im->removeAvailableAlertBuddy(buddy->m_jID) : im->addAvailableAlertBuddy(buddy->m_jID);
    if (!done)
        return;
    const char* format = wasOn ? "LN_TurnedOffAlertFormat_65418" : "LN_TurnedOnAlertFormat_65418";
    showToast(KLToast::Normal, ns::str::formatv(text(format), buddy->m_screenName));
}

void KLSessionMenuImpl::unBlockMenuAction(ns::Object* sender)
{
    const std::string jid = jidOf(sender);
    // Unblocking goes straight to the user module with no completion, whereas blocking opens a
    // panel first.
    if (KLUserModule* users = KLUserModule::shareInstance(); users && !jid.empty())
        users->unBlockUsers({jid}, nullptr);
}

void KLSessionMenuImpl::blockMenuAction(ns::Object* sender)
{
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLUserManager::showBlockUserPannel(jid, actionWindow());
}

void KLSessionMenuImpl::addAutoAnswerGroupMenuAction(ns::Object* sender)
{
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLNewCommonAPI::addContactAutoAnswerGroup(jid);
}

void KLSessionMenuImpl::removeAutoAnswerGroupMenuAction(ns::Object* sender)
{
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLNewCommonAPI::removeContactAutoAnswerGroup(jid);
}

void KLSessionMenuImpl::deleteContactMenuAction(ns::Object* sender)
{
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLUserManager::showRemoveContactPannel(jid, actionWindow());
}

void KLSessionMenuImpl::addContactMenuAction(ns::Object* sender)
{
    const std::string jid = jidOf(sender);
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && !jid.empty())
        contacts->addBuddyByJID(jid);
}

void KLSessionMenuImpl::starContactMenuAction(ns::Object* sender)
{
    // The state is read at the click and not taken from the item's tag, so this flips whatever the
    // state is at that moment.
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLNewCommonAPI::starSession(jid, !KLNewCommonAPI::isSessionStarred(jid));
}

void KLSessionMenuImpl::starChannelMenuAction(ns::Object* sender)
{
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLNewCommonAPI::starSession(groupId, !KLNewCommonAPI::isSessionStarred(groupId));
}

void KLSessionMenuImpl::starCustomSessionMenuAction(ns::Object* sender)
{
    const ns::Value& object = representedOf(sender);
    if (!object.isString() || object.stringValue().empty())
        return;
    const std::string id = object.stringValue();
    KLNewCommonAPI::starSession(id, !KLNewCommonAPI::isSessionStarred(id));
}

void KLSessionMenuImpl::inviteContactMenuAction(ns::Object* sender)
{
    // The channel id is left empty and the contact goes in second place. inviteChannelMenuAction
    // does the reverse and passes only the group.
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLChannelManager::showInviteChannelMembersPanel({}, jid);
}

void KLSessionMenuImpl::viewprofileContactMenuAction(ns::Object* sender)
{
    if (const std::string jid = jidOf(sender); !jid.empty())
        KLPTUIApi::showUserProfilePannelByUserId(jid, actionWindow());
}

void KLSessionMenuImpl::markAsReadContactMenuAction(ns::Object* sender)
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (const std::string jid = jidOf(sender); chats && !jid.empty())
        chats->markAllMsgReadWithSessionID(jid);
}

void KLSessionMenuImpl::markAsReadChannelMenuAction(ns::Object* sender)
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (const std::string groupId = groupIdOf(sender); chats && !groupId.empty())
        chats->markAllMsgReadWithSessionID(groupId);
}

void KLSessionMenuImpl::markContactLastMessageUnreadMenuAction(ns::Object* sender)
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (const std::string jid = jidOf(sender); chats && !jid.empty())
        chats->markSessionAsUnreadWithSessionID(jid);
}

void KLSessionMenuImpl::markChannelLastMessageUnreadMenuAction(ns::Object* sender)
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (const std::string groupId = groupIdOf(sender); chats && !groupId.empty())
        chats->markSessionAsUnreadWithSessionID(groupId);
}

void KLSessionMenuImpl::clearChatHistoryMessage(ns::Object* sender)
{
    // Contact and group menus share this action. An item carries one kind of object or the other,
    // so a miss on the group leads on to the buddy.
    std::string id = groupIdOf(sender);
    if (id.empty())
        id = jidOf(sender);
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (chats && !id.empty())
        chats->clearSessionHistoryMessage(id);
}

void KLSessionMenuImpl::removeFromContactGroupMenuAction(ns::Object* sender)
{
    const std::string jid = jidOf(sender);
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (jid.empty() || !contacts)
        return;
    // The group is not carried by the item; it is the one the menu was last shown for. The builder
    // offers this item only when that is a custom group.
    contacts->removeContactsFromCustomBuddyGroup(buddyGroupId_, {jid}, contactGroupCompletion());
}

void KLSessionMenuImpl::removeFromChannelMenuAction(ns::Object* sender)
{
    const std::string jid = jidOf(sender);
    KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
    if (jid.empty() || !alerts)
        return;
    // The channel is read now: the menu may show another one by the time
    // the user answers.
    const std::string channelId = channelId_;
    // An answer of 0 confirms, and any other leaves the member in place. The closure holds copies
    // of both ids and not this object, so the sheet may outlast the menu. The channel module is
    // looked up again when the answer comes.
    alerts->showSheetWithInfo({}, actionWindow(), KLChatAlertWindowController::kTypeRemoveFromChannel,
                              [jid, channelId](long answer) {
                                  if (answer != 0)
                                      return;
                                  if (KLChannelModule* channels = KLChannelModule::shareInstance())
                                      channels->removeChannelMembers({jid}, channelId,
                                                                     [](const std::string&, const ns::Value&,
                                                                        const ns::Error*) {});
                              });
}

void KLSessionMenuImpl::inviteChannelToMeetAction(ns::Object* sender)
{
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLStartMeetingHelper::inviteMeetingWithChannelId(groupId, actionWindow());
}

void KLSessionMenuImpl::meetChannelWithVideoMenuAction(ns::Object* sender)
{
    // Unlike the contact versions, the channel meeting helpers also take the window the menu was
    // opened in.
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLStartMeetingHelper::startVideoMeetingWithChannelId(groupId, actionWindow());
}

void KLSessionMenuImpl::meetChannelWithoutVideoMenuAction(ns::Object* sender)
{
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLStartMeetingHelper::startNoVideoMeetingWithChannelId(groupId, actionWindow());
}

void KLSessionMenuImpl::inviteChannelMenuAction(ns::Object* sender)
{
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLChannelManager::showInviteChannelMembersPanel(groupId, {});
}

void KLSessionMenuImpl::editChannelMenuAction(ns::Object* sender)
{
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLChannelManager::showEditChannlePanel(groupId);
}

void KLSessionMenuImpl::assignChannelAdminMenuAction(ns::Object* sender)
{
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLChannelManager::showAssignChannelAdminPanel(groupId, false);
}

void KLSessionMenuImpl::leaveChannelAdminMenuAction(ns::Object* sender)
{
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLChannelManager::showLeaveChannelPanel(groupId);
}

void KLSessionMenuImpl::deleteChannelAdminMenuAction(ns::Object* sender)
{
    if (const std::string groupId = groupIdOf(sender); !groupId.empty())
        KLChannelManager::showDisbandChannelPanel(groupId);
}

// --- Menu delegate -----------------------------------------------------------------------------------

void KLSessionMenuImpl::tellOwner(bool open)
{
    if (menuWillShowOrClose_) {
        // The handler is copied before the call because the owner may clear or replace it from
        // inside, for instance through cleanUp, and that would destroy the function while it runs.
        const MenuWillShowOrClose handler = menuWillShowOrClose_;
        handler(open);
    }
}

void KLSessionMenuImpl::menuWillShow(KLHMenu* menu)
{
    // Events from any other menu are ignored, as are those that arrive after cleanUp, when
    // sessionMenu_ is null.
    if (!menu || menu != sessionMenu_.get())
        return;
    auto protect = ns::protect(this);
    // Set before the owner is told, so the state is already right when its callback runs. Closing
    // follows the same order.
    open_ = true;
    tellOwner(true);
}

void KLSessionMenuImpl::menuWillClose(KLHMenu* menu)
{
    if (!menu || menu != sessionMenu_.get())
        return;
    auto protect = ns::protect(this);
    // The request's completion stays with the contacts module: the user
    // still hears of a failure after the menu closed.
    lastRequestId_.clear();
    open_ = false;
    tellOwner(false);
}

void KLSessionMenuImpl::menuClickedItem(KLHMenu* menu, ns::MenuItem* item)
{
    if (!menu || menu != sessionMenu_.get() || !menuClick_)
        return;
    auto protect = ns::protect(this);
    // Copied for the same reason as in tellOwner. The owner is only informed here; the item's
    // action runs through its own handler.
    const MenuClick handler = menuClick_;
    handler(item);
}
