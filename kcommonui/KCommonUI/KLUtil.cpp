#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Locale.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <cctype>

namespace kcommonui_util_detail {

constexpr size_t kMaxEmailLength = 254;
constexpr size_t kMaxLocalPartLength = 64;

bool isLocalChar(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    static constexpr std::string_view allowed = "!#$%&'*+-/=?^_`{|}~.";
    return allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool validLocalPart(std::string_view local)
{
    if (local.empty() || local.size() > kMaxLocalPartLength)
        return false;
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return false;
    return std::all_of(local.begin(), local.end(), [](char c) { return isLocalChar(static_cast<unsigned char>(c)); });
}

bool validDomain(std::string_view domain)
{
    if (domain.empty())
        return false;
    size_t labels = 0;
    std::string_view last;
    size_t start = 0;
    while (start <= domain.size()) {
        size_t dot = domain.find('.', start);
        if (dot == std::string_view::npos)
            dot = domain.size();
        std::string_view label = domain.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label) {
            auto u = static_cast<unsigned char>(c);
            if (!std::isalnum(u) && c != '-')
                return false;
        }
        ++labels;
        last = label;
        start = dot + 1;
    }
    if (labels < 2 || last.size() < 2)
        return false;
    return std::all_of(last.begin(), last.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

double clampComponent(double v)
{
    return std::clamp(v, 0.0, 255.0) / 255.0;
}

} // namespace kcommonui_util_detail

bool KLUtil::isEmptyString(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

bool KLUtil::isValidEmail(std::string_view text)
{
    namespace d = kcommonui_util_detail;
    if (text.empty() || text.size() > d::kMaxEmailLength)
        return false;
    size_t at = text.find('@');
    if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return false;
    return d::validLocalPart(text.substr(0, at)) && d::validDomain(text.substr(at + 1));
}

std::string KLUtil::getSystemVersion()
{
    auto v = ns::ProcessInfo::processInfo().operatingSystemVersion();
    return std::to_string(v.majorVersion) + "." + std::to_string(v.minorVersion) + "." +
           std::to_string(v.patchVersion);
}

int64_t KLUtil::getSystemMinorVersion()
{
    return ns::ProcessInfo::processInfo().operatingSystemVersion().minorVersion;
}

std::string KLUtil::getCurrentLaguageCode()
{
    auto languages = ns::Locale::preferredLanguages();
    return languages.empty() ? std::string() : languages.front();
}

ns::Ref<ns::Color> NSColorFromHex(uint32_t rgb)
{
    return NSColorFromHexWithAlpha(rgb, 1.0);
}

ns::Ref<ns::Color> NSColorFromHexWithAlpha(uint32_t rgb, double alpha)
{
    return ns::Color::fromHex(rgb & 0xFFFFFFu, std::clamp(alpha, 0.0, 1.0));
}

ns::Ref<ns::Color> NSColorRGB(double r, double g, double b)
{
    return NSColorRGBA(r, g, b, 1.0);
}

ns::Ref<ns::Color> NSColorRGBA(double r, double g, double b, double alpha)
{
    namespace d = kcommonui_util_detail;
    return ns::Color::rgb(d::clampComponent(r), d::clampComponent(g), d::clampComponent(b),
                          std::clamp(alpha, 0.0, 1.0));
}

ns::Ref<ns::Color> KLHexColor(uint32_t light, uint32_t dark)
{
    return ns::Color::dynamic(NSColorFromHex(light), NSColorFromHex(dark));
}

ns::Rect adjustedFrame(ns::Rect frame, ns::Rect boundary, KLDistance distance)
{
    ns::Rect inner(boundary.origin.x + distance.left, boundary.origin.y + distance.bottom,
                   boundary.size.width - distance.left - distance.right,
                   boundary.size.height - distance.top - distance.bottom);
    if (inner.size.width <= 0 || inner.size.height <= 0)
        return frame;
    frame.size.width = std::min(frame.size.width, inner.size.width);
    frame.size.height = std::min(frame.size.height, inner.size.height);
    frame.origin.x = std::clamp(frame.origin.x, inner.origin.x, inner.origin.x + inner.size.width - frame.size.width);
    frame.origin.y = std::clamp(frame.origin.y, inner.origin.y, inner.origin.y + inner.size.height - frame.size.height);
    return frame;
}

void adjustFrameInBoundary(ns::Window& window, ns::Rect boundary, KLDistance safeDistance, bool animate)
{
    const ns::Rect fitted = adjustedFrame(window.frame(), boundary, safeDistance);
    if (fitted != window.frame())
        window.setFrame(fitted, true, animate);
}

void adjustFrameInScreen(ns::Window& window)
{
    auto screen = window.screen();
    if (!screen)
        screen = ns::Screen::mainScreen();
    if (screen)
        adjustFrameInBoundary(window, screen->visibleFrame(), KLDistance{}, false);
}

void addSubview(ns::View* superview, ns::Ref<ns::View> view, unsigned layoutPolicies)
{
    if (!superview || !view)
        return;
    ns::Rect frame = view->frame();
    ns::Rect bounds = superview->bounds();
    unsigned mask = view->autoresizingMask();
    if (layoutPolicies & KLLayoutPolicy::FillWidth) {
        frame.origin.x = bounds.origin.x;
        frame.size.width = bounds.size.width;
        mask |= ns::AutoresizingMask::WidthSizable;
    }
    if (layoutPolicies & KLLayoutPolicy::FillHeight) {
        frame.origin.y = bounds.origin.y;
        frame.size.height = bounds.size.height;
        mask |= ns::AutoresizingMask::HeightSizable;
    }
    view->setFrame(frame);
    view->setAutoresizingMask(mask);
    superview->addSubview(std::move(view));
}

int KLUtil::getPopUpMenuLevel()
{
    return ns::WindowLevel::PopUpMenu;
}

int KLUtil::getFloatingWindowLevel()
{
    return ns::WindowLevel::Floating;
}

int KLUtil::getPopUpWindowLevel()
{
    return ns::WindowLevel::PopUpMenu;
}

double KLUtil::widthForHeight(double height, const ns::AttributedString* text)
{
    if (!text || text->length() == 0 || height <= 0)
        return 0;
    // Laid out without a width limit the text keeps to its own lines, so
    // the width is that of its longest line.
    return std::ceil(text->boundingRect(ns::Size(0, height), ns::StringDrawingUsesLineFragmentOrigin).size.width);
}

double KLUtil::heightForWidth(double width, const ns::AttributedString* text)
{
    if (!text || text->length() == 0 || width <= 0)
        return 0;
    return std::ceil(text->boundingRect(ns::Size(width, 0), ns::StringDrawingUsesLineFragmentOrigin).size.height);
}

ns::Ref<ns::Color> klBackgroundColor()
{
    return NSColorFromHex(0xFFFFFF);
}

ns::Ref<ns::Color> klPriTextColor()
{
    return KLHexColor(0x232333, 0xFFFFFF);
}

ns::Ref<ns::Color> klContentDesTextColor()
{
    return KLHexColor(0x747487, 0xBCBCC8);
}

ns::Ref<ns::Color> klBtnPriNormalBgColor()
{
    return KLHexColor(0x0E71EB, 0x0E71EB);
}

ns::Ref<ns::Color> klBtnPriNormalTitleColor()
{
    return KLHexColor(0xFFFFFF, 0xFFFFFF);
}

std::string KLUtil::getFileIntegrationTypeString(int32_t /*type*/, const std::string& defaultRetString)
{
    return defaultRetString;
}

ns::Ref<ns::Color> KLHexColorWithAlpha(uint32_t light, double lightAlpha, uint32_t dark, double darkAlpha)
{
    return ns::Color::dynamic(NSColorFromHexWithAlpha(light, lightAlpha), NSColorFromHexWithAlpha(dark, darkAlpha));
}

ns::Ref<ns::Color> klLineColor()
{
    return KLHexColor(0xEDEDF4, 0x3A3A44);
}

ns::Ref<ns::Color> klBtnSecHoverTitleColor()
{
    return KLHexColor(0x0E71EB, 0x4A9BFF);
}

ns::Ref<ns::Color> klSidebarBackgroundColor()
{
    return KLHexColor(0xFFFFFF, 0x1C1C24);
}
