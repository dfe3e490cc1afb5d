/*
 * Stands in for a meeting core's objects: methods log their calls with the slot number and
 * arguments, then return what the core's answer table holds for that slot, or a fallback. Some
 * fallbacks are constants; others come from state set by earlier calls, such as a pin, a spotlight
 * or a raised hand. User objects differ, reading their own slot values instead of the table. User
 * lists filter a shared roster and cache the result against a global change counter, so roster
 * changes have to bump that counter. Where an argument is also an output, the call is recorded
 * before the argument is overwritten.
 */
#include "simcore/SimConfObjects.h"

#include "ns/CharacterSet.h"
#include "ns/String.h"
#include "simcore/SimMeetingChat.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimConfQAPoll.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

#include "ns/Date.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace simcore {

// --- SimAnswerSite ---------------------------------------------------------------

void SimAnswerSite::record(int slot, const char* name, ns::Array arguments) const
{
    CallRecorder& recorder = core_.recorder();
    if (!keptInterface_)
        keptInterface_ = recorder.keptName(interface_.data());
    recorder.recordKept(keptInterface_, base_, slot, name, std::move(arguments));
}

// Looks up an answer without recording anything. Methods that want both call record() first, as
// pickerURL does; HasH323Password uses this alone to look at slot 10 without logging a password
// request.
ns::Value SimAnswerSite::answer(int slot, const ns::Value& fallback) const
{
    return core_.answerFor(interface_, base_, slot, fallback);
}

// Records before looking up, so the call is logged whether or not an answer exists. A null from
// findAnswer means the slot has no answer, which is different from a stored 0: with 0 stored and a
// fallback of 1, the result is 0. Callers work out the fallback beforehand, so that work is done
// even when the table overrides it.
int SimAnswerSite::answerInt(int slot, const char* name, ns::Array arguments, int fallback) const
{
    record(slot, name, std::move(arguments));
    const ns::Value* given = core_.findAnswer(interface_, base_, slot);
    return given ? given->toInt32() : fallback;
}

// Unlike answerInt, this does not record the call; a caller that wants it logged has to call
// record() itself.
bool SimAnswerSite::answerBool(int slot, bool fallback) const
{
    const ns::Value* given = core_.findAnswer(interface_, base_, slot);
    return given ? given->toBool() : fallback;
}

namespace {

// Shared by all user lists, whichever core they belong to. Starting at 1 keeps 0 from being a
// valid count until the 64-bit counter wraps.
std::atomic<uint64_t> gSimUserListChanges{1};

} // namespace

