#include "frame/entry/KXAvatarImageHelper.h"

#include "frame/entry/CCVConfUI.h"
#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/Image.h"
#include "rnx/CFileName.h"

#include <algorithm>
#include <filesystem>

namespace {

bool isSafeAvatarKey(const std::string& key)
{
    if (key.empty() || key.find("..") != std::string::npos)
        return false;
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// The file exists, is not larger than any picture may be, and its header
// declares a usable size.
bool avatarFileLooksUsable(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes > KXBundleHelper::kMaxPictureFileBytes)
        return false;
    return KXAvatarImageHelper::isValidImagePath(path);
}

// The file the path names once every link is followed, when that file lies
// inside the avatar folder (itself resolved); empty otherwise. The core hands
// over paths as data, so a path or a link may point anywhere.
std::string resolvedInsideAvatarFolder(const std::string& path)
{
    const std::string folder = Rnx::CFileName::GetSpecialDirectory(KXAvatarImageHelper::kAvatarSpecialFolder, 0);
    if (folder.empty())
        return {};
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::canonical(folder, ec);
    if (ec)
        return {};
    const std::filesystem::path target = std::filesystem::canonical(path, ec);
    if (ec)
        return {};
    const auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (baseEnd != base.end() || targetAt == target.end())
        return {};
    return target.string();
}

} // namespace

bool KXAvatarImageHelper::isUsableAvatarSize(ns::Size size)
{
    return size.width > 0 && size.width <= kMaxAvatarWidth && size.height > 0 && size.height <= kMaxAvatarHeight;
}

ns::Ref<ns::Image> KXAvatarImageHelper::defaultAvatar()
{
    return KXBundleHelper::resBundleImageForResource(kAvatarDefaultResource, kAvatarDefaultResourceType);
}

ns::Ref<ns::Image> KXAvatarImageHelper::getRealAvatarByPath(const std::string& path, bool hasDownloaded)
{
    if (path.empty() || !hasDownloaded)
        return {};
    // Only a picture in the avatar folder is shown; anything else gets the
    // default avatar.
    const std::string inside = resolvedInsideAvatarFolder(path);
    if (inside.empty() || !avatarFileLooksUsable(inside))
        return {};
    ns::Ref<ns::Image> image = KXBundleHelper::getAvatarByPath(inside);
    if (!image || !image->isValid() || !isUsableAvatarSize(image->size()))
        return {};
    return image;
}

ns::Ref<ns::Image> KXAvatarImageHelper::getAvatarByPath(const std::string& path, bool hasDownloaded)
{
    if (ns::Ref<ns::Image> image = getRealAvatarByPath(path, hasDownloaded))
        return image;
    return defaultAvatar();
}

std::string KXAvatarImageHelper::getUserAvatarPathByUser(int userId)
{
    CCVConfUI* confUI = GetConfUI();
    IRnxConfMgrAPI* api = confUI ? confUI->GetConfMgrAPI() : nullptr;
    if (!api)
        return {};
    IRnxUser* user = api->GetUserById(uint32_t(userId));
    if (!user)
        return {};
    return user->GetAvatarPath();
}

std::string KXAvatarImageHelper::getUserAvatarPath(const std::string& avatarKey)
{
    if (!isSafeAvatarKey(avatarKey))
        return {};
    const std::string folder = Rnx::CFileName::GetSpecialDirectory(kAvatarSpecialFolder, 0);
    if (folder.empty())
        return {};
    const std::string path = folder + kAvatarFilePrefix + avatarKey;
    // Belt and braces: the file must sit directly in the avatar folder.
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (normal.parent_path() != std::filesystem::path(folder).lexically_normal())
        return {};
    return path;
}

std::string KXAvatarImageHelper::getAvatarPathByUserID(int userId)
{
    IRnxConfMgrAPI* api = KXConfHelper::sharedConfHelper()->getConfAppAPI();
    if (!api || !api->GetUserList())
        return {};
    IRnxUser* user = api->GetUserById(uint32_t(userId));
    if (!user)
        return {};
    const std::string key = user->GetAvatarKey();
    if (key.empty())
        return {};
    return getUserAvatarPath(key);
}

bool KXAvatarImageHelper::isValidImagePath(const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec))
        return false;
    // An image that refers to the file: only its header is read.
    ns::Ref<ns::Image> image = ns::Image::fromFile(path);
    if (!image)
        return false;
    return isUsableAvatarSize(image->size()) && image->isValid();
}
