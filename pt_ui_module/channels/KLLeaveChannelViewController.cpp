/*
 * Builds the leave dialog and drives it from the moment its sheet gets a window until it loses it.
 * The sheet's windowChanged callback starts both ends: arriving runs showChannelInfo, which reads
 * the channel and sets texts, button widths and isAdmin_; going away runs viewWillDisappear, which
 * cancels what is pending. isAdmin_ then decides what a click on the main button does.
 * lastRequestKey_ is the only record of a running leave request: leaveChannel sets it, and its
 * completion, a new showing or the closing clears it. The channel id has to be set before the
 * sheet reaches a window, as it is read at that point.
 */
#include "channels/KLLeaveChannelViewController.h"

#include "channels/KLChannelManager.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSheetView.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLSheetButtons.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace kl_leave_channel {

constexpr double kButtonHeight = 32;
constexpr double kButtonBottom = 24;
constexpr double kTitleHeight = 30;
constexpr double kInfoHeight = 54;

// A width that holds the title, at least 80.
double buttonWidthFor(const std::string& title)
{
    // The text width is rounded up and gets 32 of padding: a 40.3 wide title needs 73 and so gets
    // 80, a 70.2 wide one gets 103.
    return std::max(80.0, std::ceil(ns::Font::systemFont(14)->widthOfString(title)) + 32);
}

// A new title keeps the button's title colour.
void retitle(KLButton* button, const std::string& title)
{
    button->setTitle(title);
    button->setTitleColor(button->titleColor());
}

} // namespace kl_leave_channel

KLLeaveChannelViewController::KLLeaveChannelViewController() = default;

KLLeaveChannelViewController::~KLLeaveChannelViewController()
{
    // Has no effect if cleanUp already ran, because of cleanedUp_.
    cleanUp();
}

ns::Ref<ns::View> KLLeaveChannelViewController::loadView()
{
    using namespace kl_leave_channel;
    auto sheet = KLChannelSheetView::create(ns::Size(kWidth, kHeight), "leaveChannelSheet", "leaveChannelCard");
    // The sheet and the buttons keep these callbacks while the controller keeps the views, so a
    // strong reference here would be a cycle that never frees either.
    const ns::Weak<KLLeaveChannelViewController> weak = ns::weakRef(this);
    sheet->windowChanged = [weak](bool onWindow) {
        auto self = weak.lock();
        if (!self)
            return;
        if (onWindow)
            self->showChannelInfo();
        else
            self->viewWillDisappear();
    };
    setView(sheet);
    KLBaseView* card = sheet->card();
    card->setCornerRadius(12);
    const double width = kWidth - 2 * kSide;
    // Wraps a click method so that a click arriving after the controller is gone does nothing.
    const auto action = [weak](void (KLLeaveChannelViewController::*fn)(ns::Object*)) {
        return [weak, fn](ns::Object* sender) {
            if (auto self = weak.lock())
                ((*self).*fn)(sender);
        };
    };

    titleTextField_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kLeaveChannelKey));
    titleTextField_->setIdentifier("leaveChannelTitle");
    titleTextField_->setFont(ns::Font::boldSystemFont(24));
    titleTextField_->setTextColor(NSColorFromHex(0x232333));
    titleTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    // Positions count up from the bottom edge: the title starts at 230 - 40 - 30 = 160, the info
    // text at 82, and the error line at 62, just above the buttons, which end at 56.
    titleTextField_->setFrame(ns::Rect(kSide, kHeight - 40 - kTitleHeight, width, kTitleHeight));
    card->addSubview(titleTextField_);

    infoTextField_ = ns::TextField::wrappingLabelWithString(std::string());
    infoTextField_->setIdentifier("leaveChannelInfo");
    infoTextField_->setFont(ns::Font::systemFont(13));
    infoTextField_->setTextColor(NSColorFromHex(0x232333));
    infoTextField_->setSelectable(true);
    infoTextField_->setPreferredMaxLayoutWidth(width);
    infoTextField_->setFrame(ns::Rect(kSide, kHeight - 40 - kTitleHeight - 24 - kInfoHeight, width, kInfoHeight));
    card->addSubview(infoTextField_);

    // Not in the dialog's first design: a leave that fails later would
    // otherwise leave the user believing they had left.
    errorTextField_ = ns::TextField::labelWithString(std::string());
    errorTextField_->setIdentifier("leaveChannelError");
    errorTextField_->setFont(ns::Font::systemFont(12));
    errorTextField_->setTextColor(NSColorFromHex(0xE02828));
    errorTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    errorTextField_->setFrame(ns::Rect(kSide, kButtonBottom + kButtonHeight + 6, width, 16));
    errorTextField_->setHidden(true);
    card->addSubview(errorTextField_);

    // Title, x and width are provisional; showChannelInfo sets them for each channel.
    leaveButton_ = makeSheetConfirmButton("leaveChannelLeaveButton", std::string(),
                                          ns::Rect(0, kButtonBottom, 80, kButtonHeight));
    leaveButton_->setActionHandler(action(&KLLeaveChannelViewController::leaveButtonClick));
    card->addSubview(leaveButton_);
    const std::string cancel = KXBundleHelper::localizedString("Cancel");
    // This title stays the same, so the width set here is final and showChannelInfo reads it back
    // from the frame.
    cancelButton_ = makeSheetCancelButton("leaveChannelCancelButton", cancel,
                                          ns::Rect(0, kButtonBottom, buttonWidthFor(cancel), kButtonHeight));
    cancelButton_->setActionHandler(action(&KLLeaveChannelViewController::cancelButtonClick));
    card->addSubview(cancelButton_);

    deleteButton_ = ns::make<KLButton>(ns::Rect(kSide, kButtonBottom, 80, kButtonHeight));
    deleteButton_->setIdentifier("leaveChannelDeleteButton");
    deleteButton_->setButtonStyle(1);
    deleteButton_->setFont(ns::Font::systemFont(13));
    deleteButton_->setBackgroundColor(ns::Color::clear());
    deleteButton_->setNormalBackgroundColor(ns::Color::clear());
    deleteButton_->setTitleColor(NSColorFromHex(0xE02828));
    deleteButton_->setPressTitleColor(ns::Color::fromHex(0xE02828, 0.8));
    deleteButton_->setHidden(true);
    deleteButton_->setActionHandler(action(&KLLeaveChannelViewController::deleteButtonClick));
    card->addSubview(deleteButton_);
    return sheet;
}

