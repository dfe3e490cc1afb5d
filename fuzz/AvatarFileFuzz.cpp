// Feeds the avatar key the meeting core names a participant's picture by
// and the bytes of the picture file to the meeting module's avatar file
// wrappers: the key becomes a path in the avatar folder, the file is
// checked (size on disk, then the size its header declares) and read. The
// input is the key, then (after a 0x1F byte) the file. A path never leaves
// the avatar folder, and a picture handed out is one of a usable size.
#include "frame/entry/KXAvatarImageHelper.h"

#include "FuzzFiles.h"

#include "ns/Image.h"
#include "ns/Log.h"
#include "rnx/CFileName.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

void avatarCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        fuzzfiles::dataFolder();
        ns::Log::setSink([](const ns::LogLine&) {});
        const std::string made = Rnx::CFileName::GetSpecialDirectory(KXAvatarImageHelper::kAvatarSpecialFolder, 1);
        std::filesystem::create_directories(made);
        return made;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\x1F');
    const std::string key(bytes.substr(0, split));
    const std::string_view file = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);

    const std::string keyPath = KXAvatarImageHelper::getUserAvatarPath(key);
    if (!keyPath.empty()) {
        avatarCheck(keyPath == folder + kAvatarFilePrefix + key);
        const std::filesystem::path normal = std::filesystem::path(keyPath).lexically_normal();
        avatarCheck(normal.parent_path() == std::filesystem::path(folder).lexically_normal());
    }

    // The picture itself, under a fixed safe key.
    const std::string path = KXAvatarImageHelper::getUserAvatarPath("fuzz");
    avatarCheck(!path.empty());
    fuzzfiles::writeWholeFile(path, file);
    const bool valid = KXAvatarImageHelper::isValidImagePath(path);
    if (const ns::Ref<ns::Image> image = KXAvatarImageHelper::getRealAvatarByPath(path, true)) {
        avatarCheck(valid && image->isValid());
        avatarCheck(KXAvatarImageHelper::isUsableAvatarSize(image->size()));
    }
    avatarCheck(!KXAvatarImageHelper::getRealAvatarByPath(path, false));
    return 0;
}
