/*
 * Builds and runs the sheet for creating a channel: name, private or public type, an
 * organisation-only box and a field of invitee tokens. Typing in the invitee field sends the text
 * near the caret to a lazily made picker, whose results appear in a floating child panel under the
 * field. A picked person becomes a token and is filtered out of the picker until that token goes,
 * so text and filter must change together. Create checks the name and members, sends one request
 * at a time, and on success dismisses the sheet and opens the chat.
 */
#include "channels/KLCreateChannelViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChannelSheetView.h"
#include "channels/KLMemberPickerKeys.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactGroupSheetSupport.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "main_window/widgets/KLSheetButtons.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/NSEventMonitoringCenter.h"

#include "ca/Layer.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/LayoutManager.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <set>

namespace kl_create_channel {

// Layout, in points from the card's top.
constexpr double kSide = 48;
constexpr double kNameLabelTop = 101;
constexpr double kNameFieldTop = 124;
// The matrix is 48 points high (two rows of 20 and a gap of 8), so it ends at 228, 8 points above
// the box at kCheckTop.
constexpr double kMatrixTop = 180;
constexpr double kCheckTop = 236;
constexpr double kInviteLabelTop = 272;
// The invitee field keeps this top edge and grows downwards; it has 104 points before it would
// reach the error text at kErrorTop.
constexpr double kInviteFieldTop = 296;
constexpr double kErrorTop = 400;
constexpr double kListGap = 8;

// Turns a distance from the card's top into the y of a view's lower edge, because y grows upwards
// here. A 40-point field with top 124 gets y = kHeight - 164, which puts its upper edge at kHeight
// - 124.
double fromTop(double top, double height)
{
    return KLCreateChannelViewController::kHeight - top - height;
}

// sizeToFit comes last, after text and font are set, because callers read the resulting frame
// height to place the label with fromTop.
ns::Ref<ns::TextField> makeSheetLabel(const char* identifier, const std::string& text, ns::Ref<ns::Font> font,
                                      uint32_t color)
{
    auto label = ns::TextField::labelWithString(text);
    label->setIdentifier(identifier);
    label->setFont(std::move(font));
    label->setTextColor(NSColorFromHex(color));
    label->sizeToFit();
    return label;
}

// Gives both buttons the same 120 by 32 size; the x of 0 is provisional, and loadView sets the
// real origin.
ns::Ref<KLButton> makeSheetButton(const char* identifier, const std::string& title, bool confirm)
{
    const ns::Rect frame(0, 24, 120, 32);
    return confirm ? makeSheetConfirmButton(identifier, title, frame) : makeSheetCancelButton(identifier, title, frame);
}

} // namespace kl_create_channel

// The controls are made in loadView and the picker and panel on first use, so other methods test
// for null before they touch them.
KLCreateChannelViewController::KLCreateChannelViewController() = default;

// Does nothing more if cleanUp already ran, since cleanedUp_ lets it work only once.
KLCreateChannelViewController::~KLCreateChannelViewController()
{
    cleanUp();
}

// Wraps a member function as a control's action. The handler holds the controller weakly, since
// the controller owns the controls and a strong capture would form a cycle; the locked reference
// keeps it alive for the length of the call.
template <typename Fn>
static std::function<void(ns::Object*)> createSheetAction(const ns::Weak<KLCreateChannelViewController>& weak, Fn fn)
{
    return [weak, fn](ns::Object* sender) {
        if (auto self = weak.lock())
            ((*self).*fn)(sender);
    };
}

