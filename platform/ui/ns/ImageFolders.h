#pragma once
// Where named images are read from besides the resource folder
// (ns::Image::resourceDirectory()): the build draws the icon table
// (resources/icons/icons.txt) into a folder of its own, which the named
// image look-up reads after the resource folder unless a folder was set in
// code with ns::Image::setResourceDirectory().

#include <string>
#include <string_view>

namespace ns {

// The folder the build draws the icon table's images into.
const char* generatedImagesDir();

// "<name>.<type>" in the resource folder, else in the generated images (as
// ns::Image::named() looks), else the resource folder's path for it.
std::string pathForResourceImage(std::string_view name, std::string_view type);

} // namespace ns
