// A storm against the real modules, loaded as the host loads them: random
// core events with words made from each event's usage line
// (SimCore::eventUsage(); mostly well-formed, sometimes bad), host messages
// out of order, and sign-out/sign-in cycles, on the real main run loop in
// virtual time. Outside CI; run it under the sanitisers:
//   cmake --build BUILD --target core_storm && BUILD/fuzz/core_storm [COUNT [SEED]]
// At its end it prints the share of steps that fired a module's callback:
// steps whose event the core carried out (its event function answered
// success) and which calls a callback object or sink a module registered.
// Events that only change what the core or the simulated machine answers
// later count apart, as do refused ones; an event refused at every try is
// named. The host shuts down right after the last step, so that work a
// module still has waiting (a delayed perform, a timer) meets TermModule; a
// module that left anything in the platform's singletons after TermModule
// is named and exits 3. A crash, a hang, a sanitizer report or a leak shows
// in its exit.
#include "HostApp.h"
#include "HostOptions.h"
#include "ScenarioRunner.h"
#include "SinkEventWords.h"

#include "ns/Clock.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimDeviceEvents.h"
#include "simcore/SimMachineEvents.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSystemEvents.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <set>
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

// What a form of an event does when the core carries it out.
enum class Effect {
    // Calls a module's callback object; the event fails when there is none.
    Callback,
    // Calls the messaging callback object, when one is registered.
    CallbackWhenSignedIn,
    // Calls the app sink, when one is registered.
    CallbackWhenAppSink,
    // Changes only what the core or the simulated machine answers or posts
    // later, or calls a sink only when a meeting registered one.
    Silent,
};

// The events and forms (an event's name, or its name and first word) that
// change the core silently.
const std::set<std::string>& silentCoreForms()
{
    static const std::set<std::string> forms = {
        "answer", "share-only", "breakout-room", "breakout-name", "video-preview", "setting", "policy",
        "participant", "attendee", "hide-no-video", "video-layout", "share", "attendee-hand", "room-device",
        "dialin-countries", "tracking-field", "im-set", "im-alert", "im-star", "im-buddy-group", "im-request",
        "im-content", "im-link", "im-people-found", "im-file set", "im-file query-sent", "im-file integration",
        "im-sticker", "spotlight",
    };
    return forms;
}

Effect effectOf(const std::string& event, const std::string& form, const std::set<std::string>& machineEvents)
{
    const std::string withWord = event + " " + form.substr(0, form.find(' '));
    if (machineEvents.count(event) || silentCoreForms().count(event) || silentCoreForms().count(withWord))
        return Effect::Silent;
    if (event == "meeting" || event == "calendar-event")
        return Effect::CallbackWhenAppSink;
    if (event.rfind("im-", 0) == 0 && event != "im-callback" && event != "im-service-callback")
        return Effect::CallbackWhenSignedIn;
    return Effect::Callback;
}

// The simulated machine's events: its changes reach the modules as the
// platform's notifications, not as core callbacks.
std::set<std::string> machineEventNames()
{
    std::set<std::string> names;
    for (const auto& lines : {simcore::deviceEventUsage(), simcore::systemEventUsage(), simcore::machineEventUsage()}) {
        for (const std::string& line : lines)
            names.insert(line.substr(0, line.find(' ')));
    }
    return names;
}