// Creates every control, wires the handlers and returns the sheet. Create's enabled state is not
// set here: it comes from updateCreateStatus when the sheet reaches a window.
ns::Ref<ns::View> KLCreateChannelViewController::loadView()
{
    using namespace kl_create_channel;
    auto sheet = KLChannelSheetView::create(ns::Size(kWidth, kHeight), "createChannelSheet", "createChannelCard");
    const ns::Weak<KLCreateChannelViewController> weak = ns::weakRef(this);
    // Putting the sheet on a window is what triggers viewWillAppear, so the reset and the initial
    // focus happen on each showing, not just after loading.
    sheet->windowChanged = [weak](bool onWindow) {
        if (auto self = weak.lock(); self && onWindow)
            self->viewWillAppear();
    };
    setView(sheet);
    KLBaseView* card = sheet->card();
    const double width = kWidth - 2 * kSide;

    titleTextField_ = makeSheetLabel("createChannelTitle",
                                     KXBundleHelper::localizedString("LN_Channel_Create_A_Channel_NewIM"),
                                     ns::Font::boldSystemFont(24), 0x232333);
    titleTextField_->setFrameOrigin(ns::Point(kSide, fromTop(48, titleTextField_->frame().size.height)));
    card->addSubview(titleTextField_);

    groupNameTitleTextField_ = makeSheetLabel("createChannelNameLabel",
                                              KXBundleHelper::localizedString("LN_Channel_ChannelName_NewIM"),
                                              ns::Font::boldSystemFont(13), 0x232333);
    groupNameTitleTextField_->setFrameOrigin(
        ns::Point(kSide, fromTop(kNameLabelTop, groupNameTitleTextField_->frame().size.height)));
    card->addSubview(groupNameTitleTextField_);

    groupNameTextField_ = KLTextField::createActiveBuleInputTextField(ns::Rect(kSide, fromTop(kNameFieldTop, 40), width, 40));
    groupNameTextField_->setIdentifier("createChannelNameField");
    groupNameTextField_->setFont(ns::Font::systemFont(13));
    ns::Dict placeholder;
    placeholder[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
    placeholder[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    groupNameTextField_->setPlaceholderAttributedString(ns::AttributedString::create(
        KXBundleHelper::localizedString("LN_Channel_CreateNamePlaceholder_NewIM"), placeholder));
    groupNameTextField_->setAccessibilityLabel(KXBundleHelper::localizedString("LN_Channel_EnterChannelName_NewIM"));
    groupNameTextField_->setDelegate(this);
    card->addSubview(groupNameTextField_);

    groupTypeMatrix_ = ns::make<ns::Matrix>(ns::Rect(kSide, fromTop(kMatrixTop, 48), width, 48), ns::MatrixMode::Radio);
    groupTypeMatrix_->setIdentifier("createChannelTypeMatrix");
    groupTypeMatrix_->renewRows(2, 1);
    groupTypeMatrix_->setCellSize(ns::Size(width, 20));
    groupTypeMatrix_->setIntercellSpacing(ns::Size(0, 8));
    // These texts serve as the localization keys. Their order matters: row 1 is what
    // isPublicSelected tests for.
    const char* const rows[] = {"Private (Invited members only)", "Public (Anyone in your organization can join)"};
    for (size_t row = 0; row < 2; ++row) {
        auto cell = ns::make<ns::ButtonCell>(KXBundleHelper::localizedString(rows[row]));
        cell->setButtonType(ns::ButtonType::Radio);
        cell->setTag(int64_t(row));
        groupTypeMatrix_->putCell(cell, row, 0);
    }
    groupTypeMatrix_->selectCellAtRow(0, 0);
    groupTypeMatrix_->setActionHandler(createSheetAction(weak, &KLCreateChannelViewController::channelTypeChange));
    card->addSubview(groupTypeMatrix_);

    memberInOrgButton_ = ns::Button::checkboxWithTitle(KXBundleHelper::localizedString("Members in your organization only"));
    memberInOrgButton_->setIdentifier("createChannelOrgOnly");
    memberInOrgButton_->sizeToFit();
    memberInOrgButton_->setFrameOrigin(ns::Point(kSide + 20, fromTop(kCheckTop, memberInOrgButton_->frame().size.height)));
    // With row 0 selected above, a fresh sheet starts as kPrivateOrgType, the same state that
    // cleanContent restores.
    memberInOrgButton_->setState(ns::ControlStateValue::On);
    memberInOrgButton_->setActionHandler(createSheetAction(weak, &KLCreateChannelViewController::memberInOrgChange));
    card->addSubview(memberInOrgButton_);

    inviteMemberTitleTextField_ = makeSheetLabel("createChannelInviteLabel",
                                                 KXBundleHelper::localizedString("LN_Channel_Invite_Members_NewIM"),
                                                 ns::Font::boldSystemFont(13), 0x232333);
    inviteMemberTitleTextField_->setFrameOrigin(
        ns::Point(kSide, fromTop(kInviteLabelTop, inviteMemberTitleTextField_->frame().size.height)));
    card->addSubview(inviteMemberTitleTextField_);
    inviteOptionalTextField_ = makeSheetLabel("createChannelInviteOptional", KXBundleHelper::localizedString("(Optional)"),
                                              ns::Font::systemFont(13), 0x747487);
    // Placed from the measured width of the label before it, plus 4 points, so it follows
    // translations of any length.
    inviteOptionalTextField_->setFrameOrigin(
        ns::Point(kSide + inviteMemberTitleTextField_->frame().size.width + 4,
                  inviteMemberTitleTextField_->frame().origin.y));
    card->addSubview(inviteOptionalTextField_);

    invitedTextView_ = KLSearchTextView::createSearchTextView();
    invitedTextView_->setIdentifier("createChannelInviteField");
    invitedTextView_->setFont(ns::Font::systemFont(13));
    invitedTextView_->setNeedShowSearchIcon(false);
    invitedTextView_->setSearchPlaceholderString(KXBundleHelper::localizedString("LN_Channel_Search_ByName_NewIM"));
    invitedTextView_->setAccessibilityLabel(KXBundleHelper::localizedString("Enter members to invite, Search by name"));
    // The text sits higher once the field holds a token.
    invitedTextView_->setUpdateTextContainerInset([](KLSearchTextView* field) {
        return ns::Size{8, field && field->isContainAttatchment() ? 8.0 : 11.0};
    });
    invitedTextView_->updateTextViewContainerInset();
    invitedTextView_->setUpdateFirstResponse([weak](bool focused) {
        if (auto self = weak.lock())
            self->inviteFieldFocusChanged(focused);
    });
    invitedTextView_->setDelegate(this);
    // The scroll view around the text view is what goes on the card; later height changes are made
    // to it, not to the text view.
    KLSearchScrollView* inviteScroll = inviteScrollView();
    inviteScroll->setIdentifier("createChannelInviteScroll");
    inviteScroll->setTranslatesAutoresizingMaskIntoConstraints(true);
    inviteScroll->setBorderColor(NSColorFromHex(0xDCE0E7));
    inviteScroll->setHasVerticalScroller(false);
    inviteScroll->setFrame(ns::Rect(kSide, fromTop(kInviteFieldTop, 40), width, 40));
    invitedTextView_->setFrame(ns::Rect(0, 0, width, 40));
    card->addSubview(ns::protect(inviteScroll));

    errorTextField_ = ns::TextField::wrappingLabelWithString("");
    errorTextField_->setIdentifier("createChannelError");
    errorTextField_->setFont(ns::Font::systemFont(13));
    errorTextField_->setTextColor(NSColorFromHex(0xE02828));
    errorTextField_->setFrame(ns::Rect(kSide, fromTop(kErrorTop, 34), width, 34));
    errorTextField_->setHidden(true);
    card->addSubview(errorTextField_);

    createButton_ = makeSheetButton("createChannelCreateButton",
                                    KXBundleHelper::localizedString("LN_Channel_Create_Channel_NewIM"), true);
    // Create ends at the side margin. Cancel starts at kWidth - 300 and ends at kWidth - 180,
    // which leaves 12 points before Create at kWidth - 168.
    createButton_->setFrameOrigin(ns::Point(kWidth - kSide - 120, 24));
    createButton_->setActionHandler(createSheetAction(weak, &KLCreateChannelViewController::createButtonClick));
    card->addSubview(createButton_);
    cancelButton_ = makeSheetButton("createChannelCancelButton", KXBundleHelper::localizedString("Cancel"), false);
    cancelButton_->setFrameOrigin(ns::Point(kWidth - kSide - 240 - 12, 24));
    cancelButton_->setActionHandler(createSheetAction(weak, &KLCreateChannelViewController::closeButtonClick));
    card->addSubview(cancelButton_);
    layoutInviteField();
    return sheet;
}

// Runs when the sheet reaches a window. Clears the sending flag, brings the controls in line with
// the current choices and puts the caret in the name field.
void KLCreateChannelViewController::viewWillAppear()
{
    isSendingRequest_ = false;
    updateCreateStatus();
    if (ns::Window* window = groupNameTextField_ ? groupNameTextField_->window() : nullptr)
        window->makeFirstResponder(groupNameTextField_.get());
}

// --- Status ------------------------------------------------------------------------------------

bool KLCreateChannelViewController::isPublicSelected() const
{
    return groupTypeMatrix_ && groupTypeMatrix_->selectedRow() == 1;
}

// True for a public channel whatever the box says: the box is only hidden then and keeps its
// state, so it counts again when the user goes back to private.
bool KLCreateChannelViewController::keptToOrganisation() const
{
    return isPublicSelected() || (memberInOrgButton_ && memberInOrgButton_->state() == ns::ControlStateValue::On);
}

// Public gives kPublicType. For private, a ticked box gives kPrivateOrgType and an unticked one
// kPrivateType; keptToOrganisation can only reflect the box by the second return.
int64_t KLCreateChannelViewController::channelType() const
{
    if (isPublicSelected())
        return kPublicType;
    return keptToOrganisation() ? kPrivateOrgType : kPrivateType;
}

void KLCreateChannelViewController::resetNameBorder()
{
    groupNameTextField_->setBorderWidth(1);
    groupNameTextField_->setBorderColor(NSColorFromHex(0xDCE0E7));
    groupNameTextField_->setActiveBorderColor(NSColorFromHex(0x0080FF));
    groupNameTextField_->setNeedsDisplay(true);
}

// Sets both the idle and the active border colour, so the red stays whether or not the field has
// the focus. The next updateCreateStatus puts the normal colours back.
void KLCreateChannelViewController::markNameInUse()
{
    groupNameTextField_->setBorderWidth(1);
    groupNameTextField_->setBorderColor(NSColorFromHex(0xE02828));
    groupNameTextField_->setActiveBorderColor(NSColorFromHex(0xE02828));
    groupNameTextField_->setNeedsDisplay(true);
}

// Derives the form's state from its controls and is called after each change to them. It also
// wipes the error text and red border, so an error must be shown after this call, not before it.
void KLCreateChannelViewController::updateCreateStatus()
{
    if (!groupNameTextField_)
        return;
    memberInOrgButton_->setHidden(isPublicSelected());
    // The trimmed name decides, as it does in createButtonClick: a name of spaces alone leaves
    // Create disabled.
    createButton_->setEnabled(!ns::str::trimWhitespaceAndNewline(groupNameTextField_->stringValue()).empty());
    resetNameBorder();
    if (picker_)
        picker_->filterMembersInOrg = keptToOrganisation();
    showError(std::string());
}

// An empty text hides the label, so clearing an error is the same call as showing one.
void KLCreateChannelViewController::showError(const std::string& text)
{
    if (!errorTextField_)
        return;
    errorTextField_->setStringValue(text);
    errorTextField_->setHidden(text.empty());
}

void KLCreateChannelViewController::controlTextDidChange(const ns::Notification& notification)
{
    if (groupNameTextField_ && notification.object() == groupNameTextField_.get())
        updateCreateStatus();
}

// Outsiders are dropped before the status update. Going back to private does not bring them back;
// they have to be picked again.
void KLCreateChannelViewController::channelTypeChange(ns::Object*)
{
    // Public keeps the channel to the organisation too: outsiders go.
    if (isPublicSelected())
        removeMembersNotInOrg();
    updateCreateStatus();
}

// Only ticking the box removes tokens. Unticking just widens the picker's filter through
// updateCreateStatus.
void KLCreateChannelViewController::memberInOrgChange(ns::Object*)
{
    if (memberInOrgButton_ && memberInOrgButton_->state() == ns::ControlStateValue::On)
        removeMembersNotInOrg();
    updateCreateStatus();
}

// --- Tokens ----------------------------------------------------------------------------------------

std::vector<std::string> KLCreateChannelViewController::getSelectedInvitedUserIds() const
{
    return invitedTextView_ ? kl_group_sheet::invitedUserIds(*invitedTextView_) : std::vector<std::string>();
}

bool KLCreateChannelViewController::isSelectedInvitedUsers() const
{
    return invitedTextView_ && invitedTextView_->isContainAttatchment();
}

// Turns a picked person into a token in place of the typed text. People without a JID or a name,
// and deactivated ones, are ignored and the list stays open; otherwise it closes, even when the
// text change is refused.
void KLCreateChannelViewController::selectSearchUserBuddy(ns::Object* chosen)
{
    auto* buddy = dynamic_cast<KLBuddyAdapter*>(chosen);
    if (!buddy || !invitedTextView_ || buddy->m_jID.empty() || buddy->m_screenName.empty())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    if (users && users->isDeactivedBuddy(buddy->m_jID))
        return;
    // Keeps the controller alive to the end, since the edits below call back into the delegate
    // methods and the field.
    auto protect = ns::protect(this);
    const std::string jid = buddy->m_jID;
    auto cell = ns::make<KLTokenTextAttachmentCell>();
    cell->setName(buddy->m_screenName);
    cell->setUserInfo(ns::Dict{{"jid", jid}});
    const ns::Weak<KLCreateChannelViewController> weak = ns::weakRef(this);
    // Captures the JID by value and the controller weakly, because the cell lives in the text
    // storage and may outlast this call by far.
    cell->setRemove([weak, jid](KLTokenTextAttachmentCell*) {
        if (auto self = weak.lock())
            self->removeSelectedUserByJid(jid);
    });
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    // The text typed between the neighbouring tokens becomes the token.
    const ns::Range range = invitedTextView_->inputNearFieldSelectionStringRange();
    // The range must still fit the text, and the change must be allowed. The question goes first
    // because textViewShouldChangeTextInRange frees the people whose tokens lie in the range;
    // filtering this JID before it could be undone there.
    if (invitedTextView_->length() >= range.location + range.length &&
        invitedTextView_->shouldChangeTextInRange(range, " ")) {
        picker()->addFilterBuddyByJid(jid);
        ns::TextStorage& storage = invitedTextView_->textStorage();
        storage.beginEditing();
        storage.replaceCharacters(range, *ns::AttributedString::withAttachment(attachment));
        storage.endEditing();
        // An attachment is one character, so the caret goes just behind it. With typed text at {1,
        // 3}, the three characters become one at index 1 and the caret lands at 2.
        invitedTextView_->setSelectedRange(ns::Range{range.location + 1, 0});
        // The storage was edited directly, so the change has to be announced here for
        // textDidChange to refit the field's height.
        invitedTextView_->didChangeText();
        if (inviteScrollView()->hasVerticalScroller())
            invitedTextView_->scrollRangeToVisible(ns::Range{invitedTextView_->length(), 0});
    }
    closeSearchListWindow();
}

// Lets the person appear in the picker again and refits the open list. The text is not touched, so
// this does not delete a token by itself. Does nothing while no picker exists, as nothing is
// filtered then.
void KLCreateChannelViewController::removeSelectedUserByJid(const std::string& jid)
{
    if (jid.empty() || !picker_)
        return;
    picker_->removeFilterBuddyByJid(jid);
    updateSearchListWindow();
}

// Removes the tokens of people who are not company contacts. It first collects places and JIDs,
// then edits, then frees the JIDs. Without a messenger nobody can be confirmed, so every token
// with a JID goes.
void KLCreateChannelViewController::removeMembersNotInOrg()
{
    if (!invitedTextView_)
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::TextStorage& storage = invitedTextView_->textStorage();
    std::vector<std::string> dropped;
    std::vector<ns::Range> outsiders;
    for (size_t index = 0; index < storage.length(); ++index) {
        const std::string jid = tokenJidAt(index);
        if (!jid.empty() && !(messenger && messenger->isCompanyContact(jid))) {
            dropped.push_back(jid);
            outsiders.push_back(ns::Range{index, 1});
        }
    }
    if (dropped.empty())
        return;
    auto protect = ns::protect(this);
    // Back to front, so the earlier places stay right.
    storage.beginEditing();
    // With outsiders at 0 and 2, deleting 0 first would move the other to 1, and the stored range
    // {2, 1} would miss it.
    for (auto it = outsiders.rbegin(); it != outsiders.rend(); ++it)
        storage.deleteCharacters(*it);
    storage.endEditing();
    invitedTextView_->setSelectedRange(ns::Range{storage.length(), 0});
    // The deletions above go straight to the storage without shouldChangeTextInRange, so the
    // picker's filter and the field's height have to be brought up to date by hand.
    for (const std::string& jid : dropped)
        removeSelectedUserByJid(jid);
    updateInviteTextViewHeight();
}

// --- Invitee field ---------------------------------------------------------------------------------

void KLCreateChannelViewController::inviteFieldFocusChanged(bool focused)
{
    if (focused)
        showSearchListWindow();
    else
        closeSearchListWindow();
}

// Besides refitting the height, this clears an old error, such as the one about outsiders, as soon
// as the invitees change.
void KLCreateChannelViewController::textDidChange(const ns::Notification&)
{
    updateInviteTextViewHeight();
    updateCreateStatus();
}

// Starts the search from the text around the caret. Skipped until the sheet is on a visible
// window, which also avoids creating the picker early.
void KLCreateChannelViewController::textViewDidChangeSelection(const ns::Notification&)
{
    if (!invitedTextView_ || !view()->window() || !view()->window()->isVisible())
        return;
    const std::string key = ns::str::trimWhitespaceAndNewline(invitedTextView_->inputNearFieldSelectionString());
    // Caret moves that leave the key the same do not search again. An emptied key is still passed
    // on, so the picker leaves the old term.
    if (key != picker()->currentSearchKey())
        picker()->showSearchByKey(key);
}

// Returns true when the command has been dealt with, which keeps the text view from acting on it.
// Tab and Shift-Tab move the focus whether or not the list shows; other keys are offered to the
// picker only while it is visible.
bool KLCreateChannelViewController::textViewDoCommandBySelector(ns::TextView* view, const std::string& selector)
{
    ns::Window* window = view ? view->window() : nullptr;
    if (selector == "insertTab:" || selector == "insertBacktab:") {
        if (window && selector == "insertTab:")
            window->selectNextKeyView();
        else if (window)
            window->selectPreviousKeyView();
        return true;
    }
    if (!membersListWindow_ || !membersListWindow_->isVisible() || !picker_)
        return false;
    // Return can pick a person, which runs selectSearchUserBuddy before the routing call comes
    // back.
    auto protect = ns::protect(this);
    // While the list shows, Return is consumed even with nothing selected.
    return routeMemberPickerKey(picker_.get(), selector,
                                [this](ns::Object* buddy) { selectSearchUserBuddy(buddy); }) != KLMemberPickerKey::Other;
}

// Never refuses a change; it is used for its side effect on the picker's filter. Edits that bypass
// it must free the JIDs themselves, as removeMembersNotInOrg does.
bool KLCreateChannelViewController::textViewShouldChangeTextInRange(ns::TextView*, ns::Range range, const std::string&)
{
    if (!invitedTextView_)
        return true;
    // A token that goes lets its person back into the list.
    const size_t end = std::min(range.location + range.length, invitedTextView_->length());
    std::vector<std::string> freed;
    for (size_t index = range.location; index < end; ++index)
        if (std::string jid = tokenJidAt(index); !jid.empty())
            freed.push_back(std::move(jid));
    for (const std::string& jid : freed)
        removeSelectedUserByJid(jid);
    return true;
}

// Picks one of three heights from the number of laid-out lines: none or one, two, and three or
// more. The scroller appears only from the fourth line, so three lines show at full height without
// it.
void KLCreateChannelViewController::updateInviteTextViewHeight()
{
    if (!invitedTextView_)
        return;
    ns::LayoutManager* layout = invitedTextView_->layoutManager();
    const size_t lines = invitedTextView_->length() == 0 || !layout ? 0 : layout->numberOfLineFragments();
    inviteTextViewHeight_ = lines <= 1 ? kFieldHeights[0] : lines == 2 ? kFieldHeights[1] : kFieldHeights[2];
    inviteScrollView()->setHasVerticalScroller(lines >= 4);
    invitedTextView_->updateTextViewContainerInset();
    ns::TextStorage& storage = invitedTextView_->textStorage();
    if (storage.length() > 0) {
        auto paragraph = ns::ParagraphStyle::defaultStyle();
        paragraph->lineSpacing = 2;
        storage.beginEditing();
        const ns::Range all{0, storage.length()};
        // Applied to the whole text each time, so tokens and pasted text take the field's own
        // look. Changing attributes through the storage does not call didChangeText, so this does
        // not lead back into textDidChange.
        storage.addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(13)), all);
        storage.addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::black()), all);
        storage.addAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::white()), all);
        storage.addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), all);
        storage.endEditing();
    }
    layoutInviteField();
}