void KLLeaveChannelViewController::showChannelInfo()
{
    using namespace kl_leave_channel;
    if (!leaveButton_)
        return;
    lastRequestKey_.clear();
    showError(std::string());
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // With no module, an empty id or an unknown channel, group is null; isAdmin_ and room are then
    // false and the plain group chat texts are shown.
    const ns::Ref<KLSessionGroupAdapter> group =
        channels && !channelId_.empty() ? channels->getChannelById(channelId_) : nullptr;
    isAdmin_ = group && group->amIAdmin();
    const bool room = group && group->isRoom();
    const std::string name = group ? group->m_gName : std::string();
    const auto loc = [](const char* key) { return KXBundleHelper::localizedString(key); };
    // For a channel named General and the English word this gives: Leave "General".
    const std::string leaveNamed = ns::str::formatv("%@ \"%@\"", loc(kLeaveKey), name);

    std::string title, info, leave, remove;
    // The admin case comes first because it changes what the main button means: its label offers a
    // new admin, matching the branch leaveButtonClick takes on the same flag.
    if (isAdmin_) {
        title = room ? leaveNamed : loc(kLeaveDiscussionKey);
        info = loc(room ? kLeaveChannelInfoKey : kLeaveDiscussionAdminInfoKey);
        leave = loc(kAssignNewAdminKey);
        remove = loc(room ? kDeleteChannelKey : kDeleteDiscussionKey);
    } else if (room) {
        title = leaveNamed;
        // group is not null here, since room is true only for a channel that was found.
        info = loc(group->isPublicRoom() ? kLeavePublicInfoKey : kLeavePrivateInfoKey);
        leave = loc(kLeaveChannelKey);
    } else {
        // A group chat, or a channel the module does not know.
        title = loc(kLeaveDiscussionKey);
        info = loc(kLeaveDiscussionInfoKey);
        leave = loc(kLeaveDiscussionKey);
    }
    titleTextField_->setStringValue(title);
    infoTextField_->setStringValue(info);

    // Leave at the right edge, Cancel 8 to its left.
    retitle(leaveButton_.get(), leave);
    const double leaveWidth = buttonWidthFor(leave);
    // With a Leave width of 120, x is 560 - 32 - 120 = 408; a Cancel width of 80 then puts Cancel
    // at 408 - 8 - 80 = 320.
    leaveButton_->setFrame(ns::Rect(kWidth - kSide - leaveWidth, kButtonBottom, leaveWidth, kButtonHeight));
    const double cancelWidth = cancelButton_->frame().size.width;
    cancelButton_->setFrameOrigin(ns::Point(leaveButton_->frame().origin.x - 8 - cancelWidth, kButtonBottom));
    deleteButton_->setHidden(!isAdmin_);
    if (isAdmin_) {
        retitle(deleteButton_.get(), remove);
        // Only the size changes, so the button stays at the left margin and grows to the right.
        deleteButton_->setFrameSize(ns::Size(buttonWidthFor(remove), kButtonHeight));
    }
    if (ns::Window* window = leaveButton_->window())
        window->makeFirstResponder(leaveButton_.get());
    updateButtonEnabled();
}

