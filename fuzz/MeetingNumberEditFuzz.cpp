// Random typing, pasting and deleting in a meeting-number field: whatever
// is typed, the text stays digits grouped with hyphens (at most 11 digits),
// reads back to itself, and the caret stays inside it.
#include "FuzzTextEdits.h"

#include "home/KXMeetingNumberFormatter.h"

#include "ns/Value.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    KXMeetingNumberFormatter formatter;
    fuzzedits::playEdits(in, formatter, [](const std::string& text, ns::Range) {
        const std::string digits = KXMeetingNumberFormatter::stripNonDigits(text);
        fuzzedits::editCheck(KXMeetingNumberFormatter::parseString(digits) == text);
        fuzzedits::editCheck(ns::str::utf16Length(digits) <= KXMeetingNumberFormatter::kMaxDigits);
        ns::Value value;
        fuzzedits::editCheck(KXMeetingNumberFormatter().getObjectValue(value, text, nullptr));
        fuzzedits::editCheck(value.toString() == digits);
    });
    return 0;
}
