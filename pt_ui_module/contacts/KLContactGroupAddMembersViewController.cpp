/*
 * Lets the user pick contacts and add them to a custom group. Typed text becomes the search key of
 * the picker, a chosen buddy becomes a token in the field and is filtered out of the picker until
 * its token goes, and the add button sends the ids of all tokens. The tokens are the only record
 * of the choice: the button's title and state are derived from them. showInfo() prepares each
 * appearance and viewWillDisappear() undoes it, while isSendingRequest_ blocks a new choice or a
 * second request until the answer comes.
 */
#include "contacts/KLContactGroupAddMembersViewController.h"

#include "channels/KLChannelSearchMembersViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactGroupSheetSupport.h"
#include "contacts/KLContactsModule.h"
#include "frame/PTModuleTrace.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kl_add_group_members {

// The bottom of the picker lies this far above the sheet's bottom.
constexpr double kPickerBottom = 86;
// Distances from the sheet's bottom edge, like the one above: the error line ends at 62, in the
// strip between the picker's end at 86 and the buttons at 24.
constexpr double kErrorBottom = 62;
constexpr double kButtonBottom = 24;
constexpr double kButtonGap = 16;

} // namespace kl_add_group_members

KLContactGroupAddMembersViewController::KLContactGroupAddMembersViewController()
{
    pttrace::record("new KLContactGroupAddMembersViewController");
}

// cleanUp() does its work only once, so this has no effect if the owner has already called it.
KLContactGroupAddMembersViewController::~KLContactGroupAddMembersViewController()
{
    cleanUp();
}

// The order matters. The title's frame gives fieldTop_, and both the field and the picker must
// exist before setInviteTextViewHeight() places them. updateInviteStatus() comes last, as it
// writes to the buttons, the field and the error line; with no tokens yet it leaves the add button
// disabled.
ns::Ref<ns::View> KLContactGroupAddMembersViewController::loadView()
{
    using namespace kl_group_sheet;
    namespace sheetLayout = kl_add_group_members;
    SheetLayout layout;
    layout.className = "KLContactGroupAddMembersView";
    layout.identifier = "addGroupMembersSheet";
    layout.size = ns::Size(kWidth, kHeight);
    layout.titleIdentifier = "addGroupMembersTitle";
    layout.title = KXBundleHelper::localizedString(kTitleKey);
    layout.confirmIdentifier = "addGroupMembersAddButton";
    layout.confirmTitle = KXBundleHelper::localizedString(kAddKey);
    layout.cancelIdentifier = "addGroupMembersCancelButton";
    layout.buttonBottom = sheetLayout::kButtonBottom;
    layout.buttonGap = sheetLayout::kButtonGap;
    SheetParts parts = makeSheetParts(*this, layout, &KLContactGroupAddMembersViewController::addButtonClick,
                                      &KLContactGroupAddMembersViewController::cancelButtonClick);
    setView(parts.sheet);
    ns::View* card = parts.card;
    addButton_ = parts.confirm;
    cancelButton_ = parts.cancel;
    const double width = kWidth - 2 * kMargin;
    // The field and the picker belong to this controller and store the blocks below, so strong
    // references would form a cycle.
    const ns::Weak<ns::Object> weak = weak_from_this();

    fieldTop_ = ns::maxY(parts.title->frame()) + 24;

    invitedTextView_ = KLSearchTextView::createSearchTextView();
    invitedTextView_->setIdentifier("addGroupMembersField");
    invitedTextView_->setSearchPlaceholderString(KXBundleHelper::localizedString(kSearchPlaceholderKey));
    invitedTextView_->setDelegate(this);
    // Runs whenever the field updates its inset, so it reads the state of that moment: 35 points
    // at the side while the search icon shows and 8 otherwise, and 8 points at the top with tokens
    // or 11 without.
    invitedTextView_->setUpdateTextContainerInset([weak](KLSearchTextView* field) {
        auto self = std::static_pointer_cast<KLContactGroupAddMembersViewController>(weak.lock());
        const bool tokens = self && self->isSelectedInvitedUsers();
        return ns::Size(field && field->needShowSearchIcon() ? 35 : 8, tokens ? 8 : 11);
    });
    KLSearchScrollView* scroll = invitedTextView_->enclosingScrollView();
    // The scroll view is placed by setting its frame in setInviteTextViewHeight() and not by
    // constraints.
    scroll->setTranslatesAutoresizingMaskIntoConstraints(true);
    scroll->setHasVerticalScroller(false);
    card->addSubview(std::static_pointer_cast<ns::View>(scroll->shared_from_this()));

    picker_ = ns::make<KLChannelSearchMembersViewController>();
    picker_->onlyShowChannelMembers = false;
    picker_->needShowFocusRing = true;
    picker_->filterSelf = true;
    picker_->filterPending = true;
    picker_->filterKeloRoom = false;
    picker_->setExistTitle(KXBundleHelper::localizedString(kAddedKey));
    picker_->selectBuddy = [weak](ns::Object* buddy) {
        if (auto self = std::static_pointer_cast<KLContactGroupAddMembersViewController>(weak.lock()))
            self->selectSearchUserBuddy(buddy);
    };
    ns::View* list = picker_->view();
    list->setIdentifier("addGroupMembersPicker");
    list->setWantsLayer(true);
    if (ca::Layer* layer = list->layer()) {
        layer->setCornerRadius(8);
        layer->setBorderWidth(1);
        layer->setBorderColor(ns::Color::rgb(35 / 255.0, 35 / 255.0, 51 / 255.0, 0.04));
        layer->setShadowOffset(ns::Size(0, -2));
        layer->setShadowRadius(8);
        layer->setShadowColor(ns::Color::rgb(35 / 255.0, 35 / 255.0, 51 / 255.0, 0.4));
    }
    card->addSubview(picker_->viewRef());
    setInviteTextViewHeight(kOneLineHeight);

    errorTextField_ = makeErrorField("addGroupMembersError", width);
    errorTextField_->setFrameOrigin(
        ns::Point(kMargin, kHeight - sheetLayout::kErrorBottom - errorTextField_->frame().size.height));
    card->addSubview(errorTextField_);

    updateInviteStatus();
    return parts.sheet;
}

