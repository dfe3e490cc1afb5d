/*
 * Fills a name field from the contacts module, checks the edited text and sends it back as a
 * rename request. Showing the sheet reads the current name, each edit runs updateSaveStatus(), and
 * confirmButtonClick() either shows the duplicate error or starts a request. lastRequestId_ ties
 * these together: while it is non-empty an answer is awaited, which blocks Save and lets the sheet
 * drop the callback when it leaves the window. The answer lands in requestDidFinish(), which may
 * run before the sending call has returned.
 */
#include "contacts/KLContactGroupRenameViewController.h"

#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactGroupSheetSupport.h"
#include "contacts/KLContactsModule.h"
#include "frame/PTModuleTrace.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/String.h"
#include "ns/TextField.h"

#include <memory>

KLContactGroupRenameViewController::KLContactGroupRenameViewController()
{
    pttrace::record("new KLContactGroupRenameViewController");
}

KLContactGroupRenameViewController::~KLContactGroupRenameViewController()
{
    cleanUp();
}

ns::Ref<ns::View> KLContactGroupRenameViewController::loadView()
{
    using namespace kl_group_sheet;
    SheetLayout layout;
    layout.className = "KLContactGroupRenameView";
    layout.identifier = "renameGroupSheet";
    layout.size = ns::Size(kWidth, kHeight);
    layout.titleIdentifier = "renameGroupTitle";
    layout.title = KXBundleHelper::localizedString(kTitleKey);
    layout.confirmIdentifier = "renameGroupSaveButton";
    layout.confirmTitle = KXBundleHelper::localizedString("Save");
    layout.cancelIdentifier = "renameGroupCancelButton";
    SheetParts parts = makeSheetParts(*this, layout, &KLContactGroupRenameViewController::confirmButtonClick,
                                      &KLContactGroupRenameViewController::cancelButtonClick);
    setView(parts.sheet);
    ns::View* card = parts.card;
    confirmButton_ = parts.confirm;
    const double width = kWidth - 2 * kMargin;

    // The card counts y downwards, so each row starts from the bottom edge of the one above it:
    // title, label, field, error.
    const double labelTop = ns::maxY(parts.title->frame()) + 32;
    auto label = makeLabel("renameGroupNameLabel", KXBundleHelper::localizedString(kNameLabelKey), 13, true);
    label->setFrameOrigin(ns::Point(kMargin, labelTop));
    card->addSubview(label);

    groupNameTextField_ = makeNameField("renameGroupNameField", KXBundleHelper::localizedString(kPlaceholderKey));
    groupNameTextField_->setFrame(ns::Rect(kMargin, ns::maxY(label->frame()) + 8, width, kFieldHeight));
    groupNameTextField_->setDelegate(this);
    card->addSubview(groupNameTextField_);

    errorTextField_ = makeErrorField("renameGroupError", width);
    errorTextField_->setFrameOrigin(ns::Point(kMargin, ns::maxY(groupNameTextField_->frame()) + 12));
    card->addSubview(errorTextField_);

    return parts.sheet;
}

// --- Lifecycle ---------------------------------------------------------------------------------------

void KLContactGroupRenameViewController::viewWillAppear()
{
    showInfo();
}

void KLContactGroupRenameViewController::viewWillDisappear()
{
    // A late answer reaches nobody; the rename itself still happens.
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && !lastRequestId_.empty())
        contacts->removeOperateCallbackByKey(lastRequestId_);
    lastRequestId_.clear();
    cleanContent();
}

void KLContactGroupRenameViewController::cleanUp()
{
    // The destructor calls this too, so the flag turns a second run into a no-op.
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance(); contacts && !lastRequestId_.empty())
        contacts->removeOperateCallbackByKey(lastRequestId_);
    lastRequestId_.clear();
    if (groupNameTextField_)
        groupNameTextField_->setDelegate(nullptr);
    // Testing isViewLoaded() first keeps teardown from building a view just to detach it. The hook
    // is cleared so that a later window change does not call into this controller.
    if (auto* sheet = isViewLoaded() ? dynamic_cast<KLContactGroupSheetView*>(view()) : nullptr)
        sheet->windowChanged = nullptr;
    if (confirmButton_)
        confirmButton_->cleanup();
    KLBaseViewController::cleanUp();
}

// --- Actions -------------------------------------------------------------------------------------------

std::string KLContactGroupRenameViewController::currentGroupName() const
{
    // Looked up afresh on each call, so edits are compared with the name the module holds at that
    // moment. No module, an empty id or a lookup that finds nothing gives an empty string.
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    const ns::Ref<KLBuddyGroupAdapter> group = contacts && !groupId_.empty() ? contacts->getBuddyGroupByXmppId(groupId_) : nullptr;
    return group ? group->m_gName : std::string();
}

