// The simulated app interface's schedule-for hosts, meeting tracking fields
// and messages to the meeting process.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include "core/AppAdapterRecords.h"

#include <algorithm>
#include <string>

namespace simcore {

namespace {

// The entry at index of an answered array of dictionaries; nil past the end.
ns::Value simListEntry(SimCore& core, int slot, uint32_t index)
{
    // An unset list defaults to an empty array, so index 0 is already past the end and gives nil.
    // The list is fetched anew on each call, so an index holds only while the scenario's answer
    // stays the same.
    const ns::Value list = core.answerFor(SimCVPTAppAPI::kInterface, 1, slot, ns::Value(ns::Array{}));
    return index < list.count() ? list.at(index) : ns::Value();
}

// Offers the length of the list slot as the default for the count slot. With three entries in the
// list and no answer for the count, the result is 3; an explicit count wins, even when it differs
// from the list's length.
uint32_t simListCount(SimCore& core, int countSlot, int listSlot)
{
    const size_t size = core.answerFor(SimCVPTAppAPI::kInterface, 1, listSlot, ns::Value(ns::Array{})).count();
    return static_cast<uint32_t>(
        core.answerFor(SimCVPTAppAPI::kInterface, 1, countSlot, ns::Value(uint64_t{size})).toUInt64());
}

Rnx::CStringT<char> simEntryText(const ns::Value& entry, const char* key)
{
    // The text is passed on as a C string, so it ends at the first null character.
    return Rnx::CStringT<char>(ns::valueFor(entry.dictValue(), key).toString().c_str());
}

} // namespace

uint32_t SimCVPTAppAPI::GetScheduleForHostsCount()
{
    core_.recorder().recordNamed(kInterface, 1, 149, "GetScheduleForHostsCount", {});
    // Slot 150 is also the one GetScheduleForHostAt reads, so the default count matches the valid
    // indexes.
    return simListCount(core_, 149, 150);
}

// Returns 1 with the record filled, or 0 with it untouched when the index is past the end or the
// entry is not a dictionary.
int32_t SimCVPTAppAPI::GetScheduleForHostAt(uint32_t index, CVScheduleForHostRecord& host)
{
    core_.recorder().recordNamed(kInterface, 1, 150, "GetScheduleForHostAt", {ns::Value(uint64_t{index})});
    const ns::Value entry = simListEntry(core_, 150, index);
    if (!entry.isDict())
        return 0;
    host.hostId = simEntryText(entry, "hostId");
    host.email = simEntryText(entry, "email");
    host.firstName = simEntryText(entry, "firstName");
    host.lastName = simEntryText(entry, "lastName");
    host.personalMeetingId = ns::valueFor(entry.dictValue(), "pmi").toInt64();
    // Dial-in countries: codes joined by commas in "dialinSelected" and "dialinAll".
    host.dialinHash = simEntryText(entry, "dialinHash");
    for (const char* key : {"dialinSelected", "dialinAll"}) {
        // The key is a plain character pointer, so it is wrapped in a string to compare the text
        // and not the addresses. Codes are appended to the chosen list, so pass a fresh record to
        // get just this host's countries.
        CVStringList& codes = std::string(key) == "dialinAll" ? host.dialinAllCountries : host.dialinSelectedCountries;
        const std::string joined = ns::valueFor(entry.dictValue(), key).toString();
        size_t start = 0;
        while (start < joined.size()) {
            // The minimum turns "not found" into the end of the text, so the last code needs no
            // comma. For "US,,GB" start goes 0, 3, 4, 7: "US" is added, the empty piece at 3 is
            // skipped because comma equals start, and "GB" ends at 6.
            const size_t comma = std::min(joined.find(',', start), joined.size());
            if (comma > start)
                codes.emplace_back(joined.substr(start, comma - start).c_str());
            start = comma + 1;
        }
    }
    host.dialinIncludeTollfree = ns::valueFor(entry.dictValue(), "dialinTollfree").toBool();
    host.dialinShowIncludeTollfree = ns::valueFor(entry.dictValue(), "dialinShowTollfree").toBool();
    return 1;
}

uint32_t SimCVPTAppAPI::GetMeetingTrackingFieldsCount()
{
    core_.recorder().recordNamed(kInterface, 1, 151, "GetMeetingTrackingFieldsCount", {});
    return simListCount(core_, 151, 152);
}

int32_t SimCVPTAppAPI::GetMeetingTrackingFieldAt(uint32_t index, CVTrackingFieldRecord& field)
{
    core_.recorder().recordNamed(kInterface, 1, 152, "GetMeetingTrackingFieldAt", {ns::Value(uint64_t{index})});
    const ns::Value entry = simListEntry(core_, 152, index);
    if (!entry.isDict())
        return 0;
    field.id = simEntryText(entry, "id");
    field.fieldName = simEntryText(entry, "field");
    // The key "value" holds the allowed values, while the field's own value comes from "mtValue";
    // take care not to swap them.
    field.allowedValues = simEntryText(entry, "value");
    field.value = simEntryText(entry, "mtValue");
    field.required = ns::valueFor(entry.dictValue(), "required").toBool();
    return 1;
}

void SimCVPTAppAPI::SendMessageToConfProcess(int32_t type, const Rnx::CStringT<char>& text,
                                             const Rnx::CStringT<char>& extra)
{
    // The record shows only the length of text, but extra in full.
    core_.recorder().recordNamed(kInterface, 1, 180, "SendMessageToConfProcess",
                                 {ns::Value(int64_t{type}), ns::Value("<" + std::to_string(text.size()) + " bytes>"),
                                  ns::Value(std::string(extra))});
    // The core keeps the whole text of the latest message, replacing the one before.
    core_.setLastConfProcessMessage(std::string(text));
}

} // namespace simcore

namespace simcore {

// The topic goes into the record and nowhere else. CommitDefaultMeetingTopic is recorded
// separately and does not check that a topic was set first.
void SimMeetingHelper::SetDefaultMeetingTopic(const Rnx::CStringT<char>& topic)
{
    core_.recorder().recordNamed(kInterface, 0, 56, "SetDefaultMeetingTopic", {ns::Value(std::string(topic))});
}

void SimMeetingHelper::CommitDefaultMeetingTopic()
{
    core_.recorder().recordNamed(kInterface, 0, 12, "CommitDefaultMeetingTopic", {});
}

} // namespace simcore