// Recomputes the origin along with the height to hold the top edge still: a field 20 points taller
// gets a y 20 points lower. The open list is moved too, as it hangs from the field's lower edge.
void KLCreateChannelViewController::layoutInviteField()
{
    using namespace kl_create_channel;
    KLSearchScrollView* scroll = inviteScrollView();
    if (!scroll)
        return;
    const double width = scroll->frame().size.width;
    scroll->setFrame(ns::Rect(kSide, fromTop(kInviteFieldTop, inviteTextViewHeight_), width, inviteTextViewHeight_));
    updateSearchListWindow();
}

// --- List window -----------------------------------------------------------------------------------

KLSearchScrollView* KLCreateChannelViewController::inviteScrollView() const
{
    return invitedTextView_ ? invitedTextView_->enclosingScrollView() : nullptr;
}

// Callers take an empty result to mean that the character is not a usable token.
std::string KLCreateChannelViewController::tokenJidAt(size_t index) const
{
    return invitedTextView_ ? kl_group_sheet::tokenJidAt(*invitedTextView_, index) : std::string();
}

// Creates the picker on first use and returns the same one until cleanUp. The pointer is borrowed;
// picker_ owns it. Code that must not create one tests picker_ instead of calling this.
KLChannelSearchMembersViewController* KLCreateChannelViewController::picker()
{
    if (picker_)
        return picker_.get();
    picker_ = ns::make<KLChannelSearchMembersViewController>();
    picker_->filterSelf = true;
    picker_->filterPending = true;
    // updateCreateStatus skips a picker that does not exist yet, so the current choice has to be
    // read here.
    picker_->filterMembersInOrg = keptToOrganisation();
    ns::View* list = picker_->view();
    list->setFrame(ns::Rect(0, 0, 552, 210));
    list->setWantsLayer(true);
    list->layer()->setCornerRadius(8);
    list->layer()->setBorderWidth(1);
    list->layer()->setBorderColor(NSColorFromHex(0xEBEEF4));
    // The controller owns the picker, so the picker's callbacks hold the controller weakly to
    // avoid a cycle.
    const ns::Weak<KLCreateChannelViewController> weak = ns::weakRef(this);
    picker_->searchResultCallback = [weak] {
        if (auto self = weak.lock())
            self->showSearchListWindow();
    };
    picker_->selectBuddy = [weak](ns::Object* buddy) {
        if (auto self = weak.lock())
            self->selectSearchUserBuddy(buddy);
    };
    picker_->viewAppear(nullptr);
    return picker_.get();
}

