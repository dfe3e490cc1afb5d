// KLLyceonInteractionMgr: what goes to the partner application.
#include "home/KLLyceonInteractionMgr.h"
#include "home/KLLyceonURL.h"

#include "frame/KXCVPTUIHelper.h"
#include "frame/PTAppSinkNotifications.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Workspace.h"
#include "rnx/Logging.h"

#include <map>

namespace {

using lyceonurl::Pairs;

// Gates meetingStatusChanged and requestTokenFromLyceon by build edition. The event reports
// further down ask isLyceonInstalled instead, so a build can pass one test and fail the other.
bool lyceonMeetingEdition()
{
    return KLProductBuildMgr::isBuildForLyceonMeeting() || KLProductBuildMgr::isBuildForLyceonMeetingDev() ||
           KLProductBuildMgr::isBuildForDQMR() || KLProductBuildMgr::isBuildForFernwickMeetingRoom() ||
           KLProductBuildMgr::isBuildForBravane();
}

// A code missing from the table gives the fallback word rather than an error, so a new code in the
// client still produces a reply.
std::string wordFor(const std::map<int64_t, const char*>& table, int64_t code, const char* otherwise)
{
    auto found = table.find(code);
    return found == table.end() ? otherwise : found->second;
}

// A number in a user-info entry as decimal text.
std::string decimalOf(const ns::Value& value)
{
    return std::to_string(value.toInt64());
}

} // namespace

// --- Sending ---------------------------------------------------------------------------------

bool KLLyceonInteractionMgr::isLyceonURLSupported()
{
    // Only the partner itself may receive what the client tells it: another
    // application that claimed the scheme would learn meeting numbers.
    const auto handlers = ns::Workspace::shared().applicationsToOpenURL(lyceonurl::kReplyScheme);
    // The emptiness test has to come first because front() needs an element. Only the first
    // application in the list counts: a partner listed second gets no replies.
    return !handlers.empty() && handlers.front().bundleIdentifier == kLyceonPartnerBundleIdentifier;
}

// Last gate before a URL leaves the client. True means that the workspace accepted the URL, not
// that the partner acted on it.
bool KLLyceonInteractionMgr::callLyceonURIScheme(const std::string& url)
{
    // The handler is looked up again for each reply, so a change of the scheme's owner takes
    // effect at the next call. While isExitingByAPI_ is set, no reply goes out.
    if (url.empty() || isExitingByAPI_ || !isLyceonURLSupported())
        return false;
    ns::Error error;
    if (ns::Workspace::shared().openURL(url, &error))
        return true;
    // The warning leaves out the URL, which can carry a meeting number.
    logging::LogMessage("Lyceon", __LINE__, logging::LOG_WARNING) << "Partner reply not opened.";
    return false;
}

// The reports in this file all end here. buildReply percent-encodes keys and values, so callers
// pass them raw; encoding them beforehand would encode them twice.
bool KLLyceonInteractionMgr::sendReply(const std::string& path, const Pairs& parameters)
{
    return callLyceonURIScheme(lyceonurl::buildReply(path, parameters));
}

bool KLLyceonInteractionMgr::reportErrorToLyceon(const std::string& errorType, const std::string& action,
                                                 const std::string& reason)
{
    return sendReply("error", {{"ErrorType", errorType}, {"Action", action}, {"Reason", reason}});
}

// The reply has InMeeting and id in any case; RoomConnector joins them only for a running meeting
// with H.323 enabled and a gateway known.
bool KLLyceonInteractionMgr::reportMeetingStatetoLyceon(const std::string& meetingNumber, const std::string& inMeeting)
{
    Pairs parameters = {{"InMeeting", inMeeting}, {"id", meetingNumber}};
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // The comparison is with the exact text "true", which meetingStatusChanged passes; another
    // spelling would silently drop RoomConnector.
    if (util && inMeeting == "true" && util->isH323Enabled()) {
        std::string callIn, gateway, tollFree;
        int32_t phoneId = 0;
        int64_t accessCode = 0;
        // Of the five values filled in here only the gateway is used; the others exist because the
        // call needs somewhere to write them.
        util->getTeleConfInfoWithCallinNo(callIn, gateway, phoneId, accessCode, tollFree);
        if (!gateway.empty()) {
            std::string joined;
            for (char c : gateway) {
                // Each semicolon in the gateway list is replaced by the letters "or" without
                // spaces, so "gw1;gw2" is sent as "gw1orgw2".
                if (c == ';')
                    joined += "or";
                else
                    joined.push_back(c);
            }
            parameters.emplace_back("RoomConnector", joined);
        }
    }
    return sendReply("meetingState", parameters);
}

void KLLyceonInteractionMgr::meetingStatusChanged(const std::string& meetingNumber, bool inMeeting)
{
    if (lyceonMeetingEdition())
        reportMeetingStatetoLyceon(meetingNumber, inMeeting ? "true" : "false");
}

