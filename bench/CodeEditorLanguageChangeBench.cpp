// A language change of the code editor view over property stores of 1,000,
// 10,000 and 100,000 keys: the shipped Embedded.properties plus settings of
// other languages. The change reads the store in place, so its cost follows
// its look-ups (logarithmic in the keys), never the size of a copy.
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/PropSetFile.h"

#include "ns/Bundle.h"
#include "ns/CodeEditorView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// An editor that answers every message with 0, so the view's own work is timed.
class QuietEditor : public ns::CodeEditorView {
public:
    using ns::CodeEditorView::CodeEditorView;
    int64_t getGeneralProperty(unsigned, int64_t) override { return 0; }
    int64_t setGeneralProperty(unsigned, int64_t, int64_t) override { return 0; }
    int64_t setReferenceProperty(unsigned, int64_t, const void*) override { return 0; }
    void setColorProperty(unsigned, int64_t, const ns::Color*) override {}
    bool isEditable() const override { return true; }
    void setEditable(bool) override {}
    void setString(std::string_view) override {}
    std::string string() override { return {}; }
};

PropSetFile storeOf(int keys)
{
    PropSetFile store;
    store.SetProperty("PLAT_MAC", "1");
    store.LoadPropertyFile(std::string(ns::Bundle::buildResourcesDir()) + "/Embedded.properties");
    for (int i = 0; int(store.Count()) < keys; ++i) {
        const std::string language = "lang" + std::to_string(i % 500);
        store.SetProperty(("style." + language + "." + std::to_string(i / 500)).c_str(), "fore:#102030,bold");
        if (i % 500 == 0)
            store.SetProperty(("lexer.*." + language).c_str(), language.c_str());
    }
    return store;
}

void BM_LanguageChange(benchmark::State& state)
{
    PropSetFile store = storeOf(int(state.range(0)));
    KLCodeEditorView::Sources sources;
    sources.props = &store;
    sources.editorClass = [](ns::Rect frame) -> ns::Ref<ns::View> { return ns::make<QuietEditor>(frame); };
    sources.languages = std::vector<std::string>{"Python|py", "C++|cpp"};
    auto view = ns::make<KLCodeEditorView>(ns::Rect(0, 0, 560, 455), sources);
    view->initWithFrame(false);
    view->setupCodeTypeMenu();
    bool python = false;
    for (auto _ : state) {
        view->tryToSetupCodeType(python ? "Python" : "C++");
        python = !python;
        benchmark::DoNotOptimize(view->codeLanguage);
    }
    state.counters["keys"] = double(store.Count());
    view->cleanUp();
}
BENCHMARK(BM_LanguageChange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
