// KLNotificationCenter: the meeting side of the bridge between the modules,
// the (type, subtype) events and questions the main-window module sends.
#include "frame/entry/KLNotificationCenter.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KLShortcuts.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLBandWidthLimitMgr.h"
#include "video/KLConfWallViewController.h"

#include "KCommonUI/KLBandWidthInfo.h"
#include "ns/MutableString.h"

namespace {

// One event the main-window module sends and what it does here.
struct HubBridgeEventRow {
    // The pair (type, subType) is the key: eventChangedWithType runs a row only when both match.
    int type;
    int subType;
    void (*action)(const ns::Value& param);
};

// The main-window module's audio events pass every subtype through.
constexpr int kHubBridgeAudioType = 2;

constexpr const char* kHubMonitorLogCategory = "ClientUI";

// Runs fn while keep holds the object, so the object outlives the call even if fn leads its owner
// to drop it. A null object skips fn, which lets callers pass the end of a getter chain unchecked.
template <class T, class Fn>
void bridgeWith(T* object, Fn fn)
{
    if (auto keep = ns::protect(object))
        fn(*keep);
}

// Fetches the manager from the UI manager at the moment of the event and hands it to bridgeWith. A
// missing UI manager and a missing manager end the same way: the event is dropped, not kept for
// later.
template <class Manager, class Fn>
void bridgeWithUIManager(Manager* (KXConfUIMgr::*getter)() const, Fn fn)
{
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    bridgeWith(ui ? (ui->*getter)() : nullptr, fn);
}

template <class Fn>
void bridgeWithUI(Fn fn)
{
    bridgeWith(KXConfUIMgr::sharedUIMgr(), fn);
}

template <class Fn>
void bridgeWithMain(Fn fn)
{
    bridgeWith(KXConfUIMgr::sharedMainUIMgr(), fn);
}

void bridgeCaptionFontSize(const ns::Value&)
{
    bridgeWithUIManager(&KXConfUIMgr::closedCaptionMgr, [](KLClosedCaptionMgr& cc) { cc.updateUIWithFontSize(0); });
}

void bridgeShareOwnWindows(const ns::Value&)
{
    // Outside an outgoing share there is no window status to reset, so the event ends here.
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return;
    bridgeWithUIManager(&KXConfUIMgr::sharingSendingController,
                        [](KXConfSendingSharingController& sending) { sending.resetShareKeloWindowStatus(); });
}

void bridgeHeadsetDeclined(const ns::Value&)
{
    bridgeWith(KXConfUILoader::sharedInstance(), [](KXConfUILoader& loader) { loader.leaveConfByHardware(); });
}

void bridgeJoinWindowClosed(const ns::Value&)
{
    bridgeWith(KXConfUILoader::sharedInstance(), [](KXConfUILoader& loader) { loader.leaveConfWithoutConfirm(); });
}

void bridgeFeedbackChanged(const ns::Value& param)
{
    // A parameter that is not a number must stop here, or the conversion below would yield an id
    // nobody sent.
    if (!param.isNumber())
        return;
    const int userId = param.toInt32();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    bridgeWith(main ? main->plistMgr() : nullptr,
               [userId](KXHCWindowController& plist) { plist.userFeedbackChangedById(userId); });
}

void bridgeSystemWillSleep(const ns::Value&)
{
    KXConfHelper::sharedConfHelper()->writeMonitorLog(kHubMonitorLogCategory, "system will sleep");
    // Only the flag is raised here. bridgeSystemDidWake leaves it set, so code reading it between
    // the two events still sees a sleeping system.
    bridgeWithUI([](KXConfUIMgr& ui) { ui.setIsSystemSleep(true); });
}

void bridgeSystemDidWake(const ns::Value&)
{
    // The sleep flag waits for the workspace's wake notice.
    KXConfHelper::sharedConfHelper()->writeMonitorLog(kHubMonitorLogCategory, "system did wake");
}

// The meeting time is shown in two places, the toolbar's buttons and the share's fit bar. Each
// chain of getters is checked by itself, so a missing toolbar does not keep the fit bar from
// updating.
void bridgeMeetingTimeSetting(const ns::Value&)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    bridgeWith(toolbar ? toolbar->buttonContainer() : nullptr,
               [](KXConfButtonContainer& buttons) { buttons.updateTimeClockStatus(); });
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
    bridgeWith(share ? share->getFitMgr() : nullptr, [](KLFitMgr& fit) { fit.updateTimeClockStatus(); });
}

void bridgeSideBySideSetting(const ns::Value&)
{
    bridgeWithMain([](KLMainUIMgr& main) { main.switchSplitViewFromMenu(); });
}

void bridgeGalleryCountSetting(const ns::Value&)
{
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    bridgeWith(ui ? ui->getWallViewController() : nullptr,
               [](KLConfWallViewController& wall) { wall.updateWallViewTopCount(true); });
}

void bridgeInstallAudioDevice(const ns::Value&)
{
    bridgeWithUIManager(&KXConfUIMgr::audioMgr, [](KLAudioMgr& audio) {
        // The check makes a repeated event harmless: once the device reports itself installed,
        // nothing is started again.
        if (!audio.isAudioDeviceInstalled())
            audio.installAudioDevice();
    });
}

void bridgeDisableScreenSaver(const ns::Value&)
{
    bridgeWithUI([](KXConfUIMgr& ui) { ui.disableScreenSaver(); });
}

