/*
 * Measures and draws a mention as a padded name on an optional rounded fill. cellSize and
 * drawWithFrame use the same font size and padding, and must change together or the name no longer
 * fits its frame.
 */
#include "chats/KLPTAtUserCell.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"

namespace {

constexpr uint32_t kMentionHex = 0x0E71EB;

} // namespace

ns::Size KLPTAtUserCell::cellSize() const
{
    const ns::Size text = ns::Font::systemFont(kFontSize)->sizeOfString(name_);
    // Padding on both sides: a name 40 wide gives a cell 44 wide.
    return {text.width + 2 * kPadding, text.height};
}

ns::Point KLPTAtUserCell::cellBaselineOffset() const
{
    return {0, ns::Font::systemFont(kFontSize)->descender()};
}

void KLPTAtUserCell::drawWithFrame(const ns::Rect& frame) const
{
    // Filled before the text is drawn, or it would cover the name.
    if (backgroundColor_) {
        backgroundColor_->setFill();
        ns::BezierPath::withRoundedRect(frame, 3, 3)->fill();
    }
    // On the fill the name is white; without one it takes the fill's colour.
    ns::AttributedString text(name_, {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                                      {ns::ForegroundColorAttributeName,
                                       ns::Value(backgroundColor_ ? ns::Color::white() : NSColorFromHex(kMentionHex))}});
    text.drawAtPoint({frame.origin.x + kPadding, frame.origin.y});
}
