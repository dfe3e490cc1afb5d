#pragma once
// An image as drawing code sees it: a size in points, a name, a template
// flag, and what it shows: a PNG file (only its size is read), a drawing
// handler's or lockFocus' recorded ops, a tinted copy of another image, or
// nothing (blank). Drawing an image records an image op in the current
// graphics context; the op carries the image's own recording as nested ops,
// so tests can see what a drawn image contains.
//
// Named images: named() looks in the resource folder for "<name>.png" (else
// "<name>@2x.png", at half its pixel size), caches the result (a miss too,
// until clearNamedImages() or another folder) so every caller gets the same
// object, and answers null for a missing or unreadable file and for names
// that would leave the folder. Some system names (NSApplicationIcon, NSUser,
// ...) are built in as blank images of their usual size; setName() registers
// any image under a name. Names ending in "Template" make template images.
//
// The resource folder: setResourceDirectory() when set, else the
// environment's CORVANE_RESOURCES_DIR + "/images", else the build's default
// resources + "/images".
//
// Drawing handlers run once, the first time the image's content is needed
// (drawn, or its ops read), with the image's recording context current.
//
// Pixels: an image made from PNG, JPEG or GIF bytes holds its decoded
// frames (an animated GIF several, with delays, and a current frame that
// drawing shows). A PNG, JPEG or GIF file is known by its header alone
// (size, photo orientation, a GIF's frame count) and its pixels are
// decoded on first use; a file that fails to decode then has none, and its
// error is kept. A picture whose header declares a size over the codecs'
// limits is refused before any decode. A drawn image
// (handler or lockFocus) gets pixels from the rasterizer the renderer
// installs, and a tinted copy has its base's pixels in the tint colour.

#include "ns/Geometry.h"
#include "ns/GraphicsContext.h"
#include "ns/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

class Color;
class PixelBuffer;
struct DecodedImage;
struct Error;

class Image : public Object {
public:
    using DrawingHandler = std::function<bool(const Rect& destination)>;

    explicit Image(Size size = {}) : size_(size) {}

    // ---- Making images ----
    static Ref<Image> named(std::string_view name);
    // Null (error filled) for a file that cannot be read, is no image, or
    // declares a size over the limits.
    static Ref<Image> fromFile(const std::string& path, Error* error = nullptr);
    static Ref<Image> withSize(Size size, bool flipped, DrawingHandler handler);
    // A copy that draws this image tinted with color (kept on the copy and
    // recorded with each draw). Null color: a plain copy.
    Ref<Image> tinted(Ref<Color> color) const;
    Ref<Image> copy() const;
    // An image of the decoded PNG, JPEG, GIF or TIFF bytes, one point a
    // pixel, photos upright; null (error filled) for anything the codecs
    // refuse.
    static Ref<Image> fromData(std::string_view bytes, Error* error = nullptr);
    // The file extensions of every picture format the codecs read (lower
    // case, no dot), as an open panel's allowed types.
    static std::vector<std::string> imageTypes();
    // An image showing these pixels (null for an empty buffer), or these
    // frames.
    static Ref<Image> withPixels(PixelBuffer pixels);
    static Ref<Image> withFrames(std::shared_ptr<const DecodedImage> frames);

    // ---- Files ----
    // The image as a TIFF file (its current frame; a photo decoded from a
    // TIFF file gives that file back); empty when it has no pixels.
    std::string TIFFRepresentation() const;