// Returns the new count: fetch_add gives the value before the addition, so with 4 stored it
// returns 5 and leaves 5. Relaxed order makes the counter itself atomic but does not publish other
// data, so it can't be used to hand a changed roster to another thread.
uint64_t simUserListChanged()
{
    return gSimUserListChanges.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t simUserListChangeCount()
{
    return gSimUserListChanges.load(std::memory_order_relaxed);
}

// --- SimConfUser -----------------------------------------------------------------

SimConfUser::SimConfUser(SimCore& core, uint32_t userId) : site_(core, kInterface), userId_(userId) {}

// A slot that was never set reads as a nil value. This does not record, so other simulated objects
// use it to inspect a user without adding calls to the log.
ns::Value SimConfUser::get(int slot) const
{
    const auto it = values_.find(slot);
    return it == values_.end() ? ns::Value() : it->second;
}

// Records the call and converts the user's own slot value; the answer table is not consulted here.
// Most of the integer getters below are this call with their slot number, so a new one needs the
// slot that its interface assigns to it.
int SimConfUser::flag(int slot, const char* name)
{
    site_.record(slot, name);
    return get(slot).toInt32();
}

// Returns a reference to a string held per slot. Calling the same getter again rewrites that
// string, so a caller that compares an old value with a new one has to copy the first. A value
// that is not a string, a number included, comes back as empty text.
const Rnx::CStringT<char>& SimConfUser::text(int slot, const char* name)
{
    site_.record(slot, name);
    const ns::Value value = get(slot);
    // The core keeps the string; it stays valid until the next call of the slot.
    Rnx::CStringT<char>& kept = strings_[slot];
    kept = value.isString() ? value.stringValue() : std::string();
    return kept;
}

// The value passes through a signed 32-bit integer and is cast back, which keeps the bit pattern:
// a stored -1 reads as 0xFFFFFFFF.
uint32_t SimConfUser::GetCapabilities()
{
    return uint32_t(flag(12, "GetCapabilities"));
}

// The id comes from the constructor and not from slot 13, so storing a value in that slot does not
// change who the user is.
uint32_t SimConfUser::GetUserID()
{
    site_.record(13, "GetUserID");
    return userId_;
}

// Rebuilds the record from slot 15 at each call and returns a pointer to the member. A pointer
// kept from an earlier call therefore shows the newer values. As an example, [1, 0, 1, 0, 500]
// gives type 1, muted 1, not talking and a last-speaking time of 500.
const RnxUserAudioStatus* SimConfUser::GetAudioStatus()
{
    site_.record(15, "GetAudioStatus");
    const ns::Value fields = get(15);
    // Fields: [type, reserved, muted, talking, last-speaking time].
    audio_ = {fields.at(0).toInt32(), fields.at(1).toInt32(), fields.at(2).toInt32(), fields.at(3).toInt32(),
              fields.at(4).toInt64()};
    return &audio_;
}

// Returns a pointer to a member that the next call overwrites. With only [1, 1] stored, the user
// has a source and is sending, both bandwidth flags are 1, the packed size is 0xFFFFFFFF and the
// quality is 3.
const RnxUserVideoStatus* SimConfUser::GetVideoStatus()
{
    site_.record(16, "GetVideoStatus");
    // Fields: [source, sending, packed size, quality, upstream ok,
    // downstream ok, camera-control bits]; a missing size is unknown, a
    // missing quality draws no mark, missing bandwidth flags are good and a
    // missing camera-control field leaves the camera unsteerable.
    const ns::Value fields = get(16);
    // Clearing the whole record first keeps values from the previous call out of any member that
    // is not assigned below.
    video_ = RnxUserVideoStatus{};
    video_.hasSource = fields.at(0).toInt32();
    video_.isSending = fields.at(1).toInt32();
    video_.bwUpLinkOK = fields.at(4).isNil() ? 1 : fields.at(4).toInt32();
    video_.bwDownLinkOK = fields.at(5).isNil() ? 1 : fields.at(5).toInt32();
    // Reads the size as 64 bits before narrowing, so a packed value above 2147483647 keeps its top
    // bit instead of passing through a signed 32-bit conversion. The camera-control bits are read
    // the same way.
    video_.packedVideoSize = fields.at(2).isNil() ? 0xFFFFFFFFu : uint32_t(fields.at(2).toInt64());
    video_.videoQuality = fields.at(3).isNil() ? 3 : fields.at(3).toInt32();
    video_.cameraControlCaps = uint32_t(fields.at(6).toInt64());
    return &video_;
}

const Rnx::CStringT<char>& SimConfUser::GetScreenName()
{
    return text(19, "GetScreenName");
}

int32_t SimConfUser::GetUserGrade()
{
    return flag(21, "GetUserGrade");
}

const Rnx::CStringT<char>& SimConfUser::GetAvatarPath()
{
    return text(24, "GetAvatarPath");
}

int SimConfUser::IsAvatarDownloaded()
{
    return flag(25, "IsAvatarDownloaded");
}

int SimConfUser::IsExcludedFromLists()
{
    return flag(27, "IsExcludedFromLists");
}

int SimConfUser::IsPureCallInUser()
{
    return flag(28, "IsPureCallInUser");
}

int SimConfUser::IsH323User()
{
    return flag(29, "IsH323User");
}

int SimConfUser::IsOutOfSilentMode()
{
    return flag(31, "IsOutOfSilentMode");
}

int SimConfUser::IsClosedCaptionTypist()
{
    return flag(42, "IsClosedCaptionTypist");
}

int SimConfUser::IsNotTrueUser()
{
    return flag(33, "IsNotTrueUser");
}

int SimConfUser::MayRecord()
{
    return flag(35, "MayRecord");
}

int SimConfUser::IsHost()
{
    return flag(37, "IsHost");
}

int SimConfUser::IsCoHost()
{
    return flag(38, "IsCoHost");
}

int SimConfUser::CanRecord()
{
    return flag(41, "CanRecord");
}

int32_t SimConfUser::GetSilentModeState()
{
    return flag(43, "GetSilentModeState");
}

int SimConfUser::IsRecording()
{
    return flag(44, "IsRecording");
}

const Rnx::CStringT<char>& SimConfUser::GetAvatarKey()
{
    return text(47, "GetAvatarKey");
}

const Rnx::CStringT<char>& SimConfUser::GetAccountID()
{
    return text(48, "GetAccountID");
}

uint32_t SimConfUser::GetAttendeeID()
{
    return uint32_t(flag(54, "GetAttendeeID"));
}

int SimConfUser::IsHandRaised()
{
    return flag(55, "IsHandRaised");
}

int SimConfUser::IsKubiConnected()
{
    return flag(56, "IsKubiConnected");
}

int SimConfUser::IsCameraControlByMeeting()
{
    return flag(59, "IsCameraControlByMeeting");
}

int SimConfUser::CanHostStopVideo()
{
    return flag(57, "CanHostStopVideo");
}

int SimConfUser::IsViewOnlyUser()
{
    return flag(60, "IsViewOnlyUser");
}

int SimConfUser::IsAllowedToTalk()
{
    return flag(61, "IsAllowedToTalk");
}

int32_t SimConfUser::GetInterpreterRole()
{
    return flag(62, "GetInterpreterRole");
}

int SimConfUser::CanUseSilentMode()
{
    return flag(65, "CanUseSilentMode");
}

const Rnx::CStringT<char>& SimConfUser::GetJID()
{
    return text(68, "GetJID");
}

int SimConfUser::IsInBreakoutMeeting()
{
    return flag(70, "IsInBreakoutMeeting");
}

// --- SimConfUserList -------------------------------------------------------------

SimConfUserList::SimConfUserList(SimCore& core, const char* interface, const Users& users, const UsersById& usersById,
                                 const uint32_t& myUserId, bool remoteControlOnly, const UsersById& leftUsersById)
    : site_(core, interface), users_(users), usersById_(usersById), myUserId_(myUserId),
      remoteControlOnly_(remoteControlOnly), leftUsersById_(leftUsersById)
{
    // A new list never answers an earlier list's number.
    simUserListChanged();
}

// Gives the filtered list, rebuilt only when the global change count has moved since the last
// build. Code that adds or removes users, or changes who may remote control, has to call
// simUserListChanged(), or this keeps returning the old members. The pointers are borrowed from
// users_, and the returned vector is rewritten in place by the next rebuild, so neither should be
// held across a roster change.
const std::vector<SimConfUser*>& SimConfUserList::members() const
{
    // The count is read before the roster is walked, and that same value is stored at the end. A
    // bump that arrives during the walk then leaves the stored count behind, and the next call
    // rebuilds.
    const uint64_t change = simUserListChangeCount();
    if (membersChange_ == change)
        return members_;
    members_.clear();
    for (const auto& user : users_) {
        if (!remoteControlOnly_ || user->mayRemoteControl())
            members_.push_back(user.get());
    }
    membersChange_ = change;
    return members_;
}

// The count is global, so it also moves when some other list is created or changed. A caller can
// treat an equal count as "nothing changed", but a different one does not prove that this list
// did.
uint64_t SimConfUserList::GetChangeCount()
{
    site_.record(900, "GetChangeCount");
    return uint64_t(site_.answer(900, ns::Value(int64_t(simUserListChangeCount()))).toInt64());
}

// The unfiltered list takes its size straight from the roster and skips the cache. An answer in
// the table changes only the number reported, not the members: with 2 users and an answer of 5,
// GetUserAt still returns null for indexes 2 to 4.
int32_t SimConfUserList::GetCount()
{
    const size_t count = remoteControlOnly_ ? members().size() : users_.size();
    return site_.answerInt(0, "GetCount", {}, int(count));
}

// An index below 0 or past the end gives null and not an error. In a remote-control list the index
// counts the filtered members: if the first and third of three users qualify, index 1 is the third
// user.
IRnxUser* SimConfUserList::GetUserAt(int32_t index)
{
    site_.record(1, "GetUserAt", {index});
    // The whole list is read in place, as a core reads its roster.
    if (!remoteControlOnly_)
        return index < 0 || size_t(index) >= users_.size() ? nullptr : users_[size_t(index)].get();
    const auto& list = members();
    if (index < 0 || size_t(index) >= list.size())
        return nullptr;
    return list[size_t(index)];
}

// Searches the separate map of departed users, so someone who is still in the roster but not in
// that map gives null.
IRnxUser* SimConfUserList::GetLeftUserById(uint32_t userId)
{
    site_.record(4, "GetLeftUserById", {userId});
    const auto it = leftUsersById_.find(userId);
    return it == leftUsersById_.end() ? nullptr : it->second;
}

// myUserId_ is a reference to the owner's value, so a change of my id is seen here without
// rebuilding the list. An id of 0 means there is no own user yet and gives null. The lookup uses
// the unfiltered map, so a remote-control list can return me even when GetUserAt does not list me.
IRnxUser* SimConfUserList::GetMyself()
{
    site_.record(5, "GetMyself");
    const auto it = myUserId_ != 0 ? usersById_.find(myUserId_) : usersById_.end();
    return it == usersById_.end() ? nullptr : it->second;
}

// --- SimConfStatus, SimConfContext -----------------------------------------------

int SimConfStatus::IsSameUser(uint32_t userA, uint32_t userB)
{
    return site_.answerInt(13, "IsSameUser", {userA, userB}, userA != 0 && userA == userB);
}

// Shared by the text getters of this class. It returns a copy, so results stay valid after later
// calls, unlike SimConfUser::text. A missing answer, or one that is neither text nor a number,
// gives an empty string.
Rnx::CStringT<char> SimConfContext::text(int slot, const char* name)
{
    site_.record(slot, name);
    const ns::Value value = site_.answer(slot, ns::Value());
    // A number answers as its digits (a meeting number, a numeric password).
    if (value.type() == ns::Value::Type::Int || value.type() == ns::Value::Type::UInt)
        return Rnx::CStringT<char>(value.toString());
    return value.isString() ? Rnx::CStringT<char>(value.stringValue()) : Rnx::CStringT<char>();
}

Rnx::CStringT<char> SimConfContext::GetH323Password()
{
    return text(10, "GetH323Password");
}

int SimConfContext::IsOriginalHost()
{
    return site_.answerInt(32, "IsOriginalHost", {}, 0);
}

int SimConfContext::CanCopyInvitationURL()
{
    return site_.answerInt(33, "CanCopyInvitationURL", {}, 0);
}

int SimConfContext::IsInviteAllowed()
{
    // Most meetings let their hosts invite.
    return site_.answerInt(34, "IsInviteAllowed", {}, 1);
}

int32_t SimConfContext::GetInviteRestriction()
{
    return site_.answerInt(35, "GetInviteRestriction", {}, 0);
}

int32_t SimConfContext::GetJoinReason()
{
    return site_.answerInt(36, "GetJoinReason", {}, 0);
}

ICVMeetingItem* SimConfContext::GetMeetingItem()
{
    return site_.answerObject(44, "GetMeetingItem", meetingItem_);
}

Rnx::CStringT<char> SimConfContext::GetMeetingPassword()
{
    return text(47, "GetMeetingPassword");
}

Rnx::CStringT<char> SimConfContext::GetRawMeetingPassword()
{
    return text(48, "GetRawMeetingPassword");
}

int SimConfContext::IsAccessibilityNotAllowAutoHidden()
{
    return site_.answerInt(167, "IsAccessibilityNotAllowAutoHidden", {}, 0);
}

int SimConfContext::IsShareKeloWindowsAllowed()
{
    return site_.answerInt(210, "IsShareKeloWindowsAllowed", {}, 0);
}

int SimConfContext::IsInviteUserByDefaultEmailOnly()
{
    return site_.answerInt(138, "IsInviteUserByDefaultEmailOnly", {}, 0);
}

// hasAudioFile is both input and output, so its incoming value is recorded before it is replaced.
// The answer is [result, has audio file]; without one, both are 1. An answer of [0, 1] returns 0
// and still sets hasAudioFile to 1.
int SimRecordAPI::IsTranscodeOK(const Rnx::CStringT<char>& folder, int32_t& hasAudioFile)
{
    site_.record(24, "IsTranscodeOK", {ns::Value(std::string(folder)), ns::Value(int64_t{hasAudioFile})});
    const ns::Value answer = site_.answer(24, ns::Array{1, 1});
    hasAudioFile = answer.at(1).toInt32();
    return answer.at(0).toInt32();
}

// --- Sharing and video -----------------------------------------------------------


int SimVideoAPI::HasEnoughPerformance(int32_t& gallery, int32_t& dual, int32_t* virtualBackground)
{
    // The third argument is recorded as what it points at, nil when absent.
    primary_.record(22, "HasEnoughPerformance",
                    {gallery, dual, virtualBackground ? ns::Value(int64_t{*virtualBackground}) : ns::Value()});
    // The answer is [result, gallery, dual, virtual background], all 1 by default. The fourth
    // field is read only when the caller passed a pointer for it. Recording has to come first,
    // because the outputs overwrite the values that the caller sent in.
    const ns::Value answer = primary_.answer(22, ns::Array{1, 1, 1, 1});
    gallery = answer.at(1).toInt32();
    dual = answer.at(2).toInt32();
    if (virtualBackground)
        *virtualBackground = answer.at(3).toInt32();
    return answer.at(0).toInt32();
}

int SimVideoAPI::IsWallViewCapable(int32_t kind)
{
    return primary_.answerInt(26, "IsWallViewCapable", {kind}, 1);
}

// Hands out the address of a member, so the manager lives as long as this video object and the
// caller must not delete it.
IRnxVideoVirtualBkMgr* SimVideoAPI::GetVirtualBkMgr()
{
    return primary_.answerObject(84, "GetVirtualBkMgr", &virtualBkMgr_);
}

int32_t SimConfContext::GetMyAccountRole()
{
    return site_.answerInt(53, "GetMyAccountRole", {}, 2);
}

// --- Sub-interfaces answered from the table ----------------------------------------

Rnx::CStringT<char> SimConfContext::GetCallInNumber()
{
    return text(3, "GetCallInNumber");
}

Rnx::CStringT<char> SimConfContext::GetTollFreeNumber()
{
    return text(4, "GetTollFreeNumber");
}

int32_t SimConfContext::GetMaxParticipantCount()
{
    return site_.answerInt(5, "GetMaxParticipantCount", {}, 0);
}

int32_t SimConfContext::GetJoinKind()
{
    return site_.answerInt(11, "GetJoinKind", {}, 0);
}

int32_t SimConfContext::IsAssignedToNewBORoom()
{
    return site_.answerInt(201, "IsAssignedToNewBORoom", {}, 0);
}

Rnx::CStringT<char> SimConfContext::GetMyScreenName()
{
    return text(37, "GetMyScreenName");
}

Rnx::CStringT<char> SimConfContext::GetJoinBlockingText()
{
    return text(38, "GetJoinBlockingText");
}

Rnx::CStringT<char> SimConfContext::GetMeetingNumber()
{
    return text(40, "GetMeetingNumber");
}

// The argument is recorded but takes no part in the lookup: answers are stored per slot, so each
// value of which gets the same result. The same holds for the other getters here that pass an
// argument to answerInt with a constant fallback.
int32_t SimConfContext::GetMeetingExtInfoState(int32_t which)
{
    return site_.answerInt(45, "GetMeetingExtInfoState", {which}, 0);
}

int SimConfContext::IsShareOnlyMeeting()
{
    return site_.answerInt(58, "IsShareOnlyMeeting", {}, 0);
}

int SimConfContext::IsVoipNotSupported(int32_t which)
{
    return site_.answerInt(61, "IsVoipNotSupported", {which}, 0);
}

int SimConfContext::IsOriginalSoundEnabled()
{
    return site_.answerInt(64, "IsOriginalSoundEnabled", {}, 0);
}

int SimConfContext::IsTelephonyNotSupported()
{
    return site_.answerInt(62, "IsTelephonyNotSupported", {}, 0);
}

int SimConfContext::IsWebinar()
{
    return site_.answerInt(63, "IsWebinar", {}, 0);
}

int SimConfContext::IsWebJoinFromTestMeeting()
{
    return site_.answerInt(67, "IsWebJoinFromTestMeeting", {}, 0);
}

int SimConfContext::IsAutoStartVideo()
{
    return site_.answerInt(74, "IsAutoStartVideo", {}, 0);
}

int SimConfContext::IsRecording()
{
    return site_.answerInt(77, "IsRecording", {}, 0);
}

int SimConfContext::IsE2EMeeting()
{
    return site_.answerInt(78, "IsE2EMeeting", {}, 0);
}

int SimConfContext::IsEncryptionRequiredFor3rdEndpoints()
{
    return site_.answerInt(79, "IsEncryptionRequiredFor3rdEndpoints", {}, 0);
}

int SimConfContext::IsChatOff()
{
    return site_.answerInt(80, "IsChatOff", {}, 0);
}

int SimConfContext::IsRecordDisabled()
{
    return site_.answerInt(94, "IsRecordDisabled", {}, 0);
}

int SimConfContext::IsPrivateChatOff()
{
    return site_.answerInt(100, "IsPrivateChatOff", {}, 0);
}

int SimConfContext::IsChatCopyEnabled()
{
    return site_.answerInt(102, "IsChatCopyEnabled", {}, 0);
}

int SimConfContext::IsChatDropboxEnabled(int32_t which)
{
    return site_.answerInt(19, "IsChatDropboxEnabled", {which}, 0);
}

namespace {

// Copies the text into a value for the recorder. The URL methods need such a copy because they
// overwrite the same strings right after recording them.
ns::Value simText(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text));
}

} // namespace

