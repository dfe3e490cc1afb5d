/*
 * Collects people as tokens in a text field and then adds them to a channel, or in contact mode
 * starts a group chat with them. Arriving on a window triggers showInfo, which loads the channel
 * and its members and asks the picker for the default list. Text typed between tokens becomes the
 * picker's search key, and a person chosen there replaces that text with a token and leaves the
 * list. The field itself holds the selection: the ids sent are read out of its tokens. Each text
 * change sets the field's height, the layout and the Invite button; the request's answer closes
 * the sheet and opens the chat, or shows the error.
 */
#include "channels/KLInviteChannelMembersViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChannelSheetView.h"
#include "channels/KLMemberPickerTokenField.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactGroupSheetSupport.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLSheetButtons.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <set>

namespace kl_invite_members {

// Layout, in points of the card.
constexpr double kSide = 32;
// From the top of the card down to the title; the field and the picker are placed from there
// downwards.
constexpr double kTitleTop = 48;
// A longer title is cut at its tail; its tool tip holds the full text.
constexpr double kTitleMaxWidth = 500;
constexpr double kFieldGap = 24;
constexpr double kPickerGap = 8;
// The picker's lower edge is fixed here. The error line below it ends at 62 + 18 = 80, which
// leaves 6 points between them.
constexpr double kPickerBottom = 86;
constexpr double kErrorBottom = 62;
// The buttons reach from 24 to 56 and so stay below the error line at 62.
constexpr double kButtonBottom = 24;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 32;
constexpr double kButtonGap = 16;
// The token field's text sits right of its search icon while it shows.
constexpr double kIconInset = 35;
// Used once a token is in, because updateInviteStatus then hides the icon.
constexpr double kPlainInset = 8;

} // namespace kl_invite_members

KLInviteChannelMembersViewController::KLInviteChannelMembersViewController() = default;

// Covers an owner that did not call cleanUp; after an earlier call this one does nothing.
KLInviteChannelMembersViewController::~KLInviteChannelMembersViewController()
{
    cleanUp();
}

// Makes a handler from a method. The controller is held only while the method runs, so the button
// does not keep its owner alive.
template <typename Fn>
static std::function<void(ns::Object*)> inviteSheetAction(const ns::Weak<KLInviteChannelMembersViewController>& weak,
                                                           Fn fn)
{
    return [weak, fn](ns::Object* sender) {
        if (auto self = weak.lock())
            ((*self).*fn)(sender);
    };
}

