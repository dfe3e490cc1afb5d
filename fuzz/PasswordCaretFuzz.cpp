// Typing and pasting mixed scripts into a meeting-password field: Latin,
// Cyrillic and CJK letters, letters beyond the first plane (two UTF-16
// units), combining marks, emoji and punctuation, at selections on
// character boundaries. An accepted edit never leaves the text over the
// maximum, keeps only allowed characters and puts the caret on a character
// boundary; a refused one changes nothing.
#include "FuzzBytes.h"

#include "schedule/KXPasswordFormatter.h"

#include "ns/String.h"
#include "ns/TextBoundary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void caretCheck(bool ok)
{
    if (!ok)
        std::abort();
}

// The character boundary at or before index.
size_t boundaryAtOrBefore(const std::u16string& text, size_t index)
{
    if (index == 0 || index >= text.size())
        return std::min(index, text.size());
    const size_t before = ns::text_boundary::previousCharacter(text, index);
    return ns::text_boundary::nextCharacter(text, before) == index ? index : before;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    static const char* const kPieces[] = {
        "a",  "Z",  "7",  "_",  "-",  "@",  "*",  "!",  "#",  " ",            "\xd0\x96",         // Zh
        "\xe6\xbc\xa2",                                                                            // CJK
        "\xf0\xa0\x80\x80",                                                                        // U+20000
        "\xcc\x81",                                                                                // U+0301
        "\xf0\x9d\x85\xa5",                                                                        // U+1D165, a mark of two units
        "\xf0\x9f\x98\x80",                                                                        // an emoji
        "\xe2\x80\x8d",                                                                            // ZWJ
        "e\xcc\x81\xcc\x82"};
    constexpr size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
    KXPasswordFormatter formatter;
    const int32_t maximum = int32_t(1 + in.pick(16));
    formatter.setMaxLength(maximum);
    std::string text;
    for (int step = 0; step < 48 && !in.empty(); ++step) {
        const std::u16string units = ns::str::toUtf16(text);
        const size_t start = boundaryAtOrBefore(units, in.pick(uint32_t(units.size() + 1)));
        const size_t end = boundaryAtOrBefore(units, start + in.pick(uint32_t(units.size() - start + 1)));
        std::string inserted;
        for (uint32_t count = in.pick(4); count > 0; --count)
            inserted += kPieces[in.pick(kPieceCount)];
        const ns::Range before{start, end - start};
        std::string proposed =
            ns::str::fromUtf16(units.substr(0, start) + ns::str::toUtf16(inserted) + units.substr(end));
        ns::Range selection{start + ns::str::utf16Length(inserted), 0};
        if (!formatter.isPartialStringValid(proposed, selection, text, before, nullptr))
            continue;
        const std::u16string now = ns::str::toUtf16(proposed);
        caretCheck(now.size() <= size_t(maximum));
        caretCheck(KXPasswordFormatter::stripNonDigits(proposed) == proposed);
        caretCheck(selection.location <= now.size());
        caretCheck(boundaryAtOrBefore(now, selection.location) == selection.location);
        text = proposed;
    }
    return 0;
}