// Common body of the picker getters, which differ only in slot, name and default address. Both
// strings are in-out, so their old contents are recorded first. A table answer replaces the
// default address, an answer that is not a string empties url, and second is cleared in either
// case.
void SimConfContext::pickerURL(int slot, const char* name, const char* address, Rnx::CStringT<char>& url,
                               Rnx::CStringT<char>& second)
{
    site_.record(slot, name, {simText(url), simText(second)});
    const ns::Value answer = site_.answer(slot, ns::Value(std::string(address)));
    url = answer.isString() ? answer.stringValue().c_str() : "";
    second = "";
}

void SimConfContext::GetChatDropboxPickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second)
{
    pickerURL(16, "GetChatDropboxPickerURL", "https://www.dropbox.com/chooser?origin=meeting-chat", url, second);
}

void SimConfContext::GetChatOneDrivePickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second)
{
    pickerURL(20, "GetChatOneDrivePickerURL", "https://onedrive.live.com/picker?origin=meeting-chat", url, second);
}

void SimConfContext::GetChatGoogleDrivePickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second)
{
    pickerURL(24, "GetChatGoogleDrivePickerURL", "https://drive.google.com/picker?origin=meeting-chat", url, second);
}

void SimConfContext::GetChatBoxPickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second)
{
    pickerURL(28, "GetChatBoxPickerURL", "https://app.box.com/picker?origin=meeting-chat", url, second);
}