void KLLeaveChannelViewController::updateButtonEnabled()
{
    if (leaveButton_)
        leaveButton_->setEnabled(lastRequestKey_.empty());
}

void KLLeaveChannelViewController::showError(const std::string& text)
{
    if (!errorTextField_)
        return;
    errorTextField_->setStringValue(text);
    errorTextField_->setHidden(text.empty());
}

void KLLeaveChannelViewController::leaveChannel()
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    // The completion can run inside the call and close the dialog, so the controller is kept alive
    // until this method has finished with its fields.
    auto protect = ns::protect(this);
    showError(std::string());
    const ns::Weak<KLLeaveChannelViewController> weak = ns::weakRef(this);
    // A failure at once completes before the call returns, with no key.
    lastRequestKey_ = channels->leaveChannel(
        channelId_, [weak](const std::string&, const ns::Value&, const ns::Error* error) {
            auto self = weak.lock();
            if (!self)
                return;
            // Cleared before dismiss: closing the sheet leads to viewWillDisappear, which would
            // otherwise cancel a request that has already been answered.
            self->lastRequestKey_.clear();
            if (!error) {
                self->dismiss();
                return;
            }
            self->showError(error->message);
            self->updateButtonEnabled();
        });
    // Reads the key just stored: a running request disables Leave, while a failure at once left
    // the key empty and Leave stays enabled.
    updateButtonEnabled();
}

ns::Window* KLLeaveChannelViewController::hostingWindow()
{
    // The view is asked for only once loaded, so a call before the first showing returns null.
    ns::Window* window = isViewLoaded() ? view()->window() : nullptr;
    if (!window)
        return nullptr;
    // When the dialog sits in a child window, the parent is the one to carry the next sheet;
    // without a parent the dialog's own window serves.
    ns::Window* parent = window->parentWindow();
    return parent ? parent : window;
}

void KLLeaveChannelViewController::leaveButtonClick(ns::Object*)
{
    // Guards the request itself, not just the button's look: a second leave would overwrite the
    // key and the first could no longer be cancelled.
    if (!lastRequestKey_.empty())
        return;
    if (!isAdmin_) {
        leaveChannel();
        return;
    }
    // No leave request starts here and the dialog is not closed by this method; the assign panel
    // takes over with the same channel id.
    KLChannelManager::showAssignChannelAdminPanel(channelId_, true, hostingWindow());
}

void KLLeaveChannelViewController::deleteButtonClick(ns::Object*)
{
    if (isAdmin_)
        KLChannelManager::showDisbandChannelPanel(channelId_, hostingWindow());
}

void KLLeaveChannelViewController::cancelButtonClick(ns::Object*)
{
    dismiss();
}

void KLLeaveChannelViewController::dismiss()
{
    if (!isViewLoaded())
        return;
    // Taking the view off its window can call back into viewWillDisappear and release the
    // controller, so it is held until the call returns.
    auto protect = ns::protect(this);
    KLInvisiblePlainWindow::dismissAlertView(view());
}

// Reached from the sheet losing its window and from cleanUp; the second call finds an empty key
// and returns.
void KLLeaveChannelViewController::viewWillDisappear()
{
    if (lastRequestKey_.empty())
        return;
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        channels->cancelRequestByKey(lastRequestKey_);
    // Cleared after the cancel, which needs the key.
    lastRequestKey_.clear();
}

void KLLeaveChannelViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    // Set before the work, so that a nested call returns at once.
    cleanedUp_ = true;
    // A pending completion is dropped first, while the controller is still whole.
    viewWillDisappear();
    for (KLButton* button : {leaveButton_.get(), cancelButton_.get(), deleteButton_.get()})
        if (button)
            button->setActionHandler(nullptr);
    // From here on, the sheet leaving its window no longer calls this controller.
    if (auto* sheet = dynamic_cast<KLChannelSheetView*>(isViewLoaded() ? view() : nullptr))
        sheet->windowChanged = nullptr;
    KLBaseViewController::cleanUp();
}
