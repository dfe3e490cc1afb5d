// KXShareSelectWindowController: whether I may share now, and the start of
// the share of a chosen item, whether the window shows or not (the share
// manager, the touch bar and the stop-other alert call these too).
#include "share/KXShareSelectWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLFitMgr.h"
#include "share/KLGliderMgr.h"
#include "share/KLShareAudioMgr.h"
#include "share/KLShareFileStorageMgr.h"
#include "share/KLShareMgr.h"
#include "share/KLShareSelectFileStorageItem.h"
#include "share/KLShareSelectWindow.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectWindowModel.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLSegmentedControl.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/IndexSet.h"
#include "ns/Log.h"
#include "ns/Perform.h"
#include "ns/RunningApplication.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <iterator>

namespace share_select_start {

// A window taller than this is a browser window, not a strip or a menu.
constexpr double kMinimumBrowserWindowHeight = 50;
// Values that the answer of getShareSettingType is compared with. The value 2 has no constant
// here: checkCanSendShare handles it as a bare case, and canStartShare lets it through.
constexpr int kSettingAttendeeOneAtATime = 0;
constexpr int kSettingHostOnly = 1;
constexpr int kSettingMultiShare = 3;

struct BrowserKey {
    const char* key;
    const char* bundleIdentifier;
};
constexpr BrowserKey kBrowserKeys[] = {
    {"firefox", "org.mozilla.firefox"},
    {"opera", "com.operasoftware.Opera"},
    {"chrome", "com.google.Chrome"},
    {"safari", "com.apple.Safari"},
};

KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLShareMgr* shareMgr()
{
    KXConfUIMgr* uiMgr = registry();
    return uiMgr ? uiMgr->shareMgr() : nullptr;
}

KXAlertManager* alerts()
{
    KXConfUIMgr* uiMgr = registry();
    return uiMgr ? uiMgr->alertManager() : nullptr;
}

KXConfSendingSharingController* sending()
{
    KXConfUIMgr* uiMgr = registry();
    return uiMgr ? uiMgr->sharingSendingController() : nullptr;
}

// Falls back to 0 without a share manager, the same value as kSettingAttendeeOneAtATime.
// checkCanSendShare then applies that rule, while canStartShare refuses, because it looks for the
// manager first.
int shareSettingType()
{
    KLShareMgr* share = shareMgr();
    return share ? share->getShareSettingType() : 0;
}

// Host, co-host or moderator of my breakout room.
bool isPrivileged()
{
    KXConfUIMgr* uiMgr = registry();
    KLBreakoutSessionMgr* breakout = uiMgr ? uiMgr->BOMgr() : nullptr;
    return (breakout && breakout->isBOModerator()) || KLUserHelper::amIHostCoHost();
}

bool isReceiving()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return helper->isReceivingSharing() || helper->isReceivingComputerAudio();
}

bool isSending()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return helper->isSendingSharing() || helper->isSendingComputerAudio();
}

} // namespace share_select_start

// --- Checks ------------------------------------------------------------------------------------------------

bool KXShareSelectWindowController::checkCanSendShare(const KXShareSelectWindowModel* model) const
{
    // Decides by the share setting, the user's role and what is being received now. Each refusal
    // raises an alert first, when there is an alert manager. The stop-other alert also answers
    // false, so this attempt ends and the caller must not go on.
    auto alertMgr = ns::protect(share_select_start::alerts());
    const ns::Ref<ns::Object> item = model ? ns::protect(const_cast<KXShareSelectWindowModel*>(model)) : nullptr;
    const auto stopOther = [&] {
        if (alertMgr)
            alertMgr->showStopOtherShareAlert(item);
        return false;
    };
    switch (share_select_start::shareSettingType()) {
    case share_select_start::kSettingAttendeeOneAtATime:
        if (!share_select_start::isReceiving())
            return true;
        if (share_select_start::isPrivileged())
            return stopOther();
        if (alertMgr)
            alertMgr->showShareInProgressAlert4Attendee();
        return false;
    case share_select_start::kSettingHostOnly:
        if (!share_select_start::isPrivileged()) {
            // An attendee who already sends may go on under the host-only rule, for example to
            // switch to another window. The locked alert is for attendees who send nothing.
            if (share_select_start::isSending())
                return true;
            if (alertMgr)
                alertMgr->showShareLockedAlert();
            return false;
        }
        return share_select_start::isReceiving() ? stopOther() : true;
    case 2:
        return share_select_start::isReceiving() ? stopOther() : true;
    case share_select_start::kSettingMultiShare:
        // Several screens may be shared at once; computer sound may not.
        return KXConfHelper::sharedConfHelper()->isReceivingComputerAudio() ? stopOther() : true;
    default:
        return true;
    }
}