ns::Panel* KLCreateChannelViewController::listWindow()
{
    if (membersListWindow_)
        return membersListWindow_.get();
    membersListWindow_ = ns::make<ns::Panel>(ns::Rect(0, 0, 552, 210), ns::WindowStyleMask::Borderless);
    // membersListWindow_ owns the panel, so closing must not release it as well.
    membersListWindow_->setReleasedWhenClosed(false);
    // A clear, non-opaque window lets the rounded corners of the list's layer show instead of
    // square ones.
    membersListWindow_->setBackgroundColor(ns::Color::clear());
    membersListWindow_->setOpaque(false);
    membersListWindow_->setHasShadow(true);
    membersListWindow_->setLevel(ns::WindowLevel::Floating);
    membersListWindow_->setContentView(picker()->viewRef());
    return membersListWindow_.get();
}

// Called on focus and whenever results arrive. Results may come after the user has left the field,
// so the list opens only while the field is first responder. An empty result closes it.
void KLCreateChannelViewController::showSearchListWindow()
{
    ns::Window* own = invitedTextView_ ? invitedTextView_->window() : nullptr;
    if (!own || own->firstResponder() != invitedTextView_.get())
        return;
    KLChannelSearchMembersViewController* list = picker();
    if (list->numberOfRowsInTableView(nullptr) <= 0) {
        closeSearchListWindow();
        return;
    }
    list->filterMembersInOrg = keptToOrganisation();
    ns::Panel* panel = listWindow();
    // Attaching and listening happen only on the change from hidden to shown; an open list is just
    // refitted below.
    if (!panel->isVisible()) {
        own->addChildWindow(membersListWindow_, ns::WindowOrderingMode::Above);
        panel->orderFront();
        startEventListening();
    }
    updateSearchListWindow();
}

