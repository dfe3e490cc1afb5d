// The simulated core: utility queries (teleconference numbers, call-out
// options, breakout facts, direct share to a room, product switches).
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

#include "core/CVPTDirectShare.h"
#include "core/ICVPTBreakoutInfo.h"
#include "core/ICVPTCallOutObject.h"

namespace simcore {

namespace {

// Answers the app's utility queries with demo values that a scenario can replace. A query is
// normally recorded first, then answered by the core, with the demo value passed as the default.
// The call-out and breakout objects and the direct share state live in one UtilityState, created
// on first use. DirectShareRequest moves the share status that the status and room name queries
// read, and the two room audio methods share one switch. ParseProxyURL is the exception that does
// real work, splitting an address into its parts.
constexpr const char* kSimUtilInterface = SimCVPTAppAPI::kInterface;

ns::Value simUtilText(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text));
}

} // namespace

// The account's call-out options: room systems allowed, telephone on, and
// two countries to call out to. Answers set for "ICVPTCallOutObject"
// override them (slot 145: an array of [id, name, dialling code, number]).
class SimCallOutObject final : public ICVPTCallOutObject {
public:
    static constexpr const char* kInterface = "ICVPTCallOutObject";

    explicit SimCallOutObject(SimCore& core) : core_(core) {}

    // The question is a negative one: the default 0 means that telephony is on.
    int IsTelephonyOff() override
    {
        core_.recorder().recordNamed(kInterface, 0, 88, "IsTelephonyOff", {});
        return core_.answerFor(kInterface, 0, 88, ns::Value(int64_t{0})).toInt32();
    }
    int32_t GetCalloutType() override
    {
        core_.recorder().recordNamed(kInterface, 0, 143, "GetCalloutType", {});
        return core_.answerFor(kInterface, 0, 143, ns::Value(int64_t{1})).toInt32();
    }
    int IsH323Enabled() override
    {
        core_.recorder().recordNamed(kInterface, 0, 141, "IsH323Enabled", {});
        return core_.answerFor(kInterface, 0, 141, ns::Value(int64_t{1})).toInt32();
    }
    std::vector<CVPTCallOutCountry> GetCallOutCountries() override
    {
        core_.recorder().recordNamed(kInterface, 0, 145, "GetCallOutCountries", {});
        // The built-in list has the same shape as a scenario's answer, so both pass through the
        // one loop below.
        const ns::Value fallback(ns::Array{
            ns::Value(ns::Array{"GB", "United Kingdom", "+44", "+44 20 7946 0000"}),
            ns::Value(ns::Array{"US", "United States", "+1", "+1 555 0100"}),
        });
        const ns::Value answer = core_.answerFor(kInterface, 0, 145, fallback);
        std::vector<CVPTCallOutCountry> countries;
        // An answer of another type gives an empty list; it does not bring back the built-in
        // countries.
        if (!answer.isArray())
            return countries;
        for (const ns::Value& entry : answer.arrayValue()) {
            CVPTCallOutCountry country;
            country.countryId = entry.at(0).toString();
            country.countryName = entry.at(1).toString();
            country.dialCode = entry.at(2).toString();
            country.displayNumber = entry.at(3).toString();
            countries.push_back(std::move(country));
        }
        return countries;
    }
    // Not recorded: the answer is a secret.
    Rnx::CStringT<char> GetMeetingPassword() override
    {
        return core_.answerFor(kInterface, 0, 161, ns::Value("")).toString();
    }

private:
    SimCore& core_;
};

// Breakout facts: the demo meeting has no breakout room until a test sets
// the answers of "ICVPTBreakoutInfo" slots 111 and 120.
class SimBreakoutInfo final : public ICVPTBreakoutInfo {
public:
    static constexpr const char* kInterface = "ICVPTBreakoutInfo";

    explicit SimBreakoutInfo(SimCore& core) : core_(core) {}

    Rnx::CStringT<char> GetBOSessionName() override
    {
        core_.recorder().recordNamed(kInterface, 0, 111, "GetBOSessionName", {});
        return core_.answerFor(kInterface, 0, 111, ns::Value("")).toString();
    }
    int32_t GetBOJoinReason() override
    {
        core_.recorder().recordNamed(kInterface, 0, 120, "GetBOJoinReason", {});
        return core_.answerFor(kInterface, 0, 120, ns::Value(int64_t{0})).toInt32();
    }

private:
    SimCore& core_;
};