// Gives the field its height and lets the picker fill the rest. The picker starts 8 points below
// the field and its bottom stays put, so each point the field gains is one the list loses: with
// fieldTop_ at 60 and a height of 40 the list starts at 108.
void KLContactGroupAddMembersViewController::setInviteTextViewHeight(double height)
{
    const double width = kWidth - 2 * kl_group_sheet::kMargin;
    if (!invitedTextView_)
        return;
    KLSearchScrollView* scroll = invitedTextView_->enclosingScrollView();
    scroll->setFrame(ns::Rect(kl_group_sheet::kMargin, fieldTop_, width, height));
    // The text view is at least as high as its visible part but may be higher, since longer text
    // scrolls inside it. With a visible height of 60, a text view of 90 stays at 90 and one of 40
    // grows to 60.
    if (invitedTextView_->frame().size.height < height || invitedTextView_->frame().size.width != width)
        invitedTextView_->setFrame(ns::Rect(0, 0, width, std::max(height, invitedTextView_->frame().size.height)));
    if (picker_) {
        const double top = fieldTop_ + height + 8;
        picker_->view()->setFrame(
            ns::Rect(kl_group_sheet::kMargin, top, width, kHeight - kl_add_group_members::kPickerBottom - top));
    }
}

// Reads 0 until the view is loaded.
double KLContactGroupAddMembersViewController::inviteTextViewHeight() const
{
    KLSearchScrollView* scroll = invitedTextView_ ? invitedTextView_->enclosingScrollView() : nullptr;
    return scroll ? scroll->frame().size.height : 0;
}

// --- Lifecycle ---------------------------------------------------------------------------------------

void KLContactGroupAddMembersViewController::viewWillAppear()
{
    showInfo();
}

void KLContactGroupAddMembersViewController::viewWillDisappear()
{
    cleanTextView();
    // While the sheet is away, changes of the selection must not start a search; showInfo() turns
    // this on again.
    isNeedSearch_ = false;
    if (picker_)
        picker_->cleanData();
    // A late answer reaches nobody; the request still runs in the module.
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && !lastRequestKey_.empty())
        contacts->removeOperateCallbackByKey(lastRequestKey_);
    lastRequestKey_.clear();
    // With its callback removed, the answer can no longer reset this flag, and the next showing
    // would not accept any choice.
    isSendingRequest_ = false;
}

