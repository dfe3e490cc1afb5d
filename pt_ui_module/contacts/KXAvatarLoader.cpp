#include "contacts/KXAvatarLoader.h"

#include "ns/Image.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace {

constexpr const char* kAvatarLoaderDefaultImage = "Avatar_Default";

// What a file was when its picture was read.
struct FileStamp {
    uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileStamp&) const = default;
};

struct CachedAvatar {
    std::string path;
    ns::Ref<ns::Image> image;
    FileStamp stamp;
};

// Most recently used first.
struct AvatarCache {
    std::list<CachedAvatar> entries;
    std::unordered_map<std::string, std::list<CachedAvatar>::iterator> index;

    void drop(const std::string& path)
    {
        const auto found = index.find(path);
        if (found == index.end())
            return;
        entries.erase(found->second);
        index.erase(found);
    }
};

bool stampOf(const std::string& path, FileStamp& stamp)
{
    std::error_code error;
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    stamp.modified = std::filesystem::last_write_time(path, error);
    return !error;
}

bool withinLimits(const ns::Image& image)
{
    const ns::Size size = image.size();
    return size.width > 0 && size.height > 0 && size.width <= KXAvatarLoader::kMaxWidth &&
           size.height <= KXAvatarLoader::kMaxHeight;
}

// Never destroyed at exit (windows closing while the process exits may
// still ask), but freed when the module terminates (releaseCache).
AvatarCache*& avatarCacheBox()
{
    static AvatarCache* cache = nullptr;
    return cache;
}

AvatarCache& avatarCache()
{
    auto*& cache = avatarCacheBox();
    if (!cache)
        cache = new AvatarCache();
    return *cache;
}

} // namespace

ns::Ref<ns::Image> KXAvatarLoader::imageWithPath(const std::string& path)
{
    if (path.empty())
        return nullptr;
    AvatarCache& cache = avatarCache();
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        cache.drop(path);
        return nullptr;
    }
    if (auto found = cache.index.find(path); found != cache.index.end()) {
        if (found->second->stamp == stamp) {
            cache.entries.splice(cache.entries.begin(), cache.entries, found->second);
            return found->second->image;
        }
        // The file changed since: read it again.
        cache.drop(path);
    }
    auto image = ns::Image::fromFile(path);
    if (!image || !image->isValid() || !withinLimits(*image))
        return nullptr;
    cache.entries.push_front({path, image, stamp});
    cache.index[path] = cache.entries.begin();
    if (cache.entries.size() > kCacheCapacity) {
        cache.index.erase(cache.entries.back().path);
        cache.entries.pop_back();
    }
    return image;
}

std::string KXAvatarLoader::defaultAvatarPath()
{
    return ns::Image::pathForImageNamed(kAvatarLoaderDefaultImage);
}

size_t KXAvatarLoader::cachedImageCount()
{
    return avatarCache().entries.size();
}

void KXAvatarLoader::releaseCache()
{
    delete std::exchange(avatarCacheBox(), nullptr);
}