ns::Ref<ns::View> KLInviteChannelMembersViewController::loadView()
{
    using namespace kl_invite_members;
    auto sheet = KLChannelSheetView::create(ns::Size(kWidth, kHeight), "inviteMembersSheet", "inviteMembersCard");
    const ns::Weak<KLInviteChannelMembersViewController> weak = ns::weakRef(this);
    // The sheet is filled when it arrives on a window and not when it is built: showInfo needs the
    // window to give the field the focus, and each showing must read the channel anew. Leaving the
    // window is ignored.
    sheet->windowChanged = [weak](bool onWindow) {
        if (auto self = weak.lock(); self && onWindow)
            self->showInfo();
    };
    setView(sheet);
    KLBaseView* card = sheet->card();
    const double width = kWidth - 2 * kSide;

    titleTextField_ = ns::TextField::labelWithString(std::string());
    titleTextField_->setIdentifier("inviteMembersTitle");
    titleTextField_->setFont(ns::Font::boldSystemFont(24));
    titleTextField_->setTextColor(NSColorFromHex(0x232333));
    titleTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    titleTextField_->setAllowsExpansionToolTips(true);
    card->addSubview(titleTextField_);

    invitedTextView_ = KLSearchTextView::createSearchTextView();
    invitedTextView_->setIdentifier("inviteMembersField");
    invitedTextView_->setFont(ns::Font::systemFont(13));
    invitedTextView_->setNeedShowSearchIcon(true);
    invitedTextView_->setSearchPlaceholderString(KXBundleHelper::localizedString(kPlaceholderKey));
    invitedTextView_->setAccessibilityLabel(KXBundleHelper::localizedString(kPlaceholderKey));
    // Right of the search icon while it shows; higher once a token is in.
    invitedTextView_->setUpdateTextContainerInset([](KLSearchTextView* field) {
        if (!field)
            return ns::Size{kPlainInset, 11};
        return ns::Size{field->needShowSearchIcon() ? kIconInset : kPlainInset,
                        field->isContainAttatchment() ? 8.0 : 11.0};
    });
    // The icon is on and no token is in yet, so the field starts with an inset of 35 by 11.
    invitedTextView_->updateTextViewContainerInset();
    // A bare pointer to this controller, which cleanUp clears.
    invitedTextView_->setDelegate(this);
    KLSearchScrollView* scroll = inviteScrollView();
    scroll->setIdentifier("inviteMembersScroll");
    // The frames set by layoutFieldAndPicker have to hold, so the scroll view must not be left to
    // constraints alone.
    scroll->setTranslatesAutoresizingMaskIntoConstraints(true);
    scroll->setBorderColor(NSColorFromHex(0xDCE0E7));
    scroll->setHasVerticalScroller(false);
    // The y of 0 is provisional; layoutFieldAndPicker sets the real one at the end of this method.
    scroll->setFrame(ns::Rect(kSide, 0, width, kFieldHeights[0]));
    invitedTextView_->setFrame(ns::Rect(0, 0, width, kFieldHeights[0]));
    card->addSubview(ns::protect(scroll));

    // This first use creates the picker.
    styleMemberPickerList(picker()->view());
    card->addSubview(picker()->viewRef());

    errorTextField_ = ns::TextField::labelWithString(std::string());
    errorTextField_->setIdentifier("inviteMembersError");
    errorTextField_->setFont(ns::Font::systemFont(13));
    errorTextField_->setTextColor(NSColorFromHex(0xE02828));
    errorTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    errorTextField_->setFrame(ns::Rect(kSide, kErrorBottom, width, 18));
    errorTextField_->setHidden(true);
    card->addSubview(errorTextField_);

    const ns::Rect inviteFrame(kWidth - kSide - kButtonWidth, kButtonBottom, kButtonWidth, kButtonHeight);
    inviteButton_ = makeSheetConfirmButton("inviteMembersInviteButton", KXBundleHelper::localizedString("Invite"),
                                           inviteFrame);
    inviteButton_->setActionHandler(inviteSheetAction(weak, &KLInviteChannelMembersViewController::inviteButtonClick));
    card->addSubview(inviteButton_);
    // Sits 120 + 16 = 136 points left of Invite, so the two keep their gap if the sheet's width
    // changes.
    cancelButton_ = makeSheetCancelButton(
        "inviteMembersCancelButton", KXBundleHelper::localizedString("Cancel"),
        ns::Rect(inviteFrame.origin.x - kButtonGap - kButtonWidth, kButtonBottom, kButtonWidth, kButtonHeight));
    cancelButton_->setActionHandler(inviteSheetAction(weak, &KLInviteChannelMembersViewController::cancelButtonClick));
    card->addSubview(cancelButton_);

    // Comes after the field and the picker exist, since it places both.
    layoutFieldAndPicker();
    // Done once per view; the listeners stay until cleanUp, also between showings.
    registerListeners();
    return sheet;
}

