#pragma once
// ns::ConfinedRemover removes files and folders named by exact absolute
// paths, and only inside this product's own folders: its application
// support, caches, preferences and logs (FileManager's special directories).
//
// Each path is taken as given: it must be absolute and plain (no "." or ".."
// component), and lie in one of those folders or be one of them. It is then
// walked one component at a time from that folder without following any
// link, so neither a link inside the folders nor one put there between the
// check and the removal can lead the removal elsewhere; a path through a link
// is refused. The last component is removed itself: a link (never its
// target), a file, or a folder with everything in it, links inside again
// removed and never followed. Paths are arguments, never text for a shell.
//
// It has no state: the calls may be made from any thread.

#include "ns/Error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

inline constexpr std::string_view kConfinedRemovalErrorDomain = "CorvaneConfinedRemovalErrorDomain";

// Codes of kConfinedRemovalErrorDomain: why a path was refused.
enum class RemovalRefusal : int64_t {
    NotAbsolute = 1,
    NotPlain = 2,          // a "." or ".." component
    OutsideAllowed = 3,    // not in one of the product's folders
    ThroughLink = 4,       // a folder on the way is a link
};

enum class RemovalOutcome { Removed, Missing, Refused, Failed };

struct RemovalResult {
    std::string path;  // as given
    RemovalOutcome outcome = RemovalOutcome::Missing;
    Error error;       // why, for Refused (this domain) and Failed (POSIX)
};

struct RemovalReport {
    std::vector<RemovalResult> results;  // one per path, in the order given

    // The paths removed, in order.
    std::vector<std::string> removed() const;
    // The paths refused or failed: what may still be there.
    std::vector<std::string> remaining() const;
};

class ConfinedRemover {
public:
    // The folders removal is confined to, as FileManager names them.
    static std::vector<std::string> allowedRoots();

    // Removes each path in turn (a missing one is reported, not an error) and
    // says what became of each.
    static RemovalReport removeItems(const std::vector<std::string>& paths);
};

} // namespace ns
