// Random typing, pasting and deleting in a meeting-password field: the text
// keeps only letters, marks and digits of any script and "_-@*", never
// grows past the maximum length (an over-long edit is refused whole) and
// reads back to itself.
#include "FuzzTextEdits.h"

#include "schedule/KXPasswordFormatter.h"

#include "ns/Value.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    KXPasswordFormatter formatter;
    formatter.setMaxLength(10);
    fuzzedits::playEdits(in, formatter, [](const std::string& text, ns::Range) {
        fuzzedits::editCheck(KXPasswordFormatter::stripNonDigits(text) == text);
        fuzzedits::editCheck(ns::str::utf16Length(text) <= 10);
        ns::Value value;
        fuzzedits::editCheck(KXPasswordFormatter().getObjectValue(value, text, nullptr));
        fuzzedits::editCheck(value.toString() == text);
    });
    return 0;
}
