// Cloud-file shares from outside text: storage vendors from web links,
// browser keys and storage page addresses from the core, random and of
// the shapes that try to slip through (other letter cases, schemes,
// spaces, control bytes, NULs). A vendor names a service only when it is
// one of the four keys in some letter case; a browser key names an
// application only when it is one of the four keys exactly; a page opens
// only when it is an https address with a host and no space or control
// byte, which is always a valid address.
#include "share/KLShareFileStorageMgr.h"
#include "share/KXShareSelectWindowController.h"

#include "FuzzBytes.h"

#include "ns/Workspace.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const char* const kVendors[] = {"dropbox", "onedrive", "gdrive", "box"};
const char* const kBrowsers[] = {"firefox", "opera", "chrome", "safari"};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A word of the list with random letter cases, or any text.
std::string word(fuzzbytes::FuzzBytes& in, const char* const* list)
{
    switch (in.byte() % 4) {
    case 0: {
        std::string picked = list[in.pick(4)];
        for (char& c : picked)
            if (in.byte() % 2)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        return picked;
    }
    case 1:
        return list[in.pick(4)];
    case 2:
        return std::string(list[in.pick(4)]) + in.text();
    default:
        return in.text();
    }
}

std::string address(fuzzbytes::FuzzBytes& in)
{
    static const char* const kSchemes[] = {"https://", "HTTPS://", "http://", "file://", "javascript:", "https:", ""};
    std::string url = kSchemes[in.pick(7)];
    url += in.text();
    if (in.byte() % 3 == 0)
        url.insert(url.begin() + std::ptrdiff_t(in.pick(uint32_t(url.size() + 1))), char(in.byte() % 0x21));
    return url;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    static const auto storage = ns::make<KLShareFileStorageMgr>();

    const std::string vendor = word(in, kVendors);
    const int64_t type = storage->switchToShareTypeWithVendor(vendor);
    const std::string key = lowered(vendor);
    const auto known = std::find(std::begin(kVendors), std::end(kVendors), key);
    if (known == std::end(kVendors))
        check(type == 0);
    else
        check(type == 11 + (known - std::begin(kVendors)) && KLShareFileStorageMgr::containShareType(type));

    const std::string browser = word(in, kBrowsers);
    const std::string identifier = KXShareSelectWindowController::browserBundleIdentifierForKey(browser);
    const bool isBrowser = std::find(std::begin(kBrowsers), std::end(kBrowsers), browser) != std::end(kBrowsers);
    check(identifier.empty() != isBrowser);

    const std::string url = address(in);
    if (KLShareFileStorageMgr::isOpenableStorageURL(url)) {
        check(lowered(url.substr(0, 8)) == "https://" && url.size() > 8 && url[8] != '/');
        check(std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; }));
        check(ns::Workspace::isValidURL(url));
    }
    return 0;
}
