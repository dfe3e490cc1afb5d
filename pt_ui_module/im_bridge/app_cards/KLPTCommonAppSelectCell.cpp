/*
 * Draws a drop-down box in a card's text, with its colours, arrow and label chosen from isHover
 * and text at the moment of drawing. Nothing is cached, so a change to either field shows at the
 * next draw. actionAreas applies the same choice between text and placeholder as the drawing does,
 * so the area's name matches what is seen.
 */
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"

#include "im_bridge/app_cards/KLCommonAppItems.h"
#include "im_bridge/app_cards/KLPTCommonAppCellSupport.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kSelectCellPlaceholder[] = "LN_Select_37969";

} // namespace

ns::Rect KLPTCommonAppSelectCell::cellFrameForTextContainer(const ns::TextContainer*, ns::Rect proposedLineFragment,
                                                           ns::Point glyphPosition, size_t) const
{
    const float room = std::floor(kl_appcell::roomLeft(proposedLineFragment, glyphPosition, float(kMaxWidth)));
    return ns::Rect(0, 0, std::clamp(double(room), 0.0, kMaxWidth), 24);
}

void KLPTCommonAppSelectCell::drawWithFrame(const ns::Rect& frame) const
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    kl_appcell::paintRoundedRect(ns::insetRect(frame, 1, 1), 6, ns::Color::white(),
                                 kl_appcell::color(isHover ? 0x0E71EB : 0xBABACC));
    // Stays 0 when the arrow image can't be found, which gives its space to the label.
    double arrowWidth = 0;
    if (auto arrow = kl_appcell::resourceImage(isHover ? "NewUI_Chats_button_Drop_highlight"
                                                       : "NewUI_Chats_button_Drop_hover")) {
        const ns::Size a = arrow->size();
        arrowWidth = a.width;
        kl_appcell::drawImage(*arrow, ns::Rect(std::ceil(x + w - 12 - a.width), std::ceil(y + (h - a.height) / 2 + 1),
                                               a.width, a.height));
    }
    const bool chosen = !text.empty();
    // The placeholder stays grey even while hovered; only a chosen text turns blue.
    const uint32_t rgb = !chosen ? 0x747487 : isHover ? 0x0E71EB : 0x232333;
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Natural;
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    const ns::AttributedString shown(chosen ? text : KXBundleHelper::localizedString(kSelectCellPlaceholder),
                                     ns::Dict{{ns::FontAttributeName, kl_appcell::regularFont(13)},
                                              {ns::ForegroundColorAttributeName, kl_appcell::color(rgb)},
                                              {ns::ParagraphStyleAttributeName, style}});
    // With a 200-point cell and a 10-point arrow the label is 161 wide and ends at 173, 5 points
    // before the arrow at 178. Longer text is cut with an ellipsis by the paragraph style.
    shown.drawWithRect(ns::Rect(x + 12, y + 2, w - arrowWidth - 29, h), ns::StringDrawingUsesLineFragmentOrigin);
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTCommonAppSelectCell::actionAreas() const
{
    return {{text.empty() ? KXBundleHelper::localizedString(kSelectCellPlaceholder) : text, ns::Rect()}};
}