bool KLLyceonInteractionMgr::reportMeetingCmdRetToLyceon(const std::string& result)
{
    // The core's result is "key=value&..." text; each part is encoded on its
    // own so that the partner reads back exactly the core's values.
    Pairs parameters;
    size_t start = 0;
    // For "a=1&&b" (6 characters) the pieces are "a=1", an empty one that is skipped, and "b",
    // giving a=1 and b with an empty value. The last piece sets end to 6 and start to 7, which
    // ends the loop.
    while (start <= result.size()) {
        size_t end = result.find('&', start);
        // Without this, end + 1 would wrap npos round to 0 and the loop would start over for ever.
        if (end == std::string::npos)
            end = result.size();
        const std::string piece = result.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        const size_t equals = piece.find('=');
        // Only the first "=" separates, so "k=a=b" keeps "a=b" as its value. Without any "=",
        // substr takes the whole piece as the key. Nothing is decoded here: a "%" in the core's
        // text is sent as "%25" and comes back as "%".
        parameters.emplace_back(piece.substr(0, equals), equals == std::string::npos ? "" : piece.substr(equals + 1));
    }
    return sendReply("meetingCmdRet", parameters);
}

// The second argument is accepted but not sent; the partner sees only the state.
bool KLLyceonInteractionMgr::reportUserStateToLyceon(const std::string& state, const std::string&)
{
    return sendReply("userState", {{"status", state}});
}

// Checks for the partner itself, although onWaitingForHost has done so already, because it can
// also be called directly with a number as text.
void KLLyceonInteractionMgr::reportWaitingForHost(const std::string& meetingNumber)
{
    if (KLProductBuildMgr::isLyceonInstalled())
        sendReply("conferenceState", {{"JoiningBeforeHost", "true"}, {"ID", meetingNumber}});
}

bool KLLyceonInteractionMgr::openLyceonAddParticipantsDialog(const std::string& meetingID)
{
    // Tested ahead of sendReply's own check so that the client is not asked to leave full screen
    // when no partner could show the dialog.
    if (!isLyceonURLSupported())
        return false;
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PTRequestConfExitFullScreen);
    return sendReply("addParticipants", {{"id", meetingID}});
}

// With no parameters buildReply leaves out the "?" as well, so the URL ends with the path.
bool KLLyceonInteractionMgr::requestLyceonLoginCredential()
{
    return sendReply("authenticate", {});
}

bool KLLyceonInteractionMgr::requestTokenFromLyceon()
{
    // The && stops in other editions before anything is sent, and the caller gets false.
    return lyceonMeetingEdition() && requestLyceonLoginCredential();
}

bool KLLyceonInteractionMgr::requestLyceonToExit()
{
    // callLyceonURIScheme would refuse during an exit by API too; testing the flag here ends the
    // call before the installation check.
    if (isExitingByAPI_ || !KLProductBuildMgr::isLyceonInstalled())
        return false;
    return sendReply("exit", {});
}

// An action takes precedence over a tab, and with neither, or without a screen, nothing is sent.
// "main" with "Activate" ends in display?Screen=main&Action=Activate.
bool KLLyceonInteractionMgr::displayLyceon(const std::string& screen, const std::string& action,
                                           const std::string& tab)
{
    if (screen.empty())
        return false;
    if (!action.empty())
        return sendReply("display", {{"Screen", screen}, {"Action", action}});
    if (!tab.empty())
        return sendReply("display", {{"Screen", screen}, {"Tab", tab}});
    return false;
}

bool KLLyceonInteractionMgr::activateLyceonApp() { return displayLyceon("main", "Activate", ""); }
bool KLLyceonInteractionMgr::displayLyceonWhenLaunch() { return displayLyceon("main", "StartLyceonMeeting", ""); }
bool KLLyceonInteractionMgr::displayLyceonWhenLoggedIn() { return displayLyceon("main", "LoggedIn", ""); }
bool KLLyceonInteractionMgr::displayLyceonWhenMeetingEnded() { return displayLyceon("main", "MeetingEnded", ""); }
bool KLLyceonInteractionMgr::displayLyceonWhenTrayIconClicked() { return displayLyceon("main", "TrayIconClicked", ""); }
// The settings calls leave the action empty, since a non-empty one would make displayLyceon ignore
// the tab. "meeting" here and "Meetings" below are two distinct words, sent in exactly this case.
bool KLLyceonInteractionMgr::displayLyceonGeneralSettings() { return displayLyceon("settings", "", "meeting"); }
bool KLLyceonInteractionMgr::displayLyceonAudioSettings() { return displayLyceon("settings", "", "audio"); }
bool KLLyceonInteractionMgr::displayLyceonVideoSettings() { return displayLyceon("settings", "", "video"); }
bool KLLyceonInteractionMgr::displayLyceonMeetingsSettings() { return displayLyceon("settings", "", "Meetings"); }

