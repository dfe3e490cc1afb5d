#include "alerts/KXAlertManager.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "av/CaptureDevice.h"
#include "ns/Alert.h"
#include "ns/Window.h"

void KXAlertManager::showNormalAlertWithString(const std::string& text)
{
    showAlert(Kind::Normal, text, std::string());
}

void KXAlertManager::showDeviceAuthorizedAlert(const std::string& mediaType)
{
    const bool camera = mediaType == av::AVMediaTypeVideo;
    showAlert(Kind::DeviceAuthorized,
              KXBundleHelper::localizedString(camera ? "LN_Camera_Access_Denied" : "LN_Microphone_Access_Denied"),
              KXBundleHelper::localizedString("LN_Device_Access_Settings"));
}

void KXAlertManager::showDetectCameraErrorAlert()
{
    showAlert(Kind::DetectCameraError, KXBundleHelper::localizedString("LN_Detect_Camera_Error"), std::string());
}

void KXAlertManager::showBandWidthLimitAlert()
{
    showAlert(Kind::BandWidthLimit, KXBundleHelper::localizedString("LN_Alert_Title_Limited_By_Bandwidth_82229"),
              std::string());
}

ns::Alert* KXAlertManager::showingAlert(Kind kind) const
{
    const auto it = alerts_.find(kind);
    return it != alerts_.end() && it->second->isRunning() ? it->second.get() : nullptr;
}

void KXAlertManager::showAlert(Kind kind, const std::string& message, const std::string& informative)
{
    if (showingAlert(kind))
        return;
    auto alert = ns::make<ns::Alert>();
    alert->setMessageText(message);
    if (!informative.empty())
        alert->setInformativeText(informative);
    alert->addButtonWithTitle(KXBundleHelper::localizedString("LN_OK"));
    alerts_[kind] = alert;
    auto protect = ns::protect(this);
    alert->beginSheetModalForWindow(KXConfUIMgr::sharedMainWindow(), [](int64_t) {});
}

void KXAlertManager::closeAlert(Kind kind)
{
    const auto it = alerts_.find(kind);
    if (it == alerts_.end())
        return;
    ns::Ref<ns::Alert> alert = it->second;
    alerts_.erase(it);
    if (!alert->isRunning())
        return;
    ns::Window* panel = alert->window();
    ns::Window* parent = panel ? panel->sheetParent() : nullptr;
    if (parent)
        parent->endSheet(panel);
}

void KXAlertManager::cleanUp()
{
    while (!alerts_.empty())
        closeAlert(alerts_.begin()->first);
}
