/*
 * Runs the sheet in which the user picks a channel member to make admin and, when assignAndLeave_
 * is set, then leaves the channel. loadView builds the widgets; the sheet's windowChanged callback
 * calls showInfo to reset them on entering a window and viewWillDisappear to cancel a running
 * request on leaving it. A click on assign sends a request whose completion reaches finishRequest,
 * which runs the next step or shows the error. lastRequestKey_ ties these together: while it is
 * not empty, a request is running and no other may start.
 */
#include "channels/KLAssignChannelAdminViewController.h"

#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChannelSheetView.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLCSearchTextField.h"
#include "main_window/widgets/KLSheetButtons.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace kl_assign_admin {

constexpr double kButtonHeight = 32;
constexpr double kButtonBottom = 24;
constexpr double kTitleHeight = 30;
constexpr double kFieldHeight = 40;
// Leaves room for the error line: the buttons end at 24 + 32 = 56, the error text runs from 64 to
// 80, and the list begins just above it.
constexpr double kPickerBottom = 81;

double assignButtonWidth(const std::string& title)
{
    // The 32 is padding around the text, and 80 is the least width. A title 41.3 wide gives 42 +
    // 32 = 74 and so 80; one 60.2 wide gives 61 + 32 = 93.
    return std::max(80.0, std::ceil(ns::Font::systemFont(14)->widthOfString(title)) + 32);
}

} // namespace kl_assign_admin

KLAssignChannelAdminViewController::KLAssignChannelAdminViewController() = default;

KLAssignChannelAdminViewController::~KLAssignChannelAdminViewController()
{
    // Covers an owner that did not call cleanUp; after an earlier call this does nothing.
    cleanUp();
}

ns::Ref<ns::View> KLAssignChannelAdminViewController::loadView()
{
    using namespace kl_assign_admin;
    auto sheet = KLChannelSheetView::create(ns::Size(kWidth, kHeight), "assignAdminSheet", "assignAdminCard");
    // The callbacks hold a weak reference because the controller owns the widgets that store them;
    // a strong one would form a cycle and keep both alive.
    const ns::Weak<KLAssignChannelAdminViewController> weak = ns::weakRef(this);
    sheet->windowChanged = [weak](bool onWindow) {
        auto self = weak.lock();
        if (!self)
            return;
        if (onWindow)
            self->showInfo();
        else
            self->viewWillDisappear();
    };
    setView(sheet);
    KLBaseView* card = sheet->card();
    const double width = kWidth - 2 * kSide;
    // y grows upwards, so both "top" values are the lower edges of their frames: the title sits at
    // kHeight - 78 and the field at kHeight - 142, which leaves the list a height of kHeight -
    // 231.
    const double titleTop = kHeight - 48 - kTitleHeight;
    const double fieldTop = titleTop - 24 - kFieldHeight;

    titleTextField_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kTitleKey));
    titleTextField_->setIdentifier("assignAdminTitle");
    titleTextField_->setFont(ns::Font::boldSystemFont(24));
    titleTextField_->setTextColor(NSColorFromHex(0x232333));
    titleTextField_->setFrame(ns::Rect(kSide, titleTop, width, kTitleHeight));
    card->addSubview(titleTextField_);

    searchTextField_ = KLCSearchTextField::createActiveBuleInputTextField(ns::Rect(kSide, fieldTop, width, kFieldHeight));
    searchTextField_->setIdentifier("assignAdminSearchField");
    searchTextField_->setFont(ns::Font::systemFont(13));
    searchTextField_->setPlaceholderString(KXBundleHelper::localizedString(kSearchKey));
    searchTextField_->setDelegate(this);
    card->addSubview(searchTextField_);

    picker_ = ns::make<KLChannelSearchMembersViewController>();
    picker_->onlyShowChannelMembers = true;
    picker_->showMarkedWhenSelected = true;
    picker_->hoverShowState = 2;
    picker_->needShowToolButtons = false;
    picker_->defaultSelectFirst = false;
    picker_->filterSelf = true;
    picker_->selectBuddy = [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->updateAssignButtonStatus();
    };
    ns::View* list = picker_->view();
    list->setFrame(ns::Rect(kSide, kPickerBottom, width, fieldTop - 8 - kPickerBottom));
    list->setWantsLayer(true);
    if (ca::Layer* layer = list->layer()) {
        layer->setCornerRadius(8);
        layer->setBorderWidth(1);
        layer->setBorderColor(ns::Color::rgb(35 / 255.0, 35 / 255.0, 51 / 255.0, 0.04));
        layer->setShadowColor(ns::Color::rgb(35 / 255.0, 35 / 255.0, 51 / 255.0, 1));
        layer->setShadowOpacity(0.4);
        layer->setShadowOffset(ns::Size(0, -2));
        layer->setShadowRadius(8);
    }
    card->addSubview(picker_->viewRef());

    // A failure is said here: the sheet would otherwise stay silently open.
    errorTextField_ = ns::TextField::labelWithString(std::string());
    errorTextField_->setIdentifier("assignAdminError");
    errorTextField_->setFont(ns::Font::systemFont(12));
    errorTextField_->setTextColor(NSColorFromHex(0xE02828));
    errorTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    errorTextField_->setFrame(ns::Rect(kSide, kButtonBottom + kButtonHeight + 8, width, 16));
    errorTextField_->setHidden(true);
    card->addSubview(errorTextField_);

    const std::string assign = KXBundleHelper::localizedString(kAssignKey);
    const double assignWidth = assignButtonWidth(assign);
    assignButton_ = makeSheetConfirmButton("assignAdminAssignButton", assign,
                                           ns::Rect(kWidth - kSide - assignWidth, kButtonBottom, assignWidth, kButtonHeight));
    assignButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->assignButtonClick(sender);
    });
    card->addSubview(assignButton_);
    const std::string cancel = KXBundleHelper::localizedString("Cancel");
    const double cancelWidth = assignButtonWidth(cancel);
    // Placed from the right edge, so the assign width must be known first. With assign 93 wide and
    // cancel 80 wide, cancel starts 93 + 16 + 80 = 189 left of the right margin.
    cancelButton_ = makeSheetCancelButton(
        "assignAdminCancelButton", cancel,
        ns::Rect(kWidth - kSide - assignWidth - 16 - cancelWidth, kButtonBottom, cancelWidth, kButtonHeight));
    cancelButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->cancelButtonClick(sender);
    });
    card->addSubview(cancelButton_);
    return sheet;
}

