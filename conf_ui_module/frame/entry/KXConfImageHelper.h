#pragma once
// KXConfImageHelper: named images of the meeting user interface, from the
// resource bundle.

#include "ns/Object.h"

#include <string>

namespace ns {
class Image;
}

inline constexpr const char kConfImageAvatarPhone[] = "avatar_phone";
inline constexpr const char kConfImageAvatarH323[] = "avatar_h323";
inline constexpr const char kConfImageAvatarDefault[] = "Avatar_Default";

class KXConfImageHelper {
public:
    // The named image; null when the bundle has none.
    static ns::Ref<ns::Image> getConfImage(const std::string& name);
};