void bridgeEnableScreenSaver(const ns::Value&)
{
    bridgeWithUI([](KXConfUIMgr& ui) { ui.enableScreenSaver(); });
}

void bridgeShortcutSettings(const ns::Value&)
{
    bridgeWithUIManager(&KXConfUIMgr::shortCutsMgr, [](KLShortcuts& shortcuts) { shortcuts.resetShortcutRegistration(); });
}

// Three layouts follow the setting in turn: the main window, the UI manager's own, then the fit
// bar. The controls are toggled only after relayoutUI, so they act on the new layout. Each step
// looks up its object anew and is skipped alone when that is null.
void bridgeAlwaysShowControls(const ns::Value&)
{
    bridgeWithMain([](KLMainUIMgr& main) { main.relayoutUIForAlwaysShowToolBar(); });
    bridgeWithUI([](KXConfUIMgr& ui) {
        ui.relayoutUI();
        ui.toggleMeetingControls();
    });
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
    bridgeWith(share ? share->getFitMgr() : nullptr, [](KLFitMgr& fit) { fit.relayoutUI(); });
}

// A question passed as an event: the answer is written into the parameter.
void bridgeAskControlsNeverHide(const ns::Value& param)
{
    // The const reference covers only the value, not the string object inside it, so the sender
    // sees the text change in the object it passed. With a parameter of another kind nothing is
    // written, and the sender keeps whatever it had.
    auto answer = param.objectAs<ns::MutableString>();
    if (!answer)
        return;
    answer->setString(KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden() ? "YES" : "NO");
}

void bridgeMenuBarSetting(const ns::Value&)
{
    bridgeWithUI([](KXConfUIMgr& ui) { ui.updateMenuBar(); });
}

void bridgeCloseStatusBarMenu(const ns::Value&)
{
    bridgeWithUI([](KXConfUIMgr& ui) { ui.closeStatusBarMenu(); });
}

// Each (type, subtype) pair appears once, since the search stops at the first match and a second
// row for it would never run. Rows of type 2 would be dead too, as those events leave before the
// table is read. Two pairs may share an action, as 24 and 25 of type 6 do.
constexpr HubBridgeEventRow kHubBridgeEventRows[] = {
    {1, 1, bridgeCaptionFontSize},
    {3, 4, bridgeShareOwnWindows},
    {3, 10, bridgeHeadsetDeclined},
    {3, 11, bridgeJoinWindowClosed},
    {3, 12, bridgeFeedbackChanged},
    {3, 16, bridgeSystemWillSleep},
    {3, 17, bridgeSystemDidWake},
    {3, 18, bridgeMeetingTimeSetting},
    {3, 20, bridgeSideBySideSetting},
    {3, 22, bridgeGalleryCountSetting},
    {4, 13, bridgeInstallAudioDevice},
    {4, 14, bridgeDisableScreenSaver},
    {4, 15, bridgeEnableScreenSaver},
    {5, 7, bridgeShortcutSettings},
    {5, 8, bridgeAlwaysShowControls},
    {5, 9, bridgeAskControlsNeverHide},
    {6, 23, bridgeMenuBarSetting},
    {6, 24, bridgeCloseStatusBarMenu},
    {6, 25, bridgeCloseStatusBarMenu},
};

} // namespace

// Audio events go whole to the audio manager; the rest are looked up in the table, one row at
// most. For example (3, 12) reaches bridgeFeedbackChanged, while (3, 13) matches no row and is
// silently ignored.
void KLNotificationCenter::eventChangedWithType(int type, int subType, const ns::Value& param)
{
    // An action may leave the meeting, as (3, 10) and (3, 11) do, so the hub holds itself until
    // this call returns.
    auto protect = ns::protect(this);
    if (type == kHubBridgeAudioType) {
        bridgeWithUIManager(&KXConfUIMgr::audioMgr,
                            [subType, &param](KLAudioMgr& audio) { audio.eventChangedWithSubType(subType, param); });
        return;
    }
    for (const HubBridgeEventRow& row : kHubBridgeEventRows) {
        if (row.type == type && row.subType == subType) {
            row.action(param);
            return;
        }
    }
}

// Answers at once from the managers' present state. An unknown pair gives nil, which differs from
// a false answer: (2, 33) without an audio manager is false, not nil.
ns::Value KLNotificationCenter::getEventValueForType(int type, int subType)
{
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    if (type == 2 && subType == 33) {
        KLAudioMgr* audio = ui ? ui->audioMgr() : nullptr;
        return ns::Value(audio && audio->isCoreAudioJustKilled());
    }
    if (type == 3 && subType == 21) {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
        // Full screen in either window is enough, and a window manager that does not exist counts
        // as not full screen.
        return ns::Value((main && main->isFullScreen()) || (aux && aux->isFullScreen()));
    }
    if (type == 3 && subType == 38) {
        // The getter below is static and would run without a manager; this check is what makes the
        // answer nil until one exists.
        if (!ui || !ui->bandWidthLimitMgr())
            return {};
        return ns::Value(KLBandWidthLimitMgr::getBandWidthLimitInfo());
    }
    return {};
}

void KLNotificationCenter::deviceStatusChangedWithCmd(int command, int param, int handle)
{
    // The three numbers are captured by value and passed on unchanged. Without an audio manager
    // the headset command is lost.
    bridgeWithUIManager(&KXConfUIMgr::audioMgr,
                        [=](KLAudioMgr& audio) { audio.deviceStatusChangedWithCmd(command, param, handle); });
}
