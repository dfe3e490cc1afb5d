// The schedule pages' text limit with random texts, selections (on
// character boundaries, as a text view proposes them) and replacements of
// mixed scripts, marks and emoji, against small limits:
// the outcome is a text of valid UTF-16 within the limit, refusals and
// cuts exactly where the new length passes it, and a cut text that is the
// proposed one up to a character boundary.
#include "FuzzBytes.h"

#include "schedule/KLScheduleTextLimit.h"

#include "ns/String.h"
#include "ns/TextBoundary.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

void limitCheck(bool ok)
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

bool validUtf16(const std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    static const char* const kPieces[] = {"a", ";", ".", " ", "\xd0\x96", "\xe6\xbc\xa2", "\xf0\xa0\x80\x80",
                                          "\xcc\x81", "\xf0\x9f\x98\x80", "\xe2\x80\x8d", "e\xcc\x81\xcc\x82",
                                          "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb"};
    constexpr size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
    const size_t limit = 1 + in.pick(24);
    std::string current;
    for (uint32_t count = in.pick(20); count > 0; --count)
        current += kPieces[in.pick(kPieceCount)];
    std::string replacement;
    for (uint32_t count = in.pick(30); count > 0; --count)
        replacement += kPieces[in.pick(kPieceCount)];
    const std::u16string units = ns::str::toUtf16(current);
    const size_t location = boundaryAtOrBefore(units, in.pick(uint32_t(units.size() + 1)));
    const size_t end = boundaryAtOrBefore(units, location + in.pick(uint32_t(units.size() - location + 1)));
    const size_t length = end > location ? end - location : 0;
    const kl_text_limit::Decision d = kl_text_limit::decide(current, {location, length}, replacement, limit);
    const size_t proposed = units.size() - length + ns::str::toUtf16(replacement).size();
    switch (d.outcome) {
    case kl_text_limit::Outcome::Allow:
        limitCheck(proposed <= limit || (length > 0 && replacement.empty()));
        break;
    case kl_text_limit::Outcome::Refuse:
        limitCheck(proposed > limit && length == 0);
        break;
    case kl_text_limit::Outcome::Cut: {
        limitCheck(proposed > limit && length > 0 && !replacement.empty());
        const std::u16string cut = ns::str::toUtf16(d.text);
        limitCheck(cut.size() <= limit && validUtf16(cut));
        const std::u16string whole =
            units.substr(0, location) + ns::str::toUtf16(replacement) + units.substr(location + length);
        limitCheck(whole.compare(0, cut.size(), cut) == 0);
        break;
    }
    }
    return 0;
}
