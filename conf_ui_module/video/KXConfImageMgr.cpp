/*
 * Loads the small pictures drawn over video, keeps them, and composes new pictures from them or
 * from text. The image accessors go through load, which fills an empty slot from the resource
 * bundle; the icon badge functions pass that image on to getBKRepFromImage, which draws it on a
 * dark band. Text badges and stretched images are built afresh on each call, while confidential
 * watermarks are kept in a map by their text. cleanUp empties the slots and the map but leaves the
 * shared instance in place, so the next access simply loads again.
 */
#include "video/KXConfImageMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/ThreePartImage.h"

#include <algorithm>
#include <cmath>

namespace {

// Icon and text badges share this height, so they match when set side by side.
constexpr double kBadgeHeight = 20;
constexpr double kBadgeAlpha = 0.7;
constexpr double kConfidentialWaterMarkAngle = 30;

ns::Ref<KXConfImageMgr>& instance()
{
    // Built at the first call, so it does not depend on the start-up order of other static
    // objects.
    static ns::Ref<KXConfImageMgr> shared;
    return shared;
}

// Black at 0.7 over the whole badge.
void fillBadge(ns::Size size)
{
    ns::Color::rgb(0, 0, 0, float(kBadgeAlpha))->setFill();
    ns::rectFill(ns::Rect(0, 0, size.width, size.height));
}

} // namespace

KXConfImageMgr* KXConfImageMgr::sharedImageMgr()
{
    // Also holds after resetForTesting, when a new instance is made. The caller gets a plain
    // pointer and owns nothing.
    if (!instance())
        instance() = ns::make<KXConfImageMgr>();
    return instance().get();
}

void KXConfImageMgr::resetForTesting()
{
    instance().reset();
}

ns::Image* KXConfImageMgr::load(ns::Ref<ns::Image>& slot, const char* resource)
{
    // Only an empty slot is loaded, so a resource that gave no image is looked up again at the
    // next call. The returned pointer is borrowed from the slot; whoever needs it beyond cleanUp
    // must hold a reference.
    if (!slot)
        slot = KXBundleHelper::resBundleImageForResource(resource, "png");
    return slot.get();
}

ns::Image* KXConfImageMgr::mutedIconImage()
{
    return load(mutedIconImage_, "mutedmic");
}

ns::Image* KXConfImageMgr::mutedTeleIconImage()
{
    return load(mutedTeleIconImage_, "menu_unmute_tele_normal");
}

// Both watermarks come from the one high-definition picture.
ns::Image* KXConfImageMgr::waterMark()
{
    return load(waterMark_, "Watermark_HD");
}

ns::Image* KXConfImageMgr::waterMarkHD()
{
    // Fills a slot of its own, so waterMark and waterMarkHD do one load each although the resource
    // is the same.
    return load(waterMarkHD_, "Watermark_HD");
}

ns::Image* KXConfImageMgr::videoQualityNormal()
{
    return load(videoQualityNormal_, "network_normal");
}

ns::Image* KXConfImageMgr::videoQualityExcellent()
{
    return load(videoQualityExcellent_, "network_good");
}

ns::Image* KXConfImageMgr::videoQualityBad()
{
    return load(videoQualityBad_, "network_bad");
}

ns::Ref<ns::Image> KXConfImageMgr::getMutedIconImageRep()
{
    return getBKRepFromImage(mutedIconImage());
}

ns::Ref<ns::Image> KXConfImageMgr::getMutedTeleIconImageRep()
{
    return getBKRepFromImage(mutedTeleIconImage());
}

ns::Ref<ns::Image> KXConfImageMgr::getVideoQualityNormalImageRep()
{
    return getBKRepFromImage(videoQualityNormal());
}

ns::Ref<ns::Image> KXConfImageMgr::getVideoQualityBadImageRep()
{
    return getBKRepFromImage(videoQualityBad());
}

ns::Ref<ns::Image> KXConfImageMgr::getVideoQualityExcellentImageRep()
{
    return getBKRepFromImage(videoQualityExcellent());
}

ns::Ref<ns::Image> KXConfImageMgr::getWaterMarkIconImageRep()
{
    ns::Image* image = waterMark();
    // Handed out without a badge: the caller shares the cached image object, so changing it would
    // change the cache too.
    return image && image->isValid() ? ns::protect(image) : nullptr;
}

