#include "share/KLConfSharingWaterMarkView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"

void KLConfSharingWaterMarkView::setWaterMarkString(const std::string& text)
{
    text_ = text;
    setNeedsDisplay(true);
}

std::vector<ns::Rect> KLConfSharingWaterMarkView::waterMarkRects() const
{
    std::vector<ns::Rect> rects;
    if (text_.empty())
        return rects;
    const ns::Rect b = bounds();
    for (double y = 0; y < b.size.height; y += kTileHeight) {
        for (double x = 0; x < b.size.width; x += kTileWidth)
            rects.emplace_back(x, y, kTileWidth, kTileHeight);
    }
    return rects;
}

void KLConfSharingWaterMarkView::drawRect(ns::Rect)
{
    if (text_.empty())
        return;
    const ns::Dict attributes{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(14))},
                              {ns::ForegroundColorAttributeName, ns::Value(ns::Color::white(1, 0.15))}};
    const auto text = ns::AttributedString::create(text_, attributes);
    for (const ns::Rect& tile : waterMarkRects())
        text->drawInRect(tile);
}