// The last gate before a share: prepareScreenShareWithModel asks it and startScreenShareWithModel
// asks again, so a change in between still counts. A missing share manager or a disabled screen
// share refuses without an alert.
bool KXShareSelectWindowController::canStartShare() const
{
    KLShareMgr* share = share_select_start::shareMgr();
    if (!share || share->isScreenShareDisabled())
        return false;
    const int type = share->getShareSettingType();
    if (type == share_select_start::kSettingAttendeeOneAtATime) {
        // A privileged user passes even while receiving, because offering to stop the other share
        // is left to checkCanSendShare.
        if (share_select_start::isPrivileged() || !share_select_start::isReceiving())
            return true;
        if (auto alertMgr = ns::protect(share_select_start::alerts()))
            alertMgr->showShareInProgressAlert4Attendee();
        return false;
    }
    if (type == share_select_start::kSettingHostOnly && !share_select_start::isPrivileged() && !share_select_start::isSending()) {
        if (auto alertMgr = ns::protect(share_select_start::alerts()))
            alertMgr->showShareLockedAlert();
        return false;
    }
    return true;
}

// --- From the window ------------------------------------------------------------------------------------

void KXShareSelectWindowController::onScreenShare()
{
    // Holds a reference so that the controller outlives this call even if an alert or close()
    // drops the last other one.
    auto protect = ns::protect(this);
    if (!kl_app::isScreenRecordingOn()) {
        if (auto alertMgr = ns::protect(share_select_start::alerts()))
            alertMgr->showUnableScreenRecordingAlert();
        return;
    }
    prepareScreenShare();
}

void KXShareSelectWindowController::prepareScreenShare()
{
    auto protect = ns::protect(this);
    KXShareSelectWindowModel* model = selectedModel();
    if (!model) {
        close();
        return;
    }
    // Other clients were checked before the window opened.
    if (KXConfHelper::sharedConfHelper()->isDirectShareClient() && !checkCanSendShare(model))
        return;
    prepareScreenShareWithModel(ns::protect(model));
}

void KXShareSelectWindowController::prepareScreenShareWithModel(ns::Ref<KXShareSelectWindowModel> model)
{
    auto protect = ns::protect(this);
    if (!model)
        return;
    // Stored before the checks, so it holds the item last tried even when a check refuses it or
    // the glider installation interrupts the start.
    preparedModel_ = model;
    if (!canStartShare())
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool windowOrDesktop =
        model->sharingType == kShareSelectTypeWindow || model->sharingType == kShareSelectTypeDesktop;
    // A window or screen item needs a valid window id or a non-zero display id. A screen item made
    // from a name and display 2 passes on its display alone; an invalid window id with display 0
    // leaves nothing to capture.
    if (windowOrDesktop && !helper->isValidWindowID(model->windowID) && model->displayID == 0) {
        if (auto alertMgr = ns::protect(share_select_start::alerts()))
            alertMgr->showNormalAlertWithString(KXBundleHelper::localizedString(kShareFailedText));
        return;
    }
    // Pure computer sound is refused while a shared screen is received, even where canStartShare
    // agreed, as it can under setting 3.
    if (model->sharingType == kShareSelectTypeComputerAudio && helper->isReceivingSharing()) {
        if (auto alertMgr = ns::protect(share_select_start::alerts()))
            alertMgr->showSharingErrorAlert(1);
        close();
        return;
    }
    if (model->sharingType == kShareSelectTypeAirPlay) {
        KXConfUIMgr* uiMgr = share_select_start::registry();
        auto glider = ns::protect(uiMgr ? uiMgr->gliderMgr() : nullptr);
        if (glider && glider->needDownloadGlider()) {
            // The share follows the installation (startScreenShareGlider).
            glider->installGlider();
            return;
        }
    }
    startScreenShareWithModel(std::move(model));
}

// Under setting 3 the answer is off whatever the box shows, and a missing box counts as off too.
// readVideoShareOption follows the same rules.
bool KXShareSelectWindowController::readAudioShareOption() const
{
    if (share_select_start::shareSettingType() == share_select_start::kSettingMultiShare)
        return false;
    return audioShareCheckBox_ && audioShareCheckBox_->state() == ns::ControlStateValue::On;
}

