/*
 * Draws a shared cloud file as a two-line box, the file's name above, its service and size below.
 * The service line is worked out at each drawing from the stored type through serviceName().
 */
#include "KCommonUI/KLPTFileIntegrationCell.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include <cctype>

std::string KLPTFileIntegrationCell::serviceName() const
{
    std::string type;
    // Separators are dropped and letters lowered, so "Google_Drive" and "google drive" both match
    // "googledrive". The cast matters because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char c : fileShareType_)
        if (c != ' ' && c != '_' && c != '-')
            type += char(std::tolower(static_cast<unsigned char>(c)));
    if (type == "1" || type == "dropbox")
        return KXBundleHelper::localizedString("Dropbox");
    if (type == "2" || type == "onedrive")
        return KXBundleHelper::localizedString("OneDrive");
    if (type == "3" || type == "googledrive")
        return KXBundleHelper::localizedString("Google Drive");
    if (type == "4" || type == "box")
        return KXBundleHelper::localizedString("Box");
    return {};
}

void KLPTFileIntegrationCell::drawWithFrame(const ns::Rect& frame) const
{
    // The half-point inset keeps the outer half of a stroke 1 wide within the frame.
    const ns::Rect box = ns::insetRect(frame, 0.5, 0.5);
    auto path = ns::BezierPath::withRoundedRect(box, 6, 6);
    (hovered_ ? ns::Color::fromHex(0xF7F7FA) : ns::Color::white())->setFill();
    path->fill();
    ns::Color::fromHex(0xEDEDF4)->setStroke();
    path->stroke();
    ns::Dict nameAttributes;
    nameAttributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
    nameAttributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(0x232333));
    ns::AttributedString(fileName_, nameAttributes)
        .drawInRect({frame.origin.x + 10, frame.origin.y + 6, frame.size.width - 20, 18});
    ns::Dict infoAttributes;
    infoAttributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(11));
    infoAttributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(0x747487));
    const std::string service = serviceName();
    // The dot joins only two non-empty parts, as in "Box · 2 KB"; otherwise the sum is just the
    // part that exists, or nothing.
    ns::AttributedString(service.empty() || fileSize_.empty() ? service + fileSize_ : service + " · " + fileSize_, infoAttributes)
        .drawInRect({frame.origin.x + 10, frame.origin.y + 26, frame.size.width - 20, 16});
}
