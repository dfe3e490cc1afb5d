/*
 * Makes images from files, bytes, pixels or drawing, keeps a registry of them by name, and
 * produces their pixels on demand. named() turns a name into a path, fromFile() sets the size from
 * the header, and frames() decodes the file when pixels are first wanted. Drawn images go through
 * recordingContext(), which runs the handler once and gathers ops; frames() gives the image to the
 * installed rasterizer, while recordedOps() copies the ops out. Tinted copies hold no content and
 * ask their base each time. The registry, the rasterizer and the last focused image are shared by
 * the whole process.
 */
#include "ns/Image.h"

#include "ns/BitmapImageRep.h"
#include "ns/Bundle.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/ImageCodec.h"
#include "ns/ImageFolders.h"
#include "ns/PixelBuffer.h"
#include "ns/String.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace ns {

namespace {

// One built-in name and its size in points. named() turns to the table after the disk lookup has
// failed, so a readable file of the same name wins over the blank image.
struct SystemImageEntry {
    const char* name;
    double width;
    double height;
};

// Platform image names the design uses, as blank images of their usual size.
constexpr SystemImageEntry kSystemImageTable[] = {
    {"NSApplicationIcon", 128, 128}, {"NSUser", 32, 32},          {"NSUserGuest", 32, 32},
    {"NSCaution", 32, 32},           {"NSInfo", 32, 32},          {"NSIconViewTemplate", 18, 14},
    {"NSListViewTemplate", 18, 14},  {"NSActionTemplate", 14, 14}, {"NSStopProgressTemplate", 11, 11},
    {"NSRefreshTemplate", 10, 12},   {"NSAddTemplate", 11, 11},   {"NSRemoveTemplate", 11, 3},
    {"NSTouchBarAudioInputTemplate", 18, 30},          {"NSTouchBarCommunicationVideoTemplate", 26, 30},
    {"NSTouchBarRecordStopTemplate", 18, 30},          {"NSTouchBarPauseTemplate", 18, 30},
    {"NSTouchBarPlayTemplate", 18, 30},                {"NSTouchBarEnterFullScreenTemplate", 20, 30},
    {"NSTouchBarExitFullScreenTemplate", 20, 30},
};

struct NamedImageRegistry {
    std::string resourceDirectory;  // empty: the default lookup
    // std::less<> lets find() take a string_view directly, with no std::string built per lookup.
    // The map holds strong references, so a registered image lives at least until its entry is
    // removed.
    std::map<std::string, Ref<Image>, std::less<>> named;
    // Names that no file of missingFolder and no built-in image answered:
    // windows built again and again would otherwise look for them on disk
    // each time. Bounded, as names may come from outside data.
    std::set<std::string, std::less<>> missing;
    // The folder the misses belong to. named() drops them when the present folder differs, as a
    // changed environment variable can move it without a call to setResourceDirectory().
    std::string missingFolder;
};

// At this size named() empties the whole set before adding the next name; a forgotten miss costs
// one more disk lookup.
constexpr size_t kMissingImageNamesKept = 1024;

NamedImageRegistry& namedImageRegistry()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static NamedImageRegistry& registry = *new NamedImageRegistry;
    return registry;
}

