/*
 * Serves avatar pictures by file path through one cache shared by the whole module, whose entries
 * carry the file's size and modification time. A request stamps the file first and compares that
 * with the cached stamp; it decodes and stores the picture only when they differ or nothing is
 * cached. The built-in picture takes the same route, so it is cached and checked like the others.
 * The cache is made by the first call that needs it, also after releaseCache, and no lock guards
 * it.
 */
#include "contacts/KXAvatarLoader.h"

#include "ns/Cache.h"
#include "ns/Image.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kAvatarLoaderDefaultImage = "Avatar_Default";

// What a file was when its picture was read.
struct FileStamp {
    uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileStamp&) const = default;
};

// A picture with the file it was read from, as the cache keeps it.
class CachedAvatar : public ns::Object {
public:
    CachedAvatar(ns::Ref<ns::Image> image, FileStamp stamp) : image(std::move(image)), stamp(stamp) {}
    ns::Ref<ns::Image> image;
    FileStamp stamp;
};

// On false the stamp may be half filled (size read, time not), so it counts only on true.
bool stampOf(const std::string& path, FileStamp& stamp)
{
    std::error_code error;
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    stamp.modified = std::filesystem::last_write_time(path, error);
    return !error;
}

// Both limits are inclusive and not swapped for upright pictures: 4000 by 2500 passes, 2500 by
// 4000 does not.
bool withinLimits(const ns::Image& image)
{
    const ns::Size size = image.size();
    return size.width > 0 && size.height > 0 && size.width <= KXAvatarLoader::kMaxWidth &&
           size.height <= KXAvatarLoader::kMaxHeight;
}

// Never destroyed at exit (windows closing while the process exits may
// still ask), but freed when the module terminates (releaseCache).
ns::Ref<ns::Cache>*& avatarCacheBox()
{
    static ns::Ref<ns::Cache>* cache = nullptr;
    return cache;
}

ns::Cache& avatarCache()
{
    auto*& box = avatarCacheBox();
    if (!box) {
        box = new ns::Ref<ns::Cache>(ns::make<ns::Cache>());
        (*box)->setName("KXAvatarLoader");
        (*box)->setCountLimit(KXAvatarLoader::kCacheCapacity);
    }
    return **box;
}

} // namespace

ns::Ref<ns::Image> KXAvatarLoader::imageWithPath(const std::string& path)
{
    if (path.empty())
        return nullptr;
    ns::Cache& cache = avatarCache();
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        cache.removeObjectForKey(path);
        return nullptr;
    }
    if (auto cached = std::dynamic_pointer_cast<CachedAvatar>(cache.objectForKey(path))) {
        if (cached->stamp == stamp)
            return cached->image;
        // The file changed since: read it again.
        cache.removeObjectForKey(path);
    }
    // The stamp was taken before this read, so a file replaced in between is stored with its old
    // stamp and the next request reads it again.
    auto image = ns::Image::fromFile(path);
    if (!image || !image->isValid() || !withinLimits(*image))
        return nullptr;
    cache.setObject(ns::make<CachedAvatar>(image, stamp), path);
    return image;
}

ns::Ref<ns::Image> KXAvatarLoader::normalImage(const std::string& path)
{
    if (auto image = imageWithPath(path))
        return image;
    return imageWithPath(defaultAvatarPath());
}

std::string KXAvatarLoader::defaultAvatarPath()
{
    return ns::Image::pathForImageNamed(kAvatarLoaderDefaultImage);
}

ns::Ref<ns::Image> KXAvatarLoader::defaultAvatarImage()
{
    return normalImage(defaultAvatarPath());
}

std::string KXAvatarLoader::resolveImagePath(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    return std::filesystem::exists(path, error) && !error ? path : std::string();
}

size_t KXAvatarLoader::cachedImageCount()
{
    return avatarCache().count();
}

void KXAvatarLoader::releaseCache()
{
    // The box is emptied before the delete, so a later request finds null and makes a new cache.
    delete std::exchange(avatarCacheBox(), nullptr);
}