// State shared by the utility methods. Both helper objects are held by value, so the addresses
// given to callers stay fixed for as long as this struct lives.
struct SimCVPTAppAPI::UtilityState {
    explicit UtilityState(SimCore& core) : callOutObject(core), breakoutInfo(core) {}

    SimCallOutObject callOutObject;
    SimBreakoutInfo breakoutInfo;
    // Serves as the default answer of GetDirectShareStatus and decides whether a room name is
    // reported.
    int32_t directShareStatus = kCVPTDirectShareStatusIdle;
    // On from the start; any nonzero value counts as on when it is read back.
    int32_t roomAudioOn = 1;
};

// Builds the state on the first call and returns the same object afterwards, so a status set by
// one method is seen by the others.
SimCVPTAppAPI::UtilityState& SimCVPTAppAPI::utilityState()
{
    if (!utilityState_)
        utilityState_ = std::make_shared<UtilityState>(core_);
    return *utilityState_;
}

// The answer is an array in the order result, call-in number, gateway, phone id, access code,
// toll-free number. The outputs are written only when the result is nonzero.
int SimCVPTAppAPI::GetTeleConfInfo(Rnx::CStringT<char>& callInNumber, Rnx::CStringT<char>& h323Gateway,
                                   int32_t& phoneId, int64_t& accessCode, Rnx::CStringT<char>& tollFreeNumber)
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 47, "GetTeleConfInfo", {});
    // The access code is given as int64_t because 3456789012 is above the int32_t limit of
    // 2147483647.
    const ns::Value fallback(ns::Array{1, "+1 555 0100", "192.0.2.10", 7, int64_t{3456789012}, ""});
    const ns::Value answer = core_.answerFor(kSimUtilInterface, 1, 47, fallback);
    // A scenario may also answer with a plain number. A 0 makes the query fail, and a 1 returns 1
    // with all outputs left as they were.
    const int result = answer.isArray() ? answer.at(0).toInt32() : answer.toInt32();
    if (result == 0 || !answer.isArray())
        return result;
    callInNumber = answer.at(1).toString();
    h323Gateway = answer.at(2).toString();
    phoneId = answer.at(3).toInt32();
    accessCode = answer.at(4).toInt64();
    tollFreeNumber = answer.at(5).toString();
    return result;
}

int SimCVPTAppAPI::GetH323Password(Rnx::CStringT<char>& password)
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 49, "GetH323Password", {});
    const ns::Value answer = core_.answerFor(kSimUtilInterface, 1, 49, ns::Value("482913"));
    // A non-string answer, such as false, is how a scenario makes this query fail, and password
    // then keeps its old content. An empty string still counts as a password and returns 1.
    if (!answer.isString())
        return 0;
    password = answer.stringValue();
    return 1;
}

ICVPTCallOutObject* SimCVPTAppAPI::GetCallOutObject()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 53, "GetCallOutObject", {});
    if (!core_.answerFor(kSimUtilInterface, 1, 53, ns::Value(true)).toBool())
        return nullptr;
    // The object belongs to the utility state, so the caller must not delete it, and repeated
    // calls return the same address.
    return &utilityState().callOutObject;
}

ICVPTBreakoutInfo* SimCVPTAppAPI::GetBreakoutInfo()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 54, "GetBreakoutInfo", {});
    if (!core_.answerFor(kSimUtilInterface, 1, 54, ns::Value(true)).toBool())
        return nullptr;
    return &utilityState().breakoutInfo;
}

int32_t SimCVPTAppAPI::IsMultiJoinSubProcess()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 56, "IsMultiJoinSubProcess", {});
    return core_.answerFor(kSimUtilInterface, 1, 56, ns::Value(int64_t{0})).toInt32();
}