void KLContactGroupRenameViewController::showInfo()
{
    // Called for its side effect: it loads the view, so the fields used below exist.
    view();
    groupNameTextField_->setStringValue(currentGroupName());
    groupNameTextField_->setEditable(true);
    // Must come before updateSaveStatus(), which keeps Save off while an id is set. Save still
    // starts disabled, because the field holds the current name.
    lastRequestId_.clear();
    updateSaveStatus();
}

void KLContactGroupRenameViewController::updateSaveStatus()
{
    if (!groupNameTextField_)
        return;
    // With a current name of "Team", typing " Team " trims to "Team" and leaves Save off, while
    // "Team 2" turns it on.
    const std::string name = ns::str::trimWhitespaceAndNewline(groupNameTextField_->stringValue());
    // While a rename is pending a second click would send a second request.
    confirmButton_->setEnabled(!name.empty() && name != currentGroupName() && lastRequestId_.empty());
    // Each pass also removes the red border and hides the error, so code that reports an error has
    // to call showError() after this method, not before.
    kl_group_sheet::setNameFieldBorders(groupNameTextField_.get(), false);
    kl_group_sheet::showError(errorTextField_.get(), std::string());
}

void KLContactGroupRenameViewController::showError(const std::string& text)
{
    kl_group_sheet::showError(errorTextField_.get(), text);
}

void KLContactGroupRenameViewController::cleanContent()
{
    if (groupNameTextField_)
        groupNameTextField_->setStringValue("");
}

void KLContactGroupRenameViewController::dismiss()
{
    if (isViewLoaded())
        kl_group_sheet::dismissFrom(view());
}

void KLContactGroupRenameViewController::cancelButtonClick(ns::Object*)
{
    dismiss();
}

void KLContactGroupRenameViewController::controlTextDidChange(const ns::Notification&)
{
    updateSaveStatus();
}

void KLContactGroupRenameViewController::confirmButtonClick(ns::Object*)
{
    if (!groupNameTextField_ || !lastRequestId_.empty())
        return;
    const std::string name = ns::str::trimWhitespaceAndNewline(groupNameTextField_->stringValue());
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (name.empty() || !contacts)
        return;
    // The answer may arrive inside the call below and close the sheet, so the controller is kept
    // alive until this method returns.
    auto protect = ns::protect(this);
    if (contacts->checkBuddyGroupNameDuplication(name, groupId_)) {
        kl_group_sheet::setNameFieldBorders(groupNameTextField_.get(), true);
        showError(KXBundleHelper::localizedString(kDuplicateKey));
        return;
    }
    // Lock the field and button before sending. An immediate refusal unlocks them inside the call,
    // and locking afterwards would undo that.
    groupNameTextField_->setEditable(false);
    confirmButton_->setEnabled(false);
    // The callback holds only a weak reference, so a pending request does not keep the controller
    // alive; if it is gone, the answer is ignored.
    const ns::Weak<ns::Object> weak = weak_from_this();
    // A refusal answers at once, before the request id comes back.
    auto answered = std::make_shared<bool>(false);
    const std::optional<std::string> request = contacts->renameCustomBuddyGroup(
        groupId_, name, [weak, answered](const std::string&, const ns::Value&, const ns::Error* error) {
            *answered = true;
            if (auto self = std::static_pointer_cast<KLContactGroupRenameViewController>(weak.lock()))
                self->requestDidFinish(error);
        });
    // requestDidFinish() has already run and cleared the id. Storing the returned one now would
    // mark a rename as pending with no answer to come, and Save would stay off.
    if (*answered)
        return;
    if (!request) {
        // Nothing was sent: the user may edit and try again.
        groupNameTextField_->setEditable(true);
        // lastRequestId_ is still empty here, so this turns Save back on if the name is still
        // valid.
        updateSaveStatus();
        return;
    }
    // From here until the answer, the non-empty id blocks further clicks and is the key for
    // removing the callback.
    lastRequestId_ = *request;
}

void KLContactGroupRenameViewController::requestDidFinish(const ns::Error* error)
{
    auto protect = ns::protect(this);
    // Cleared first, because updateSaveStatus() below enables Save only when no id is set.
    lastRequestId_.clear();
    if (groupNameTextField_)
        groupNameTextField_->setEditable(true);
    if (!error) {
        dismiss();
        return;
    }
    // The order matters: updateSaveStatus() hides the error line, so the message is set after it.
    updateSaveStatus();
    showError(error->message);
}
