#include "render/ImageRasterizer.h"

#include "render/PictureRenderer.h"

#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"

#include <cmath>

namespace render {

void ImageRasterizer::install()
{
    ns::Image::setRasterizer(&ImageRasterizer::rasterize);
}

std::optional<ns::PixelBuffer> ImageRasterizer::rasterize(const ns::Image& image)
{
    const ns::Size size = image.size();
    const int wide = int(std::ceil(size.width - 1e-9));
    const int high = int(std::ceil(size.height - 1e-9));
    if (!ns::ImageCodec::allowsSize(wide, high))
        return std::nullopt;
    // Drawn as a whole into an upright context, so the renderer applies the
    // image's own flippedness as it would anywhere else.
    auto context = ns::GraphicsContext::create(size, false);
    {
        ns::GraphicsContext::Scope scope(context);
        image.drawInRect(ns::Rect({0, 0}, size));
    }
    const Picture picture = PictureRenderer::render(context->ops(), size, 1.0, nullptr);
    if (picture.isEmpty())
        return std::nullopt;
    ns::PixelBuffer pixels(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Picture::Pixel p = picture.pixelAt(x, y);
            pixels.setPixel(x, y, {uint8_t(p.red), uint8_t(p.green), uint8_t(p.blue), uint8_t(p.alpha)});
        }
    return pixels;
}

namespace {

// Loading the renderer is what gives drawn images their pixels.
[[maybe_unused]] const bool kInstalledAtLoad = (ImageRasterizer::install(), true);

} // namespace

} // namespace render