// --- Event reports ---------------------------------------------------------------------------

void KLLyceonInteractionMgr::confFailedNotification(const ns::Notification& notification)
{
    if (!KLProductBuildMgr::isLyceonInstalled())
        return;
    const ns::Value& code = notification[kNoti_Conf_Param];
    // The error number only has to be present; its value is not sent. The word is chosen from the
    // conference parameter alone.
    if (code.isNil() || notification[kNoti_Conf_ErrorNumber].isNil())
        return;
    // Several codes may share a word: 3, 6 and 11 all become Server_Error. A code not listed, such
    // as 7, is reported as Error_Unknown.
    static const std::map<int64_t, const char*> reasons = {
        {1, "Network_Error"},      {3, "Server_Error"},   {6, "Server_Error"},
        {11, "Server_Error"},      {8, "Meeting_Not_Exist"}, {9, "Meeting_Full"},
        {12, "Meeting_Locked"},    {13, "In_Another_Meeting"},
    };
    reportErrorToLyceon("joinMeetingError", "join", wordFor(reasons, code.toInt64(), "Error_Unknown"));
}

void KLLyceonInteractionMgr::pairCodeStatusChanged(const ns::Notification& notification)
{
    if (!KLProductBuildMgr::isLyceonInstalled())
        return;
    // Result 3021 is sent as pairing_invalid_pairingcode, while an unlisted 3002 becomes
    // pairing_failed. The meeting id goes along in both cases.
    static const std::map<int64_t, const char*> results = {
        {0, "pairing_success"},
        {3001, "pairing_meeting_not_exist"},
        {3021, "pairing_invalid_pairingcode"},
        {3022, "pairing_no_privilege"},
    };
    sendReply("pairingRet", {{"result", wordFor(results, notification["result"].toInt64(), "pairing_failed")},
                             {"id", decimalOf(notification["meetingID"])}});
}

void KLLyceonInteractionMgr::h323CalloutStatusChanged(const ns::Notification& notification)
{
    if (!KLProductBuildMgr::isLyceonInstalled())
        return;
    // These codes are separate from those in onCalloutStatusChanged: 1 means callout_ring here but
    // calling there, so the tables cannot be merged.
    static const std::map<int64_t, const char*> words = {
        {0, "callout_success"}, {1, "callout_ring"}, {2, "callout_timeout"}};
    sendReply("calloutRet", {{"status", wordFor(words, notification["param"].toInt64(), "callout_failed")}});
}

void KLLyceonInteractionMgr::onCalloutStatusChanged(const ns::Notification& notification)
{
    if (!KLProductBuildMgr::isLyceonInstalled())
        return;
    const int64_t status = notification["param"].toInt64();
    // Status 0 is not reported. Without this return it would miss the table and reach the partner
    // as other_fail, the word that an unlisted 7 gets.
    if (status == 0)
        return;
    static const std::map<int64_t, const char*> words = {
        {1, "calling"},          {2, "ringing"},     {3, "accept"},       {4, "busy"},
        {5, "not_available"},    {6, "user_hangup"}, {8, "join_success"}, {9, "timeout"},
        {10, "start_cancel"},    {11, "call_canceled_success"},           {12, "call_canceled_fail"},
    };
    sendReply("dialOutRet", {{"status", wordFor(words, status, "other_fail")}});
}

void KLLyceonInteractionMgr::onWaitingForHost(const ns::Notification& notification)
{
    if (KLProductBuildMgr::isLyceonInstalled())
        reportWaitingForHost(decimalOf(notification["meetingID"]));
}

void KLLyceonInteractionMgr::onKeloWillTerminate(const ns::Notification&)
{
    // The result is dropped: when the exit was itself requested through the API, the call returns
    // false and the partner is not told to exit.
    requestLyceonToExit();
}

// Common part of the three device reports below, which differ only in the kind sent as "Type". A
// notification without a device id sends nothing.
bool KLLyceonInteractionMgr::reportDeviceChange(const ns::Notification& notification, const char* kind)
{
    const ns::Value& id = notification[kParam_Device_Id];
    if (notification.userInfo().empty() || id.isNil())
        return false;
    return sendReply("changeDeviceNotification", {{"Type", kind}, {"id", id.toString()}});
}

void KLLyceonInteractionMgr::reportChangeMeetingVideoCaptureDevice(const ns::Notification& notification)
{
    reportDeviceChange(notification, "videoCaptureDevice");
}

void KLLyceonInteractionMgr::reportChangeMeetingAudioPlaybackDevice(const ns::Notification& notification)
{
    reportDeviceChange(notification, "audioPlaybackDevice");
}

void KLLyceonInteractionMgr::reportChangeMeetingAudioCaptureDevice(const ns::Notification& notification)
{
    reportDeviceChange(notification, "audioCaptureDevice");
}