// Safe to repeat through cleanedUp_, since both the owner and the destructor may call it. It takes
// back the pending callback, then clears the field and the picker while the base class still has
// the view, and hands over to the base class at the end.
void KLContactGroupAddMembersViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && !lastRequestKey_.empty())
        contacts->removeOperateCallbackByKey(lastRequestKey_);
    lastRequestKey_.clear();
    // Asking isViewLoaded() first avoids building the whole sheet only to tear it down.
    if (auto* sheet = isViewLoaded() ? dynamic_cast<KLContactGroupSheetView*>(view()) : nullptr)
        sheet->windowChanged = nullptr;
    if (invitedTextView_)
        invitedTextView_->cleanUp();
    if (picker_)
        picker_->cleanUp();
    picker_.reset();
    existIds_.clear();
    KLBaseViewController::cleanUp();
}

// --- Showing --------------------------------------------------------------------------------------------

void KLContactGroupAddMembersViewController::showInfo()
{
    // Called for its side effect: it loads the view if needed, and the code below uses the field,
    // the button and the picker without checks.
    view();
    auto protect = ns::protect(this);
    isNeedSearch_ = true;
    isSendingRequest_ = false;
    invitedTextView_->setEditable(true);
    addButton_->setEnabled(true);
    // Read afresh at each showing, as the group may have changed since the last one. Without a
    // module, a group id or a matching group the list stays empty, and members without an id are
    // left out.
    existIds_.clear();
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (const ns::Ref<KLBuddyGroupAdapter> group = contacts && !groupId_.empty() ? contacts->getBuddyGroupByXmppId(groupId_) : nullptr) {
        for (const ns::Ref<KLBuddyAdapter>& member : group->getBuddies())
            if (member && !member->m_jID.empty())
                existIds_.push_back(member->m_jID);
    }
    invitedTextView_->updateTextViewContainerInset();
    // The picker gets the present members before the first search, so that its first list can
    // already take them into account.
    picker_->setExistJids(existIds_);
    picker_->viewAppear(nullptr);
    picker_->showSearchByKey(std::string());
    // Sets the button's final state from the tokens, overriding the plain enable above.
    updateInviteStatus();
    if (ns::Window* window = invitedTextView_->window())
        window->makeFirstResponder(invitedTextView_.get());
}

// Returns the field and the picker to their empty state. The picker's filters are removed all at
// once and do not rely on a callback from each token.
void KLContactGroupAddMembersViewController::cleanTextView()
{
    if (invitedTextView_)
        invitedTextView_->setString("");
    if (picker_) {
        picker_->removeAllFilter();
        picker_->setExistJids({});
    }
    updateInviteStatus();
    setInviteTextViewHeight(kOneLineHeight);
}

// Brings the button, the search icon and the error line in step with the tokens. It also clears
// the error, so an error has to be shown after this call and not before it.
void KLContactGroupAddMembersViewController::updateInviteStatus()
{
    if (!addButton_ || !invitedTextView_)
        return;
    const long count = long(getSelectedInvitedUserIds().size());
    addButton_->setEnabled(count > 0 && !isSendingRequest_);
    addButton_->setTitle(count > 0 ? ns::str::formatv(KXBundleHelper::localizedString(kAddCountKey), count)
                                   : KXBundleHelper::localizedString(kAddKey));
    // The button keeps its right edge as its title grows.
    const double width = std::max(88.0, std::ceil(ns::Font::systemFont(14)->sizeOfString(addButton_->title()).width + 32));
    // The title's width plus 32, rounded up, but never under 88: a title 70 wide gives 102, one 40
    // wide gives 88.
    addButton_->setFrameSize(ns::Size(width, kl_group_sheet::kButtonHeight));
    if (cancelButton_)
        kl_group_sheet::placeButtonPair(*addButton_, *cancelButton_, ns::Size(kWidth, kHeight),
                                        kl_add_group_members::kButtonBottom, kl_add_group_members::kButtonGap);
    invitedTextView_->setNeedShowSearchIcon(count == 0);
    kl_group_sheet::showError(errorTextField_.get(), std::string());
}

void KLContactGroupAddMembersViewController::showError(const std::string& text)
{
    kl_group_sheet::showError(errorTextField_.get(), text);
}

