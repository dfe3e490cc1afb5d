#include "contacts/KXAvatarLoader.h"

#include "ns/Cache.h"
#include "ns/Image.h"

#include <utility>

namespace {

constexpr const char* kAvatarLoaderDefaultImage = "Avatar_Default";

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
    if (auto cached = std::dynamic_pointer_cast<ns::Image>(cache.objectForKey(path)))
        return cached;
    auto image = ns::Image::fromFile(path);
    if (!image || !image->isValid())
        return nullptr;
    cache.setObject(image, path);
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

size_t KXAvatarLoader::cachedImageCount()
{
    return avatarCache().count();
}

void KXAvatarLoader::releaseCache()
{
    delete std::exchange(avatarCacheBox(), nullptr);
}