bool KXShareSelectWindowController::readVideoShareOption() const
{
    if (share_select_start::shareSettingType() == share_select_start::kSettingMultiShare)
        return false;
    return videoShareCheckBox_ && videoShareCheckBox_->state() == ns::ControlStateValue::On;
}

// Takes one of three ways. Computer sound and cloud files close the window and return early. The
// rest go to the sending controller, which gets the item first and the video and sound options
// afterwards.
void KXShareSelectWindowController::startScreenShareWithModel(ns::Ref<KXShareSelectWindowModel> model)
{
    auto protect = ns::protect(this);
    if (!model || !canStartShare())
        return;
    if (model->sharingType == kShareSelectTypeComputerAudio) {
        close();
        startAudioShareWithComputerOnly(true);
        return;
    }
    // A cloud file starts no share at this point: only its page is opened. An empty address opens
    // nothing and leaves no warning.
    if (KLShareFileStorageMgr::containShareType(model->sharingType)) {
        close();
        const std::string url = shareFileStorageMgr().getUrlStringWithFileStorageName(model->name);
        // Only a secure web page may come from the core's answer.
        if (KLShareFileStorageMgr::isOpenableStorageURL(url))
            ns::Workspace::shared().openURL(url);
        else if (!url.empty())
            ns::Log::write(ns::LogSeverity::Warning, "Share", "a cloud file page that is not an https address is not opened");
        return;
    }
    auto sendingController = ns::protect(share_select_start::sending());
    if (!sendingController)
        return;
    auto share = ns::protect(share_select_start::shareMgr());
    // Choosing the item that is already being shared skips the start and only applies the options
    // below, so the running share is not restarted.
    if (!isSharingObject(model.get())) {
        if (share) {
            if (model->sharingType == kShareSelectTypeCable) {
                if (!share->isCableShareWindowShowing())
                    share->showCableShareTrustWindow();
            } else if (share->isCableShareWindowShowing()) {
                share->closeCableShareTrustWindow();
            }
            if (model->sharingType == kShareSelectTypeCamera)
                share->startShareCurrentCamera(true);
            if (supportCenterShareType_ == kShareSelectModeDesktop ||
                supportCenterShareType_ == kShareSelectModeApplication)
                share->setAutoShareControllerId(share->tmpRequestControlUserId());
        }
        // During a cloud-file hand-over a window goes out under the file's type: type 1 becomes,
        // say, 12, with the window id unchanged. Other kinds keep their own type, so a desktop
        // stays 2.
        int64_t type = model->sharingType;
        if (type == kShareSelectTypeWindow && isDuringFileStorageSharing_)
            type = fileStorageShareType_;
        sendingController->startShareWithWindowID(model->windowID, model->displayID, type, true);
        // The hand-over covers one start; the next window shared from here is a plain window
        // again.
        isDuringFileStorageSharing_ = false;
        if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
            fit->updateUI();
    }
    const bool sound = readAudioShareOption();
    const bool video = readVideoShareOption();
    close();
    // Without sound the options can be applied at once. With sound the audio device may have to be
    // installed first, so the call goes through startAudioShareWithComputerOnly, which applies the
    // options when the device is ready.
    if (!sound || share_select_start::shareSettingType() == share_select_start::kSettingMultiShare)
        sendingController->enableVideoShare(video, sound);
    else
        startAudioShareWithComputerOnly(false);
    if (auto uiMgr = ns::protect(share_select_start::registry()))
        uiMgr->updateProjectModeForOptimizeScreenShare();
}

// --- Computer sound -----------------------------------------------------------------------------------

