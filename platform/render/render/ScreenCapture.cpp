/*
 * Captures a single window or a whole display by compositing flat colours and rendered window
 * content onto one pixel canvas. Both entry points settle the scale, check that the area fits,
 * allocate the canvas and hand each window to the same drawing path, which works in global
 * top-left coordinates relative to the canvas origin. Windows of this application are drawn from
 * their live content, others as plain grey blocks. A refusal is an empty picture plus an optional
 * message. At load, an adapter that turns these pictures into ns::Image is registered with
 * ns::WindowList.
 */
#include "render/ScreenCapture.h"

#include "render/WindowPicture.h"

#include "ns/Application.h"
#include "ns/Image.h"
#include "ns/PixelBuffer.h"
#include "ns/Window.h"
#include "ns/WindowList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

namespace {

// Pixels are 0xAARRGGBB. These colours have full alpha, so their premultiplied and plain forms are
// the same.
constexpr uint32_t kDesktop = 0xFF3A4A5Cu;
constexpr uint32_t kTitleBar = 0xFFE3E3E3u;
constexpr uint32_t kOtherWindow = 0xFFB8B8B8u;
// Beyond this a capture is refused rather than allocated.
constexpr double kMaxSide = 16384;

// Only exactly 2 gives 2; 1.5, 3, 0 or NaN all become 1. Applying it twice changes nothing, which
// lets captureImage and the functions it calls both do so.
double usableScale(double scale)
{
    return scale == 2 ? 2 : 1;
}

// Premultiplied pixels in row-major order, top row first. The dimensions must not be negative,
// since they are converted to size_t for the allocation.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

    // Replaces what is there instead of blending, so the colour's alpha is stored as given.
    void fill(int x, int y, int w, int h, uint32_t colour)
    {
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
        for (int row = y0; row < y1; ++row)
            std::fill(pixels.begin() + ptrdiff_t(row) * width + x0, pixels.begin() + ptrdiff_t(row) * width + x1,
                      colour);
    }

    // Source-over with premultiplied pixels.
    void draw(const Picture& picture, int x, int y)
    {
        for (int row = 0; row < picture.height(); ++row) {
            const int ty = y + row;
            if (ty < 0 || ty >= height)
                continue;
            for (int col = 0; col < picture.width(); ++col) {
                const int tx = x + col;
                if (tx < 0 || tx >= width)
                    continue;
                const uint32_t s = picture.pixels()[size_t(row) * size_t(picture.width()) + size_t(col)];
                uint32_t& d = pixels[size_t(ty) * size_t(width) + size_t(tx)];
                // Adding 127 before dividing by 255 rounds to nearest. Half-transparent red
                // 0x80800000 over opaque white has inverse 127: red is 128 + 127 = 255, green 0 +
                // 127 = 127, alpha 128 + 127 = 255, giving 0xFFFF7F7F.
                const uint32_t inverse = 255 - (s >> 24);
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const uint32_t sc = (s >> shift) & 0xFF;
                    const uint32_t dc = (d >> shift) & 0xFF;
                    out |= std::min<uint32_t>(255, sc + (dc * inverse + 127) / 255) << shift;
                }
                d = out;
            }
        }
    }

    // Moves the pixels out, so this must be the last use of the canvas.
    Picture take() { return Picture(width, height, std::move(pixels)); }
};

struct Entry {
    uint32_t number = 0;
    ns::Rect bounds;  // global, top-left origin
    bool onScreen = false;
    double alpha = 1;
};

