/*
 * Measures, paints and names one button inside a card's text. Measuring and drawing share a title
 * string that is built on first need and then kept; drawing recolours that same string each time.
 * Style and hover change only the colours, border and arrow image, never the measured width.
 */
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"

#include "im_bridge/app_cards/KLPTCommonAppCellSupport.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextContainer.h"

#include <cmath>

namespace {

// The resting arrow is the image whose name ends in hover; the one ending in highlight is shown
// while the pointer is over the button.
constexpr char kButtonCellArrow[] = "NewUI_Chats_button_Drop_hover";
constexpr char kButtonCellArrowHover[] = "NewUI_Chats_button_Drop_highlight";

// The row number in the table below is the style, so rows must keep their order. stroked asks for
// a border, whose colour drawWithFrame picks.
struct ButtonCellLook {
    uint32_t fill;
    uint32_t fillHover;
    bool stroked;
};

// By style; an unknown style looks like style 0.
constexpr ButtonCellLook kButtonCellLooks[] = {
    {0xFFFFFF, 0xFFFFFF, true},
    {0x0E71EB, 0x2681F2, false},
    {0xE02828, 0xE44343, false},
    {0xE4E4ED, 0xE4E4ED, false},
};

} // namespace

ns::Ref<ns::AttributedString> KLPTCommonAppButtonCell::nameAttString() const
{
    // Once built, the title ignores later changes to name, so name must be set before the first
    // measuring or drawing. An empty name caches nothing and can still be filled in later.
    if (nameAttString_ || name.empty())
        return nameAttString_;
    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    nameAttString_ = ns::make<ns::AttributedString>(
        name, ns::Dict{{ns::FontAttributeName, kl_appcell::regularFont(13)}, {ns::ParagraphStyleAttributeName, style}});
    return nameAttString_;
}

ns::Rect KLPTCommonAppButtonCell::cellFrameForTextContainer(const ns::TextContainer* container,
                                                           ns::Rect proposedLineFragment, ns::Point glyphPosition,
                                                           size_t) const
{
    const ns::Ref<ns::AttributedString> title = nameAttString();
    // The 24 is 12 points on either side of the title: a title 60 wide gives a cell 84 wide.
    double width = (title ? title->size().width : 0) + 24;
    if (isMoreButton) {
        auto arrow = kl_appcell::resourceImage(kButtonCellArrow);
        width += (arrow ? arrow->size().width : 0) + 6;
    }
    // Without a container the proposed line's width stands in; zero or less means no limit, and
    // the natural width is kept.
    const double containerWidth = container ? container->containerSize().width : proposedLineFragment.size.width;
    if (containerWidth <= 0)
        return ns::Rect(0, 0, width, 24);
    const float room = float(containerWidth) - float(glyphPosition.x);
    // In a container 300 wide, a button 200 wide at x 150 has 150 left and shrinks to 149. At x
    // 250 only 50 are left, so it stays 200 and moves to the next line. One 320 wide there is cut
    // to 299, so that it can fit on a line of its own.
    if (room > 100 && width > room)
        width = double(room) - 1;
    else if (room <= 100 && width > room && width >= containerWidth)
        width = containerWidth - 1;
    return ns::Rect(0, 0, width, 24);
}

void KLPTCommonAppButtonCell::drawWithFrame(const ns::Rect& frame) const
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    const ButtonCellLook& look = kButtonCellLooks[style < 4 ? style : 0];
    const bool outlined = style >= 4 || look.stroked;
    // The inset of 1 keeps the border, which straddles its path, inside the cell's frame. A null
    // stroke colour means no border.
    kl_appcell::paintRoundedRect(ns::insetRect(frame, 1, 1), 6, kl_appcell::color(isHover ? look.fillHover : look.fill),
                                 outlined ? kl_appcell::color(isHover ? 0x0E71EB : 0xBABACC) : nullptr);
    const ns::Ref<ns::AttributedString> title = nameAttString();
    if (!title)
        return;
    if (isMoreButton) {
        if (auto arrow = kl_appcell::resourceImage(isHover ? kButtonCellArrowHover : kButtonCellArrow)) {
            const ns::Size a = arrow->size();
            // The arrow ends about 12 points before the right edge: in a cell 100 wide at x 0, an
            // arrow 8 wide starts at 80.
            kl_appcell::drawImage(*arrow, ns::Rect(std::ceil(x + w - 12 - a.width),
                                                   std::ceil(y + (h - a.height) / 2 + 1), a.width, a.height));
        }
    }
    const uint32_t rgb = style == 3                ? 0xACACBD
                         : (style == 1 || style == 2) ? 0xFFFFFF
                         : isHover                  ? 0x0E71EB
                                                    : 0x232333;
    // The colour is set on every draw because the cached title outlives changes of hover and
    // style.
    title->addAttribute(ns::ForegroundColorAttributeName, kl_appcell::color(rgb), ns::makeRange(0, title->length()));
    title->drawWithRect(ns::Rect(x + 12, y + 2, w - 23, 24), ns::StringDrawingUsesLineFragmentOrigin);
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTCommonAppButtonCell::actionAreas() const
{
    // A button without a name offers no action either, as there would be nothing to call it by.
    if (style == 3 || name.empty())
        return {};
    return {{name, ns::Rect()}};
}