// Creates the picker on first use. Code that must not bring one into being, such as the layout and
// cleanUp, tests picker_ instead.
KLChannelSearchMembersViewController* KLInviteChannelMembersViewController::picker()
{
    if (picker_)
        return picker_.get();
    picker_ = ns::make<KLChannelSearchMembersViewController>();
    picker_->onlyShowChannelMembers = false;
    picker_->needShowFocusRing = true;
    picker_->filterSelf = true;
    picker_->filterPending = true;
    // This controller owns the picker, so a strong reference in its callback would form a cycle.
    const ns::Weak<KLInviteChannelMembersViewController> weak = ns::weakRef(this);
    picker_->selectBuddy = [weak](ns::Object* buddy) {
        if (auto self = weak.lock())
            self->selectSearchUserBuddy(buddy);
    };
    picker_->viewAppear(nullptr);
    return picker_.get();
}

// Both listeners are registered under this controller as the target, which is the key cleanUp
// removes them by.
void KLInviteChannelMembersViewController::registerListeners()
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    const ns::Weak<KLInviteChannelMembersViewController> weak = ns::weakRef(this);
    channels->addListenChannelDeleteByTarget(this, [weak](const std::string& id, const ns::Value&, const ns::Error*) {
        auto self = weak.lock();
        // The test for an empty id matters when the sheet has no channel: two empty ids would
        // otherwise match and close it.
        if (self && !id.empty() && id == self->channelId_)
            self->dismiss();
    });
    channels->addListenChannelInfoUpdateByTarget(this, [weak](const std::string& id, const ns::Value&, const ns::Error*) {
        auto self = weak.lock();
        if (!self || id.empty() || id != self->channelId_)
            return;
        // Who counts as a member for the next choices.
        KLChannelModule* module = KLChannelModule::shareInstance();
        const ns::Ref<KLSessionGroupAdapter> channel = module ? module->getChannelById(id) : nullptr;
        // Replaces only the list of members. Tokens already in the field and the title stay as
        // they are; a channel that is no longer found leaves the list empty.
        self->channelExistIds_ = channel ? channel->getBuddyIDs() : std::vector<std::string>();
    });
}

// Stacks title, field and picker from the top down. The title's place is fixed, so a taller field
// grows downwards and takes its space from the picker.
void KLInviteChannelMembersViewController::layoutFieldAndPicker()
{
    using namespace kl_invite_members;
    if (!titleTextField_)
        return;
    const double width = kWidth - 2 * kSide;
    // Measures the current text first; the width is then capped at 500 while the height is kept.
    titleTextField_->sizeToFit();
    const ns::Size title = titleTextField_->frame().size;
    const double titleY = kHeight - kTitleTop - title.height;
    titleTextField_->setFrame(ns::Rect(kSide, titleY, std::min(title.width, kTitleMaxWidth), title.height));
    const double fieldY = titleY - kFieldGap - inviteTextViewHeight_;
    if (KLSearchScrollView* scroll = inviteScrollView())
        scroll->setFrame(ns::Rect(kSide, fieldY, width, inviteTextViewHeight_));
    if (picker_) {
        const double top = fieldY - kPickerGap;
        // With the field's bottom at 300, the picker's top is 292 and its height 292 - 86 = 206.
        // The maximum keeps the height from turning negative when there is no room left.
        picker_->view()->setFrame(ns::Rect(kSide, kPickerBottom, width, std::max(0.0, top - kPickerBottom)));
    }
}

// --- Showing -----------------------------------------------------------------------------------------