void KLAssignChannelAdminViewController::showInfo()
{
    if (!picker_)
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // Without a module or a channel id the group becomes null, rather than staying the one from an
    // earlier showing.
    groupAdapter_ = channels && !channelId_.empty() ? channels->getChannelById(channelId_, false) : nullptr;
    picker_->setGroupAdapter(groupAdapter_);
    picker_->showSearchByKey(std::string());
    if (ns::Window* window = searchTextField_->window())
        window->makeFirstResponder(searchTextField_.get());
    lastRequestKey_.clear();
    showError(std::string());
    // Stays off until a pick, a search or an arrow key runs updateAssignButtonStatus.
    assignButton_->setEnabled(false);
}

void KLAssignChannelAdminViewController::updateAssignButtonStatus()
{
    if (!assignButton_ || !picker_)
        return;
    // Needs both a picked member and no running request, so picking another member during a
    // request does not turn the button on.
    assignButton_->setEnabled(picker_->getCurrentSelectedBuddy() && lastRequestKey_.empty());
}

void KLAssignChannelAdminViewController::showError(const std::string& text)
{
    if (!errorTextField_)
        return;
    errorTextField_->setStringValue(text);
    errorTextField_->setHidden(text.empty());
}

void KLAssignChannelAdminViewController::finishRequest(const ns::Error* error,
                                                       void (KLAssignChannelAdminViewController::*next)())
{
    // The next step may dismiss the sheet and with it drop the last reference to this controller.
    auto protect = ns::protect(this);
    // Must come before the next step: leaveChannel stores a new key that a later clear would wipe
    // out, and dismissing with the old key still set would make viewWillDisappear cancel a request
    // that is already finished.
    lastRequestKey_.clear();
    if (!error) {
        (this->*next)();
        return;
    }
    showError(error->message);
    // The key is empty by now, so the button comes back if a member is still picked, and the user
    // can try again.
    updateAssignButtonStatus();
}

