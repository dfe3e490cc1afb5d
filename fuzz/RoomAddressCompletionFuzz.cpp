// The room-address completion and the names it offers, on fuzzed room
// names and typed text: only names fit to be shown are offered, and the
// completion is the first offered name that starts with what was typed,
// case aside; the address check refuses anything long, spaced or quoted.
#include "home/KLInviteCalloutInput.h"

#include "FuzzBytes.h"

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The table mixes names that differ only in case over a shared beginning, so one typed text can
// match several, with names the checks below must see refused: a line separator (U+2028) and a
// control character.
std::string name(fuzzbytes::FuzzBytes& in)
{
    static const char* const kNames[] = {"Boardroom", "board", "BOARD 2", "R\xc3\xa4um", "\xe2\x80\xa8", "\x07", ""};
    return (in.byte() & 1) ? in.text() : kNames[in.pick(std::size(kNames))];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    std::vector<std::string> offered;
    for (size_t count = in.byte() % 8; count > 0 && !in.empty(); --count) {
        const std::string candidate = name(in);
        const std::optional<std::string> shown = KLInviteCalloutInput::displayableName(candidate);
        if (!shown)
            continue;
        // A name is either refused or handed back unchanged, never trimmed or repaired.
        check(*shown == candidate && ns::str::isValidUtf8(*shown));
        check(shown->size() <= KLInviteCalloutInput::kMaxNameLength);
        // There is no step in the loop header: decodeUtf8 moves i past each character.
        for (size_t i = 0; i < shown->size();) {
            const char32_t c = ns::str::decodeUtf8(*shown, i);
            check(c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != 0x2028 && c != 0x2029);
        }
        // An empty name may come back as shown, but is kept out of the list.
        if (!shown->empty())
            offered.push_back(*shown);
    }
    // The cut counts bytes, 0 to 5 of them: "Boardroom" cut at 3 types "BOA", while a cut inside a
    // two-byte letter leaves half a character, and a cut at 0 leaves empty text.
    const std::string typed = (in.byte() & 1) && !offered.empty()
                                  ? ns::str::uppercase(offered[in.pick(uint32_t(offered.size()))]).substr(0, in.byte() % 6)
                                  : in.text();
    const std::optional<size_t> match = KLInviteCalloutInput::completionIndex(offered, typed);
    const std::string key = ns::str::lowercase(typed);
    // Every name starts with the empty key, so empty text is settled first: it must complete to
    // nothing.
    if (typed.empty()) {
        check(!match);
    } else if (match) {
        check(*match < offered.size());
        check(ns::str::lowercase(offered[*match]).starts_with(key));
        // With "Boardroom" and "board" offered in that order, "BO" must give index 0; index 1
        // would trap here.
        for (size_t earlier = 0; earlier < *match; ++earlier)
            check(!ns::str::lowercase(offered[earlier]).starts_with(key));
    } else {
        for (const std::string& each : offered)
            check(!ns::str::lowercase(each).starts_with(key));
    }
    // Only acceptance is tested, as a refusal proves nothing here. An accepted address holds bytes
    // 0x21 to 0x7E alone, which rules out blanks and every byte of a non-ASCII character.
    if (KLInviteCalloutInput::isValidRoomAddress(typed)) {
        check(!typed.empty() && typed.size() <= KLInviteCalloutInput::kMaxAddressLength);
        for (unsigned char c : typed)
            check(c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\'' && c != '\\');
    }
    return 0;
}
