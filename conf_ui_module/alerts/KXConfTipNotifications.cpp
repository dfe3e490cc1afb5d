#include "alerts/KXConfTipNotifications.h"

#include "frame/entry/ConfUIEventNames.h"
#include "frame/helpers/KXConfHelper.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

#include <optional>

namespace {

constexpr const char* kTipCameraErrorTitle = "Can't start video";
constexpr const char* kTipCameraErrorMessage =
    "Camera is in use by another application, please quit any other application that might be using the camera "
    "or select another camera in Settings window";
constexpr const char* kTipQualityFormat = "Your network bandwidth is not sufficient for high quality %@";
constexpr const char* kTipFloatingVideoHidden = "LN_Meeting_Video_Share_Minimize_Video_Panel_73894";
// Kinds of the pop-up tip (the HUD's icon).
constexpr int kTipTypeInformation = 0;
constexpr int kTipTypeWarning = 2;

} // namespace

KXConfTipNotifications::~KXConfTipNotifications()
{
    uninitMessages();
}

void KXConfTipNotifications::initMessages()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, KXConfVideoMgr::kNotiDeviceCamErr, nullptr,
                       [this](const ns::Notification&) { onCameraError(); });
    center.addObserver(this, kNotiConfQuality, nullptr,
                       [this](const ns::Notification& n) { onConfQuality(n); });
    center.addObserver(this, kNotiFloatingVideoHidden, nullptr,
                       [this](const ns::Notification&) { onVideoShareHideFloatingVideo(); });
}

void KXConfTipNotifications::uninitMessages()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string KXConfTipNotifications::getQualityMsgByType(int type, int)
{
    const char* kind = type == 11 ? "audio" : type == 14 ? "video" : type == 15 ? "screen share" : nullptr;
    const std::string kindText = kind ? KXBundleHelper::localizedString(kind) : std::string();
    return ns::str::formatv(KXBundleHelper::localizedString(kTipQualityFormat), kindText);
}

void KXConfTipNotifications::onCameraError()
{
    KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(
        KXBundleHelper::localizedString(kTipCameraErrorTitle), KXBundleHelper::localizedString(kTipCameraErrorMessage),
        kTipTypeWarning, std::nullopt);
}

void KXConfTipNotifications::onConfQuality(const ns::Notification& notification)
{
    const ns::Dict& info = notification.userInfo();
    const auto type = info.find(kParamConfQualityType);
    const auto score = info.find(kParamConfQualityScore);
    const int typeValue = type == info.end() ? 0 : type->second.toInt32();
    const int scoreValue = score == info.end() ? 0 : score->second.toInt32();
    KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(
        std::nullopt, getQualityMsgByType(typeValue, scoreValue), kTipTypeWarning, std::nullopt);
}

void KXConfTipNotifications::onVideoShareHideFloatingVideo()
{
    // Shown even while sharing: the user must learn where the videos went.
    KXConfHelper::sharedConfHelper()->poppingUpConfTipName(
        std::nullopt, KXBundleHelper::localizedString(kTipFloatingVideoHidden), kTipTypeInformation, std::nullopt);
}
