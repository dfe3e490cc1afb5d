// The participants' record slots that the participant list, its order and
// the participant helper read, and the list's peer and e-mail look-ups.
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimAudioAPI.h"

#include <string>

namespace simcore {

// The result points at this user's own share_, which is cleared and refilled by each call, so a
// caller that needs earlier values must take them before asking again.
const RnxUserShareStatus* SimConfUser::GetShareStatus()
{
    site_.record(17, "GetShareStatus");
    share_ = RnxUserShareStatus{};
    // A participant's share source says that he shares, unless the
    // record's slot was set.
    const SimShareSource* source = site_.core().confApp().shareSim().source(userId_);
    const ns::Value set = get(17);
    // A value set for slot 17 overrides the sending flag alone. With a source present and slot 17
    // set to 0, isSendingScreenShare is 0 while isVideoShare still follows the source.
    share_.isSendingScreenShare = set.isNil() ? (source ? 1 : 0) : set.toInt32();
    share_.isVideoShare = source ? source->videoShare : 0;
    return &share_;
}

int SimConfUser::IsGuest()
{
    return flag(36, "IsGuest");
}

int SimConfUser::HasBOCoHostRole()
{
    return flag(40, "HasBOCoHostRole");
}

int SimConfUser::CanHostAskStartVideo()
{
    return flag(58, "CanHostAskStartVideo");
}

int SimConfUser::CanBeAssignedCCTypist()
{
    return flag(63, "CanBeAssignedCCTypist");
}

int SimConfUser::CanReceiveFile()
{
    return flag(64, "CanReceiveFile");
}

uint8_t SimConfUser::IsPayingAttention()
{
    site_.record(66, "IsPayingAttention");
    // Attention is on until the core hears otherwise.
    const ns::Value value = get(66);
    // Nil means that nothing was set, which is why it is told apart from a set 0: nil answers 1, 0
    // answers 0.
    return uint8_t(value.isNil() ? 1 : value.toInt32());
}

int SimConfUser::IsPureComputerAudioSharing()
{
    return flag(67, "IsPureComputerAudioSharing");
}

int SimConfUser::CanBeCoHost()
{
    return flag(71, "CanBeCoHost");
}

int32_t SimConfUser::GetFeedback()
{
    return flag(72, "GetFeedback");
}

uint64_t SimConfUser::GetRaiseHandOrder()
{
    site_.record(73, "GetRaiseHandOrder");
    // Read as 64 bits unsigned instead of through flag(), whose result the neighbouring methods
    // return as a 32-bit int.
    return get(73).toUInt64();
}

Rnx::CStringT<char> SimConfUser::GetLinkedInURL()
{
    site_.record(74, "GetLinkedInURL");
    const ns::Value value = get(74);
    // A value that is not a text, nil included, reads as an empty URL.
    return Rnx::CStringT<char>(value.isString() ? value.stringValue() : std::string());
}

int32_t SimConfUser::GetInterpretationLanguage()
{
    return flag(77, "GetInterpretationLanguage");
}

IRnxUser* SimConfUserList::GetPeerUser(int32_t reserved1, int32_t reserved2, int32_t reserved3)
{
    site_.record(6, "GetPeerUser", {reserved1, reserved2, reserved3});
    const auto& list = members();
    // A peer exists in a list of exactly two; with one, three or more the answer is null. For ids
    // 5 and 9 with myUserId_ 5, the first entry is the own one and the user with id 9 is returned.
    if (list.size() != 2)
        return nullptr;
    return list[0]->userId() == myUserId_ ? list[1] : list[0];
}

IRnxUser* SimConfUserList::GetUserByEmail(const char* email)
{
    const std::string wanted = email ? email : "";
    site_.record(19, "GetUserByEmail", {wanted});
    // Stops before the search, since an empty text would match a participant who has no e-mail.
    if (wanted.empty())
        return nullptr;
    for (SimConfUser* user : members()) {
        if (user->email() == wanted)
            return user;
    }
    return nullptr;
}

int SimConfUserList::HasTelephonyUser()
{
    // A participant whose audio record says telephone (type 1).
    bool any = false;
    for (SimConfUser* user : members())
        any = any || user->get(15).at(0).toInt32() == 1;
    // The scan's result goes in as the default for slot 20.
    return site_.answerInt(20, "HasTelephonyUser", {}, any ? 1 : 0);
}

} // namespace simcore

namespace simcore {

int SimConfContext::IsGuestMarkHidden()
{
    return site_.answerInt(84, "IsGuestMarkHidden", {}, 0);
}

int SimConfContext::IsGuestFeatureOn()
{
    return site_.answerInt(126, "IsGuestFeatureOn", {}, 0);
}

int SimConfContext::IsLinkedInSwitchOn()
{
    return site_.answerInt(231, "IsLinkedInSwitchOn", {}, 0);
}

uint32_t SimShareAPI::GetPureComputerAudioSharingUserID()
{
    uint32_t sharing = 0;
    // The first user in list order whose slot 67 is true wins: if users 3 and 7 both share, the
    // answer is 3. With no such user the default stays 0.
    for (const auto& user : site_.core().confApp().users()) {
        if (user->get(67).toBool()) {
            sharing = user->userId();
            break;
        }
    }
    return uint32_t(site_.answerInt(124, "GetPureComputerAudioSharingUserID", {}, int(sharing)));
}

void SimRnxConfMgrAPI::SetPlayChime(int32_t on)
{
    site_.record(42, "SetPlayChime", {on});
    // The recorder keeps the number as it was passed, the state folds it to 0 or 1:
    // SetPlayChime(5) is recorded with 5 and IsPlayChimeOn() then has 1 as its default.
    playChime_ = on != 0 ? 1 : 0;
}

uint8_t SimRnxConfMgrAPI::IsPlayChimeOn()
{
    return uint8_t(site_.answerInt(43, "IsPlayChimeOn", {}, playChime_));
}

void SimRnxConfMgrAPI::SetPutInWaitingRoomOnEntry(int32_t on)
{
    site_.record(44, "SetPutInWaitingRoomOnEntry", {on});
    waitingOnEntry_ = on != 0 ? 1 : 0;
}

int SimRnxConfMgrAPI::IsPutInWaitingRoomOnEntry()
{
    // The default is what SetPutInWaitingRoomOnEntry() last stored, so the two slots agree.
    return site_.answerInt(45, "IsPutInWaitingRoomOnEntry", {}, waitingOnEntry_);
}

} // namespace simcore