void KLInviteChannelMembersViewController::showInfo()
{
    if (!invitedTextView_)
        return;
    auto protect = ns::protect(this);
    // dismiss switched the search off, so a sheet shown again needs it back.
    isNeedSearch_ = true;
    // Has to be cleared before the contact is added below, because selectSearchUserBuddy refuses
    // people while a request runs.
    isSendingRequest_ = false;
    invitedTextView_->setEditable(true);
    KLChannelModule* channels = KLChannelModule::shareInstance();
    groupAdapter_ = channels && !channelId_.empty() ? channels->getChannelById(channelId_) : nullptr;
    // Read before the contact is added, so that someone who is already a member does not become a
    // token.
    channelExistIds_ = groupAdapter_ ? groupAdapter_->getBuddyIDs() : std::vector<std::string>();
    if (groupAdapter_) {
        std::string name = groupAdapter_->m_gName;
        // The title has one line, so line breaks in a channel name become blanks.
        std::replace(name.begin(), name.end(), '\n', ' ');
        std::replace(name.begin(), name.end(), '\r', ' ');
        titleTextField_->setStringValue(ns::str::formatv("%@ %@", KXBundleHelper::localizedString(kInviteToKey), name));
    } else {
        titleTextField_->setStringValue(KXBundleHelper::localizedString(kInviteOthersKey));
    }
    titleTextField_->setToolTip(titleTextField_->stringValue());
    // Comes after the title is set, as its size depends on the text.
    layoutFieldAndPicker();
    showError(std::string());
    picker()->setGroupAdapter(groupAdapter_);
    // Records that this showing has not searched yet. Adding the contact's token moves the caret,
    // which may start the first search and clear the flag; otherwise the call further down does
    // it.
    pickerKeyUnset_ = true;
    KLUserModule* users = KLUserModule::shareInstance();
    // In contact mode the person the sheet was opened for becomes the first token, if the user
    // module knows them.
    const ns::Ref<KLBuddyAdapter> contact = isContactMode() && !buddyId_.empty() && users
                                                ? users->getBuddyByJId(buddyId_)
                                                : nullptr;
    if (contact)
        selectSearchUserBuddy(contact.get());
    // The default list, unless the contact's token already asked for it.
    if (pickerKeyUnset_)
        searchByKey(std::string());
    updateInviteStatus();
    if (ns::Window* window = invitedTextView_->window())
        window->makeFirstResponder(invitedTextView_.get());
}

// Clearing the flag tells a search for the empty key apart from no search at all, which
// currentSearchKey alone does not show.
void KLInviteChannelMembersViewController::searchByKey(const std::string& key)
{
    pickerKeyUnset_ = false;
    picker()->showSearchByKey(key);
}

void KLInviteChannelMembersViewController::showError(const std::string& text)
{
    if (!errorTextField_)
        return;
    errorTextField_->setStringValue(text);
    errorTextField_->setHidden(text.empty());
}

// Brings the button and the icon in line with the tokens. It also hides the error, so a message
// lasts until the next edit.
void KLInviteChannelMembersViewController::updateInviteStatus()
{
    if (!invitedTextView_)
        return;
    const size_t count = getSelectedInvitedUserIds().size();
    // Contact mode needs two people, who make a chat of three together with me; for a channel one
    // person is enough.
    inviteButton_->setEnabled(isContactMode() ? count >= 2 : count >= 1);
    invitedTextView_->setNeedShowSearchIcon(count == 0);
    // Follows the icon change because the inset depends on it: 35 with the icon, 8 without.
    invitedTextView_->updateTextViewContainerInset();
    showError(std::string());
}

// --- Tokens --------------------------------------------------------------------------------------------

KLSearchScrollView* KLInviteChannelMembersViewController::inviteScrollView() const
{
    return invitedTextView_ ? invitedTextView_->enclosingScrollView() : nullptr;
}

std::string KLInviteChannelMembersViewController::tokenJidAt(size_t index) const
{
    return invitedTextView_ ? kl_group_sheet::tokenJidAt(*invitedTextView_, index) : std::string();
}

// Read from the field on each call. No second list is kept, so deleting a token is enough to drop
// the person from the request.
std::vector<std::string> KLInviteChannelMembersViewController::getSelectedInvitedUserIds() const
{
    return invitedTextView_ ? kl_group_sheet::invitedUserIds(*invitedTextView_) : std::vector<std::string>();
}

bool KLInviteChannelMembersViewController::isSelectedInvitedUsers() const
{
    return invitedTextView_ && invitedTextView_->isContainAttatchment();
}

