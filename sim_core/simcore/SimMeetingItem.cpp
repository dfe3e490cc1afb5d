/*
 * Keeps a registry of the addresses of live meeting items, renders list values as text for the
 * setter log, and answers three profile queries. Both constructors enter an item and the
 * destructor takes it out, so the registry always matches the items that exist. The profile
 * getters first record the call, then return the configured answer or a default.
 */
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

// Members are copied by hand, so a new field must be added here or clones lose it. setterLog is
// left out: a copy starts with an empty log. The copy registers its own address.
SimMeetingItem::SimMeetingItem(const SimMeetingItem& other)
    : ICVMeetingItem(),
      meetingNumber(other.meetingNumber),
      originalMeetingNumber(other.originalMeetingNumber),
      hostID(other.hostID),
      personalMeetingID(other.personalMeetingID),
      userName(other.userName),
      password(other.password),
      texts(other.texts),
      numbers(other.numbers),
      attendees(other.attendees),
      trackingFields(other.trackingFields),
      alternateHosts(other.alternateHosts),
      interpreters(other.interpreters),
      dialinCountries(other.dialinCountries)
{
    simMeetingItemsAlive().insert(this);
}

std::string SimMeetingItem::shown(const std::vector<MeetingAlternateHost_s>& value)
{
    std::string out = "[";
    // A size above 1 means an entry already follows the bracket, so hosts a and b give "[a,b]" and
    // an empty list "[]".
    for (const MeetingAlternateHost_s& host : value)
        out += (out.size() > 1 ? "," : "") + std::string(host.email);
    return out + "]";
}

std::string SimMeetingItem::shown(const std::vector<MeetingTrackingField_s>& value)
{
    std::string out = "[";
    for (const MeetingTrackingField_s& field : value)
        out += (out.size() > 1 ? "," : "") + std::string(field.id) + "=" + std::string(field.mtValue);
    return out + "]";
}

std::string SimMeetingItem::shown(const std::vector<MeetingInterpreter_s>& value)
{
    std::string out = "[";
    for (const MeetingInterpreter_s& one : value)
        out += (out.size() > 1 ? "," : "") + std::string(one.email) + ":" + std::to_string(one.firstLanguage) + "-" +
               std::to_string(one.secondLanguage);
    return out + "]";
}

std::string SimMeetingItem::shown(const MeetingDialinCountries_s& value)
{
    std::string out = "[";
    for (const auto& code : value.selectedCountries)
        out += (out.size() > 1 ? "," : "") + std::string(code);
    return out + "] tollfree " + std::to_string(value.includeTollfree);
}

SimMeetingItem::~SimMeetingItem()
{
    simMeetingItemsAlive().erase(this);
}

bool SimMeetingItem::isAlive(const ICVMeetingItem* item)
{
    // Only the address is compared and the item is never dereferenced, so a pointer to a deleted
    // item may be passed; null gives false.
    return item && simMeetingItemsAlive().count(item) > 0;
}

size_t SimMeetingItem::aliveCount()
{
    return simMeetingItemsAlive().size();
}

Rnx::CStringT<char> SimUserProfile::GetUserID()
{
    core_.recorder().recordNamed(kInterface, 0, 37, "GetUserID", {});
    return core_.answerFor(kInterface, 0, 37, ns::Value("")).toString();
}

uint32_t SimUserProfile::GetMeetingFeatureBits()
{
    core_.recorder().recordNamed(kInterface, 0, 60, "GetMeetingFeatureBits", {});
    // Read as 64 bits, then cut to the low 32: an answer of 4294967297 returns 1.
    return static_cast<uint32_t>(core_.answerFor(kInterface, 0, 60, ns::Value(int64_t{0})).toInt64());
}

int SimUserProfile::IsAlwaysUsePMIEnabledOnWeb()
{
    core_.recorder().recordNamed(kInterface, 0, 79, "IsAlwaysUsePMIEnabledOnWeb", {});
    return core_.answerFor(kInterface, 0, 79, ns::Value(int64_t{0})).toInt32();
}

} // namespace simcore
