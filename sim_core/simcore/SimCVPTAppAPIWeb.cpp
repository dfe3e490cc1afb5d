// The simulated core: web pages, versions and feature switches.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"
#include "simcore/SimProfileHelpers.h"

#include "core/AppAdapterRecords.h"

namespace simcore {

namespace {

// The demo site the simulated core points the client to.
constexpr const char kSimWebDemoDomain[] = "corvane.example";

// Notes the call first and then asks the core for an answer under the same interface, base and
// slot, offering fallback as the default. The record is made whatever the answer turns out to be.
// Both calls must carry the same numbers, since those tie a recorded call to the answer set for
// it.
bool simWebFlag(SimCore& core, int base, int slot, const char* name, bool fallback)
{
    core.recorder().recordNamed(SimCVPTAppAPI::kInterface, base, slot, name, {});
    return core.answerFor(SimCVPTAppAPI::kInterface, base, slot, ns::Value(fallback)).toBool();
}

// The text counterpart of simWebFlag, with the base fixed at 1. A text call that sits on another
// base cannot go through here without a new parameter.
Rnx::CStringT<char> simWebText(SimCore& core, int slot, const char* name, const char* fallback)
{
    core.recorder().recordNamed(SimCVPTAppAPI::kInterface, 1, slot, name, {});
    return core.answerFor(SimCVPTAppAPI::kInterface, 1, slot, ns::Value(fallback)).toString();
}

// The arguments are moved into the record and play no part in the lookup: the answer is chosen by
// base and slot alone. The fallback is widened to 64 bits for ns::Value and the answer is read
// back as 32.
int32_t simWebNumber(SimCore& core, int base, int slot, const char* name, ns::Array arguments, int32_t fallback)
{
    core.recorder().recordNamed(SimCVPTAppAPI::kInterface, base, slot, name, std::move(arguments));
    return core.answerFor(SimCVPTAppAPI::kInterface, base, slot, ns::Value(int64_t{fallback})).toInt32();
}

} // namespace

// The answer is read as 64 bits and then cast down, where simWebNumber would read it with toInt32.
int32_t SimCVPTAppAPI::IsPTJoinByWeb()
{
    core_.recorder().recordNamed(kInterface, 1, 70, "IsPTJoinByWeb", {});
    return static_cast<int32_t>(core_.answerFor(kInterface, 1, 70, ns::Value(int64_t{0})).toInt64());
}

// The address is kept in the record but does not steer the answer, so the default is false for one
// address as for another.
bool SimCVPTAppAPI::IsLaunchDirectShareByURL(const Rnx::CStringT<char>& url)
{
    core_.recorder().recordNamed(kInterface, 1, 112, "IsLaunchDirectShareByURL", {ns::Value(std::string(url))});
    return core_.answerFor(kInterface, 1, 112, ns::Value(false)).toBool();
}

// Leaves a record and nothing else: no answer is asked for and the language is not stored here.
void SimCVPTAppAPI::SetLanguageID(const Rnx::CStringT<char>& languageId)
{
    core_.recorder().recordNamed(kInterface, 1, 171, "SetLanguageID", {ns::Value(std::string(languageId))});
}

bool SimCVPTAppAPI::PingWeb() { return simWebFlag(core_, 1, 1, "PingWeb", true); }
bool SimCVPTAppAPI::IsLaunchedByWeb() { return simWebFlag(core_, 1, 69, "IsLaunchedByWeb", false); }
bool SimCVPTAppAPI::EnableCloudSwitch() { return simWebFlag(core_, 1, 93, "EnableCloudSwitch", true); }
bool SimCVPTAppAPI::NeedDoWebStart() { return simWebFlag(core_, 1, 130, "NeedDoWebStart", false); }
bool SimCVPTAppAPI::IsGoogleCalendarOff() { return simWebFlag(core_, 1, 163, "IsGoogleCalendarOff", false); }
bool SimCVPTAppAPI::IsAutoResponseOn() { return simWebFlag(core_, 1, 164, "IsAutoResponseOn", false); }
// One answer serves the whole slot, so type 1 and type 2 get the same reply; the type asked about
// can be read from the record.
bool SimCVPTAppAPI::IsUserAccountType(int32_t type)
{
    core_.recorder().recordNamed(kInterface, 1, 168, "IsUserAccountType", {ns::Value(int64_t{type})});
    // A paid account only when a scenario says so.
    return core_.answerFor(kInterface, 1, 168, ns::Value(false)).toBool();
}
bool SimCVPTAppAPI::IsCNMeetingOn() { return simWebFlag(core_, 1, 165, "IsCNMeetingOn", false); }
bool SimCVPTAppAPI::IsSignedInUserMeetingOn() { return simWebFlag(core_, 1, 166, "IsSignedInUserMeetingOn", false); }
bool SimCVPTAppAPI::IsSpecifiedDomainsMeetingOn()
{
    return simWebFlag(core_, 1, 167, "IsSpecifiedDomainsMeetingOn", false);
}

int32_t SimCVPTAppAPI::ShowSettingDialog(int32_t page, int32_t flag1, int32_t flag2)
{
    return simWebNumber(core_, 1, 105, "ShowSettingDialog", {ns::Value(int64_t{page}), ns::Value(int64_t{flag1}),
                                                             ns::Value(int64_t{flag2})}, 0);
}

int32_t SimCVPTAppAPI::NavWebWithDefaultBrowser(int32_t kind, const Rnx::CStringT<char>& url)
{
    return simWebNumber(core_, 1, 107, "NavWebWithDefaultBrowser", {ns::Value(int64_t{kind}), ns::Value(std::string(url))},
                        0);
}

Rnx::CStringT<char> SimCVPTAppAPI::GetKeloDomain(int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 1, 109, "GetKeloDomain", {ns::Value(int64_t{reserved})});
    return core_.answerFor(kInterface, 1, 109, ns::Value(kSimWebDemoDomain)).toString();
}

