// KLScreenshot: takes a picture of the whole screen of $DISPLAY and hands
// it to the chat that asked, on the channel the module gave it (see
// KLScreenshotChannel.h). With "launchFromHotkey" nobody waits: the
// picture goes nowhere and the program only checks that it could take one.
//
// Exit status: 0 answered (a picture or a failure), 2 a bad argument.
#include "chats/screenshot/KLScreenshotChannel.h"

#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The root window of the default screen as a PNG file; empty when there is
// no display or the picture cannot be read.
std::string captureScreen()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return {};
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    std::string png;
    if (screens.rem && screens.data) {
        const xcb_screen_t* screen = screens.data;
        const int width = screen->width_in_pixels;
        const int height = screen->height_in_pixels;
        xcb_get_image_cookie_t cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                                      uint16_t(width), uint16_t(height), ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
        // 24- and 32-bit visuals come as 4 bytes a pixel, blue first.
        if (reply && (reply->depth == 24 || reply->depth == 32) && width > 0 && height > 0 &&
            ns::ImageCodec::allowsSize(width, height)) {
            const uint8_t* data = xcb_get_image_data(reply);
            const int length = xcb_get_image_data_length(reply);
            if (length >= width * height * 4) {
                ns::PixelBuffer pixels(width, height);
                std::vector<uint8_t>& out = pixels.bytes();
                for (size_t p = 0; p < size_t(width) * size_t(height); ++p) {
                    out[p * 4 + 0] = data[p * 4 + 2];
                    out[p * 4 + 1] = data[p * 4 + 1];
                    out[p * 4 + 2] = data[p * 4 + 0];
                    out[p * 4 + 3] = 255;
                }
                png = ns::ImageCodec::encodePNG(pixels);
            }
        }
        std::free(reply);
    }
    xcb_disconnect(connection);
    return png;
}

bool sendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: KLScreenshot <descriptor>:<token> | %s\n", KLScreenshotChannel::kHotkeyArgument);
        return 2;
    }
    const std::string argument = argv[1];
    if (argument == KLScreenshotChannel::kHotkeyArgument)
        return captureScreen().empty() ? 1 : 0;
    const auto channel = KLScreenshotChannel::parseArgument(argument);
    if (!channel) {
        std::fprintf(stderr, "KLScreenshot: not a channel: the argument is <descriptor>:<token>\n");
        return 2;
    }
    const auto& [fd, token] = *channel;
    const std::string picture = captureScreen();
    const bool fits = !picture.empty() && picture.size() <= KLScreenshotChannel::kMaxPictureBytes;
    const std::string message =
        fits ? KLScreenshotChannel::frameSucceeded(token, picture) : KLScreenshotChannel::frameFailed(token);
    const bool sent = sendAll(fd, message);
    ::close(fd);
    return sent ? 0 : 1;
}
