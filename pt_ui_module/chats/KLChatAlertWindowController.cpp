#include "chats/KLChatAlertWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <utility>

namespace chat_alert_detail {

// Made on first use, freed when the module terminates (releaseShared).
ns::Ref<KLChatAlertWindowController>*& sharedChatAlertBox()
{
    static ns::Ref<KLChatAlertWindowController>* box = nullptr;
    return box;
}

ns::Ref<KLChatAlertWindowController>& sharedChatAlert()
{
    auto*& box = sharedChatAlertBox();
    if (!box)
        box = new ns::Ref<KLChatAlertWindowController>();
    return *box;
}

struct ChatAlertWording {
    int type;
    const char* title;
    const char* confirm;
};

constexpr ChatAlertWording kWordings[] = {
    {KLChatAlertWindowController::kTypeStartVideoMeeting, "LN_Start_Video_Meeting_With_Channel_Members",
     "LN_Start_Meeting"},
    {KLChatAlertWindowController::kTypeStartNoVideoMeeting, "LN_Start_Meeting_With_Channel_Members",
     "LN_Start_Meeting"},
    {KLChatAlertWindowController::kTypeInviteChannelMembers, "LN_Invite_Channel_Members_To_Meeting", "LN_Invite"},
    {KLChatAlertWindowController::kTypeRemoveFromChannel, "LN_Remove_From_Channel", "LN_Remove"},
};

} // namespace chat_alert_detail


KLChatAlertWindowController* KLChatAlertWindowController::sharedAlert()
{
    using namespace chat_alert_detail;
    auto& controller = sharedChatAlert();
    if (!controller)
        controller = ns::make<KLChatAlertWindowController>();
    return controller.get();
}

void KLChatAlertWindowController::releaseShared()
{
    using namespace chat_alert_detail;
    if (!sharedChatAlertBox())
        return;
    closeAlertWindow();
    delete std::exchange(sharedChatAlertBox(), nullptr);
}

void KLChatAlertWindowController::closeAlertWindow()
{
    using namespace chat_alert_detail;
    KLChatAlertWindowController* controller = sharedChatAlert().get();
    if (!controller || !controller->isWindowLoaded() || !controller->window()->isVisible())
        return;
    controller->setDelegate(nullptr);
    controller->endAndClose();
}

void KLChatAlertWindowController::manualLoadWindow()
{
    using namespace chat_alert_detail;
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 400, 150), ns::WindowStyleMask::Titled);
    window->setClassName("KLChatAlertWindow");
    window->setReleasedWhenClosed(false);
    ns::View* content = window->contentView();
    auto title = ns::TextField::wrappingLabelWithString("");
    title->setIdentifier("title");
    title->setFrame(ns::Rect(20, 70, 360, 60));
    content->addSubview(title);
    auto confirm = ns::Button::buttonWithTitle("", [this](ns::Object*) { this->confirm(); });
    confirm->setKeyEquivalent("\r");
    confirm->setFrame(ns::Rect(270, 20, 110, 28));
    content->addSubview(confirm);
    auto cancel = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Cancel"),
                                              [this](ns::Object*) { this->cancel(); });
    cancel->setFrame(ns::Rect(150, 20, 110, 28));
    content->addSubview(cancel);
    titleField_ = title.get();
    confirmButton_ = confirm.get();
    cancelButton_ = cancel.get();
    setWindow(window);
}

void KLChatAlertWindowController::updateUI()
{
    using namespace chat_alert_detail;
    titleText_.clear();
    confirmTitle_ = KXBundleHelper::localizedString("OK");
    for (const ChatAlertWording& wording : kWordings) {
        if (wording.type == alertType_) {
            titleText_ = KXBundleHelper::localizedString(wording.title);
            confirmTitle_ = KXBundleHelper::localizedString(wording.confirm);
        }
    }
    ns::Window* alert = window();
    if (!alert)
        return;
    if (titleField_)
        titleField_->setStringValue(titleText_);
    if (confirmButton_)
        confirmButton_->setTitle(confirmTitle_);
}

void KLChatAlertWindowController::confirm()
{
    using namespace chat_alert_detail;
    auto protect = ns::protect(this);
    if (KLChatAlertWindowDelegate* d = delegate_.get())
        d->onAlertConfirmed(this);
    endAndClose();
}

void KLChatAlertWindowController::cancel()
{
    using namespace chat_alert_detail;
    auto protect = ns::protect(this);
    if (KLChatAlertWindowDelegate* d = delegate_.get())
        d->onAlertCancel(this);
    endAndClose();
}

void KLChatAlertWindowController::endAndClose()
{
    using namespace chat_alert_detail;
    if (!isWindowLoaded())
        return;
    ns::Window* alert = window();
    if (ns::Window* parent = alert->sheetParent())
        parent->endSheet(alert);
    alert->orderOut();
}