void KXShareSelectWindowController::startAudioShareWithComputerOnly(bool computerOnly)
{
    // A present device, or no audio manager, leads straight to resetAudioVideoShare. A failed
    // installation ends with an alert, and a fresh one waits on a timer where the plug-in is
    // supported.
    KXConfUIMgr* uiMgr = share_select_start::registry();
    auto audio = ns::protect(uiMgr ? uiMgr->audioMgr() : nullptr);
    KLTimerMgr* timer = KLTimerMgr::shareTimer_1_0();
    // Taken before the installation and not refreshed, so further down it still means that the
    // device was missing on entry and has only just been installed.
    const bool deviceMissing = audio && !audio->isAudioDeviceInstalled();
    if (deviceMissing && !audio->installAudioDevice()) {
        // Without the device no computer sound can be captured: the user is
        // told, and a screen share goes on without it.
        const bool video = !computerOnly && readVideoShareOption();
        if (auto alerts = ns::protect(uiMgr ? uiMgr->alertManager() : nullptr))
            alerts->showNormalAlertWithString(KXBundleHelper::localizedString(kAudioDeviceNotInstalledText));
        if (auto sendingController = ns::protect(video ? share_select_start::sending() : nullptr))
            sendingController->enableVideoShare(true, false);
        return;
    }
    if (deviceMissing && timer && audio->isSupportAudioSharePlugin()) {
        // One wait at a time: a second request during the wait is dropped, and the computerOnly of
        // the first stays in force.
        if (timer->isExistTimer(this, kCheckCoreAudioTimerName))
            return;
        // The system loads a new device a moment after it is installed.
        timer->addTimer(this, kCheckCoreAudioTimerName, KLTimerMgr::kTick_1_0, 15,
                        [weak = ns::weakRef(this), computerOnly](bool* stop) {
                            // The weak reference lets the controller go away during the wait, and
                            // the managers are looked up anew on each tick. A tick that finds no
                            // device leaves stop alone and so waits for the next.
                            auto self = weak.lock();
                            KXConfUIMgr* current = share_select_start::registry();
                            KLAudioMgr* device = current ? current->audioMgr() : nullptr;
                            if (!self || !device || !device->isAudioDeviceInstalled())
                                return;
                            *stop = true;
                            self->resetAudioVideoShare(computerOnly);
                        });
        return;
    }
    resetAudioVideoShare(computerOnly);
}

// The common end of the direct and the timed way. For a screen share it reads the check boxes
// again, possibly after the window has closed, so they must keep their state until then.
void KXShareSelectWindowController::resetAudioVideoShare(bool computerOnly)
{
    auto protect = ns::protect(this);
    if (computerOnly) {
        KLShareMgr* share = share_select_start::shareMgr();
        if (auto audio = ns::protect(share ? share->shareAudioMgr() : nullptr))
            audio->startPureComputerAudioShare();
        return;
    }
    if (auto sendingController = ns::protect(share_select_start::sending()))
        sendingController->enableVideoShare(readVideoShareOption(), readAudioShareOption());
}

// --- Cloud-file hand-over ------------------------------------------------------------------------------

std::string KXShareSelectWindowController::browserBundleIdentifierForKey(const std::string& key)
{
    for (const auto& browser : share_select_start::kBrowserKeys)
        if (key == browser.key)
            return browser.bundleIdentifier;
    return {};
}

std::vector<int> KXShareSelectWindowController::browserProcessIdsForKey(const std::string& key)
{
    // A browser may run as several processes, and their order matters: the window searches below
    // take them in turn and stop at the first that has a match. An unknown key or a browser that
    // is not running gives an empty list.
    std::vector<int> processes;
    const std::string identifier = browserBundleIdentifierForKey(key);
    if (identifier.empty())
        return processes;
    for (const auto& application : ns::Workspace::shared().runningApplicationsWithBundleIdentifier(identifier))
        if (application)
            processes.push_back(application->processIdentifier());
    return processes;
}

const std::string& KXShareSelectWindowController::deepLinkAppName() const
{
    // The static string gives the returned reference something to point at when there is no item.
    // Otherwise it points into the item, so it must not be kept across a change of
    // fileStorageItem_.
    static const std::string none;
    return fileStorageItem_ ? fileStorageItem_->appName : none;
}

void KXShareSelectWindowController::shareWebDeepLinkWithAppName(const std::string& name, const std::string& vendor,
                                                                 bool isFromDeepLink)
{
    // A newer request replaces one that is still waiting, so only the latest is carried out.
    ns::cancelPerforms(this, kShareWebDeepLinkPerform);
    if (!fileStorageItem_)
        fileStorageItem_ = ns::make<KLShareSelectFileStorageItem>();
    fileStorageItem_->appName = name;
    fileStorageItem_->vendor = vendor;
    fileStorageItem_->isFromDeepLink = isFromDeepLink;
    // The browser needs a moment to show the page.
    ns::perform(this, kShareWebDeepLinkPerform, kShareWebDeepLinkDelay,
                [weak = ns::weakRef(this), item = fileStorageItem_] {
                    if (auto self = weak.lock())
                        self->onShareWebDeepLink(item);
                });
}