void KLContactGroupAddMembersViewController::dismiss()
{
    if (isViewLoaded())
        kl_group_sheet::dismissFrom(view());
}

void KLContactGroupAddMembersViewController::cancelButtonClick(ns::Object*)
{
    dismiss();
}

// --- Tokens ---------------------------------------------------------------------------------------------

std::vector<std::string> KLContactGroupAddMembersViewController::getSelectedInvitedUserIds() const
{
    // Read from the field's tokens each time, so no second list has to be kept in step with edits.
    return invitedTextView_ ? kl_group_sheet::invitedUserIds(*invitedTextView_) : std::vector<std::string>();
}

bool KLContactGroupAddMembersViewController::isSelectedInvitedUsers() const
{
    return invitedTextView_ && kl_group_sheet::hasInvitedUsers(*invitedTextView_);
}

void KLContactGroupAddMembersViewController::selectSearchUserBuddy(ns::Object* chosen)
{
    auto* buddy = dynamic_cast<KLBuddyAdapter*>(chosen);
    // The field is locked while a request runs, and a choice made in the picker must not get round
    // that.
    if (isSendingRequest_ || !buddy || !invitedTextView_)
        return;
    // Copied, so that they do not depend on the buddy once the field and the picker start to
    // change.
    const std::string jid = buddy->m_jID;
    const std::string name = buddy->m_screenName;
    // Needs both an id and a name to make a token, and turns away contacts already in the group.
    if (jid.empty() || name.empty() || std::find(existIds_.begin(), existIds_.end(), jid) != existIds_.end())
        return;
    auto protect = ns::protect(this);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // The callback gives the contact back to the picker when its token goes. If no token was
    // inserted, the picker is left as it was.
    if (!kl_group_sheet::insertToken(*invitedTextView_, jid, name, [weak](const std::string& gone) {
            if (auto self = std::static_pointer_cast<KLContactGroupAddMembersViewController>(weak.lock()))
                self->removeSelectedUserByJid(gone);
        }))
        return;
    if (picker_)
        picker_->addFilterBuddyByJid(jid);
    KLSearchScrollView* scroll = invitedTextView_->enclosingScrollView();
    // textDidChange() turns the scroller on only beyond three lines; below that all tokens are in
    // view and there is nothing to scroll.
    if (scroll && scroll->hasVerticalScroller())
        invitedTextView_->scrollPoint(ns::Point(0, invitedTextView_->frame().size.height));
}

// Only lifts the picker's filter, so that the contact can be chosen again; it does not take the
// token out of the field.
void KLContactGroupAddMembersViewController::removeSelectedUserByJid(const std::string& jid)
{
    if (!jid.empty() && picker_)
        picker_->removeFilterBuddyByJid(jid);
}

// --- Adding ---------------------------------------------------------------------------------------------

void KLContactGroupAddMembersViewController::addButtonClick(ns::Object*)
{
    const std::vector<std::string> chosen = getSelectedInvitedUserIds();
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (chosen.empty() || !contacts || isSendingRequest_)
        return;
    auto protect = ns::protect(this);
    // Set before the call and not after it, because the answer can come inside the call, and
    // requestDidFinish() must be the last to write this flag.
    isSendingRequest_ = true;
    invitedTextView_->setEditable(false);
    addButton_->setEnabled(false);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // A refusal answers at once, before any request id comes back.
    auto answered = std::make_shared<bool>(false);
    // The call can end in three ways: the handler has already run, no id came back, or an id came
    // back and the answer is still due. The flag is shared because the handler may run long after
    // this method has returned.
    const std::optional<std::string> request = contacts->addContactsToCustomBuddyGroup(
        groupId_, chosen, [weak, answered](const std::string&, const ns::Value&, const ns::Error* error) {
            *answered = true;
            if (auto self = std::static_pointer_cast<KLContactGroupAddMembersViewController>(weak.lock()))
                self->requestDidFinish(error);
        });
    // requestDidFinish() has done everything by now. Going on would store the key of a finished
    // request in lastRequestKey_.
    if (*answered)
        return;
    if (!request) {
        // Nothing was sent: the tokens stay for another try.
        isSendingRequest_ = false;
        invitedTextView_->setEditable(true);
        updateInviteStatus();
        return;
    }
    // Kept so that viewWillDisappear() and cleanUp() can remove the callback while the answer is
    // still due.
    lastRequestKey_ = *request;
}

