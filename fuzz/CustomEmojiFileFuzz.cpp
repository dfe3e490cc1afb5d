// Feeds the picker's check of a picture chosen as a custom emoji files of
// any bytes (PNG, JPEG and GIF headers declaring huge or zero sides, cut
// streams among them): the input is a shape byte (the file's name, the
// system version, and whether the file is stretched to the size limit or
// just past it), then the file's bytes. A file passes only when it decodes
// in full, holds at most the limit and, from 10.15 on, is under 1500 points
// a side; a file past the limit is always the size alert; an empty one is
// never taken; the same file gets the same answer twice.
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"

#include "FuzzFiles.h"

#include "ns/Image.h"
#include "ns/Log.h"
#include "ns/ProcessInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

void customEmojiFileCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        ns::Log::setSink([](const ns::LogLine&) {});
        return fuzzfiles::dataFolder();
    }();
    if (size == 0)
        return 0;
    using Picker = KLChatEmojiWindowController;
    constexpr uintmax_t kLimit = KLCustomEmojiMgr::kCustomEmojiMaxFileBytes;
    const uint8_t shape = data[0];
    // The name must not decide anything the contents do not.
    static const char* const kNames[] = {"a.png", "a.jpg", "a.gif", "a.tiff"};
    const std::string path = folder + "/" + kNames[shape & 3];
    const bool newer = (shape >> 2) & 1;
    ns::ProcessInfo::processInfo().setOperatingSystemVersion(newer ? ns::OperatingSystemVersion{10, 15, 0}
                                                                   : ns::OperatingSystemVersion{10, 14, 0});
    fuzzfiles::writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    // Stretched with zeros (sparse): to the limit, or a byte past it.
    const unsigned stretch = (shape >> 3) & 7;
    if (stretch == 6 && size - 1 < kLimit)
        std::filesystem::resize_file(path, kLimit);
    else if (stretch == 7)
        std::filesystem::resize_file(path, kLimit + 1);
    const uintmax_t bytes = std::filesystem::file_size(path);

    const std::string answer = Picker::checkCustomEmojiFile(path);
    customEmojiFileCheck(Picker::checkCustomEmojiFile(path) == answer);
    if (bytes > kLimit)
        customEmojiFileCheck(answer == Picker::kTooLarge);
    if (bytes == 0)
        customEmojiFileCheck(!answer.empty() && answer != Picker::kTooLarge);
    if (answer.empty()) {
        const ns::Ref<ns::Image> picture = ns::Image::fromFile(path);
        customEmojiFileCheck(picture && picture->frames());
        if (newer)
            customEmojiFileCheck(picture->size().width < Picker::kCustomEmojiMaxSide &&
                                 picture->size().height < Picker::kCustomEmojiMaxSide);
    }
    return 0;
}
