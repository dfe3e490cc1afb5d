// Chatbot cards in the main-window module (running through its entry
// points over the simulated core, in virtual time): building a card model
// from the core's template and rendering its formatted runs into paragraph
// segments and one string, for cards of 10, 100 and 1,000 elements, and
// for one line of 10, 100 and 1,000 runs. Both must be linear in the card:
// the time per element (or run) stays flat across the sizes (the reported
// complexity is O(N)). Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "im_bridge/app_cards/KLCommonAppData.h"

#include "ns/AttributedString.h"
#include "ns/Json.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

ns::Value benchRuns(long count)
{
    ns::Array runs;
    for (long i = 0; i < count; ++i) {
        ns::Dict run{{"text", "word " + std::to_string(i)}};
        switch (i % 6) {
        case 1:
            run["bold"] = 1;
            break;
        case 2:
            run["quotes"] = 1;
            break;
        case 3:
            run["monospace"] = 1;
            break;
        case 4:
            run["hyperlink"] = "https://docs.corvane.example/page/" + std::to_string(i);
            break;
        case 5:
            run["mentionJID"] = "ann@xmpp.corvane.example";
            break;
        default:
            run["text"] = "\u2028";
            break;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// A card of `elements` body elements of every common kind, or of one
// message line of `runs` runs.
std::string benchCard(long elements, long runs)
{
    ns::Array body;
    for (long i = 0; i < elements; ++i) {
        switch (i % 4) {
        case 0:
            body.push_back(ns::Dict{{"kind", 1}, {"text", "line\n" + std::to_string(i)}, {"runs", benchRuns(6)}});
            break;
        case 1:
            body.push_back(ns::Dict{{"kind", 3},
                                    {"eventID", "f" + std::to_string(i)},
                                    {"fields", ns::Array{ns::Dict{{"key", "Owner"}, {"text", "Ann"}, {"short", true}},
                                                         ns::Dict{{"key", "State"}, {"text", "open"}}}}});
            break;
        case 2:
            body.push_back(ns::Dict{{"kind", 5},
                                    {"eventID", "a" + std::to_string(i)},
                                    {"actions", ns::Array{ns::Dict{{"text", "Yes"}, {"value", "y"}},
                                                          ns::Dict{{"text", "No"}, {"value", "n"}}}}});
            break;
        default:
            body.push_back(ns::Dict{{"kind", 2}, {"eventID", "s" + std::to_string(i)}, {"text", "Pick"}});
            break;
        }
    }
    if (runs > 0)
        body.push_back(ns::Dict{{"kind", 1}, {"runs", benchRuns(runs)}});
    std::string json;
    ns::json::write(ns::Value(ns::Dict{{"head", ns::Dict{{"text", "Build"}, {"runs", benchRuns(3)}}}, {"body", body}}),
                    json);
    return json;
}

class CardModule : public PTBenchModule {
public:
    CardModule(long elements, long runs) : PTBenchModule("card-bench")
    {
        std::string error;
        core().messenger().commonAppService().setTemplate("bot@x", "m1",
                                                          simcore::parseCardTemplate(benchCard(elements, runs), error));
        start();
        core().fireEvent("app-event", {"0", "0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }
};

// What the layout does for each formatted line of a card.
size_t renderCard(KLCommonAppData& model)
{
    size_t length = 0;
    auto render = [&](const std::optional<KLAppMarkdownTextArray>& runs, const KLCommonAppBaseItem* item) {
        if (!runs)
            return;
        auto joined =
            model.attributeStringFromArray(model.constructMarkdownStringArrayWithArray(*runs, item), item->type, true, false);
        length += joined ? joined->length() : 0;
    };
    if (model.head)
        render(model.head->markedTextArray, model.head.get());
    for (const auto& item : model.bodyItems) {
        if (auto message = std::dynamic_pointer_cast<KLCommonAppMessageItem>(item))
            render(message->markedTextArray, message.get());
    }
    return length;
}

void BM_BuildCard(benchmark::State& state)
{
    CardModule module{long(state.range(0)), 0};
    for (auto _ : state) {
        auto model = ns::make<KLCommonAppData>();
        model->initWithSessionID("bot@x", "m1");
        if (model->bodyItems.size() != size_t(state.range(0))) {
            state.SkipWithError("the card was not built");
            return;
        }
        benchmark::DoNotOptimize(model);
    }
    state.SetComplexityN(state.range(0));
}

void BM_RenderCard(benchmark::State& state)
{
    CardModule module{long(state.range(0)), 0};
    auto model = ns::make<KLCommonAppData>();
    model->initWithSessionID("bot@x", "m1");
    for (auto _ : state)
        benchmark::DoNotOptimize(renderCard(*model));
    state.SetComplexityN(state.range(0));
}

void BM_RenderRuns(benchmark::State& state)
{
    CardModule module{0, long(state.range(0))};
    auto model = ns::make<KLCommonAppData>();
    model->initWithSessionID("bot@x", "m1");
    for (auto _ : state)
        benchmark::DoNotOptimize(renderCard(*model));
    state.SetComplexityN(state.range(0));
}

} // namespace

#define CORVANE_CARD_BENCH(name)                                                                                       \
    BENCHMARK(name)->ArgName("size")->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Repetitions(5)->ReportAggregatesOnly(true)

CORVANE_CARD_BENCH(BM_BuildCard);
CORVANE_CARD_BENCH(BM_RenderCard);
CORVANE_CARD_BENCH(BM_RenderRuns);
