/*
 * Reduces or refuses text by comparing it byte by byte with short ASCII lists, and matches typed
 * text against names. The gateway splitter puts its non-empty entries through the room-address
 * check, and the two pairing functions share one letter-or-digit test, so a field and a whole code
 * agree on what is allowed. Refused input comes back as false, empty or nothing.
 */
#include "home/KLInviteCalloutInput.h"

#include "ns/Format.h"
#include "ns/String.h"

#include <cstring>

namespace {

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string KLInviteCalloutInput::filterPhoneNumber(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // strchr also finds the terminating zero of its list, so a zero byte has to be excluded
        // first or it would be kept. "+1 (23) 4" becomes "+1(23)4".
        if (c != '\0' && std::strchr(kPhoneNumberCharacters, c))
            out += c;
    }
    return out;
}

bool KLInviteCalloutInput::isValidRoomAddress(const std::string& text)
{
    if (text.empty() || text.size() > kMaxAddressLength)
        return false;
    for (unsigned char c : text) {
        if (isAsciiAlnum(c))
            continue;
        if (c == '\0' || !std::strchr(".-_:@[]#*+;=/~%", c))
            return false;
    }
    return true;
}

std::vector<std::string> KLInviteCalloutInput::splitGatewayList(const std::optional<std::string>& gateway)
{
    std::vector<std::string> entries;
    if (!gateway)
        return entries;
    // After a trailing ";" start equals the text's size, where substr still gives an empty string
    // instead of throwing. Refused entries do not count towards the limit.
    size_t start = 0;
    while (entries.size() < kMaxGatewayEntries) {
        const size_t end = gateway->find(';', start);
        std::string entry = gateway->substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (entry.empty() || isValidRoomAddress(entry))
            entries.push_back(std::move(entry));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return entries;
}

std::optional<std::string> KLInviteCalloutInput::displayableName(const std::optional<std::string>& name)
{
    if (!name || name->size() > kMaxNameLength || !ns::str::isValidUtf8(*name))
        return std::nullopt;
    for (size_t i = 0; i < name->size();) {
        // decodeUtf8 moves i past the character it reads, which is why the loop has no step of its
        // own; the validity check above must come first.
        const char32_t c = ns::str::decodeUtf8(*name, i);
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029)
            return std::nullopt;
    }
    return name;
}

std::string KLInviteCalloutInput::pairingCharacter(const std::string& text)
{
    // Looking at one byte is enough: a multi-byte UTF-8 character starts at 0x80 or above and is
    // refused, so none is cut in half.
    if (text.empty() || !isAsciiAlnum(static_cast<unsigned char>(text[0])))
        return {};
    return text.substr(0, 1);
}

bool KLInviteCalloutInput::isValidPairingCode(const std::string& code)
{
    if (code.size() != kPairingCodeLength)
        return false;
    for (unsigned char c : code) {
        if (!isAsciiAlnum(c))
            return false;
    }
    return true;
}

std::optional<size_t> KLInviteCalloutInput::completionIndex(const std::vector<std::string>& names,
                                                            const std::string& typed)
{
    if (typed.empty())
        return std::nullopt;
    const std::string key = ns::str::lowercase(typed);
    for (size_t index = 0; index < names.size(); ++index) {
        if (ns::str::lowercase(names[index]).starts_with(key))
            return index;
    }
    return std::nullopt;
}

std::string KLInviteCalloutInput::formateMeeingNumberWithOriginNumber(int64_t number)
{
    std::string text = ns::str::formatv("%lld", static_cast<long long>(number));
    if (text.size() > 2)
        text.insert(3 > text.size() ? text.size() : 3, " ");
    // The second position counts the space just inserted: "1234567890" becomes "123 4567890", then
    // "123 456 7890".
    if (text.size() > 6)
        text.insert(7 > text.size() ? text.size() : 7, " ");
    return text;
}
