// A storm against the real modules, loaded as the host loads them: random
// core callbacks with arguments made from each event's usage (mostly
// well-formed, sometimes bad), host messages out of order, and
// sign-out/sign-in cycles, on the real main run loop in virtual time. Outside CI; run it under the sanitisers:
//   cmake --build BUILD --target core_storm && BUILD/fuzz/core_storm [COUNT [SEED]]
// It ends with the host's normal shutdown and exit, so a crash, a hang, a
// sanitizer report or a leak shows in its exit; a module that left anything
// in the platform's singletons after TermModule is named and exits 3.
#include "HostApp.h"
#include "HostOptions.h"
#include "SinkEventWords.h"

#include "ns/Clock.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "simcore/SimAppSinkEvents.h"
#include "simcore/SimMessengerEvents.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A word of the storm's own, for the bad calls among the good ones.
std::string stormOddWord(std::mt19937_64& random)
{
    static const char* const odd[] = {"x", "-", "4294967296", "-2147483649", "99999999999999999999", "buddy:",
                                      "invitation::", "", "%@%n", "1e3"};
    return odd[random() % std::size(odd)];
}

} // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::mt19937_64 random(seed);

    // Virtual time: a storm of waits must not take real time.
    auto clock = std::make_shared<ns::VirtualClock>();
    ns::Clock::setCurrent(clock);
    ns::Log::setSink([](const ns::LogLine&) {});

    std::ostringstream out;
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions({}, options, error)) {
        std::fprintf(stderr, "core_storm: %s\n", error.c_str());
        return 2;
    }
    {
        host::HostApp app(out);
        if (!app.start(options, error)) {
            std::fprintf(stderr, "core_storm: %s\n", error.c_str());
            return 1;
        }
        const std::vector<std::string> events = app.core().eventNames();
        const std::map<std::string, std::string> usage = sinkwords::usageByEvent(simcore::appSinkEventUsage());
        const sinkwords::Pick choose = [&](uint32_t n) { return uint32_t(random() % n); };
        const sinkwords::OwnWord odd = [&] { return stormOddWord(random); };
        // Every slot of the messaging callback object and of the callback
        // objects of the messenger's services, with arguments from their usage.
        std::vector<std::pair<std::string, std::string>> messagingSlots;
        for (const std::string& line : simcore::messengerCallbackUsage())
            messagingSlots.emplace_back("im-callback", line);
        for (const std::string& line : simcore::messengerServiceCallbackUsage())
            messagingSlots.emplace_back("im-service-callback", line);
        long fired = 0, refused = 0, messages = 0, cycles = 0, messaging = 0;
        {
            // Signed in with the messaging callbacks registered from the start.
            std::string ignored;
            app.core().fireEvent("app-event", {"0", "0"}, ignored);
        }
        for (long i = 0; i < count; ++i) {
            const uint64_t pick = random() % 1000;
            if (pick < 5) {
                // Host messages out of order.
                app.sendToAll(static_cast<host::HostMessage>(random() % 4));
                ++messages;
            } else if (pick < 8) {
                // A sign-out, then the sign-in the core reports.
                std::string ignored;
                app.core().fireEvent("signed-out", {}, ignored);
                ns::RunLoop::main().runFor(0.05);
                app.core().fireEvent("app-event", {"0", "0"}, ignored);
                ++cycles;
            } else if (pick < 60) {
                ns::RunLoop::main().runFor(double(random() % 300) / 1000);
            } else if (pick < 260) {
                // A messaging callback: the slot's own words (the service's
                // name and the slot number first), then its arguments.
                const auto& [event, line] = messagingSlots[random() % messagingSlots.size()];
                const size_t fixed = event == "im-service-callback" ? 2 : 1;
                std::vector<std::string> words;
                std::string rest = line;
                for (size_t w = 0; w < fixed; ++w) {
                    const size_t space = rest.find(' ');
                    words.push_back(rest.substr(0, space));
                    rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
                }
                for (const std::string& word : sinkwords::wordsFor(rest, choose, odd))
                    words.push_back(word);
                std::string reason;
                if (app.core().fireEvent(event, words, reason))
                    ++messaging;
                else
                    ++refused;
            } else {
                // Mostly the arguments each event's usage asks for, so that
                // most calls reach the module's callback.
                const std::string& name = events[random() % events.size()];
                const auto found = usage.find(name);
                const std::vector<std::string> words =
                    sinkwords::wordsFor(found == usage.end() ? std::string() : found->second, choose, odd);
                std::string reason;
                if (app.core().fireEvent(name, words, reason))
                    ++fired;
                else
                    ++refused;
            }
            if (i % 1000 == 0)
                out.str("");
        }
        ns::RunLoop::main().runFor(2);
        app.loader().setHeldCheck(true);
        app.shutdown();
        std::printf("core_storm: %ld steps: %ld callbacks fired, %ld messaging callbacks, %ld refused, %ld host "
                    "messages, %ld sign-out cycles\n",
                    count, fired, messaging, refused, messages, cycles);
        if (!app.leftNothingBehind()) {
            for (const auto& left : app.loader().leftBehind()) {
                std::fprintf(stderr, "core_storm: %s left behind after TermModule:\n", left.path.c_str());
                for (const auto& holder : left.holders)
                    std::fprintf(stderr, "  %s\n", holder.c_str());
            }
            return 3;
        }
    }
    return 0;
}
