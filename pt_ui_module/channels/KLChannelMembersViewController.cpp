/*
 * Shows one channel's members under a search field and starts a chat with the one chosen. Each
 * time the sheet lands on a window, showInfo fetches the channel again, hands it to the picker and
 * runs an empty search. Typing then replaces the key, and the navigation keys in the field are
 * routed to the picker. Channel events either close the sheet or refresh its title, and both ways
 * out, choosing a member and cancelling, pass through dismiss.
 */
#include "channels/KLChannelMembersViewController.h"

#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChannelSheetView.h"
#include "channels/KLMemberPickerKeys.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLCSearchTextField.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/String.h"
#include "ns/Window.h"

KLChannelMembersViewController::KLChannelMembersViewController() = default;

KLChannelMembersViewController::~KLChannelMembersViewController()
{
    cleanUp();
}

ns::Ref<ns::View> KLChannelMembersViewController::loadView()
{
    auto sheet = KLChannelSheetView::create(ns::Size(kWidth, kHeight), "channelMembersSheet", "channelMembersCard");
    // The callbacks below are stored in objects this controller owns, so they hold it weakly to
    // avoid a cycle.
    const ns::Weak<KLChannelMembersViewController> weak = ns::weakRef(this);
    // Filling the sheet here rather than in loadView lets a controller that is shown again start
    // with current data.
    sheet->windowChanged = [weak](bool onWindow) {
        if (auto self = weak.lock(); self && onWindow)
            self->showInfo();
    };
    setView(sheet);
    KLBaseView* card = sheet->card();

    titleTextField_ = ns::TextField::labelWithString("");
    titleTextField_->setIdentifier("channelMembersTitle");
    titleTextField_->setFont(ns::Font::boldSystemFont(16));
    titleTextField_->setTextColor(NSColorFromHex(0x232333));
    titleTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    titleTextField_->setFrame(ns::Rect(15, kHeight - 24 - 22, kWidth - 15 - 56, 22));
    card->addSubview(titleTextField_);

    closeButton_ = ns::make<KLButton>(ns::Rect(kWidth - 28 - 15, kHeight - 24 - 11 - 7.5, 15, 15));
    closeButton_->setIdentifier("channelMembersClose");
    closeButton_->setBordered(false);
    closeButton_->setTitle(std::string());
    closeButton_->setImage(ns::Image::named("NewUI_close16"));
    // This is the Escape character, so the key closes the sheet through the button too when the
    // search field does not handle it.
    closeButton_->setKeyEquivalent("\x1b");
    closeButton_->setAccessibilityLabel(KXBundleHelper::localizedString("Close"));
    closeButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->cancelButtonClick(sender);
    });
    card->addSubview(closeButton_);

    searchTextField_ = KLCSearchTextField::createActiveBuleInputTextField(ns::Rect(15, kHeight - 62 - 32, kWidth - 30, 32));
    searchTextField_->setIdentifier("channelMembersSearchField");
    searchTextField_->setFont(ns::Font::systemFont(13));
    searchTextField_->setPlaceholderString(KXBundleHelper::localizedString("LN_Channel_Search_members_NewIM"));
    searchTextField_->setDelegate(this);
    card->addSubview(searchTextField_);

    picker_ = ns::make<KLChannelSearchMembersViewController>();
    picker_->onlyShowChannelMembers = true;
    picker_->defaultSelectFirst = false;
    picker_->hoverShowState = 3;
    picker_->showBolderName = true;
    picker_->needShowFocusRing = true;
    picker_->showBuddySign = true;
    picker_->chatToBuddy = [weak](ns::Object* buddy) {
        if (auto self = weak.lock())
            self->chatToBuddy(buddy);
    };
    ns::View* list = picker_->view();
    // The search field ends 62 + 32 = 94 below the top. The list starts 8 under it and stops 32
    // above the bottom, hence the four amounts taken from the height; on the right only 4 are left
    // free.
    list->setFrame(ns::Rect(15, 32, kWidth - 15 - 4, kHeight - 62 - 32 - 8 - 32));
    card->addSubview(picker_->viewRef());
    // Comes with the loading of the view, so the listeners are added once and not at every
    // showing.
    registerListeners();
    return sheet;
}

