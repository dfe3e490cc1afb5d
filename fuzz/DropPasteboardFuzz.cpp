// Feeds arbitrary bytes as the data of every type a drop's pasteboard can
// carry, as another application could put there, and reads it as a
// destination does: file paths (each absolute, free of NULs and of "." or
// ".." parts), URLs, text and images (decoded by the codecs or refused).
#include "ns/Image.h"
#include "ns/Pasteboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ns::Pasteboard board("fuzz drop");
    const ns::Data bytes(data, data + size);
    ns::PasteboardItem item;
    for (const char* type : {ns::PasteboardTypeFileURL, ns::PasteboardTypeURL, ns::PasteboardTypeString,
                             ns::PasteboardTypePNG, ns::PasteboardTypeTIFF, ns::PasteboardTypeJPEG,
                             ns::PasteboardTypeFilePromise})
        item.set(type, bytes);
    board.writeItems({item});
    for (const std::string& path : board.readFilePaths()) {
        if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
            std::abort();
        if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos ||
            path.ends_with("/..") || path.ends_with("/."))
            std::abort();
    }
    (void)board.readURLs();
    (void)board.stringForType();
    (void)board.readImage();
    return 0;
}