// The extra fields are gathered into one dictionary, recorded as the third argument after the text
// and the flag. The answer defaults to true, so feedback counts as sent unless an answer says
// otherwise.
bool SimCVPTAppAPI::SendFeedback(const Rnx::CStringT<char>& text, int32_t fromConfLeaveDialog,
                                 const CVFeedbackExtras& extras)
{
    ns::Dict extraFields;
    for (const auto& [key, value] : extras.fields)
        extraFields[key] = ns::Value(std::string(value));
    core_.recorder().recordNamed(kInterface, 1, 115, "SendFeedback",
                                 {ns::Value(std::string(text)), ns::Value(int64_t{fromConfLeaveDialog}),
                                  ns::Value(std::move(extraFields))});
    return core_.answerFor(kInterface, 1, 115, ns::Value(true)).toBool();
}

Rnx::CStringT<char> SimCVPTAppAPI::GetVersionString() { return simWebText(core_, 120, "GetVersionString", "5.4.1 (2210)"); }
// The default here, 5.5.0, is newer than the 5.4.1 that GetVersionString gives, so with no answers
// set the client sees an update on offer. Keep that order when changing either text.
Rnx::CStringT<char> SimCVPTAppAPI::GetLatestVersionString()
{
    return simWebText(core_, 121, "GetLatestVersionString", "5.5.0 (2304)");
}
Rnx::CStringT<char> SimCVPTAppAPI::GetLatestVersionReleaseNote()
{
    return simWebText(core_, 122, "GetLatestVersionReleaseNote", "Faster sign-in and clearer meeting reminders.");
}
Rnx::CStringT<char> SimCVPTAppAPI::GetForceUpdateMinVersion()
{
    // The demo account accepts every version.
    return simWebText(core_, 214, "GetForceUpdateMinVersion", "");
}

// One answer carries two values, "result" for the return and "state" for the out parameter, and
// each falls back to 1 by itself. An answer with state 3 and a nil result sets state to 3 and
// returns 1.
int32_t SimCVPTAppAPI::CheckForUpdates(int32_t& state, int32_t mode, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 1, 129, "CheckForUpdates", {ns::Value(int64_t{mode}), ns::Value(int64_t{reserved})});
    // Held by value because result and newState below are references taken from it.
    const ns::Value answer = core_.answerFor(kInterface, 1, 129, ns::Value());
    const ns::Value& result = answer["result"];
    const ns::Value& newState = answer["state"];
    state = newState.isNil() ? 1 : newState.toInt32();
    return result.isNil() ? 1 : result.toInt32();
}

int32_t SimCVPTAppAPI::LaunchCallForWebStart() { return simWebNumber(core_, 1, 131, "LaunchCallForWebStart", {}, 0); }

// The order of the values is how a reader of the record tells them apart: meeting number, reserved
// number, two reserved texts, then the password. No answer is asked for.
void SimCVPTAppAPI::ConfirmToForceUpdate(const CVForceUpdateRecord& record)
{
    core_.recorder().recordNamed(kInterface, 3, 49, "ConfirmToForceUpdate",
                                 {ns::Value(record.meetingNumber), ns::Value(record.reserved),
                                  ns::Value(std::string(record.reservedText1)), ns::Value(std::string(record.reservedText2)),
                                  ns::Value(std::string(record.meetingPassword))});
}

// The default is 1 here, while the other number calls in this group default to 0.
int32_t SimCVPTAppAPI::HandleExternalSchemaAction(const Rnx::CStringT<char>& url)
{
    return simWebNumber(core_, 6, 29, "HandleExternalSchemaAction", {ns::Value(std::string(url))}, 1);
}

int32_t SimCVPTAppAPI::IsAsyncAvailable() { return simWebNumber(core_, 6, 33, "IsAsyncAvailable", {}, 0); }

// The object belongs to the profile helpers, so the caller must not free it. An answer of false
// turns the whole feature interface into null.
ICVPTFeatureOption* SimCVPTAppAPI::GetFeatureOption()
{
    const bool present = simWebFlag(core_, 6, 52, "GetFeatureOption", true);
    return present ? &profileHelpers().featureOption : nullptr;
}

} // namespace simcore
