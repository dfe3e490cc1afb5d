// Copying the whole text of the chat composer, of 1,000, 10,000 and
// 100,000 characters of which one in a hundred is a rich item (mentions,
// built-in emoji and pictures in turn), through the main-window module over
// the simulated core: the copy form of every item, the RTFD package and the
// plain text on the general pasteboard. It must grow linearly (exponent at
// most 1.1): the walk visits each run once and each item is written once.
// Each size runs 5 times; read the medians.
#include "ComposerBenchModule.h"

#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"

#include "ns/AttributedString.h"
#include "ns/Image.h"
#include "ns/Pasteboard.h"
#include "ns/PixelBuffer.h"
#include "ns/RunLoop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

ns::Ref<ns::AttributedString> item(long index, const ns::Ref<ns::Image>& picture)
{
    auto attachment = ns::make<ns::TextAttachment>();
    switch (index % 3) {
    case 0: {
        auto cell = ns::make<KLPTAtUserCell>();
        cell->setName("@Ann Lee");
        cell->setJid("ann@x");
        attachment->setAttachmentCell(cell);
        break;
    }
    case 1: {
        auto cell = ns::make<KLPTEmojiCell>();
        cell->setIndex(uint32_t(index % 20));
        cell->setEmojiCode("\U00100001");
        attachment->setAttachmentCell(cell);
        break;
    }
    default: {
        auto cell = ns::make<KLChatsScreenCaptureImageCell>();
        cell->setImage(picture);
        attachment->setAttachmentCell(cell);
        break;
    }
    }
    return ns::AttributedString::withAttachment(attachment);
}

class ComposerWithItems : public ComposerBenchModule {
public:
    explicit ComposerWithItems(long characters) : ComposerBenchModule("composer-copy-bench")
    {
        if (!ready())
            return;
        const auto picture = ns::Image::withPixels(ns::PixelBuffer(4, 4, ns::Rgba{10, 200, 30, 255}));
        auto content = ns::make<ns::AttributedString>();
        const ns::AttributedString words(std::string(99, 'w'));
        for (long i = 0; content->length() < size_t(characters); ++i) {
            content->append(words);
            content->append(*item(i, picture));
        }
        content->deleteCharacters(ns::Range{size_t(characters), content->length() - size_t(characters)});
        text()->textStorage().setAttributedString(*content);
        ns::RunLoop::main().runUntilIdle();
    }
};

void BM_ComposerCopy(benchmark::State& state)
{
    ComposerWithItems shown(state.range(0));
    KLChatsInputTextView* text = shown.text();
    if (!text) {
        state.SkipWithError("no composer");
        return;
    }
    text->setSelectedRange(ns::Range{0, text->length()});
    for (auto _ : state) {
        text->copy();
        benchmark::DoNotOptimize(ns::Pasteboard::general().changeCount());
    }
    state.counters["chars"] = double(text->length());
    state.counters["plain"] = double(ns::Pasteboard::general().stringForType().value_or("").size());
}
BENCHMARK(BM_ComposerCopy)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
