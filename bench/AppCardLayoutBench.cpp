// Chatbot card layout in the main-window module (through its entry points
// over the simulated core, in virtual time): the whole card as one string
// for cards of 10, 100 and 1,000 fields and of 10, 100 and 1,000
// attachments, each linear in the card (the time per field or attachment
// stays flat, reported O(N)); 10, 100 and 1,000 card messages laid out once
// and then asked again, cached per message (flat per message); and one
// group collapsed and expanded again in cards of 10, 100 and 1,000 groups,
// which edits that group's lines only (it must not grow like the card).
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"

#include "ns/AttributedString.h"
#include "ns/Json.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

ns::Dict layoutBenchAttachment(long i)
{
    return ns::Dict{{"kind", 4},
                    {"resourceUrl", "https://files.corvane.example/f" + std::to_string(i)},
                    {"extension", "pdf"},
                    {"size", int64_t(1536 * i)},
                    {"info", ns::Dict{{"title", ns::Dict{{"text", "file " + std::to_string(i)}}},
                                      {"description", ns::Dict{{"text", "part " + std::to_string(i)}}}}}};
}

// A card of `fields` fields (short and long mixed), or of `attachments`
// attachments in one group, or of `groups` one-file groups between lines.
std::string layoutBenchCard(long fields, long attachments, long groups)
{
    ns::Array body;
    if (fields > 0) {
        ns::Array list;
        for (long i = 0; i < fields; ++i)
            list.push_back(ns::Dict{{"key", "Key " + std::to_string(i)},
                                    {"text", "value " + std::to_string(i)},
                                    {"short", i % 3 != 0}});
        body.push_back(ns::Dict{{"kind", 3}, {"eventID", "f"}, {"fields", list}});
    }
    for (long i = 0; i < attachments; ++i)
        body.push_back(layoutBenchAttachment(i));
    for (long i = 0; i < groups; ++i) {
        body.push_back(ns::Dict{{"kind", 1}, {"text", "line " + std::to_string(i)}});
        body.push_back(layoutBenchAttachment(i));
    }
    body.push_back(ns::Dict{{"kind", 5}, {"actions", ns::Array{ns::Dict{{"text", "Open"}}, ns::Dict{{"text", "Close"}}}}});
    std::string json;
    ns::json::write(ns::Value(ns::Dict{{"head", ns::Dict{{"text", "Report"}}}, {"body", body}}), json);
    return json;
}

class LayoutBenchModule : public PTBenchModule {
public:
    // `messages` card messages of the given card.
    LayoutBenchModule(const std::string& card, long messages) : PTBenchModule("card-layout-bench")
    {
        std::string error;
        for (long i = 0; i < messages; ++i)
            core().messenger().commonAppService().setTemplate("bot@x", "m" + std::to_string(i),
                                                              simcore::parseCardTemplate(card, error));
        start();
        core().fireEvent("app-event", {"0", "0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }
};

ns::Ref<KLCommonAppData> layoutBenchModel(const std::string& message = "m0")
{
    auto model = ns::make<KLCommonAppData>();
    model->initWithSessionID("bot@x", message);
    return model;
}

void BM_LayoutFields(benchmark::State& state)
{
    LayoutBenchModule module{layoutBenchCard(state.range(0), 0, 0), 1};
    auto model = layoutBenchModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(model->contentString());
    state.SetComplexityN(state.range(0));
}

void BM_LayoutAttachments(benchmark::State& state)
{
    LayoutBenchModule module{layoutBenchCard(0, state.range(0), 0), 1};
    auto model = layoutBenchModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(model->contentString());
    state.SetComplexityN(state.range(0));
}

// Every message laid out once, then asked again as rows redraw.
void BM_LayoutCardMessages(benchmark::State& state)
{
    const long messages = long(state.range(0));
    LayoutBenchModule module{layoutBenchCard(4, 2, 0), messages};
    std::vector<ns::Ref<KLCommonAppData>> models;
    for (long i = 0; i < messages; ++i)
        models.push_back(layoutBenchModel("m" + std::to_string(i)));
    for (auto _ : state) {
        for (auto& model : models)
            model->constructData();
        size_t length = 0;
        for (int pass = 0; pass < 10; ++pass)
            for (auto& model : models)
                length += model->layoutString()->length();
        benchmark::DoNotOptimize(length);
    }
    state.SetComplexityN(state.range(0));
}

// The middle group collapsed and expanded again in the laid-out card.
void BM_ToggleGroup(benchmark::State& state)
{
    LayoutBenchModule module{layoutBenchCard(0, 0, state.range(0)), 1};
    auto model = layoutBenchModel();
    ns::Ref<ns::AttributedString> text = model->layoutString();
    const uint64_t group = uint64_t(state.range(0) / 2);
    ns::Ref<KLPTCommonAppExpandCell> cell;
    size_t at = 0;
    for (size_t i = 0; i < text->length() && !cell; ++i) {
        auto attachment = text->attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
        auto found = attachment ? std::dynamic_pointer_cast<KLPTCommonAppExpandCell>(attachment->attachmentCell()) : nullptr;
        if (found && found->index == group) {
            cell = found;
            at = i;
        }
    }
    if (!cell) {
        state.SkipWithError("no group to toggle");
        return;
    }
    const size_t length = text->length();
    for (auto _ : state) {
        cell->setIsExpanded(false);
        model->setAttachmentsHideByCell(cell.get(), at + 2, text.get());
        cell->setIsExpanded(true);
        model->setAttachmentsHideByCell(cell.get(), at + 2, text.get());
    }
    if (text->length() != length)
        state.SkipWithError("the group did not come back");
    state.SetComplexityN(state.range(0));
}

} // namespace

#define CORVANE_CARD_LAYOUT_BENCH(name)                                                                                \
    BENCHMARK(name)->ArgName("size")->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Repetitions(5)->ReportAggregatesOnly(true)

CORVANE_CARD_LAYOUT_BENCH(BM_LayoutFields);
CORVANE_CARD_LAYOUT_BENCH(BM_LayoutAttachments);
CORVANE_CARD_LAYOUT_BENCH(BM_LayoutCardMessages);
CORVANE_CARD_LAYOUT_BENCH(BM_ToggleGroup);