void KLContactGroupAddMembersViewController::requestDidFinish(const ns::Error* error)
{
    // dismiss() below may drop the last outside reference to this controller.
    auto protect = ns::protect(this);
    isSendingRequest_ = false;
    lastRequestKey_.clear();
    if (invitedTextView_)
        invitedTextView_->setEditable(true);
    // The field was locked while sending, so the tokens that were sent are still there for another
    // try.
    if (addButton_)
        addButton_->setEnabled(true);
    ns::Window* window = isViewLoaded() ? view()->window() : nullptr;
    // With no visible window there is nothing to close and nobody to read an error, so only the
    // state is reset.
    if (!window || !window->isVisible())
        return;
    if (!error) {
        dismiss();
        return;
    }
    showError(error->message);
}

// --- Delegates -------------------------------------------------------------------------------------------

void KLContactGroupAddMembersViewController::textDidChange(const ns::Notification& notification)
{
    if (!invitedTextView_ || notification.object() != invitedTextView_.get())
        return;
    // An empty field counts as one line without being measured.
    const size_t lines = invitedTextView_->length() == 0 ? 1 : kl_group_sheet::lineCount(*invitedTextView_);
    // The field grows up to three lines and then scrolls: three lines fit without a scroller,
    // while four keep the same height and turn it on.
    setInviteTextViewHeight(lines <= 1 ? kOneLineHeight : lines == 2 ? kTwoLinesHeight : kThreeLinesHeight);
    if (KLSearchScrollView* scroll = invitedTextView_->enclosingScrollView())
        scroll->setHasVerticalScroller(lines > 3);
    invitedTextView_->updateTextViewContainerInset();
    // Also clears an error still on show, so the message goes at the next edit.
    updateInviteStatus();
}

void KLContactGroupAddMembersViewController::textViewDidChangeSelection(const ns::Notification& notification)
{
    if (!isNeedSearch_ || !invitedTextView_ || !picker_ || notification.object() != invitedTextView_.get())
        return;
    // Typing moves the insertion point, so searching from here covers both edits and plain moves.
    // The key is trimmed and compared with the current one, so a trailing space or a move within
    // the same text does not repeat the search.
    const std::string key = ns::str::trimWhitespaceAndNewline(invitedTextView_->inputNearFieldSelectionString());
    if (key != picker_->currentSearchKey())
        picker_->showSearchByKey(key);
}

bool KLContactGroupAddMembersViewController::textViewDoCommandBySelector(ns::TextView* view,
                                                                        const std::string& selector)
{
    ns::Window* window = view ? view->window() : nullptr;
    // Tab moves the focus in either direction, whichever text view asks, and counts as handled
    // even without a window, so it never ends up in the text.
    if (selector == "insertTab:" || selector == "insertBacktab:") {
        if (window && selector == "insertTab:")
            window->selectNextKeyView();
        else if (window)
            window->selectPreviousKeyView();
        return true;
    }
    if (view != invitedTextView_.get() || !picker_)
        return false;
    // The arrow keys move the choice in the list and not the insertion point, so the user can go
    // on typing while choosing.
    if (selector == "moveDown:") {
        picker_->selectNextUser();
        return true;
    }
    if (selector == "moveUp:") {
        picker_->selectPreviousUser();
        return true;
    }
    if (selector == "insertNewline:") {
        ns::Object* buddy = picker_->getCurrentSelectedBuddy();
        if (!buddy)
            return false;  // the text view inserts the line end itself
        // Return counts as handled even if the buddy is turned away, for example because it is
        // already in the group, so no line break gets into the field.
        selectSearchUserBuddy(buddy);
        picker_->makeFirstResponder();
        return true;
    }
    return false;
}

// Runs before the text changes, while the tokens in the range can still be read. Each one about to
// be deleted or replaced goes back to the picker. The change itself is always allowed.
bool KLContactGroupAddMembersViewController::textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range,
                                                                            const std::string&)
{
    if (!invitedTextView_ || view != invitedTextView_.get())
        return true;
    for (const std::string& jid : kl_group_sheet::tokenJidsInRange(*invitedTextView_, range))
        removeSelectedUserByJid(jid);
    return true;
}
