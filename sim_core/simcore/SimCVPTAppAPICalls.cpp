// The simulated core: calls, meetings and joining.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"
#include "simcore/SimMeetingAnswers.h"
#include "core/InvitationItem.h"

#include <string>

namespace simcore {

namespace {

// Call status while in a meeting.
constexpr uint32_t kSimCallStatusInMeeting = 2;

ns::Value simCallText(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text));
}

// Widens to 64 bits so that meeting numbers, which are int64_t, and the int32_t arguments can
// share one helper without losing digits.
ns::Value simCallInt(int64_t value)
{
    return ns::Value(value);
}

// Keeps the order of the list. An empty list becomes an empty array, so the recorded call has the
// same number of arguments either way.
ns::Value simCallTexts(const std::vector<Rnx::CStringT<char>>& texts)
{
    ns::Array values;
    for (const auto& text : texts)
        values.push_back(simCallText(text));
    return values;
}

// Hands over the pointers through pointerValue and reads none of the buddies' fields here. A
// recorded call thus tells which objects were passed, not who they were.
ns::Value simCallBuddies(const std::vector<ICVBuddyItem*>& buddies)
{
    ns::Array values;
    for (const ICVBuddyItem* buddy : buddies)
        values.push_back(pointerValue(buddy));
    return values;
}

// Uses the same field order as the rows in simSipRoomDevices and the indexes in
// simFillRoomDevices. If the order changes, all three have to change together.
ns::Value simRoomDeviceFields(const roomdevice_s& device)
{
    return ns::Array{simCallText(device.strName), simCallText(device.strIP), simCallText(device.strE164Num),
                     simCallInt(device.nType), simCallInt(device.nEncrypt)};
}

// The simulated room systems: [name, ip, e164, type, encrypt].
ns::Array simSipRoomDevices()
{
    return ns::Array{ns::Array{"Board Room", "192.0.2.10", "", 1, 2},
                     ns::Array{"Huddle Room", "", "4155550123", 2, 1}};
}

// Appends to the caller's list and does not clear it, so devices already in it stay in front of
// the new ones. An empty array is still success: it returns true and adds nothing.
bool simFillRoomDevices(const ns::Value& answer, std::vector<roomdevice_s>& devices)
{
    // Checked before anything is added, so a false result leaves the list as it was.
    if (!answer.isArray())
        return false;
    for (const ns::Value& fields : answer.arrayValue()) {
        // A new device for each row, so no field of one row can carry over into the next.
        roomdevice_s device;
        device.strName = fields.at(0).toString();
        device.strIP = fields.at(1).toString();
        device.strE164Num = fields.at(2).toString();
        device.nType = fields.at(3).toInt32();
        device.nEncrypt = fields.at(4).toInt32();
        devices.push_back(device);
    }
    return true;
}

// A join answered by the table ({"result", "error"}); false when none is set.
bool simAnsweredJoin(SimCore& core, int base, int slot, int32_t& error, int32_t& result)
{
    // The default is an empty value, which is no dictionary, so "nothing set" and "set to
    // something else" look alike: after a plain number in the slot, the demo rules still decide.
    // In that case error and result are left untouched.
    const ns::Value answer = core.answerFor(SimCVPTAppAPI::kInterface, base, slot, ns::Value());
    if (!answer.isDict())
        return false;
    error = answer["error"].toInt32();
    result = answer["result"].toInt32();
    return true;
}

} // namespace

// The demo rules behind the joins by number, by vanity name and from the icon tray, and behind
// SwitchMeeting. It sets error on each path, returns true only for a join that worked, and is the
// place in this code where a meeting becomes the active one.
bool SimCVPTAppAPI::joinDemoMeeting(int32_t& error, int64_t meetingNumber, const Rnx::CStringT<char>& password)
{
    // The personal meeting is let in without a look at the password. The scheduled one compares it
    // and reports kJoinErrorWrongPassword on a mismatch. Any other number is reported as
    // kJoinErrorNoMeeting, whatever the password.
    if (meetingNumber == kDemoPersonalMeetingNumber) {
        error = 0;
    } else if (meetingNumber == kDemoScheduledMeetingNumber) {
        error = password == kDemoScheduledMeetingPassword ? 0 : kJoinErrorWrongPassword;
    } else {
        error = kJoinErrorNoMeeting;
    }
    // Leaves before any state changes, so a failed join does not disturb a meeting that is already
    // active.
    if (error != 0)
        return false;
    // The getters for call status, call id, meeting number and meeting id derive their defaults
    // from this field, with 0 meaning no meeting. It is set before the meeting answers are told,
    // so state read during that step already shows the new number.
    activeMeetingNumber_ = meetingNumber;
    core_.meetingAnswers().joinMeeting(meetingNumber);
    return true;
}