// Cuts the address down from both ends: scheme, then credentials, then port, with the host as what
// is left. For "u:pw@proxy:8080" it gives user "u", password "pw", host "proxy" and port 8080.
// Outputs are assigned together at the end, so a return of 0 leaves them untouched.
int SimCVPTAppAPI::ParseProxyURL(const Rnx::CStringT<char>& url, int32_t& port, int32_t& type,
                                 Rnx::CStringT<char>& host, Rnx::CStringT<char>& userName,
                                 Rnx::CStringT<char>& password)
{
    // The address is recorded without its credentials.
    core_.recorder().recordNamed(kSimUtilInterface, 1, 71, "ParseProxyURL", {ns::Value(url.empty() ? "" : "<address>")});
    const ns::Value answer = core_.answerFor(kSimUtilInterface, 1, 71, ns::Value());
    // Nil, the default here, means that the address is parsed, and so does a true answer. Only an
    // answer that reads as false fails the call without looking at url.
    if (!answer.isNil() && !answer.toBool())
        return 0;
    std::string rest = url;
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos)
        rest.erase(0, scheme + 3);
    std::string user;
    std::string secret;
    // The last @ ends the credentials, so a password may contain one: "u:p@q@proxy" gives user
    // "u", password "p@q" and host "proxy".
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string credentials = rest.substr(0, at);
        rest.erase(0, at + 1);
        // The first colon separates the two, so later colons stay in the password. Without a
        // colon, substr gets npos as its length and takes the whole text as the user, leaving the
        // password empty.
        const size_t colon = credentials.find(':');
        user = credentials.substr(0, colon);
        if (colon != std::string::npos)
            secret = credentials.substr(colon + 1);
    }
    // Stays 0 when the address has no port, and also when nothing follows the colon.
    int32_t portNumber = 0;
    // This search must come after the credentials are removed, or the colon in "u:pw@proxy" would
    // be taken for the start of a port.
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        for (char c : rest.substr(colon + 1)) {
            // One character that is not a digit rejects the whole address. The size test runs
            // before the multiplication, which keeps the int32_t from overflowing on a long run of
            // digits.
            if (c < '0' || c > '9' || portNumber > 65535)
                return 0;
            portNumber = portNumber * 10 + (c - '0');
        }
        rest.erase(colon);
    }
    // The host is the one required part; an empty address, or one with only credentials and a
    // port, fails here.
    if (rest.empty())
        return 0;
    port = portNumber;
    // The scheme was dropped above without being examined, so type is 0 for all of them.
    type = 0;
    host = rest;
    userName = user;
    password = secret;
    return 1;
}

void SimCVPTAppAPI::GetUserDisplayName(Rnx::CStringT<char>& name)
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 100, "GetUserDisplayName", {});
    // The caller's text is overwritten in any case, by the scenario's answer or by the demo name.
    name = core_.answerFor(kSimUtilInterface, 1, 100, ns::Value(kDemoDisplayName)).toString();
}

// Only leaves a record; no answer is asked for and no state changes.
void SimCVPTAppAPI::RetrieveAccountInfo()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 101, "RetrieveAccountInfo", {});
}

int SimCVPTAppAPI::IsFeedbackOff()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 158, "IsFeedbackOff", {});
    // As with IsRecordOff, the default 0 means that the feature is available.
    return core_.answerFor(kSimUtilInterface, 1, 158, ns::Value(int64_t{0})).toInt32();
}

int SimCVPTAppAPI::IsRecordOff()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 159, "IsRecordOff", {});
    return core_.answerFor(kSimUtilInterface, 1, 159, ns::Value(int64_t{0})).toInt32();
}

int SimCVPTAppAPI::IsSupportCMR()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 160, "IsSupportCMR", {});
    return core_.answerFor(kSimUtilInterface, 1, 160, ns::Value(int64_t{1})).toInt32();
}

int32_t SimCVPTAppAPI::IsKeloAutoUpdateDisabled()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 195, "IsKeloAutoUpdateDisabled", {});
    return core_.answerFor(kSimUtilInterface, 1, 195, ns::Value(int64_t{0})).toInt32();
}

int32_t SimCVPTAppAPI::IsEnableJoinMultiMeeting()
{
    core_.recorder().recordNamed(kSimUtilInterface, 1, 197, "IsEnableJoinMultiMeeting", {});
    return core_.answerFor(kSimUtilInterface, 1, 197, ns::Value(int64_t{0})).toInt32();
}

// Records the request, then lets the answer decide whether it succeeds. A null request is recorded
// as nil and returns 0 without asking for an answer, because its fields cannot be read.
int SimCVPTAppAPI::DirectShareRequest(const CVPTDirectShareRequest* request)
{
    if (!request) {
        core_.recorder().recordNamed(kSimUtilInterface, 3, 39, "DirectShareRequest", {ns::Value()});
        return 0;
    }
    core_.recorder().recordNamed(kSimUtilInterface,
                                 3,
                                 39,
                                 "DirectShareRequest",
                                 {ns::Value(int64_t{request->kind}), simUtilText(request->text),
                                  ns::Value(request->meetingNumber), ns::Value(int64_t{request->reserved}),
                                  ns::Value(int64_t{request->audio})});
    const int result = core_.answerFor(kSimUtilInterface, 3, 39, ns::Value(int64_t{1})).toInt32();
    // A result of 0 keeps the former status, so a refused cancel leaves a running share as it was.
    if (result != 0) {
        UtilityState& state = utilityState();
        // The former status is not checked, so a cancel moves to ended even when no share was
        // under way.
        if (request->kind == kCVPTDirectShareCancel)
            state.directShareStatus = kCVPTDirectShareStatusEnded;
        else if (request->kind == kCVPTDirectShareByMeetingID)
            state.directShareStatus = kCVPTDirectShareStatusInMeeting;
        else
            state.directShareStatus = 1;
    }
    return result;
}

