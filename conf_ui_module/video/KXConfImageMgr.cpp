#include "video/KXConfImageMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBadgeHeight = 20;
constexpr double kBadgeAlpha = 0.7;

ns::Ref<KXConfImageMgr>& instance()
{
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
    const ns::Size size(icon.width + 4, kBadgeHeight);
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

void KXConfImageMgr::cleanUp()
{
    mutedIconImage_.reset();
    mutedTeleIconImage_.reset();
    waterMark_.reset();
    waterMarkHD_.reset();
    videoQualityNormal_.reset();
    videoQualityExcellent_.reset();
    videoQualityBad_.reset();
}
