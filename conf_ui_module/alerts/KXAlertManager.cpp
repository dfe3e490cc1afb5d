/*
 * Creates the meeting's alerts, holds on to them and acts on the buttons the user presses. Some
 * are KXAlert objects held in members, and those given this manager as delegate report back by
 * type and tag through buttonDidClickedWithAlertType. Others are ns::Alert sheets kept in alerts_
 * by kind, which only inform and have one button. The close-other-meeting and sign-in alerts are
 * built once and shown again, whereas the plain notice is rebuilt on each call. cleanUp moves the
 * alerts out of their members, so a later show call builds new ones.
 */
#include "alerts/KXAlertManager.h"

#include "Audio/KLCloseAudioWithoutJoinWindowController.h"

#include "KCommonUI/KLAlertPanel.h"

#include "frame/entry/KLConfEventLog.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLClaimHostWindowController.h"
#include "participants/KLRenameWindowController.h"
#include "participants/KXMuteAllWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "av/CaptureDevice.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Alert.h"
#include "ns/Format.h"
#include "ns/Window.h"

namespace {

constexpr const char* kNoHostText = "This meeting will end in %d minutes because the host has not joined";
constexpr const char* kCloseOtherMeetingText =
    "You have a meeting that is currently in-progress. Please end it to start a new meeting.";
constexpr const char* kJoinTheMeetingTitle = "LN_Join_The_Meeting_87404";
constexpr const char* kJoinInfo = "LN_Join_Info_87404";
constexpr const char* kJoinAsGuest = "LN_Join_As_Guest_87404";
// The event record of "Sign In to Join".
constexpr int32_t kSignInEvent = 39;
constexpr int32_t kSignInSubEvent = 40;

} // namespace

KXAlertManager::~KXAlertManager()
{
    // The list copies the references, so each alert stays alive through its own cleanUp. Members
    // already emptied by the manager's cleanUp are skipped.
    for (const auto& alert : {normalAlert_, closeOtherMeetingAlert_, signToJoinAlert_, meetingLockedAlert_,
                              spotlightUnmutedAlert_, multi2SingleShareAlert_}) {
        if (alert)
            alert->cleanUp();
    }
    if (muteAllAlert_)
        muteAllAlert_->cleanUp();
    if (closeAudioWithoutJoinAlert_)
        closeAudioWithoutJoinAlert_->cleanUp();
    if (claimHostAlert_)
        claimHostAlert_->cleanUp();
    if (renameAlert_)
        renameAlert_->cleanUp();
}

void KXAlertManager::showNormalAlertWithString(const std::optional<std::string>& text)
{
    // No value means no notice, but an empty string still brings up an alert.
    if (!text)
        return;
    // One alert serves every plain notice: a new one replaces what it showed.
    if (normalAlert_)
        normalAlert_->cleanUp();
    normalAlert_ = ns::make<KXAlert>();
    normalAlert_->setType(kNormalAlertType);
    normalAlert_->setAlertContent(*text);
    // No delegate is set on this alert, since OK asks for nothing further.
    normalAlert_->addButton(KXBundleHelper::localizedString("OK"), KXAlert::kFirstButtonTag, true);
    normalAlert_->showAlert();
}

void KXAlertManager::showUnsupportScreenShare()
{
    const bool webinar = KXConfHelper::sharedConfHelper()->isWebinar();
    showNormalAlertWithString(KXBundleHelper::localizedString(webinar ? "LN_Webinar_Unsupport_Screen_Share_71228"
                                                                      : "LN_Meeting_Unsupport_Screen_Share_71228"));
}

void KXAlertManager::showNoHostAlert(int minutes)
{
    // The lookup needs the text with its %d still in place, because that string is the key. The
    // number goes in afterwards, so a translation can place it where it likes.
    showNormalAlertWithString(ns::str::formatv(KXBundleHelper::localizedString(kNoHostText), int64_t(minutes)));
}

void KXAlertManager::showCloseOtherMeetingAlert()
{
    // Built on the first call only, so the texts localised then are the ones later calls show.
    if (!closeOtherMeetingAlert_) {
        closeOtherMeetingAlert_ = ns::make<KXAlert>();
        closeOtherMeetingAlert_->setType(kCloseOtherMeetingAlertType);
        closeOtherMeetingAlert_->setDelegate(this);
        closeOtherMeetingAlert_->setAlertContent(KXBundleHelper::localizedString(kCloseOtherMeetingText));
        closeOtherMeetingAlert_->addButton(KXBundleHelper::localizedString("End Other Meeting"),
                                           KXAlert::kFirstButtonTag, true);
        closeOtherMeetingAlert_->addButton(KXBundleHelper::localizedString("Cancel"), KXAlert::kSecondButtonTag,
                                           false);
    }
    closeOtherMeetingAlert_->showAlert();
    if (ns::Window* window = closeOtherMeetingAlert_->window())
        window->center();
}

void KXAlertManager::showLoginToJoinMeetingAlert()
{
    if (!signToJoinAlert_) {
        signToJoinAlert_ = ns::make<KXAlert>();
        signToJoinAlert_->setType(kSignToJoinAlertType);
        signToJoinAlert_->setDelegate(this);
        signToJoinAlert_->setTitle(KXBundleHelper::localizedString(kJoinTheMeetingTitle));
        signToJoinAlert_->setAlertContent(KXBundleHelper::localizedString(kJoinInfo));
        // These three tags are the cases of the switch in signToJoinAnswered; a button with a tag
        // missing there would do nothing.
        signToJoinAlert_->addButton(KXBundleHelper::localizedString("Sign In to Join"), kSignInTag, true);
        signToJoinAlert_->addButton(KXBundleHelper::localizedString(kJoinAsGuest), kJoinAsGuestTag, false);
        signToJoinAlert_->addButton(KXBundleHelper::localizedString("Leave"), kLeaveTag, false);
    }
    signToJoinAlert_->showAlert();
}

