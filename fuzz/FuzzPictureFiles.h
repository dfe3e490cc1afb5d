#pragma once
// Files a fuzz target hands the module by path: a folder of the module's
// data folder with a small PNG picture (under the name given, whatever its
// extension) and a file that is no picture, "junk.gif".

#include "FuzzBytes.h"

#include "ns/FileManager.h"
#include "ns/ImageCodec.h"

#include <fstream>
#include <string>

namespace fuzzpictures {

struct PictureFolder {
    std::string folder;
    std::string folderName;
    std::string pictureName;
    std::string picture;
    std::string junk;

    // The picture, the file that is none, the folder, nothing, the picture
    // by a path through "..", or a path of any text.
    std::string anyPath(fuzzbytes::FuzzBytes& in) const
    {
        switch (in.byte() % 6) {
        case 0:
            return picture;
        case 1:
            return junk;
        case 2:
            return folder;
        case 3:
            return std::string();
        case 4:
            return folder + "/../" + folderName + "/" + pictureName;
        default:
            return in.text();
        }
    }
};

inline PictureFolder makePictureFolder(const std::string& folderName, const std::string& pictureName)
{
    PictureFolder made;
    made.folder = ns::FileManager::dataDirectory() + "/" + folderName;
    made.folderName = folderName;
    made.pictureName = pictureName;
    made.picture = made.folder + "/" + pictureName;
    made.junk = made.folder + "/junk.gif";
    ns::FileManager::defaultManager().createDirectory(made.folder, true);
    const std::string bytes = ns::ImageCodec::encodePNG(ns::PixelBuffer(3, 3, ns::Rgba{200, 90, 0, 255}));
    std::ofstream(made.picture, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream(made.junk, std::ios::binary | std::ios::trunc) << "not a picture";
    return made;
}

} // namespace fuzzpictures
