// The telephone side of the simulated meeting: the meeting item's country
// records, the call-me history and the call to my phone, all answered from
// the audio model's SimPhoneModel.
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

namespace simcore {

namespace {

// The reference leads into the live audio model, not to a copy, so what StartCallOut and
// HangUpCallOut write through it is what the getters here read next.
SimPhoneModel& simPhone(SimCore& core)
{
    return core.confApp().audioSim().phone();
}

ns::Value simPhoneText(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text.GetString()));
}

} // namespace

std::vector<ConfCountryRecord> SimConfMeetingItem::GetCallInCountries()
{
    site_.record(720, "GetCallInCountries");
    // The answer is a switch, not the list itself: false hides the records from the caller, while
    // the model keeps them for the next question. The list goes out by value, so a caller may
    // change its copy freely.
    return site_.answer(720, true).toBool() ? simPhone(site_.core()).callIn : std::vector<ConfCountryRecord>();
}

std::vector<ConfCountryRecord> SimConfMeetingItem::GetCallOutCountries()
{
    site_.record(721, "GetCallOutCountries");
    return site_.answer(721, true).toBool() ? simPhone(site_.core()).callOut : std::vector<ConfCountryRecord>();
}

std::vector<ConfCountryRecord> SimConfMeetingItem::GetTollFreeCallInCountries()
{
    site_.record(722, "GetTollFreeCallInCountries");
    return site_.answer(722, true).toBool() ? simPhone(site_.core()).tollFree : std::vector<ConfCountryRecord>();
}

Rnx::CStringT<char> SimConfMeetingItem::GetDefaultCallInCountry()
{
    site_.record(723, "GetDefaultCallInCountry");
    // The model's country is the fallback, so a scripted answer for this slot wins over the
    // "default-country" field.
    return Rnx::CStringT<char>(site_.answer(723, simPhone(site_.core()).defaultCountry).toString().c_str());
}

std::vector<ConfTspCallInInfo> SimConfMeetingItem::GetTspCallInInfo()
{
    site_.record(724, "GetTspCallInInfo");
    return site_.answer(724, true).toBool() ? simPhone(site_.core()).tsp : std::vector<ConfTspCallInInfo>();
}

int SimRnxConfMgrAPI::GetCallMeHistory(std::vector<ConfCountryRecord>& records)
{
    site_.record(725, "GetCallMeHistory");
    // On 0 the caller's vector is left as it was; on 1 it is overwritten, possibly with an empty
    // list, so the return value tells whether records can be read.
    if (site_.answer(725, 1).toInt32() == 0)
        return 0;
    records = audioSim().phone().history;
    return 1;
}

void SimRnxConfMgrAPI::SaveCallMeHistory(const ConfCountryRecord& record)
{
    site_.record(726, "SaveCallMeHistory",
                 {simPhoneText(record.countryId), simPhoneText(record.countryName), simPhoneText(record.countryCode),
                  simPhoneText(record.countryNumber), simPhoneText(record.phoneNumber), record.callType});
    // No answer is asked for, so a save cannot be scripted away. The model drops an older entry of
    // the same country and number, so the list may keep its length.
    audioSim().phone().save(record);
}

void SimRnxConfMgrAPI::ClearCallMeHistory()
{
    site_.record(727, "ClearCallMeHistory");
    audioSim().phone().history.clear();
}

int SimConfStatus::StartCallOut(const Rnx::CStringT<char>& number, const Rnx::CStringT<char>& extra,
                                int32_t reserved1, int32_t reserved2)
{
    SimPhoneModel& phone = simPhone(site_.core());
    const int taken = site_.answerInt(728, "StartCallOut", {simPhoneText(number), simPhoneText(extra), reserved1, reserved2},
                                      phone.startAnswer);
    // Only a call that was taken touches the model. Status 1 also raises the in-progress flag, so
    // IsCallOutInProgress answers 1 from here on unless scripted. With startAnswer at 0, the
    // earlier number and status stay.
    if (taken != 0) {
        phone.calloutNumber = number.GetString();
        phone.setCalloutStatus(1);
    }
    return taken;
}

int32_t SimConfStatus::GetCallOutStatus()
{
    return site_.answerInt(729, "GetCallOutStatus", {}, simPhone(site_.core()).calloutStatus);
}

int SimConfStatus::HangUpCallOut()
{
    SimPhoneModel& phone = simPhone(site_.core());
    const int done = site_.answerInt(730, "HangUpCallOut", {}, phone.hangUpAnswer);
    // Status 0 is not among those counted as a call under way, so the flag falls together with the
    // number. A refused hang-up changes nothing, and the call goes on.
    if (done != 0) {
        phone.calloutNumber.clear();
        phone.setCalloutStatus(0);
    }
    return done;
}

int SimConfStatus::IsCallOutInProgress()
{
    // The flag is worked out in setCalloutStatus, so it agrees with GetCallOutStatus as long as
    // the status is changed through that method.
    return site_.answerInt(731, "IsCallOutInProgress", {}, simPhone(site_.core()).calloutInProgress ? 1 : 0);
}

Rnx::CStringT<char> SimConfContext::GetTeleconferenceURL()
{
    site_.record(732, "GetTeleconferenceURL");
    return Rnx::CStringT<char>(site_.answer(732, "").toString().c_str());
}

} // namespace simcore