// Fits the visible list to its rows and to the field, and closes it when there is nothing to show
// or no window to hang it from. Does nothing for a hidden list, so callers need not check.
void KLCreateChannelViewController::updateSearchListWindow()
{
    if (!membersListWindow_ || !membersListWindow_->isVisible() || !picker_)
        return;
    const long rows = picker_->numberOfRowsInTableView(nullptr);
    KLSearchScrollView* scroll = inviteScrollView();
    ns::Window* own = scroll ? scroll->window() : nullptr;
    if (rows <= 0 || !own) {
        closeSearchListWindow();
        return;
    }
    const ns::Rect field = own->convertRectToScreen(scroll->convertRectToView(scroll->bounds(), nullptr));
    const double height = double(std::min(rows, kListMaxRows)) * kListRowHeight + 8;
    // Screen y grows upwards, so the height is subtracted to place the list below. With the
    // field's lower edge at 500 and a height of 100, the origin is 392 and the top 492, 8 points
    // under the field.
    membersListWindow_->setFrame(
        ns::Rect(field.origin.x, field.origin.y - kl_create_channel::kListGap - height, field.size.width, height), true);
}

// Can be called at any time, also when the list is already hidden or was never made. The panel is
// detached from its parent first, so showing it again can attach it afresh.
void KLCreateChannelViewController::closeSearchListWindow()
{
    if (membersListWindow_) {
        if (ns::Window* parent = membersListWindow_->parentWindow())
            parent->removeChildWindow(membersListWindow_.get());
        membersListWindow_->orderOut();
    }
    stopEventListening();
}

