// What the live test asks of the display that xdotool and xwd do not do:
//   corvane_live_tool close WINDOW-ID
//       sends the window the window manager's close message
//       (WM_PROTOCOLS / WM_DELETE_WINDOW), as a close button does
//   corvane_live_tool compare SCREENSHOT.xwd PICTURE.png TOP TOLERANCE
//       compares an xwd screenshot of a window with the host's picture of
//       it from row TOP down (the rows above are the title line the window
//       manager draws); prints how many pixels a person would see differ
//       and exits 1 when more than one in a thousand do
//   corvane_live_tool png SCREENSHOT.xwd OUT.png
//       writes the screenshot as a PNG, for a person to look at
#include "render/Picture.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

int closeWindow(const char* id)
{
    char* end = nullptr;
    const unsigned long window = std::strtoul(id, &end, 0);
    if (!end || *end || window == 0) {
        std::fprintf(stderr, "corvane_live_tool: no window id: %s\n", id);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "corvane_live_tool: cannot open the display\n");
        return 2;
    }
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return failed ? 1 : 0;
}

// An xwd file: a header of 25 big-endian words, the window's name, the
// colour map, then the pixels row by row. Only the true-colour forms of 24
// and 32 bits a pixel that the X servers write are read.
bool readXwd(const char* path, render::Picture& picture, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t index) -> uint32_t {
        const size_t at = index * 4;
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               uint32_t(bytes[at + 3]);
    };
    if (bytes.size() < 100) {
        error = "not an xwd file";
        return false;
    }
    const uint32_t headerSize = word(0);
    const uint32_t width = word(4);
    const uint32_t height = word(5);
    const uint32_t byteOrder = word(7);
    const uint32_t bitsPerPixel = word(11);
    const uint32_t bytesPerLine = word(12);
    const uint32_t masks[3] = {word(14), word(15), word(16)};
    const uint32_t colours = word(19);
    if (word(1) != 7 || word(2) != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
        width > 32767 || height > 32767 || bytesPerLine < width * (bitsPerPixel / 8)) {
        error = "an xwd form this tool does not read";
        return false;
    }
    const uint64_t start = uint64_t(headerSize) + uint64_t(colours) * 12;
    if (start + uint64_t(bytesPerLine) * height > bytes.size()) {
        error = "the xwd file is cut short";
        return false;
    }
    auto component = [](uint32_t pixel, uint32_t mask) {
        if (!mask)
            return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const uint32_t value = (pixel & mask) >> shift;
        const uint32_t top = mask >> shift;
        return top ? value * 255 / top : 0u;
    };
    std::vector<uint32_t> pixels(size_t(width) * height);
    const size_t step = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = bytes.data() + start + size_t(y) * bytesPerLine + size_t(x) * step;
            uint32_t pixel = 0;
            for (size_t i = 0; i < step; ++i)
                pixel |= uint32_t(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (step - 1 - i));
            pixels[size_t(y) * width + x] = 0xff000000u | component(pixel, masks[0]) << 16 |
                                            component(pixel, masks[1]) << 8 | component(pixel, masks[2]);
        }
    }
    picture = render::Picture(int(width), int(height), std::move(pixels));
    return true;
}

int compare(const char* screenshotPath, const char* picturePath, const char* topText, const char* toleranceText)
{
    render::Picture screenshot;
    std::string error;
    if (!readXwd(screenshotPath, screenshot, error)) {
        std::fprintf(stderr, "corvane_live_tool: %s: %s\n", screenshotPath, error.c_str());
        return 2;
    }
    const render::Picture picture = render::Picture::readPNG(picturePath, &error);
    if (picture.isEmpty()) {
        std::fprintf(stderr, "corvane_live_tool: %s\n", error.c_str());
        return 2;
    }
    const int top = std::atoi(topText);
    const int tolerance = std::atoi(toleranceText);
    if (top < 0 || top >= picture.height()) {
        std::fprintf(stderr, "corvane_live_tool: no row %d in a picture of %d rows\n", top, picture.height());
        return 2;
    }
    std::vector<uint32_t> rows(picture.pixels().begin() + std::ptrdiff_t(top) * picture.width(),
                               picture.pixels().end());
    const render::Picture shown(picture.width(), picture.height() - top, std::move(rows));
    const size_t differences = shown.countPerceptualDifferences(screenshot, tolerance);
    const size_t total = size_t(shown.width()) * size_t(shown.height());
    std::printf("screenshot %dx%d, picture %dx%d from row %d: %zu of %zu pixels differ\n", screenshot.width(),
                screenshot.height(), shown.width(), shown.height(), top, differences, total);
    return differences * 1000 > total ? 1 : 0;
}

int toPng(const char* screenshotPath, const char* outPath)
{
    render::Picture screenshot;
    std::string error;
    if (!readXwd(screenshotPath, screenshot, error) || !screenshot.writePNG(outPath, &error)) {
        std::fprintf(stderr, "corvane_live_tool: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return closeWindow(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "png") == 0)
        return toPng(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "compare") == 0)
        return compare(argv[2], argv[3], argv[4], argv[5]);
    std::fprintf(stderr, "usage: corvane_live_tool close WINDOW-ID\n"
                         "       corvane_live_tool compare SCREENSHOT.xwd PICTURE.png TOP TOLERANCE\n"
                         "       corvane_live_tool png SCREENSHOT.xwd OUT.png\n");
    return 2;
}