ns::Ref<ns::Image> KXConfImageMgr::getWaterMarkHDIconImageRep()
{
    ns::Image* image = waterMarkHD();
    return image && image->isValid() ? ns::protect(image) : nullptr;
}

ns::Ref<ns::Image> KXConfImageMgr::getBKRepFromImage(const ns::Image* image)
{
    if (!image || !image->isValid())
        return nullptr;
    const ns::Size icon = image->size();
    // The 4 extra points all lie left of the icon, whose right edge meets the edge of the badge. A
    // 16 x 16 icon gives a 20 x 20 badge with the icon at (4, 2).
    const ns::Size size(icon.width + 4, kBadgeHeight);
    // The drawing handler captures this reference, so it does not depend on the icon's slot, which
    // cleanUp may empty.
    auto source = ns::protect(image);
    return ns::Image::withSize(size, true, [source, icon, size](const ns::Rect&) {
        fillBadge(size);
        source->drawInRect(ns::Rect(4, (kBadgeHeight - icon.height) * 0.5, icon.width, icon.height), ns::Rect(),
                           ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
        return true;
    });
}

ns::Ref<ns::Image> KXConfImageMgr::getImageRepFromString(const std::string& text, double maxLength)
{
    if (text.empty())
        return nullptr;
    ns::Ref<ns::Font> font = ns::Font::withName("Lucida Grande", 12);
    if (!font)
        font = ns::Font::systemFont(12);
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Left;
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    style->tighteningFactorForTruncation = 0;
    auto string = ns::AttributedString::create(text, ns::Dict{{ns::FontAttributeName, font},
                                                              {ns::ForegroundColorAttributeName, ns::Color::white(1)},
                                                              {ns::ParagraphStyleAttributeName, style}});
    const ns::Size textSize = string->size();
    double width = textSize.width;
    // A zero or negative maxLength means no limit. A text 130 wide with a limit of 100 gives width
    // 100 and a badge 108 wide, with 4 points free on each side.
    if (maxLength > 0 && width > maxLength)
        width = maxLength;
    const ns::Size size(width + 8, kBadgeHeight);
    const double height = textSize.height;
    return ns::Image::withSize(size, true, [string, size, width, height](const ns::Rect&) {
        fillBadge(size);
        string->drawInRect(ns::Rect(4, (kBadgeHeight - height) * 0.5, width, height));
        return true;
    });
}

ns::Ref<ns::Image> KXConfImageMgr::getImageRepFromAttriString(const ns::AttributedString* text, double maxLength)
{
    if (!text || text->length() == 0)
        return nullptr;
    auto string = ns::protect(text);
    const ns::Size textSize = string->size();
    // No paragraph style is set here, so how the text is cut at the limited width depends on the
    // attributes it came with.
    double width = textSize.width;
    if (maxLength > 0 && width > maxLength)
        width = maxLength;
    const double height = textSize.height;
    return ns::Image::withSize(ns::Size(width + 8, height), true, [string, width, height](const ns::Rect&) {
        string->drawInRect(ns::Rect(4, 0, width, height));
        return true;
    });
}

ns::Size KXConfImageMgr::getMaxScreenSize()
{
    ns::Size widest;
    for (const auto& screen : ns::Screen::screens()) {
        const ns::Size size = screen->frame().size;
        // Only widths are compared, and strictly, so of two equally wide screens the first listed
        // wins whatever their heights.
        if (size.width > widest.width)
            widest = ns::Size(float(size.width), float(size.height));
    }
    return widest;
}

ns::Ref<ns::Image> KXConfImageMgr::getConfidentialWaterMarkWithString(const std::string& text, ns::Rect)
{
    if (text.empty())
        return nullptr;
    // The text alone is the key: a cached picture keeps the screen width limit that held when it
    // was made, until cleanUp.
    if (auto it = confidentialWaterMarkDictionary_.find(text); it != confidentialWaterMarkDictionary_.end())
        return it->second;
    const size_t length = ns::str::utf16Length(text);
    // The inner division is on whole numbers, so the size moves in steps: 1 or 2 units are capped
    // at 256, 3 give 240, 4 or 5 give 160, 6 to 10 give 80, and from 11 on the product is 0 and is
    // raised to 24.
    const double fontSize = std::clamp(80.0 * double(10 / std::max<size_t>(length, 1)), 24.0, 256.0);
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Natural;
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    auto string = ns::AttributedString::create(
        text, ns::Dict{{ns::FontAttributeName, ns::Font::boldSystemFont(fontSize)},
                       {ns::ForegroundColorAttributeName, ns::Color::rgb(0.2f, 0.3f, 0.4f, 0.8f)},
                       {ns::StrokeColorAttributeName, ns::Color::white(1, 0.5)},
                       {ns::StrokeWidthAttributeName, 3.0},
                       {ns::ParagraphStyleAttributeName, style}});
    ns::Size field = string->size();
    field.width = std::min(field.width, getMaxScreenSize().width);
    // Turned by 30 degrees, a w x h field needs about 0.87w + 0.5h by 0.5w + 0.87h; these larger
    // factors leave a margin. A 400 x 100 field gets 460 x 300 where about 396 x 287 would do.
    const ns::Size container(0.9 * field.width + field.height, 0.5 * field.width + field.height);
    // The field sits centred in the container and turns about its centre.
    const double centreX = float(container.width) * 0.5f;
    const double centreY = float(container.height) * 0.5f;
    ns::Ref<ns::Image> picture =
        ns::Image::withSize(container, false, [string, field, centreX, centreY](const ns::Rect&) {
            ns::GraphicsContext* context = ns::GraphicsContext::current();
            if (!context)
                return false;
            context->saveGraphicsState();
            // The origin moves to the centre before the turn, so the text, drawn around (0, 0),
            // turns about its own middle.
            context->translate(centreX, centreY);
            context->rotateByDegrees(kConfidentialWaterMarkAngle);
            string->drawInRect(ns::Rect(-field.width * 0.5, -field.height * 0.5, field.width, field.height));
            context->restoreGraphicsState();
            return true;
        });
    // Only a picture that was made is stored, so a failed attempt is repeated at the next call.
    if (picture)
        confidentialWaterMarkDictionary_[text] = picture;
    return picture;
}

ns::Ref<ns::Image> KXConfImageMgr::getStretchImage(const ns::Image* image, double leftCapWidth, double middleWidth,
                                                   double rightCapWidth)
{
    if (!image || !image->isValid())
        return nullptr;
    const double total = leftCapWidth + middleWidth + rightCapWidth;
    const ns::Size size = image->size();
    if (leftCapWidth < 0 || middleWidth < 0 || rightCapWidth < 0 || total < 0 || size.height < 0)
        return nullptr;
    // What lies between the caps, cut to whole points: a 30-wide image with caps of 10 leaves 10.
    // With a middleWidth of 50 those 10 points are spread over 50 and the result is 70 wide.
    const double centre = std::trunc(size.width - leftCapWidth - rightCapWidth);
    if (centre < 0 || total <= 0)
        return nullptr;
    auto source = ns::protect(image);
    const double h = size.height;
    // Each part cut out of the image as a picture of its own, then the
    // three joined across the new width by the platform.
    const auto part = [&source, h](double x, double width) -> ns::Ref<ns::Image> {
        // A part without width stays null, which lets an image be stretched with only one cap or
        // none.
        if (!(width > 0))
            return nullptr;
        return ns::Image::withSize(ns::Size(width, h), false, [source, x, width, h](const ns::Rect&) {
            source->drawInRect(ns::Rect(0, 0, width, h), ns::Rect(x, 0, width, h), ns::CompositingOperation::Copy,
                               1.0, true, ns::ImageInterpolation::None);
            return true;
        });
    };
    ns::Ref<ns::Image> left = part(0, leftCapWidth);
    ns::Ref<ns::Image> middle = part(leftCapWidth, centre);
    ns::Ref<ns::Image> right = part(size.width - rightCapWidth, rightCapWidth);
    return ns::Image::withSize(ns::Size(total, h), false, [left, middle, right, total, h](const ns::Rect&) {
        ns::drawThreePartImage(ns::Rect(0, 0, total, h), left.get(), middle.get(), right.get(), false,
                               ns::CompositingOperation::SourceOver, 1.0, false);
        return true;
    });
}

void KXConfImageMgr::cleanUp()
{
    // Plain pointers got from the accessors must not be used after this unless a reference was
    // taken; pictures handed out as references live on with their holders.
    confidentialWaterMarkDictionary_.clear();
    mutedIconImage_.reset();
    mutedTeleIconImage_.reset();
    waterMark_.reset();
    waterMarkHD_.reset();
    videoQualityNormal_.reset();
    videoQualityExcellent_.reset();
    videoQualityBad_.reset();
}
