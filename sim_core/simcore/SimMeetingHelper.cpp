/*
 * Keeps the simulated core's meetings, meeting history, room devices and calendar events, answers
 * the meeting interface's slots from them, and parses the scenario lines that change them. A slot
 * method records its call first; where it answers through flagAnswer, a scripted answer wins over
 * the default. Listeners hear of results through the app sink: scenario lines call it at once,
 * while request slots go through the main run loop and hold lifeToken_ weakly, so nothing runs for
 * a helper that is gone. Lookups by number use an index of raw pointers, so a change to the list
 * or to a number must mark it stale.
 */
#include "simcore/SimMeetingItem.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

#include "core/AppSinkRecords.h"
#include "core/ICVPTAppSink.h"

#include "rnx/AppContext.h"

#include "ns/Date.h"
#include "ns/FileManager.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>

namespace simcore {

namespace {

// The number the constructor gives the personal meeting. ModifyPersonalMeetingID and
// settlePersonalMeetingIDChange can replace it later, so read the current one from GetPMINumber.
constexpr int64_t kDemoPersonalMeetingNumber = 5550001234;
// A meeting is about to begin this long before its start.
constexpr int64_t kCloseUpcomingWindowSeconds = 15 * 60;
// Kept in an item's number 45: the "recurring" flag of a "meeting add" line writes it, and
// CheckCloseUpcomingMeeting skips items that carry it, since they have no start to compare with
// the clock.
constexpr int32_t kScheduleTypeRecurringNoFixedTime = 3;
// The first argument of the sink's OnScheduleEvent, which tells the listener what to read again.
// The second argument is the result, 0 for success.
constexpr int32_t kScheduleEventMeetingList = 4;
constexpr int32_t kScheduleEventHistoryList = 5;
constexpr int32_t kScheduleEventGoogleCalendar = 11;
constexpr int32_t kScheduleEventOutlookCalendar = 17;

// Any value other than kOutlookCalendar gives the Google event, so a third calendar would need its
// own case here.
int32_t calendarEventNumber(int32_t calendar)
{
    return calendar == SimMeetingHelper::kOutlookCalendar ? kScheduleEventOutlookCalendar
                                                          : kScheduleEventGoogleCalendar;
}

// "2026-12-17 09:30 UTC" of a start time, as the invitation gives it.
std::string invitationTime(int64_t start)
{
    const std::time_t moment = static_cast<std::time_t>(start);
    std::tm parts{};
    // UTC whatever the machine's time zone is, which the literal "UTC" in the format relies on.
    // The written text is 20 characters and its end mark, so it fits the 32 bytes.
    gmtime_r(&moment, &parts);
    char written[32] = {};
    std::strftime(written, sizeof written, "%Y-%m-%d %H:%M UTC", &parts);
    return written;
}

// A text put on one line of a calendar file.
std::string calendarLine(const std::string& text)
{
    std::string line;
    // A line break inside a topic would end the SUMMARY line of the calendar file and turn the
    // rest into a line of its own. Each break character becomes one space, so "\r\n" gives two.
    for (char c : text)
        line += c == '\r' || c == '\n' ? ' ' : c;
    return line;
}

// Wraps a text for the call recorder. A parameter or local called "text" would hide this function,
// which is why SetL10String names its first parameter textValue.
ns::Value text(const Rnx::CStringT<char>& value)
{
    return ns::Value(std::string(value));
}

// Wraps an integer for the call recorder. ScheduleMeeting has a local of the same name, so there
// the record has to be made before that local is declared.
ns::Value number(int64_t value)
{
    return ns::Value(value);
}

} // namespace

// The list starts with the personal meeting. Its personalMeetingID flag is what keeps it there:
// DeleteMeeting and the "meeting clear" line pass over items that have it, and GetPMINumber looks
// for it.
SimMeetingHelper::SimMeetingHelper(SimCore& core) : core_(core)
{
    auto personal = std::make_unique<SimMeetingItem>();
    personal->meetingNumber = kDemoPersonalMeetingNumber;
    personal->personalMeetingID = true;
    personal->texts[20] = "Demo User's Personal Meeting Room";
    personal->texts[26] = "Demo User";
    meetings_.push_back(std::move(personal));
}

// Asks the answer table for the slot and hands it the fallback as the default. With nothing
// scripted the fallback comes back, so callers pass the answer the model itself would give.
int SimMeetingHelper::flagAnswer(int slot, int fallback) const
{
    return core_.answerFor(kInterface, 0, slot, ns::Value(int64_t{fallback})).toInt32();
}

SimMeetingItem* SimMeetingHelper::find(int64_t meetingNumber) const
{
    // An item's number may also change through its own setter: a hit that
    // no longer carries the number rebuilds the index.
    for (int pass = 0; pass < 2; ++pass) {
        if (indexStale_ || pass == 1) {
            index_.clear();
            // emplace keeps the first entry for a key, so of two meetings with the same number the
            // one earlier in the list is found.
            for (const auto& item : meetings_)
                index_.emplace(item->meetingNumber, item.get());
            indexStale_ = false;
        }
        // Example: the index has A under 100 and A's number is then set to 200. A lookup of 100
        // hits A, sees 200 and goes into the second pass, which rebuilds the index; 100 is now
        // absent and the answer is null. A hit straight after a rebuild carries its number, so two
        // passes are enough.
        auto found = index_.find(meetingNumber);
        if (found == index_.end())
            return nullptr;
        if (found->second->meetingNumber == meetingNumber)
            return found->second;
    }
    return nullptr;
}

// Adds the meeting without telling the sink: the caller sets the remaining fields first and then
// calls announceMeetingList. The reference stays good when the list grows, because the vector
// holds pointers and the item itself does not move. A number already in the list is not refused;
// find then answers the earlier item.
SimMeetingItem& SimMeetingHelper::addMeeting(int64_t meetingNumber, const std::string& topic, int64_t startTime,
                                             uint32_t minutes)
{
    auto item = std::make_unique<SimMeetingItem>();
    item->meetingNumber = meetingNumber;
    item->texts[20] = topic;
    item->texts[26] = "Demo User";
    item->numbers[30] = startTime;
    item->numbers[29] = minutes;
    meetings_.push_back(std::move(item));
    indexStale_ = true;
    return *meetings_.back();
}

void SimMeetingHelper::announceMeetingList()
{
    if (ICVPTAppSink* sink = core_.appSink())
        sink->OnScheduleEvent(kScheduleEventMeetingList, 0, nullptr);
}

ICVMeetingItem* SimMeetingHelper::GetMeetingItemByID(const Rnx::CStringT<char>& meetingID)
{
    core_.recorder().recordNamed(kInterface, 0, 2, "GetMeetingItemByID", {text(meetingID)});
    // Goes through the whole list, as the index is by number only. An empty ID matches nothing, or
    // it would find the first meeting whose text 21 was never set. The list keeps ownership of the
    // item it answers.
    for (const auto& item : meetings_) {
        if (!meetingID.empty() && item->text(21) == meetingID)
            return item.get();
    }
    return nullptr;
}

ICVMeetingItem* SimMeetingHelper::GetMeetingItemByNumber(const Rnx::CStringT<char>& numberText)
{
    core_.recorder().recordNamed(kInterface, 0, 3, "GetMeetingItemByNumber", {text(numberText)});
    int64_t value = 0;
    const char* end = numberText.data() + numberText.size();
    auto [last, failure] = std::from_chars(numberText.data(), end, value);
    // The whole text must be a number: "5550001234" is looked up, while "555 0001 234" stops at
    // the first space and gives null. Zero is refused because it stands for an item that has no
    // number yet, as in ScheduleMeeting.
    if (failure != std::errc() || last != end || value == 0)
        return nullptr;
    return find(value);
}

ICVMeetingItem* SimMeetingHelper::GetMeetingItemByNO(int64_t meetingNumber)
{
    core_.recorder().recordNamed(kInterface, 0, 4, "GetMeetingItemByNO", {number(meetingNumber)});
    return meetingNumber ? find(meetingNumber) : nullptr;
}

int SimMeetingHelper::CheckCloseUpcomingMeeting(std::vector<ICVMeetingItem*>& items)
{
    core_.recorder().recordNamed(kInterface, 0, 7, "CheckCloseUpcomingMeeting", {});
    const auto now = static_cast<int64_t>(ns::Date::now().timeIntervalSince1970());
    for (const auto& item : meetings_) {
        // The personal meeting and a recurring one without a fixed time have no start that could
        // be near.
        if (item->personalMeetingID || item->number(45) == kScheduleTypeRecurringNoFixedTime)
            continue;
        const int64_t start = item->number(30);
        // Number 29 is the length in minutes and number 30 the start in seconds. With now at
        // 10000, a 30 minute meeting starting at 10900 is taken (900 seconds ahead) and one at
        // 10901 is not. One that started at 9000 is still taken, as it ends at 10800. The items
        // are appended, so what the caller's vector already holds stays.
        const int64_t end = start + item->number(29) * 60;
        if (start - now <= kCloseUpcomingWindowSeconds && now < end)
            items.push_back(item.get());
    }
    return flagAnswer(7, 1);
}

// The new item belongs to the caller and is not in the meeting list; it goes back through
// DestroyMeetingItem. ScheduleMeeting puts a copy in the list, so the caller still has to give
// back its own. A scripted false on slot 8 makes creation fail with null.
ICVMeetingItem* SimMeetingHelper::CreateMeetingItem(int32_t reserved1, int32_t reserved2)
{
    core_.recorder().recordNamed(kInterface, 0, 8, "CreateMeetingItem", {number(reserved1), number(reserved2)});
    if (!core_.answerFor(kInterface, 0, 8, ns::Value(true)).toBool())
        return nullptr;
    return new SimMeetingItem();
}

// For items from CreateMeetingItem and CloneMeetingItem. An item of the list is owned by its
// unique_ptr there, which would delete it a second time. Null does nothing.
void SimMeetingHelper::DestroyMeetingItem(ICVMeetingItem* pItem)
{
    core_.recorder().recordNamed(kInterface, 0, 9, "DestroyMeetingItem", {pointerValue(pItem)});
    delete pItem;
}

int SimMeetingHelper::ScheduleMeeting(ICVMeetingItem* item, const Rnx::CStringT<char>& timeZoneID,
                                      const Rnx::CStringT<char>& hostID, const Rnx::CStringT<char>& reserved1,
                                      int32_t reserved2)
{
    core_.recorder().recordNamed(kInterface, 0, 10, "ScheduleMeeting",
                                 {pointerValue(item), text(timeZoneID), text(hostID), text(reserved1), number(reserved2)});
    // Asked before the static_cast below, which makes no check of its own. An item that fails it
    // is refused with 0, before the answer table is asked.
    if (!SimMeetingItem::isAlive(item))
        return 0;
    // A refusal has to come before the copy, so that a refused request leaves the list and
    // nextNumber_ as they were.
    const int answer = flagAnswer(10, 1);
    if (!answer)
        return answer;
    // The list gets its own copy, so the caller may go on changing or destroy the item it passed
    // in.
    auto copy = std::make_unique<SimMeetingItem>(*static_cast<SimMeetingItem*>(item));
    // A number the caller has set is kept; only an item without one takes the next number of the
    // counter.
    if (copy->meetingNumber == 0)
        copy->meetingNumber = nextNumber_++;
    copy->texts[76] = timeZoneID;
    if (!hostID.empty())
        copy->hostID = hostID;
    // The core writes the join link and the invitation of a new meeting.
    const std::string number = std::to_string(copy->meetingNumber);
    // The link comes before the invitation, which quotes it. Texts that are already filled are
    // left alone, so a copied meeting keeps its own.
    if (copy->texts[28].empty())
        copy->texts[28] = "https://corvane.example/j/" + number;
    // The number is written in groups of three, four and the rest: 5550001234 becomes "555 0001
    // 234". The min keeps the last group from starting past the end of a number with fewer than
    // seven digits, where substr would throw; that group is then empty.
    if (copy->texts[57].empty())
        copy->texts[57] = "Demo User is inviting you to a scheduled meeting.\n\nTopic: " + copy->text(20) +
                          "\nTime: " + invitationTime(int64_t(copy->number(30))) + "\n\nJoin Meeting\n" +
                          copy->text(28) + "\n\nMeeting ID: " + number.substr(0, 3) + " " + number.substr(3, 4) +
                          " " + number.substr(std::min<size_t>(number.size(), 7)) + "\n";
    // Read before the move below, after which copy is null.
    const int64_t scheduled = copy->meetingNumber;
    meetings_.push_back(std::move(copy));
    indexStale_ = true;
    answerScheduleRequest(0, scheduled);
    return answer;
}

// Plays the core's later answer to a schedule (event 0) or update (event 2) request. Without a
// "schedule-answer" line there is none, and the caller has only the return value of its request.
void SimMeetingHelper::answerScheduleRequest(int32_t event, int64_t meetingNumber)
{
    if (!scheduleAnswer_)
        return;
    SimCore* core = &core_;
    std::weak_ptr<int> alive = lifeToken_;
    // Copied now, so a "schedule-answer" line that arrives within the second changes later
    // requests and not this one.
    const ScheduleAnswer answer = *scheduleAnswer_;
    ns::RunLoop::main().after(1.0, [core, alive, answer, event, meetingNumber] {
        // The token is tested first because core may only be used while the helper lives; the
        // helper's end and a missing sink both end the answer quietly.
        ICVPTAppSink* sink = alive.expired() ? nullptr : core->appSink();
        if (!sink)
            return;
        ScheduleResult_s result;
        // The meeting is looked up by number only now, since the item of a second ago may have
        // been deleted or replaced by an update. If it is gone, the event carries a null item. A
        // failing code without a text leaves the result at its defaults, and the code alone tells
        // the listener.
        if (answer.code == 0) {
            result.pMeetingItem = core->meetingHelper().find(meetingNumber);
        } else if (!answer.errorText.empty()) {
            result.nKind = ScheduleResult_s::kKindErrorText;
            result.strErrorText = answer.errorText;
        }
        sink->OnScheduleEvent(event, answer.code, &result);
    });
}

int SimMeetingHelper::UpdateMeeting(ICVMeetingItem* item, const Rnx::CStringT<char>& timeZoneID,
                                    const Rnx::CStringT<char>& reserved)
{
    core_.recorder().recordNamed(kInterface, 0, 11, "UpdateMeeting", {pointerValue(item), text(timeZoneID), text(reserved)});
    if (!SimMeetingItem::isAlive(item))
        return 0;
    auto* source = static_cast<SimMeetingItem*>(item);
    // The item is matched by number, as the caller usually passes an edited clone and not the item
    // of the list. A number the list does not have gives 0, and no answer is scheduled.
    auto listed = std::find_if(meetings_.begin(), meetings_.end(),
                               [source](const auto& each) { return each->meetingNumber == source->meetingNumber; });
    if (listed == meetings_.end())
        return 0;
    // The caller may also pass the item of the list itself, which already has its edits. Replacing
    // that one would destroy the object source points to, and source is read again below.
    if (listed->get() != source) {
        *listed = std::make_unique<SimMeetingItem>(*source);
        (*listed)->texts[76] = timeZoneID;
        // The old item was destroyed by the replacement, so the index holds a dead pointer until
        // it is rebuilt. Pointers to it that were handed out earlier are dead as well; callers
        // must look the meeting up again.
        indexStale_ = true;
    }
    const int answer = flagAnswer(11, 1);
    if (answer)
        answerScheduleRequest(2, source->meetingNumber);
    return answer;
}

int SimMeetingHelper::DeleteMeeting(int64_t meetingNumber)
{
    core_.recorder().recordNamed(kInterface, 0, 15, "DeleteMeeting", {number(meetingNumber)});
    // The personal meeting is passed over even when its number is asked for, so deleting it
    // answers 0 as for an unknown number.
    auto listed = std::find_if(meetings_.begin(), meetings_.end(), [meetingNumber](const auto& each) {
        return each->meetingNumber == meetingNumber && !each->personalMeetingID;
    });
    if (listed == meetings_.end())
        return 0;
    meetings_.erase(listed);
    // The index still points to the item just destroyed, and find reads the number of each hit;
    // without the mark it would read freed memory.
    indexStale_ = true;
    return flagAnswer(15, 1);
}

int SimMeetingHelper::RequestMeetingInfo(const Rnx::CStringT<char>& text1, const Rnx::CStringT<char>& text2)
{
    core_.recorder().recordNamed(kInterface, 0, 16, "RequestMeetingInfo", {text(text1), text(text2)});
    return flagAnswer(16, 1);
}

int SimMeetingHelper::RequestMeetingStatus(const Rnx::CStringT<char>& numberText, const Rnx::CStringT<char>& password)
{
    // The password is a secret: only its length is recorded.
    core_.recorder().record(
        {kInterface, 0, 17, "RequestMeetingStatus", {text(numberText), number(int64_t(password.size()))}});
    return flagAnswer(17, 1);
}

int SimMeetingHelper::CreateIcsFile(ICVMeetingItem* item, Rnx::CStringT<char>& path, const Rnx::CStringT<char>& timeZoneID)
{
    core_.recorder().recordNamed(kInterface, 0, 18, "CreateIcsFile", {pointerValue(item), text(timeZoneID)});
    // Only the interface's getters are used below, so there is no cast to SimMeetingItem and null
    // is the one case to turn away.
    if (!item)
        return 0;
    // Unless a path is scripted, the core writes the file into the
    // temporary folder, as the real one does.
    const ns::Value scripted = core_.answerFor(kInterface, 0, 18, ns::Value());
    // A scripted path is handed back as it is and no file is written. A scripted empty path plays
    // the failure: the answer is 0.
    if (!scripted.isNil()) {
        path = scripted.toString();
        return path.empty() ? 0 : 1;
    }
    const std::string file = ns::FileManager::defaultManager().temporaryDirectory() + "/meeting-" +
                             std::to_string(item->GetMeetingNumber()) + ".ics";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const int64_t start = item->GetStartTime();
    // Holds the form 20261217T093000Z, 16 characters and the end mark. The Z marks UTC, which
    // gmtime_r gives.
    char stamp[20] = {};
    const std::time_t moment = static_cast<std::time_t>(start);
    std::tm parts{};
    gmtime_r(&moment, &parts);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    const Rnx::CStringT<char> topic = item->GetTopic();
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" << item->GetMeetingNumber()
        << "\r\nDTSTART:" << stamp << "\r\nSUMMARY:" << calendarLine(std::string(topic.data(), topic.size()))
        << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // Closed before the test because the stream is buffered: a full disk may show only when the
    // last bytes are flushed. The test also catches a file that could not be opened, and path is
    // set only after it.
    out.close();
    if (!out)
        return 0;
    path = file;
    return 1;
}

int SimMeetingHelper::AddToCalendar(ICVMeetingItem* item)
{
    core_.recorder().recordNamed(kInterface, 0, 19, "AddToCalendar", {pointerValue(item)});
    return item ? flagAnswer(19, 1) : 0;
}

// The answer says whether the request was taken; the list event follows on a later pass of the run
// loop, so the caller has its return value before the sink is called. A refused request brings no
// event. The kind is only recorded and does not select meetings.
int SimMeetingHelper::ListMeetingUpcoming(int32_t kind)
{
    core_.recorder().recordNamed(kInterface, 0, 20, "ListMeetingUpcoming", {number(kind)});
    const int answer = flagAnswer(20, 1);
    if (!answer)
        return answer;
    SimCore* core = &core_;
    std::weak_ptr<int> alive = lifeToken_;
    ns::RunLoop::main().async([core, alive] {
        if (alive.expired())
            return;
        if (ICVPTAppSink* sink = core->appSink())
            sink->OnScheduleEvent(kScheduleEventMeetingList, 0, nullptr);
    });
    return answer;
}

int SimMeetingHelper::IsLoadingMeetingList()
{
    core_.recorder().recordNamed(kInterface, 0, 21, "IsLoadingMeetingList", {});
    return flagAnswer(21, 0);
}

// Works as ListMeetingUpcoming does but announces the history, which the listener then reads
// through GetHistoryCount and GetHistoryAt.
int SimMeetingHelper::ListMeetingHistory()
{
    core_.recorder().recordNamed(kInterface, 0, 22, "ListMeetingHistory", {});
    const int answer = flagAnswer(22, 1);
    if (!answer)
        return answer;
    SimCore* core = &core_;
    std::weak_ptr<int> alive = lifeToken_;
    ns::RunLoop::main().async([core, alive] {
        if (alive.expired())
            return;
        if (ICVPTAppSink* sink = core->appSink())
            sink->OnScheduleEvent(kScheduleEventHistoryList, 0, nullptr);
    });
    return answer;
}

void SimMeetingHelper::AppendKXKToURL(const Rnx::CStringT<char>& url)
{
    core_.recorder().recordNamed(kInterface, 0, 24, "AppendKXKToURL", {text(url)});
}

// Does not change the number yet: it keeps the pair until settlePersonalMeetingIDChange brings the
// result. A second request before that replaces the first. When oldID is not the personal
// meeting's or newID is not positive, nothing is kept, though the answer is still returned.
int SimMeetingHelper::ModifyPersonalMeetingID(int64_t oldID, int64_t newID)
{
    core_.recorder().recordNamed(kInterface, 0, 36, "ModifyPersonalMeetingID", {number(oldID), number(newID)});
    const int answer = flagAnswer(36, 1);
    SimMeetingItem* personal = find(oldID);
    if (answer && personal && personal->personalMeetingID && newID > 0)
        pendingPMIChange_ = std::make_pair(oldID, newID);
    return answer;
}

void SimMeetingHelper::settlePersonalMeetingIDChange(int32_t result)
{
    // The pending change is taken out whatever the result is, so a failed one is dropped and
    // cannot be applied by a later success. Example: with 5550001234 to 5550009999 pending, result
    // 0 makes GetPMINumber answer 5550009999; any other result leaves 5550001234.
    const auto change = std::exchange(pendingPMIChange_, std::nullopt);
    if (!change || result != 0)
        return;
    // Looked up again, as the list may have changed between the request and its result.
    SimMeetingItem* personal = find(change->first);
    if (!personal || !personal->personalMeetingID)
        return;
    personal->meetingNumber = change->second;
    // The index has the item under its old number, and a lookup of the new one would miss it.
    indexStale_ = true;
}

int SimMeetingHelper::ShouldAlwaysUsePMI()
{
    core_.recorder().recordNamed(kInterface, 0, 37, "ShouldAlwaysUsePMI", {});
    // What EnableAlwaysUsePMI stored is only the fallback; a scripted answer for slot 37 hides it.
    return flagAnswer(37, alwaysUsePMI_);
}

void SimMeetingHelper::EnableAlwaysUsePMI(int32_t enable)
{
    core_.recorder().recordNamed(kInterface, 0, 38, "EnableAlwaysUsePMI", {number(enable)});
    alwaysUsePMI_ = enable;
}

int64_t SimMeetingHelper::GetPMINumber()
{
    core_.recorder().recordNamed(kInterface, 0, 39, "GetPMINumber", {});
    for (const auto& item : meetings_) {
        if (item->personalMeetingID)
            return item->meetingNumber;
    }
    return 0;
}

// Destroys the entry, so pointers to it from GetHistoryAt or GetHistoryByID are dead afterwards,
// and the entries behind it move down by one index. An unknown ID gives 0. ClearAllHistories, in
// contrast, answers 1 for an empty history too.
int SimMeetingHelper::DeleteHistory(int64_t historyID)
{
    core_.recorder().recordNamed(kInterface, 0, 45, "DeleteHistory", {number(historyID)});
    auto found = std::find_if(history_.begin(), history_.end(),
                              [historyID](const auto& each) { return each->historyID == historyID; });
    if (found == history_.end())
        return 0;
    history_.erase(found);
    return 1;
}

int SimMeetingHelper::ClearAllHistories()
{
    core_.recorder().recordNamed(kInterface, 0, 46, "ClearAllHistories", {});
    history_.clear();
    return 1;
}

void SimMeetingHelper::EditWebinar(int64_t meetingNumber)
{
    core_.recorder().recordNamed(kInterface, 0, 47, "EditWebinar", {number(meetingNumber)});
}

int32_t SimMeetingHelper::GetHistoryCount()
{
    core_.recorder().recordNamed(kInterface, 0, 49, "GetHistoryCount", {});
    return static_cast<int32_t>(history_.size());
}

IKLMeetingHistory* SimMeetingHelper::GetHistoryAt(uint32_t index)
{
    core_.recorder().recordNamed(kInterface, 0, 50, "GetHistoryAt", {number(index)});
    // The index is unsigned, so a negative one from the caller arrives as a very large number and
    // gives null like any other past the end.
    return index < history_.size() ? history_[index].get() : nullptr;
}

IKLMeetingHistory* SimMeetingHelper::GetHistoryByID(int64_t historyID)
{
    core_.recorder().recordNamed(kInterface, 0, 51, "GetHistoryByID", {number(historyID)});
    for (const auto& each : history_) {
        if (each->historyID == historyID)
            return each.get();
    }
    return nullptr;
}

void SimMeetingHelper::CheckIfNeedToListUpcomingMeeting()
{
    core_.recorder().recordNamed(kInterface, 0, 53, "CheckIfNeedToListUpcomingMeeting", {});
}

int SimMeetingHelper::SendMeetingParingCode(int64_t meetingNumber, const Rnx::CStringT<char>& code, int32_t inMeeting)
{
    core_.recorder().record(
        {kInterface, 0, 54, "SendMeetingParingCode", {number(meetingNumber), text(code), number(inMeeting)}});
    return flagAnswer(54, 1);
}

void SimMeetingHelper::SetL10String(const Rnx::CStringT<char>& textValue, const Rnx::CStringT<char>& from,
                                    const Rnx::CStringT<char>& reserved1, const Rnx::CStringT<char>& reserved2,
                                    const Rnx::CStringT<char>& to, const Rnx::CStringT<char>& panelists,
                                    const Rnx::CStringT<char>& ccPanelists)
{
    core_.recorder().recordNamed(kInterface, 0, 55, "SetL10String",
                                 {text(textValue), text(from), text(reserved1), text(reserved2), text(to), text(panelists),
                                  text(ccPanelists)});
}

// The filter is only stored, an empty host ID included. GetMeetingCount and GetMeetingItemAt do
// not apply it and go on answering the whole list.
void SimMeetingHelper::SetFilterPerson(const Rnx::CStringT<char>& hostID)
{
    core_.recorder().recordNamed(kInterface, 0, 67, "SetFilterPerson", {text(hostID)});
    // The core keeps the list's host filter in the application's settings.
    Rnx::CKeloAppPropDataImp::GetImp()->SetString("meetinglist.filter.hostid", hostID, "KeloChat");
}

int32_t SimMeetingHelper::GetMeetingCount()
{
    core_.recorder().recordNamed(kInterface, 0, 68, "GetMeetingCount", {});
    return static_cast<int32_t>(meetings_.size());
}

ICVMeetingItem* SimMeetingHelper::GetMeetingItemAt(uint32_t index)
{
    core_.recorder().recordNamed(kInterface, 0, 69, "GetMeetingItemAt", {number(index)});
    return index < meetings_.size() ? meetings_[index].get() : nullptr;
}

// Takes items of the list as well as the caller's own. The clone belongs to the caller, who gives
// it back through DestroyMeetingItem; its changes reach the list only through UpdateMeeting or
// ScheduleMeeting.
ICVMeetingItem* SimMeetingHelper::CloneMeetingItem(ICVMeetingItem* pItem)
{
    core_.recorder().recordNamed(kInterface, 0, 74, "CloneMeetingItem", {pointerValue(pItem)});
    if (!SimMeetingItem::isAlive(pItem))
        return nullptr;
    return new SimMeetingItem(*static_cast<SimMeetingItem*>(pItem));
}

// Replaces what the caller's vector held with a copy of the scenario's devices, also when the
// scripted answer is 0.
int SimMeetingHelper::GetRoomDevices(std::vector<roomdevice_s>& devices)
{
    core_.recorder().recordNamed(kInterface, 0, 75, "GetRoomDevices", {});
    devices = roomDevices_;
    return flagAnswer(75, 1);
}

int SimMeetingHelper::CallRoomDevice(const roomdevice_s& device)
{
    core_.recorder().recordNamed(kInterface, 0, 76, "CallRoomDevice",
                                 {text(device.strName), text(device.strIP), text(device.strE164Num), number(device.nType),
                                  number(device.nEncrypt)});
    const int answer = flagAnswer(76, 1);
    // A refused call also ends the calling state of an earlier one, so the flag follows the latest
    // CallRoomDevice.
    callingRoom_ = answer != 0;
    return answer;
}

int SimMeetingHelper::CancelCallRoomDevice()
{
    core_.recorder().recordNamed(kInterface, 0, 77, "CancelCallRoomDevice", {});
    // Answers whether there was a call to cancel: 1 the first time, 0 when repeated without a new
    // call.
    const bool wasCalling = callingRoom_;
    callingRoom_ = false;
    return wasCalling ? 1 : 0;
}

int SimMeetingHelper::IsCallingRoomDevice()
{
    core_.recorder().recordNamed(kInterface, 0, 78, "IsCallingRoomDevice", {});
    return callingRoom_ ? 1 : 0;
}

int32_t SimMeetingHelper::GetCallingRoomDeviceStatus()
{
    core_.recorder().recordNamed(kInterface, 0, 79, "GetCallingRoomDeviceStatus", {});
    return flagAnswer(79, callingRoom_ ? 1 : 0);
}

void SimMeetingHelper::announceCalendarEvents(int32_t calendar, int32_t result)
{
    if (ICVPTAppSink* sink = core_.appSink())
        sink->OnScheduleEvent(calendarEventNumber(calendar), result, nullptr);
}

// The common path of both calendar requests; slot and name say under which one it is recorded and
// scripted. The events themselves are not passed along: the listener fetches them from the
// calendar's getter after the event.
int SimMeetingHelper::requestCalendarEvents(int slot, const char* name, int32_t calendar)
{
    core_.recorder().recordNamed(kInterface, 0, slot, name, {});
    const int answer = flagAnswer(slot, 1);
    // Only the answer 1 brings the event. A scripted 2, say, is returned and nothing follows,
    // whereas ListMeetingUpcoming announces after any answer but 0.
    if (answer != 1)
        return answer;
    SimCore* core = &core_;
    std::weak_ptr<int> alive = lifeToken_;
    ns::RunLoop::main().async([core, alive, calendar] {
        if (alive.expired())
            return;
        if (ICVPTAppSink* sink = core->appSink())
            sink->OnScheduleEvent(calendarEventNumber(calendar), 0, nullptr);
    });
    return answer;
}

int SimMeetingHelper::RequestGoogleCalendarEvents()
{
    return requestCalendarEvents(80, "RequestGoogleCalendarEvents", kGoogleCalendar);
}

int SimMeetingHelper::RequestOutlookCalendarEvents()
{
    return requestCalendarEvents(81, "RequestOutlookCalendarEvents", kOutlookCalendar);
}

int SimMeetingHelper::IsCalendarListOff()
{
    core_.recorder().recordNamed(kInterface, 0, 82, "IsCalendarListOff", {});
    return flagAnswer(82, 0);
}

int SimMeetingHelper::GetGoogleCalendarEvents(std::vector<GOOGCalendarEvent_s>& events)
{
    core_.recorder().recordNamed(kInterface, 0, 83, "GetGoogleCalendarEvents", {});
    // The caller gets a copy, so a later "calendar-event" line does not change the events it
    // holds.
    events = googleEvents_;
    return flagAnswer(83, 1);
}

int SimMeetingHelper::GetOutlookCalendarEvents(std::vector<GOOGCalendarEvent_s>& events)
{
    core_.recorder().recordNamed(kInterface, 0, 84, "GetOutlookCalendarEvents", {});
    events = outlookEvents_;
    return flagAnswer(84, 1);
}

ICVMeetingItem* SimMeetingHelper::GetMeetingItemOfCalendarEvent(const GOOGCalendarEvent_s& event)
{
    core_.recorder().recordNamed(kInterface, 0, 85, "GetMeetingItemOfCalendarEvent", {text(event.eventID)});
    // Number 0 marks an event without a meeting. It is not looked up, or it could match an item
    // that has no number.
    return event.meetingNumber ? find(event.meetingNumber) : nullptr;
}

void SimMeetingHelper::TakeCalendarEventOfMeeting(const GOOGCalendarEvent_s& event, ICVMeetingItem* item)
{
    core_.recorder().recordNamed(kInterface, 0, 86, "TakeCalendarEventOfMeeting", {text(event.eventID), pointerValue(item)});
}

// The parameter hides the helper number() in this method, so only text() can be used for the
// record. The details come later as event 24 with a meeting item built for the occasion, which
// never joins the meeting list.
int SimMeetingHelper::RequestPersonalMeetingDetails(const Rnx::CStringT<char>& number)
{
    core_.recorder().recordNamed(kInterface, 0, 87, "RequestPersonalMeetingDetails", {text(number)});
    const int answer = flagAnswer(87, 1);
    if (answer != 1)
        return answer;
    const std::string digits = text(number).toString();
    int64_t personalMeetingID = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), personalMeetingID);
    // Text that is not wholly a positive number still gets the accepting answer, but no event will
    // follow.
    if (failure != std::errc() || end != digits.data() + digits.size() || personalMeetingID <= 0)
        return answer;
    SimCore* core = &core_;
    std::weak_ptr<int> alive = lifeToken_;
    ns::RunLoop::main().async([core, alive, personalMeetingID] {
        ICVPTAppSink* sink = alive.expired() ? nullptr : core->appSink();
        if (!sink)
            return;
        // The hosts come from another interface's scripted answer, an array of dictionaries with
        // "pmi" and "hostId", read when the block runs and not when the request was made. The
        // first host with the number is used. With none scripted the default is an empty array and
        // the sink hears nothing.
        const ns::Value hosts = core->answerFor("ICVPTAppAPI", 1, 150, ns::Value(ns::Array{}));
        for (size_t i = 0; i < hosts.count(); ++i) {
            const ns::Value host = hosts.at(i);
            if (!host.isDict() || ns::valueFor(host.dictValue(), "pmi").toInt64() != personalMeetingID)
                continue;
            auto* item = new SimMeetingItem();
            item->meetingNumber = personalMeetingID;
            item->personalMeetingID = true;
            item->hostID = ns::valueFor(host.dictValue(), "hostId").toString();
            item->texts[20] = "Personal Meeting Room";
            // Lives on this block's stack, so the sink may use it only during the call below.
            MeetingDetail_s detail;
            detail.pMeetingItem = item;
            sink->OnScheduleEvent(24, 0, &detail);
            // The receiver takes the item only when it posts it on.
            if (SimMeetingItem::isAlive(item))
                delete item;
            return;
        }
    });
    return answer;
}

} // namespace simcore

