#pragma once
// KXAvatarImageHelper: where a participant's avatar picture is stored, whether
// a stored picture is usable, and the picture itself with the default avatar
// as fallback. Stateless; main thread only.
//
// Avatar files live in the common library's per-user folder (special folder
// 5) as "avatar_<key>", the key coming from the core. A key that could name
// another file (separators, dot segments, control characters) gives no
// path, and a path that would leave the folder is refused. A picture is
// usable when it is a valid image of width 1 to 4000 and height 1 to 2500;
// a file is checked (size on disk, then the size its header declares)
// before it is read into memory.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

inline constexpr const char kAvatarFilePrefix[] = "/avatar_";
inline constexpr const char kAvatarDefaultResource[] = "Avatar_Default";
inline constexpr const char kAvatarDefaultResourceType[] = "png";

class KXAvatarImageHelper {
public:
    static constexpr double kMaxAvatarWidth = 4000;
    static constexpr double kMaxAvatarHeight = 2500;
    static constexpr int kAvatarSpecialFolder = 5;

    // The picture when the path is set, the picture is downloaded, the file
    // (links followed) lies inside the avatar folder and is a usable
    // picture; else the default avatar.
    static ns::Ref<ns::Image> getAvatarByPath(const std::string& path, bool hasDownloaded);
    // The same checks; null instead of the default avatar.
    static ns::Ref<ns::Image> getRealAvatarByPath(const std::string& path, bool hasDownloaded);
    // The path the core gives for the user's avatar (user slot 24); empty
    // without the core, for an unknown user or an empty path.
    static std::string getUserAvatarPathByUser(int userId);
    // The avatar file path of a key; empty for an empty or unsafe key.
    static std::string getUserAvatarPath(const std::string& avatarKey);
    // The avatar file path of the user's key (user slot 47); empty without
    // the core or its user list, for an unknown user or an empty key.
    static std::string getAvatarPathByUserID(int userId);
    // YES when the file's header declares a usable picture.
    static bool isValidImagePath(const std::string& path);

    // Width and height within the usable range.
    static bool isUsableAvatarSize(ns::Size size);
    // The resource "Avatar_Default.png"; null when it is missing.
    static ns::Ref<ns::Image> defaultAvatar();
};
