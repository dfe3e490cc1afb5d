#include "utility/KLMailAddressGuard.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Workspace.h"

#include <algorithm>

namespace kl_mail_address_guard {

namespace {

// Characters a mailto address may carry as they are; every other byte of
// the address is written as %XX (RFC 6068 leaves "@" and the unreserved
// set plain).
bool mailGuardKeepsPlain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '@';
}

bool mailGuardHasForbiddenByte(std::string_view text)
{
    // Control characters and the separators of a mailto query never belong
    // to an address, encoded or not.
    return std::any_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || c == '?' || c == '&' || c == ' ' || c == '#' || c == '%' || c == ',' ||
               c == ';' || c == '"' || c == '<' || c == '>';
    });
}

} // namespace

bool isMailableAddress(std::string_view text)
{
    return !text.empty() && !mailGuardHasForbiddenByte(text) && KLUtil::isValidEmail(text);
}

std::string mailtoURLForAddress(std::string_view text)
{
    if (!isMailableAddress(text))
        return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "mailto:";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (mailGuardKeepsPlain(c)) {
            url.push_back(ch);
        } else {
            url.push_back('%');
            url.push_back(kHex[c >> 4]);
            url.push_back(kHex[c & 0x0F]);
        }
    }
    return url;
}

bool openMailToAddress(std::string_view text)
{
    const std::string url = mailtoURLForAddress(text);
    return !url.empty() && ns::Workspace::shared().openURL(url);
}

} // namespace kl_mail_address_guard
