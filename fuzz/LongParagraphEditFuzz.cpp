// Edits long paragraphs the way typing, pasting and styling do, and checks
// after each edit that the layout manager, which keeps long paragraphs in
// pieces and lays out only what an edit changed, has the lines one layout
// of the whole text has. Pasted text is arbitrary UTF-8 (line breaks,
// attachment characters and broken sequences included).
#include "FuzzBytes.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/LayoutManager.h"
#include "ns/TextContainer.h"
#include "ns/TextLayout.h"
#include "ns/TextStorage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void longParagraphCheck(bool ok)
{
    if (!ok)
        std::abort();
}

// The tolerance scales with b, the reference, but never drops below 1e-6: at b = 2000 the values
// may differ by 0.002, at b = 0 by 0.000001.
bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

// Collects the lines the manager holds after its edits, then lays out the same storage afresh in
// the same container and compares the two. The fresh layout knows nothing of earlier edits, so a
// stale or misplaced piece shows up as a difference.
void compareWithWholeLayout(ns::LayoutManager& manager, ns::TextStorage& storage, ns::TextContainer& container)
{
    struct Line {
        ns::Rect used;
        ns::Range range;
    };
    std::vector<Line> pieces;
    manager.enumerateLineFragments({0, storage.length()}, [&](ns::Rect, ns::Rect used, ns::Range range, bool&) {
        pieces.push_back({used, range});
    });
    ns::TextLayout::Options options;
    options.width = container.lineWidth();
    options.container = &container;
    ns::TextLayout whole(storage, options);
    // Has to come before the loop, which indexes whole.lines() with the manager's line numbers and
    // would run past the end if the manager had more lines.
    longParagraphCheck(pieces.size() == whole.lineCount());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const ns::TextLine& line = whole.lines()[i];
        longParagraphCheck(pieces[i].range == line.range);
        // The manager's x includes the container's padding and the plain layout's does not, so it
        // is added here; y and the sizes compare directly.
        longParagraphCheck(near(pieces[i].used.origin.x, line.rect.origin.x + container.lineFragmentPadding()));
        longParagraphCheck(near(pieces[i].used.origin.y, line.rect.origin.y));
        longParagraphCheck(near(pieces[i].used.size.width, line.rect.size.width));
        longParagraphCheck(near(pieces[i].used.size.height, line.rect.size.height));
    }
    longParagraphCheck(near(manager.usedRectForTextContainer(&container).size.height, whole.usedHeight()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // A paragraph of a few thousand characters of words, from a seed.
    static const char* const words[] = {"a", "of", "the", "meet", "quick", "agenda", "tomorrow", "wrapwrapwrapwrapwrap"};
    // Two input bytes fix the whole word sequence, as the unsigned arithmetic below simply wraps;
    // the rest of the input is left for the style and the edits.
    uint32_t seed = in.byte() | uint32_t(in.byte()) << 8;
    const size_t length = 1500 + in.pick(3000);
    std::string text;
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        text += words[(seed >> 16) % 8];
        text += (seed >> 8) % 11 == 0 ? "  " : " ";
    }
    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineBreakMode = in.byte() % 3 == 0 ? ns::LineBreakMode::CharWrapping : ns::LineBreakMode::WordWrapping;
    style->alignment = ns::TextAlignment(in.byte() % 5);
    style->firstLineHeadIndent = in.byte() % 20;
    style->headIndent = in.byte() % 20;
    style->lineSpacing = in.byte() % 4;
    style->paragraphSpacing = in.byte() % 6;
    style->paragraphSpacingBefore = in.byte() % 6;
    auto storage = ns::TextStorage::create(text, {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(10))},
                                                  {ns::ParagraphStyleAttributeName, ns::Value(style)}});
    auto manager = ns::make<ns::LayoutManager>();
    auto container = ns::make<ns::TextContainer>(ns::Size{60.0 + in.byte() * 2, 0});
    manager->addTextContainer(container);
    storage->addLayoutManager(manager);
    // Lays out the whole text before the first edit, so the edits below have an existing layout to
    // update.
    manager->ensureLayout();

    for (int step = 0; step < 24 && !in.empty(); ++step) {
        const size_t n = storage->length();
        const size_t at = in.pick(uint32_t(n + 1));
        // Clipped so that the range ends within the text: with n = 1600, at = 1590 and a byte of
        // 35, cut is 10. At the very end it is 0, and the edit covers an empty range.
        const size_t cut = std::min<size_t>(n - at, in.byte() % 40);
        switch (in.pick(5)) {
        case 0:
            storage->replaceCharacters({at, 0}, std::string(1, char(' ' + in.byte() % 95)));
            break;
        case 1:
            storage->replaceCharacters({at, cut}, in.text());
            break;
        case 2:
            storage->deleteCharacters({at, cut});
            break;
        case 3:
            storage->addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(6 + in.byte() % 20)),
                                  {at, cut});
            break;
        default: {
            // Copied from the first style, so that one stays as it was and each copy differs from
            // it only in headIndent, however many such edits came before.
            auto other = style->copy();
            other->headIndent = in.byte() % 30;
            storage->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(other), {at, cut});
            break;
        }
        }
        // Queries between edits, as a caret and a click make.
        manager->insertionPointRect(std::min(at, storage->length()));
        // Comparing reads every line, so it is skipped on some steps to let several edits pile up
        // between full reads. The comparison after the loop covers whatever was skipped last.
        if (in.byte() % 2)
            compareWithWholeLayout(*manager, *storage, *container);
    }
    compareWithWholeLayout(*manager, *storage, *container);
    return 0;
}
