/*
 * Fills a fixed set of controls from a channel's stored name and flag, and turns them back into a
 * name and flag to send. loadView builds the controls for both kinds of chat; showChannelInfo then
 * copies the values in and hides what a group chat does not use. Edits of the name and of the
 * options end in updateEditStatus, which compares the controls with the channel and switches Save.
 * Saving makes the same comparison, sends one request and lets its answer close the sheet or show
 * the error. The height has to be set before setChannelId, because that call builds the view.
 */
#include "channels/KLEditChannelViewController.h"

#include "channels/KLChannelModule.h"
#include "channels/KLChannelSheetView.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLSheetButtons.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Font.h"
#include "ns/Matrix.h"
#include "ns/Notification.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>

namespace kl_edit_channel {

// Margin on both sides of the card; it leaves 560 - 2 * 48 = 464 points for the controls.
constexpr double kSide = 48;

// The text starts empty because the wording of the title and the name label depends on the kind of
// chat and is set in showChannelInfo.
ns::Ref<ns::TextField> makeEditLabel(const char* identifier, ns::Ref<ns::Font> font)
{
    auto label = ns::TextField::labelWithString("");
    label->setIdentifier(identifier);
    label->setFont(std::move(font));
    label->setTextColor(NSColorFromHex(0x232333));
    return label;
}

// The x of 0 is provisional: loadView moves each button to its place once it is made.
ns::Ref<KLButton> makeEditButton(const char* identifier, const std::string& title, bool confirm)
{
    const ns::Rect frame(0, 24, 100, 32);
    return confirm ? makeSheetConfirmButton(identifier, title, frame) : makeSheetCancelButton(identifier, title, frame);
}

} // namespace kl_edit_channel

KLEditChannelViewController::KLEditChannelViewController() = default;

// The owner may have called cleanUp before; cleanedUp_ makes the second call return at once.
KLEditChannelViewController::~KLEditChannelViewController()
{
    cleanUp();
}