void SimConfContext::GetChatDropboxSaveURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second,
                                           const Rnx::CStringT<char>& fileName, const Rnx::CStringT<char>& link)
{
    site_.record(17, "GetChatDropboxSaveURL",
                 {simText(url), simText(second), simText(fileName),
                  simText(link)});
    // Both parts are encoded with only letters and digits left as they are, so a '&', '=' or '?'
    // inside the link can't be taken for part of the outer query. A file name of "a b.txt" becomes
    // "a%20b%2Etxt".
    const std::string page = "https://www.dropbox.com/saver?name=" + ns::str::percentEncode(std::string(fileName), ns::CharacterSet::alphanumerics()) +
                             "&url=" + ns::str::percentEncode(std::string(link), ns::CharacterSet::alphanumerics());
    const ns::Value answer = site_.answer(17, ns::Value(page));
    url = answer.isString() ? answer.stringValue().c_str() : "";
    second = "";
}

int SimConfContext::IsChatOneDriveEnabled(int32_t which)
{
    return site_.answerInt(23, "IsChatOneDriveEnabled", {which}, 0);
}

int SimConfContext::IsChatGoogleDriveEnabled(int32_t which)
{
    return site_.answerInt(27, "IsChatGoogleDriveEnabled", {which}, 0);
}

int SimConfContext::IsChatBoxEnabled(int32_t which)
{
    return site_.answerInt(31, "IsChatBoxEnabled", {which}, 0);
}

int SimConfContext::IsSilentModeSupported()
{
    return site_.answerInt(106, "IsSilentModeSupported", {}, 0);
}

int SimConfContext::IsMMRSupportViewOnlyClient()
{
    return site_.answerInt(109, "IsMMRSupportViewOnlyClient", {}, 0);
}

int SimConfContext::IsWaitingOnEntrySupported()
{
    return site_.answerInt(110, "IsWaitingOnEntrySupported", {}, 0);
}

int SimConfContext::IsParticipantRenameEnabled()
{
    return site_.answerInt(112, "IsParticipantRenameEnabled", {}, 0);
}

int SimConfContext::IsRejoinAfterRemoveAllowed()
{
    return site_.answerInt(113, "IsRejoinAfterRemoveAllowed", {}, 0);
}

int SimConfContext::IsAudioSessionOff()
{
    return site_.answerInt(114, "IsAudioSessionOff", {}, 0);
}

int SimConfContext::IsAudioDisabledInSipCall()
{
    return site_.answerInt(115, "IsAudioDisabledInSipCall", {}, 0);
}

int SimConfContext::IsComputerAudioOffInSipCall()
{
    return site_.answerInt(116, "IsComputerAudioOffInSipCall", {}, 0);
}

// Only state 1 counts as being in silent mode; any other value of slot 43, or having no own user
// record, gives 0. Reading through get() and not GetSilentModeState() keeps the log to the one
// call that the client made.
int SimConfContext::IsInSilentMode()
{
    // Held when my record says so (user slot 43), unless the table says otherwise.
    SimRnxConfMgrAPI& conf = site_.core().confApp();
    const SimConfUser* me = conf.user(conf.myUserId());
    return site_.answerInt(117, "IsInSilentMode", {}, me && me->get(43).toInt32() == 1 ? 1 : 0);
}

int SimConfContext::IsFeedbackOff()
{
    return site_.answerInt(121, "IsFeedbackOff", {}, 0);
}

int SimConfContext::IsFileTransferEnabled()
{
    return site_.answerInt(135, "IsFileTransferEnabled", {}, 0);
}

int SimConfContext::IsConfidentialWatermarkSupported()
{
    return site_.answerInt(142, "IsConfidentialWatermarkSupported", {}, 0);
}

Rnx::CStringT<char> SimConfContext::GetConfidentialWatermark()
{
    return text(143, "GetConfidentialWatermark");
}

int SimConfContext::IsPrivacyConsentRequired()
{
    return site_.answerInt(237, "IsPrivacyConsentRequired", {}, 0);
}

Rnx::CStringT<char> SimConfContext::GetPrivacyConsentText()
{
    return text(238, "GetPrivacyConsentText");
}

Rnx::CStringT<char> SimConfContext::GetPrivacyStatementText()
{
    return text(239, "GetPrivacyStatementText");
}

int SimConfContext::ShouldShowVideoPreviewBeforeJoin()
{
    return site_.answerInt(242, "ShouldShowVideoPreviewBeforeJoin", {}, 0);
}

int SimConfContext::IsCameraControlSupported()
{
    return site_.answerInt(125, "IsCameraControlSupported", {}, 0);
}

int SimConfContext::CanJoinMeetingDirectly()
{
    return site_.answerInt(243, "CanJoinMeetingDirectly", {}, 1);
}

int SimConfContext::IsPracticeSessionFeatureOn()
{
    return site_.answerInt(244, "IsPracticeSessionFeatureOn", {}, 0);
}

int SimConfContext::IsMeetingUIDeferred()
{
    return site_.answerInt(151, "IsMeetingUIDeferred", {}, 0);
}

int SimConfContext::IsDirectShareClient()
{
    return site_.answerInt(160, "IsDirectShareClient", {}, 0);
}

int SimConfContext::IsShareDefaultMonitorOnReady()
{
    return site_.answerInt(162, "IsShareDefaultMonitorOnReady", {}, 0);
}

