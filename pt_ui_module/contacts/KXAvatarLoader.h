#pragma once
// KXAvatarLoader: avatar images read from files, kept in a cache (ns::Cache)
// of the 200 most recently asked paths so that lists and windows showing
// the same people do not read their pictures again. A cached picture is served only
// while its file keeps its size and modification time, so a picture
// replaced in place shows. A file that cannot be read, and a picture with
// no area or larger than 4000 by 2500, give none and are not cached, so a
// picture downloaded later shows. Main thread only.

#include <cstddef>
#include <string>

#include "ns/Object.h"

namespace ns {
class Image;
}

class KXAvatarLoader {
public:
    static constexpr size_t kCacheCapacity = 200;
    static constexpr double kMaxWidth = 4000;
    static constexpr double kMaxHeight = 2500;

    // The picture at that path; null for an empty path, an unreadable file
    // or a picture outside the size limits.
    static ns::Ref<ns::Image> imageWithPath(const std::string& path);
    // The picture at that path, else the built-in one.
    static ns::Ref<ns::Image> normalImage(const std::string& path);
    // The built-in picture of a person without one.
    static std::string defaultAvatarPath();
    static ns::Ref<ns::Image> defaultAvatarImage();
    // The path when a file exists there; else (and for an empty path) the
    // empty string.
    static std::string resolveImagePath(const std::string& path);

    // How many pictures the cache holds.
    static size_t cachedImageCount();
    // Drops the cache; the module's termination.
    static void releaseCache();
    static void resetForTesting() { releaseCache(); }
};
