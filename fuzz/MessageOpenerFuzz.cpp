// Feeds arbitrary addresses and paths to the guarded opener of message
// content. Whatever the input: an address from someone else opens without
// asking only when it is http, https or mailto; a file link or an address
// with white space or control characters never opens; a meeting link is
// joined, never opened as a page; a relative path never opens.
#include "KCommonUI/KLGuardedOpener.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string lowerScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool fromOthers = data[0] & 1;
    const std::string input(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 2048));
    using D = KLGuardedOpener::Decision;
    const D url = KLGuardedOpener::decisionForURL(input, fromOthers);
    const std::string scheme = lowerScheme(input);
    if (url == D::Open)
        check(scheme == "http" || scheme == "https" || scheme == "mailto");
    if (scheme == "file" && fromOthers)
        check(url == D::Never);
    if (scheme == "javascript" || scheme == "vbscript" || scheme == "data")
        check(url == D::Never);
    for (unsigned char c : input)
        if (c <= 0x20 || c == 0x7F)
            check(url == D::Never);
    if (url == D::JoinMeeting || url == D::AskJoinMeeting)
        check(KLGuardedOpener::isMeetingLink(input) && (url == D::AskJoinMeeting) == fromOthers);
    check(url != D::Reveal);

    const D file = KLGuardedOpener::decisionForFile(input, fromOthers);
    if (input.empty() || input[0] != '/')
        check(file == D::Never);
    check(file == D::Never || file == D::Open || file == D::Reveal);
    if (!fromOthers)
        check(file != D::Reveal);
    return 0;
}
