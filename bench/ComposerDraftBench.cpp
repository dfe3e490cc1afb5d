// The composer's draft saved and restored with texts of 1,000, 10,000 and
// 100,000 characters of which one in a hundred is an attachment (mentions,
// built-in emoji and pictures kept in the private folder, in turn), through
// the main-window module over the simulated core (signed in, virtual
// time). Saving walks the text once; restoring parses the string once and
// appends its items in one batch: both must grow linearly (exponent at
// most 1.1 between the sizes). Each size runs 5 times; read the medians.
#include "ComposerBenchModule.h"

#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"

#include "ns/AttributedString.h"
#include "ns/FileWrapper.h"
#include "ns/Image.h"
#include "ns/PixelBuffer.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TextStorage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

ns::Ref<ns::AttributedString> attachmentText(ns::Ref<ns::TextAttachmentCell> cell, ns::Ref<ns::Image> image)
{
    auto attachment = ns::make<ns::TextAttachment>();
    if (cell)
        attachment->setAttachmentCell(cell);
    attachment->setImage(std::move(image));
    return ns::AttributedString::withAttachment(attachment);
}

class DraftShown : public ComposerBenchModule {
public:
    explicit DraftShown(long characters) : ComposerBenchModule("composer-draft-bench")
    {
        if (!text())
            return;
        const ns::Ref<ns::Image> picture = ns::Image::withPixels(ns::PixelBuffer(4, 4, ns::Rgba{10, 120, 200, 255}));
        ns::AttributedString draft;
        for (long i = 0; draft.length() < size_t(characters); ++i) {
            if (i % 100 != 99) {
                draft.appendString(i % 80 == 79 ? "\n" : "w");
                continue;
            }
            switch ((i / 100) % 3) {
            case 0: {
                auto cell = ns::make<KLPTAtUserCell>();
                cell->setName("@Ann Lee");
                cell->setJid("ann@x");
                draft.append(*attachmentText(cell, nullptr));
                break;
            }
            case 1: {
                auto cell = ns::make<KLPTEmojiCell>();
                cell->setIndex(uint32_t(i % 20));
                cell->setName(KLNewCommonAPI::builtInEmojiShortcode(uint32_t(i % 20)));
                draft.append(*attachmentText(cell, nullptr));
                break;
            }
            default:
                draft.append(*attachmentText(nullptr, picture));
                break;
            }
        }
        text()->textStorage().setAttributedString(draft);
        // The pictures are written once, here: the loops reuse their files.
        saved_ = text()->getSavedString();
        ns::RunLoop::main().runUntilIdle();
    }
    bool ready() const { return text() != nullptr && !saved_.empty(); }
    const std::string& saved() const { return saved_; }

private:
    std::string saved_;
};

void BM_ComposerDraftSave(benchmark::State& state)
{
    DraftShown shown(state.range(0));
    if (!shown.ready()) {
        state.SkipWithError("no composer");
        return;
    }
    for (auto _ : state) {
        std::string saved = shown.text()->getSavedString();
        benchmark::DoNotOptimize(saved);
    }
    state.counters["chars"] = double(shown.text()->length());
    state.counters["bytes"] = double(shown.saved().size());
}
BENCHMARK(BM_ComposerDraftSave)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ComposerDraftRestore(benchmark::State& state)
{
    DraftShown shown(state.range(0));
    if (!shown.ready()) {
        state.SkipWithError("no composer");
        return;
    }
    KLChatsInputTextView* text = shown.text();
    for (auto _ : state) {
        text->textStorage().setAttributedString(ns::AttributedString());
        text->setSavedString(shown.saved());
        benchmark::DoNotOptimize(text->length());
    }
    ns::cancelPerforms(text);
    state.counters["chars"] = double(text->length());
}
BENCHMARK(BM_ComposerDraftRestore)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