int SimConfContext::IsLeaveFeedbackHidden()
{
    return site_.answerInt(87, "IsLeaveFeedbackHidden", {}, 0);
}

int SimConfContext::IsNonVerbalFeedbackEnabled()
{
    return site_.answerInt(211, "IsNonVerbalFeedbackEnabled", {}, 0);
}

int SimConfContext::IsTspEnabled()
{
    return site_.answerInt(163, "IsTspEnabled", {}, 0);
}

int32_t SimConfContext::GetRemindLoginInWaitingRoom()
{
    return site_.answerInt(203, "GetRemindLoginInWaitingRoom", {}, 0);
}

int SimConfContext::IsVideoCompanionMode()
{
    return site_.answerInt(224, "IsVideoCompanionMode", {}, 0);
}

int SimConfContext::CanSendVideo(int32_t reserved)
{
    return site_.answerInt(228, "CanSendVideo", {reserved}, 0);
}

int SimConfContext::CanReceiveVideo(int32_t reserved)
{
    return site_.answerInt(229, "CanReceiveVideo", {reserved}, 0);
}

int SimConfContext::CanSaveClosedCaption()
{
    return site_.answerInt(236, "CanSaveClosedCaption", {}, 0);
}

int32_t SimConfContext::GetMessageAndFeedbackNotify()
{
    return site_.answerInt(240, "GetMessageAndFeedbackNotify", {}, 0);
}

int32_t SimConfContext::GetPromptGuestLoginOnJoin()
{
    return site_.answerInt(241, "GetPromptGuestLoginOnJoin", {}, 0);
}

int SimConfContext::IsAudioWatermarkEnabled()
{
    return site_.answerInt(245, "IsAudioWatermarkEnabled", {}, 0);
}

int SimConfContext::IsAutoShowJoinAudioDialog()
{
    return site_.answerInt(246, "IsAutoShowJoinAudioDialog", {}, 0);
}

int SimConfContext::IsAudioForceDisabled()
{
    return site_.answerInt(247, "IsAudioForceDisabled", {}, 0);
}

Rnx::CStringT<char> SimConfContext::GetInvitedRoomSystemName()
{
    return text(254, "GetInvitedRoomSystemName");
}

// Derives the fallback from the answer for slot 10, so a scripted password shows up here without a
// second entry in the table. An integer counts as a password whatever its value, even 0, and text
// counts when it isn't empty. An answer for slot 255 still overrides this.
int SimConfContext::HasH323Password()
{
    // A number answers as its digits, as slot 10 does.
    const ns::Value password = site_.answer(10, ns::Value());
    const bool any = password.type() == ns::Value::Type::Int || password.type() == ns::Value::Type::UInt ||
                     (password.isString() && !password.stringValue().empty());
    return site_.answerInt(255, "HasH323Password", {}, any ? 1 : 0);
}

int SimConfContext::IsWhiteboardDisabled()
{
    return site_.answerInt(256, "IsWhiteboardDisabled", {}, 0);
}

int SimConfContext::IsShareComputerSoundOnByDefault()
{
    return site_.answerInt(257, "IsShareComputerSoundOnByDefault", {}, 0);
}

// This and the next two sharing checks fall back to 1, so sharing is possible until the table
// forbids it; most other switches in this class fall back to 0.
int SimConfContext::CanShareCamera()
{
    return site_.answerInt(258, "CanShareCamera", {}, 1);
}

int SimConfContext::CanShareFrame()
{
    return site_.answerInt(259, "CanShareFrame", {}, 1);
}

int SimConfContext::CanShareComputerAudioOnly()
{
    return site_.answerInt(260, "CanShareComputerAudioOnly", {}, 1);
}

// Expects an array of [vanity URL, meeting number, same account] entries. Entries that are not
// arrays are skipped, and an answer that is not an array gives an empty list. With [["team",
// 5551234, 1], "x"], the result is one entry whose number is the text "5551234".
std::vector<RnxVanityURLInfo> SimConfContext::GetVanityURLList()
{
    site_.record(253, "GetVanityURLList");
    const ns::Value answer = site_.answer(253, ns::Value());
    std::vector<RnxVanityURLInfo> list;
    if (!answer.isArray())
        return list;
    for (const ns::Value& entry : answer.arrayValue()) {
        if (!entry.isArray())
            continue;
        RnxVanityURLInfo info;
        info.vanityURL = Rnx::CStringT<char>(entry.at(0).toString());
        info.meetingNO = Rnx::CStringT<char>(entry.at(1).toString());
        // Comparing with 0 before narrowing matters: a value of 256 cast straight to uint8_t would
        // become 0, while this gives 1.
        info.sameAccount = uint8_t(entry.at(2).toInt32() != 0);
        list.push_back(std::move(info));
    }
    return list;
}
int SimConfStatus::AmIHost()
{
    return site_.answerInt(2, "AmIHost", {}, 0);
}

uint8_t SimConfStatus::IsUserHost(int32_t which)
{
    return uint8_t(site_.answerInt(5, "IsUserHost", {which}, 0));
}

uint8_t SimConfStatus::IsPracticeSession()
{
    return uint8_t(site_.answerInt(16, "IsPracticeSession", {}, 0));
}

// Only records the call. The null check is needed because building a std::string from a null
// pointer is undefined, so null is logged as empty text.
void SimConfStatus::SetTelephonyLanguage(const char* languageCode)
{
    site_.record(8, "SetTelephonyLanguage", {std::string(languageCode ? languageCode : "")});
}

// The result depends on the shape of the answer. With [3, 7], user 7 gets 1 and user 4 gets 0; a
// plain number is returned for whichever user is asked about; with no answer, only my own id gives
// 1, and nobody's does while my id is still 0.
int SimConfStatus::HasAudioStatus(uint32_t userId)
{
    // An array answer names the users the slot is true for; without an
    // answer the core keeps the audio status of my own user.
    site_.record(9, "HasAudioStatus", {userId});
    const ns::Value answer = site_.answer(9, ns::Value());
    if (answer.isNil()) {
        const uint32_t me = site_.core().confApp().myUserId();
        return me != 0 && userId == me ? 1 : 0;
    }
    if (!answer.isArray())
        return answer.toInt32();
    for (const ns::Value& id : answer.arrayValue()) {
        // Compared as 64-bit values, because a user id above 2147483647 would turn negative in a
        // signed 32-bit conversion and no longer match.
        if (id.toInt64() == int64_t(userId))
            return 1;
    }
    return 0;
}

int SimConfStatus::IsHostChangeTipHidden()
{
    return site_.answerInt(42, "IsHostChangeTipHidden", {}, 0);
}

// Records slot 49 but stores the mode as the answer for slot 50, which is what
// GetAttendeeVideoMode reads. That getter looks through site_, so the name and base given here
// have to be the ones site_ uses. A mode set this way replaces an answer stored there earlier.
void SimConfStatus::SetAttendeeVideoControlMode(int32_t mode)
{
    site_.record(49, "SetAttendeeVideoControlMode", {mode});
    site_.core().setAnswer("IRnxConfStatus", 0, 50, ns::Value(mode));
}

int SimConfStatus::IsMeetingLocked()
{
    return site_.answerInt(15, "IsMeetingLocked", {}, 0);
}

uint8_t SimConfStatus::GetAttendeeChatPrivilege()
{
    // A meeting starts with everyone allowed to chat with everyone.
    return uint8_t(site_.answerInt(19, "GetAttendeeChatPrivilege", {}, 1));
}

