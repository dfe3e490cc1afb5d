// Random texts typed or pasted into the dial-in country chooser's search
// field (spaces and line breaks at either end, over-long texts, surrogate
// pairs, broken bytes): the field keeps at most 256 UTF-16 units of valid
// text, and a country is ticked or unticked only by a white-space character
// at the start or the end, at most one per change.
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLEditCountriesWindowController.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/CharacterSet.h"
#include "ns/Notification.h"
#include "ns/SearchField.h"
#include "ns/String.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

void countrySearchCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

bool countrySearchValidUtf8(const std::string& text)
{
    size_t k = 0;
    while (k < text.size()) {
        const auto c = static_cast<unsigned char>(text[k]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || k + n > text.size())
            return false;
        for (size_t j = 1; j < n; ++j)
            if ((static_cast<unsigned char>(text[k + j]) & 0xC0) != 0x80)
                return false;
        k += n;
    }
    return true;
}

// White space as the field reads it: any of the character set's blanks and
// line ends (vertical tab, form feed and the wide spaces too).
bool countrySearchIsSpace(char16_t c)
{
    return ns::CharacterSet::whitespaceAndNewline().contains(c);
}

bool countrySearchHasSpace(const std::string& text)
{
    const size_t length = ns::str::utf16Length(text);
    for (size_t i = 0; i < length; ++i) {
        if (countrySearchIsSpace(ns::str::characterAt(text, i)))
            return true;
    }
    return false;
}

std::string countrySearchText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPieces[] = {" ", "\n", "\t", "ge", "GERM", "an", "\xf0\x9f\x98\x80", "\xf0\x90\x90\xb7",
                                          "\xc3\xa9", "Hong Kong", "x", "\r\n", "  ", "\xe4\xb8\xad"};
    std::string out;
    if (in.byte() % 7 == 0)
        out.assign(300 + in.pick(200), 'a');
    for (uint32_t count = in.pick(8); count > 0 && !in.empty(); --count) {
        if (in.byte() % 4 != 0)
            out += kPieces[in.pick(std::size(kPieces))];
        else
            out += in.text();
    }
    // The field holds text, never broken bytes.
    std::string valid;
    for (char c : out)
        valid += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return countrySearchValidUtf8(out) ? out : valid;
}

size_t countrySearchChosen(const KLEditCountriesWindowController* chooser)
{
    size_t chosen = 0;
    for (const auto& item : chooser->countryContent()->allCountries())
        chosen += item && item->selected() ? 1 : 0;
    return chosen;
}

void countrySearchRun(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    ns::Array all;
    for (const char* code : {"US", "DE", "GB", "HK", "MO", "TW", "FR", "JP"})
        all.emplace_back(code);
    core.setAnswer("ISCVPTUserProfile", 0, 102,
                   ns::Value(ns::Dict{{"hash", ns::Value("h")},
                                      {"selected", ns::Value(ns::Array{ns::Value("US")})},
                                      {"all", ns::Value(std::move(all))},
                                      {"includeTollfree", ns::Value(false)},
                                      {"showIncludeTollfree", ns::Value(true)}}));
    auto chooser = ns::make<KLEditCountriesWindowController>();
    chooser->init();
    chooser->initializeItems();
    if (!chooser->window() || !chooser->searchField() || !chooser->countryContent())
        return;
    ns::SearchField* field = chooser->searchField();
    for (uint32_t round = in.pick(6) + 1; round > 0 && !in.empty(); --round) {
        const std::string typed = in.byte() % 2 ? field->stringValue() + countrySearchText(in) : countrySearchText(in);
        const size_t before = countrySearchChosen(chooser.get());
        field->setStringValue(typed);
        // As the field tells its delegate after a paste.
        chooser->controlTextDidChange(ns::Notification(ns::ControlTextDidChangeNotification, field));
        const std::string shown = field->stringValue();
        countrySearchCheck(ns::str::utf16Length(shown) <= KLEditCountriesWindowController::kMaxSearchLength);
        countrySearchCheck(countrySearchValidUtf8(shown));
        const size_t after = countrySearchChosen(chooser.get());
        const size_t changed = after > before ? after - before : before - after;
        countrySearchCheck(changed <= 1);
        // A cut text may end on a space that was inside the typed one.
        const bool cut = ns::str::utf16Length(typed) > KLEditCountriesWindowController::kMaxSearchLength;
        const size_t typedLength = ns::str::utf16Length(typed);
        const bool edgeSpace =
            typedLength > 0 && (countrySearchIsSpace(ns::str::characterAt(typed, 0)) ||
                                countrySearchIsSpace(ns::str::characterAt(typed, typedLength - 1)) ||
                                (cut && countrySearchHasSpace(typed)));
        if (!edgeSpace)
            countrySearchCheck(changed == 0);
    }
    chooser->cleanup();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) { countrySearchRun(core, in); });
    return 0;
}