void KLChannelMembersViewController::registerListeners()
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    const ns::Weak<KLChannelMembersViewController> weak = ns::weakRef(this);
    // Registered under this object as the target, which is the key cleanUp uses to remove both
    // listeners.
    channels->addListenChannelDeleteByTarget(this, [weak](const std::string& id, const ns::Value&, const ns::Error*) {
        auto self = weak.lock();
        if (self && !id.empty() && id == self->channelId_)
            self->dismiss();
    });
    channels->addListenChannelInfoUpdateByTarget(this, [weak](const std::string& id, const ns::Value&, const ns::Error*) {
        auto self = weak.lock();
        if (!self || id.empty() || !self->groupAdapter_ || id != self->groupAdapter_->m_gID)
            return;
        // The model is fetched again because the title reads its name and member count; when
        // nothing is found, the title falls back to a count of 0 and an empty name.
        if (KLChannelModule* module = KLChannelModule::shareInstance())
            self->groupAdapter_ = module->getChannelById(id);
        // Only the title: the list stays as it is.
        self->updateTitle();
    });
}

void KLChannelMembersViewController::updateTitle()
{
    if (!titleTextField_)
        return;
    const long count = groupAdapter_ ? long(groupAdapter_->m_buddies.size()) : 0;
    // With 12 buddies and the name Design, the result is 12, the localized text and Design,
    // separated by spaces.
    titleTextField_->setStringValue(ns::str::formatv("%ld %@ %@", int64_t(count),
                                                     KXBundleHelper::localizedString(kMembersInKey),
                                                     groupAdapter_ ? groupAdapter_->m_gName : std::string()));
}

void KLChannelMembersViewController::showInfo()
{
    if (!picker_)
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    groupAdapter_ = channels && !channelId_.empty() ? channels->getChannelById(channelId_, false) : nullptr;
    updateTitle();
    // The picker needs the channel before the search, since the empty key lists the members of the
    // channel it holds. A null model replaces the former channel as well.
    picker_->setGroupAdapter(groupAdapter_);
    picker_->showSearchByKey(std::string());
    if (ns::Window* window = searchTextField_->window())
        window->makeFirstResponder(searchTextField_.get());
}

void KLChannelMembersViewController::controlTextDidChange(const ns::Notification& notification)
{
    // The sender is checked so that only this field's text becomes a key, and outer spaces are
    // trimmed, so a text of blanks searches like an empty one.
    if (picker_ && searchTextField_ && notification.object() == searchTextField_.get())
        picker_->showSearchByKey(ns::str::trimWhitespaceAndNewline(searchTextField_->stringValue()));
}

bool KLChannelMembersViewController::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                                        const std::string& selector)
{
    if (!picker_ || control != searchTextField_.get())
        return false;
    if (selector == "cancelOperation:") {
        dismiss();
        return true;
    }
    // Choosing a member dismisses the sheet, which may drop its last outside reference while the
    // key is still being routed.
    auto protect = ns::protect(this);
    // Return without a selected member does nothing, and is consumed too.
    return routeMemberPickerKey(picker_.get(), selector, [this](ns::Object* buddy) { chatToBuddy(buddy); }) !=
           KLMemberPickerKey::Other;
}

void KLChannelMembersViewController::chatToBuddy(ns::Object* chosen)
{
    auto* buddy = dynamic_cast<KLBuddyAdapter*>(chosen);
    // Someone who cannot be chatted with is ignored, and the sheet stays open.
    if (!buddy || !buddy->canChat)
        return;
    // Copied before dismiss, because closing the sheet may release the list that supplied the
    // buddy.
    const std::string jid = buddy->m_jID;
    dismiss();
    KLPTUIApi::startChatByUserId(jid);
}

void KLChannelMembersViewController::cancelButtonClick(ns::Object*)
{
    dismiss();
}

void KLChannelMembersViewController::cleanTextView()
{
    if (searchTextField_)
        searchTextField_->setStringValue(std::string());
}

void KLChannelMembersViewController::dismiss()
{
    // Without this test view() would build the sheet only to dismiss it.
    if (!isViewLoaded())
        return;
    auto protect = ns::protect(this);
    // Emptied before leaving, so the next showing does not open with the old search text above a
    // full list.
    cleanTextView();
    KLInvisiblePlainWindow::dismissAlertView(view());
}

void KLChannelMembersViewController::cleanUp()
{
    // The destructor calls this again after an explicit cleanUp, and the flag makes that second
    // call do nothing.
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    // Listeners go first, so no channel event reaches the controller while its picker and model
    // are being released.
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        channels->removeAllListenByTarget(this);
    if (picker_)
        picker_->cleanUp();
    picker_.reset();
    groupAdapter_.reset();
    if (closeButton_)
        closeButton_->setActionHandler(nullptr);
    // The field can outlive this controller if its view is still held elsewhere, so it must not
    // keep calling back into it.
    if (searchTextField_)
        searchTextField_->setDelegate(nullptr);
    KLBaseViewController::cleanUp();
}
