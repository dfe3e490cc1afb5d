/*
 * Builds and runs a sheet that creates a contact group from a name and an optional set of invited
 * people. The invite field holds tokens mixed with typed text; the text near the caret drives a
 * member picker shown in a borderless child window, and choosing a row turns that person into a
 * token. The picker's filter mirrors the tokens, so someone already invited is not offered again.
 * Confirming sends one request at a time, with lastRequestId_ marking it as pending, and its
 * callback either closes the sheet or shows the error. Stored callbacks capture the controller
 * weakly, and cleanUp undoes the registrations.
 */
#include "contacts/KLCreateContactGroupViewController.h"

#include "channels/KLChannelSearchMembersViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactGroupSheetSupport.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "frame/PTModuleTrace.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/NSEventMonitoringCenter.h"

#include "ca/Layer.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <memory>

KLCreateContactGroupViewController::KLCreateContactGroupViewController()
{
    pttrace::record("new KLCreateContactGroupViewController");
}

KLCreateContactGroupViewController::~KLCreateContactGroupViewController()
{
    cleanUp();
}

// Lays the card out by hand from top to bottom: each control takes its y position from the bottom
// edge of the one before it, so the creation order matters and moving one control shifts those
// below. makePicker runs last and completes the state that the invite field's callbacks rely on.
ns::Ref<ns::View> KLCreateContactGroupViewController::loadView()
{
    using namespace kl_group_sheet;
    SheetLayout layout;
    layout.className = "KLCreateContactGroupView";
    layout.identifier = "createGroupSheet";
    layout.size = ns::Size(kWidth, kHeight);
    layout.titleIdentifier = "createGroupTitle";
    layout.title = KXBundleHelper::localizedString(kTitleKey);
    layout.confirmIdentifier = "createGroupCreateButton";
    layout.confirmTitle = KXBundleHelper::localizedString(kCreateKey);
    layout.cancelIdentifier = "createGroupCancelButton";
    SheetParts parts = makeSheetParts(*this, layout, &KLCreateContactGroupViewController::confirmButtonClick,
                                      &KLCreateContactGroupViewController::cancelButtonClick);
    setView(parts.sheet);
    ns::View* card = parts.card;
    confirmButton_ = parts.confirm;
    // The fields span the card between equal side margins, hence two margins are subtracted.
    const double width = kWidth - 2 * kMargin;
    // The field and picker belong to this controller, so a strong capture in their callbacks would
    // form a reference cycle and keep the controller alive. Each callback locks the weak reference
    // and does nothing once the controller is gone.
    const ns::Weak<ns::Object> weak = weak_from_this();

    auto nameLabel = makeLabel("createGroupNameLabel", KXBundleHelper::localizedString(kNameLabelKey), 13, true);
    nameLabel->setFrameOrigin(ns::Point(kMargin, ns::maxY(parts.title->frame()) + 32));
    card->addSubview(nameLabel);
    groupNameTextField_ = makeNameField("createGroupNameField", KXBundleHelper::localizedString(kPlaceholderKey));
    groupNameTextField_->setFrame(ns::Rect(kMargin, ns::maxY(nameLabel->frame()) + 8, width, kFieldHeight));
    groupNameTextField_->setDelegate(this);
    card->addSubview(groupNameTextField_);

    auto contactsLabel =
        makeLabel("createGroupContactsLabel", KXBundleHelper::localizedString(kContactsLabelKey), 13, true);
    contactsLabel->setFrameOrigin(ns::Point(kMargin, ns::maxY(groupNameTextField_->frame()) + 24));
    card->addSubview(contactsLabel);
    auto optional = makeLabel("createGroupOptionalLabel",
                              ns::str::formatv("(%@)", KXBundleHelper::localizedString(kOptionalKey)), 13, false);
    // Centres the smaller hint on the label beside it: with a label midpoint at y 100 and a hint
    // 16 high, the hint starts at y 92.
    optional->setFrameOrigin(ns::Point(ns::maxX(contactsLabel->frame()) + 4,
                                       ns::midY(contactsLabel->frame()) - optional->frame().size.height / 2));
    card->addSubview(optional);

    invitedTextView_ = KLSearchTextView::createSearchTextView();
    invitedTextView_->setIdentifier("createGroupInvitedField");
    invitedTextView_->setNeedShowSearchIcon(false);
    invitedTextView_->setSearchPlaceholderString(KXBundleHelper::localizedString(kSearchPlaceholderKey));
    invitedTextView_->setDelegate(this);
    // The inset depends on the content: 35 points on the left leave room for a search icon,
    // otherwise 8, and the vertical inset drops from 11 to 8 once a token is present. As the icon
    // is turned off above, an empty field gets 8 by 11. The value changes with the tokens, so
    // updateTextViewContainerInset has to be called after edits, as show and textDidChange do.
    invitedTextView_->setUpdateTextContainerInset([weak](KLSearchTextView* field) {
        auto self = std::static_pointer_cast<KLCreateContactGroupViewController>(weak.lock());
        const bool tokens = self && self->isSelectedInvitedUsers();
        return ns::Size(field && field->needShowSearchIcon() ? 35 : 8, tokens ? 8 : 11);
    });
    // Ties the result list to focus: gaining it tries to open the list, losing it closes the list.
    invitedTextView_->setUpdateFirstResponse([weak](bool first) {
        auto self = std::static_pointer_cast<KLCreateContactGroupViewController>(weak.lock());
        if (self && first)
            self->showSearchListWindow();
        else if (self)
            self->closeSearchListWindow();
    });
    KLSearchScrollView* scroll = invitedTextView_->enclosingScrollView();
    // The scroll view is positioned by the frame set next, so its autoresizing mask has to stay
    // translated into constraints; otherwise Auto Layout would ignore that frame.
    scroll->setTranslatesAutoresizingMaskIntoConstraints(true);
    scroll->setFrame(ns::Rect(kMargin, ns::maxY(contactsLabel->frame()) + 8, width, kFieldHeight));
    // Starts without a scroller because the field is one line high; textDidChange turns it on when
    // the text wraps past the first line.
    scroll->setHasVerticalScroller(false);
    card->addSubview(std::static_pointer_cast<ns::View>(scroll->shared_from_this()));
    invitedTextView_->setFrame(ns::Rect(0, 0, width, kFieldHeight));

    errorTextField_ = makeErrorField("createGroupError", width);
    errorTextField_->setFrameOrigin(ns::Point(kMargin, ns::maxY(scroll->frame()) + 10));
    card->addSubview(errorTextField_);

    makePicker();
    return parts.sheet;
}