int SimConfStatus::IsParticipantRenameAllowed()
{
    return site_.answerInt(20, "IsParticipantRenameAllowed", {}, 0);
}

int32_t SimConfStatus::GetMessageAndFeedbackNotify()
{
    return site_.answerInt(21, "GetMessageAndFeedbackNotify", {}, 0);
}

int SimConfStatus::IsAttendeeRaiseHandAllowed()
{
    return site_.answerInt(27, "IsAttendeeRaiseHandAllowed", {}, 0);
}

int SimConfStatus::NeedShowAttendeeNumber()
{
    return site_.answerInt(28, "NeedShowAttendeeNumber", {}, 0);
}

int SimConfStatus::HasHostInMeeting()
{
    // A host among the participants, unless the table says otherwise.
    const auto& users = site_.core().confApp().users();
    const bool host =
        std::any_of(users.begin(), users.end(), [](const auto& user) { return user && user->get(37).toBool(); });
    return site_.answerInt(30, "HasHostInMeeting", {}, host ? 1 : 0);
}

int32_t SimConfStatus::GetMeetingDuration()
{
    return site_.answerInt(31, "GetMeetingDuration", {}, 0);
}

// Notes the wall-clock time of construction, from which GetElapsedSeconds counts.
SimConfStatus::SimConfStatus(SimCore& core)
    : site_(core, kInterface), createdAt_(ns::Date::now().timeIntervalSince1970())
{
}

int32_t SimConfStatus::GetElapsedSeconds(int32_t which)
{
    // Unless the table says otherwise, the meeting's time runs with the
    // clock from when the core was made.
    const double elapsed = std::floor(ns::Date::now().timeIntervalSince1970() - createdAt_);
    return site_.answerInt(32, "GetElapsedSeconds", {which}, elapsed > 0 ? int(elapsed) : 0);
}

int32_t SimConfStatus::GetFollowLayoutFlags()
{
    return site_.answerInt(46, "GetFollowLayoutFlags", {}, 0);
}

int SimConfStatus::HasLiveOnStream()
{
    return site_.answerInt(24, "HasLiveOnStream", {}, 0);
}

// Returns 0 and leaves the caller's vector untouched when there is no array to read. Once there is
// one, the vector is cleared and the result is 1, even if the array is empty or its entries are
// all skipped.
int SimConfStatus::GetLiveStreamChannels(std::vector<RnxLiveChannel>& channels)
{
    site_.record(47, "GetLiveStreamChannels");
    const ns::Value answer = site_.answer(47, ns::Value());
    if (!answer.isArray())
        return 0;
    channels.clear();
    for (const ns::Value& entry : answer.arrayValue()) {
        if (!entry.isArray())
            continue;
        const ns::Array& fields = entry.arrayValue();
        // Bounds-checked access, so an entry may be shorter than five fields. For ["k", "Stage"],
        // the URL and both flags are read from nil values and not from beyond the end of the
        // array.
        auto field = [&fields](size_t i) { return i < fields.size() ? fields[i] : ns::Value(); };
        RnxLiveChannel channel;
        channel.key = Rnx::CStringT<char>(field(0).toString());
        channel.name = Rnx::CStringT<char>(field(1).toString());
        channel.viewerURL = Rnx::CStringT<char>(field(2).toString());
        channel.connecting = field(3).toInt32();
        channel.live = field(4).toInt32();
        channels.push_back(std::move(channel));
    }
    return 1;
}

// Only records the call; it does not feed GetHostVideoLayout or GetFollowLayoutFlags, which answer
// from their own slots. Both arguments are widened to 64 bits, so the int8_t, a character type in
// C++, is logged as a number.
void SimConfStatus::SetSharingLayoutMode(int8_t gallery, int32_t layoutMode)
{
    site_.record(44, "SetSharingLayoutMode", {int64_t(gallery), int64_t(layoutMode)});
}

int32_t SimConfStatus::GetAttendeeVideoMode()
{
    return site_.answerInt(50, "GetAttendeeVideoMode", {}, 0);
}

int32_t SimConfStatus::GetHostVideoLayout()
{
    return site_.answerInt(45, "GetHostVideoLayout", {}, 0);
}

int SimConfStatus::IsBandwidthLimitEnabled()
{
    return site_.answerInt(56, "IsBandwidthLimitEnabled", {}, 0);
}

int SimConfStatus::GetBandwidthLimit(RnxBandwidthLimit& limit)
{
    // Answer: [result, the four fields]; default 0 and a zeroed record.
    site_.record(57, "GetBandwidthLimit");
    const ns::Value answer = site_.answer(57, ns::Value());
    // The limit is overwritten whatever the result says, so the caller can't rely on its earlier
    // contents after a 0. An answer of [1, 10, 20, 30, 40] returns 1 and fills the four fields
    // with 10 to 40 in their declared order.
    limit = {answer.at(1).toInt32(), answer.at(2).toInt32(), answer.at(3).toInt32(), answer.at(4).toInt32()};
    return answer.at(0).toInt32();
}

int SimConfStatus::IsStartVideoDisabled()
{
    return site_.answerInt(29, "IsStartVideoDisabled", {}, 0);
}

// Converts the answer with toString, so a number stored as an integer works as well as text.
// Without an answer the result is empty.
Rnx::CStringT<char> SimConfStatus::GetMyCallOutNumber()
{
    site_.record(60, "GetMyCallOutNumber");
    return Rnx::CStringT<char>(site_.answer(60, "").toString().c_str());
}

int SimConfStatus::ShouldSuppressChangeTips()
{
    return site_.answerInt(61, "ShouldSuppressChangeTips", {}, 0);
}

int32_t SimConfStatus::GetConfState()
{
    return site_.answerInt(62, "GetConfState", {}, 4);
}

int SimConfStatus::NeedShowBandwidthLimit()
{
    return site_.answerInt(59, "NeedShowBandwidthLimit", {}, 0);
}
const Rnx::CStringT<char>& SimConfUser::GetLocalAvatarPath()
{
    return text(23, "GetLocalAvatarPath");
}
// pinned_ is 0 when nobody is pinned, so user 0 is not reported as pinned. PinUser sets this
// state, and a table answer for slot 0 overrides it for each user asked about.
int SimVideoAPI::IsUserPinned(uint32_t userId)
{
    return primary_.answerInt(0, "IsUserPinned", {userId}, pinned_ != 0 && pinned_ == userId ? 1 : 0);
}

// A pin of 0 clears the pin whichever user is named. Pinning a user replaces the previous one,
// since only one id is kept. If that leaves the pinned user as it was, no event follows.
void SimVideoAPI::PinUser(int32_t pin, uint32_t userId)
{
    primary_.record(3, "PinUser", {pin, userId});
    const uint32_t before = pinned_;
    pinned_ = pin != 0 ? userId : 0;
    if (pinned_ == before)
        return;
    // The main window shows the pinned user now: the core reports its
    // active video (the speaker, else the pinned user) a moment later.
    const uint32_t shown = activeUser_ != 0 ? activeUser_ : pinned_;
    if (shown == 0)
        return;
    SimCore* core = &primary_.core();
    // The event runs later on the main loop, when this object may be gone. The weak token lets the
    // callback notice that and skip the raw core pointer. The user id is captured by value, so the
    // event names whoever was shown at the time of the call, even if the pin changes before it
    // fires.
    std::weak_ptr<int> alive = lifeToken_;
    ns::RunLoop::main().async([core, alive, shown] {
        std::string error;
        if (!alive.expired())
            core->fireEvent("active-video", {std::to_string(shown)}, error);
    });
}