// Writes to out only on success; a window without a readable bounds rectangle counts as not found.
// A missing alpha means opaque, and one outside 0 to 1 is clamped.
bool findEntry(uint32_t number, Entry& out)
{
    const ns::Array described = ns::WindowList::createDescriptionFromArray({number});
    if (described.empty() || !described.front().isDict())
        return false;
    const ns::Value& d = described.front();
    auto rect = ns::WindowList::rectFromDictionaryRepresentation(d[ns::kCGWindowBounds]);
    if (!rect)
        return false;
    out.number = number;
    out.bounds = *rect;
    out.onScreen = d[ns::kCGWindowIsOnscreen].toBool();
    out.alpha = d[ns::kCGWindowAlpha].isNumber() ? std::clamp(d[ns::kCGWindowAlpha].toDouble(), 0.0, 1.0) : 1.0;
    return true;
}

// Null when there is no application object yet or it has no window of this number. Callers also
// use that as the test for a window belonging to someone else.
ns::Window* ownWindow(uint32_t number)
{
    auto* application = ns::Application::sharedIfExists();
    return application ? application->windowWithWindowNumber(number) : nullptr;
}

// The limit applies to pixels, not points: 8192 points pass at scale 2, 8193 do not. NaN sizes
// fail the comparisons and are refused too.
bool fits(const ns::Rect& area, double scale)
{
    return area.size.width > 0 && area.size.height > 0 && area.size.width * scale <= kMaxSide &&
           area.size.height * scale <= kMaxSide;
}

void drawOpaqueWindow(Canvas& canvas, const Entry& entry, ns::Point origin, double scale);

// Draws the window whose global frame is entry.bounds onto the canvas whose
// top left is at `origin` (global), as translucent as the window is.
void drawWindow(Canvas& canvas, const Entry& entry, ns::Point origin, double scale)
{
    // Opaque windows skip the temporary canvas and go straight to the target.
    if (entry.alpha >= 1) {
        drawOpaqueWindow(canvas, entry, origin, scale);
        return;
    }
    const int w = int(std::lround(entry.bounds.size.width * scale));
    const int h = int(std::lround(entry.bounds.size.height * scale));
    // The window is flattened on its own first. Fading the title bar colour and the content
    // separately would let the bar show through the content. Passing the window's own origin
    // places it at 0, 0 here.
    Canvas alone(w, h, 0);
    drawOpaqueWindow(alone, entry, entry.bounds.origin, scale);
    // Premultiplied: every component scales with the opacity.
    for (uint32_t& pixel : alone.pixels) {
        uint32_t out = 0;
        // At alpha 0.5 the title bar colour 0xFFE3E3E3 becomes 0x80727272: 255 gives 128 and 227
        // gives 114.
        for (int shift = 0; shift < 32; shift += 8)
            out |= uint32_t(std::lround(((pixel >> shift) & 0xFF) * entry.alpha)) << shift;
        pixel = out;
    }
    canvas.draw(alone.take(), int(std::lround((entry.bounds.origin.x - origin.x) * scale)),
                int(std::lround((entry.bounds.origin.y - origin.y) * scale)));
}

void drawOpaqueWindow(Canvas& canvas, const Entry& entry, ns::Point origin, double scale)
{
    const int x = int(std::lround((entry.bounds.origin.x - origin.x) * scale));
    const int y = int(std::lround((entry.bounds.origin.y - origin.y) * scale));
    const int w = int(std::lround(entry.bounds.size.width * scale));
    const int h = int(std::lround(entry.bounds.size.height * scale));
    ns::Window* window = ownWindow(entry.number);
    if (!window) {
        canvas.fill(x, y, w, h, kOtherWindow);
        return;
    }
    // Fills the whole frame, not just a strip; the content drawn next covers its part and leaves
    // the bar visible.
    canvas.fill(x, y, w, h, kTitleBar);
    // Window frames have a bottom-left origin, so the content rectangle is flipped into the
    // top-left space that entry.bounds and origin use.
    const ns::Rect content = ns::WindowList::flipToGlobal(window->contentRectForFrameRect(window->frame()));
    canvas.draw(WindowPicture::of(*window, scale), int(std::lround((content.origin.x - origin.x) * scale)),
                int(std::lround((content.origin.y - origin.y) * scale)));
}

