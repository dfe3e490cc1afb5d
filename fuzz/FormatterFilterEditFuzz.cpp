// Random typing, pasting and deleting in a field kept to a format string
// (the share-screen input's formats and sets, or a fuzzed format): the text
// always conforms to the format after every edit and the caret stays
// inside it.
#include "FuzzTextEdits.h"

#include "KCommonUI/KLFormatterFilter.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

constexpr const char* kFilterFormats[] = {"######", "###-###-####", "###-###-#####", "###-####-####", ""};
constexpr const char* kFilterSets[] = {"1234567890", "1234567890qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    KLFormatterFilter filter;
    const uint32_t pick = in.pick(std::size(kFilterFormats) + 1);
    const std::string format = pick < std::size(kFilterFormats) ? kFilterFormats[pick] : in.text();
    const std::string set = in.pick(3) < 2 ? kFilterSets[in.pick(2)] : in.text();
    filter.setFormatString(format, set);
    fuzzedits::playEdits(in, filter, [&filter](const std::string& text, ns::Range) {
        fuzzedits::editCheck(filter.isConfirmedToFormat(text));
        fuzzedits::editCheck(filter.formattedStringFromString(text) == text);
    });
    return 0;
}
