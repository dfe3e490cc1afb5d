// Random schedule-for records from the core (names, e-mails, user IDs and
// personal meeting IDs empty, repeated, long or of broken bytes) through
// the schedule helper and the schedule form's host chooser: a host without
// a name or an e-mail is left out, every other one is listed once with its
// core index, a question by ID answers the first listed host of that ID,
// and each chooser row names its own host's index and ID.
#include "schedule/KLMeetingScheduleHelper.h"
#include "schedule/KLScheduleMainView.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLCMenu.h"
#include "simcore/SimCore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

void scheduleForFuzzCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The core's texts are C strings: what follows a NUL never reaches the client.
std::string scheduleForFuzzCString(std::string text)
{
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::string scheduleForFuzzText(fuzzbytes::FuzzBytes& in, const std::vector<std::string>& seen)
{
    static const char* const kPieces[] = {"", "Ann", "Lee", "ann@corvane.example", "s", "\xc3\xa9", "\xf0\x9f\x98\x80",
                                          " ", "host-1", "\xff"};
    switch (in.byte() % 5) {
    case 0:
        return std::string();
    case 1:
        return seen.empty() ? std::string() : seen[in.pick(uint32_t(seen.size()))];
    case 2:
        return std::string(200 + in.pick(300), 'x');
    case 3:
        return kPieces[in.pick(std::size(kPieces))];
    default:
        return scheduleForFuzzCString(in.text());
    }
}

// One form serves the inputs of a life, as the schedule window's form
// serves each opening: filled again for every input.
ns::Ref<KLScheduleMainView>& keptForm()
{
    static ns::Ref<KLScheduleMainView> form;
    return form;
}

void dropForm()
{
    if (ns::Ref<KLScheduleMainView> form = std::move(keptForm()))
        form->cleanUp();
}

void scheduleForFuzzRun(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    struct Record {
        std::string id, first, last, email;
        int64_t pmi;
    };
    std::vector<Record> records;
    std::vector<std::string> seen;
    ns::Array answer;
    for (uint32_t count = in.pick(12); count > 0 && !in.empty(); --count) {
        Record r;
        r.id = scheduleForFuzzText(in, seen);
        r.first = scheduleForFuzzText(in, seen);
        r.last = scheduleForFuzzText(in, seen);
        r.email = scheduleForFuzzText(in, seen);
        const uint8_t kind = in.byte();
        r.pmi = kind % 3 == 0 ? 0 : kind % 3 == 1 ? int64_t(in.pick(1000000000)) * 10 : -int64_t(in.pick(1000));
        seen.insert(seen.end(), {r.id, r.first, r.email});
        answer.emplace_back(ns::Dict{{"hostId", ns::Value(r.id)},
                                     {"firstName", ns::Value(r.first)},
                                     {"lastName", ns::Value(r.last)},
                                     {"email", ns::Value(r.email)},
                                     {"pmi", ns::Value(r.pmi)}});
        records.push_back(std::move(r));
    }
    core.setAnswer("ICVPTAppAPI", 1, 150, ns::Value(std::move(answer)));

    KLMeetingScheduleHelper* helper = KLMeetingScheduleHelper::sharedScheduleHelper();
    const std::vector<KLScheduleForHostEntry> hosts = helper->getAlternativeHostEntries();
    int previous = -1;
    size_t named = 0;
    for (const Record& r : records)
        named += !(r.first.empty() && r.last.empty() && r.email.empty());
    scheduleForFuzzCheck(hosts.size() == named);
    for (const KLScheduleForHostEntry& host : hosts) {
        scheduleForFuzzCheck(!host.name.empty());
        scheduleForFuzzCheck(host.index > previous && size_t(host.index) < records.size());
        previous = host.index;
        const Record& r = records[size_t(host.index)];
        scheduleForFuzzCheck(host.hostID == r.id && host.personalMeetingID == r.pmi);
        // The first listed host of an ID answers for it.
        for (const KLScheduleForHostEntry& first : hosts) {
            if (first.hostID != host.hostID)
                continue;
            scheduleForFuzzCheck(host.hostID.empty() ? helper->getHostPMIByID(host.hostID) == 0
                                                     : helper->getHostPMIByID(host.hostID) == first.personalMeetingID);
            break;
        }
        helper->getUsePMITitle4Schedule(host.index);
        helper->getMeetingTitle4Schedule(host.index);
    }

    if (!keptForm())
        keptForm() = KLScheduleMainView::create();
    KLScheduleMainView* form = keptForm().get();
    form->initFields();
    KLCMenu* menu = form->optionScheduleForMenu();
    scheduleForFuzzCheck(hosts.empty() ? form->optionScheduleForIndexOfSelectedItem() == -1
                                       : menu && menu->items().size() == hosts.size());
    for (size_t row = 0; row < hosts.size(); ++row) {
        form->optionScheduleForSelectItemAtIndex(int(row));
        scheduleForFuzzCheck(form->optionScheduleForIndexOfSelectedItem() == hosts[row].index);
        scheduleForFuzzCheck(form->optionScheduleForSelectedHostID() == hosts[row].hostID);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::LifeStart start = modulefuzz::ptLifeStart(true);
    start.beforeStop = dropForm;
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(start),
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) { scheduleForFuzzRun(core, in); });
    return 0;
}
