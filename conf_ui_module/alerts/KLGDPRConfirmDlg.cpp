/*
 * Puts up the two-text consent dialog and keeps a process-wide count of its instances. The
 * constructor raises the count and the destructor lowers it, so isConfirmDlgAlreadyShowed follows
 * the life of the objects, not whether a window is visible. announceOpened posts its notification
 * once at the call and again for each request it hears while the dialog lives.
 */
#include "alerts/KLGDPRConfirmDlg.h"

#include "GDPRConfirmNotifications.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/View.h"

namespace {

constexpr double kConsentWidth = 440;
constexpr double kConsentHeight = 240;

int& dialogCount()
{
    static int count = 0;
    return count;
}

} // namespace

KLGDPRConfirmDlg::KLGDPRConfirmDlg()
    : ns::Window(ns::Rect(0, 0, kConsentWidth, kConsentHeight), ns::WindowStyleMask::Titled)
{
    ++dialogCount();
    setReleasedWhenClosed(true);
    consent_ = ns::TextField::wrappingLabelWithString("");
    consent_->setFrame(ns::Rect(20, 130, kConsentWidth - 40, 80));
    privacy_ = ns::TextField::wrappingLabelWithString("");
    privacy_->setFrame(ns::Rect(20, 40, kConsentWidth - 40, 80));
    contentView()->addSubview(consent_);
    contentView()->addSubview(privacy_);
}

KLGDPRConfirmDlg::~KLGDPRConfirmDlg()
{
    // The observer is registered under this pointer, so it has to go before the object does.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    --dialogCount();
}

bool KLGDPRConfirmDlg::isConfirmDlgAlreadyShowed()
{
    return dialogCount() > 0;
}

void KLGDPRConfirmDlg::announceOpened()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // Removing first keeps a single registration when this is called twice; otherwise each request
    // would be answered once per call.
    center.removeObserver(this, kGDPRSendNotificationToMeeintGDPRConfirmDlg);
    center.addObserver(this, kGDPRSendNotificationToMeeintGDPRConfirmDlg, nullptr, [](const ns::Notification&) {
        ns::NotificationCenter::defaultCenter().postNotificationName(kGDPRSendNotificationToPTGDPRConfirmDlg);
    });
    center.postNotificationName(kGDPRSendNotificationToPTGDPRConfirmDlg);
}

void KLGDPRConfirmDlg::setGDPRStringValue(const std::string& consent, const std::string& privacy)
{
    consent_->setStringValue(consent);
    privacy_->setStringValue(privacy);
}

std::string KLGDPRConfirmDlg::consentText() const
{
    return consent_->stringValue();
}

std::string KLGDPRConfirmDlg::privacyText() const
{
    return privacy_->stringValue();
}