bool imageNameEndsWith(std::string_view s, std::string_view suffix)
{
    // The length is tested first: with a suffix longer than s the subtraction would wrap round and
    // substr() would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Names are relative paths inside the resource folder, never outside it.
bool isSafeImageName(std::string_view name)
{
    // A leading slash makes a path absolute, and joining that to a folder would drop the folder. A
    // backslash is a separator on some platforms, and a NUL would cut the name short in system
    // calls.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos
        || name.find('\\') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The loop also runs when start equals the size, so a trailing slash is refused: in "a/" the
    // slash is at 1, start becomes 2 and the last part is empty. "a/b" passes, while "a//b" and
    // "a/../b" fail on their second part.
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? name.size() - start
                                                                                      : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

bool imageFileIsRegular(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The image focus was last locked on; it counts only while its context is
// the current one.
Weak<Image>& lastFocusedImage()
{
    // Weak, so remembering the focus does not keep an image alive; focusedImage() has to lock it
    // and cope with null.
    static Weak<Image>& image = *new Weak<Image>;
    return image;
}

Image::Rasterizer& installedRasterizer()
{
    static Image::Rasterizer& rasterizer = *new Image::Rasterizer;
    return rasterizer;
}

// The whole file, or false when it cannot be read or is larger than any
// picture the codecs would decode.
bool readImageFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // The stream was opened at its end, so the position is the file's size; a failed tellg() gives
    // -1. The limit is checked before resize(), so a huge file costs no memory.
    const std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > kMaxDecodedBytes) {
        // fromFile() recognises this case by how the message starts, so the wording must change in
        // both places together.
        error = "file too large: " + path;
        return false;
    }
    bytes.resize(size_t(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

PixelFilter filterForInterpolation(ImageInterpolation interpolation)
{
    switch (interpolation) {
    case ImageInterpolation::None:
        return PixelFilter::Nearest;
    case ImageInterpolation::Low:
        return PixelFilter::Bilinear;
    case ImageInterpolation::Default:
    case ImageInterpolation::Medium:
    case ImageInterpolation::High:
        break;
    }
    return PixelFilter::Area;
}

Rgba rgbaOfColor(const Color& color)
{
    const auto c = color.components();
    // Clamping comes first, as a component outside 0 to 1 would wrap in the cast to a byte. 0.5
    // gives 127.5, which lround() takes to 128; 1.2 gives 255.
    auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha)};
}

// The caller makes sure that four bytes exist from offset on. Each char passes through uint8_t
// first, since a negative char would otherwise spread its sign over the higher bits. Bytes 00 00
// 01 20 (hex) give 288.
uint32_t pngReadBigEndian32(std::string_view bytes, size_t offset)
{
    return (uint32_t(uint8_t(bytes[offset])) << 24) | (uint32_t(uint8_t(bytes[offset + 1])) << 16)
        | (uint32_t(uint8_t(bytes[offset + 2])) << 8) | uint32_t(uint8_t(bytes[offset + 3]));
}

} // namespace

// ---- Making images ---------------------------------------------------------------

Ref<Image> Image::named(std::string_view name)
{
    auto& registry = namedImageRegistry();
    if (auto it = registry.named.find(name); it != registry.named.end())
        return it->second;
    if (std::string folder = resourceDirectory(); folder != registry.missingFolder) {
        registry.missing.clear();
        registry.missingFolder = std::move(folder);
    }
    if (registry.missing.find(name) != registry.missing.end())
        return {};
    Ref<Image> image;
    const std::string path = pathForImageNamed(name);
    // A file that exists but cannot be read as an image leaves image null, so a built-in of the
    // same name can still answer.
    if (!path.empty())
        image = fromFile(path);
    if (!image) {
        for (const auto& entry : kSystemImageTable) {
            if (name == entry.name) {
                image = make<Image>(Size{entry.width, entry.height});
                // The empty recording counts as content; without it isValid() would be false and
                // recordedOps() null.
                image->recording_ = GraphicsContext::create(image->size_);
                break;
            }
        }
    }
    if (!image) {
        if (registry.missing.size() >= kMissingImageNamesKept)
            registry.missing.clear();
        registry.missing.emplace(name);
        return {};
    }
    image->name_ = std::string(name);
    // The test is case-sensitive and sees the name as asked for: "NSAddTemplate" becomes a
    // template image, "AddTemplate.png" does not.
    image->template_ = imageNameEndsWith(name, "Template");
    registry.named.emplace(std::string(name), image);
    return image;
}

Ref<Image> Image::fromFile(const std::string& path, Error* error)
{
    std::ifstream in(path, std::ios::binary);
    // Twenty-four bytes hold a PNG's 8-byte signature, the 4-byte length and 4-byte type of its
    // first chunk, and its 4-byte width and height.
    char start[24];
    in.read(start, sizeof start);
    // A file shorter than the buffer puts the stream in a failed state but still delivers its
    // bytes, so the count decides and not the stream.
    const std::streamsize got = in.gcount();
    if (got <= 0) {
        setError(error, ImageCodec::makeError(ImageCodecErrorCode::Damaged, "cannot read " + path));
        return {};
    }
    in.close();
    const std::string stem = std::filesystem::path(path).stem().string();
    const double scale = imageNameEndsWith(stem, "@2x") ? 2.0 : 1.0;
    // The contents decide the format, and must be what the name says.
    const ImageFileType type = ImageCodec::typeOfFile(path, std::string_view(start, size_t(got)));
    if (type == ImageFileType::Unknown) {
        setError(error, ImageCodec::makeError(ImageCodecErrorCode::Unrecognised, "not an image file: " + path));
        return {};
    }
    // A PNG's size is in its first bytes; a JPEG's or a GIF's may come later.
    std::string bytes(start, size_t(got));
    std::string failure;
    if (type != ImageFileType::PNG && !readImageFile(path, bytes, failure)) {
        const bool tooLarge = failure.rfind("file too large", 0) == 0;
        setError(error, ImageCodec::makeError(tooLarge ? ImageCodecErrorCode::TooLarge : ImageCodecErrorCode::Damaged,
                                              failure));
        return {};
    }
    ImageHeader header;
    Error headerError;
    if (!ImageCodec::readHeader(bytes, header, &headerError)) {
        // A size over the limits is final. So is a bad PNG header, as bytes holds just the start
        // of a PNG and could not be decoded from here.
        if (headerError.code == int64_t(ImageCodecErrorCode::TooLarge) || type == ImageFileType::PNG) {
            setError(error, headerError);
            return {};
        }
        // Only the decoder reads a TIFF's size, and it has the last word on
        // a header the reader found odd.
        auto image = fromData(bytes, error);
        if (!image)
            return {};
        // fromData() gives one point a pixel, so the @2x scale is applied afterwards. The frames
        // are already held, so setting path_ causes no second decode.
        image->size_ = Size{image->pixelsWide_ / scale, image->pixelsHigh_ / scale};
        image->path_ = path;
        return image;
    }
    // The pixels wait for the first time they are needed.
    auto image = make<Image>(Size{header.width / scale, header.height / scale});
    image->path_ = path;
    image->pixelsWide_ = header.width;
    image->pixelsHigh_ = header.height;
    image->headerFrames_ = header.frameCount;
    return image;
}

std::string Image::TIFFRepresentation() const
{
    const auto rep = BitmapImageRep::imageRepWithImage(this);
    return rep ? rep->representationUsingType(BitmapImageFileType::TIFF) : std::string();
}

Ref<Image> Image::withSize(Size size, bool flipped, DrawingHandler handler)
{
    auto image = make<Image>(size);
    image->flipped_ = flipped;
    image->handler_ = std::move(handler);
    return image;
}

std::vector<std::string> Image::imageTypes()
{
    return {"png", "jpg", "jpeg", "gif", "tif", "tiff"};
}

Ref<Image> Image::fromData(std::string_view bytes, Error* error)
{
    // Refused before the decoder allocates anything for it.
    ImageHeader header;
    Error headerError;
    // Other header failures are passed over, because decode() may still understand the bytes and
    // fills error itself if it does not.
    if (!ImageCodec::readHeader(bytes, header, &headerError)
        && headerError.code == int64_t(ImageCodecErrorCode::TooLarge)) {
        setError(error, std::move(headerError));
        return {};
    }
    auto decoded = std::make_shared<DecodedImage>();
    if (!ImageCodec::decode(bytes, *decoded, error))
        return {};
    return withFrames(std::move(decoded));
}

Ref<Image> Image::withPixels(PixelBuffer pixels)
{
    if (pixels.isEmpty())
        return {};
    auto decoded = std::make_shared<DecodedImage>();
    decoded->frames.push_back(ImageFrame{std::move(pixels), 0});
    return withFrames(std::move(decoded));
}

Ref<Image> Image::withFrames(std::shared_ptr<const DecodedImage> frames)
{
    if (!frames || frames->frames.empty() || frames->frames.front().pixels.isEmpty())
        return {};
    const int wide = frames->width();
    const int high = frames->height();
    auto image = make<Image>(Size{double(wide), double(high)});
    image->pixelsWide_ = wide;
    image->pixelsHigh_ = high;
    image->frames_ = std::move(frames);
    // Marks the pixels as settled, so frames() returns them without looking for a file or a
    // recording.
    image->framesTried_ = true;
    return image;
}

Ref<Image> Image::copy() const
{
    // The name is not copied, as the registry ties a name to one object, and the copy starts
    // unfocused. Decoded frames are shared through the pointer, which works because they are
    // const.
    auto image = make<Image>(size_);
    image->frames_ = frames_;
    image->framesTried_ = framesTried_;
    image->decodeError_ = decodeError_;
    image->currentFrame_ = currentFrame_;
    image->path_ = path_;
    image->pixelsWide_ = pixelsWide_;
    image->pixelsHigh_ = pixelsHigh_;
    image->headerFrames_ = headerFrames_;
    image->template_ = template_;
    image->flipped_ = flipped_;
    image->tint_ = tint_;
    image->base_ = base_;
    if (handler_ || recording_) {
        // The copy gets this image's content now, not a second run of the
        // handler.
        image->recording_ = GraphicsContext::create(size_, flipped_);
        // recordingContext() first runs a handler that has not run yet. The handler itself is not
        // copied, and each image has its own recording from here on.
        image->recording_->appendOps(recordingContext()->ops());
    }
    return image;
}

Ref<Image> Image::tinted(Ref<Color> color) const
{
    // The tinted image holds its base by Ref. When refOf() gives none for this object, a copy
    // serves as the base.
    auto self = refOf(const_cast<Image*>(this));
    if (!self)
        self = copy();
    if (!color)
        return copy();
    auto image = make<Image>(size_);
    image->flipped_ = flipped_;
    // Nothing is rendered here. frames() and recordedOps() go to the base on each call, so what is
    // drawn into it later shows in the tinted image too.
    image->base_ = std::move(self);
    image->tint_ = color->resolved();
    return image;
}

// ---- Resources ---------------------------------------------------------------------

std::string Image::resourceDirectory()
{
    const auto& registry = namedImageRegistry();
    if (!registry.resourceDirectory.empty())
        return registry.resourceDirectory;
    // A variable set to the empty string counts as unset; it would otherwise give "/images" at the
    // root.
    if (const char* env = std::getenv("CORVANE_RESOURCES_DIR"); env && *env)
        return std::string(env) + "/images";
    return std::string(Bundle::buildResourcesDir()) + "/images";
}

void Image::setResourceDirectory(std::string directory)
{
    namedImageRegistry().resourceDirectory = std::move(directory);
    clearNamedImages();
}

namespace {

// The folders a named image is looked for in: the resource folder, then,
// unless a folder was set in code, the build's generated images.
std::vector<std::filesystem::path> imageFolders()
{
    std::vector<std::filesystem::path> folders{Image::resourceDirectory()};
    // The list has at least one entry, which pathForResourceImage() relies on when it calls
    // front().
    if (namedImageRegistry().resourceDirectory.empty())
        folders.emplace_back(generatedImagesDir());
    return folders;
}

} // namespace

std::string Image::pathForImageNamed(std::string_view name)
{
    if (!isSafeImageName(name))
        return {};
    const std::string n(name);
    for (const auto& dir : imageFolders()) {
        std::vector<std::filesystem::path> candidates;
        if (imageNameEndsWith(name, ".png"))
            candidates.push_back(dir / n);
        else
            candidates = {dir / (n + ".png"), dir / (n + "@2x.png")};
        for (const auto& candidate : candidates) {
            if (imageFileIsRegular(candidate))
                return candidate.string();
        }
    }
    return {};
}

std::string pathForResourceImage(std::string_view name, std::string_view type)
{
    const std::string file = std::string(name) + "." + std::string(type);
    const auto folders = imageFolders();
    for (const auto& dir : folders) {
        if (isSafeImageName(file) && imageFileIsRegular(dir / file))
            return (dir / file).string();
    }
    // No folder has the file, so the answer is where it would be in the first one. A returned path
    // does not prove that the file exists.
    return (folders.front() / file).string();
}

void Image::clearNamedImages()
{
    namedImageRegistry().named.clear();
    namedImageRegistry().missing.clear();
}

bool Image::readPngSize(std::string_view bytes, int& width, int& height)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The reads below stay within these 24 bytes: signature at 0, chunk length at 8, type at 12,
    // width at 16, height at 20.
    if (bytes.size() < 24)
        return false;
    for (size_t i = 0; i < 8; ++i) {
        if (uint8_t(bytes[i]) != kSignature[i])
            return false;
    }
    // The first chunk must be a 13-byte IHDR.
    if (pngReadBigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR")
        return false;
    const uint32_t w = pngReadBigEndian32(bytes, 16);
    const uint32_t h = pngReadBigEndian32(bytes, 20);
    // The results are ints, so larger values would not fit. width and height are written after the
    // last check and keep their old values on failure.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

// ---- Properties ------------------------------------------------------------------

bool Image::setName(const std::string& name)
{
    auto& named = namedImageRegistry().named;
    if (!name.empty()) {
        auto it = named.find(name);
        if (it != named.end())
            return it->second.get() == this;
    }
    if (!name_.empty()) {
        auto it = named.find(name_);
        // name_ can outlive its entry, as clearNamedImages() leaves it in place, and another image
        // may have taken the name since. The entry is erased only when it is this image's.
        if (it != named.end() && it->second.get() == this)
            named.erase(it);
    }
    name_ = name;
    if (!name.empty()) {
        auto self = refOf(this);
        if (!self)
            return false;
        named.emplace(name, self);
    }
    return true;
}

bool Image::isValid() const
{
    // Written as a negation so that a NaN size fails too, which a test for <= 0 would let through.
    if (!(size_.width > 0) || !(size_.height > 0))
        return false;
    if (base_)
        return base_->isValid();
    // A path is enough here, whether or not the file has been decoded, so asking reads nothing
    // from disk.
    return !path_.empty() || bool(handler_) || bool(recording_) || bool(frames_);
}

// ---- Pixels -----------------------------------------------------------------------

void Image::setRasterizer(Rasterizer rasterizer)
{
    installedRasterizer() = std::move(rasterizer);
}

bool Image::hasRasterizer()
{
    return bool(installedRasterizer());
}

// Answers from the first source that applies: the drawing in progress, the cached result, the
// base, the file, then the rasterised recording. This order keeps unfinished drawing and a base's
// changing pixels out of the cache.
std::shared_ptr<const DecodedImage> Image::frames() const
{
    if (focused_) {
        // Still being drawn: what is there now, not kept.
        const auto& rasterizer = installedRasterizer();
        auto pixels = rasterizer ? rasterizer(*this) : std::nullopt;
        if (!pixels || pixels->isEmpty())
            return {};
        auto decoded = std::make_shared<DecodedImage>();
        decoded->frames.push_back(ImageFrame{std::move(*pixels), 0});
        return decoded;
    }
    if (framesTried_)
        return frames_;
    if (base_) {
        // Follows the base (which may be drawn into again); not cached.
        auto baseFrames = base_->frames();
        if (!baseFrames || !tint_)
            return baseFrames;
        // The base's frames are const and may be shared, so the tint goes onto a copy; the frame
        // count and delays carry over.
        auto tinted = std::make_shared<DecodedImage>(*baseFrames);
        const Rgba color = rgbaOfColor(*tint_);
        for (auto& frame : tinted->frames)
            frame.pixels = frame.pixels.tinted(color);
        return tinted;
    }
    // Set before the attempt, so a file that fails is not read again at each draw. For drawn
    // images lockFocus() clears it.
    framesTried_ = true;
    if (!path_.empty()) {
        std::string bytes;
        auto decoded = std::make_shared<DecodedImage>();
        Error error;
        if (!readImageFile(path_, bytes, decodeError_))
            return {};
        if (!ImageCodec::decode(bytes, *decoded, &error)) {
            decodeError_ = error.message;
            return {};
        }
        frames_ = std::move(decoded);
        return frames_;
    }
    const auto& rasterizer = installedRasterizer();
    if ((handler_ || recording_) && rasterizer) {
        if (auto pixels = rasterizer(*this); pixels && !pixels->isEmpty()) {
            auto decoded = std::make_shared<DecodedImage>();
            decoded->frames.push_back(ImageFrame{std::move(*pixels), 0});
            frames_ = std::move(decoded);
        }
    }
    return frames_;
}

int Image::frameCount() const
{
    // Only decoded frames and bases count: asking must not render.
    if (frames_)
        return int(frames_->frames.size());
    if (base_)
        return base_->frameCount();
    // After a failed attempt the header's count no longer holds, and the image counts as still.
    return framesTried_ ? 1 : headerFrames_;
}

void Image::setCurrentFrame(int frame)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // With 3 frames, 7 becomes 2 and -1 becomes 0.
    currentFrame_ = std::clamp(frame, 0, std::max(0, frameCount() - 1));
}

double Image::frameDuration(int frame) const
{
    // An animation showing a file's frames needs their delays: the file is
    // decoded then, as for its first draw.
    if (!frames_ && !framesTried_ && !path_.empty() && headerFrames_ > 1)
        frames();
    if (frames_)
        return frame >= 0 && size_t(frame) < frames_->frames.size() ? frames_->frames[size_t(frame)].delay : 0;
    return base_ ? base_->frameDuration(frame) : 0;
}

Ref<Image> Image::scaledToPixels(int pixelsWide, int pixelsHigh, ImageInterpolation interpolation) const
{
    if (!ImageCodec::allowsSize(pixelsWide, pixelsHigh))
        return {};
    const auto all = frames();
    if (!all || all->frames.empty())
        return {};
    // currentFrame_ may have been clamped against the header's count, and the decoded file may
    // hold fewer frames.
    const size_t shown = std::min(size_t(currentFrame_), all->frames.size() - 1);
    return withPixels(all->frames[shown].pixels.scaled(pixelsWide, pixelsHigh, filterForInterpolation(interpolation)));
}

Ref<Image> Image::thumbnail(int maxPixels, ImageInterpolation interpolation) const
{
    const auto all = frames();
    if (!all || all->frames.empty() || maxPixels <= 0)
        return {};
    const int wide = all->width();
    const int high = all->height();
    // The 1.0 keeps small images from growing. 400 x 300 fitted to 100 gives 0.25 and so 100 x 75.
    // 1000 x 2 gives 0.1, and the height of 0.2 rounds to 0 before max() makes it 1.
    const double factor = std::min(1.0, double(maxPixels) / std::max(wide, high));
    return scaledToPixels(std::max(1, int(std::lround(wide * factor))), std::max(1, int(std::lround(high * factor))),
                          interpolation);
}

// ---- Drawing into the image --------------------------------------------------------

Ref<GraphicsContext> Image::recordingContext() const
{
    if (!recording_)
        recording_ = GraphicsContext::create(size_, flipped_);
    if (handler_ && !handlerRan_) {
        // Set before the call, so a handler that reaches for this image's content gets the
        // recording as it stands and not a second run of itself.
        handlerRan_ = true;
        GraphicsContext::Scope scope(recording_);
        handler_(Rect({0, 0}, size_));
    }
    return recording_;
}

void Image::lockFocus()
{
    // Calls do not nest: a second lockFocus() has no effect, and one unlockFocus() ends the focus.
    if (focused_)
        return;
    // What is drawn now changes a drawn image's pixels.
    if (path_.empty() && !base_ && (handler_ || recording_)) {
        frames_.reset();
        framesTried_ = false;
    }
    // A handler still waiting runs inside recordingContext(), before the push, so its ops come
    // ahead of those drawn under the focus.
    GraphicsContext::push(recordingContext());
    focused_ = true;
    lastFocusedImage() = weakRef(this);
}

Ref<Image> Image::focusedImage()
{
    auto image = lastFocusedImage().lock();
    // The image must still exist, be focused and have its context on top; another context pushed
    // since then makes the answer null.
    if (!image || !image->focused_ || GraphicsContext::current() != image->recording_.get())
        return {};
    return image;
}

void Image::unlockFocus()
{
    if (!focused_)
        return;
    focused_ = false;
    if (GraphicsContext::current() == recording_.get())
        GraphicsContext::pop();
}

std::shared_ptr<const std::vector<DrawOp>> Image::recordedOps() const
{
    if (base_)
        return base_->recordedOps();
    if (!recording_ && !handler_)
        return {};
    // A snapshot: drawing into the image later does not change a list already handed out.
    return std::make_shared<const std::vector<DrawOp>>(recordingContext()->ops());
}

// ---- Drawing the image -----------------------------------------------------------

void Image::drawInRect(const Rect& dest) const
{
    drawInRect(dest, Rect(), CompositingOperation::SourceOver, 1.0, false, std::nullopt);
}

void Image::drawInRect(const Rect& dest, const Rect& source, CompositingOperation op, double fraction) const
{
    drawInRect(dest, source, op, fraction, false, std::nullopt);
}

void Image::drawInRect(const Rect& dest, const Rect& source, CompositingOperation op, double fraction,
                       bool respectFlipped, std::optional<ImageInterpolation> hint) const
{
    // The other draw methods end up here. Without a current context the call does nothing.
    if (auto* context = GraphicsContext::current())
        context->drawImage(*this, dest, source, op, fraction, respectFlipped, hint);
}

void Image::drawAtPoint(const Point& point, const Rect& source, CompositingOperation op, double fraction) const
{
    // Both sides of source must be positive for it to set the drawn size; otherwise the image's
    // own size is used. A 10 x 5 source is thus drawn 10 x 5 at point, unscaled.
    const Size s = (source.size.width > 0 && source.size.height > 0) ? source.size : size_;
    drawInRect(Rect(point, s), source, op, fraction);
}

std::string Image::description() const
{
    return "<Image " + (name_.empty() ? std::string("-") : name_) + " " + toString(size_) + ">";
}

} // namespace ns
