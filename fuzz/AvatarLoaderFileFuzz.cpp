// Feeds the contacts' avatar loader picture files of any bytes (PNG, JPEG
// and GIF headers declaring hostile sizes among them): the input is a
// shape byte (which name the file gets), then the file's bytes. A picture
// handed out has an area and lies within 4000 by 2500; none is cached
// after a refusal; an unchanged file gives the same picture again, and a
// refused one stays refused.
#include "contacts/KXAvatarLoader.h"

#include "FuzzFiles.h"

#include "ns/Image.h"
#include "ns/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void avatarLoaderCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        ns::Log::setSink([](const ns::LogLine&) {});
        return fuzzfiles::dataFolder();
    }();
    if (size == 0)
        return 0;
    // The name's extension must not decide anything: the contents do.
    static const char* const kNames[] = {"a.png", "a.jpg", "a.gif", "a", "a.tiff"};
    const std::string path = folder + "/" + kNames[data[0] % 5];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    KXAvatarLoader::releaseCache();
    fuzzfiles::writeWholeFile(path, bytes);

    ns::Ref<ns::Image> picture = KXAvatarLoader::imageWithPath(path);
    if (!picture) {
        avatarLoaderCheck(KXAvatarLoader::cachedImageCount() == 0);
        avatarLoaderCheck(KXAvatarLoader::imageWithPath(path) == nullptr);
        return 0;
    }
    const ns::Size shown = picture->size();
    avatarLoaderCheck(shown.width > 0 && shown.height > 0);
    avatarLoaderCheck(shown.width <= KXAvatarLoader::kMaxWidth && shown.height <= KXAvatarLoader::kMaxHeight);
    avatarLoaderCheck(KXAvatarLoader::cachedImageCount() == 1);
    avatarLoaderCheck(KXAvatarLoader::imageWithPath(path) == picture);
    return 0;
}