// The flag keeps adding and removing in pairs, so repeated calls do not register a second monitor
// or observer.
void KLCreateChannelViewController::startEventListening()
{
    if (listening_)
        return;
    listening_ = true;
    const ns::Weak<KLCreateChannelViewController> weak = ns::weakRef(this);
    // A press in any other window closes the list; the press goes on.
    NSEventMonitoringCenter::defaultCenter().addMonitor(this, [weak](const ns::Event& event) {
        auto self = weak.lock();
        if (self && event.window() != self->membersListWindow_.get())
            self->closeSearchListWindow();
    });
    // The panel floats above normal windows, so it is closed when the application loses its active
    // state rather than left over other applications.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, ns::ApplicationDidResignActiveNotification, &ns::Application::shared(), [weak](const ns::Notification&) {
            if (auto self = weak.lock())
                self->closeSearchListWindow();
        });
}

// Removes only the observer added by startEventListening, by name, and leaves any others
// registered for this object alone.
void KLCreateChannelViewController::stopEventListening()
{
    if (!listening_)
        return;
    listening_ = false;
    NSEventMonitoringCenter::defaultCenter().removeMonitor(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this, ns::ApplicationDidResignActiveNotification);
}

// --- Create and close -------------------------------------------------------------------------------

void KLCreateChannelViewController::createButtonClick(ns::Object*)
{
    // The flag stays set until the reply arrives, so a second click cannot create the channel
    // twice.
    if (isSendingRequest_ || !groupNameTextField_)
        return;
    auto protect = ns::protect(this);
    const std::string name = ns::str::trimWhitespaceAndNewline(groupNameTextField_->stringValue());
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && messenger->checkGroupNameIsExist(name)) {
        markNameInUse();
        showError(KXBundleHelper::localizedString(kNameInUseText));
        return;
    }
    std::vector<std::string> members = getSelectedInvitedUserIds();
    // Kept to the organisation: every token is checked again before it goes.
    if (keptToOrganisation()) {
        // An empty invitee list passes even without a messenger; with invitees, a missing
        // messenger counts as a failed check. The first outsider stops the whole request.
        for (const std::string& jid : members) {
            if (!messenger || !messenger->isCompanyContact(jid)) {
                showError(KXBundleHelper::localizedString(kOutsiderText));
                return;
            }
        }
    }
    // The user's own JID is added after the loop, so it is not put through the organisation check.
    if (messenger && !messenger->getMySelfJID().empty())
        members.push_back(messenger->getMySelfJID());
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    // Set only once every early return is behind, because only the reply below clears it; set
    // sooner, a failed check would block later clicks.
    isSendingRequest_ = true;
    const ns::Weak<KLCreateChannelViewController> weak = ns::weakRef(this);
    // The reply may come after the controller is gone. An error is then dropped, as there is no
    // sheet to show it on, but a created channel is still opened. With the controller alive, an
    // error leaves the sheet and its contents in place for another try.
    channels->createChannel(name, members, channelType(),
                            [weak](const std::string& channelId, const ns::Value&, const ns::Error* error) {
                                auto self = weak.lock();
                                if (self)
                                    self->isSendingRequest_ = false;
                                if (error) {
                                    if (self)
                                        self->showError(error->message);
                                    return;
                                }
                                if (self)
                                    self->dismiss();
                                KLPTUIApi::startChatByChannelId(channelId);
                            });
}

