/*
 * Finds images and localized texts by passing the work to ns::Image and ns::Bundle, after checking
 * whatever could lead to a wrong file. Resource names are checked as single path components, and
 * picture files by kind, size and PNG header before an image is made.
 */
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Bundle.h"
#include "ns/Image.h"
#include "ns/ImageFolders.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Accepts one plain path component: "icon" passes, "../icon" fails on the slash. A NUL is refused
// because C path functions would end the name there.
bool bundleHelperNameStaysInFolder(const std::string& part)
{
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos &&
           part.find('\0') == std::string::npos;
}

} // namespace

ns::Ref<ns::Image> KXBundleHelper::getImageByName(const std::string& name)
{
    return ns::Image::named(name);
}

ns::Ref<ns::Image> KXBundleHelper::resBundleImageForResource(const std::string& name, const std::string& type)
{
    if (!bundleHelperNameStaysInFolder(name) || !bundleHelperNameStaysInFolder(type))
        return {};
    return ns::Image::fromFile(ns::pathForResourceImage(name, type));
}

std::string KXBundleHelper::resBundlePathForResource(const std::string& name, const std::string& type)
{
    if (!bundleHelperNameStaysInFolder(name) || !bundleHelperNameStaysInFolder(type))
        return {};
    return ns::pathForResourceImage(name, type);
}

ns::Ref<ns::Image> KXBundleHelper::getAvatarByPath(const std::string& path)
{
    // The error_code overloads report a failure here instead of throwing.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return {};
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // Checked before the read below, which takes in the whole file; exactly 16 MiB still passes.
    if (ec || size > kMaxPictureFileBytes)
        return {};
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0;
    int height = 0;
    if (!ns::Image::readPngSize(bytes, width, height))
        return {};
    return ns::Image::fromFile(path);
}

std::string KXBundleHelper::localizedString(const std::string& key)
{
    return ns::Bundle::mainBundle()->localizedString(key);
}

std::string KXBundleHelper::localizedString(const std::string& key, const std::string& value)
{
    return ns::Bundle::mainBundle()->localizedString(key, value);
}
