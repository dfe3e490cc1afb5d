// Feeds the meeting module's avatar loader the paths a meeting core may hand
// over (user slot 24): paths inside the avatar folder, outside it, with dot
// segments, and links placed in the folder that lead anywhere, to pictures
// whole, truncated or oversized. The input is a shape byte, the path text,
// then (after a 0x1F byte) the file's bytes. A picture is handed out only
// when the file it finally names lies inside the avatar folder and is of a
// usable size; everything else gives the default avatar.
#include "frame/entry/KXAvatarImageHelper.h"

#include "FuzzFiles.h"

#include "ns/Image.h"
#include "ns/Log.h"
#include "rnx/CFileName.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

void avatarPathCheck(bool ok)
{
    if (!ok)
        std::abort();
}

bool avatarPathInside(const std::filesystem::path& folder, const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(path, ec);
    if (ec)
        return false;
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    return end == folder.end() && at != target.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        fuzzfiles::dataFolder();
        ns::Log::setSink([](const ns::LogLine&) {});
        const std::string made = Rnx::CFileName::GetSpecialDirectory(KXAvatarImageHelper::kAvatarSpecialFolder, 1);
        std::filesystem::create_directories(made);
        std::filesystem::create_directories(fuzzfiles::dataFolder() + "/outside");
        return made;
    }();
    static const std::filesystem::path canonicalFolder = std::filesystem::canonical(folder);
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = bytes.find('\x1F');
    std::string text(bytes.substr(0, split));
    if (text.find('\0') != std::string::npos || text.size() > 200)
        return 0;
    const std::string_view file = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    const std::string inside = folder + "/avatar_fuzz";
    const std::string outside = fuzzfiles::dataFolder() + "/outside/picture";
    fuzzfiles::writeWholeFile(inside, file);
    fuzzfiles::writeWholeFile(outside, file);
    const std::string link = folder + "/avatar_link";
    std::error_code ec;
    std::filesystem::remove(link, ec);

    std::string path;
    switch (data[0] % 4) {
    case 0:  // relative to the folder, dot segments and all
        path = folder + "/" + text;
        break;
    case 1:  // relative to the outside folder
        path = fuzzfiles::dataFolder() + "/outside/" + text;
        break;
    case 2:  // a link in the folder to the inside or the outside picture, or to the text
        std::filesystem::create_symlink(text.empty() ? outside : (text[0] == 'i' ? inside : text), link, ec);
        path = link;
        break;
    default:
        path = text;
        break;
    }
    const ns::Ref<ns::Image> image = KXAvatarImageHelper::getRealAvatarByPath(path, true);
    if (image) {
        avatarPathCheck(avatarPathInside(canonicalFolder, path));
        avatarPathCheck(image->isValid() && KXAvatarImageHelper::isUsableAvatarSize(image->size()));
    }
    avatarPathCheck(KXAvatarImageHelper::getAvatarByPath(path, true) != nullptr || !image);
    return 0;
}