// Creates the picker and the panel that hosts its view. The panel is only prepared here;
// showSearchListWindow attaches it to the sheet's window when there are results to show.
void KLCreateContactGroupViewController::makePicker()
{
    picker_ = ns::make<KLChannelSearchMembersViewController>();
    picker_->filterSelf = true;
    picker_->filterPending = true;
    picker_->filterKeloRoom = false;
    ns::View* list = picker_->view();
    list->setWantsLayer(true);
    if (ca::Layer* layer = list->layer()) {
        layer->setCornerRadius(8);
        layer->setBorderWidth(1);
        layer->setBorderColor(NSColorFromHex(0xEBEEF4));
    }
    const ns::Weak<ns::Object> weak = weak_from_this();
    // Results can arrive after the user has left the field. showSearchListWindow checks the first
    // responder again, so late results do not open the list.
    picker_->searchResultCallback = [weak] {
        if (auto self = std::static_pointer_cast<KLCreateContactGroupViewController>(weak.lock()))
            self->showSearchListWindow();
    };
    picker_->selectBuddy = [weak](ns::Object* buddy) {
        if (auto self = std::static_pointer_cast<KLCreateContactGroupViewController>(weak.lock()))
            self->selectSearchUserBuddy(buddy);
    };
    listWindow_ = ns::make<ns::Panel>(ns::Rect(0, 0, kListWidth, kListHeight), ns::WindowStyleMask::Borderless);
    listWindow_->setTitle("KLCreateContactGroupMembersList");
    // A clear, non-opaque window lets the rounded corners of the list's layer show instead of a
    // square background.
    listWindow_->setBackgroundColor(ns::Color::clear());
    listWindow_->setOpaque(false);
    listWindow_->setHasShadow(true);
    listWindow_->setLevel(kListWindowLevel);
    list->setFrame(ns::Rect(0, 0, kListWidth, kListHeight));
    list->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    listWindow_->setContentView(picker_->viewRef());
}

// --- Lifecycle ---------------------------------------------------------------------------------------

void KLCreateContactGroupViewController::viewWillAppear()
{
    show();
}

