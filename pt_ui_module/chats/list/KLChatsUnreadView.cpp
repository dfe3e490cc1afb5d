#include "chats/list/KLChatsUnreadView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <cmath>

namespace {

constexpr double kChatsBadgeFontSize = 11;
constexpr double kChatsBadgeErrorWidth = 16;
constexpr double kChatsBadgeDotWidth = 12;
constexpr double kChatsBadgeTextPadding = 10;
constexpr double kChatsBadgeTextX = 5;
constexpr double kChatsBadgeRadius = 6;
constexpr double kChatsBadgeDotSide = 8;
constexpr uint32_t kChatsBadgeDarkText = 0x232333;

ns::Ref<ns::AttributedString> chatsBadgeText(const std::string& text, ns::Ref<ns::Color> color)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::boldSystemFont(kChatsBadgeFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(std::move(color));
    return ns::AttributedString::create(text, std::move(attributes));
}

} // namespace

KLChatsUnreadView::KLChatsUnreadView(ns::Rect frame) : ns::View(frame)
{
}

void KLChatsUnreadView::setUnreadCount(uint64_t count)
{
    unreadCount_ = count;
    setNeedsDisplay(true);
}

void KLChatsUnreadView::setShowError(bool show)
{
    showError_ = show;
    setNeedsDisplay(true);
}

std::string KLChatsUnreadView::countText(uint64_t count)
{
    return count >= 100 ? std::string("99+") : std::to_string(count);
}

double KLChatsUnreadView::fitWidth() const
{
    if (showError_)
        return kChatsBadgeErrorWidth;
    if (unreadCount_ == 0)
        return kChatsBadgeDotWidth;
    const ns::Size size = chatsBadgeText(countText(unreadCount_), ns::Color::white())->size();
    return std::ceil(size.width + kChatsBadgeTextPadding);
}

void KLChatsUnreadView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    const ns::Rect b = bounds();
    if (showError_) {
        // A missing image falls through to the count or the dot.
        if (ns::Ref<ns::Image> image = ns::Image::named(kErrorImage)) {
            const ns::Size size = image->size();
            const ns::Rect dest(std::ceil((b.size.width - size.width) / 2), std::ceil((b.size.height - size.height) / 2),
                                size.width, size.height);
            image->drawInRect(dest, ns::Rect{}, ns::CompositingOperation::SourceOver, 1.0, true,
                              ns::ImageInterpolation::High);
            return;
        }
    }
    if (unreadCount_ > 0) {
        (isHighlight_ ? ns::Color::white() : NSColorFromHex(kBadgeColorHex))->setFill();
        ns::BezierPath::withRoundedRect(b, kChatsBadgeRadius, kChatsBadgeRadius)->fill();
        auto text = chatsBadgeText(countText(unreadCount_),
                                   isHighlight_ ? NSColorFromHex(kChatsBadgeDarkText) : ns::Color::white());
        const ns::Size size = text->size();
        text->drawAtPoint({kChatsBadgeTextX, std::ceil((b.size.height - size.height) / 2)});
        return;
    }
    const double half = kChatsBadgeDotSide / 2;
    const ns::Rect dot(std::floor(b.size.width / 2) - half, std::floor(b.size.height / 2) - half, kChatsBadgeDotSide,
                       kChatsBadgeDotSide);
    NSColorFromHex(kBadgeColorHex)->setFill();
    ns::BezierPath::withRoundedRect(dot, half, half)->fill();
}

std::string KLChatsUnreadView::dumpSummary() const
{
    if (showError_)
        return "badge=error";
    return "badge=" + (unreadCount_ == 0 ? std::string("dot") : countText(unreadCount_));
}