void KLCreateChannelViewController::closeButtonClick(ns::Object*)
{
    dismiss();
}

// Shared by Cancel and a successful create. The reference held here keeps the controller alive
// through cleanContent, even if taking the sheet down releases its last owner.
void KLCreateChannelViewController::dismiss()
{
    auto protect = ns::protect(this);
    stopEventListening();
    closeSearchListWindow();
    // Asks first so that view() is not called just to dismiss a sheet that was never loaded.
    if (isViewLoaded()) {
        KLInvisiblePlainWindow::dismissAlertView(view());
    }
    cleanContent();
}

// Returns the form to its first state so that the next showing starts empty. The check on the name
// field stands for all the controls, since loadView makes them together.
void KLCreateChannelViewController::cleanContent()
{
    if (!groupNameTextField_)
        return;
    showError(std::string());
    groupNameTextField_->setStringValue(std::string());
    invitedTextView_->setString(std::string());
    memberInOrgButton_->setState(ns::ControlStateValue::On);
    groupTypeMatrix_->selectCellAtRow(0, 0);
    inviteTextViewHeight_ = kFieldHeights[0];
    inviteScrollView()->setHasVerticalScroller(false);
    invitedTextView_->updateTextViewContainerInset();
    layoutInviteField();
    // With the tokens gone, everyone they had filtered out must be offered again.
    if (picker_)
        picker_->removeAllFilter();
    // Last, because it reads the values reset above: the empty name disables Create, and the
    // ticked box sets the picker's organisation filter again.
    updateCreateStatus();
}

// Takes everything apart once, whether called by the owner or by the destructor. Listening stops
// first, as the monitor and observer are registered under this object's address.
void KLCreateChannelViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    stopEventListening();
    if (membersListWindow_) {
        if (ns::Window* parent = membersListWindow_->parentWindow())
            parent->removeChildWindow(membersListWindow_.get());
        membersListWindow_->orderOut();
        // The panel shows the picker's view, so the two are separated before the picker is cleaned
        // up and released.
        membersListWindow_->setContentView(nullptr);
    }
    if (groupNameTextField_)
        groupNameTextField_->setDelegate(nullptr);
    if (invitedTextView_) {
        invitedTextView_->cleanUp();
        // The field's own observers would outlive it in the centre.
        ns::NotificationCenter::defaultCenter().removeObserver(invitedTextView_.get());
    }
    if (picker_)
        picker_->cleanUp();
    picker_.reset();
    membersListWindow_.reset();
    KLBaseViewController::cleanUp();
}