void KLCreateContactGroupViewController::viewWillDisappear()
{
    // The callback has to be dropped before cleanContent, which clears the id needed to find it.
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && !lastRequestId_.empty())
        contacts->removeOperateCallbackByKey(lastRequestId_);
    closeSearchListWindow();
    cleanContent();
}

void KLCreateContactGroupViewController::cleanUp()
{
    // Both an owner and the destructor may call this, so the flag makes the second call return
    // before anything is released twice.
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && !lastRequestId_.empty())
        contacts->removeOperateCallbackByKey(lastRequestId_);
    lastRequestId_.clear();
    // Closing the list uses listWindow_ and its parent, so it comes before the window is released
    // below.
    closeSearchListWindow();
    removeListenEvent();
    // isViewLoaded is tested first because asking for the view would otherwise build the whole
    // sheet during teardown.
    if (auto* sheet = isViewLoaded() ? dynamic_cast<KLContactGroupSheetView*>(view()) : nullptr)
        sheet->windowChanged = nullptr;
    if (groupNameTextField_)
        groupNameTextField_->setDelegate(nullptr);
    if (invitedTextView_)
        invitedTextView_->cleanUp();
    if (picker_)
        picker_->cleanUp();
    picker_.reset();
    if (listWindow_)
        listWindow_->close();
    listWindow_.reset();
    KLBaseViewController::cleanUp();
}

// --- Showing and closing ---------------------------------------------------------------------------------

void KLCreateContactGroupViewController::show()
{
    // Forces loadView to run, since the lines below use invitedTextView_ without a null check.
    view();
    // Each appearance starts with no pending request and editable fields, even if the sheet was
    // closed while a request had them locked.
    lastRequestId_.clear();
    setFieldsEditable(true);
    invitedTextView_->updateTextViewContainerInset();
    updateCreateStatus();
    // buddyJid_ is an optional contact to start with. It goes through the same path as a pick from
    // the list, so it gets a token and is filtered out of the picker.
    if (buddyJid_.empty())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    if (const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(buddyJid_) : nullptr)
        selectSearchUserBuddy(buddy.get());
}

void KLCreateContactGroupViewController::dismiss()
{
    if (isViewLoaded())
        kl_group_sheet::dismissFrom(view());
    removeListenEvent();
}

void KLCreateContactGroupViewController::cancelButtonClick(ns::Object*)
{
    dismiss();
}

void KLCreateContactGroupViewController::setFieldsEditable(bool editable)
{
    if (groupNameTextField_)
        groupNameTextField_->setEditable(editable);
    if (invitedTextView_)
        invitedTextView_->setEditable(editable);
}

// Brings the button, borders and error line in step with the name. A name of only spaces counts as
// empty and keeps the button disabled. Any edit, in the invite field too, clears an earlier
// duplicate or server error.
void KLCreateContactGroupViewController::updateCreateStatus()
{
    if (!groupNameTextField_)
        return;
    const std::string name = ns::str::trimWhitespaceAndNewline(groupNameTextField_->stringValue());
    confirmButton_->setEnabled(!name.empty());
    kl_group_sheet::setNameFieldBorders(groupNameTextField_.get(), false);
    kl_group_sheet::showError(errorTextField_.get(), std::string());
}

void KLCreateContactGroupViewController::showError(const std::string& text)
{
    kl_group_sheet::showError(errorTextField_.get(), text);
}

// Resets the sheet for its next use. Clearing the invite text is paired with removing the picker's
// filters; otherwise people from the previous round would stay hidden without having a token.
void KLCreateContactGroupViewController::cleanContent()
{
    showError(std::string());
    if (groupNameTextField_)
        groupNameTextField_->setStringValue("");
    if (invitedTextView_)
        invitedTextView_->setString("");
    if (picker_)
        picker_->removeAllFilter();
    lastRequestId_.clear();
}

// --- Tokens ----------------------------------------------------------------------------------------------

std::vector<std::string> KLCreateContactGroupViewController::getSelectedInvitedUserIds() const
{
    return invitedTextView_ ? kl_group_sheet::invitedUserIds(*invitedTextView_) : std::vector<std::string>();
}

bool KLCreateContactGroupViewController::isSelectedInvitedUsers() const
{
    return invitedTextView_ && kl_group_sheet::hasInvitedUsers(*invitedTextView_);
}