struct StormEvent {
    std::string name;
    std::vector<std::string> forms;  // the usage of each form, without the name
    Effect effect = Effect::Callback;
};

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
        simcore::SimCore& core = app.core();
        // A long storm must not grow the core's call record without bound.
        core.recorder().setLimit(host::ScenarioRunner::kCallRecordLimit);

        // The events by what they do: the messaging callbacks (every slot of
        // the messaging callback object and of the messenger's services'
        // callback objects, each one form), the other callbacks, and the
        // silent changes.
        const std::map<std::string, std::vector<std::string>> forms =
            sinkwords::formsByEvent(simcore::SimCore::eventUsage());
        const std::set<std::string> machineEvents = machineEventNames();
        std::vector<std::pair<std::string, std::string>> messagingSlots;
        std::vector<StormEvent> callbackEvents, silentEvents;
        for (const std::string& name : core.eventNames()) {
            const auto found = forms.find(name);
            if (found == forms.end()) {
                // An event without a usage line: called bare.
                callbackEvents.push_back({name, {std::string()}, Effect::Callback});
                continue;
            }
            std::map<Effect, StormEvent> byEffect;
            for (const std::string& form : found->second) {
                if (name == "im-callback" || name == "im-service-callback") {
                    messagingSlots.emplace_back(name, form);
                    continue;
                }
                const Effect effect = effectOf(name, form, machineEvents);
                StormEvent& event = byEffect[effect];
                event.name = name;
                event.effect = effect;
                event.forms.push_back(form);
            }
            for (auto& [effect, event] : byEffect)
                (effect == Effect::Silent ? silentEvents : callbackEvents).push_back(std::move(event));
        }

        const sinkwords::Pick choose = [&](uint32_t n) { return uint32_t(random() % n); };
        const sinkwords::OwnWord odd = [&] { return stormOddWord(random); };
        long callbacks = 0, silent = 0, refused = 0, messages = 0, cycles = 0, signIns = 0, waits = 0;
        // Per event: how often it was fired and how often the core carried
        // it out, to name those it never does (an event whose words no
        // longer fit its usage).
        std::map<std::string, std::pair<long, long>> outcomes;
        // One event with words for one of its forms, counted by what it did.
        auto fire = [&](const std::string& name, const std::string& form, Effect effect) {
            const bool reaches = effect == Effect::Callback ||
                                 (effect == Effect::CallbackWhenSignedIn && core.messenger().uiSink()) ||
                                 (effect == Effect::CallbackWhenAppSink && core.appSink());
            std::string reason;
            const bool done = core.fireEvent(name, sinkwords::wordsFor(form, choose, odd), reason);
            auto& [tried, carriedOut] = outcomes[name];
            ++tried;
            carriedOut += done ? 1 : 0;
            if (!done)
                ++refused;
            else if (reaches)
                ++callbacks;
            else
                ++silent;
        };
        auto pickEvent = [&](const std::vector<StormEvent>& events) {
            const StormEvent& event = events[random() % events.size()];
            fire(event.name, event.forms[random() % event.forms.size()], event.effect);
        };
        auto signIn = [&] {
            std::string ignored;
            return core.fireEvent("app-event", {"0", "0"}, ignored);
        };
        // Signed in, with the messaging callbacks registered, from the start,
        // and half the small user ids in the meeting core, so that the
        // meeting events find most of the participants they name.
        signIn();
        for (int user = 1; user <= 20; ++user) {
            std::string ignored;
            core.fireEvent("participant", {std::to_string(user), "Participant-" + std::to_string(user)}, ignored);
        }
        // Of a thousand steps: 5 host messages, 3 sign-out cycles, 52 waits,
        // 250 messaging callbacks, 90 silent changes and 600 other events
        // that call back; and a sign-in soon after an event signed out.
        for (long i = 0; i < count; ++i) {
            const uint64_t pick = random() % 1000;
            if (!core.messenger().uiSink() && random() % 4 == 0) {
                // Signed out by an event: the user signs in again soon.
                if (signIn())
                    ++callbacks;
                ++signIns;
            } else if (pick < 5) {
                // Host messages out of order.
                app.sendToAll(static_cast<host::HostMessage>(random() % 4));
                ++messages;
            } else if (pick < 8) {
                // A sign-out, then the sign-in the core reports.
                std::string ignored;
                const bool signedOut = core.fireEvent("signed-out", {}, ignored);
                ns::RunLoop::main().runFor(0.05);
                if (signIn() || signedOut)
                    ++callbacks;
                ++cycles;
            } else if (pick < 60) {
                ns::RunLoop::main().runFor(double(random() % 300) / 1000);
                ++waits;
            } else if (pick < 310) {
                const auto& [event, form] = messagingSlots[random() % messagingSlots.size()];
                fire(event, form, Effect::Callback);
            } else if (pick < 400) {
                pickEvent(silentEvents);
            } else {
                pickEvent(callbackEvents);
            }
            if (i % 1000 == 0)
                out.str("");
        }
        // No wait before the shutdown: work still waiting must be taken back
        // by TermModule, not run out by a quiet spell.
        app.loader().setHeldCheck(true);
        app.shutdown();
        std::printf("core_storm: %ld steps, seed %llu: %ld fired a callback (%.1f %%), %ld changed the core or the "
                    "machine silently, %ld refused; %ld waits, %ld host messages, %ld sign-out cycles, %ld "
                    "sign-ins\n",
                    count, static_cast<unsigned long long>(seed), callbacks,
                    count > 0 ? 100.0 * double(callbacks) / double(count) : 0.0, silent, refused, waits, messages,
                    cycles, signIns);
        std::string never;
        for (const auto& [name, counts] : outcomes) {
            if (counts.first >= 10 && counts.second == 0)
                never += " " + name;
        }
        if (!never.empty())
            std::printf("core_storm: never carried out (10 tries or more):%s\n", never.c_str());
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