// Accepts a null error, for callers that only look at whether the picture is empty.
Picture refuse(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return {};
}

} // namespace

Picture ScreenCapture::windowImage(uint32_t windowNumber, double scale, std::string* error)
{
    scale = usableScale(scale);
    Entry entry;
    if (!findEntry(windowNumber, entry))
        return refuse(error, "no window " + std::to_string(windowNumber));
    if (!entry.onScreen)
        return refuse(error, "window " + std::to_string(windowNumber) + " is not on screen");
    // Permission matters only for windows of others; the application may capture its own without
    // it.
    if (!ownWindow(windowNumber) && !ns::WindowList::preflightScreenCaptureAccess())
        return refuse(error, "no screen-recording permission for window " + std::to_string(windowNumber));
    // Must come before the canvas is made, as it bounds the allocation.
    if (!fits(entry.bounds, scale))
        return refuse(error, "window " + std::to_string(windowNumber) + " has no usable size");
    // Starts fully transparent, so a translucent window keeps its alpha in the result.
    Canvas canvas(int(std::lround(entry.bounds.size.width * scale)), int(std::lround(entry.bounds.size.height * scale)),
                  0);
    drawWindow(canvas, entry, entry.bounds.origin, scale);
    return canvas.take();
}

Picture ScreenCapture::displayImage(uint32_t displayID, double scale, std::string* error)
{
    scale = usableScale(scale);
    const ns::Rect display = ns::WindowList::displayBounds(displayID);
    // Empty bounds and bounds beyond kMaxSide give the same message.
    if (!fits(display, scale))
        return refuse(error, "no display " + std::to_string(displayID));
    Canvas canvas(int(std::lround(display.size.width * scale)), int(std::lround(display.size.height * scale)),
                  kDesktop);
    const bool othersAllowed = ns::WindowList::preflightScreenCaptureAccess();
    std::vector<uint32_t> captured = ns::WindowList::windowsCapturedOnDisplay(displayID);
    // Front to back in the list; painted back to front.
    for (auto it = captured.rbegin(); it != captured.rend(); ++it) {
        Entry entry;
        // A window that can no longer be described is left out; the capture goes on.
        if (!findEntry(*it, entry))
            continue;
        // Without permission, windows of others are omitted and whatever lies behind them shows,
        // whereas windowImage refuses outright.
        if (!othersAllowed && !ownWindow(*it))
            continue;
        drawWindow(canvas, entry, display.origin, scale);
    }
    return canvas.take();
}

namespace {

// Gives a null reference for an empty picture, which is how a refusal reaches the caller. The size
// is set in points: 400 x 300 pixels at scale 2 become 200 x 150.
ns::Ref<ns::Image> imageOfPicture(const Picture& picture, double scale)
{
    if (picture.isEmpty())
        return {};
    ns::PixelBuffer pixels(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Picture::Pixel p = picture.pixelAt(x, y);
            pixels.setPixel(x, y, {uint8_t(p.red), uint8_t(p.green), uint8_t(p.blue), uint8_t(p.alpha)});
        }
    auto image = ns::Image::withPixels(std::move(pixels));
    if (image)
        image->setSize(ns::Size{picture.width() / scale, picture.height() / scale});
    return image;
}

ns::Ref<ns::Image> captureImage(ns::WindowList::ImageSubject subject, uint32_t number, double scale,
                                std::string* error)
{
    // Settled here as well because imageOfPicture must divide by the scale actually drawn, not the
    // one asked for.
    scale = usableScale(scale);
    const Picture picture = subject == ns::WindowList::ImageSubject::Window
                                ? ScreenCapture::windowImage(number, scale, error)
                                : ScreenCapture::displayImage(number, scale, error);
    return imageOfPicture(picture, scale);
}

// Loading the renderer is what gives the window server its images.
[[maybe_unused]] const bool kCapturerInstalledAtLoad = (ns::WindowList::setImageCapturer(&captureImage), true);

} // namespace

} // namespace render