// Turns a person into a token and hides them from the picker. Something that is not a buddy, or a
// buddy without an id or a name, is ignored. The list closes afterwards, whether or not the token
// went in.
void KLCreateContactGroupViewController::selectSearchUserBuddy(ns::Object* chosen)
{
    auto* buddy = dynamic_cast<KLBuddyAdapter*>(chosen);
    if (!buddy || !invitedTextView_)
        return;
    const std::string jid = buddy->m_jID;
    const std::string name = buddy->m_screenName;
    if (jid.empty() || name.empty())
        return;
    // Holds a reference to the controller for the whole method, because the calls below can run
    // callbacks that might otherwise release it midway.
    auto protect = ns::protect(this);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // The picker stops offering the person before the token goes in.
    const ns::Range range = invitedTextView_->inputNearFieldSelectionStringRange();
    // Filters only if the range to be replaced lies inside the text. Testing the location first
    // keeps the subtraction from going below zero: with 10 characters, location 8 and length 2
    // pass, while location 11 fails before the subtraction.
    if (range.location <= invitedTextView_->length() &&
        range.length <= invitedTextView_->length() - range.location && picker_)
        picker_->addFilterBuddyByJid(jid);
    const bool inserted = kl_group_sheet::insertToken(*invitedTextView_, jid, name, [weak](const std::string& gone) {
        if (auto self = std::static_pointer_cast<KLCreateContactGroupViewController>(weak.lock()))
            self->removeSelectedUserByJid(gone);
    });
    // No token went in, so the filter is taken back and the person can be found again.
    if (!inserted && picker_)
        picker_->removeFilterBuddyByJid(jid);
    if (inserted) {
        KLSearchScrollView* scroll = invitedTextView_->enclosingScrollView();
        // With a scroller the text spans several lines, so the view moves to its end to reveal the
        // latest line.
        if (scroll && scroll->hasVerticalScroller())
            invitedTextView_->scrollPoint(ns::Point(0, invitedTextView_->frame().size.height));
    }
    closeSearchListWindow();
}

// Makes a person available in the picker again; the token text itself is not touched here. It is
// reached from the token's own callback and from textViewShouldChangeTextInRange. Since the row
// count may have changed, an open list is then resized.
void KLCreateContactGroupViewController::removeSelectedUserByJid(const std::string& jid)
{
    if (jid.empty())
        return;
    if (picker_)
        picker_->removeFilterBuddyByJid(jid);
    updateSearchListWindow();
}

// --- Result list ------------------------------------------------------------------------------------------

bool KLCreateContactGroupViewController::isSearchListShown() const
{
    return listWindow_ && listWindow_->isVisible();
}

// Opens the list only while the invite field has focus and the picker has at least one row; with
// no rows it closes a list already open. Calling it repeatedly is fine: attaching and listening
// happen on the first showing, later calls just resize and reposition.
void KLCreateContactGroupViewController::showSearchListWindow()
{
    if (!invitedTextView_ || !picker_ || !listWindow_)
        return;
    ns::Window* window = invitedTextView_->window();
    if (!window || window->firstResponder() != invitedTextView_.get())
        return;
    if (picker_->currentShowMemberCount() < 1) {
        closeSearchListWindow();
        return;
    }
    if (!listWindow_->isVisible()) {
        window->addChildWindow(listWindow_, ns::WindowOrderingMode::Above);
        listWindow_->orderFront();
        addListenEvent();
    }
    updateSearchListWindow();
}

// Fits an open list to its rows and places it under the invite field. It does nothing while the
// list is hidden, so callers need not check first.
void KLCreateContactGroupViewController::updateSearchListWindow()
{
    if (!isSearchListShown() || !picker_ || !invitedTextView_)
        return;
    const long count = picker_->currentShowMemberCount();
    if (count < 1) {
        closeSearchListWindow();
        return;
    }
    KLSearchScrollView* scroll = invitedTextView_->enclosingScrollView();
    ns::Window* window = scroll ? scroll->window() : nullptr;
    if (!window)
        return;
    // The frame goes from the scroll view to window coordinates and then to the screen, because
    // the list is a window of its own.
    const ns::Rect field = window->convertRectToScreen(scroll->convertRectToView(scroll->bounds(), nullptr));
    // The height grows with the rows up to kListRows, after which it stays fixed. Three rows, if
    // within that limit, give three row heights plus one gap.
    const double height = double(std::min(count, kListRows)) * kListRowHeight + kListGap;
    listWindow_->setContentSize(ns::Size(field.size.width, height));
    // Screen y grows upwards and a window's origin is its bottom left corner, so subtracting the
    // height and the gap puts the list's top edge kListGap below the field.
    listWindow_->setFrameOrigin(ns::Point(field.origin.x, field.origin.y - (kListGap + height)));
}