namespace simcore {

namespace {

// True only when the whole word is a decimal number: "-60" passes, while "", "+60" and "12x" fail.
// For "12x" value has already become 12, so it must be used only after a true answer.
bool meetingWord(const std::string& word, int64_t& value)
{
    const char* end = word.data() + word.size();
    auto [last, failure] = std::from_chars(word.data(), end, value);
    return failure == std::errc() && last == end;
}

// Each form is tested in full, count and numbers included, before anything is changed. A line that
// fits none falls through to the usage error at the end and leaves the model as it was.
bool meetingEvent(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    SimMeetingHelper& helper = core.meetingHelper();
    const auto now = static_cast<int64_t>(ns::Date::now().timeIntervalSince1970());
    int64_t values[3] = {};
    if (words.size() == 1 && words[0] == "clear") {
        // The personal meeting stays, so GetPMINumber still has a number to answer after a clear.
        auto& meetings = helper.meetings();
        meetings.erase(std::remove_if(meetings.begin(), meetings.end(),
                                      [](const auto& each) { return !each->personalMeetingID; }),
                       meetings.end());
        helper.announceMeetingList();
        return true;
    }
    // The words are NUMBER, TOPIC, START and MINUTES, so the numbers are at 1, 3 and 4. The start
    // counts from now and may be negative for a meeting already under way. The upper limit is
    // there because the minutes are narrowed to 32 bits below.
    if ((words.size() == 5 || words.size() == 6) && words[0] == "add" && meetingWord(words[1], values[0]) &&
        meetingWord(words[3], values[1]) && meetingWord(words[4], values[2]) && values[0] > 0 && values[2] >= 0 &&
        values[2] <= UINT32_MAX) {
        // A wrong flag gets its own message, since the rest of the line has already proved right.
        const std::string flag = words.size() == 6 ? words[5] : std::string();
        if (!flag.empty() && flag != "pmi" && flag != "recurring" && flag != "allday") {
            error = "unknown meeting flag " + flag + " (pmi, recurring or allday)";
            return false;
        }
        // Example: "add 5551112222 Standup 600 30" starts ten minutes from now and lasts until
        // 2400 seconds from now. That is within the 900 second window, so
        // CheckCloseUpcomingMeeting answers it at once.
        SimMeetingItem& item = helper.addMeeting(values[0], words[2], now + values[1], uint32_t(values[2]));
        item.numbers[101] = flag == "pmi";
        item.numbers[45] = flag == "recurring" ? kScheduleTypeRecurringNoFixedTime : 0;
        item.numbers[258] = flag == "allday";
        helper.announceMeetingList();
        return true;
    }
    // The core's answer to a list request that failed with this code.
    if (words.size() == 2 && words[0] == "fail" && meetingWord(words[1], values[0]) && values[0] != 0 &&
        values[0] >= INT32_MIN && values[0] <= INT32_MAX) {
        if (ICVPTAppSink* sink = core.appSink())
            sink->OnScheduleEvent(kScheduleEventMeetingList, int32_t(values[0]), nullptr);
        return true;
    }
    int64_t historyID = 0;
    // The topic stands at word 3, between the numbers, so the numbers are at 1, 2, 4 and 5. The ID
    // is not checked against the list: with a repeated one, GetHistoryByID and DeleteHistory take
    // the earlier entry.
    if ((words.size() == 6 || words.size() == 7) && words[0] == "history" && meetingWord(words[1], historyID) &&
        meetingWord(words[2], values[0]) && meetingWord(words[4], values[1]) && meetingWord(words[5], values[2]) &&
        values[2] >= 0 && values[2] <= UINT32_MAX && (words.size() == 6 || words[6] == "cmr")) {
        auto entry = std::make_unique<SimMeetingHistory>();
        entry->historyID = historyID;
        entry->meetingNumber = values[0];
        entry->topic = words[3];
        // The line says how long ago it was joined: 3600 gives a time one hour before now.
        entry->joinedTime = now - values[1];
        entry->durationInMinutes = uint32_t(values[2]);
        entry->cmr = words.size() == 7;
        helper.history().push_back(std::move(entry));
        if (ICVPTAppSink* sink = core.appSink())
            sink->OnScheduleEvent(kScheduleEventHistoryList, 0, nullptr);
        return true;
    }
    // The recording locations and the participants of a listed entry.
    const bool recording = words.size() == 3 && words[0] == "recording";
    const bool participant = (words.size() == 3 || words.size() == 4) && words[0] == "participant";
    // Both forms change an entry that an earlier "history" line must have added, so the order of
    // the scenario's lines matters.
    if ((recording || participant) && meetingWord(words[1], historyID)) {
        auto& history = helper.history();
        auto found = std::find_if(history.begin(), history.end(),
                                  [historyID](const auto& each) { return each->historyID == historyID; });
        if (found == history.end()) {
            error = "no history entry " + words[1];
            return false;
        }
        // A recording line replaces the entry's locations, and "-" empties them; a participant
        // line adds one more person each time.
        if (recording)
            (*found)->recordingPath = words[2] == "-" ? std::string() : words[2];
        else
            (*found)->participants.push_back({words[2], words.size() == 4 ? words[3] : std::string(), {}, 0, {}});
        if (ICVPTAppSink* sink = core.appSink())
            sink->OnScheduleEvent(kScheduleEventHistoryList, 0, nullptr);
        return true;
    }
    error = "expected \"meeting add NUMBER TOPIC START-IN-SECONDS MINUTES [pmi|recurring|allday]\", "
            "\"meeting history ID NUMBER TOPIC SECONDS-AGO MINUTES [cmr]\", \"meeting recording ID LOCATIONS\", "
            "\"meeting participant ID NAME [AVATAR]\", \"meeting fail CODE\" or \"meeting clear\"";
    return false;
}

// A time as the calendar service writes it, in UTC: 2020-05-01T09:30:00Z.
std::string calendarTime(int64_t seconds)
{
    const time_t value = static_cast<time_t>(seconds);
    struct tm parts = {};
    // gmtime_r fails when the year does not fit its int; the time is then an empty text.
    if (!gmtime_r(&value, &parts))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Leaves calendar untouched when the word is neither name.
bool calendarWord(const std::string& word, int32_t& calendar)
{
    if (word == "google")
        calendar = SimMeetingHelper::kGoogleCalendar;
    else if (word == "outlook")
        calendar = SimMeetingHelper::kOutlookCalendar;
    else
        return false;
    return true;
}

// The account's calendar connection, as the profile reports it, then the
// core's "calendar configuration ready" (app event 67).
void connectCalendar(SimCore& core, int32_t calendar, const std::string& email)
{
    constexpr const char* kProfile = "ISCVPTUserProfile";
    // The answers of both calendars are written each time, so connecting one takes back the flag
    // and e-mail address of the other. They stay in the answer table until they are set again.
    core.setAnswer(kProfile, 0, 106, ns::Value(int64_t{1}));
    core.setAnswer(kProfile, 0, 6, ns::Value(int64_t{calendar == SimMeetingHelper::kGoogleCalendar}));
    core.setAnswer(kProfile, 0, 9, ns::Value(int64_t{calendar == SimMeetingHelper::kOutlookCalendar}));
    core.setAnswer(kProfile, 0, 23, ns::Value(calendar == SimMeetingHelper::kGoogleCalendar ? email : std::string()));
    core.setAnswer(kProfile, 0, 3, ns::Value(calendar == SimMeetingHelper::kOutlookCalendar ? email : std::string()));
    // Last, because a listener may read the profile as soon as it hears the event and must find
    // the new answers.
    if (ICVPTAppSink* sink = core.appSink())
        sink->OnPTAppEvent(67, 0);
}

bool calendarEvent(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    // The helper's event lists are changed first and announced after, so a listener that fetches
    // them from within the event gets the new state.
    SimMeetingHelper& helper = core.meetingHelper();
    int32_t calendar = 0;
    int64_t values[4] = {};
    if (words.size() >= 2 && words[0] == "connect" && words[1] == "none" && words.size() == 2) {
        connectCalendar(core, 0, std::string());
        return true;
    }
    if (words.size() == 3 && words[0] == "connect" && calendarWord(words[1], calendar)) {
        connectCalendar(core, calendar, words[2]);
        return true;
    }
    if (words.size() == 2 && words[0] == "clear" && calendarWord(words[1], calendar)) {
        helper.calendarEvents(calendar).clear();
        helper.announceCalendarEvents(calendar, 0);
        return true;
    }
    if (words.size() == 3 && words[0] == "fail" && calendarWord(words[1], calendar) && meetingWord(words[2], values[0]) &&
        values[0] >= INT32_MIN && values[0] <= INT32_MAX) {
        helper.announceCalendarEvents(calendar, static_cast<int32_t>(values[0]));
        return true;
    }
    // The length is limited to 52,560,000 minutes, a hundred years of 365 days. NUMBER may be 0
    // for an event without a meeting.
    if ((words.size() == 7 || words.size() == 8) && words[0] == "add" && calendarWord(words[1], calendar) &&
        meetingWord(words[4], values[1]) && meetingWord(words[5], values[2]) && meetingWord(words[6], values[3]) &&
        values[2] >= 0 && values[2] <= 100 * 365 * 24 * 60 && values[3] >= 0 &&
        (words.size() == 7 || words[7] == "allday")) {
        const auto now = static_cast<int64_t>(ns::Date::now().timeIntervalSince1970());
        GOOGCalendarEvent_s event;
        event.eventID = words[2];
        event.summary = words[3];
        // The times are texts of fixed width in UTC, so for years of four digits their
        // alphabetical order is their order in time, which the key built below relies on. With
        // START 600 and MINUTES 30 the event ends 600 + 1800 = 2400 seconds from now.
        event.startTime = calendarTime(now + values[1]);
        event.endTime = calendarTime(now + values[1] + values[2] * 60);
        event.meetingNumber = values[3];
        event.organizerName = "Calendar Organizer";
        event.organizerEmail = "organizer@corvane.example";
        event.isAllDay = words.size() == 8;
        // The calendar sources order by this key: the start, then the ID.
        event.lastModifiedTime = std::string(event.startTime) + " " + words[2];
        helper.calendarEvents(calendar).push_back(std::move(event));
        helper.announceCalendarEvents(calendar, 0);
        return true;
    }
    error = "expected \"calendar-event add google|outlook ID TOPIC START-IN-SECONDS MINUTES NUMBER [allday]\", "
            "\"calendar-event fail google|outlook RESULT\", \"calendar-event clear google|outlook\" or "
            "\"calendar-event connect google|outlook EMAIL\" (\"connect none\")";
    return false;
}

// room-device add NAME ADDRESS h323|sip | room-device clear
bool roomDeviceEvent(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    // A reference to the helper's own list, so the changes take effect directly. No event is sent;
    // they show at the next GetRoomDevices.
    std::vector<roomdevice_s>& devices = core.meetingHelper().roomDevices();
    if (words.size() == 1 && words[0] == "clear") {
        devices.clear();
        return true;
    }
    if (words.size() == 4 && words[0] == "add" && (words[3] == "h323" || words[3] == "sip")) {
        roomdevice_s device;
        // A scenario word "-" stands for an empty text.
        device.strName = words[1] == "-" ? std::string() : words[1];
        device.strIP = words[2] == "-" ? std::string() : words[2];
        device.nType = words[3] == "h323" ? 1 : 2;
        devices.push_back(std::move(device));
        return true;
    }
    error = "expected \"room-device add NAME ADDRESS h323|sip\" (- for an empty text) or \"room-device clear\"";
    return false;
}

} // namespace

// Ties each scenario word to its parser. The parsers get the words after that one, so for "meeting
// clear" the first word is "clear". They ask the core for the helper when a line runs and keep no
// pointer to it.
void installMeetingEvents(SimCore& core)
{
    core.addEvent("meeting", meetingEvent);
    core.addEvent("calendar-event", calendarEvent);
    core.addEvent("room-device", roomDeviceEvent);
    core.addEvent("schedule-answer", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        SimMeetingHelper& helper = core.meetingHelper();
        if (words.size() == 1 && words[0] == "off") {
            helper.setScheduleAnswer(std::nullopt);
            return true;
        }
        int64_t code = 0;
        // rfind from position 0 tests only the start of the word. "3000 error:Busy" gives code
        // 3000 and the text "Busy", the part after the six characters of "error:".
        const bool withText = words.size() == 2 && words[1].rfind("error:", 0) == 0;
        if ((words.size() != 1 && !withText) || !meetingWord(words[0], code) || code < INT32_MIN || code > INT32_MAX) {
            error = "expected \"schedule-answer CODE [error:TEXT]\" or \"schedule-answer off\"";
            return false;
        }
        // Holds for every later request until the next such line. With code 0 a text has no
        // effect, as answerScheduleRequest then sends the meeting; an empty text counts as none.
        helper.setScheduleAnswer(SimMeetingHelper::ScheduleAnswer{int32_t(code), withText ? words[1].substr(6) : ""});
        return true;
    });
}

// Written by hand and not derived from the parsers: a changed form has to be changed here, in its
// parser and in that parser's error text.
std::vector<std::string> meetingEventUsage()
{
    return {
        "meeting add NUMBER TOPIC START-IN-SECONDS MINUTES [pmi|recurring|allday]",
        "meeting history ID NUMBER TOPIC SECONDS-AGO MINUTES [cmr]",
        "meeting recording ID LOCATIONS",
        "meeting participant ID NAME [AVATAR]",
        "meeting fail CODE",
        "meeting clear",
        "calendar-event add google|outlook ID TOPIC START-IN-SECONDS MINUTES NUMBER [allday]",
        "calendar-event fail google|outlook RESULT",
        "calendar-event clear google|outlook",
        "calendar-event connect google|outlook EMAIL",
        "schedule-answer CODE [error:TEXT] (the core answers each later schedule and update request a second after it: 0 "
        "the meeting, else that error), schedule-answer off (no answer: the default)",
        "calendar-event connect none",
        "room-device add NAME ADDRESS h323|sip (- for an empty text)",
        "room-device clear",
    };
}

} // namespace simcore