    // ---- Pixels ----
    // The frames, decoded, rendered or tinted as described above; null when
    // the image has none.
    std::shared_ptr<const DecodedImage> frames() const;
    // Why a file's pixels could not be decoded; empty message otherwise.
    const std::string& decodeError() const { return decodeError_; }
    // 1 for a still image or one without pixels.
    int frameCount() const;
    // The frame drawing shows (an animated image's cell advances it).
    int currentFrame() const { return currentFrame_; }
    void setCurrentFrame(int frame);
    // Seconds the frame shows; 0 for a still image.
    double frameDuration(int frame) const;
    // A still copy of the current frame at pixelsWide x pixelsHigh (its
    // size in points too), sampled as the interpolation says: none is the
    // nearest pixel, low bilinear, default, medium and high the covered
    // area's average. Null without pixels or for an empty size.
    Ref<Image> scaledToPixels(int pixelsWide, int pixelsHigh, ImageInterpolation interpolation) const;
    // The image shrunk proportionally to fit maxPixels a side (never
    // enlarged; at least a pixel a side). Null without pixels.
    Ref<Image> thumbnail(int maxPixels, ImageInterpolation interpolation = ImageInterpolation::High) const;

    // Turns a drawn image into pixels at its size (one pixel a point);
    // installed by the renderer, absent where nothing renders.
    using Rasterizer = std::function<std::optional<PixelBuffer>(const Image& image)>;
    static void setRasterizer(Rasterizer rasterizer);
    static bool hasRasterizer();

    // ---- Resources ----
    static std::string resourceDirectory();
    // Empty restores the default lookup.
    static void setResourceDirectory(std::string directory);
    // The file named() would read, or empty.
    static std::string pathForImageNamed(std::string_view name);
    // Forgets every named image (also those registered with setName); the
    // images keep their names.
    static void clearNamedImages();
    // Width and height from a PNG's header; false for anything that is not
    // a well-formed PNG start.
    static bool readPngSize(std::string_view bytes, int& width, int& height);

    // ---- Properties ----
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    const std::string& name() const { return name_; }
    // Registers the image under name for named(); false (nothing changed)
    // when another image has that name. Empty unregisters.
    bool setName(const std::string& name);
    bool isTemplate() const { return template_; }
    void setTemplate(bool on) { template_ = on; }
    bool isFlipped() const { return flipped_; }
    // Drawable: a positive size and some content (a file, a handler, a
    // lockFocus recording, or a tinted valid image).
    bool isValid() const;
    const std::string& filePath() const { return path_; }
    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }
    const Ref<Color>& tintColor() const { return tint_; }
    const Ref<Image>& baseImage() const { return base_; }

    // ---- Drawing into the image ----
    // Makes the image's recording context current (created on first use)
    // until unlockFocus; what is drawn is added to the image's content.
    void lockFocus();
    void unlockFocus();
    // The image whose lockFocus context is the current one, if any.
    static Ref<Image> focusedImage();
    // The image's own recording (the base image's for a tinted copy); null
    // when it has none.
    std::shared_ptr<const std::vector<DrawOp>> recordedOps() const;

    // ---- Drawing the image into the current context ----
    void drawInRect(const Rect& dest) const;  // whole image, source-over, opaque
    // A zero source rect means the whole image.
    void drawInRect(const Rect& dest, const Rect& source, CompositingOperation op, double fraction) const;
    void drawInRect(const Rect& dest, const Rect& source, CompositingOperation op, double fraction,
                    bool respectFlipped, std::optional<ImageInterpolation> hint) const;
    void drawAtPoint(const Point& point, const Rect& source, CompositingOperation op, double fraction) const;

    std::string description() const override;

private:
    Ref<GraphicsContext> recordingContext() const;

    Size size_;
    std::string name_;
    std::string path_;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    int headerFrames_ = 1;  // a file's frames, by its header, until decoded
    bool template_ = false;
    bool flipped_ = false;
    bool focused_ = false;
    Ref<Color> tint_;
    Ref<Image> base_;
    DrawingHandler handler_;
    mutable bool handlerRan_ = false;
    mutable Ref<GraphicsContext> recording_;
    mutable std::shared_ptr<const DecodedImage> frames_;
    mutable bool framesTried_ = false;
    mutable std::string decodeError_;
    int currentFrame_ = 0;
};

} // namespace ns
