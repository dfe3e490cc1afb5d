// Renders random formatted runs of a chatbot card (quoted and unquoted,
// monospace, mentions, links of any scheme, texts of line and paragraph
// separators) into paragraph segments and one string, as the card model
// does for each card line. What it promises holds for any runs: at least
// one segment, each ending its paragraph, holding exactly the runs' pieces
// in order; every quoted segment sits in a one-cell table; and a link is
// only ever a web or mail address. The main-window module is loaded through
// its real entry points (ModuleFuzzProcess.h), so that mentions of me and
// links to known users are told apart as in a signed-in client.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include "ns/AttributedString.h"
#include "ns/String.h"
#include "ns/TextTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void runsCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string runText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPieces[] = {"a", "\u2028", "\u2029", " ", "b c", "\xF0\x9F\x98\x80", "\n"};
    std::string out;
    for (uint32_t n = in.pick(4); n > 0; --n)
        out += kPieces[in.pick(sizeof kPieces / sizeof kPieces[0])];
    return out;
}

std::string link(fuzzbytes::FuzzBytes& in)
{
    static const char* const kLinks[] = {"https://x.example/a b", "http://x.example", "mailto:a@x", "file:///etc/passwd",
                                         "javascript:alert(1)", "corvane://join", "ftp://x", "https://", "", "x y"};
    return kLinks[in.pick(sizeof kLinks / sizeof kLinks[0])];
}

bool safeLink(const std::string& url)
{
    const std::string lower = ns::str::lowercase(url);
    return lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}

void renderRuns(fuzzbytes::FuzzBytes& in)
{
    auto model = ns::make<KLCommonAppData>();
    auto item = ns::make<KLCommonAppMessageItem>();
    item->type = in.pick(16);
    KLAppMarkdownTextArray runs;
    std::string expected;
    bool previousMonospace = false;
    for (uint32_t n = in.pick(12); n > 0 && !in.empty(); --n) {
        auto run = ns::make<KLAppMarkdownText>();
        run->text = runText(in);
        run->quotes = in.pick(3);
        run->isMonospace = in.pick(3) == 0;
        run->isBold = in.pick(2);
        run->isItalic = in.pick(2);
        run->isStrikethrough = in.pick(4) == 0;
        run->isConcat = in.pick(2);
        run->isMentionAll = in.pick(8) == 0;
        if (in.pick(4) == 0)
            run->mentionJID = in.pick(2) ? "ann@x" : simcore::SimMessenger::kDemoJid;
        if (in.pick(6) == 0)
            run->linkToJid = "bo@x";
        if (in.pick(3) == 0)
            run->hyperlink = link(in);
        if (in.pick(4) == 0)
            run->mailto = in.pick(2) ? "ann@corvane.example" : "a b";
        if (in.pick(4) == 0)
            run->sip = "+15550100";
        runs.push_back(run);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const KLAppMarkdownText& run = *runs[i];
        if (run.text.empty())
            continue;
        if (run.isMonospace != previousMonospace)
            expected += " ";
        const bool mention = run.isMentionAll || !run.mentionJID.empty() || !run.linkToJid.empty();
        expected += (mention && !run.isConcat ? "@" : "") + run.text;
        if (run.isMonospace && i + 1 == runs.size())
            expected += " ";
        previousMonospace = run.isMonospace;
    }

    const ns::Array segments = model->constructMarkdownStringArrayWithArray(runs, item.get());
    runsCheck(!segments.empty());
    std::u16string pieces;
    for (const ns::Value& segment : segments) {
        auto text = segment.dictValue().at(KLCommonAppKeys::kString).objectAs<ns::AttributedString>();
        runsCheck(text && !text->utf16().empty() && text->utf16().back() == u'\u2029');
        pieces += text->utf16().substr(0, text->length() - 1);
        text->enumerateAttribute(ns::LinkAttributeName, ns::makeRange(0, text->length()),
                                 [](const ns::Value& value, ns::Range, bool&) {
                                     runsCheck(value.isNil() || safeLink(value.toString()));
                                 });
    }
    runsCheck(pieces == ns::str::toUtf16(expected));

    // Joining appends to the first segment's own string: take the lengths first.
    std::vector<size_t> lengths;
    for (const ns::Value& segment : segments)
        lengths.push_back(segment.dictValue().at(KLCommonAppKeys::kString).objectAs<ns::AttributedString>()->length());
    const auto joined = model->attributeStringFromArray(segments, item->type, in.pick(2), in.pick(2));
    runsCheck(joined != nullptr);
    size_t at = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const ns::Dict& d = segments[i].dictValue();
        const size_t length = lengths[i];
        auto style = joined->attributeAt(ns::ParagraphStyleAttributeName, at).objectAs<ns::ParagraphStyle>();
        runsCheck(style != nullptr);
        runsCheck((ns::tableBlockOf(style.get()) != nullptr) == d.at(KLCommonAppKeys::kIsQuote).toBool());
        at += length;
    }
    runsCheck(at == joined->length());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore&) {
        ns::RunLoop::main().runFor(0);
        while (!in.empty())
            renderRuns(in);
    });
    return 0;
}
