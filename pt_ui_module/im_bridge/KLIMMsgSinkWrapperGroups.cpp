// The wrapper's channel and group-chat callbacks: each is handed to the
// channel module unchanged, and a failed group request is shown.
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "channels/KLChannelModule.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"

namespace {

// The channel module, when the signed-in account has one.
template <class Call>
void toChannelModule(Call call)
{
    // The call runs before this function returns, which is why the callers may capture their
    // parameters by reference. If the module is null the callback is dropped, and nothing is
    // queued for later.
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        call(*channels);
}

} // namespace

void KLIMMsgSinkWrapper::onMakeGroup(int32_t result, const std::string& owner, const std::string& groupID,
                                     int64_t time, const std::string& requestID)
{
    toChannelModule([&](KLChannelModule& m) { m.didCreateGroup(result, owner, groupID, time, requestID); });
}

// The order changes on the way: name and flag stand before the owner here but after the group id
// in the module's call. Name, owner and group id are all strings, so a slip would compile and put
// values in the wrong places.
void KLIMMsgSinkWrapper::onModifyGroup(int32_t result, const std::string& name, int64_t flag,
                                       const std::string& owner, const std::string& groupID, int64_t time,
                                       const std::string& reqId)
{
    toChannelModule([&](KLChannelModule& m) { m.didModifyGroup(result, owner, groupID, name, flag, time, reqId); });
}

// Flag and time are both 64-bit integers side by side, so the compiler would not notice if they
// were exchanged.
void KLIMMsgSinkWrapper::onModifyGroupFlag(int32_t result, const std::string& owner, const std::string& groupID,
                                           int64_t flag, int64_t time)
{
    toChannelModule([&](KLChannelModule& m) { m.didModifyGroupFlag(result, owner, groupID, flag, time); });
}

void KLIMMsgSinkWrapper::onModifyGroupName(int32_t result, const std::string& owner, const std::string& groupID,
                                           const std::string& newName, int64_t time)
{
    toChannelModule([&](KLChannelModule& m) { m.didModifyGroupName(result, owner, groupID, newName, time); });
}

// The module hears of a deleted group through its leave call, so code that handles leaving also
// handles this.
void KLIMMsgSinkWrapper::onDeleteGroup(int32_t result, const std::string& owner, const std::string& groupID,
                                       int64_t time, const std::string& name)
{
    toChannelModule([&](KLChannelModule& m) { m.didLeaveGroup(result, owner, groupID, time, name); });
}

// Owner and time are left unnamed because the module's call takes only the result and the group.
void KLIMMsgSinkWrapper::onDisbandGroup(int32_t result, const std::string&, const std::string& groupID, int64_t)
{
    toChannelModule([&](KLChannelModule& m) { m.didDisbandChannel(result, groupID); });
}

void KLIMMsgSinkWrapper::onRemovedFromGroup(int32_t result, const std::string& owner, const std::string& groupID,
                                            const std::vector<std::string>& buddies, int64_t time)
{
    toChannelModule([&](KLChannelModule& m) { m.didRemoveGroupMember(result, owner, groupID, buddies, time); });
}

void KLIMMsgSinkWrapper::onAssignGroupAdmin(int32_t result, const std::string&, const std::string& groupID,
                                            const std::vector<std::string>& newAdmins, int64_t)
{
    toChannelModule([&](KLChannelModule& m) { m.didAssignChannelAdmins(result, groupID, newAdmins); });
}

void KLIMMsgSinkWrapper::onGroupInfoChangedWithId(const std::string& groupID)
{
    toChannelModule([&](KLChannelModule& m) { m.didChannelInfoUpdate(groupID); });
}

// The group id comes first here and the result second; the module expects them the other way
// round.
void KLIMMsgSinkWrapper::OnJoinRoom(const std::string& groupID, int32_t result)
{
    toChannelModule([&](KLChannelModule& m) { m.didJoinPublicChannel(result, groupID); });
}

// Count and start index have the same type, and only their order tells them apart.
void KLIMMsgSinkWrapper::onPublicRoomSearchBack(uint32_t result, uint32_t count, uint32_t fromIndex)
{
    toChannelModule([&](KLChannelModule& m) { m.didSearchPublicChannel(result, count, fromIndex); });
}

// The limit is used for one code only, where it fills the localized text. Another code ignores it
// and is printed itself: a 7 that is not kGroupMaxAllowedCode gives "operate group chat failed.
// Error:7".
std::string KLIMMsgSinkWrapper::operateGroupFailedText(uint32_t code, uint32_t maxAllowed)
{
    if (code == kGroupMaxAllowedCode)
        return ns::str::formatv(KXBundleHelper::localizedString("LN_Group_MaxAllowed_Failed_%u_50730"), uint64_t{maxAllowed});
    return ns::str::formatv("operate group chat failed. Error:%u", uint64_t{code});
}

void KLIMMsgSinkWrapper::onOperateGroupFailed(uint32_t code, uint32_t maxAllowed)
{
    // The text is built inside the branch, so without an alert manager neither the lookup nor the
    // formatting takes place.
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showAlertWithInfo(operateGroupFailedText(code, maxAllowed));
}