// --- Call state ---------------------------------------------------------------------

void SimCVPTAppAPI::EnergizeIdleProcess()
{
    core_.recorder().recordNamed(kInterface, 1, 114, "EnergizeIdleProcess", {});
}

uint32_t SimCVPTAppAPI::GetCallStatus()
{
    core_.recorder().recordNamed(kInterface, 3, 0, "GetCallStatus", {});
    // In a meeting the default is 2, otherwise 0. An answer set for the slot hides this value but
    // does not change activeMeetingNumber_, so the other getters may then tell a different story.
    const int64_t status = activeMeetingNumber_ ? kSimCallStatusInMeeting : 0;
    return static_cast<uint32_t>(core_.answerFor(kInterface, 3, 0, ns::Value(status)).toInt64());
}

Rnx::CStringT<char> SimCVPTAppAPI::GetMyUid()
{
    core_.recorder().recordNamed(kInterface, 1, 208, "GetMyUid", {});
    return core_.answerFor(kInterface, 1, 208, ns::Value(std::string(kDemoUserId))).toString();
}

void SimCVPTAppAPI::StartGroupVideo(int32_t command, uint32_t buddyCount, uint32_t emailCount)
{
    // The counts are unsigned 32-bit numbers and are widened to int64_t, which holds their full
    // range.
    core_.recorder().recordNamed(kInterface, 2, 1, "StartGroupVideo",
                                 {command, ns::Value(int64_t{buddyCount}), ns::Value(int64_t{emailCount})});
}

// This and the three window methods below share one form: a command number and a text, recorded
// without being interpreted. No window is opened or changed here, so the recorded call is what
// there is to check.
void SimCVPTAppAPI::IconTray(int32_t command, const Rnx::CStringT<char>& text)
{
    core_.recorder().recordNamed(kInterface, 2, 0, "IconTray", {command, simCallText(text)});
}

void SimCVPTAppAPI::MainWindow(int32_t command, const Rnx::CStringT<char>& text)
{
    core_.recorder().recordNamed(kInterface, 2, 6, "MainWindow", {command, simCallText(text)});
}

void SimCVPTAppAPI::LoginWindow(int32_t command, const Rnx::CStringT<char>& text)
{
    core_.recorder().recordNamed(kInterface, 2, 8, "LoginWindow", {command, simCallText(text)});
}

void SimCVPTAppAPI::CallingWindow(int32_t command, const Rnx::CStringT<char>& text)
{
    core_.recorder().recordNamed(kInterface, 2, 10, "CallingWindow", {command, simCallText(text)});
}

bool SimCVPTAppAPI::ProbeUserStatus(const Rnx::CStringT<char>& jid)
{
    core_.recorder().recordNamed(kInterface, 3, 1, "ProbeUserStatus", {simCallText(jid)});
    return core_.answerFor(kInterface, 3, 1, ns::Value(true)).toBool();
}

bool SimCVPTAppAPI::GetActiveCallId(Rnx::CStringT<char>& callId)
{
    core_.recorder().recordNamed(kInterface, 3, 2, "GetActiveCallId", {});
    // An active meeting 123 gives "call-123". The result flag in the default answer is derived
    // from this text, so the two cannot disagree unless a scenario sets them so.
    const std::string current = activeMeetingNumber_ ? "call-" + std::to_string(activeMeetingNumber_) : "";
    const ns::Value answer = core_.answerFor(
        kInterface, 3, 2, ns::Value(ns::Dict{{"result", ns::Value(!current.empty())}, {"value", ns::Value(current)}}));
    // Written whether or not the result is true, so the caller's old call id does not survive a
    // call that finds no meeting.
    callId = answer["value"].toString();
    return answer["result"].toBool();
}

