/*
 * Answers a module's audio calls from a small in-memory model: named fields, the two chosen
 * devices, the handles of sounds in play, and my participant's audio record, kept as property 15
 * of the conference user. Most calls hand site_ a slot number, the arguments and a fallback worked
 * out from that model. When a call changes my participant, the matching conference event is put
 * off to the main run loop, so it arrives after the call has returned. The scenario lines at the
 * end change the same records and fields, but fire their events before they return.
 */
#include "simcore/SimAudioAPI.h"
#include "simcore/SimAudioEvents.h"

#include "simcore/SimConfUIEvents.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimVideoEvents.h"

#include "core/IRnxDeviceUIAPI.h"

#include "av/AudioDeviceManager.h"
#include "ns/Date.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <string>

namespace simcore {

namespace {

// Element 0 of an audio record takes this value when no audio is joined; audioJoin writes 0 for
// computer and 1 for phone beside it.
constexpr int32_t kAudioTypeNone = 2;
// First word of the slot 6 event that tells of a changed audio type. It is text because events
// take words; audioJoin spells the same number out itself, so the two must change together.
constexpr const char* kUserEventAudioType = "21";

// The model's fields: what each answers before anything set it.
struct AudioField {
    // Key in fields_ and the word before the "=" in audio-set, compared exactly.
    const char* name;
    const char* meaning;
    // True lets the value carry a device name after a colon, which is then stored as an array of
    // code and name instead of a plain number.
    bool status;
    // Used only while fields_ has no entry for the name, so a later change to it does not touch
    // fields already set.
    int64_t initial;
};

// A new row is enough for audio-set and the usage text to know the field, but it has no effect
// until a method reads it through field().
constexpr AudioField kAudioFields[] = {
    {"mute-all", "1 while the host's mute-all holds (slot 33)", false, 0},
    {"default", "the join page opened first: 0 or computer, 1 or callin, 2 or callme (slots 34-36)", false, 0},
    {"mute-on-entry", "new participants join muted (slot 77)", false, 0},
    {"auto-join", "computer audio is joined on entry (slot 91)", false, 0},
    {"original-sound", "original sound is on (slot 97)", false, 0},
    {"original-sound-changeable", "original sound may be switched (slot 95)", false, 0},
    {"mic-status", "the microphone's status code[:NAME] (slot 89)", true, 0},
    {"speaker-status", "the speaker's status code[:NAME] (slot 88)", true, 0},
    {"mic-level", "the microphone's level (slot 10)", false, 0},
    {"good-for-recording", "my audio is fit to be recorded (slot 13)", false, 1},
    {"local-recording", "the audio status code of a local recording (slot 14)", false, 0},
    {"cloud-recording", "the audio status code of a cloud recording (slot 15)", false, 0},
    {"mic-same-as-system", "the microphone follows the system's (slot 38)", false, 1},
    {"speaker-same-as-system", "the speaker follows the system's (slot 39)", false, 1},
    {"device-installed", "the virtual audio device is installed (slot 24)", false, 1},
    {"select-speaker", "choosing a speaker: accept (1) or refuse (0) (slot 11)", false, 1},
    {"select-mic", "choosing a microphone: accept (1) or refuse (0) (slot 19)", false, 1},
};

// How long the test ringtone plays before the core reports its end; a
// replay lasts as long as its recording, at least this long.
constexpr double kTestRingSeconds = 3.0;
// Lower bound for a replay: a recording of 0.2 seconds is reported as ended after 0.5.
constexpr double kShortestReplaySeconds = 0.5;
// The device status of the core's sounds, whose end it reports.
constexpr int32_t kSoundStatus = 0;

// Returns null for an unknown name. The pointer leads into the constant table, so it stays valid
// for the whole run.
const AudioField* findAudioField(const std::string& name)
{
    for (const AudioField& field : kAudioFields) {
        if (name == field.name)
            return &field;
    }
    return nullptr;
}

// Null while the conference holds no participant under my id. Callers must check: the getters then
// use a fixed fallback, the setters report false.
SimConfUser* myUser(SimCore& core)
{
    SimRnxConfMgrAPI& conf = core.confApp();
    return conf.user(conf.myUserId());
}

// A participant's audio record with every field present.
ns::Array myAudioRecord(const SimConfUser& me)
{
    // This is a copy, so a caller that changes it has to store it again with set(15, ...).
    // Anything but an array in the property reads as type none with zeros, that is {2, 0, 0, 0,
    // 0}.
    ns::Array fields = me.get(15).isArray() ? me.get(15).arrayValue() : ns::Array{kAudioTypeNone, 0, 0, 0, 0};
    // Callers index elements 0, 2 and 3 without a check, so a shorter array is padded here; a
    // longer one keeps its extra elements.
    while (fields.size() < 5)
        fields.push_back(0);
    return fields;
}

} // namespace

// The phone model's lines are appended because setField passes those names on to it; together they
// are the fields audio-set accepts.
std::vector<std::string> SimAudioAPI::audioFieldUsage()
{
    std::vector<std::string> lines;
    for (const AudioField& field : kAudioFields)
        lines.push_back(std::string(field.name) + "=" + (field.status ? "CODE[:NAME]" : "N") + "  " + field.meaning);
    for (const std::string& line : SimPhoneModel::phoneFieldUsage())
        lines.push_back(line);
    return lines;
}

// A value that was set wins over the table's initial one. A name found in neither place reads as 0
// without complaint, so a misspelt name in a getter goes unnoticed.
ns::Value SimAudioAPI::field(const char* name) const
{
    const auto it = fields_.find(name);
    if (it != fields_.end())
        return it->second;
    const AudioField* known = findAudioField(name);
    return ns::Value(known ? known->initial : 0);
}

// On failure it fills error, returns false and leaves fields_ as it was.
bool SimAudioAPI::setField(const std::string& name, const std::string& value, std::string& error)
{
    // The phone model is asked first, so a name it claims never reaches the audio table below.
    if (SimPhoneModel::isField(name))
        return phone_.setField(name, value, error);
    const AudioField* known = findAudioField(name);
    if (!known) {
        error = "no audio field " + name;
        return false;
    }
    // Only status fields are split at a colon. For the others npos makes substr take the whole
    // value, so the complete text goes to the number reader.
    const size_t colon = known->status ? value.find(':') : std::string::npos;
    // The join page may be named as well as numbered, and so may a choice's answer.
    struct NamedValue {
        const char* field;
        const char* word;
        int64_t code;
    };
    // Each word counts only for its own field: default=callme stores 2, while callme for another
    // field falls through to the number reader.
    static const NamedValue kNamedValues[] = {
        {"default", "computer", 0},       {"default", "callin", 1},        {"default", "callme", 2},
        {"select-speaker", "accept", 1},  {"select-speaker", "refuse", 0}, {"select-mic", "accept", 1},
        {"select-mic", "refuse", 0},
    };
    for (const NamedValue& named : kNamedValues) {
        if (name == named.field && value == named.word) {
            fields_[name] = named.code;
            return true;
        }
    }
    int64_t number = 0;
    // The range is that of int32_t because the getters read these fields back with toInt32().
    if (!readEventNumber(value.substr(0, colon), INT32_MIN, INT32_MAX, number)) {
        error = "the audio field " + name + " takes " + (known->status ? "CODE[:NAME]" : "a number") + ", not " + value;
        return false;
    }
    // For example, mic-status=3:USB is stored as the array {3, "USB"} and mic-status=3 as the
    // number 3; deviceStatus tells the two apart by the type.
    if (colon != std::string::npos)
        fields_[name] = ns::Array{number, value.substr(colon + 1)};
    else
        fields_[name] = number;
    return true;
}

bool SimAudioAPI::setMyAudioType(int32_t type)
{
    SimConfUser* me = myUser(site_.core());
    if (!me)
        return false;
    ns::Array record = myAudioRecord(*me);
    record[0] = type;
    // Leaving audio also clears element 3, as audioJoin does for "none", so that it does not
    // outlive the audio it belonged to.
    if (type == kAudioTypeNone)
        record[3] = 0;
    me->set(15, record);
    return true;
}

// Changes the mute flag, element 2, and leaves the audio type alone. Like setMyAudioType it
// returns false without a participant.
bool SimAudioAPI::setMyAudioMuted(bool muted)
{
    SimConfUser* me = myUser(site_.core());
    if (!me)
        return false;
    ns::Array record = myAudioRecord(*me);
    record[2] = muted ? 1 : 0;
    // Muting clears element 3 as well; unmuting leaves it as it is.
    if (muted)
        record[3] = 0;
    me->set(15, record);
    return true;
}

// Runs tell on a later turn of the main run loop, so the module's own call has returned before it
// hears of the change.
void SimAudioAPI::later(std::function<void(SimCore&)> tell)
{
    // The core is captured rather than this, and the weak token is tested before the pointer is
    // used. Once this object and its token are gone, the queued call does nothing.
    SimCore* core = &site_.core();
    std::weak_ptr<int> alive = lifeToken_;
    ns::RunLoop::main().async([core, alive, tell = std::move(tell)] {
        if (!alive.expired())
            tell(*core);
    });
}

void SimAudioAPI::SetAECOption(int32_t option)
{
    site_.record(22, "SetAECOption", {option});
}

int SimAudioAPI::GetSpeakerVolume(float* volume, int32_t flag)
{
    site_.record(16, "GetSpeakerVolume", {flag});
    const double answer = site_.answer(16, 0.75).toDouble();
    // A negative answer stands for failure: the call returns 0 and leaves *volume untouched.
    // Otherwise the answer, 0.75 by default, is written out and 1 returned.
    if (answer < 0)
        return 0;
    if (volume)
        *volume = float(answer);
    return 1;
}

int SimAudioAPI::StopPlaySound(uint32_t handle)
{
    // Stopped (1) when the sound plays; a sound stopped already, or never
    // played, is not (0).
    const bool playing = playedSounds_.erase(handle) != 0;
    // The handle has already been erased, so stopping the same sound a second time falls back to
    // 0.
    return site_.answerInt(51, "StopPlaySound", {handle}, playing ? 1 : 0);
}

// A handle is assigned and stored whatever the answer turns out to be. The counter nextHandle_
// also numbers the test sounds, which are tracked in a separate set, so StopPlaySound does not
// stop those.
int SimAudioAPI::PlaySound(const Rnx::CStringT<char>& deviceId, uint32_t* handle, int32_t kind)
{
    site_.record(52, "PlaySound", {std::string(deviceId.GetString()), kind});
    playedSounds_.insert(nextHandle_);
    if (handle)
        *handle = nextHandle_;
    ++nextHandle_;
    return site_.answer(52, 0).toInt32();
}

int SimAudioAPI::PlaySoundFile(const Rnx::CStringT<char>& path, uint32_t* handle)
{
    site_.record(53, "PlaySoundFile", {std::string(path.GetString())});
    playedSounds_.insert(nextHandle_);
    if (handle)
        *handle = nextHandle_;
    ++nextHandle_;
    // The default answer is 1 here, whereas PlaySound's is 0.
    return site_.answer(53, 1).toInt32();
}

Rnx::CStringT<char> SimAudioAPI::GetCurrentMicName()
{
    site_.record(86, "GetCurrentMicName");
    return Rnx::CStringT<char>(site_.answer(86, "Built-in Microphone").toString().c_str());
}

Rnx::CStringT<char> SimAudioAPI::GetCurrentSpeakerName()
{
    site_.record(87, "GetCurrentSpeakerName");
    return Rnx::CStringT<char>(site_.answer(87, "Built-in Output").toString().c_str());
}

int32_t SimAudioAPI::GetAudioType()
{
    const SimConfUser* me = myUser(site_.core());
    return site_.answerInt(8, "GetAudioType", {}, me ? myAudioRecord(*me)[0].toInt32() : kAudioTypeNone);
}

int SimAudioAPI::JoinComputerAudio(int32_t join)
{
    const int result = site_.answerInt(9, "JoinComputerAudio", {join}, 1);
    // The argument and the stored type run opposite ways: join 1 stores type 0 (computer), join 0
    // stores type 2 (none). A result of 0 means refused, and then neither the record nor the
    // module is told anything.
    if (result == 0 || !setMyAudioType(join != 0 ? 0 : kAudioTypeNone))
        return result;
    const uint32_t me = site_.core().confApp().myUserId();
    // The id is taken now and captured by value, so the event names the participant that was
    // changed. The event's result and error text are dropped, since nobody is left waiting for
    // them.
    later([me](SimCore& core) {
        int64_t ignored = 0;
        std::string error;
        fireConfUISlot(core, 6, {kUserEventAudioType, std::to_string(me)}, ignored, error);
    });
    return result;
}

int32_t SimAudioAPI::GetMicLevel()
{
    return site_.answerInt(10, "GetMicLevel", {}, field("mic-level").toInt32());
}

int SimAudioAPI::IsMyAudioUnmuted()
{
    const SimConfUser* me = myUser(site_.core());
    // Element 2 is the mute flag, 0 meaning unmuted. Without a participant the fallback is 1.
    const bool unmuted = !me || myAudioRecord(*me)[2].toInt32() == 0;
    return site_.answerInt(17, "IsMyAudioUnmuted", {}, unmuted ? 1 : 0);
}

int SimAudioAPI::IsMyAudioMuted()
{
    const SimConfUser* me = myUser(site_.core());
    const bool muted = !me || myAudioRecord(*me)[2].toInt32() != 0;
    return site_.answerInt(18, "IsMyAudioMuted", {}, muted ? 1 : 0);
}

namespace {

// Turns the slot's answer into the C structure the module reads. The pointer returned leads into
// kept and holds only until kept is filled again, so every list that must live on its own needs
// its own SimDeviceList. An answer that is not an array gives an empty list.
const RnxAudioDeviceList* fillSimDeviceListFrom(SimAnswerSite& site, int slot, const char* name,
                                                const ns::Value& fallback, SimDeviceList& kept)
{
    site.record(slot, name);
    const ns::Value answer = site.answer(slot, fallback);
    // Drops the strings and records of the previous fill, which ends the life of the pointers
    // handed out with it.
    kept = SimDeviceList();
    auto keep = [&kept](const ns::Value& field) -> const char* {
        if (!field.isString())
            return nullptr;
        // Each string has its own allocation because a growing vector moves its elements, and a
        // short std::string that moves takes its characters along; the c_str() pointers would then
        // dangle.
        kept.strings.push_back(std::make_unique<std::string>(field.toString()));
        return kept.strings.back()->c_str();
    };
    if (answer.isArray()) {
        for (const ns::Value& entry : answer.arrayValue()) {
            if (!entry.isDict()) {
                // An entry that is not a dictionary becomes a null pointer and still counts, so a
                // scenario can hand the module a list with a gap in it.
                kept.entries.push_back(nullptr);
                continue;
            }
            auto record = std::make_unique<RnxAudioDeviceInfo>();
            record->deviceId = keep(entry["id"]);
            record->deviceName = keep(entry["name"]);
            record->isSelected = entry["selected"].toBool() ? 1 : 0;
            // The raw pointer is taken before the record is moved. Moving a unique_ptr leaves the
            // object where it is, so the pointer stays good while kept.records owns it.
            kept.entries.push_back(record.get());
            kept.records.push_back(std::move(record));
        }
    }
    // Set only after the loop, because push_back may move the array that entries.data() points to.
    kept.list.count = int32_t(kept.entries.size());
    kept.list.entries = kept.entries.empty() ? nullptr : kept.entries.data();
    return &kept.list;
}

} // namespace

// Makes the file-local filler available to other code that brings its own fallback value.
const RnxAudioDeviceList* fillSimDeviceListWith(SimAnswerSite& site, int slot, const char* name,
                                                const ns::Value& fallback, SimDeviceList& kept)
{
    return fillSimDeviceListFrom(site, slot, name, fallback, kept);
}

const RnxAudioDeviceList* fillSimDeviceList(SimAnswerSite& site, int slot, const char* name,
                                            const char* builtInId, const char* builtInName, SimDeviceList& kept)
{
    // The fallback is a list of one device, already selected.
    const ns::Value builtIn(ns::Array{ns::Value(
        ns::Dict{{"id", ns::Value(builtInId)}, {"name", ns::Value(builtInName)}, {"selected", ns::Value(true)}})});
    return fillSimDeviceListFrom(site, slot, name, builtIn, kept);
}

const RnxAudioDeviceList* SimAudioAPI::deviceList(int slot, const char* name, bool input, SimDeviceList& kept)
{
    // The machine's devices of that direction; the chosen one is selected,
    // or the system's default while the choice follows the system.
    const av::AudioScope scope = input ? av::AudioScope::Input : av::AudioScope::Output;
    const av::AudioDeviceManager& machine = av::AudioDeviceManager::shared();
    const bool followsSystem = field(input ? "mic-same-as-system" : "speaker-same-as-system").toBool();
    // The choice is kept even while the field follows the system, so audio-set
    // mic-same-as-system=1 and then =0 brings the earlier microphone back.
    const std::string& chosen = input ? selectedMic_ : selectedSpeaker_;
    const av::AudioDeviceID systemDefault = machine.defaultDevice(scope);
    ns::Array devices;
    for (const av::AudioDevice& device : machine.devices(scope)) {
        // The condition is the whole "followsSystem or nothing chosen" part, since || binds
        // tighter than ?:. When the chosen uid is not among the machine's devices, no entry is
        // selected.
        const bool selected = followsSystem || chosen.empty() ? device.deviceID == systemDefault : device.uid == chosen;
        devices.push_back(ns::Dict{{"id", device.uid}, {"name", device.name}, {"selected", selected}});
    }
    // A machine without devices in this direction still yields one selected entry, so the fallback
    // list is never empty.
    if (devices.empty()) {
        devices.push_back(ns::Dict{{"id", input ? "BuiltInMicrophoneDevice" : "BuiltInSpeakerDevice"},
                                   {"name", input ? "Built-in Microphone" : "Built-in Output"},
                                   {"selected", true}});
    }
    return fillSimDeviceListFrom(site_, slot, name, ns::Value(devices), kept);
}

const RnxAudioDeviceList* SimAudioAPI::GetMicList()
{
    return deviceList(27, "GetMicList", true, mics_);
}

const RnxAudioDeviceList* SimAudioAPI::GetSpeakerList()
{
    return deviceList(28, "GetSpeakerList", false, speakers_);
}

int SimAudioAPI::MuteMyAudio(int32_t mute)
{
    const int result = site_.answerInt(37, "MuteMyAudio", {mute}, 1);
    // A refused call, or one without a participant, ends here and sends no event. Otherwise the
    // event goes out even if the flag already had that value.
    if (result == 0 || !setMyAudioMuted(mute != 0))
        return result;
    const uint32_t me = site_.core().confApp().myUserId();
    later([me](SimCore& core) {
        int64_t ignored = 0;
        std::string error;
        // The same words audioListEvent builds, with action 0: for user 7 the last one is "7:0".
        fireConfUISlot(core, 7, {"9", "1", std::to_string(me) + ":0"}, ignored, error);
    });
    return result;
}

int SimAudioAPI::IsMicSameAsSystem()
{
    return site_.answerInt(38, "IsMicSameAsSystem", {}, field("mic-same-as-system").toInt32());
}

int SimAudioAPI::IsSpeakerSameAsSystem()
{
    return site_.answerInt(39, "IsSpeakerSameAsSystem", {}, field("speaker-same-as-system").toInt32());
}

// The name goes both ways: the incoming text is recorded before the answer may replace it. With
// mic-status=3:USB the call returns 3 and writes USB; with mic-status=3 the caller's name stays as
// it was.
int32_t SimAudioAPI::deviceStatus(int slot, const char* name, const char* fieldName, Rnx::CStringT<char>& deviceName)
{
    site_.record(slot, name, {std::string(deviceName.GetString())});
    const ns::Value answer = site_.answer(slot, field(fieldName));
    if (!answer.isArray())
        return answer.toInt32();
    if (answer.at(1).isString())
        deviceName = Rnx::CStringT<char>(answer.at(1).toString().c_str());
    return answer.at(0).toInt32();
}

int32_t SimAudioAPI::GetSpeakerStatus(Rnx::CStringT<char>& name)
{
    return deviceStatus(88, "GetSpeakerStatus", "speaker-status", name);
}

int32_t SimAudioAPI::GetMicrophoneStatus(Rnx::CStringT<char>& name)
{
    return deviceStatus(89, "GetMicrophoneStatus", "mic-status", name);
}

int SimAudioAPI::IsOriginalSoundChangeable(int32_t which)
{
    return site_.answerInt(95, "IsOriginalSoundChangeable", {which}, field("original-sound-changeable").toInt32());
}

Rnx::CStringT<char> SimAudioAPI::GetOriginalSoundMicrophoneId(int32_t which)
{
    site_.record(96, "GetOriginalSoundMicrophoneId", {which});
    return Rnx::CStringT<char>(site_.answer(96, "").toString().c_str());
}

int SimAudioAPI::IsOriginalSoundOn()
{
    return site_.answerInt(97, "IsOriginalSoundOn", {}, field("original-sound").toInt32());
}

void SimAudioAPI::EnableOriginalSound(int32_t on)
{
    site_.record(98, "EnableOriginalSound", {on});
    // Stored as 0 or 1, whatever nonzero number came in, and read back by IsOriginalSoundOn.
    fields_["original-sound"] = on != 0 ? 1 : 0;
}

void SimAudioAPI::SetOriginalSoundMicrophoneId(const Rnx::CStringT<char>& deviceId)
{
    const std::string id = deviceId.GetString();
    site_.record(99, "SetOriginalSoundMicrophoneId", {id});
    // The id is kept as the answer of slot 96 and not in fields_, because
    // GetOriginalSoundMicrophoneId reads nothing but that answer.
    site_.core().setAnswer(kInterface, 0, 96, id);
}

void SimAudioAPI::SetMuteOnEntry(int32_t on)
{
    site_.record(76, "SetMuteOnEntry", {on});
    fields_["mute-on-entry"] = on != 0 ? 1 : 0;
}

uint8_t SimAudioAPI::IsMuteOnEntry()
{
    return uint8_t(site_.answerInt(77, "IsMuteOnEntry", {}, field("mute-on-entry").toInt32()));
}

int SimAudioAPI::SelectSpeaker(const Rnx::CStringT<char>& deviceId, const Rnx::CStringT<char>& name, int32_t flag)
{
    const int result =
        site_.answerInt(11, "SelectSpeaker", {std::string(deviceId.GetString()), std::string(name.GetString()), flag},
                        field("select-speaker").toInt32());
    // Any nonzero answer counts as accepted. An empty id means going back to the system's speaker,
    // so the field turns to 1; a real id turns it to 0, and deviceList then selects by uid.
    if (result != 0) {
        selectedSpeaker_ = deviceId.GetString();
        fields_["speaker-same-as-system"] = selectedSpeaker_.empty() ? 1 : 0;
    }
    return result;
}

int SimAudioAPI::IsAudioGoodForRecording()
{
    return site_.answerInt(13, "IsAudioGoodForRecording", {}, field("good-for-recording").toInt32());
}

int32_t SimAudioAPI::GetAudioStatusForLocalRecording()
{
    return site_.answerInt(14, "GetAudioStatusForLocalRecording", {}, field("local-recording").toInt32());
}

int32_t SimAudioAPI::GetAudioStatusForCloudRecording()
{
    return site_.answerInt(15, "GetAudioStatusForCloudRecording", {}, field("cloud-recording").toInt32());
}

int SimAudioAPI::SelectMic(const Rnx::CStringT<char>& deviceId, const Rnx::CStringT<char>& name, int32_t flag)
{
    const int result = site_.answerInt(19, "SelectMic",
                                       {std::string(deviceId.GetString()), std::string(name.GetString()), flag},
                                       field("select-mic").toInt32());
    // Only an answer of 1 stores the choice, so select-mic=2 is returned to the module while the
    // microphone stays as it was.
    if (result == 1) {
        selectedMic_ = deviceId.GetString();
        fields_["mic-same-as-system"] = selectedMic_.empty() ? 1 : 0;
    }
    return result;
}

int32_t SimAudioAPI::SetMicTestFlag(int32_t flag)
{
    return site_.answerInt(20, "SetMicTestFlag", {flag}, 1);
}

int SimAudioAPI::IsAudioDeviceInstalled()
{
    return site_.answerInt(24, "IsAudioDeviceInstalled", {}, field("device-installed").toInt32());
}

int SimAudioAPI::StartMicTestRecording(const Rnx::CStringT<char>& micId, int32_t flag)
{
    const int result = site_.answerInt(25, "StartMicTestRecording", {std::string(micId.GetString()), flag}, 1);
    // The clock starts only on an answer of 1; with another answer the next StopMicTestRecording
    // leaves the recorded length alone.
    if (result == 1)
        recordingStartedAt_ = ns::Date::now().timeIntervalSince1970();
    return result;
}

int SimAudioAPI::StopMicTestRecording()
{
    // A stop without a running recording keeps the last length, so a second stop does not turn it
    // into the time since the first.
    if (recordingStartedAt_) {
        recordedSeconds_ = ns::Date::now().timeIntervalSince1970() - *recordingStartedAt_;
        recordingStartedAt_.reset();
    }
    return site_.answerInt(26, "StopMicTestRecording", {}, 1);
}

int SimAudioAPI::PlayMicTestRecording(uint32_t* handle)
{
    site_.record(29, "PlayMicTestRecording");
    const int result = site_.answer(29, 1).toInt32();
    // A refused replay uses up no number: the caller gets kRnxAudioNoHandle and no end is
    // scheduled.
    const uint32_t played = result != 0 ? nextHandle_++ : kRnxAudioNoHandle;
    if (handle)
        *handle = played;
    if (played != kRnxAudioNoHandle)
        endTestSoundAfter(played, std::max(recordedSeconds_, kShortestReplaySeconds));
    return result;
}

// Taking the handle out of testSounds_ is what cancels the end report: the timer still fires,
// finds nothing to erase and returns.
int SimAudioAPI::StopTestPlayback(uint32_t handle)
{
    testSounds_.erase(handle);
    return site_.answerInt(30, "StopTestPlayback", {handle}, 1);
}

int SimAudioAPI::PlaySpeakerTestSound(const Rnx::CStringT<char>& speakerId, uint32_t* handle, int32_t flag)
{
    site_.record(31, "PlaySpeakerTestSound", {std::string(speakerId.GetString()), flag});
    const int result = site_.answer(31, 1).toInt32();
    // Only an answer of 1 starts the ringtone, whereas PlayMicTestRecording accepts any nonzero
    // one.
    const uint32_t played = result == 1 ? nextHandle_++ : kRnxAudioNoHandle;
    if (handle)
        *handle = played;
    if (played != kRnxAudioNoHandle)
        endTestSoundAfter(played, kTestRingSeconds);
    return result;
}

// Reports the end of a test sound once, after the given time, unless StopTestPlayback comes first.
// The handle is in the set before the timer is started, as the timer takes a missing handle for a
// stopped sound.
void SimAudioAPI::endTestSoundAfter(uint32_t handle, double seconds)
{
    testSounds_.insert(handle);
    SimCore* core = &site_.core();
    std::weak_ptr<int> alive = lifeToken_;
    // The lambda captures this, so the token has to be tested before testSounds_ is touched; the
    // order of the two conditions below matters.
    ns::RunLoop::main().after(seconds, [this, core, alive, handle] {
        // A stopped sound, or a core gone meanwhile, reports nothing.
        if (alive.expired() || testSounds_.erase(handle) == 0)
            return;
        // The sink is looked up when the time is up, so the one registered then gets the report,
        // and with none there the end passes silently.
        if (IRnxDeviceUIAPI* sink = core->deviceUI())
            sink->OnDeviceStatusChanged(kSoundStatus, 0, int32_t(handle));
    });
}

int32_t SimAudioAPI::GetSpeakerCount()
{
    // Goes through GetSpeakerList, so slot 28 is recorded too and speakers_ is filled anew: a list
    // the module got earlier from GetSpeakerList changes under it. The count includes null
    // entries.
    const RnxAudioDeviceList* speakers = GetSpeakerList();
    return site_.answerInt(32, "GetSpeakerCount", {}, speakers ? speakers->count : 0);
}

int32_t SimAudioAPI::GetMuteAllState()
{
    return site_.answerInt(33, "GetMuteAllState", {}, field("mute-all").toInt32());
}

int SimAudioAPI::IsDefaultAudioCallIn()
{
    // The three default-page calls compare one field with 1, 2 and 0, so at most one falls back to
    // 1; with default=3 all of them fall back to 0.
    return site_.answerInt(34, "IsDefaultAudioCallIn", {}, field("default").toInt32() == 1 ? 1 : 0);
}

int SimAudioAPI::IsDefaultAudioCallMe()
{
    return site_.answerInt(35, "IsDefaultAudioCallMe", {}, field("default").toInt32() == 2 ? 1 : 0);
}

int SimAudioAPI::IsDefaultAudioComputer()
{
    return site_.answerInt(36, "IsDefaultAudioComputer", {}, field("default").toInt32() == 0 ? 1 : 0);
}

int SimAudioAPI::SendDTMF(uint32_t userId, const Rnx::CStringT<char>& digit)
{
    return site_.answerInt(90, "SendDTMF", {userId, std::string(digit.GetString())}, 1);
}

int SimAudioAPI::IsAutoJoinVoip(int32_t which)
{
    // The argument is passed along but picks no separate state: one auto-join field serves
    // whatever value comes in.
    return site_.answerInt(91, "IsAutoJoinVoip", {which}, field("auto-join").toInt32());
}

void SimAudioAPI::SetAutoJoinVoip(int32_t on)
{
    site_.record(92, "SetAutoJoinVoip", {on});
    fields_["auto-join"] = on != 0 ? 1 : 0;
}

void SimAudioAPI::SetOriginalSoundChangeable(int32_t which, int32_t on)
{
    site_.record(94, "SetOriginalSoundChangeable", {which, on});
    // One field holds the state whatever which is, so IsOriginalSoundChangeable sees the latest
    // change for any argument.
    fields_["original-sound-changeable"] = on != 0 ? 1 : 0;
}


// --- The scenario lines (SimAudioEvents.h) ------------------------------------------------


namespace {

// Actions 5 to 8 change my mute flag in audioMutedBy: 5 and 6 mute, 7 and 8 unmute.
constexpr int64_t kMutedByHostFirst = 5;
constexpr int64_t kMutedByHostAll = 6;
constexpr int64_t kMutedByHostLast = 8;

// Returns false so that a handler can set the error and leave in one statement.
bool usageError(const char* usage, std::string& error)
{
    error = std::string("expected \"") + usage + "\"";
    return false;
}

// Returns null with error filled in, both for a word that is no valid id and for an id nobody in
// the conference has. An id of 0 is refused as a word.
SimConfUser* audioUser(SimCore& core, const std::string& word, const char* usage, std::string& error)
{
    int64_t id = 0;
    if (!readEventNumber(word, 1, UINT32_MAX, id)) {
        error = "a user id is a number from 1 to 4294967295, not \"" + word + "\" (" + usage + ")";
        return nullptr;
    }
    SimConfUser* user = core.confApp().user(uint32_t(id));
    if (!user)
        error = "no participant " + word;
    return user;
}

// Fires slot 7 for one user; user 7 with action 5 is sent as "7:5". The sink's result is dropped,
// and only whether the event could be fired is returned.
bool audioListEvent(SimCore& core, uint32_t userId, int64_t action, std::string& error)
{
    int64_t result = 0;
    return fireConfUISlot(core, 7, {"9", "1", std::to_string(userId) + ":" + std::to_string(action)}, result, error);
}

bool audioJoin(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "audio-join USER computer|phone|none";
    // Words and user are checked before anything is written, so a bad line leaves the record
    // alone.
    if (words.size() != 2 || (words[1] != "computer" && words[1] != "phone" && words[1] != "none"))
        return usageError(usage, error);
    SimConfUser* user = audioUser(core, words[0], usage, error);
    if (!user)
        return false;
    ns::Array record = myAudioRecord(*user);
    record[0] = words[1] == "computer" ? 0 : words[1] == "phone" ? 1 : kAudioTypeNone;
    if (words[1] == "none")
        record[3] = 0;
    // The record is stored before the event is fired, so a module that asks for the state from
    // inside its callback finds the new one.
    user->set(15, record);
    int64_t result = 0;
    return fireConfUISlot(core, 6, {"21", std::to_string(user->userId())}, result, error);
}

bool audioMute(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "audio-mute USER on|off";
    if (words.size() != 2 || (words[1] != "on" && words[1] != "off"))
        return usageError(usage, error);
    SimConfUser* user = audioUser(core, words[0], usage, error);
    if (!user)
        return false;
    ns::Array record = myAudioRecord(*user);
    record[2] = words[1] == "on" ? 1 : 0;
    if (words[1] == "on")
        record[3] = 0;
    user->set(15, record);
    // Action 0, as MuteMyAudio sends it, but fired at once instead of through the run loop.
    return audioListEvent(core, user->userId(), 0, error);
}

bool audioMutedBy(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "audio-muted-by ACTION";
    int64_t action = 0;
    if (words.size() != 1 || !readEventNumber(words[0], 0, UINT32_MAX, action))
        return usageError(usage, error);
    SimRnxConfMgrAPI& conf = core.confApp();
    // Checked up front, so the result of setMyAudioMuted below can be ignored.
    if (!conf.user(conf.myUserId())) {
        error = "there is no participant of my own to mute";
        return false;
    }
    // Action 6 mutes and 7 unmutes; 9 lies outside the range and leaves the flag alone, yet the
    // event is still sent with it.
    if (action >= kMutedByHostFirst && action <= kMutedByHostLast)
        conf.audioSim().setMyAudioMuted(action <= kMutedByHostAll);
    return audioListEvent(core, conf.myUserId(), action, error);
}

bool audioSet(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    if (words.empty())
        return usageError("audio-set FIELD=VALUE...", error);
    // Every field is checked on a copy first: a bad line changes nothing.
    SimAudioAPI scratch(core);
    for (const std::string& word : words) {
        // Splits at the first "=", so a device name may contain one: mic-status=3:A=B gives the
        // name A=B. A word that starts with "=" has no field name and is refused.
        const size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0)
            return usageError("audio-set FIELD=VALUE...", error);
        if (!scratch.setField(word.substr(0, equals), word.substr(equals + 1), error))
            return false;
    }
    for (const std::string& word : words) {
        const size_t equals = word.find('=');
        // The result is not checked because scratch has just accepted the same word. If a field
        // appears twice, the last value stays. No event is fired here; the module meets the new
        // values at its next call.
        core.confApp().audioSim().setField(word.substr(0, equals), word.substr(equals + 1), error);
    }
    return true;
}

// The call to my phone moves on: the status the core reports from then
// on, told as conference status event 106.
bool audioCallout(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "audio-callout STATUS";
    int64_t status = 0;
    if (words.size() != 1 || !readEventNumber(words[0], INT32_MIN, INT32_MAX, status))
        return usageError(usage, error);
    // Set before the event goes out, so the model already holds the status when the sink is
    // called. The line audio-callout 8 fires slot 8 with the words 106 and 8.
    core.confApp().audioSim().phone().setCalloutStatus(int32_t(status));
    int64_t result = 0;
    return fireConfUISlot(core, 8, {"106", std::to_string(status)}, result, error);
}

} // namespace

// The names registered here and the lines in audioEventUsage are separate lists, so a new event
// has to be added to both.
void installAudioEvents(SimCore& core)
{
    core.addEvent("audio-callout", audioCallout);
    core.addEvent("audio-join", audioJoin);
    core.addEvent("audio-mute", audioMute);
    core.addEvent("audio-muted-by", audioMutedBy);
    core.addEvent("audio-set", audioSet);
}

std::vector<std::string> audioEventUsage()
{
    std::vector<std::string> lines = {
        "audio-join USER computer|phone|none",
        "audio-mute USER on|off",
        "audio-muted-by ACTION",
        "audio-set FIELD=VALUE...",
        "audio-callout STATUS",
    };
    // Each field, those of the phone model included, gets its own line in the form a scenario
    // would write it, such as "audio-set mute-all=N" followed by its meaning.
    for (const std::string& field : SimAudioAPI::audioFieldUsage())
        lines.push_back("audio-set " + field);
    return lines;
}

} // namespace simcore
