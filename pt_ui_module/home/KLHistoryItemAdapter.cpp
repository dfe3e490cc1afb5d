/*
 * Reads one meeting-history entry through a borrowed core pointer, turning core strings into
 * optional text and flags into bools. Scalars are fetched from the core at each call, so nothing
 * is cached here, while a participant is copied into an object of its own. The null test on the
 * pointer can't detect an entry the core has released, so the adapter must not be read after the
 * history list goes.
 */
#include "home/KLHistoryItemAdapter.h"

#include "adapters/KXAppAdapterBase.h"
#include "home/KLMeetingListItem.h"

#include "core/IKLMeetingHistory.h"

#include "rnx/A2Rnx.h"

#include <algorithm>

namespace {

std::optional<std::string> historyTextOrNil(const Rnx::CStringT<char>& text)
{
    if (text.empty())
        return std::nullopt;
    return KXAppAdapterBase::fromCoreString(text);
}

} // namespace

void KLHistoryParticipantAdapter::initWithParticipant(const MeetingHistoryParticipant_s& participant)
{
    displayName = historyTextOrNil(participant.displayName);
    avatarPath = historyTextOrNil(participant.avatarPath);
    snsID = historyTextOrNil(participant.snsID);
    deviceID = historyTextOrNil(participant.deviceID);
    snsType = participant.snsType;
}

ns::Ref<KLMeetingListItem> KLHistoryItemAdapter::item()
{
    return KLMeetingListItem::itemWithAdapter(this);
}

int32_t KLHistoryItemAdapter::getType() const
{
    return item_ ? item_->GetType() : 0;
}

int64_t KLHistoryItemAdapter::getMeetingNumber() const
{
    return item_ ? item_->GetMeetingNumber() : 0;
}

std::optional<std::string> KLHistoryItemAdapter::getMeetingTopic() const
{
    if (!item_)
        return std::nullopt;
    return historyTextOrNil(item_->GetMeetingTopic());
}

std::optional<ns::Date> KLHistoryItemAdapter::getJoinedTime() const
{
    if (!item_)
        return std::nullopt;
    // The core's value is taken as seconds since 1970, so 0 gives the epoch date, not nil.
    return ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(item_->GetJoinedTime()));
}

uint32_t KLHistoryItemAdapter::getDurationInMinutes() const
{
    return item_ ? item_->GetDurationInMinutes() : 0;
}

uint32_t KLHistoryItemAdapter::getParticipantCount() const
{
    return item_ ? item_->GetParticipantCount() : 0;
}

ns::Ref<KLHistoryParticipantAdapter> KLHistoryItemAdapter::getParticipantAtIndex(uint32_t index) const
{
    if (!item_)
        return nullptr;
    MeetingHistoryParticipant_s record;
    // Preset before the call, so the type is defined even where the core leaves the field alone.
    record.snsType = kParticipantPresetSNSType;
    record.reserved = 0;
    if (item_->GetParticipantAt(index, record) == 0)
        return nullptr;
    auto participant = ns::make<KLHistoryParticipantAdapter>();
    participant->initWithParticipant(record);
    return participant;
}

int64_t KLHistoryItemAdapter::getHistoryID() const
{
    return item_ ? item_->GetHistoryID() : 0;
}

bool KLHistoryItemAdapter::hasRecording() const
{
    return item_ && item_->HasRecording() != 0;
}

bool KLHistoryItemAdapter::isCMR() const
{
    return item_ && item_->IsCMR() != 0;
}

std::optional<std::vector<std::string>> KLHistoryItemAdapter::getRecordingPath() const
{
    if (!item_)
        return std::nullopt;
    const Rnx::CStringT<char> text = item_->GetRecordingPath();
    if (text.empty())
        return std::nullopt;
    // The result can be an empty list rather than nil: ";a" isn't empty text, but its first
    // location is. Check before taking the first element.
    return recordingPathsFromText(KXAppAdapterBase::fromCoreString(text), isCMR());
}

std::vector<std::string> KLHistoryItemAdapter::recordingPathsFromText(const std::string& text, bool cloud)
{
    std::vector<std::string> paths;
    size_t start = 0;
    // "a;b" has size 3: the parts end at 1 and 3, then start becomes 4 and the loop stops. With
    // "a;", start equals the size, which substr accepts, and the empty part ends the list.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        std::string part = text.substr(start, end - start);
        // Decoding follows the split, so an encoded semicolon stays within its folder: "a%3Bb;c"
        // gives "a;b" and "c".
        if (!cloud)
            part = std::string(Rnx::URL2A(part.c_str()));
        if (part.empty())
            break;
        paths.push_back(std::move(part));
        start = end + 1;
    }
    return paths;
}
