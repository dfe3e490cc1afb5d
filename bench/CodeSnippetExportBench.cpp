// The snippet writers over C-like texts of 1 kB, 16 kB and 1 MB with a style
// change every few bytes, UTF-8 characters, tabs and CR LF line ends: the
// RTF rendering and the XHTML page must grow linearly with the text (a
// fitted exponent of at most 1.1). The editor is held in memory behind the
// adapter, so the figures are the writers' own.
#include "../fuzz/SnippetTextAdapter.h"

#include "chats/code_snippet/CodeSnippetExporters.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

snippet_fuzz::SnippetTextAdapter& editorOf(size_t size)
{
    static snippet_fuzz::SnippetTextAdapter editor;
    if (editor.text.size() == size)
        return editor;
    const std::string block = "static int sum(const int* v, int n)\r\n{\r\n\tint total = 0;  // caf\xC3\xA9 \xF0\x9F\x98\x80\r\n"
                              "\tfor (int i = 0; i < n; ++i) total += v[i] & 0x1F;\r\n\treturn total;\r\n}\r\n\r\n";
    editor.text.clear();
    while (editor.text.size() < size)
        editor.text += block;
    editor.text.resize(size);
    editor.styles.resize(size);
    for (size_t i = 0; i < size; ++i)
        editor.styles[i] = static_cast<unsigned char>((i / 5) % 8);
    const char* definitions[] = {"fore:#000000",        "fore:#008000,italics", "fore:#0000FF,bold", "",
                                 "font:Menlo,size:11", "fore:#A31515,back:#FFFFF0", "font:menlo,fore:#0000ff",
                                 "back:#EEEEEE"};
    for (int style = 0; style < 8; ++style)
        editor.definitions[size_t(style)] = StyleDefinition(definitions[style]);
    editor.definitions[32] = StyleDefinition("font:Menlo,size:11,fore:#000000,back:#FFFFFF");
    return editor;
}

void BM_Rtf(benchmark::State& state)
{
    auto& editor = editorOf(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeCodeSnippetRtf(editor, -1));
    state.SetComplexityN(state.range(0));
}

void BM_Html(benchmark::State& state)
{
    auto& editor = editorOf(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComposeCodeSnippetHtml(editor));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_Rtf)->ArgName("bytes")->Arg(1 << 10)->Arg(16 << 10)->Arg(1 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Html)->ArgName("bytes")->Arg(1 << 10)->Arg(16 << 10)->Arg(1 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
