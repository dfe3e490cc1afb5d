// Feeds the contact detail's outside values through their shaping: an
// e-mail value (from a profile, a directory record or a phone contact)
// through the mailto builder, and a profile's phone and country code
// through the phone row's text. The first byte splits the input into the
// two texts. A mailto address is built only from a valid address, is pure
// ASCII with no blank, control character, "?", "&" or "#" left unencoded,
// and decodes back to the address; the phone text is the phone itself, or
// "+", the code, one blank and the phone.
#include "contacts/KLContactsDetailViewController.h"
#include "utility/KLMailAddressGuard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void contactInfoCheck(bool ok)
{
    if (!ok)
        std::abort();
}

int contactInfoHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = std::min<size_t>(data[0], text.size());
    const std::string first = text.substr(0, split);
    const std::string second = text.substr(split);

    const std::string url = kl_mail_address_guard::mailtoURLForAddress(text);
    contactInfoCheck(url.empty() == !kl_mail_address_guard::isMailableAddress(text));
    if (!url.empty()) {
        contactInfoCheck(url.rfind("mailto:", 0) == 0);
        std::string decoded;
        for (size_t i = 7; i < url.size(); ++i) {
            const auto c = static_cast<unsigned char>(url[i]);
            contactInfoCheck(c > 0x20 && c < 0x7F && c != '?' && c != '&' && c != '#' && c != ' ');
            if (c == '%') {
                contactInfoCheck(i + 2 < url.size());
                const int high = contactInfoHexValue(url[i + 1]);
                const int low = contactInfoHexValue(url[i + 2]);
                contactInfoCheck(high >= 0 && low >= 0);
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
            } else {
                decoded.push_back(url[i]);
            }
        }
        contactInfoCheck(decoded == text);
    }

    const std::string phone = KLContactsDetailViewController::profilePhoneText(first, second);
    if (second.empty() || first.empty() || first.front() == '+')
        contactInfoCheck(phone == first);
    else
        contactInfoCheck(phone == "+" + second + " " + first);
    return 0;
}
