// The source-code editor component, opened from the install root as its
// callers open it: styling a 1 MB C-like file from scratch, and one
// keystroke in the middle of it as the user sees it (the key through the
// engine, its notifications, and the window drawn again).
#include "BenchWindow.h"

#include "ns/Bundle.h"
#include "ns/CodeEditorView.h"
#include "ns/Event.h"
#include "ns/PlugInLibrary.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr unsigned kSetLexerLanguage = 4006, kSetKeywords = 4005, kColourise = 4003, kGoToPosition = 2025,
                   kGetLength = 2006, kGetStyleAt = 2010, kUndo = 2176, kModEventMask = 2359;

class CountingDelegate : public ns::Object, public ns::CodeEditorDelegate {
public:
    void notification(ns::SCNotification*) override { ++count; }
    int64_t count = 0;
};

std::string oneMegabyteOfC()
{
    const std::string block =
        "/* A block of the file. */\n"
        "static int sum(const int* values, int count)\n"
        "{\n"
        "    int total = 0;  // running total\n"
        "    for (int i = 0; i < count; ++i)\n"
        "        total += values[i] * 3 + 0x1F;\n"
        "    printf(\"%d items\\n\", count);\n"
        "    return total;\n"
        "}\n\n";
    std::string text;
    while (text.size() < (1u << 20))
        text += block;
    return text;
}

struct Editor {
    Editor()
        : page(600)
    {
        ns::Bundle::setInstallRoot(std::string(CORVANE_BENCH_INSTALL_ROOT));
        std::string path = ns::Bundle::mainBundle()->privateFrameworksPath() +
                           "/" CORVANE_BENCH_CODE_EDITOR_NAME ".framework/" CORVANE_BENCH_CODE_EDITOR_NAME;
        library = ns::PlugInLibrary::open(path);
        if (!library)
            return;
        auto factory = ns::viewClassNamed(CORVANE_BENCH_CODE_EDITOR_NAME "View");
        if (!factory)
            return;
        view = std::dynamic_pointer_cast<ns::CodeEditorView>(factory(ns::Rect(0, 0, 600, 600)));
        if (!view)
            return;
        delegate = ns::make<CountingDelegate>();
        view->setDelegate(delegate.get());
        page.window->contentView()->addSubview(view);
        page.window->makeKeyAndOrderFront();
        page.window->makeFirstResponder(view.get());
        view->setGeneralProperty(kModEventMask, 0x100103, 0);
        view->setReferenceProperty(kSetLexerLanguage, 0, "cpp");
        view->setReferenceProperty(kSetKeywords, 0, "int const static for return");
        view->setString(oneMegabyteOfC());
    }

    bench_window::ScrollingWindow page;
    // Loaded as the product loads it; the component stays loaded after.
    ns::Ref<ns::PlugInLibrary> library;
    ns::Ref<ns::CodeEditorView> view;
    ns::Ref<CountingDelegate> delegate;
};

void BM_StyleOneMegabyte(benchmark::State& state)
{
    Editor editor;
    if (!editor.view) {
        state.SkipWithError("the editor component did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Choosing the language again drops the styles the last pass made.
        editor.view->setReferenceProperty(kSetLexerLanguage, 0, "cpp");
        state.ResumeTiming();
        editor.view->setGeneralProperty(kColourise, 0, -1);
        benchmark::DoNotOptimize(editor.view->getGeneralProperty(kGetStyleAt, (1 << 20) - 10));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * editor.view->getGeneralProperty(kGetLength, 0));
}
BENCHMARK(BM_StyleOneMegabyte)->Unit(benchmark::kMillisecond);

// A key typed in the middle of the file: the engine inserts it, reports it
// to the delegate (modification and character) and styles what changed up
// to the end of the screen, which is what the next picture shows. With
// state.range(0) the window is drawn again too: the engine painting its
// picture (600 x 600 points), which Qt's text rasterising dominates.
void BM_KeystrokeInOneMegabyte(benchmark::State& state)
{
    Editor editor;
    if (!editor.view) {
        state.SkipWithError("the editor component did not load");
        return;
    }
    bool redraw = state.range(0) != 0;
    constexpr int64_t kMiddle = 1 << 19;
    constexpr int64_t kScreenful = 60 * 50;  // 60 lines of 50 bytes
    editor.view->setGeneralProperty(kColourise, 0, -1);
    editor.view->setGeneralProperty(kGoToPosition, kMiddle, 0);
    bench_window::runOnePass();
    auto key = ns::Event::keyEvent(ns::EventType::KeyDown, 0, "x", editor.page.window.get());
    int64_t reports = editor.delegate->count;
    for (auto _ : state) {
        editor.page.window->sendEvent(*key);
        editor.view->setGeneralProperty(kColourise, kMiddle - 100, kMiddle + kScreenful);
        if (redraw)
            bench_window::runOnePass();
        state.PauseTiming();
        editor.view->setGeneralProperty(kUndo, 0, 0);
        bench_window::runOnePass();
        state.ResumeTiming();
    }
    if (editor.delegate->count == reports)
        state.SkipWithError("the keystrokes reached no delegate");
}
BENCHMARK(BM_KeystrokeInOneMegabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