// Turns a person into a token. It is reached from the picker's callback, from the keys routed to
// the picker and from showInfo, so the checks are made here and not by the callers.
void KLInviteChannelMembersViewController::selectSearchUserBuddy(ns::Object* chosen)
{
    auto* buddy = dynamic_cast<KLBuddyAdapter*>(chosen);
    // The token shows the name and carries the JID, so a person lacking either is refused, as is
    // an object of another class or null.
    if (isSendingRequest_ || !buddy || !invitedTextView_ || buddy->m_jID.empty() || buddy->m_screenName.empty())
        return;
    const std::string jid = buddy->m_jID;
    // Already a member: marked in the list, never a token.
    if (std::find(channelExistIds_.begin(), channelExistIds_.end(), jid) != channelExistIds_.end())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    // Deactivated accounts cannot become tokens, even when the picker offers them.
    if (users && users->isDeactivedBuddy(jid))
        return;
    auto protect = ns::protect(this);
    const ns::Weak<KLInviteChannelMembersViewController> weak = ns::weakRef(this);
    // The callback hands back the JID so that the person can return to the list. It is weak
    // because the token lives in this controller's own field.
    const ns::Ref<ns::TextAttachment> attachment =
        makeMemberPickerToken(buddy->m_screenName, jid, [weak](const std::string& id) {
            if (auto self = weak.lock())
                self->removeSelectedUserByJid(id);
        });
    // The text typed between the neighbouring tokens becomes the token.
    const ns::Range range = invitedTextView_->inputNearFieldSelectionStringRange();
    // Refuses a range that ends beyond the text. The question to the field also reaches
    // textViewShouldChangeTextInRange, which releases the people of tokens about to be replaced;
    // the blank stands in for the one character that the token takes up.
    if (invitedTextView_->length() < range.location + range.length ||
        !invitedTextView_->shouldChangeTextInRange(range, " "))
        return;
    ns::TextStorage& storage = invitedTextView_->textStorage();
    storage.beginEditing();
    storage.replaceCharacters(range, *ns::AttributedString::withAttachment(attachment));
    storage.endEditing();
    // A token counts as one character. If three letters typed at position 2 are replaced, the
    // caret goes to 3, right behind the token.
    invitedTextView_->setSelectedRange(ns::Range{range.location + 1, 0});
    // Editing the storage directly does not notify the delegate. This call leads to textDidChange,
    // which updates the height, the layout and the Invite button.
    invitedTextView_->didChangeText();
    // Takes the person off the list, so the same one is not offered twice.
    picker()->addFilterBuddyByJid(jid);
    // The scroller is on only from the fourth line, when the newest token may lie out of sight.
    if (KLSearchScrollView* scroll = inviteScrollView(); scroll && scroll->hasVerticalScroller())
        invitedTextView_->scrollRangeToVisible(ns::Range{invitedTextView_->length(), 0});
}

// Only lets the person back into the picker's list; the token itself is not touched here, as the
// text edit removes it.
void KLInviteChannelMembersViewController::removeSelectedUserByJid(const std::string& jid)
{
    if (jid.empty() || !picker_)
        return;
    picker_->removeFilterBuddyByJid(jid);
}

// --- Token field -----------------------------------------------------------------------------------

void KLInviteChannelMembersViewController::textDidChange(const ns::Notification&)
{
    updateInviteTextViewHeight();
}

// Searches on caret moves rather than text changes: typing moves the caret too, and a click
// between other tokens can select a different key.
void KLInviteChannelMembersViewController::textViewDidChangeSelection(const ns::Notification&)
{
    // Keeps the emptying of the field during dismiss from starting a search.
    if (!invitedTextView_ || !isNeedSearch_)
        return;
    const std::string key = ns::str::trimWhitespaceAndNewline(invitedTextView_->inputNearFieldSelectionString());
    // Moving the caret within the same word leaves the key as it is, so the list is not loaded
    // again.
    if (pickerKeyUnset_ || key != picker()->currentSearchKey())
        searchByKey(key);
}

