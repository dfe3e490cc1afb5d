#pragma once
// ns::FileOrigin: where a downloaded file came from, kept with the file
// itself as the desktop's extended attributes ("user.xdg.origin.url" and
// "user.xdg.referrer.url"), so that whatever opens the file later, this
// process or another, can tell it came from the network and from where.
// Downloads mark what they put in place (ns::URLDownload); openers read the
// mark (the workspace's recording backend records it with each open).
//
// A mark never carries secrets: a URL is kept as scheme, host, port and
// path only, without the user name and password, query or fragment that
// may hold a credential. Any thread.

#include "ns/Error.h"

#include <optional>
#include <string>
#include <string_view>

namespace ns {

// The attribute names, spelled as the desktop's.
inline constexpr const char* kFileOriginURLAttribute = "user.xdg.origin.url";
inline constexpr const char* kFileReferrerURLAttribute = "user.xdg.referrer.url";

struct FileOriginMark {
    std::string originURL;
    std::string referrerURL;  // empty when none was known
};

class FileOrigin {
public:
    // The URL as a mark keeps it; empty when it is not an absolute URL.
    static std::string markedURL(std::string_view url);
    // Marks the file with the origin (and the referrer, when it is a URL).
    // False, with the system's error, when the origin is not a URL or the
    // file system keeps no such attributes (the file itself is untouched).
    static bool mark(const std::string& path, std::string_view originURL, std::string_view referrerURL = {},
                     Error* error = nullptr);
    // The file's mark; none for a file without one (or no file).
    static std::optional<FileOriginMark> read(const std::string& path);
};

} // namespace ns
