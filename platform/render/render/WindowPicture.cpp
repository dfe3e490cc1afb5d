#include "render/WindowPicture.h"

#include "render/PictureRenderer.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Window.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace render {

Picture WindowPicture::of(ns::Window& window, double scale)
{
    if (window.displayCount() == 0)
        window.display();
    const ns::GraphicsContext* store = window.backingStore();
    const ns::Size size = window.contentRectForFrameRect(window.frame()).size;
    auto background = ns::Color::windowBackgroundColor();
    static const std::vector<ns::DrawOp> nothing;
    return PictureRenderer::render(store ? store->ops() : nothing, size, scale == 2 ? 2 : 1, background.get());
}

bool WindowPicture::write(ns::Window& window, const std::string& path, double scale, std::string* error)
{
    const Picture picture = of(window, scale);
    if (picture.isEmpty()) {
        if (error)
            *error = "window " + std::to_string(window.windowNumber()) + " has no area to draw";
        return false;
    }
    return picture.writePNG(path, error);
}

std::string WindowPicture::fileName(long step, const ns::Window& window)
{
    std::string className;
    for (char c : window.className())
        className += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "%03ld-w%lld-", step, static_cast<long long>(window.windowNumber()));
    return prefix + className + ".png";
}

std::vector<std::string> WindowPicture::writeVisibleWindows(const std::string& dir, long step, double scale,
                                                            std::string* error)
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
    for (const auto& window : application->orderedWindows()) {
        if (!window || !window->isVisible())
            continue;
        const std::string path = (std::filesystem::path(dir) / fileName(step, *window)).string();
        if (!write(*window, path, scale, error))
            return written;
        written.push_back(path);
    }
    return written;
}

} // namespace render
