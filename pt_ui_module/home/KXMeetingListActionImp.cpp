/*
 * Carries out what the user picks for an entry of the meeting list: starting, joining, editing,
 * deleting, copying, or opening a recording. Each action looks up the shared adapter it needs when
 * it runs and passes the number, ID or path on, doing nothing with an adapter that is absent.
 * Copying also fills the pasteboard and shows a notice. The delayed notice is the only work that
 * outlasts a call; it is filed under this object and a fixed name, so that cleanup and the
 * destructor can cancel it.
 */
#include "home/KXMeetingListActionImp.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLPTAlertMgr.h"
#include "updates/PTTranscodeLauncher.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/FileManager.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/Workspace.h"

namespace {

constexpr char kListActionTipPerform[] = "showInvitationCopiedTip";
// The information icon of a notice.
constexpr int32_t kListActionTipInformation = 0;

// Takes a localization key, not finished text. Without the shared helper the notice is dropped,
// but the copy has still been made.
void showListActionTip(const char* key)
{
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->requestPoppingUpTipName(std::nullopt, KXBundleHelper::localizedString(key), kListActionTipInformation);
}

void putOnPasteboard(const std::string& text)
{
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    // Clearing first removes every form of the earlier content, so no old data stays beside the
    // new text.
    pasteboard.clearContents();
    pasteboard.setString(text);
}

KXMeetingHelperAdapter* listActionMeetings()
{
    return KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
}

} // namespace

KXMeetingListActionImp::~KXMeetingListActionImp()
{
    // Without a name this cancels everything pending for the object, whereas cleanup cancels only
    // the notice.
    ns::cancelPerforms(this);
}

void KXMeetingListActionImp::onStartMeeting(int64_t meetingNumber)
{
    if (KXMeetingHelperAdapter* meetings = listActionMeetings())
        meetings->startMeeting(meetingNumber);
}

void KXMeetingListActionImp::onEditMeeting(int64_t meetingNumber)
{
    KXMeetingHelperAdapter* meetings = listActionMeetings();
    ns::Ref<KXMeetingItemAdapter> meeting = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
    // A meeting can only be found through the adapter, so a non-null meeting also proves that
    // meetings is usable below.
    if (meeting && meeting->isWebinarMeeting()) {
        meetings->editWebinar(meetingNumber);
        return;
    }
    // Other meetings would go to the loader's edit controller, which this
    // module does not have: the Meetings tab edits them through the main
    // window instead.
}

void KXMeetingListActionImp::onDeleteMeeting(int64_t meetingNumber)
{
    if (KXMeetingHelperAdapter* meetings = listActionMeetings())
        meetings->deleteMeeting(meetingNumber);
}

void KXMeetingListActionImp::onCopyMeetingID(int64_t meetingNumber)
{
    putOnPasteboard(std::to_string(meetingNumber));
    KXMeetingHelperAdapter* meetings = listActionMeetings();
    // The test for 0 keeps an absent number from matching a personal number that is also 0.
    // Without the adapter the plain meeting ID notice is shown.
    const bool isPMI = meetings && meetingNumber != 0 && meetings->getPMIMeetingNumber() == meetingNumber;
    showListActionTip(isPMI ? kPMICopiedTip : kMeetingIDCopiedTip);
}

void KXMeetingListActionImp::onCopyURL(int64_t meetingNumber)
{
    KXMeetingHelperAdapter* meetings = listActionMeetings();
    ns::Ref<KXMeetingItemAdapter> meeting = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
    // An unknown meeting has no invitation: the pasteboard stays as it
    // was and no notice claims a copy.
    if (!meeting)
        return;
    putOnPasteboard(meeting->getInviteEmailContentWithTime());
    // Cancelling first means that two copies in quick succession give one notice, timed from the
    // second.
    ns::cancelPerforms(this, kListActionTipPerform);
    ns::perform(this, kListActionTipPerform, kInvitationTipDelay, [] { showListActionTip(kInvitationCopiedTip); });
}

void KXMeetingListActionImp::onDeleteHistory(int64_t historyID)
{
    if (KXMeetingHelperAdapter* meetings = listActionMeetings())
        meetings->deleteHistory(historyID);
}

void KXMeetingListActionImp::onJoinMeeting(int64_t meetingNumber)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // A missing profile does not stop the join; only a missing app adapter does.
    if (app)
        app->joinMeetingByNumber(meetingNumber, profile ? profile->getUserName() : std::string(), std::string());
}

void KXMeetingListActionImp::onJoinMeetingByVanityMeetingID(const std::string& vanityID)
{
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->joinMeetingByVanityMeetingID(vanityID, std::string());
}

// More than a query: a missing file also raises an alert that closes by itself, so call it only in
// answer to a user's action.
bool KXMeetingListActionImp::recordingExists(const std::string& path)
{
    if (ns::FileManager::defaultManager().fileExists(path))
        return true;
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showAlertWithInfoAutoCloseTime(KXBundleHelper::localizedString(kMissingFileAlert),
                                               kMissingFileAlertSeconds);
    return false;
}

void KXMeetingListActionImp::onPlayRecording(const std::string& path)
{
    // The empty path is tested first, so an entry without a recording ends quietly, with no alert.
    if (path.empty() || !recordingExists(path))
        return;
    PTTranscodeLauncher::launchTranscodeAppWithFileName(path, true);
}

void KXMeetingListActionImp::onRevealRecording(const std::string& path)
{
    if (path.empty() || !recordingExists(path))
        return;
    ns::Workspace::shared().activateFileViewerSelectingURLs({path});
}

void KXMeetingListActionImp::cleanup()
{
    // May be called repeatedly. A later copy of an invitation would schedule a new notice.
    ns::cancelPerforms(this, kListActionTipPerform);
}