bool KLInviteChannelMembersViewController::textViewDoCommandBySelector(ns::TextView* view, const std::string& selector)
{
    ns::Window* window = view ? view->window() : nullptr;
    // Tab and Shift-Tab move the focus and must not end up as characters in the field; they count
    // as handled even without a window.
    if (selector == "insertTab:" || selector == "insertBacktab:") {
        if (window && selector == "insertTab:")
            window->selectNextKeyView();
        else if (window)
            window->selectPreviousKeyView();
        return true;
    }
    // The lambda below holds a plain this, which stays valid because the controller is kept for
    // the length of the call.
    auto protect = ns::protect(this);
    return routeTokenFieldKeyToPicker(picker_.get(), selector,
                                      [this](ns::Object* buddy) { selectSearchUserBuddy(buddy); });
}

bool KLInviteChannelMembersViewController::textViewShouldChangeTextInRange(ns::TextView*, ns::Range range,
                                                                           const std::string&)
{
    if (!invitedTextView_)
        return true;
    // A token that goes lets its person back into the list.
    for (const std::string& jid : memberPickerTokenIdsInRange(*invitedTextView_, range))
        removeSelectedUserByJid(jid);
    return true;
}

// Called for each text change. The height has three steps and then stays, so longer content has to
// scroll.
void KLInviteChannelMembersViewController::updateInviteTextViewHeight()
{
    if (!invitedTextView_)
        return;
    ns::LayoutManager* layout = invitedTextView_->layoutManager();
    // An empty field counts as no line and gets the one-line height.
    const size_t lines = invitedTextView_->length() == 0 || !layout ? 0 : layout->numberOfLineFragments();
    inviteTextViewHeight_ = lines <= 1 ? kFieldHeights[0] : lines == 2 ? kFieldHeights[1] : kFieldHeights[2];
    // Three lines still fit the largest height; the scroller comes with the fourth.
    if (KLSearchScrollView* scroll = inviteScrollView())
        scroll->setHasVerticalScroller(lines >= 4);
    layoutFieldAndPicker();
    updateInviteStatus();
}

// --- Invite and close -----------------------------------------------------------------------------------

std::string KLInviteChannelMembersViewController::groupChatName(const std::vector<std::string>& jids) const
{
    // The list must hold at least two ids, which inviteButtonClick makes sure of in contact mode.
    // An id without a known person gives an empty name.
    KLUserModule* users = KLUserModule::shareInstance();
    auto nameOf = [users](const std::string& jid) {
        const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
        return buddy ? buddy->m_screenName : std::string();
    };
    const std::string first = nameOf(jids[0]);
    const std::string second = nameOf(jids[1]);
    if (jids.size() == 2) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        const ns::Ref<KLBuddyAdapter> me = messenger ? messenger->getMyself() : nullptr;
        return ns::str::formatv(kTwoPeopleNameFormat, first, second, me ? me->m_screenName : std::string());
    }
    return ns::str::formatv(KXBundleHelper::localizedString("LN_Channel_Invite_Name_With_Others_NewIM"), first, second);
}

void KLInviteChannelMembersViewController::inviteButtonClick(ns::Object*)
{
    if (isSendingRequest_ || !invitedTextView_)
        return;
    std::vector<std::string> jids = getSelectedInvitedUserIds();
    // The same minimum as in updateInviteStatus, checked again so that groupChatName gets its two
    // ids.
    if (jids.empty() || (isContactMode() && jids.size() < 2))
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    auto protect = ns::protect(this);
    // Besides blocking a second click, this stops selectSearchUserBuddy. Making the field
    // read-only would not, since a choice in the picker edits the text storage directly.
    isSendingRequest_ = true;
    invitedTextView_->setEditable(false);
    inviteButton_->setEnabled(false);
    // The controller may be gone before the answer comes, which is then dropped.
    const ns::Weak<KLInviteChannelMembersViewController> weak = ns::weakRef(this);
    auto completion = [weak](const std::string& channelId, const ns::Value&, const ns::Error* error) {
        if (auto self = weak.lock()) {
            const std::string text = error ? error->message : std::string();
            // A null pointer means success, so an error whose message is empty still counts as an
            // error.
            self->requestFinished(channelId, error ? &text : nullptr);
        }
    };
    if (!isContactMode()) {
        channels->addChannelMembers(jids, channelId_, completion);
        return;
    }
    // Worked out before my own JID is added: with two invitees the list would otherwise hold three
    // and get the name meant for larger groups.
    const std::string name = groupChatName(jids);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The new chat has to include me as well, placed after the invitees.
    if (messenger && !messenger->getMySelfJID().empty())
        jids.push_back(messenger->getMySelfJID());
    channels->createMUC(name, jids, completion);
}

