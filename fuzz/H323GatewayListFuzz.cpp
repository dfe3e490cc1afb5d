// The Room System tab's split of the core's H.323 gateway list on any
// bytes: at most the allowed number of entries, each empty or a well-formed
// address, in the list's order; a list of well-formed entries only comes
// back whole; and the dial-in grouping of any meeting number keeps its
// digits.
#include "home/KLInviteCalloutInput.h"

#include "FuzzBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Fuzzed text with separators and address characters mixed in.
std::string gatewayText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kParts[] = {";", "10.0.0.1", "gw.example:1720", "[::1]", " ", "<", "\n", "\xff", ";;"};
    std::string out;
    const size_t parts = in.byte() % 12;
    for (size_t i = 0; i < parts; ++i)
        out += (in.byte() & 1) ? in.text() : kParts[in.pick(std::size(kParts))];
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::string gateway = gatewayText(in);
    const std::vector<std::string> entries = KLInviteCalloutInput::splitGatewayList(gateway);
    check(entries.size() <= KLInviteCalloutInput::kMaxGatewayEntries);
    size_t from = 0;
    bool allKept = true;
    std::vector<std::string> pieces;
    for (size_t start = 0;;) {
        const size_t end = gateway.find(';', start);
        pieces.push_back(gateway.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (const std::string& piece : pieces)
        allKept = allKept && (piece.empty() || KLInviteCalloutInput::isValidRoomAddress(piece));
    for (const std::string& entry : entries) {
        check(entry.empty() || KLInviteCalloutInput::isValidRoomAddress(entry));
        check(entry.size() <= KLInviteCalloutInput::kMaxAddressLength);
        for (unsigned char c : entry)
            check(c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\'');
        // In the list's order.
        const size_t at = gateway.find(entry, from);
        check(at != std::string::npos);
        from = at + entry.size();
    }
    if (allKept && pieces.size() <= KLInviteCalloutInput::kMaxGatewayEntries) {
        std::string joined;
        for (size_t i = 0; i < entries.size(); ++i)
            joined += (i ? ";" : "") + entries[i];
        check(joined == gateway);
    }
    int64_t number = 0;
    for (int i = 0; i < 8; ++i)
        number = number << 8 | in.byte();
    const std::string grouped = KLInviteCalloutInput::formateMeeingNumberWithOriginNumber(number);
    std::string digits;
    for (char c : grouped) {
        if (c != ' ')
            digits += c;
    }
    check(digits == std::to_string(number));
    return 0;
}