void KLAssignChannelAdminViewController::assignButtonClick(ns::Object*)
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    const auto* buddy = picker_ ? dynamic_cast<KLBuddyAdapter*>(picker_->getCurrentSelectedBuddy()) : nullptr;
    // The key test keeps a second click from sending the request twice.
    if (!channels || !buddy || buddy->m_jID.empty() || !lastRequestKey_.empty())
        return;
    auto protect = ns::protect(this);
    // Cleared before the call, because a request that fails at once writes its error during the
    // call.
    showError(std::string());
    const ns::Weak<KLAssignChannelAdminViewController> weak = ns::weakRef(this);
    // The step after a successful assign. Leaving comes only after the assign has succeeded; if
    // the assign fails, the user remains in the channel.
    const auto next = assignAndLeave_ ? &KLAssignChannelAdminViewController::leaveChannel
                                      : &KLAssignChannelAdminViewController::dismiss;
    auto completion = [weak, next](const std::string&, const ns::Value&, const ns::Error* error) {
        if (auto self = weak.lock())
            self->finishRequest(error, next);
    };
    const std::vector<std::string> jids{buddy->m_jID};
    // A failure at once completes before the call returns, with no key.
    lastRequestKey_ = assignAndLeave_ ? channels->assignChannelAdmins(jids, channelId_, completion)
                                      : channels->assignChannelAdminsV2(jids, channelId_, completion);
    // Turns the button off while a key is held. After a failure at once the key is empty, and the
    // button remains usable.
    updateAssignButtonStatus();
}

void KLAssignChannelAdminViewController::leaveChannel()
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    auto protect = ns::protect(this);
    const ns::Weak<KLAssignChannelAdminViewController> weak = ns::weakRef(this);
    // The second request takes over lastRequestKey_, so closing the sheet now cancels the leaving
    // and the button stays off. If leaving fails, the sheet stays open with the error, and another
    // click starts again with the assign.
    lastRequestKey_ = channels->leaveChannel(channelId_, [weak](const std::string&, const ns::Value&, const ns::Error* error) {
        if (auto self = weak.lock())
            self->finishRequest(error, &KLAssignChannelAdminViewController::dismiss);
    });
    updateAssignButtonStatus();
}

void KLAssignChannelAdminViewController::cancelButtonClick(ns::Object*)
{
    // Does not cancel a running request itself; viewWillDisappear does so once the sheet leaves
    // its window.
    dismiss();
}

void KLAssignChannelAdminViewController::cleanTextView()
{
    if (searchTextField_)
        searchTextField_->setStringValue(std::string());
    if (picker_)
        picker_->removeAllFilter();
}

void KLAssignChannelAdminViewController::dismiss()
{
    if (!isViewLoaded())
        return;
    auto protect = ns::protect(this);
    cleanTextView();
    KLInvisiblePlainWindow::dismissAlertView(view());
}

void KLAssignChannelAdminViewController::viewWillDisappear()
{
    // An empty key means nothing is running, so repeated calls, such as the one from cleanUp, do
    // no harm.
    if (lastRequestKey_.empty())
        return;
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        channels->cancelRequestByKey(lastRequestKey_);
    lastRequestKey_.clear();
}

void KLAssignChannelAdminViewController::controlTextDidChange(const ns::Notification& notification)
{
    if (!picker_ || !searchTextField_ || notification.object() != searchTextField_.get())
        return;
    auto protect = ns::protect(this);
    // Only the search key is trimmed, not the text in the field: "  ann " searches for "ann".
    // Blanks alone give an empty key, the same search that showInfo starts with.
    picker_->showSearchByKey(ns::str::trimWhitespaceAndNewline(searchTextField_->stringValue()));
    // The new search may have changed what is selected.
    updateAssignButtonStatus();
}

bool KLAssignChannelAdminViewController::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                                            const std::string& selector)
{
    if (!picker_ || control != searchTextField_.get())
        return false;
    auto protect = ns::protect(this);
    // The up and down arrows move the selection in the list while the cursor stays in the search
    // field. Returning true tells the field that the command is handled; other commands return
    // false and keep their usual effect.
    if (selector == "moveDown:")
        picker_->selectNextUser();
    else if (selector == "moveUp:")
        picker_->selectPreviousUser();
    else
        return false;
    updateAssignButtonStatus();
    return true;
}

void KLAssignChannelAdminViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    // Set first, so that a call coming back in during the steps below, or later from the
    // destructor, returns at once.
    cleanedUp_ = true;
    viewWillDisappear();
    if (picker_)
        picker_->cleanUp();
    picker_.reset();
    groupAdapter_.reset();
    // Both buttons are null if the view was never loaded.
    for (KLButton* button : {assignButton_.get(), cancelButton_.get()})
        if (button)
            button->setActionHandler(nullptr);
    if (searchTextField_)
        searchTextField_->setDelegate(nullptr);
    // Asks for the view only if it is loaded, so cleaning up does not build one. Clearing the
    // callback keeps later window changes from reaching this controller.
    if (auto* sheet = dynamic_cast<KLChannelSheetView*>(isViewLoaded() ? view() : nullptr))
        sheet->windowChanged = nullptr;
    // Comes last, because the steps above still use the view.
    KLBaseViewController::cleanUp();
}