// Also ends the event monitoring, so listeners live no longer than the visible list. It may be
// called when the list is already hidden or was never created.
void KLCreateContactGroupViewController::closeSearchListWindow()
{
    if (listWindow_) {
        if (ns::Window* parent = listWindow_->parentWindow())
            parent->removeChildWindow(listWindow_.get());
        listWindow_->orderOut();
    }
    removeListenEvent();
}

// Registers the two triggers that close the list from outside: an event in another window and the
// application losing active status. Each has its own guard, so a repeated call adds no second
// registration.
void KLCreateContactGroupViewController::addListenEvent()
{
    if (!monitoring_) {
        monitoring_ = true;
        const ns::Weak<ns::Object> weak = weak_from_this();
        NSEventMonitoringCenter::defaultCenter().addMonitor(this, [weak](const ns::Event& event) {
            auto self = std::static_pointer_cast<KLCreateContactGroupViewController>(weak.lock());
            // Events in the list itself must pass, or a click on a row would close the list before
            // the row could be chosen.
            if (self && event.window() != self->listWindow_.get())
                self->closeSearchListWindow();
        });
    }
    if (!lostFocusObserver_) {
        const ns::Weak<ns::Object> weak = weak_from_this();
        lostFocusObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            ns::ApplicationDidResignActiveNotification, nullptr, [weak](const ns::Notification&) {
                if (auto self = std::static_pointer_cast<KLCreateContactGroupViewController>(weak.lock()))
                    self->closeSearchListWindow();
            });
    }
}

void KLCreateContactGroupViewController::removeListenEvent()
{
    if (monitoring_) {
        // The flag drops before the monitor is removed, so a nested call finds nothing left to do.
        monitoring_ = false;
        NSEventMonitoringCenter::defaultCenter().removeMonitor(this);
    }
    if (lostFocusObserver_) {
        ns::NotificationCenter::defaultCenter().removeObserver(lostFocusObserver_.get());
        lostFocusObserver_.reset();
    }
}

// --- Creating ------------------------------------------------------------------------------------------------

void KLCreateContactGroupViewController::confirmButtonClick(ns::Object*)
{
    // A non-empty lastRequestId_ means a request is still pending, so a second click cannot create
    // the group twice.
    if (!groupNameTextField_ || !lastRequestId_.empty())
        return;
    const std::string name = ns::str::trimWhitespaceAndNewline(groupNameTextField_->stringValue());
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (name.empty() || !contacts)
        return;
    // The callback may run inside createCustomBuddyGroup and dismiss the sheet, so the controller
    // is kept alive until this method returns.
    auto protect = ns::protect(this);
    // A duplicate is caught locally before anything is sent or locked: the field gets its error
    // borders and stays editable, and the next edit clears both borders and message.
    if (contacts->checkBuddyGroupNameDuplication(name)) {
        kl_group_sheet::setNameFieldBorders(groupNameTextField_.get(), true);
        showError(KXBundleHelper::localizedString(kDuplicateKey));
        return;
    }
    // The name and invitees are frozen while the request runs; requestDidFinish or the branch for
    // an unsent request unlocks them.
    confirmButton_->setEnabled(false);
    setFieldsEditable(false);
    const std::vector<std::string> invitees = getSelectedInvitedUserIds();
    const ns::Weak<ns::Object> weak = weak_from_this();
    // A refusal answers at once, before any request id comes back.
    auto answered = std::make_shared<bool>(false);
    const std::optional<std::string> request = contacts->createCustomBuddyGroup(
        name, invitees, [weak, answered](const std::string&, const ns::Value&, const ns::Error* error) {
            *answered = true;
            if (auto self = std::static_pointer_cast<KLCreateContactGroupViewController>(weak.lock()))
                self->requestDidFinish(error);
        });
    // requestDidFinish has already run and cleared the id. Storing the returned id now would mark
    // a finished request as pending and block later clicks.
    if (*answered)
        return;
    if (!request) {
        // Nothing was sent: the user may edit and try again.
        setFieldsEditable(true);
        updateCreateStatus();
        return;
    }
    // From here the id blocks further clicks and lets viewWillDisappear or cleanUp withdraw the
    // callback.
    lastRequestId_ = *request;
    // The contact leaves its old group only while its token went along.
    if (!buddyJid_.empty() && !removeFromBuddyGroupId_.empty() && !lastRequestId_.empty() &&
        std::find(invitees.begin(), invitees.end(), buddyJid_) != invitees.end())
        contacts->addAutoRemoveContactsFromCustomBuddyGroup(removeFromBuddyGroupId_, {buddyJid_}, lastRequestId_);
}