ns::Ref<ns::View> KLEditChannelViewController::loadView()
{
    using namespace kl_edit_channel;
    // Read once, so a height set after the view is built moves nothing.
    const double height = sheetHeight_;
    // Turns a distance from the top into a y that counts from the bottom. With a height of 501,
    // fromTop(48, 30) gives 501 - 48 - 30 = 423.
    const auto fromTop = [height](double top, double h) { return height - top - h; };
    auto sheet = KLChannelSheetView::create(ns::Size(kWidth, height), "editChannelSheet", "editChannelCard");
    setView(sheet);
    KLBaseView* card = sheet->card();
    const double width = kWidth - 2 * kSide;
    // The controls belong to this controller, so a strong reference in their handlers would keep
    // both alive for good.
    const ns::Weak<KLEditChannelViewController> weak = ns::weakRef(this);
    // Binds a method to a control. The locked reference holds the controller until the method
    // returns, which matters when Cancel closes the sheet.
    const auto action = [weak](void (KLEditChannelViewController::*fn)(ns::Object*)) {
        return [weak, fn](ns::Object* sender) {
            if (auto self = weak.lock())
                ((*self).*fn)(sender);
        };
    };

    titleTextField_ = makeEditLabel("editChannelTitle", ns::Font::boldSystemFont(24));
    titleTextField_->setFrame(ns::Rect(kSide, fromTop(48, 30), width, 30));
    card->addSubview(titleTextField_);
    groupNameTitleTextField_ = makeEditLabel("editChannelNameLabel", ns::Font::boldSystemFont(13));
    groupNameTitleTextField_->setFrame(ns::Rect(kSide, fromTop(101, 17), width, 17));
    card->addSubview(groupNameTitleTextField_);
    groupNameTextField_ = KLTextField::createActiveBuleInputTextField(ns::Rect(kSide, fromTop(124, 40), width, 40));
    groupNameTextField_->setIdentifier("editChannelNameField");
    groupNameTextField_->setFont(ns::Font::systemFont(13));
    ns::Dict placeholder;
    placeholder[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
    placeholder[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    groupNameTextField_->setPlaceholderAttributedString(
        ns::AttributedString::create(KXBundleHelper::localizedString("LN_Channel_EnterNameHere_NewIM"), placeholder));
    // The delegate is a bare pointer to this controller; cleanUp takes it back.
    groupNameTextField_->setDelegate(this);
    card->addSubview(groupNameTextField_);

    groupTypeTitleTextField_ = makeEditLabel("editChannelTypeLabel", ns::Font::boldSystemFont(13));
    groupTypeTitleTextField_->setStringValue(KXBundleHelper::localizedString("LN_Channel_ChannelType_NewIM"));
    groupTypeTitleTextField_->setFrame(ns::Rect(kSide, fromTop(180, 17), width, 17));
    card->addSubview(groupTypeTitleTextField_);
    // 48 points hold two rows of 20 with the gap of 8 between them.
    groupTypeMatrix_ = ns::make<ns::Matrix>(ns::Rect(kSide, fromTop(204, 48), width, 48), ns::MatrixMode::Radio);
    groupTypeMatrix_->setIdentifier("editChannelTypeMatrix");
    groupTypeMatrix_->renewRows(2, 1);
    groupTypeMatrix_->setCellSize(ns::Size(width, 20));
    groupTypeMatrix_->setIntercellSpacing(ns::Size(0, 8));
    // The order has a meaning: isPublicSelected and showChannelInfo take row 1 as public and row 0
    // as private.
    const char* const rows[] = {"Private (Invited members only)", "Public (Anyone in your organization can join)"};
    for (size_t row = 0; row < 2; ++row) {
        auto cell = ns::make<ns::ButtonCell>(KXBundleHelper::localizedString(rows[row]));
        cell->setButtonType(ns::ButtonType::Radio);
        cell->setTag(int64_t(row));
        groupTypeMatrix_->putCell(cell, row, 0);
    }
    groupTypeMatrix_->selectCellAtRow(0, 0);
    groupTypeMatrix_->setActionHandler(action(&KLEditChannelViewController::groupTypeChanged));
    card->addSubview(groupTypeMatrix_);
    groupPrivacyTitleTextField_ = makeEditLabel("editChannelPrivacyLabel", ns::Font::boldSystemFont(13));
    groupPrivacyTitleTextField_->setStringValue(KXBundleHelper::localizedString("LN_Channel_Privacy_NewIM"));
    groupPrivacyTitleTextField_->setFrame(ns::Rect(kSide, fromTop(268, 17), width, 17));
    card->addSubview(groupPrivacyTitleTextField_);
    memberInOrgButton_ = ns::Button::checkboxWithTitle(KXBundleHelper::localizedString("Members in your organization only"));
    memberInOrgButton_->setIdentifier("editChannelOrgOnly");
    // Sized first, because the measured height goes into the y on the next line.
    memberInOrgButton_->sizeToFit();
    memberInOrgButton_->setFrameOrigin(ns::Point(kSide, fromTop(292, memberInOrgButton_->frame().size.height)));
    memberInOrgButton_->setActionHandler(action(&KLEditChannelViewController::sameOrgChanged));
    card->addSubview(memberInOrgButton_);
    // Gets no origin here, since its place depends on the kind of chat; layoutHistoryBox sets it.
    memberSeeHistoryButton_ = ns::Button::checkboxWithTitle(
        KXBundleHelper::localizedString("LN_Channel_NewMemebers_CanSee_MessageHistory_NewIM"));
    memberSeeHistoryButton_->setIdentifier("editChannelSeeHistory");
    memberSeeHistoryButton_->sizeToFit();
    memberSeeHistoryButton_->setActionHandler(action(&KLEditChannelViewController::seeMessageHistoryChanged));
    card->addSubview(memberSeeHistoryButton_);

    errorTextField_ = ns::TextField::wrappingLabelWithString("");
    errorTextField_->setIdentifier("editChannelError");
    errorTextField_->setFont(ns::Font::systemFont(13));
    errorTextField_->setTextColor(NSColorFromHex(0xE02828));
    // Reaches from 64 to 98, so two lines of error text stay below the history box at 112 or 128.
    errorTextField_->setFrame(ns::Rect(kSide, 64, width, 34));
    errorTextField_->setHidden(true);
    card->addSubview(errorTextField_);
    saveButton_ = makeEditButton("editChannelSaveButton", KXBundleHelper::localizedString("Save"), true);
    saveButton_->setFrameOrigin(ns::Point(kWidth - kSide - 100, 24));
    saveButton_->setActionHandler(action(&KLEditChannelViewController::saveButtonClick));
    card->addSubview(saveButton_);
    cancelButton_ = makeEditButton("editChannelCancelButton", KXBundleHelper::localizedString("Cancel"), false);
    // Starts at 560 - 48 - 200 - 12 = 300 and ends at 400, 12 points left of Save at 412.
    cancelButton_->setFrameOrigin(ns::Point(kWidth - kSide - 200 - 12, 24));
    cancelButton_->setActionHandler(action(&KLEditChannelViewController::cancelButtonClick));
    card->addSubview(cancelButton_);
    // Uses the channel position until showChannelInfo knows the kind of chat.
    layoutHistoryBox();
    return sheet;
}

// The offset counts from the bottom of the sheet, so it holds whatever the height is.
void KLEditChannelViewController::layoutHistoryBox()
{
    if (memberSeeHistoryButton_)
        memberSeeHistoryButton_->setFrameOrigin(ns::Point(kl_edit_channel::kSide, seeHistoryBottom_));
}

// Looks the channel up afresh on each call, so comparisons run against what the module holds now
// and not against a copy from the time of opening. The result is null without a module or an id,
// and callers must allow for that.
ns::Ref<KLSessionGroupAdapter> KLEditChannelViewController::channel() const
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    return channels && !channelId_.empty() ? channels->getChannelById(channelId_) : nullptr;
}

// A channel that is not found counts as not administered, which leaves the channel's controls
// disabled.
bool KLEditChannelViewController::isAdmin() const
{
    const ns::Ref<KLSessionGroupAdapter> group = channel();
    return group && group->amIAdmin();
}

bool KLEditChannelViewController::isPublicSelected() const
{
    return groupTypeMatrix_ && groupTypeMatrix_->selectedRow() == 1;
}

void KLEditChannelViewController::setChannelId(const std::string& channelId)
{
    channelId_ = channelId;
    isSendingRequest_ = false;
    // Called for its effect: it builds the controls if they do not exist yet. Without them
    // showChannelInfo would return at its first check.
    view();
    showChannelInfo();
}

// Resets each control from the channel, so it can run again for another id and drops edits that
// were not saved.
void KLEditChannelViewController::showChannelInfo()
{
    if (!groupNameTextField_)
        return;
    const ns::Ref<KLSessionGroupAdapter> group = channel();
    const uint64_t flag = group ? group->flag : 0;
    groupNameTextField_->setStringValue(group ? group->m_gName : std::string());
    // An id with no channel gives false and so shows the channel form, with an empty name and its
    // controls disabled.
    isMUC_ = group && !group->isRoom();
    // The bit works the other way round from the box: set means that new members do not see the
    // history, so a clear bit ticks the box.
    const bool historyShown = (flag & kNoHistoryBit) == 0;
    memberSeeHistoryButton_->setState(historyShown ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    for (ns::View* channelOnly : std::initializer_list<ns::View*>{groupTypeTitleTextField_.get(), groupTypeMatrix_.get(),
                                                                  groupPrivacyTitleTextField_.get(), memberInOrgButton_.get()})
        channelOnly->setHidden(isMUC_);
    // The topic and the history option of a group chat are open to everyone; isAdmin is asked only
    // in the other branch.
    if (isMUC_) {
        titleTextField_->setStringValue(KXBundleHelper::localizedString("LN_Channel_EditTopic_NewIM"));
        groupNameTitleTextField_->setStringValue(KXBundleHelper::localizedString("LN_Channel_TopicName_NewIM"));
        seeHistoryBottom_ = kGroupChatHistoryBottom;
        groupNameTextField_->setEnabled(true);
        memberSeeHistoryButton_->setEnabled(true);
    } else {
        titleTextField_->setStringValue(KXBundleHelper::localizedString("LN_Channel_EditChannel_NewIM"));
        groupNameTitleTextField_->setStringValue(KXBundleHelper::localizedString("LN_Channel_ChannelName_NewIM"));
        seeHistoryBottom_ = kChannelHistoryBottom;
        // Public includes this bit as well (14 & 4 = 4), so a public channel shows the box ticked.
        memberInOrgButton_->setState((flag & kOrgOnlyBit) != 0 ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
        // All the bits of 14 must be set, as private types share some of them: 12 & 14 = 12 stays
        // private, while 14 with the history bit, 46, gives 46 & 14 = 14 and selects public.
        groupTypeMatrix_->selectCellAtRow((flag & kPublicType) == kPublicType ? 1 : 0, 0);
        const bool admin = isAdmin();
        memberSeeHistoryButton_->setEnabled(admin);
        groupTypeMatrix_->setEnabled(admin);
        groupNameTextField_->setEnabled(admin);
        // Has to follow the row selection above, because isPublicSelected reads the matrix. A
        // public channel keeps the box locked even for an admin.
        memberInOrgButton_->setEnabled(admin && !isPublicSelected());
    }
    layoutHistoryBox();
    showError(std::string());
    // The controls now mirror the channel, so there is nothing to save until updateEditStatus
    // finds a difference.
    saveButton_->setEnabled(false);
}

// Builds the flag that the controls stand for. A group chat starts from its stored flag, a channel
// from the number of the chosen type; the history and encryption bits are then applied to either.
// A private channel with the organisation box ticked and history off gives 12 | 32 = 44.
uint64_t KLEditChannelViewController::getGroupFlag() const
{
    const ns::Ref<KLSessionGroupAdapter> group = channel();
    uint64_t flag = 0;
    if (isMUC_) {
        flag = group ? group->flag : 0;
    } else if (isPublicSelected()) {
        flag = kPublicType;
    } else {
        flag = memberInOrgButton_ && memberInOrgButton_->state() == ns::ControlStateValue::On ? kPrivateOrgType
                                                                                                : kPrivateType;
    }
    if (memberSeeHistoryButton_ && memberSeeHistoryButton_->state() == ns::ControlStateValue::On)
        flag &= ~kNoHistoryBit;
    else
        flag |= kNoHistoryBit;
    // The type numbers do not contain this bit, so for a channel it has to be put back from the
    // channel itself or the flag sent would lack it.
    if (group && group->isForceE2E())
        flag |= kForceE2EBit;
    return flag;
}

// Runs after each edit and works everything out from the controls again, so it does not need to
// know which one changed.
void KLEditChannelViewController::updateEditStatus()
{
    if (!groupNameTextField_)
        return;
    const ns::Ref<KLSessionGroupAdapter> group = channel();
    // Public implies the restriction, so the box is ticked for the user. It stays ticked on the
    // way back to private, which then gives type 12 and not 8 until the user clears it.
    if (isPublicSelected())
        memberInOrgButton_->setState(ns::ControlStateValue::On);
    memberInOrgButton_->setEnabled(!isPublicSelected() && isAdmin());
    // A name of blanks alone becomes empty and keeps Save off; blanks typed around an unchanged
    // name do not count as a change.
    const std::string name = ns::str::trimWhitespaceAndNewline(groupNameTextField_->stringValue());
    const bool changed = !group || name != group->m_gName || getGroupFlag() != group->flag;
    saveButton_->setEnabled(!name.empty() && changed);
    showError(std::string());
}

void KLEditChannelViewController::showError(const std::string& text)
{
    if (!errorTextField_)
        return;
    errorTextField_->setStringValue(text);
    errorTextField_->setHidden(text.empty());
}

void KLEditChannelViewController::groupTypeChanged(ns::Object*)
{
    updateEditStatus();
}

void KLEditChannelViewController::sameOrgChanged(ns::Object*)
{
    updateEditStatus();
}

void KLEditChannelViewController::seeMessageHistoryChanged(ns::Object*)
{
    updateEditStatus();
}

void KLEditChannelViewController::controlTextDidChange(const ns::Notification& notification)
{
    if (groupNameTextField_ && notification.object() == groupNameTextField_.get())
        updateEditStatus();
}

bool KLEditChannelViewController::controlTextViewDoCommandBySelector(ns::Control*, ns::TextView*,
                                                                     const std::string& selector)
{
    // Return saves even while Save is disabled; unchanged values send nothing.
    if (selector != "insertNewline:")
        return false;
    saveButtonClick(nullptr);
    // True marks the key as handled, so the field does not act on it as well.
    return true;
}

void KLEditChannelViewController::saveButtonClick(ns::Object*)
{
    // A second click or Return during a request is dropped; the answer clears the flag.
    if (isSendingRequest_ || !groupNameTextField_)
        return;
    const ns::Ref<KLSessionGroupAdapter> group = channel();
    const std::string name = ns::str::trimWhitespaceAndNewline(groupNameTextField_->stringValue());
    const uint64_t flag = getGroupFlag();
    // Repeats the test of updateEditStatus because Return gets here without asking whether Save is
    // enabled.
    if (group && name == group->m_gName && flag == group->flag)
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    // Keeps the controller alive to the end of the method, should the answer arrive inside the
    // call below and close the sheet.
    auto protect = ns::protect(this);
    // Set before the call, so that an answer arriving at once is not overwritten.
    isSendingRequest_ = true;
    // The user may cancel while the request runs. The weak reference lets the controller go then,
    // and the late answer is ignored.
    const ns::Weak<KLEditChannelViewController> weak = ns::weakRef(this);
    channels->modifyChannelName(name, flag, channelId_,
                                [weak](const std::string&, const ns::Value&, const ns::Error* error) {
                                    auto self = weak.lock();
                                    if (!self)
                                        return;
                                    // Cleared on failure too, so the user can correct the name and
                                    // save again.
                                    self->isSendingRequest_ = false;
                                    if (error)
                                        self->showError(error->message);
                                    else
                                        self->dismiss();
                                });
}

void KLEditChannelViewController::cancelButtonClick(ns::Object*)
{
    dismiss();
}

void KLEditChannelViewController::dismiss()
{
    // Asking for view() would build a sheet just to close it.
    if (!isViewLoaded())
        return;
    // Taking the sheet off its window may release the last owner of this controller.
    auto protect = ns::protect(this);
    KLInvisiblePlainWindow::dismissAlertView(view());
}

void KLEditChannelViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    // Something else may still hold the field; its delegate must not point to a controller that is
    // gone.
    if (groupNameTextField_)
        groupNameTextField_->setDelegate(nullptr);
    KLBaseViewController::cleanUp();
}
