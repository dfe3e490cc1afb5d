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

Rnx::CStringT<char> SimUserProfile::GetUserID()
{
    core_.recorder().record({kInterface, 0, 37, "GetUserID", {}});
    return core_.answerFor(kInterface, 0, 37, ns::Value("")).toString();
}

} // namespace simcore