// Ends the pending state. Success closes the sheet; failure leaves it open with the name and
// tokens intact, so the user can correct and confirm again.
void KLCreateContactGroupViewController::requestDidFinish(const ns::Error* error)
{
    auto protect = ns::protect(this);
    // Clearing the id first matters for the retry: confirmButtonClick returns early while it is
    // set.
    lastRequestId_.clear();
    if (confirmButton_)
        confirmButton_->setEnabled(true);
    setFieldsEditable(true);
    if (!error) {
        dismiss();
        return;
    }
    showError(error->message);
}

// --- Delegates ---------------------------------------------------------------------------------------------------

void KLCreateContactGroupViewController::controlTextDidChange(const ns::Notification&)
{
    updateCreateStatus();
}

void KLCreateContactGroupViewController::textDidChange(const ns::Notification& notification)
{
    if (invitedTextView_ && notification.object() == invitedTextView_.get()) {
        // The scroller appears from the second line on. selectSearchUserBuddy reads the same
        // setting to decide whether to scroll.
        if (KLSearchScrollView* scroll = invitedTextView_->enclosingScrollView())
            scroll->setHasVerticalScroller(kl_group_sheet::lineCount(*invitedTextView_) > 1);
        invitedTextView_->updateTextViewContainerInset();
    }
    updateCreateStatus();
}

// Searches as the caret moves or text is typed, using only the text around the caret rather than
// the whole field, so existing tokens do not become part of the key.
void KLCreateContactGroupViewController::textViewDidChangeSelection(const ns::Notification& notification)
{
    if (!invitedTextView_ || !picker_ || notification.object() != invitedTextView_.get())
        return;
    ns::Window* window = invitedTextView_->window();
    if (!window || !window->isVisible())
        return;
    const std::string key = ns::str::trimWhitespaceAndNewline(invitedTextView_->inputNearFieldSelectionString());
    // Selection changes often leave the key as it was; comparing it avoids restarting the same
    // search and resetting the list.
    if (key != picker_->currentSearchKey())
        picker_->showSearchByKey(key);
}

bool KLCreateContactGroupViewController::textViewDoCommandBySelector(ns::TextView* view, const std::string& selector)
{
    ns::Window* window = view ? view->window() : nullptr;
    // Tab and Shift-Tab move between controls instead of typing a tab character. This is handled
    // before the list checks, so it works with the list closed too. Returning true tells the text
    // view that the command was dealt with.
    if (selector == "insertTab:" || selector == "insertBacktab:") {
        if (window && selector == "insertTab:")
            window->selectNextKeyView();
        else if (window)
            window->selectPreviousKeyView();
        return true;
    }
    // Arrow keys and Return are redirected to the picker only while the list is open over the
    // invite field; otherwise the text view handles them as usual.
    if (view != invitedTextView_.get() || !isSearchListShown() || !picker_)
        return false;
    if (selector == "moveDown:") {
        picker_->selectNextUser();
        return true;
    }
    if (selector == "moveUp:") {
        picker_->selectPreviousUser();
        return true;
    }
    if (selector == "insertNewline:") {
        if (ns::Object* buddy = picker_->getCurrentSelectedBuddy())
            selectSearchUserBuddy(buddy);
        // Return is consumed even when no row is selected, so no line break enters the field while
        // the list is open.
        return true;
    }
    return false;
}

bool KLCreateContactGroupViewController::textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range,
                                                                         const std::string&)
{
    if (!invitedTextView_ || view != invitedTextView_.get())
        return true;
    // Runs before the edit, while the tokens in the range can still be read. Deleting or
    // overwriting a selection with two tokens makes both people available in the picker again. The
    // edit itself is never refused.
    for (const std::string& jid : kl_group_sheet::tokenJidsInRange(*invitedTextView_, range))
        removeSelectedUserByJid(jid);
    return true;
}
