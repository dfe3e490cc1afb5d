#pragma once
// KXBundleHelper: the images of the resource bundle and pictures loaded from
// files, for both modules. Stateless; named images are cached by ns::Image.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}

class KXBundleHelper {
public:
    // Files larger than this are never read into memory as pictures.
    static constexpr uintmax_t kMaxPictureFileBytes = 16u * 1024 * 1024;

    // A named image of the resource folder ("<name>.png" or "@2x"); null when
    // there is none.
    static ns::Ref<ns::Image> getImageByName(const std::string& name);
    // The resource file "<name>.<type>"; null when it is missing, unreadable
    // or when the name or type would leave the resource folder.
    static ns::Ref<ns::Image> resBundleImageForResource(const std::string& name, const std::string& type);
    // The path of the resource image file; empty for a name that leaves the
    // resource folder. The file need not exist.
    static std::string resBundlePathForResource(const std::string& name, const std::string& type);
    // The picture at `path`, read into memory; null when the file is missing,
    // larger than kMaxPictureFileBytes or not a picture.
    static ns::Ref<ns::Image> getAvatarByPath(const std::string& path);

    // The user's-language text of a key of the main bundle's default table;
    // value (when not empty) or else the key itself when no table has it.
    static std::string localizedString(const std::string& key);
    static std::string localizedString(const std::string& key, const std::string& value);
    // Called when a meeting's user interface goes. Least form: the helper
    // keeps nothing of its own that a meeting filled.
    static void cleanUp() {}
};
