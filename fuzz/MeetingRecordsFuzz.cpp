// The core's meeting items and calendar records with fuzzed texts and
// numbers, on their way into the meetings list: the module is loaded
// through its entry points over the simulated core (one life per input,
// ModuleFuzzProcess.h), the input fills the core's upcoming meetings
// (topic, start, duration, schedule type, all-day and personal flags, host,
// invitation, time zone) and the connected calendar's events (times,
// number, personal link, organizer, all-day, sort key), the core announces
// them, and every entry's texts and every day's next meetings are asked
// for. Besides not crashing: the upcoming days ascend with the recurring
// group last, each entry of a day is on the flat list, and the helper's
// listeners hear one update per core list.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/ModuleEntry.h"
#include "home/KLMeetingDay.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "schedule/KLCalendarUtilHelper.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/Date.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "ns/Workspace.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

class Counter : public ns::Object, public KLMeetingListListener {
public:
    void meetingListUpdated() override { ++updates; }
    long updates = 0;
};

// A number: small, near now, or any 64-bit value.
int64_t number(fuzzbytes::FuzzBytes& in, int64_t now)
{
    switch (in.byte() % 4) {
    case 0:
        return in.byte();
    case 1:
        return now + (int64_t(in.pick(1u << 16)) - 32768) * 60;
    default: {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | in.byte();
        return static_cast<int64_t>(value);
    }
    }
}

// A calendar time: well formed near now, or raw text.
std::string calendarText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kShapes[] = {"2026-01-05T%02u:%02u:00Z", "2026-01-%02uT09:%02u:00+05:30",
                                          "2026-03-29T%02u:%02u:00+01:00", "1969-12-31T%02u:%02u:59-00:00"};
    if (in.byte() & 1)
        return in.text();
    char text[40];
    std::snprintf(text, sizeof text, kShapes[in.pick(4)], unsigned(in.byte() % 32), unsigned(in.byte() % 64));
    return text;
}

// More than a few pages of the list; an input adds at most 12.
constexpr size_t kMostMeetings = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kZones[] = {"UTC", "Asia/Tokyo", "America/Los_Angeles", "Europe/Berlin", "Pacific/Chatham"};
    fuzzbytes::FuzzBytes in(data, size);
    ns::TimeZone::setSystem(ns::TimeZone::withName(kZones[in.pick(5)]));
    // With the calendar integration or without, for the life this input
    // starts; an input goes on in the life that runs.
    modulefuzz::LifeStart start;
    start.kind = in.byte() & 1;
    start.anyKindGoesOn = true;
    start.beforeInit = [calendar = bool(start.kind)](simcore::SimCore& core) {
        ns::Workspace::shared().resetForTesting();
        if (calendar) {
            core.setAnswer("ISCVPTUserProfile", 0, 106, ns::Value(int64_t{1}));
            core.setAnswer("ISCVPTUserProfile", 0, 6, ns::Value(int64_t{1}));
        }
    };
    start.afterInit = [](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) { ns::RunLoop::main().runFor(0.1); };
    start.afterStop = [](simcore::SimCore& core) {
        if (core.appSink())
            __builtin_trap();
    };
    start = modulefuzz::keepingNoCalls(std::move(start));
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        const bool calendar = modulefuzz::runningLife().kind == 1;
        const int64_t now = static_cast<int64_t>(ns::Date::now().timeIntervalSince1970());

        simcore::SimMeetingHelper& helper = core.meetingHelper();
        // The module may hold the core's items, so those of earlier inputs
        // stay; past a bound, an input's meetings take the places of the
        // latest ones instead of growing the list for the rest of the life.
        const unsigned meetings = in.pick(12);
        for (unsigned i = 0; i < meetings; ++i) {
            const int64_t meetingNumber = number(in, now);
            const std::string topic = in.text();
            const int64_t start = number(in, now);
            const auto minutes = static_cast<uint32_t>(number(in, now));
            simcore::SimMeetingItem& item = helper.meetings().size() < kMostMeetings
                                                ? helper.addMeeting(meetingNumber, topic, start, minutes)
                                                : *helper.meetings()[helper.meetings().size() - 1 - i];
            item.numbers[45] = in.byte() % 5;
            item.numbers[258] = in.byte() & 1;
            item.numbers[68] = in.byte() & 1;
            item.numbers[23] = in.byte() & 1 ? number(in, now) : 0;
            item.hostID = in.text();
            item.texts[57] = in.text();
            item.texts[76] = in.text();
        }
        // The module copies the events it reads: each input brings its own.
        auto& events = helper.calendarEvents(simcore::SimMeetingHelper::kGoogleCalendar);
        events.clear();
        const unsigned records = in.pick(12);
        for (unsigned i = 0; i < records; ++i) {
            GOOGCalendarEvent_s event;
            event.eventID = in.text();
            event.summary = in.text();
            event.startTime = calendarText(in);
            event.endTime = calendarText(in);
            event.meetingNumber = in.byte() & 1 ? number(in, now) : 0;
            event.personalLink = in.text();
            event.organizerEmail = in.text();
            event.organizerName = in.text();
            event.meetingPassword = in.text();
            event.isAllDay = in.byte() & 1;
            event.scheduledFrom = number(in, now);
            event.lastModifiedTime = in.text();
            events.push_back(std::move(event));
        }
        if (KXLoader* loader = KXLoader::sharedInstance(); loader && loader->calendarUtilHelper() && calendar)
            loader->calendarUtilHelper()->setCalendarType(simcore::SimMeetingHelper::kGoogleCalendar);

        KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper();
        auto counter = ns::make<Counter>();
        lists->addListener(counter);
        // Each core list the helper takes tells the listeners once: the
        // meetings of an announcement or of a calendar delivery, and the
        // events of a good delivery.
        long expected = 0;
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        const bool signedIn = ui && ui->isLogin();
        for (int step = 0; step < 4 && !in.empty(); ++step) {
            if (in.byte() & 1) {
                helper.announceMeetingList();
                expected += signedIn ? 1 : 0;
            } else {
                const int32_t result = in.byte() % 3 == 0 ? 5 : 0;
                helper.announceCalendarEvents(simcore::SimMeetingHelper::kGoogleCalendar, result);
                expected += signedIn && calendar ? (result == 0 ? 2 : 1) : 0;
            }
            modulefuzz::passTime(double(in.byte()) / 50);
        }
        ns::RunLoop::main().runFor(0);

        // The lists as a user sees them.
        const auto& upcoming = lists->upcomingMeetings();
        const auto& days = lists->upcomingMeetingDays();
        for (size_t i = 0; i < days.size(); ++i) {
            if (i + 1 < days.size()) {
                check(!days[i]->isRecurring());
                check(days[i + 1]->isRecurring() || days[i]->dayNumber() < days[i + 1]->dayNumber());
            }
            days[i]->formattedDateString();
            days[i]->nextMeetings();
            for (const auto& entry : days[i]->meetings())
                check(std::find(upcoming.begin(), upcoming.end(), entry) != upcoming.end());
        }
        for (const auto& entry : upcoming) {
            entry->detail();
            entry->desJoinTime();
            entry->desDuration();
            entry->desNumberWithLabel();
        }
        if (lists->PMIItem())
            lists->PMIItem()->detail();
        check(counter->updates == expected);
        lists->removeListener(counter);

    });
    return 0;
}
