/*
 * Renders a window's recorded drawing operations into an image and saves such images as PNG files.
 * of() does the rendering: it settles the scale, records the title bar into a context of its own,
 * then hands that and the window's backing store to PictureRenderer as two layers. write() and
 * writeVisibleWindows() both go through of() and take an empty picture as failure, with the reason
 * in a string.
 */
#include "render/WindowPicture.h"

#include "render/PictureRenderer.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Log.h"
#include "ns/Window.h"
#include "ns/WindowTitleBar.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

namespace render {

namespace {

std::string windowPictureName(const ns::Window& window)
{
    return "window " + std::to_string(window.windowNumber());
}

std::string windowPictureSize(ns::Size size)
{
    char text[64];
    std::snprintf(text, sizeof text, "%gx%g", size.width, size.height);
    return text;
}

} // namespace

Picture WindowPicture::of(ns::Window& window, double scale, std::string* error)
{
    // Must come before backingStore() is read below. Asking for a picture can therefore run the
    // window's own drawing.
    if (window.displayCount() == 0)
        window.display();
    scale = scale == 2 ? 2 : 1;
    const ns::Size frame = window.frame().size;
    const ns::Size pixels = PictureRenderer::pixelSize(frame, scale);
    if (pixels.width <= 0 || pixels.height <= 0) {
        if (error)
            *error = windowPictureName(window) + " has no area to draw (" + windowPictureSize(frame)
                + " points): no picture";
        return {};
    }
    // Lowered when either side is too long, and the tighter side decides: were the limit 1000, a
    // 4000 by 500 frame would give min(0.25, 2) = 0.25.
    double drawn = scale;
    const double limit = PictureRenderer::kMaxSide;
    if (pixels.width > limit || pixels.height > limit) {
        drawn = std::min(limit / frame.width, limit / frame.height);
        // The division is inexact, so pixelSize() may still land above the limit; the scale
        // shrinks by a billionth per pass until both sides fit.
        while (drawn > 0 && (PictureRenderer::pixelSize(frame, drawn).width > limit
                             || PictureRenderer::pixelSize(frame, drawn).height > limit))
            drawn *= 1 - 1e-9;
        char line[200];
        std::snprintf(line, sizeof line, "%s of %s points is beyond %d pixels at scale %g: drawn at scale %.4g",
                      windowPictureName(window).c_str(), windowPictureSize(frame).c_str(), PictureRenderer::kMaxSide,
                      scale, drawn);
        ns::Log::write(ns::LogSeverity::Warning, "render", line);
    }

    auto bar = ns::GraphicsContext::create(frame);
    {
        ns::GraphicsContext::Scope scope(bar);
        ns::WindowTitleBar::draw(window);
    }
    // The layers point at operation lists held elsewhere: bar must live until rendering is done,
    // and a window with no store gets the static empty list in place of null.
    const ns::GraphicsContext* store = window.backingStore();
    static const std::vector<ns::DrawOp> nothing;
    const std::vector<PictureRenderer::Layer> layers = {
        {store ? &store->ops() : &nothing, ns::WindowTitleBar::contentRect(window)},
        {&bar->ops(), ns::Rect(ns::Point(), frame)},
    };
    auto background = window.backgroundColor();
    std::string reason;
    Picture picture = PictureRenderer::renderLayers(layers, frame, drawn, background.get(), &reason);
    if (picture.isEmpty() && error)
        *error = windowPictureName(window) + ": " + reason;
    return picture;
}

bool WindowPicture::write(ns::Window& window, const std::string& path, double scale, std::string* error)
{
    const Picture picture = of(window, scale, error);
    if (picture.isEmpty())
        return false;
    return picture.writePNG(path, error);
}

// Step 7, class "My::View" and repeat 2 give "007-My__View-2.png". The cast matters because
// isalnum() is undefined for negative char values.
std::string WindowPicture::fileName(long step, const ns::Window& window, int repeat)
{
    std::string className;
    for (char c : window.className())
        className += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%03ld-", step);
    return prefix + className + (repeat > 1 ? "-" + std::to_string(repeat) : "") + ".png";
}

std::vector<std::string> WindowPicture::writeVisibleWindows(const std::string& dir, long step, double scale,
                                                            std::string* error, std::vector<std::string>* skipped)
{
    std::vector<std::string> written;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error)
            *error = "cannot make the folder " + dir + ": " + ec.message();
        return written;
    }
    auto* application = ns::Application::sharedIfExists();
    if (!application)
        return written;
    std::map<std::string, int> seen;
    for (const auto& window : application->orderedWindows()) {
        if (!window || !window->isVisible())
            continue;
        std::string reason;
        const Picture picture = of(*window, scale, &reason);
        if (picture.isEmpty()) {
            // Measures again to tell why the picture is empty: no area skips this window alone,
            // while another cause ends the save and returns the paths written so far.
            const ns::Size pixels = PictureRenderer::pixelSize(window->frame().size, scale);
            if (pixels.width <= 0 || pixels.height <= 0) {
                if (skipped)
                    skipped->push_back(reason);
                continue;
            }
            if (error)
                *error = reason;
            return written;
        }
        // Counted after the picture succeeds, so skipped windows use up no number. The first of a
        // class gets 1, hence no suffix.
        const int repeat = ++seen[window->className()];
        const std::string path = (std::filesystem::path(dir) / fileName(step, *window, repeat)).string();
        if (!picture.writePNG(path, error))
            return written;
        written.push_back(path);
    }
    return written;
}

} // namespace render