int64_t SimCVPTAppAPI::GetActiveMeetingNo()
{
    core_.recorder().recordNamed(kInterface, 3, 3, "GetActiveMeetingNo", {});
    return core_.answerFor(kInterface, 3, 3, ns::Value(activeMeetingNumber_)).toInt64();
}

Rnx::CStringT<char> SimCVPTAppAPI::GetCurrentMeetingID()
{
    core_.recorder().recordNamed(kInterface, 3, 34, "GetCurrentMeetingID", {});
    // The same number as in GetActiveCallId but with another prefix: meeting 123 is "meeting-123"
    // here and "call-123" there, so the two ids must not be compared with each other.
    const std::string current = activeMeetingNumber_ ? "meeting-" + std::to_string(activeMeetingNumber_) : "";
    return core_.answerFor(kInterface, 3, 34, ns::Value(current)).toString();
}

bool SimCVPTAppAPI::HasPrescheduleMeeting()
{
    core_.recorder().recordNamed(kInterface, 3, 27, "HasPrescheduleMeeting", {});
    return core_.answerFor(kInterface, 3, 27, ns::Value(true)).toBool();
}

void SimCVPTAppAPI::CleanUpAllCalls()
{
    core_.recorder().recordNamed(kInterface, 3, 23, "CleanUpAllCalls", {});
    // Back to the no-meeting value. From here on GetCallStatus and GetActiveMeetingNo default to 0
    // and ActivateConferenceWindow to false, until another join succeeds.
    activeMeetingNumber_ = 0;
}

// --- One-to-one and group calls -----------------------------------------------------