// Routes an answer to its handler by alert type. participantAlertAnswered gets the first look and
// ends the routing when it returns true. After that one type at a time is tested, and a type
// nobody claims is dropped.
void KXAlertManager::buttonDidClickedWithAlertType(int type, int tag)
{
    // An answer can make the user leave the meeting, which may release this manager; the reference
    // keeps it alive until the handler returns.
    auto protect = ns::protect(this);
    if (participantAlertAnswered(type, tag))
        return;
    if (type == kSignToJoinAlertType) {
        signToJoinAnswered(tag);
        return;
    }
    if (type == kMulti2SingleShareAlertType) {
        multi2SingleShareAnswered(tag);
        return;
    }
    if (type == kHostAskUnmuteAlertType) {
        hostAskUnmuteAnswered(tag);
        return;
    }
    if (type == kShareLockedAlertType) {
        shareLockedAnswered();
        return;
    }
    if (type == kStopOtherShareAlertType) {
        stopOtherShareAnswered(tag);
        return;
    }
    // A whole range of types shares one handler, which therefore gets the type as well as the tag.
    if (type >= kFirstRequestControlAlertType && type <= kLastRequestControlAlertType) {
        requestControlAnswered(type, tag);
        return;
    }
    if (type != kCloseOtherMeetingAlertType)
        return;
    // The first button ends the other meeting. Any other tag falls through and leaves this one,
    // with no further question.
    if (tag == KXAlert::kFirstButtonTag) {
        if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
            api->ConfCommand(kCloseOtherMeetingCommand, 0);
        return;
    }
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->leaveConfWithoutConfirm();
}

void KXAlertManager::signToJoinAnswered(int tag)
{
    switch (tag) {
    case kSignInTag:
        if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
            api->SignInToJoin();
        // Logged for the button press itself, whether or not the core interface was there to call.
        KLConfEventLog::eventLogWithType(KLConfEventLog::kClientType, KLConfEventLog::kLocation, kSignInEvent,
                                         kSignInSubEvent, ns::Value(0));
        break;
    case kJoinAsGuestTag:
        if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
            api->JoinAsGuest();
        break;
    case kLeaveTag:
        if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
            registry->onLeaveConference(false);
        break;
    default:
        break;
    }
}

void KXAlertManager::showDeviceAuthorizedAlert(const std::string& mediaType)
{
    // Any media type other than video gets the microphone text.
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

// An alert stays in alerts_ after the user has dismissed it, so finding an entry is not enough;
// isRunning decides.
ns::Alert* KXAlertManager::showingAlert(Kind kind) const
{
    const auto it = alerts_.find(kind);
    return it != alerts_.end() && it->second->isRunning() ? it->second.get() : nullptr;
}

void KXAlertManager::showAlert(Kind kind, const std::string& message, const std::string& informative)
{
    // A repeat while the same kind is still up is dropped along with its text. Once that alert has
    // ended, a new one takes over its entry.
    if (showingAlert(kind))
        return;
    auto alert = ns::make<ns::Alert>();
    alert->setMessageText(message);
    if (!informative.empty())
        alert->setInformativeText(informative);
    alert->addButtonWithTitle(KXBundleHelper::localizedString("LN_OK"));
    // Stored before the sheet begins, so showingAlert and closeAlert can find it from then on; the
    // map's reference also outlives the local one.
    alerts_[kind] = alert;
    auto protect = ns::protect(this);
    alert->beginSheetModalForWindow(KXConfUIMgr::sharedMainWindow(), [](int64_t) {});
}

// Forgets the alert of this kind, and ends its sheet if it is still up. An alert the user has
// already dismissed only loses its entry.
void KXAlertManager::closeAlert(Kind kind)
{
    const auto it = alerts_.find(kind);
    if (it == alerts_.end())
        return;
    // Erasing the entry destroys the map's reference, and the alert is still used below, so a
    // local one is taken first.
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
    for (auto* alert : {&normalAlert_, &closeOtherMeetingAlert_, &signToJoinAlert_, &commonAlert_, &meetingLockedAlert_,
                        &spotlightUnmutedAlert_, &multi2SingleShareAlert_, &shareLockedAlert_,
                        &stopOtherShareAlert_}) {
        // Moving the reference out empties the member before the alert's cleanUp runs, so a call
        // back into the manager does not find it there, and a second cleanUp skips it.
        if (auto held = std::move(*alert))
            held->cleanUp();
    }
    // closeAlert erases the entry whether or not the alert is running, so the map shrinks on each
    // pass and the loop ends. Taking begin() afresh avoids holding an iterator across the erase.
    while (!alerts_.empty())
        closeAlert(alerts_.begin()->first);
    releaseLeaveBOAlert();
    if (auto muteAll = std::move(muteAllAlert_))
        muteAll->cleanUp();
    if (auto noAudio = std::move(closeAudioWithoutJoinAlert_))
        noAudio->cleanUp();
    if (auto participant = std::move(participantAlert_))
        participant->cleanUp();
    if (auto claimHost = std::move(claimHostAlert_))
        claimHost->cleanUp();
    if (auto rename = std::move(renameAlert_))
        rename->cleanUp();
    stopOtherShareItem_ = nullptr;
    if (auto panel = std::move(unableScreenRecordingAlert_))
        panel->cleanUp();
}
