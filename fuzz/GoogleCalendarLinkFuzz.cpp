// Adding a meeting to the web calendar with a fuzzed calendar link, start,
// duration and time-zone ID on the core's item: the module runs over the
// simulated core (one life per input, ModuleFuzzProcess.h) and the
// platform records what it opens. Besides not crashing: only https links
// of the web calendar's own hosts are opened, each exactly as the item's
// link with its "dates" and "ctz" set, and any other link goes to the
// core's own calendar operation instead.
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "home/KXMeetingItemAdapter.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A link: the web calendar's usual one with fuzzed parts, or raw text.
std::string link(fuzzbytes::FuzzBytes& in)
{
    static const char* const kHosts[] = {"calendar.google.com", "www.google.com", "evil.example", "CALENDAR.GOOGLE.COM"};
    static const char* const kSchemes[] = {"https", "http", "javascript", "file"};
    if (in.byte() % 4 == 0)
        return in.text() + in.text();
    std::string url = std::string(kSchemes[in.pick(4) % 4 == 0 ? 1 + in.pick(3) : 0]) + "://" + kHosts[in.pick(4)] +
                      "/calendar/render?action=TEMPLATE&text=" + in.text();
    if (in.byte() & 1)
        url += "&dates=" + in.text();
    if (in.byte() & 1)
        url += "&ctz=" + in.text();
    if (in.byte() & 1)
        url += "&details=" + in.text();
    if (in.byte() & 1)
        url += "#" + in.text();
    return url;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kZones[] = {"UTC", "Asia/Tokyo", "America/New_York", "Not/AZone", "", "Europe/Berlin"};
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::LifeStart start;
    start.beforeInit = [](simcore::SimCore&) { ns::Workspace::shared().resetForTesting(); };
    start.afterInit = [](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) { ns::RunLoop::main().runFor(0.1); };
    start.afterStop = [](simcore::SimCore& core) {
        if (core.appSink())
            __builtin_trap();
    };
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        for (int step = 0; step < 8 && !in.empty() && meetings && backend; ++step) {
            simcore::SimMeetingItem item;
            const std::string url = link(in);
            item.texts[49] = url;
            uint64_t start = 0;
            for (int i = 0; i < (in.byte() & 1 ? 4 : 8); ++i)
                start = start << 8 | in.byte();
            item.numbers[30] = static_cast<int64_t>(start);
            item.numbers[29] = in.pick(1u << 16);
            item.texts[76] = in.byte() & 1 ? std::string(kZones[in.pick(6)]) : in.text();
            auto adapter = ns::make<KXMeetingItemAdapter>();
            adapter->initWithMeetingItem(&item);
            const size_t opened = backend->openedURLs().size();
            const size_t coreCalls = core.recorder().callsTo(simcore::SimMeetingHelper::kInterface, 0, 19).size();
            meetings->addToGoogleCalendar(adapter.get());
            const std::vector<std::string> urls = backend->openedURLs();
            const size_t asked = core.recorder().callsTo(simcore::SimMeetingHelper::kInterface, 0, 19).size();
            // Exactly one of the two ways.
            check((urls.size() - opened) + (asked - coreCalls) == 1);
            if (urls.size() == opened)
                continue;
            const std::string& edited = urls.back();
            const std::optional<ns::URLParts> parts = ns::parseURL(edited);
            check(parts && parts->scheme == "https" &&
                  (parts->host == "calendar.google.com" || parts->host == "www.google.com"));
            check(edited.find("&dates=") != std::string::npos && edited.find("&ctz=") != std::string::npos);
            // Nothing before the query changed.
            check(edited.compare(0, url.find('?'), url, 0, url.find('?')) == 0);
        }
    });
    return 0;
}
