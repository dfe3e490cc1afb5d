#include "contacts/KXAvatarLoader.h"

#include "ns/Image.h"

#include <list>
#include <unordered_map>
#include <utility>

namespace {

constexpr const char* kAvatarLoaderDefaultImage = "Avatar_Default";

// Most recently used first.
struct AvatarCache {
    std::list<std::pair<std::string, ns::Ref<ns::Image>>> entries;
    std::unordered_map<std::string, decltype(entries)::iterator> index;
};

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
    if (auto found = cache.index.find(path); found != cache.index.end()) {
        cache.entries.splice(cache.entries.begin(), cache.entries, found->second);
        return found->second->second;
    }
    auto image = ns::Image::fromFile(path);
    if (!image || !image->isValid())
        return nullptr;
    cache.entries.emplace_front(path, image);
    cache.index[path] = cache.entries.begin();
    if (cache.entries.size() > kCacheCapacity) {
        cache.index.erase(cache.entries.back().first);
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