// Sets the status without a request: nothing is recorded and no answer can override the change.
// Later queries see it at once.
void SimCVPTAppAPI::setDirectShareStatus(int32_t status)
{
    utilityState().directShareStatus = status;
}

int32_t SimCVPTAppAPI::GetDirectShareStatus()
{
    core_.recorder().recordNamed(kSimUtilInterface, 3, 40, "GetDirectShareStatus", {});
    // The stored status is only the default. An answer set for slot 40 hides it without changing
    // it, so GetDirectSharingRoomName goes on using the stored one.
    return core_.answerFor(kSimUtilInterface, 3, 40, ns::Value(int64_t{utilityState().directShareStatus})).toInt32();
}

Rnx::CStringT<char> SimCVPTAppAPI::GetDirectSharingRoomName()
{
    core_.recorder().recordNamed(kSimUtilInterface, 3, 41, "GetDirectSharingRoomName", {});
    const int32_t status = utilityState().directShareStatus;
    // Every status but idle and ended counts as presenting, including the 1 that
    // DirectShareRequest stores for kinds other than cancel and meeting ID.
    const bool presenting = status != kCVPTDirectShareStatusIdle && status != kCVPTDirectShareStatusEnded;
    return core_.answerFor(kSimUtilInterface, 3, 41, ns::Value(presenting ? kDemoRoomName : "")).toString();
}

int SimCVPTAppAPI::SetPresentToRoomAudioOn(int32_t on)
{
    core_.recorder().recordNamed(kSimUtilInterface, 3, 42, "SetPresentToRoomAudioOn", {ns::Value(int64_t{on})});
    const int result = core_.answerFor(kSimUtilInterface, 3, 42, ns::Value(int64_t{1})).toInt32();
    // A refused change keeps the former setting. The value is stored as given and reduced to on or
    // off only when it is read.
    if (result != 0)
        utilityState().roomAudioOn = on;
    return result;
}

// Returns the result and writes the switch through the pointer. The record notes just whether a
// pointer was passed, since the value is an output.
int SimCVPTAppAPI::IsPresentToRoomAudioOn(bool* audioOn)
{
    core_.recorder().recordNamed(kSimUtilInterface, 3, 43, "IsPresentToRoomAudioOn", {ns::Value(audioOn != nullptr)});
    // An answer set for the slot is [result, audio on].
    const ns::Value answer = core_.answerFor(kSimUtilInterface, 3, 43, ns::Value());
    // Nil means no answer is set, so the call succeeds and reports the stored switch. An answer of
    // [1, false] reports success with audio off, whatever SetPresentToRoomAudioOn stored.
    const int result = answer.isNil() ? 1 : answer.at(0).toInt32();
    const bool on = answer.isNil() ? utilityState().roomAudioOn != 0 : answer.at(1).toBool();
    // A null pointer is accepted and just skips the write; on a result of 0 the caller's variable
    // keeps its value.
    if (result != 0 && audioOn)
        *audioOn = on;
    return result;
}

int32_t SimCVPTAppAPI::IsSupportScheduleMeetingOnPrem()
{
    core_.recorder().recordNamed(kSimUtilInterface, 7, 1, "IsSupportScheduleMeetingOnPrem", {});
    // Slots 1 and 2 here are in group 7, so they do not clash with the same numbers in other
    // groups.
    return core_.answerFor(kSimUtilInterface, 7, 1, ns::Value(int64_t{1})).toInt32();
}

bool SimCVPTAppAPI::IsForceRealNameAuth()
{
    core_.recorder().recordNamed(kSimUtilInterface, 7, 2, "IsForceRealNameAuth", {});
    // Off unless a scenario turns it on, so the demo does not demand it.
    return core_.answerFor(kSimUtilInterface, 7, 2, ns::Value(false)).toBool();
}

} // namespace simcore
