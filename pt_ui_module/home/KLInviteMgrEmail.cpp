// The invite window's Email tab and its copy buttons.
#include "home/KLInviteMgr.h"

#include "adapters/KXLogUICommandAdapter.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KLPopupTipWindow.h"
#include "home/KXHangoutScriptObject.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Pasteboard.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr double kMailButtonSize = 88;
constexpr double kMailButtonGap = 90;
constexpr double kMailButtonY = 116;
constexpr double kMailLabelY = 96;
const ns::Size kTipSize{500, 30};
// The tip sits this far above the window's bottom edge.
constexpr double kTipOffsetY = 65;

int64_t activeMeetingNumber()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    return util ? util->getActiveMeetingId() : 0;
}

} // namespace

void KLInviteMgr::updateInviteByEmailTabView()
{
    if (!sendGmailButton_)
        return;
    const bool onlyDefault = setIsInviteUserByEmailOnlyOEX();
    for (ns::View* view : {static_cast<ns::View*>(sendGmailButton_.get()), static_cast<ns::View*>(inviteByEmailGmail_.get()),
                           static_cast<ns::View*>(sendYahooMailButton_.get()),
                           static_cast<ns::View*>(inviteByEmailYahooMail_.get())})
        view->setHidden(onlyDefault);
    relayoutInviteByEmailTabView();
}

void KLInviteMgr::relayoutInviteByEmailTabView()
{
    const std::pair<KLButton*, ns::TextField*> pairs[] = {
        {sendDefaultMailButton_.get(), inviteByEmailDefaultEmail_.get()},
        {sendGmailButton_.get(), inviteByEmailGmail_.get()},
        {sendYahooMailButton_.get(), inviteByEmailYahooMail_.get()},
    };
    size_t visible = 0;
    for (const auto& [button, label] : pairs)
        visible += button->isHidden() ? 0 : 1;
    if (visible == 0)
        return;
    const double n = double(visible);
    const double rowWidth = (n - 1) * kMailButtonGap + n * kMailButtonSize;
    ns::View* parent = inviteByEmailTitleInfo_->superview();
    double x = ((parent ? parent->frame().size.width : 0) - rowWidth) / 2;
    for (const auto& [button, label] : pairs) {
        if (button->isHidden())
            continue;
        button->setFrame(ns::Rect(x, kMailButtonY, kMailButtonSize, kMailButtonSize));
        const ns::Size labelSize = label->frame().size;
        label->setFrame(ns::Rect(x + (kMailButtonSize - labelSize.width) / 2, kMailLabelY, labelSize.width,
                                 labelSize.height));
        x += kMailButtonSize + kMailButtonGap;
    }
}

void KLInviteMgr::clickDefaultMailButton()
{
    const std::string meeting = currentMeetingID();
    if (meeting.empty())
        return;
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const std::string body = meetings ? meetings->getEmailInvitationBodyByMeetingID(meeting) : std::string();
    if (scriptObject_)
        scriptObject_->sendEmail(activeMeetingNumber(), getJoinMeetingUrl(), body);
    close();
}

void KLInviteMgr::clickGmailButton()
{
    if (KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
        meetings->navigateVendorURL(currentMeetingID(), 1);
    close();
}

void KLInviteMgr::clickYahooMailButton()
{
    if (KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
        meetings->navigateVendorURL(currentMeetingID(), 2);
    close();
}

void KLInviteMgr::sendEmail(MailChoice choice)
{
    auto protect = ns::protect(this);
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->startGroupVideo(kUICommandEmail, 0, 0);
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    switch (choice) {
    case MailChoice::DefaultMailClient:
        if (meetings && scriptObject_) {
            const std::string body = meetings->getEmailInvitationBodyByMeetingID(currentMeetingID());
            scriptObject_->sendEmail(activeMeetingNumber(), getJoinMeetingUrl(), body);
        }
        break;
    case MailChoice::Google:
        if (meetings)
            meetings->navigateVendorURL(currentMeetingID(), 1);
        break;
    case MailChoice::Yahoo:
        if (meetings)
            meetings->navigateVendorURL(currentMeetingID(), 2);
        break;
    case MailChoice::Mail:
        break;
    }
    clickCancel();
}

std::string KLInviteMgr::getJoinMeetingUrl()
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    return meetings ? meetings->getJoinURLByMeetingID(currentMeetingID()) : std::string();
}

void KLInviteMgr::copyMeetingNumber()
{
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->startGroupVideo(kUICommandCopyURL, 0, 0);
    if (scriptObject_)
        scriptObject_->copyMeetingNumber(activeMeetingNumber(), getJoinMeetingUrl());
    showCopyURLTipWithString(KXBundleHelper::localizedString(kCopyURLTipKey));
}

void KLInviteMgr::clickCopyInvitationButton()
{
    const std::string meeting = currentMeetingID();
    if (meeting.empty())
        return;
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const std::string body = meetings ? meetings->getEmailInvitationBodyByMeetingID(meeting) : std::string();
    if (body.empty())
        return;
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(body);
    showCopyURLTipWithString(KXBundleHelper::localizedString(kCopyInvitationTipKey));
}

void KLInviteMgr::showCopyURLTipWithString(const std::string& text)
{
    ns::Window* invite = isWindowLoaded() ? window() : nullptr;
    if (text.empty() || !invite)
        return;
    KLSpeecher::speakString(text);
    if (!copyWindow_)
        copyWindow_ = ns::make<KLPopupTipWindow>(ns::Rect(0, 0, kTipSize.width, kTipSize.height));
    copyWindow_->setTipText(text);
    const ns::Rect frame = invite->frame();
    copyWindow_->setFrameOrigin(ns::Point(frame.origin.x + frame.size.width / 2 - copyWindow_->frame().size.width / 2,
                                          frame.origin.y + kTipOffsetY));
    if (!copyWindow_->isVisible())
        invite->addChildWindow(copyWindow_, ns::WindowOrderingMode::Above);
}
