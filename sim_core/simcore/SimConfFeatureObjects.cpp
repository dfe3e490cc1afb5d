// The simulated meeting core's breakout rooms, interpretation, recording,
// live-stream and caption states: each answers from the SimCore answer
// table (so tests and the scenario line "core answer" script them) and
// records the calls that change something.
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <limits>

namespace simcore {

namespace {

// A number that fits the field's type, else none: a scripted answer of the
// wrong kind never becomes a value the module reads.
template <class T>
bool simNumberField(const ns::Value& value, T& out)
{
    // Booleans are refused by type as well, so a scripted true never turns into a 1 in a numeric
    // field.
    if (!value.isNumber() || value.type() == ns::Value::Type::Bool)
        return false;
    // The value is held in 64 bits until it has been checked; narrowing first could wrap an
    // oversized number into one that looks valid.
    const int64_t number = value.toInt64();
    // The lower bound goes first because the upper one is compared unsigned. For uint32_t, -1
    // already stops at the minimum 0, and 4294967296 stops at the maximum 4294967295.
    if (number < int64_t(std::numeric_limits<T>::min()) || uint64_t(number) > uint64_t(std::numeric_limits<T>::max()))
        return false;
    // The only write to out: on every false return it keeps what the caller put there, and the
    // callers below rely on this for their defaults.
    out = T(number);
    return true;
}

} // namespace

// --- Breakout rooms -----------------------------------------------------------------

IRnxBOObject* SimBOMgrAPI::GetMyBO(IRnxBOUser** user)
{
    // Recorded before the answer is looked at, so a call that ends in null still shows up.
    site_.record(7, "GetMyBO");
    const ns::Value answer = site_.answer(7, ns::Value());
    // The answer is an array of room id, room name, user guid and user status. Only the id is
    // required; without it the result is null and *user stays untouched.
    if (!answer.isArray() || answer.arrayValue().empty() || !answer.arrayValue()[0].isString())
        return nullptr;
    const ns::Array& fields = answer.arrayValue();
    // The room and the user are members refilled by each successful call, so a pointer from an
    // earlier call shows the newer values.
    room_.bid = Rnx::CStringT<char>(fields[0].stringValue());
    room_.name = Rnx::CStringT<char>(fields.size() > 1 && fields[1].isString() ? fields[1].stringValue() : "");
    // With no guid string in third place the room is still returned, but *user is not written, so
    // the caller must set it beforehand.
    if (user && fields.size() > 2 && fields[2].isString()) {
        member_.guid = Rnx::CStringT<char>(fields[2].stringValue());
        // Reset first, because a missing or unfit status would otherwise leave the one from an
        // earlier call.
        member_.status = 0;
        if (fields.size() > 3)
            simNumberField(fields[3], member_.status);
        *user = &member_;
    }
    return &room_;
}

int SimBOMgrAPI::IsInBOMeeting()
{
    return site_.answerInt(8, "IsInBOMeeting", {}, 0);
}

int32_t SimBOMgrAPI::GetBOControlStatus()
{
    return site_.answerInt(9, "GetBOControlStatus", {}, 0);
}

bool SimBOMgrAPI::IsBOHost()
{
    return site_.answerInt(10, "IsBOHost", {}, 0) != 0;
}

int SimBOMgrAPI::IsCoHostBOControlAllowed()
{
    return site_.answerInt(11, "IsCoHostBOControlAllowed", {}, 0);
}

IRnxUserList* SimBOMgrAPI::GetMasterConfUserList()
{
    return site_.answerObject(12, "GetMasterConfUserList", masterList_);
}

int SimBOMgrAPI::IsBOModerator()
{
    return site_.answerInt(15, "IsBOModerator", {}, 0);
}

void SimBOMgrAPI::GetBOConfig(RnxBOConfigData* config)
{
    // A call with a null config is recorded too; only the filling is skipped.
    site_.record(16, "GetBOConfig");
    const ns::Value answer = site_.answer(16, ns::Value());
    if (!config || !answer.isArray())
        return;
    const ns::Array& fields = answer.arrayValue();
    // Positions past the end give an empty value, which simNumberField refuses. An answer of [1,
    // 0, 60] sets the first three fields and leaves the other three as the caller had them.
    auto field = [&fields](size_t i) { return i < fields.size() ? fields[i] : ns::Value(); };
    simNumberField(field(0), config->autoMoveAll);
    simNumberField(field(1), config->allowReturnToMain);
    simNumberField(field(2), config->countdownSeconds);
    simNumberField(field(3), config->autoCloseEnabled);
    simNumberField(field(4), config->closeWithoutNotify);
    simNumberField(field(5), config->durationSeconds);
}

void SimBOMgrAPI::GetBORunTime(uint32_t& elapsed, uint32_t& scheduled)
{
    site_.record(17, "GetBORunTime");
    const ns::Value answer = site_.answer(17, ns::Value());
    // Both are cleared before any return, so the caller never reads stale numbers: [90] gives 90
    // elapsed and 0 scheduled, and no array gives 0 and 0.
    elapsed = 0;
    scheduled = 0;
    if (!answer.isArray())
        return;
    const ns::Array& fields = answer.arrayValue();
    if (fields.size() > 0)
        simNumberField(fields[0], elapsed);
    if (fields.size() > 1)
        simNumberField(fields[1], scheduled);
}

// --- Interpretation -------------------------------------------------------------------

int SimInterpretationMgr::IsInterpretationEnabled()
{
    return site_.answerInt(2, "IsInterpretationEnabled", {}, 0);
}

int SimInterpretationMgr::IsInterpretationStarted()
{
    return site_.answerInt(4, "IsInterpretationStarted", {}, 0);
}

void SimInterpretationMgr::GetAvailableLanguageList(std::vector<uint32_t>& languages)
{
    site_.record(6, "GetAvailableLanguageList");
    const ns::Value answer = site_.answer(6, ns::Value());
    // Cleared before the type check, so without an array the caller gets an empty list, not its
    // old contents.
    languages.clear();
    if (!answer.isArray())
        return;
    for (const ns::Value& entry : answer.arrayValue()) {
        uint32_t language = 0;
        // Unfit entries are skipped one by one, and order and duplicates are kept: [1, "x", 2]
        // gives 1 and 2.
        if (simNumberField(entry, language))
            languages.push_back(language);
    }
}

void SimInterpretationMgr::SetParticipantActiveLanguage(uint32_t language)
{
    site_.record(12, "SetParticipantActiveLanguage", {language});
    // Kept as the fallback for GetParticipantActiveLanguage.
    activeLanguage_ = language;
}

uint32_t SimInterpretationMgr::GetParticipantActiveLanguage()
{
    site_.record(13, "GetParticipantActiveLanguage");
    // Starts from the language last set; a scripted number for slot 13 overrides it, and anything
    // else leaves it standing.
    uint32_t language = activeLanguage_;
    simNumberField(site_.answer(13, ns::Value()), language);
    return language;
}

// --- Recording ------------------------------------------------------------------------

int32_t SimRecordAPI::IsLocalRecordingInProgress()
{
    return site_.answerInt(16, "IsLocalRecordingInProgress", {}, 0);
}

int SimRecordAPI::IsLocalRecordingPaused()
{
    return site_.answerInt(13, "IsLocalRecordingPaused", {}, 0);
}

int32_t SimRecordAPI::GetCMRStatus()
{
    return site_.answerInt(39, "GetCMRStatus", {}, 0);
}

int SimRecordAPI::IsCMRPaused()
{
    return site_.answerInt(40, "IsCMRPaused", {}, 0);
}

int SimRecordAPI::CanStartCMR()
{
    return site_.answerInt(41, "CanStartCMR", {}, 0);
}

int SimRecordAPI::IsMeetingCMRInProgress()
{
    return site_.answerInt(45, "IsMeetingCMRInProgress", {}, 0);
}

void SimRecordAPI::PauseLocalRecording()
{
    // Nothing here touches the answer of slot 13, so IsLocalRecordingPaused reports a pause only
    // once that answer is scripted.
    site_.record(10, "PauseLocalRecording");
}

void SimRecordAPI::ResumeLocalRecording()
{
    site_.record(11, "ResumeLocalRecording");
}

void SimRecordAPI::PauseCloudRecording()
{
    // As with local recording, the state read through IsCMRPaused is scripted separately, under
    // slot 40.
    site_.record(37, "PauseCloudRecording");
}

void SimRecordAPI::ResumeCloudRecording()
{
    site_.record(38, "ResumeCloudRecording");
}

// --- Live stream, captions and breakout facts of the status and context ---------------

int SimConfStatus::IsLiveConnecting()
{
    return site_.answerInt(25, "IsLiveConnecting", {}, 0);
}

int SimConfStatus::StopLiveStream()
{
    // The fallback is 1, not the 0 of the neighbouring state queries, so an unscripted stop counts
    // as successful.
    return site_.answerInt(26, "StopLiveStream", {}, 1);
}

int32_t SimConfStatus::GetLiveTranscriptionStatus()
{
    return site_.answerInt(48, "GetLiveTranscriptionStatus", {}, 0);
}

int SimConfContext::IsCMRManualPauseStopDisabled()
{
    return site_.answerInt(95, "IsCMRManualPauseStopDisabled", {}, 0);
}

int SimConfContext::CanChooseVirtualBackground()
{
    // Allowed unless a scripted answer says otherwise, hence the fallback of 1.
    return site_.answerInt(96, "CanChooseVirtualBackground", {}, 1);
}

int SimConfContext::IsCMRPreCheckNeeded()
{
    return site_.answerInt(145, "IsCMRPreCheckNeeded", {}, 0);
}

int SimConfContext::IsLocalRecordDisabled()
{
    return site_.answerInt(97, "IsLocalRecordDisabled", {}, 0);
}

int SimConfContext::IsBOEnabled()
{
    return site_.answerInt(198, "IsBOEnabled", {}, 0);
}

Rnx::CStringT<char> SimConfContext::GetBOMeetingName()
{
    return text(199, "GetBOMeetingName");
}

int SimConfContext::IsClosedCaptionOn()
{
    return site_.answerInt(232, "IsClosedCaptionOn", {}, 0);
}

int SimConfContext::IsLiveTranscriptionOn()
{
    return site_.answerInt(233, "IsLiveTranscriptionOn", {}, 0);
}

int SimConfContext::GetLiveStreamStartURL(Rnx::CStringT<char>* url, const Rnx::CStringT<char>& channelKey)
{
    // The channel key is recorded but does not select the answer: every key gets the same scripted
    // URL.
    site_.record(139, "GetLiveStreamStartURL", {ns::Value(std::string(channelKey))});
    const ns::Value answer = site_.answer(139, ns::Value());
    // On 0 the URL is left as it was. An empty scripted string is still a string, so it is copied
    // and gives 1.
    if (!url || !answer.isString())
        return 0;
    *url = Rnx::CStringT<char>(answer.stringValue());
    return 1;
}

int SimConfUser::HasCoHostRole()
{
    return flag(39, "HasCoHostRole");
}

void SimRnxConfMgrAPI::RequestCMRPreCheck()
{
    site_.record(234, "RequestCMRPreCheck");
}

IRnxUser* SimRnxConfMgrAPI::GetClosedCaptionEditor()
{
    site_.record(72, "GetClosedCaptionEditor");
    // The editor is derived from the users' own answers for slot 42 and not stored separately. If
    // several have it set, the first in list order wins; the list keeps ownership of the returned
    // user.
    for (const auto& user : users_) {
        if (user->get(42).toInt32() != 0)
            return user.get();
    }
    return nullptr;
}

} // namespace simcore
