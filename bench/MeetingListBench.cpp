// The meetings list from a core list: the core announces N upcoming
// meetings (and, in the second form, N calendar events of the connected
// calendar) and the main-window module turns them into list entries and
// days. Turning a core list into entries and days must grow as N log N (a
// fitted exponent of at most 1.15 between 1,000 and 100,000), and the
// helper's listeners hear one update per core list, counted here. The
// module runs through its entry points over the simulated core, signed in,
// in virtual time; the core's call record keeps only the latest calls so
// that it costs the same at every size. Each size runs 5 times; read the
// median.
#include "PTBenchModule.h"

#include "frame/CCVPTUIModuleClient.h"
#include "frame/KXLoader.h"
#include "frame/ModuleEntry.h"
#include "frame/PTUIModuleTesting.h"
#include "home/KLMeetingListHelper.h"
#include "schedule/KLCalendarUtilHelper.h"

#include "core/MainboardMessages.h"
#include "ns/Clock.h"
#include "ns/Date.h"
#include "ns/RunLoop.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

class Counter : public ns::Object, public KLMeetingListListener {
public:
    void meetingListUpdated() override { ++updates; }
    long updates = 0;
};

// The module signed in over a core with `meetings` upcoming meetings and,
// when asked, as many events in the connected Google calendar.
class Meetings : public PTBenchModule {
public:
    Meetings(long meetings, bool calendar) : PTBenchModule("meetings-bench")
    {
        if (calendar) {
            core().setAnswer("ISCVPTUserProfile", 0, 106, ns::Value(int64_t{1}));
            core().setAnswer("ISCVPTUserProfile", 0, 6, ns::Value(int64_t{1}));
        }
        start();

        simcore::SimMeetingHelper& helper = core().meetingHelper();
        const int64_t now = static_cast<int64_t>(ns::Date::now().timeIntervalSince1970());
        for (long i = 0; i < meetings; ++i) {
            // Starts spread over 90 days in no particular order, some
            // all-day, some recurring without a fixed time.
            const int64_t offset = (i * 7919) % (90 * 86400);
            simcore::SimMeetingItem& item = helper.addMeeting(81000000000 + i, "Meeting " + std::to_string((i * 31) % 1000),
                                                             now + offset, uint32_t(15 + i % 120));
            item.numbers[258] = i % 50 == 0;
            item.numbers[45] = i % 97 == 0 ? 3 : 0;
        }
        if (calendar) {
            auto& events = helper.calendarEvents(simcore::SimMeetingHelper::kGoogleCalendar);
            for (long i = 0; i < meetings; ++i) {
                GOOGCalendarEvent_s event;
                const int64_t start = now + (i * 104729) % (90 * 86400);
                event.eventID = "event-" + std::to_string(i);
                event.summary = "Event " + std::to_string(i % 977);
                event.startTime = calendarTime(start, i % 3 == 0);
                event.endTime = calendarTime(start + 1800, i % 3 == 0);
                // Half are meetings of the service (of another organiser, so
                // listed), half are not.
                event.meetingNumber = i % 2 ? 81000000000 + (i * 13) % meetings : 0;
                event.organizerEmail = "organizer@corvane.example";
                event.isAllDay = i % 40 == 0;
                event.lastModifiedTime = std::string(event.startTime) + std::to_string(i);
                events.push_back(std::move(event));
            }
            KXLoader::sharedInstance()->calendarUtilHelper()->setCalendarType(simcore::SimMeetingHelper::kGoogleCalendar);
        }
        counter_ = ns::make<Counter>();
        KLMeetingListHelper::sharedHelper()->addListener(counter_);
    }

    long updates() const { return counter_->updates; }

private:
    // Half the texts in UTC, half with an offset, as calendars write them.
    static std::string calendarTime(int64_t seconds, bool utc)
    {
        const time_t value = static_cast<time_t>(utc ? seconds : seconds + 2 * 3600);
        struct tm parts = {};
        gmtime_r(&value, &parts);
        char text[40];
        std::strftime(text, sizeof text, utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S+02:00", &parts);
        return text;
    }

    ns::Ref<Counter> counter_;
};

// The core announces its upcoming list (schedule event 4); the module
// reads the N meetings, makes their entries and groups them into days.
void BM_MeetingListToDays(benchmark::State& state)
{
    Meetings meetings(state.range(0), false);
    long lists = 0;
    for (auto _ : state) {
        meetings.core().meetingHelper().announceMeetingList();
        ns::RunLoop::main().runFor(0);
        ++lists;
    }
    state.counters["updates_per_list"] = double(meetings.updates()) / double(lists);
    state.counters["upcoming"] = double(KLMeetingListHelper::sharedHelper()->upcomingMeetings().size());
    state.SetComplexityN(state.range(0));
}

// The calendar delivers its N events (schedule event 11): the module reads
// the meetings again and the events, and merges both into days.
void BM_MeetingsAndCalendarToDays(benchmark::State& state)
{
    Meetings meetings(state.range(0), true);
    long lists = 0;
    for (auto _ : state) {
        meetings.core().meetingHelper().announceCalendarEvents(simcore::SimMeetingHelper::kGoogleCalendar, 0);
        ns::RunLoop::main().runFor(0);
        ++lists;
    }
    // Each calendar delivery hands the helper the meetings, then the events.
    state.counters["updates_per_list"] = double(meetings.updates()) / double(lists);
    state.counters["upcoming"] = double(KLMeetingListHelper::sharedHelper()->upcomingMeetings().size());
    state.SetComplexityN(state.range(0));
}

// The calendar delivers 10,000 events, half of them meetings of an organiser
// who is none of the user's H schedule-for hosts, so each of those asks
// whether the organiser is one. The hosts' e-mails are read once per
// delivery: H = 1,000 must cost about what H = 0 does plus H reads, not
// 5,000 times H.
void BM_CalendarDeliveryWithScheduleForHosts(benchmark::State& state)
{
    Meetings meetings(10000, true);
    std::string error;
    for (long i = 0; i < state.range(0); ++i)
        meetings.core().fireEvent("schedule-for",
                                  {"add", "host-" + std::to_string(i), "Host", std::to_string(i),
                                   " Host" + std::to_string(i) + "@Corvane.example "},
                                  error);
    long lists = 0;
    for (auto _ : state) {
        meetings.core().meetingHelper().announceCalendarEvents(simcore::SimMeetingHelper::kGoogleCalendar, 0);
        ns::RunLoop::main().runFor(0);
        ++lists;
    }
    state.counters["hosts"] = double(state.range(0));
    state.counters["updates_per_list"] = double(meetings.updates()) / double(lists);
}

// 1k, 10k and 100k meetings, five runs each, fitted to N log N.
void meetingSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oNLogN);
}

} // namespace

BENCHMARK(BM_MeetingListToDays)->Apply(meetingSizes);
BENCHMARK(BM_MeetingsAndCalendarToDays)->Apply(meetingSizes);
BENCHMARK(BM_CalendarDeliveryWithScheduleForHosts)
    ->Arg(0)
    ->Arg(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