// Ends a request from either path. The field and the button are released first, whether or not the
// sheet is still showing.
void KLInviteChannelMembersViewController::requestFinished(const std::string& channelId, const std::string* errorText)
{
    auto protect = ns::protect(this);
    isSendingRequest_ = false;
    if (invitedTextView_)
        invitedTextView_->setEditable(true);
    if (inviteButton_)
        inviteButton_->setEnabled(true);
    // Closed meanwhile: nothing more on screen.
    ns::Window* window = isViewLoaded() ? view()->window() : nullptr;
    // The people may have been added all the same, but a chat must not open for a sheet the user
    // has already closed.
    if (!window || !window->isVisible())
        return;
    // The sheet stays open with its tokens, so the user can try again.
    if (errorText) {
        showError(*errorText);
        return;
    }
    // Closes first, so the chat does not open behind the sheet. The id comes from the answer,
    // because a new group chat has none before it.
    dismiss();
    KLPTUIApi::startChatByChannelId(channelId);
}

void KLInviteChannelMembersViewController::cancelButtonClick(ns::Object*)
{
    dismiss();
}

// Empties the field and resets by hand what hangs on its text: the picker's filters, the height,
// the scroller and the Invite button.
void KLInviteChannelMembersViewController::cleanTextView()
{
    if (!invitedTextView_)
        return;
    invitedTextView_->setString(std::string());
    if (picker_)
        picker_->removeAllFilter();
    inviteTextViewHeight_ = kFieldHeights[0];
    if (KLSearchScrollView* scroll = inviteScrollView())
        scroll->setHasVerticalScroller(false);
    layoutFieldAndPicker();
    updateInviteStatus();
}

void KLInviteChannelMembersViewController::dismiss()
{
    if (!isViewLoaded())
        return;
    auto protect = ns::protect(this);
    // Must come before the field is emptied, or the caret move would start a search in a list that
    // is being closed.
    isNeedSearch_ = false;
    if (picker_)
        picker_->cleanData();
    // Makes the next showing load its list again, even when the key is the same.
    pickerKeyUnset_ = true;
    cleanTextView();
    KLInvisiblePlainWindow::dismissAlertView(view());
}

// Runs once and cuts whatever could still call in here from outside: the module's listeners, the
// field's delegate, the picker and the button handlers.
void KLInviteChannelMembersViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        channels->removeAllListenByTarget(this);
    if (invitedTextView_) {
        // Taken off before the field's own cleanup, so that no text callback reaches a controller
        // that is being torn down.
        invitedTextView_->setDelegate(nullptr);
        invitedTextView_->cleanUp();
        // The field's own observers would outlive it in the centre.
        ns::NotificationCenter::defaultCenter().removeObserver(invitedTextView_.get());
    }
    if (picker_)
        picker_->cleanUp();
    // Released only after its own cleanUp has run.
    picker_.reset();
    groupAdapter_.reset();
    channelExistIds_.clear();
    if (inviteButton_)
        inviteButton_->setActionHandler(nullptr);
    if (cancelButton_)
        cancelButton_->setActionHandler(nullptr);
    KLBaseViewController::cleanUp();
}