// Keeps a separate pin for the second screen. Unlike PinUser, it fires no active-video event.
void SimVideoAPI::PinUserFor2ndScreen(int32_t pin, uint32_t userId)
{
    primary_.record(4, "PinUserFor2ndScreen", {pin, userId});
    pinned2nd_ = pin != 0 ? userId : 0;
}

int SimVideoAPI::IsUserPinnedFor2ndScreen(uint32_t userId)
{
    return primary_.answerInt(1, "IsUserPinnedFor2ndScreen", {userId}, pinned2nd_ != 0 && pinned2nd_ == userId ? 1 : 0);
}

// Falls back to the pinned user. The output argument is written only when someone is selected, so
// with no selection it keeps what the caller put there.
uint32_t SimVideoAPI::GetSelectedUser(uint32_t& reserved)
{
    const auto selected = uint32_t(primary_.answerInt(5, "GetSelectedUser", {}, int(pinned_)));
    if (selected != 0)
        reserved = selected;
    return selected;
}

uint32_t SimVideoAPI::GetSelectedUserFor2ndScreen(uint32_t& /*reserved*/)
{
    return uint32_t(primary_.answerInt(6, "GetSelectedUserFor2ndScreen", {}, 0));
}

uint32_t SimVideoAPI::GetActiveVideoUserId(int32_t which)
{
    return uint32_t(primary_.answerInt(12, "GetActiveVideoUserId", {which}, 0));
}

// Lead mode is on while a user is spotlighted, so SetSpotlight switches it without a separate
// flag.
int SimVideoAPI::IsLeadMode()
{
    return primary_.answerInt(16, "IsLeadMode", {}, spotlighted_ != 0 ? 1 : 0);
}

int SimVideoAPI::IsSpotlighted(uint32_t userId)
{
    return primary_.answerInt(17, "IsSpotlighted", {userId}, spotlighted_ != 0 && spotlighted_ == userId ? 1 : 0);
}

// One user at a time is kept, so a new spotlight replaces the old. With user 7 spotlighted,
// cancelling for user 5 changes nothing, while cancelling for 7 or for 0 clears it.
void SimVideoAPI::SetSpotlight(int32_t spotlight, uint32_t userId)
{
    primary_.record(18, "SetSpotlight", {spotlight, userId});
    // Cancelling names the user, or nobody for whoever it is.
    if (spotlight != 0)
        spotlighted_ = userId;
    else if (userId == 0 || userId == spotlighted_)
        spotlighted_ = 0;
}

void SimVideoAPI::EnableDualMonitor(int32_t enable)
{
    primary_.record(97, "EnableDualMonitor", {enable});
}

// The video interface has two answer sites whose slot numbers overlap: slot 12 is
// GetActiveVideoUserId on primary_ but GetSpotlightDeckUserId on secondary_. A method moved to the
// wrong site would log and answer as a different call.
int SimVideoAPI::IsMyVideoHidden()
{
    return secondary_.answerInt(2, "IsMyVideoHidden", {}, myVideoHidden_ ? 1 : 0);
}

// Any value other than 0 hides the video, and IsMyVideoHidden then reports exactly 1. The
// wall-view and no-video settings below are kept in the same way.
void SimVideoAPI::HideMyVideo(int32_t hide)
{
    secondary_.record(3, "HideMyVideo", {hide});
    myVideoHidden_ = hide != 0;
}

int SimVideoAPI::IsShowVideoAsWallView()
{
    return secondary_.answerInt(4, "IsShowVideoAsWallView", {}, showVideoAsWallView_ ? 1 : 0);
}

void SimVideoAPI::SetShowVideoAsWallView(int32_t wall)
{
    secondary_.record(5, "SetShowVideoAsWallView", {wall});
    showVideoAsWallView_ = wall != 0;
}

int SimVideoAPI::AmISpotlighted()
{
    return secondary_.answerInt(6, "AmISpotlighted", {}, 0);
}

int SimVideoAPI::HideNoVideoUsers(uint8_t* mandatory)
{
    // Answer: [result, mandatory].
    secondary_.record(20, "HideNoVideoUsers", {mandatory != nullptr});
    // The default is built from the state that SetHideNoVideoUsers left, with mandatory at 0. A
    // table answer replaces the pair as a whole, so it has to carry both fields. The log notes
    // whether a pointer was passed, not what it pointed at.
    const ns::Value answer = secondary_.answer(20, ns::Value(ns::Array{hideNoVideoUsers_ ? 1 : 0, 0}));
    if (mandatory)
        *mandatory = uint8_t(answer.at(1).toInt32());
    return answer.at(0).toInt32();
}

uint32_t SimVideoAPI::GetSpotlightDeckUserId(int32_t which)
{
    return uint32_t(secondary_.answerInt(12, "GetSpotlightDeckUserId", {which}, 0));
}

void SimVideoAPI::SetHideNoVideoUsers(int32_t hide)
{
    secondary_.record(21, "SetHideNoVideoUsers", {hide});
    hideNoVideoUsers_ = hide != 0;
}
// Returns 1 only when a folder was written. A null pointer, an answer that isn't text or an empty
// path gives 0 and leaves the caller's string as it was, so the result has to be checked before
// the string is used.
int SimRecordAPI::GetDefaultRecordPath(Rnx::CStringT<char>* folder)
{
    site_.record(21, "GetDefaultRecordPath");
    const ns::Value answer = site_.answer(21, ns::Value(SimMeetingChat::defaultRecordFolder()));
    if (!folder || !answer.isString() || answer.stringValue().empty())
        return 0;
    *folder = answer.stringValue().c_str();
    return 1;
}

void SimRecordAPI::SetActiveVideoUser(uint32_t userId)
{
    site_.record(17, "SetActiveVideoUser", {userId});
}

int32_t SimRecordAPI::GetLocalRecordStatus()
{
    return site_.answerInt(12, "GetLocalRecordStatus", {}, 0);
}

// Only records the request. The recording states are separate slots, so a scenario that needs them
// to change has to set their answers as well.
void SimRecordAPI::StopRecording(int32_t flag)
{
    site_.record(3, "StopRecording", {flag});
}

int32_t SimRecordAPI::GetMyRecordingState()
{
    return site_.answerInt(4, "GetMyRecordingState", {}, 0);
}

int SimRecordAPI::IsMeetingRecording()
{
    return site_.answerInt(5, "IsMeetingRecording", {}, 0);
}

int SimRecordAPI::CanRecord()
{
    return site_.answerInt(14, "CanRecord", {}, 0);
}
// value is written at each call, including when the result is 0.
int SimAnnotationAPI::GetCursorPolicy(int32_t& value)
{
    // Answer: [result, value].
    site_.record(35, "GetCursorPolicy");
    const ns::Value answer = site_.answer(35, ns::Value());
    value = answer.at(1).toInt32();
    return answer.at(0).toInt32();
}

