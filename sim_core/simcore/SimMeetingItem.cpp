#include "simcore/SimMeetingItem.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

#include <set>

namespace simcore {

namespace {

std::set<const ICVMeetingItem*>& simMeetingItemsAlive()
{
    static std::set<const ICVMeetingItem*> alive;
    return alive;
}

} // namespace

SimMeetingItem::SimMeetingItem()
{
    simMeetingItemsAlive().insert(this);
}

SimMeetingItem::SimMeetingItem(const SimMeetingItem& other)
    : ICVMeetingItem(),
      meetingNumber(other.meetingNumber),
      originalMeetingNumber(other.originalMeetingNumber),
      hostID(other.hostID),
      personalMeetingID(other.personalMeetingID),
      userName(other.userName),
      password(other.password)
{
    simMeetingItemsAlive().insert(this);
}

SimMeetingItem::~SimMeetingItem()
{
    simMeetingItemsAlive().erase(this);
}

bool SimMeetingItem::isAlive(const ICVMeetingItem* item)
{
    return item && simMeetingItemsAlive().count(item) > 0;
}

size_t SimMeetingItem::aliveCount()
{
    return simMeetingItemsAlive().size();
}

ICVMeetingItem* SimMeetingHelper::CreateMeetingItem(int32_t reserved1, int32_t reserved2)
{
    core_.recorder().record(
        {kInterface, 0, 8, "CreateMeetingItem", {ns::Value(int64_t{reserved1}), ns::Value(int64_t{reserved2})}});
    if (!core_.answerFor(kInterface, 0, 8, ns::Value(true)).toBool())
        return nullptr;
    return new SimMeetingItem();
}

void SimMeetingHelper::DestroyMeetingItem(ICVMeetingItem* pItem)
{
    core_.recorder().record({kInterface, 0, 9, "DestroyMeetingItem", {pointerValue(pItem)}});
    delete pItem;
}

ICVMeetingItem* SimMeetingHelper::CloneMeetingItem(ICVMeetingItem* pItem)
{
    core_.recorder().record({kInterface, 0, 74, "CloneMeetingItem", {pointerValue(pItem)}});
    if (!SimMeetingItem::isAlive(pItem))
        return nullptr;
    return new SimMeetingItem(*static_cast<SimMeetingItem*>(pItem));
}

int SimMeetingHelper::ShouldAlwaysUsePMI()
{
    core_.recorder().record({kInterface, 0, 37, "ShouldAlwaysUsePMI", {}});
    return core_.answerFor(kInterface, 0, 37, ns::Value(int64_t{alwaysUsePMI_})).toInt32();
}

void SimMeetingHelper::EnableAlwaysUsePMI(int32_t enable)
{
    core_.recorder().record({kInterface, 0, 38, "EnableAlwaysUsePMI", {ns::Value(int64_t{enable})}});
    alwaysUsePMI_ = enable;
}

Rnx::CStringT<char> SimUserProfile::GetUserID()
{
    core_.recorder().record({kInterface, 0, 37, "GetUserID", {}});
    return core_.answerFor(kInterface, 0, 37, ns::Value("")).toString();
}

uint32_t SimUserProfile::GetMeetingFeatureBits()
{
    core_.recorder().record({kInterface, 0, 60, "GetMeetingFeatureBits", {}});
    return static_cast<uint32_t>(core_.answerFor(kInterface, 0, 60, ns::Value(int64_t{0})).toInt64());
}

int SimUserProfile::IsAlwaysUsePMIEnabledOnWeb()
{
    core_.recorder().record({kInterface, 0, 79, "IsAlwaysUsePMIEnabledOnWeb", {}});
    return core_.answerFor(kInterface, 0, 79, ns::Value(int64_t{0})).toInt32();
}

} // namespace simcore