void KXShareSelectWindowController::onShareWebDeepLink(ns::Ref<KLShareSelectFileStorageItem> item)
{
    auto protect = ns::protect(this);
    if (!item)
        return;
    const int64_t type = shareFileStorageMgr().switchToShareTypeWithVendor(item->vendor);
    if (type == 0) {
        // No service of that vendor: the user picks the file's service.
        isDuringFileStorageSharing_ = false;
        if (shareFileStorageMgr().hasAtLeastOneType()) {
            currentShareSelectType_ = kShareSelectTabFiles;
            showSelections(kShareSelectModeNormal);
            // The segment number is the tab's place in the list: with Files third, the distance is
            // 2. If the list lacks the tab, the selected segment is left as it is.
            const auto files = std::find(shareSelectTypeArray_.begin(), shareSelectTypeArray_.end(), kShareSelectTabFiles);
            if (files != shareSelectTypeArray_.end() && selectTypeButton_)
                selectTypeButton_->setSelectedSegment(std::distance(shareSelectTypeArray_.begin(), files));
        } else {
            showSelections(kShareSelectModeNormal);
        }
        return;
    }
    fileStorageShareType_ = type;
    fileStorageBrowserProcesses_ = browserProcessIdsForKey(item->appName);

    // The window list opens on Basic, where the browser's windows are.
    currentShareSelectType_ = kShareSelectTabBasic;
    if (selectTypeButton_)
        selectTypeButton_->setSelectedSegment(0);
    showSelections(kShareSelectModeNormal);
    // Set once the window shows: until it closes, a window shared passes the
    // cloud file's type.
    isDuringFileStorageSharing_ = true;

    // A browser window found on a web page's request is only preselected:
    // the share starts when the user confirms it.
    long preferred = -1;
    // Process order comes before list order: with processes 300 and 200, the first fitting window
    // of 300 wins even if one of 200 stands earlier. A window 600 high fits; one of 40, or of
    // exactly 50, does not. The entries of models_ are dereferenced untested, so the list must
    // hold no nulls.
    if (!item->isFromDeepLink && !fileStorageBrowserProcesses_.empty()) {
        for (int process : fileStorageBrowserProcesses_) {
            for (size_t i = 0; i < models_.size() && preferred < 0; ++i) {
                const auto& model = models_[i];
                if (model->sharingType == kShareSelectTypeWindow && model->PID == process && !model->windowName.empty() &&
                    model->frame.size.height > share_select_start::kMinimumBrowserWindowHeight)
                    preferred = static_cast<long>(i);
            }
            if (preferred >= 0)
                break;
        }
    }
    selectHandOverItem(*item, preferred);
}

// Picks the item to preselect, best match first. A web page's request takes preferred, then the
// first titled window of any application. A deep link takes the first titled window of the
// browser's processes, whatever its height. If nothing matches, the first item in the list is
// taken.
void KXShareSelectWindowController::selectHandOverItem(const KLShareSelectFileStorageItem& item, long preferred)
{
    if (!collectionView_)
        return;
    long index = preferred;
    const auto isTitledWindow = [](const KXShareSelectWindowModel& model) {
        return model.sharingType == kShareSelectTypeWindow && !model.windowName.empty();
    };
    if (index < 0 && !item.isFromDeepLink) {
        for (size_t i = 0; i < models_.size() && index < 0; ++i)
            if (isTitledWindow(*models_[i]))
                index = static_cast<long>(i);
    }
    if (index < 0 && item.isFromDeepLink) {
        for (int process : fileStorageBrowserProcesses_) {
            for (size_t i = 0; i < models_.size() && index < 0; ++i)
                if (isTitledWindow(*models_[i]) && models_[i]->PID == process)
                    index = static_cast<long>(i);
            if (index >= 0)
                break;
        }
    }
    // The sign is tested before the cast, since -1 as size_t would be a huge number. An index past
    // the end also becomes 0, and an empty list leaves the selection untouched.
    if (index < 0 || static_cast<size_t>(index) >= models_.size()) {
        if (models_.empty())
            return;
        index = 0;
    }
    collectionView_->setSelectionIndexes(ns::IndexSet(static_cast<size_t>(index)));
    updateShareButton();
    updateCheckBoxForSelect();
}
