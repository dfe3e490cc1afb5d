// The join-audio window's telephone texts from outside: country records
// and provider rows as the core could give them (through the simulated
// core's record reader) go through the "+" trimming and the integer read;
// meeting numbers of 0 to 20 characters through the grouping; typed and
// pasted numbers through the number filter; country names through the
// menu title's shortening. Whatever arrives: a trimmed text has no "+" at
// either end, a code fits 32 bits, a grouping only adds spaces, only
// dialable characters stay, and a title ends in "..." only when it was
// shortened, and then its name fits 180 points.
#include "Audio/KLAudioInfoWindowController.h"
#include "Audio/KLAudioMgr.h"

#include "FuzzBytes.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "simcore/SimPhoneModel.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkTrimmed(const std::string& text)
{
    const std::string trimmed = KLAudioMgr::trimPlus(text);
    check(trimmed.empty() || (trimmed.front() != '+' && trimmed.back() != '+'));
    check(text.find(trimmed) != std::string::npos);
    const int64_t code = KLAudioMgr::countryCodeValue(text);
    check(code >= -int64_t(INT32_MAX) && code <= INT32_MAX);
}

std::string phoneFuzzDigits(fuzzbytes::FuzzBytes& in)
{
    std::string number;
    const size_t length = in.pick(21);
    for (size_t i = 0; i < length; ++i)
        number.push_back(char('0' + in.pick(10)));
    return number;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // Records as the core's lists hold them, read as a scenario writes them.
    std::vector<ConfCountryRecord> records;
    std::vector<ConfTspCallInInfo> rows;
    std::string error;
    const std::string recordText(reinterpret_cast<const char*>(data), std::min<size_t>(size, 512));
    if (simcore::parsePhoneRecords(recordText, records, error)) {
        for (const ConfCountryRecord& record : records) {
            checkTrimmed(record.countryCode);
            checkTrimmed(record.countryNumber);
        }
    }
    if (simcore::parseTspRows(recordText, rows, error)) {
        for (const ConfTspCallInInfo& row : rows)
            check(row.label.find('|') == std::string::npos);
    }
    while (!in.empty()) {
        switch (in.pick(4)) {
        case 0:
            checkTrimmed(in.text());
            break;
        case 1: {
            const std::string number = in.pick(2) ? phoneFuzzDigits(in) : in.text().substr(0, 20);
            const std::string grouped = KLAudioInfoWindowController::formatMeetingNumber(number);
            check(grouped.size() >= number.size() && grouped.size() <= number.size() + 2);
            check(ns::str::replaceAll(grouped, " ", "") == ns::str::replaceAll(number, " ", ""));
            break;
        }
        case 2: {
            const std::string kept = KLAudioInfoWindowController::filterPhoneNumber(in.text());
            for (char c : kept)
                check(c != '\0' && std::strchr(KLAudioInfoWindowController::kPhoneNumberCharacters, c) != nullptr);
            break;
        }
        default: {
            std::string name = in.text();
            if (!ns::str::isValidUtf8(name))
                name = "Name";
            bool shortened = false;
            const std::string title =
                KLAudioInfoWindowController::getMenuTitleWithCountryName(name, std::string("44"), &shortened)->string();
            check(ns::str::hasSuffix(title, "+44"));
            std::string shown = title.substr(0, title.size() - 3);
            while (!shown.empty() && shown.back() == '\t')
                shown.pop_back();
            const ns::Ref<ns::Font> font = ns::Font::systemFont(13);
            if (shortened) {
                check(ns::str::hasSuffix(shown, "..."));
                check(font->widthOfString(shown.substr(0, shown.size() - 3)) <= 180);
            } else {
                // Byte for byte: the frameworks' prefix test answers false
                // for an empty name, whose title is only padding and code.
                check(std::string_view(title).starts_with(name));
            }
            break;
        }
        }
    }
    return 0;
}