int32_t SimCVPTAppAPI::InviteToVideoCall(ICVBuddyItem* buddy, const Rnx::CStringT<char>& templ, int32_t kind)
{
    // Records and answers without touching activeMeetingNumber_. The same goes for the other
    // invite, accept, decline and hang-up calls in this group: GetCallStatus has the same default
    // before and after them.
    core_.recorder().record(
        {kInterface, 3, 5, "InviteToVideoCall", {pointerValue(buddy), simCallText(templ), simCallInt(kind)}});
    return core_.answerFor(kInterface, 3, 5, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::InviteToVideoCallByJID(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& templ,
                                              int32_t kind)
{
    core_.recorder().record(
        {kInterface, 3, 6, "InviteToVideoCallByJID", {simCallText(jid), simCallText(templ), simCallInt(kind)}});
    return core_.answerFor(kInterface, 3, 6, ns::Value(0)).toInt32();
}

// The invitation may be null as far as the recorded meeting number goes: 0 is recorded in its
// place. The invitation is only read here and stays with the caller.
int32_t SimCVPTAppAPI::AcceptVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ, int32_t reserved)
{
    core_.recorder().record(
        {kInterface, 3, 7, "AcceptVideoCall",
         // Last, the meeting the invitation is for: which one was accepted.
         {pointerValue(invitation), simCallText(templ), simCallInt(reserved),
          ns::Value(invitation ? invitation->nMeetingNumber : int64_t{0})}});
    return core_.answerFor(kInterface, 3, 7, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::DeclineVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ)
{
    core_.recorder().recordNamed(kInterface, 3, 8, "DeclineVideoCall", {pointerValue(invitation), simCallText(templ)});
    return core_.answerFor(kInterface, 3, 8, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::HangupVideoCall(InvitationItem* invitation, const Rnx::CStringT<char>& templ)
{
    core_.recorder().recordNamed(kInterface, 3, 9, "HangupVideoCall", {pointerValue(invitation), simCallText(templ)});
    return core_.answerFor(kInterface, 3, 9, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::InviteToScreenShare(ICVBuddyItem* buddy, const Rnx::CStringT<char>& templ)
{
    core_.recorder().recordNamed(kInterface, 3, 10, "InviteToScreenShare", {pointerValue(buddy), simCallText(templ)});
    return core_.answerFor(kInterface, 3, 10, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::AcceptScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ)
{
    core_.recorder().recordNamed(kInterface, 3, 12, "AcceptScreenShare", {pointerValue(invitation), simCallText(templ)});
    return core_.answerFor(kInterface, 3, 12, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::DeclineScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ)
{
    core_.recorder().recordNamed(kInterface, 3, 13, "DeclineScreenShare", {pointerValue(invitation), simCallText(templ)});
    return core_.answerFor(kInterface, 3, 13, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::HangupScreenShare(InvitationItem* invitation, const Rnx::CStringT<char>& templ)
{
    core_.recorder().recordNamed(kInterface, 3, 14, "HangupScreenShare", {pointerValue(invitation), simCallText(templ)});
    return core_.answerFor(kInterface, 3, 14, ns::Value(0)).toInt32();
}

// Takes buddy objects, while StartGroupVideoCallByJIDs takes ids. This one just answers from its
// slot; the other also starts an instant meeting when its result is 0.
int32_t SimCVPTAppAPI::StartGroupVideoCall(const std::vector<ICVBuddyItem*>& buddies,
                                           const std::vector<Rnx::CStringT<char>>& emails,
                                           const Rnx::CStringT<char>& templ, int32_t kind)
{
    core_.recorder().recordNamed(kInterface, 3, 15, "StartGroupVideoCall",
                                 {simCallBuddies(buddies), simCallTexts(emails), simCallText(templ), simCallInt(kind)});
    return core_.answerFor(kInterface, 3, 15, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::StartGroupVideoCallByJIDs(const std::vector<Rnx::CStringT<char>>& jids,
                                                 const std::vector<Rnx::CStringT<char>>& emails,
                                                 const Rnx::CStringT<char>& templ, int32_t reserved, int32_t kind)
{
    core_.recorder().recordNamed(kInterface, 3, 16, "StartGroupVideoCallByJIDs",
                                 {simCallTexts(jids), simCallTexts(emails), simCallText(templ), simCallInt(reserved),
                                  simCallInt(kind)});
    const int32_t result = core_.answerFor(kInterface, 3, 16, ns::Value(0)).toInt32();
    // Tied to the result so that a failure set by a scenario starts nothing. The active meeting
    // number is not set in this method; joinDemoMeeting does that for joins.
    if (result == 0)
        core_.meetingAnswers().startInstantMeeting();
    return result;
}

int32_t SimCVPTAppAPI::JoinGroupVideoCall(InvitationItem* invitation)
{
    core_.recorder().recordNamed(kInterface, 3, 17, "JoinGroupVideoCall", {pointerValue(invitation)});
    // The result comes from the slot alone. The invitation's meeting number does not go through
    // joinDemoMeeting, so accepting a group call this way leaves the active number as it was.
    return core_.answerFor(kInterface, 3, 17, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::InviteBuddiesToConf(const std::vector<ICVBuddyItem*>& buddies,
                                           const std::vector<Rnx::CStringT<char>>& emails,
                                           const Rnx::CStringT<char>& meetingId, uint64_t meetingNumber,
                                           const Rnx::CStringT<char>& templ, const Rnx::CStringT<char>& reserved)
{
    // The meeting is given twice, as an id and as an unsigned number, and both are recorded as
    // passed. Nothing checks that they name the same meeting or that it is the active one.
    core_.recorder().recordNamed(kInterface, 3, 18, "InviteBuddiesToConf",
                                 {simCallBuddies(buddies), simCallTexts(emails), simCallText(meetingId),
                                  ns::Value(meetingNumber), simCallText(templ), simCallText(reserved)});
    return core_.answerFor(kInterface, 3, 18, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::InviteBuddiesToConfByJIDs(const std::vector<Rnx::CStringT<char>>& jids,
                                                 const std::vector<Rnx::CStringT<char>>& emails,
                                                 const Rnx::CStringT<char>& meetingId, uint64_t meetingNumber,
                                                 const Rnx::CStringT<char>& templ, const Rnx::CStringT<char>& reserved)
{
    core_.recorder().recordNamed(kInterface, 3, 19, "InviteBuddiesToConfByJIDs",
                                 {simCallTexts(jids), simCallTexts(emails), simCallText(meetingId),
                                  ns::Value(meetingNumber), simCallText(templ), simCallText(reserved)});
    return core_.answerFor(kInterface, 3, 19, ns::Value(0)).toInt32();
}

// --- Joining ----------------------------------------------------------------------------

int32_t SimCVPTAppAPI::JoinMeetingByNumber(int32_t& error, const Rnx::CStringT<char>& userName, int64_t meetingNumber,
                                           const Rnx::CStringT<char>& password, int32_t reserved1, int32_t reserved2)
{
    // Decides in a fixed order: a set answer first, then number 0, then the demo meetings. It
    // returns 1 when the join goes ahead and 0 when not, while the invite calls above use 0 as
    // their default result.
    core_.recorder().recordNamed(kInterface, 3, 28, "JoinMeetingByNumber",
                                 {simCallText(userName), simCallInt(meetingNumber), simCallText(password),
                                  simCallInt(reserved1), simCallInt(reserved2)});
    int32_t result = 0;
    // A set answer bypasses the demo rules entirely. The caller gets its result and error, but no
    // meeting becomes active, even if the result is 1.
    if (simAnsweredJoin(core_, 3, 28, error, result))
        return result;
    // Number 0 is the menu-bar icon's join: the join dialog takes over.
    if (meetingNumber == 0) {
        // The output has to be written here because joinDemoMeeting, which otherwise sets it, is
        // not reached. Result 1 with number 0 leaves no meeting active.
        error = 0;
        return 1;
    }
    // For example, the scheduled number with a wrong password gives 0 and kJoinErrorWrongPassword,
    // and with the right one 1 and error 0.
    return joinDemoMeeting(error, meetingNumber, password) ? 1 : 0;
}

int32_t SimCVPTAppAPI::JoinMeetingByVanityID(int32_t& error, const JoinByVanityRecord& join)
{
    core_.recorder().record(
        {kInterface, 3, 29, "JoinMeetingByVanityID",
         {ns::Value(ns::Array{simCallText(join.strReserved1), simCallInt(join.nReserved2), simCallText(join.strPassword),
                    simCallInt(join.nReserved4), simCallText(join.strVanityID), simCallInt(join.nReserved6),
                    simCallText(join.strReserved7), simCallText(join.strReserved8), simCallInt(join.nReserved9)})}});
    int32_t result = 0;
    if (simAnsweredJoin(core_, 3, 29, error, result))
        return result;
    // One vanity name is known, and it stands for the personal meeting. Any other is turned away
    // here with the same error as an unknown number.
    if (join.strVanityID != kDemoPersonalVanityID) {
        error = kJoinErrorNoMeeting;
        return 0;
    }
    // The password is passed on for form's sake, since joinDemoMeeting does not compare it for the
    // personal number.
    return joinDemoMeeting(error, kDemoPersonalMeetingNumber, join.strPassword) ? 1 : 0;
}

// Records the request and joins nothing: the active meeting stays the same, and there is no result
// to tell the caller.
void SimCVPTAppAPI::JoinMeetingByCompanionMode(int32_t reserved, int64_t meetingNumber,
                                               const Rnx::CStringT<char>& password, const Rnx::CStringT<char>& vanityId)
{
    core_.recorder().recordNamed(kInterface, 3, 30, "JoinMeetingByCompanionMode",
                                 {simCallInt(reserved), simCallInt(meetingNumber), simCallText(password),
                                  simCallText(vanityId)});
}

bool SimCVPTAppAPI::IsJoinMeetingByCompanionModeEnabled(int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 3, 31, "IsJoinMeetingByCompanionModeEnabled", {simCallInt(reserved)});
    return core_.answerFor(kInterface, 3, 31, ns::Value(false)).toBool();
}

// Both values of join are treated alike: the choice is recorded, and neither starts a join here.
void SimCVPTAppAPI::WebJoinConfirm(ICVMeetingItem* meeting, int32_t join, int32_t inSIP)
{
    core_.recorder().record(
        {kInterface, 3, 32, "WebJoinConfirm", {pointerValue(meeting), simCallInt(join), simCallInt(inSIP)}});
}

bool SimCVPTAppAPI::ActivateConferenceWindow(const Rnx::CStringT<char>& source, int32_t reason)
{
    core_.recorder().recordNamed(kInterface, 3, 33, "ActivateConferenceWindow", {simCallText(source), simCallInt(reason)});
    // Only a running meeting has a window to bring forward.
    return core_.answerFor(kInterface, 3, 33, ns::Value(activeMeetingNumber_ != 0)).toBool();
}

Rnx::CStringT<char> SimCVPTAppAPI::GetJoinMeetingURL(int64_t meetingNumber)
{
    core_.recorder().recordNamed(kInterface, 3, 24, "GetJoinMeetingURL", {simCallInt(meetingNumber)});
    // Only positive numbers are put into an address; 123 ends in j/123. This keeps 0, the
    // no-meeting value, and negative numbers from turning into links.
    const std::string url = meetingNumber > 0 ? "https://corvane.example/j/" + std::to_string(meetingNumber) : "";
    return core_.answerFor(kInterface, 3, 24, ns::Value(url)).toString();
}

Rnx::CStringT<char> SimCVPTAppAPI::GetMeetingInvitationURL(int64_t meetingNumber)
{
    core_.recorder().recordNamed(kInterface, 3, 26, "GetMeetingInvitationURL", {simCallInt(meetingNumber)});
    // The same rule for positive numbers as in GetJoinMeetingURL, but under the invitation path
    // and its own slot 26, so setting one answer does not change the other.
    const std::string url =
        meetingNumber > 0 ? "https://corvane.example/invitation/" + std::to_string(meetingNumber) : "";
    return core_.answerFor(kInterface, 3, 26, ns::Value(url)).toString();
}

// Uses the demo rules directly and looks for no set answer, so a scenario cannot steer the outcome
// through slot 27.
void SimCVPTAppAPI::SwitchMeeting(const SwitchMeetingRecord& meeting)
{
    core_.recorder().recordNamed(kInterface, 6, 27, "SwitchMeeting",
                                 {ns::Value(ns::Array{simCallInt(meeting.nMeetingNumber), simCallText(meeting.strUserName),
                                            simCallText(meeting.strPassword)})});
    // joinDemoMeeting needs somewhere to write the error, but this method has no way to return it.
    // After a failed switch the old meeting simply stays active, which GetActiveMeetingNo will
    // show.
    int32_t error = 0;
    joinDemoMeeting(error, meeting.nMeetingNumber, meeting.strPassword);
}

int32_t SimCVPTAppAPI::JoinFromIconTray4OEX(int32_t& error, const MenuBarJoinRecord& join)
{
    core_.recorder().record(
        {kInterface, 6, 34, "JoinFromIconTray4OEX",
         {ns::Value(ns::Array{simCallText(join.strUserName), simCallInt(join.nMeetingNumber), simCallText(join.strReserved3),
                    simCallInt(join.nReserved4), simCallText(join.strReserved5), simCallInt(join.nReserved6),
                    simCallText(join.strReserved7), simCallInt(join.nDirectShare)})}});
    int32_t result = 0;
    // Same order as in JoinMeetingByNumber: the set answer wins, then number 0 succeeds without a
    // meeting, then the demo rules apply.
    if (simAnsweredJoin(core_, 6, 34, error, result))
        return result;
    if (join.nMeetingNumber == 0) {
        error = 0;
        return 1;
    }
    // No password is taken from the record; a default-constructed one is passed. The personal
    // meeting can be joined this way in any case, the scheduled one only if that value matches its
    // password.
    return joinDemoMeeting(error, join.nMeetingNumber, Rnx::CStringT<char>()) ? 1 : 0;
}

// --- Phone call-out -----------------------------------------------------------------------

bool SimCVPTAppAPI::IsCallOutInProgress(int32_t& state)
{
    core_.recorder().recordNamed(kInterface, 1, 50, "IsCallOutInProgress", {});
    // State and result are set together in one answer. InviteCallOutUser and CancelCallOut do not
    // change it, so a scenario that plays through a call-out has to move this slot along itself.
    const ns::Value answer =
        core_.answerFor(kInterface, 1, 50, ns::Value(ns::Dict{{"result", ns::Value(false)}, {"state", ns::Value(0)}}));
    state = answer["state"].toInt32();
    return answer["result"].toBool();
}

bool SimCVPTAppAPI::InviteCallOutUser(const Rnx::CStringT<char>& phoneNumber, const Rnx::CStringT<char>& name,
                                      int32_t reserved1, int32_t reserved2)
{
    core_.recorder().recordNamed(kInterface, 1, 51, "InviteCallOutUser",
                                 {simCallText(phoneNumber), simCallText(name), simCallInt(reserved1), simCallInt(reserved2)});
    return core_.answerFor(kInterface, 1, 51, ns::Value(true)).toBool();
}

bool SimCVPTAppAPI::CancelCallOut()
{
    core_.recorder().recordNamed(kInterface, 1, 52, "CancelCallOut", {});
    return core_.answerFor(kInterface, 1, 52, ns::Value(true)).toBool();
}

void SimCVPTAppAPI::OpenDialPadWithUserId(const Rnx::CStringT<char>& userId)
{
    core_.recorder().recordNamed(kInterface, 1, 205, "OpenDialPadWithUserId", {simCallText(userId)});
}

// --- Room systems (base 5) -------------------------------------------------------------

bool SimCVPTAppAPI::IsStartVideoCallWithRoomSystemEnabled()
{
    core_.recorder().recordNamed(kInterface, 5, 2, "IsStartVideoCallWithRoomSystemEnabled", {});
    return core_.answerFor(kInterface, 5, 2, ns::Value(true)).toBool();
}

void SimCVPTAppAPI::SetVideoCallWithRoomSystemPrepareStatus(int32_t status)
{
    core_.recorder().recordNamed(kInterface, 5, 3, "SetVideoCallWithRoomSystemPrepareStatus", {simCallInt(status)});
}

// The two kinds are recorded but do not filter the rows. By default the caller gets both room
// systems appended, whichever kinds it asked for.
bool SimCVPTAppAPI::GetRoomDevices(int32_t kind1, int32_t kind2, std::vector<roomdevice_s>& devices)
{
    core_.recorder().recordNamed(kInterface, 5, 4, "GetRoomDevices", {simCallInt(kind1), simCallInt(kind2)});
    return simFillRoomDevices(core_.answerFor(kInterface, 5, 4, ns::Value(simSipRoomDevices())), devices);
}

bool SimCVPTAppAPI::GetAllRoomDevices(int32_t kind, std::vector<roomdevice_s>& devices)
{
    core_.recorder().recordNamed(kInterface, 5, 5, "GetAllRoomDevices", {simCallInt(kind)});
    // simSipRoomDevices builds a new array on each call, so adding a row here does not change what
    // GetRoomDevices returns. By default this method gives three devices and that one two.
    ns::Array all = simSipRoomDevices();
    all.push_back(ns::Array{"Training Room", "198.51.100.7", "", 1, 2});
    return simFillRoomDevices(core_.answerFor(kInterface, 5, 5, ns::Value(all)), devices);
}

void SimCVPTAppAPI::StartVideoCallWithRoomSystem(const roomdevice_s& device, int32_t kind, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 5, 6, "StartVideoCallWithRoomSystem",
                                 {simRoomDeviceFields(device), simCallInt(kind), simCallInt(reserved)});
}

} // namespace simcore

namespace simcore {

// Returns the slot's flag, which is true by default, and does not check the number against the
// demo meetings.
bool SimCVPTAppAPI::StartMeeting(int64_t meetingNumber)
{
    core_.recorder().recordNamed(kInterface, 2, 35, "StartMeeting", {ns::Value(meetingNumber)});
    // Read before anything is started: if a scenario sets false, the meeting answers are not told,
    // and the caller sees the failure without a meeting starting behind it.
    const bool started = core_.answerFor(kInterface, 2, 35, ns::Value(true)).toBool();
    if (started)
        core_.meetingAnswers().startMeeting(meetingNumber);
    return started;
}

void SimCVPTAppAPI::StartScheduleConfirm(int64_t meetingNumber, int32_t join)
{
    core_.recorder().recordNamed(kInterface, 2, 36, "StartScheduleConfirm", {ns::Value(meetingNumber), join});
}

// The address is recorded as a whole and not taken apart, so no meeting number is drawn from it
// and no meeting becomes active. The result is 1 unless slot 37 is set.
int32_t SimCVPTAppAPI::JoinMeetingByURL(const Rnx::CStringT<char>& url, int32_t flag)
{
    core_.recorder().recordNamed(kInterface, 2, 37, "JoinMeetingByURL", {ns::Value(std::string(url)), flag});
    return core_.answerFor(kInterface, 2, 37, ns::Value(int64_t(1))).toInt32();
}

// Slot 45 with default 0; GetMeetingExtInfoFetchState is separate, with slot 46 and default 1.
// RequestMeetingExtInfo changes neither, so a scenario that wants the state to move after a
// request sets these slots itself.
int32_t SimCVPTAppAPI::GetMeetingExtInfoState(int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 2, 45, "GetMeetingExtInfoState", {reserved});
    return core_.answerFor(kInterface, 2, 45, ns::Value(int64_t{0})).toInt32();
}

int32_t SimCVPTAppAPI::GetMeetingExtInfoFetchState()
{
    core_.recorder().recordNamed(kInterface, 2, 46, "GetMeetingExtInfoFetchState", {});
    return core_.answerFor(kInterface, 2, 46, ns::Value(int64_t{1})).toInt32();
}

bool SimCVPTAppAPI::RequestMeetingExtInfo()
{
    core_.recorder().recordNamed(kInterface, 2, 48, "RequestMeetingExtInfo", {});
    return core_.answerFor(kInterface, 2, 48, ns::Value(true)).toBool();
}

bool SimCVPTAppAPI::NavigateVendorURL(const Rnx::CStringT<char>& url, int32_t action)
{
    core_.recorder().recordNamed(kInterface, 1, 116, "NavigateVendorURL", {simCallText(url), action});
    return core_.answerFor(kInterface, 1, 116, ns::Value(true)).toBool();
}

namespace {

// Common body of the three text getters below. They differ in slot, recorded name and default
// text, and each records the meeting id it was asked about.
bool simMeetingText(SimCore& core, int slot, const char* name, const std::string& fallback,
                    const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text)
{
    core.recorder().recordNamed("ICVPTAppAPI", 1, slot, name, {ns::Value(std::string(meetingID))});
    const ns::Value answer = core.answerFor("ICVPTAppAPI", 1, slot, ns::Value(fallback));
    // Any answer that is not a string means failure, and the caller's text is left as it was. That
    // differs from simAccountOutText in the account code, which writes its output even when the
    // result is false.
    if (!answer.isString())
        return false;
    text = answer.toString();
    return true;
}

} // namespace

bool SimCVPTAppAPI::GetEmailInvitationBody(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text)
{
    // The default is built from the id, so "42" gives "Join meeting 42". An answer set for the
    // slot is returned as it stands, with no id added, and is the same for all meetings.
    return simMeetingText(core_, 117, "GetEmailInvitationBody", "Join meeting " + meetingID, meetingID, text);
}

bool SimCVPTAppAPI::GetEmailInvitationTitle(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text)
{
    return simMeetingText(core_, 118, "GetEmailInvitationTitle", "Invitation: " + meetingID, meetingID, text);
}

bool SimCVPTAppAPI::GetJoinURL(const Rnx::CStringT<char>& meetingID, Rnx::CStringT<char>& text)
{
    // Takes the id as text and appends it unchecked, unlike GetJoinMeetingURL, which takes a
    // number and wants it positive. The two also answer from different slots, 119 in base 1 and 24
    // in base 3.
    return simMeetingText(core_, 119, "GetJoinURL", "https://corvane.example/j/" + meetingID, meetingID, text);
}

} // namespace simcore
