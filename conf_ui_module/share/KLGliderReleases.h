#pragma once
// KLGliderReleases: what the client knows, as shipped, about the helper that
// receives iPhone and iPad screens: the hosts its archive may be fetched
// from, and for each release the SHA-256 of its archive and of its
// executable. A download or an installed copy is trusted only when it
// matches the release of its version here; nothing downloaded is trusted on
// its own word.
//
// shipped() reads "glider/GliderReleases.json" of the main bundle's
// resources once; a damaged or missing file is logged and trusts nothing.
// The file is read defensively:
//   {"hosts": ["download.example"],
//    "releases": [{"version": "5.12.0", "archiveSHA256": "<64 hex>",
//                  "executableSHA256": "<64 hex>"}]}
// Entries with a missing field or a digest that is not 64 hexadecimal
// digits are left out. Main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KLGliderRelease {
    std::string version;
    std::string archiveSHA256;     // lower-case hex
    std::string executableSHA256;  // lower-case hex
};

class KLGliderReleases {
public:
    static constexpr const char* kResourceName = "GliderReleases";
    static constexpr const char* kResourceFolder = "glider";

    // The table shipped with the client, or the one a test put in place.
    static const KLGliderReleases& shipped();
    // Replaces the shipped table until called again with nullopt.
    static void setShippedForTesting(std::optional<KLGliderReleases> releases);

    // nullopt with the reason when text is not the object above.
    static std::optional<KLGliderReleases> parse(std::string_view text, std::string* error = nullptr);

    // The release of exactly that version; null when none is known.
    const KLGliderRelease* releaseForVersion(std::string_view version) const;
    // An https address (default port, no user part) on one of the hosts.
    bool isAllowedDownloadURL(std::string_view url) const;

    std::vector<std::string> hosts;  // lower case
    std::vector<KLGliderRelease> releases;
};