int64_t SimAnnotationAPI::GetWhiteboardWindowNumber()
{
    return int64_t(site_.answerInt(37, "GetWhiteboardWindowNumber", {}, 0));
}

int SimAnnotationAPI::IsSharingWhiteboard()
{
    return site_.answerInt(38, "IsSharingWhiteboard", {}, 0);
}

int SimAnnotationAPI::IsRemoteAnnotationComposerAvailable()
{
    return site_.answerInt(971, "IsRemoteAnnotationComposerAvailable", {}, 1);
}
// Counts the raised hands kept by attendees_; my own flag, myHandRaised_, is not added here.
int32_t SimRaiseHandInWebinar::GetRaisedHandCount()
{
    return site_.answerInt(3, "GetRaisedHandCount", {}, attendees_.raisedAttendeeHands());
}

// The flag changes only on success, so a scripted failure leaves IsMyHandRaised as it was.
int SimRaiseHandInWebinar::RaiseHand()
{
    const int result = site_.answerInt(0, "RaiseHand", {}, IKeloRaiseHandInWebinar::kSuccess);
    if (result == IKeloRaiseHandInWebinar::kSuccess)
        myHandRaised_ = true;
    return result;
}

// Covers two requests: a null or empty id lowers my own hand, and any other id names an attendee.
// The table's result is checked first, so a scripted failure changes neither.
int SimRaiseHandInWebinar::LowerHand(const char* userId)
{
    const int result = site_.answerInt(1, "LowerHand", {std::string(userId ? userId : "")},
                                       IKeloRaiseHandInWebinar::kSuccess);
    if (result != IKeloRaiseHandInWebinar::kSuccess)
        return result;
    if (!userId || !*userId) {
        myHandRaised_ = false;
        return result;
    }
    // A host or co-host lowers an attendee's hand, told back as any hand.
    SimRnxConfMgrAPI& conf = site_.core().confApp();
    const SimConfUser* me = conf.user(conf.myUserId());
    // Slots 37 and 38 are the host and co-host flags. A caller with neither, or without an own
    // user record, gets 1 and the attendee's hand stays up. This check applies only to other
    // people's hands; lowering one's own returned earlier.
    if (!me || (!me->get(37).toBool() && !me->get(38).toBool()))
        return 1;
    // An id that matches no attendee is not an error: nothing changes and the success result is
    // still returned.
    if (SimQAAttendee* attendee = attendees_.attendeeByJid(userId))
        attendees_.setAttendeeHand(*attendee, false);
    return result;
}

// The role check comes before the table is read, so a known user who is neither host nor co-host
// gets 1 even if the table holds a success. Attendees' hands are lowered only after both steps
// pass, and myHandRaised_ is not touched.
int SimRaiseHandInWebinar::LowerAllHands()
{
    site_.record(2, "LowerAllHands");
    SimRnxConfMgrAPI& conf = site_.core().confApp();
    const SimConfUser* me = conf.user(conf.myUserId());
    if (me && !me->get(37).toBool() && !me->get(38).toBool())
        return 1;
    // Uses answer() because the call was already recorded at the top; answerInt would log it a
    // second time.
    const int result = site_.answer(2, IKeloRaiseHandInWebinar::kSuccess).toInt32();
    if (result != IKeloRaiseHandInWebinar::kSuccess)
        return result;
    attendees_.lowerAllAttendeeHands();
    return result;
}

int SimRaiseHandInWebinar::IsMyHandRaised()
{
    return site_.answerInt(330, "IsMyHandRaised", {}, myHandRaised_ ? 1 : 0);
}

// The new sink replaces the earlier one, and passing null leaves none set.
void SimAttentionTrackAPI::SetEventSink(IRnxAttentionTrackEventSink* sink)
{
    site_.record(0, "SetEventSink", {sinkValue(sink, "IRnxAttentionTrackEventSink")});
    sink_ = sink;
}

int SimAttentionTrackAPI::IsWebAttentionTrackEnabled()
{
    return site_.answerInt(1, "IsWebAttentionTrackEnabled", {}, 0);
}

int SimAttentionTrackAPI::IsConfAttentionTrackEnabled()
{
    return site_.answerInt(2, "IsConfAttentionTrackEnabled", {}, 0);
}

// The status is taken unless the table answers 0. When taken, it is written to slot 66 of my own
// user record as 0 or 1, so the roster entry agrees with what was reported; without such a record
// the result is the same and nothing is stored.
int SimAttentionTrackAPI::UpdateMyAttentionStatus(int attending)
{
    const int taken = site_.answerInt(3, "UpdateMyAttentionStatus", {attending}, 1);
    SimRnxConfMgrAPI& conf = site_.core().confApp();
    if (taken != 0) {
        if (SimConfUser* me = conf.user(conf.myUserId()))
            me->set(66, attending != 0 ? 1 : 0);
    }
    return taken;
}
// Works like SimConfUser::text but reads the answer table. Only text answers count: a number gives
// an empty string here, whereas SimConfContext::text would turn it into digits.
const Rnx::CStringT<char>& SimConfMeetingItem::text(int slot, const char* name)
{
    site_.record(slot, name);
    const ns::Value value = site_.answer(slot, ns::Value());
    Rnx::CStringT<char>& kept = strings_[slot];
    kept = value.isString() ? value.stringValue() : std::string();
    return kept;
}

Rnx::CStringT<char> SimConfMeetingItem::GetTopic()
{
    return text(20, "GetTopic");
}

Rnx::CStringT<char> SimConfMeetingItem::GetHostName()
{
    return text(26, "GetHostName");
}

// Returns the kept string by reference, while the other text getters of this class return copies.
// The next call of this getter rewrites it, so copy it if the old value is still needed.
const Rnx::CStringT<char>& SimConfMeetingItem::GetJoinMeetingURL()
{
    return text(28, "GetJoinMeetingURL");
}

Rnx::CStringT<char> SimConfMeetingItem::GetWebinarRegisterURL()
{
    return text(139, "GetWebinarRegisterURL");
}

Rnx::CStringT<char> SimConfMeetingItem::GetTspMergeCode()
{
    return text(186, "GetTspMergeCode");
}

Rnx::CStringT<char> SimConfMeetingItem::GetPluginIntegrationURL()
{
    return text(259, "GetPluginIntegrationURL");
}
int SimConfStatus::IsCMRConnecting()
{
    return site_.answerInt(40, "IsCMRConnecting", {}, 0);
}

int SimConfContext::IsCMRStopReminderEnabled()
{
    return site_.answerInt(235, "IsCMRStopReminderEnabled", {}, 0);
}

int SimRecordAPI::IsCMRInProgress()
{
    return site_.answerInt(43, "IsCMRInProgress", {}, 0);
}

int32_t SimConfMeetingItem::GetMeetingKind()
{
    return site_.answerInt(105, "GetMeetingKind", {}, 0);
}

int SimConfMeetingItem::IsSelfTelephonyOn()
{
    return site_.answerInt(90, "IsSelfTelephonyOn", {}, 0);
}

int SimConfMeetingItem::IsOtherTeleConfAudio()
{
    return site_.answerInt(156, "IsOtherTeleConfAudio", {}, 0);
}

int32_t SimConfMeetingItem::GetCallOutType()
{
    return site_.answerInt(260, "GetCallOutType", {}, 0);
}

} // namespace simcore
