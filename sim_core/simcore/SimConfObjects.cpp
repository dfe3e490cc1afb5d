#include "simcore/SimConfObjects.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

namespace simcore {

// --- SimAnswerSite ---------------------------------------------------------------

void SimAnswerSite::record(int slot, const char* name, ns::Array arguments) const
{
    core_.recorder().record({interface_, base_, slot, name, std::move(arguments)});
}

ns::Value SimAnswerSite::answer(int slot, const ns::Value& fallback) const
{
    return core_.answerFor(interface_, base_, slot, fallback);
}

int SimAnswerSite::answerInt(int slot, const char* name, ns::Array arguments, int fallback) const
{
    record(slot, name, std::move(arguments));
    return answer(slot, fallback).toInt32();
}

// --- SimConfUser -----------------------------------------------------------------

SimConfUser::SimConfUser(SimCore& core, uint32_t userId) : site_(core, kInterface), userId_(userId) {}

ns::Value SimConfUser::get(int slot) const
{
    const auto it = values_.find(slot);
    return it == values_.end() ? ns::Value() : it->second;
}

int SimConfUser::flag(int slot, const char* name)
{
    site_.record(slot, name);
    return get(slot).toInt32();
}

const Rnx::CStringT<char>& SimConfUser::text(int slot, const char* name)
{
    site_.record(slot, name);
    const ns::Value value = get(slot);
    // The core keeps the string; it stays valid until the next call of the slot.
    Rnx::CStringT<char>& kept = strings_[slot];
    kept = value.isString() ? value.stringValue() : std::string();
    return kept;
}

uint32_t SimConfUser::GetCapabilities()
{
    return uint32_t(flag(12, "GetCapabilities"));
}

uint32_t SimConfUser::GetUserID()
{
    site_.record(13, "GetUserID");
    return userId_;
}

const RnxUserAudioStatus* SimConfUser::GetAudioStatus()
{
    site_.record(15, "GetAudioStatus");
    const ns::Value fields = get(15);
    audio_ = {fields.at(0).toInt32(), fields.at(1).toInt32(), fields.at(2).toInt32(), fields.at(3).toInt32()};
    return &audio_;
}

const RnxUserVideoStatus* SimConfUser::GetVideoStatus()
{
    site_.record(16, "GetVideoStatus");
    const ns::Value fields = get(16);
    video_ = {fields.at(0).toInt32(), fields.at(1).toInt32()};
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

int SimConfUser::CanHostStopVideo()
{
    return flag(57, "CanHostStopVideo");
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

SimConfUserList::SimConfUserList(SimCore& core, const char* interface, const Users& users, const uint32_t& myUserId,
                                 bool remoteControlOnly)
    : site_(core, interface), users_(users), myUserId_(myUserId), remoteControlOnly_(remoteControlOnly)
{
}

std::vector<SimConfUser*> SimConfUserList::members() const
{
    std::vector<SimConfUser*> list;
    for (const auto& user : users_) {
        if (!remoteControlOnly_ || user->mayRemoteControl())
            list.push_back(user.get());
    }
    return list;
}

int32_t SimConfUserList::GetCount()
{
    return site_.answerInt(0, "GetCount", {}, int(members().size()));
}

IRnxUser* SimConfUserList::GetUserAt(int32_t index)
{
    site_.record(1, "GetUserAt", {index});
    const auto list = members();
    if (index < 0 || size_t(index) >= list.size())
        return nullptr;
    return list[size_t(index)];
}

IRnxUser* SimConfUserList::GetMyself()
{
    site_.record(5, "GetMyself");
    for (const auto& user : users_) {
        if (myUserId_ != 0 && user->userId() == myUserId_)
            return user.get();
    }
    return nullptr;
}

// --- SimConfStatus, SimConfContext -----------------------------------------------

int SimConfStatus::IsSameUser(uint32_t userA, uint32_t userB)
{
    return site_.answerInt(13, "IsSameUser", {userA, userB}, userA != 0 && userA == userB);
}

Rnx::CStringT<char> SimConfContext::text(int slot, const char* name)
{
    site_.record(slot, name);
    const ns::Value value = site_.answer(slot, ns::Value());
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

int SimRecordAPI::IsTranscodeOK(const Rnx::CStringT<char>& folder, int32_t& hasAudioFile)
{
    site_.record(24, "IsTranscodeOK", {ns::Value(std::string(folder)), ns::Value(int64_t{hasAudioFile})});
    const ns::Value answer = site_.answer(24, ns::Array{1, 1});
    hasAudioFile = answer.at(1).toInt32();
    return answer.at(0).toInt32();
}

// --- Sharing and video -----------------------------------------------------------

int SimShareSource::GetReceivingStatus(int32_t& value)
{
    return site_.answerInt(16, "GetReceivingStatus", {value, userId_}, 1);
}

void SimShareAPI::setUserSharing(uint32_t userId, bool sharing)
{
    if (!sharing) {
        sources_.erase(userId);
        return;
    }
    if (!sources_.count(userId))
        sources_[userId] = std::make_unique<SimShareSource>(site_.core(), userId);
}

int32_t SimShareAPI::GetShareStatus()
{
    return site_.answerInt(5, "GetShareStatus", {}, 0);
}

IRnxShareSource* SimShareAPI::GetShareSource(uint32_t userId)
{
    site_.record(22, "GetShareSource", {userId});
    const auto it = sources_.find(userId);
    return it == sources_.end() ? nullptr : it->second.get();
}

int SimShareAPI::HasRemoteControlPrivilege(uint32_t sourceUserId, uint32_t userId)
{
    return site_.answerInt(114, "HasRemoteControlPrivilege", {sourceUserId, userId}, 0);
}

int SimVideoAPI::HasEnoughPerformance(int32_t& gallery, int32_t& dual, int32_t* virtualBackground)
{
    // The third argument is recorded as what it points at, nil when absent.
    primary_.record(22, "HasEnoughPerformance",
                    {gallery, dual, virtualBackground ? ns::Value(int64_t{*virtualBackground}) : ns::Value()});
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

} // namespace simcore
