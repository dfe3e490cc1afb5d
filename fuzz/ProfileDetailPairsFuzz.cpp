// Builds the profile detail cell's pairs and details table from random
// profiles and buddies: phones, country codes, notes and addresses made of
// links of every kind ("javascript:", "file:", "ftp://", custom schemes,
// bare hosts and addresses), right-to-left and combining text, raw bytes
// and long runs; random cloud-phone states and company numbers. Whatever
// the input: only http, https, mailto and tel links come out, the pairs
// keep their order and drop empty values, a country code goes before a
// phone only when it has no "+", direct numbers keep the buddy's order,
// and the table's text is each label and value on lines of their own.
#include "chats/session_info/cells/KLChatsProfileDetailCellView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserProfileInfo.h"
#include "phone/KLSIPCallHelper.h"

#include "KCommonUI/KXBundleHelper.h"

#include "FuzzBytes.h"

#include "ns/AttributedString.h"
#include "ns/String.h"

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

const char* const kPieces[] = {"javascript:alert(1)", "file:///etc/passwd", "ftp://f.example/a", "x-app://open?a=1",
                               "https://a.example/p?q=1", "HTTP://B.EXAMPLE", "www.c.example", "mailto:d@e.example",
                               "f@g.example", "tel:+15550100", "data:text/html,x", "+", "1", "555 0100", " ", "\n",
                               "\u05E9\u05DC\u05D5\u05DD", "\u202Ehttps://evil.example", "e\u0301", "\U0001F600",
                               ":", "//", "@", ".", "\xff", "\xed\xa0\x80"};

std::string piecesText(fuzzbytes::FuzzBytes& in)
{
    std::string text;
    const uint32_t count = in.pick(12);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t kind = in.byte();
        if (kind < 32)
            text += in.text();
        else if (kind < 40)
            text += std::string(in.pick(400), 'a');
        else
            text += kPieces[in.pick(sizeof(kPieces) / sizeof(kPieces[0]))];
    }
    return text;
}

bool allowedScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string scheme = ns::str::lowercase(url.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    auto profile = ns::make<KLUserProfileInfo>();
    profile->phone = piecesText(in);
    profile->countryCode = in.byte() & 1 ? in.text() : std::string();
    profile->email = piecesText(in);
    auto buddy = ns::make<KLBuddyAdapter>();
    buddy->statusString = piecesText(in);
    buddy->m_phoneNumber = piecesText(in);
    buddy->m_email = piecesText(in);
    buddy->sipPhoneNumber = piecesText(in);
    buddy->companyNumber = in.byte() & 1 ? "100" : in.text();
    buddy->extension = in.text();
    for (uint32_t i = in.pick(6); i > 0; --i)
        buddy->directNumbers.push_back(piecesText(in));
    auto myself = ns::make<KLBuddyAdapter>();
    myself->companyNumber = in.byte() & 1 ? "100" : in.text();
    auto sip = ns::make<KLSIPCallHelper>();
    const uint8_t phone = in.byte();
    sip->setSIPFeatureEnabled(phone & 1);
    sip->setCloudPBXEnable(phone & 2);
    sip->setSIPRegistered(phone & 4);
    const bool withProfile = phone & 8;

    using Cell = KLChatsProfileDetailCellView;
    const std::vector<Cell::Pair> pairs =
        Cell::detailPairs(withProfile ? profile.get() : nullptr, *buddy, myself.get(), sip.get());
    for (const Cell::Pair& pair : pairs)
        check(!pair.second.empty());
    // The phone: the profile's first; the code goes first only without "+".
    const std::string basePhone = withProfile && !profile->phone.empty() ? profile->phone : buddy->m_phoneNumber;
    for (const Cell::Pair& pair : pairs) {
        if (pair.first != std::string(Cell::kPhoneKey))
            continue;
        const bool coded = withProfile && !profile->countryCode.empty() && basePhone.front() != '+';
        check(pair.second == (coded ? "+" + profile->countryCode + " " + basePhone : basePhone));
    }
    // Direct numbers in the buddy's order.
    for (const Cell::Pair& pair : pairs) {
        if (pair.first != std::string(Cell::kDirectNumberKey))
            continue;
        std::string joined;
        for (const std::string& number : buddy->directNumbers)
            if (!number.empty())
                joined += (joined.empty() ? "" : "\n") + number;
        check(pair.second == joined);
    }

    const ns::Ref<ns::AttributedString> text = Cell::detailsString(pairs);
    std::string expected;
    for (const Cell::Pair& pair : pairs)
        expected += KXBundleHelper::localizedString(pair.first) + "\n" + pair.second + "\n";
    check(text->string() == ns::Ref<ns::AttributedString>(ns::make<ns::AttributedString>(expected))->string());
    text->enumerateAttribute(ns::LinkAttributeName, ns::Range{0, text->length()},
                             [](const ns::Value& link, ns::Range, bool&) {
                                 if (!link.isNil())
                                     check(link.isString() && allowedScheme(link.toString()));
                             });
    return 0;
}
