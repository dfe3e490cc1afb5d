// Feeds arbitrary bytes to the modules' string helpers that read outside
// text: meeting numbers, URL encoding, link detection, the conversion of
// UTF-8 byte ranges and names shortened with dots. Aborts when an invariant
// breaks.

#include "StringExtensions.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "ns/String.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void extFuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}

size_t extFuzzReadSize(std::string_view& in)
{
    if (in.size() < 2)
        return 0;
    const size_t n = size_t(static_cast<unsigned char>(in[0])) | size_t(static_cast<unsigned char>(in[1])) << 8;
    in.remove_prefix(2);
    return n >= 0xFFF0 ? SIZE_MAX - (0xFFFF - n) : n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.empty())
        return 0;
    KLProductBuildMgr::setEdition((in[0] & 1) ? KLProductBuildMgr::Edition::Stelwick
                                              : KLProductBuildMgr::Edition::KeloApp);
    in.remove_prefix(1);

    std::vector<ns::Range> ranges;
    for (int i = 0; i < 4 && in.size() >= 4; ++i) {
        const size_t location = extFuzzReadSize(in);
        const size_t length = extFuzzReadSize(in);
        ranges.push_back({location, length});
    }
    const std::string text(in);

    const std::string number = ext::formatMeetingNumber(text);
    extFuzzCheck(ns::str::utf16Length(number) >= 11);

    const std::string encoded = ext::stringByUrlEncoding(text);
    extFuzzCheck(ns::str::percentDecode(encoded).value_or(text) == text);
    for (char c : encoded)
        extFuzzCheck(static_cast<unsigned char>(c) < 0x80 && c != ' ');

    if (auto url = ext::matchUrl(text))
        extFuzzCheck(!url->empty());

    const size_t units = ns::str::utf16Length(text);
    if (auto converted = ext::transUTF8RangesToNSStringRanges(text, ranges)) {
        extFuzzCheck(converted->size() <= ranges.size());
        for (const ns::Range& r : *converted)
            extFuzzCheck(r.location <= units && r.length <= units - r.location);
    }

    if (auto cut = ext::formatByEllipsis(text, int32_t(ranges.empty() ? 20 : ranges[0].length % 64))) {
        extFuzzCheck(ns::str::utf16Length(*cut) <= std::max<size_t>(units, 3));
        // A shortened valid name keeps whole characters of its start: the
        // kept part is a prefix of the name, never a cut-off half.
        if (*cut != text && ns::str::isValidUtf8(text)) {
            extFuzzCheck(cut->size() >= 3 && cut->ends_with("..."));
            extFuzzCheck(text.starts_with(std::string_view(*cut).substr(0, cut->size() - 3)));
        }
    }
    return 0;
}
