// The picker's animated-image page through the main-window module over the
// simulated core (signed in, the picker's window loaded): one page is a
// search typed with Return, the core's answer of 8 images, the 16 file
// downloads those images ask for (at most 4 at a time, each end starting
// the next) each answered by the core, and the one coalesced redraw 0.2 s
// after the last. The page keeps nothing of earlier searches and their
// results, so a page costs the same after 0, 100 and 1,000 earlier pages
// (the core's records of their images stay). Each case runs 5 times; read
// the medians.
#include "ComposerBenchModule.h"

#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCollectionView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLGiphyMgr.h"
#include "chats/message_view/KLGiphyInfo.h"

#include "ns/ImageCodec.h"
#include "ns/RunLoop.h"
#include "ns/SearchField.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kImages = 8;

class GiphyPage : public ComposerBenchModule {
public:
    GiphyPage() : ComposerBenchModule("giphy-page-bench")
    {
        // Signed in, the messenger's sink hears the core's answers.
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        ns::RunLoop::main().runFor(1.0);
        KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
        if (!picker || !picker->window())
            return;
        picker_ = picker;
        giphy_ = picker->giphyMgr();
        picker->buttonClicked(KLChatEmojiToolbarView::kGiphyTag);
        picture_ = std::string(std::getenv("CORVANE_DATA_DIR")) + "/gif.png";
        const std::string bytes = ns::ImageCodec::encodePNG(ns::PixelBuffer(4, 4, ns::Rgba{240, 150, 40, 255}));
        std::ofstream(picture_, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }
    KLGiphyMgr* giphy() const { return giphy_; }

    // One page: the search, its answer, every download it starts ended,
    // the redraw. Answers how many downloads ran at most at once.
    size_t page(const std::string& text)
    {
        core().recorder().clear();
        ns::SearchField* field = picker_->giphySearchField();
        field->setStringValue(text);
        picker_->controlTextViewDoCommandBySelector(field, nullptr, "insertNewline:");
        std::vector<std::string> words{"138", "0", giphy_->requestID().value_or("")};
        std::string error;
        for (size_t i = 0; i < kImages; ++i) {
            const std::string id = text + "-" + std::to_string(i);
            core().fireEvent("im-content", {"giphy", id, "url=https://g.example/" + id + "-s.gif",
                                            "big-url=https://g.example/" + id + "-b.gif"}, error);
            words.push_back(id);
        }
        core().fireEvent("im-callback", words, error);
        // Each request started is answered in turn, oldest first, with the
        // image it asked for (the core's downloads are recorded in order).
        size_t answered = 0, inFlight = 0;
        std::set<std::string> seen;
        std::vector<std::string> queue;
        for (;;) {
            for (const std::string& id : giphy_->downloadingRequestIDs())
                if (seen.insert(id).second)
                    queue.push_back(id);
            inFlight = std::max(inFlight, giphy_->downloadingRequestIDs().size());
            if (answered == queue.size())
                break;
            const auto calls = core().recorder().callsTo("IKeloMessenger", 0, 242);
            const std::string giphyId = calls.at(answered).arguments[0]["strGiphyID"].toString();
            core().fireEvent("im-callback", {"139", "0", queue[answered], picture_, "-", giphyId}, error);
            ++answered;
        }
        ns::RunLoop::main().runFor(KLGiphyMgr::kGridReloadDelay + 0.05);
        downloads_ = answered;
        return inFlight;
    }
    size_t downloads() const { return downloads_; }
    // The grid shows the page's 8 images, each with its picture.
    bool shows(const std::string& text) const
    {
        const auto& content = giphy_->gridView()->content();
        if (content.size() != kImages)
            return false;
        for (size_t i = 0; i < kImages; ++i) {
            auto* item = dynamic_cast<KLGiphyEmojiItemData*>(content[i].objectValue().get());
            if (!item || !item->itemImage() || !item->giphyInfo() ||
                item->giphyInfo()->gifID() != text + "-" + std::to_string(i) || item->downloadStatus() != 2)
                return false;
        }
        return true;
    }

private:
    KLChatEmojiWindowController* picker_ = nullptr;
    KLGiphyMgr* giphy_ = nullptr;
    std::string picture_;
    size_t downloads_ = 0;
};

void BM_GiphyPage(benchmark::State& state)
{
    GiphyPage page;
    if (!page.giphy()) {
        state.SkipWithError("no animated-image page");
        return;
    }
    for (int64_t i = 0; i < state.range(0); ++i)
        page.page("before" + std::to_string(i));
    size_t inFlight = 0;
    int64_t n = 0;
    std::string last;
    for (auto _ : state) {
        last = "q" + std::to_string(n++);
        inFlight = std::max(inFlight, page.page(last));
    }
    if (!page.shows(last))
        state.SkipWithError("the page does not show its 8 images with their pictures");
    state.counters["earlier"] = double(state.range(0));
    state.counters["downloads"] = double(page.downloads());
    state.counters["inFlight"] = double(inFlight);
}
// Earlier pages: none, 100, 1,000.
BENCHMARK(BM_GiphyPage)->Arg(0)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
