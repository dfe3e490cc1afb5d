/*
 * Draws a compact drop-down button whose caption is put together from a localized template and the
 * current host name, and reports a natural width to match. getDisplayTitle composes the styled
 * text, intrinsicContentSize measures it, and drawRect paints background, text and arrow from the
 * same margins, so the two calculations have to change together. Colours are looked up again at
 * each draw from the highlighted and hovered state. Gaining or losing focus also redraws the
 * selected row of the outline around the button.
 */
#include "home/KLMeetingFilterButton.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/OutlineView.h"
#include "ns/ScrollView.h"
#include "ns/TableRowView.h"

#include <algorithm>
#include <cmath>

namespace {

std::string filterLocalized(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLMeetingFilterButton::KLMeetingFilterButton() : KXTrackingButton(ns::Rect(0, 0, 100, kHeight))
{
    setButtonType(ns::ButtonType::MomentaryChange);
    setBordered(false);
    // The resource is drawn for larger controls; here it is a small arrow.
    if (ns::Ref<ns::Image> arrow = KXBundleHelper::getImageByName("NewUI_Drop_Down")) {
        // The size is set on a copy, so the image the helper returned keeps its own size.
        arrow = arrow->copy();
        arrow->setSize(ns::Size(kArrowSize, kArrowSize));
        setImage(arrow);
    }
    setFocusRingType(ns::FocusRingType::Exterior);
    setTitle({});
}

void KLMeetingFilterButton::setName(const std::string& name)
{
    // An unchanged name stops here and costs no layout or redraw. The accessibility text is
    // rebuilt only after name_ is set, because it reads the name through getDisplayTitle.
    if (name == name_)
        return;
    name_ = name;
    updateAccessibilityDescription();
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

ns::Ref<ns::Color> KLMeetingFilterButton::getTitleColor() const
{
    // Highlight is tested before hover, since a pressed button is normally hovered too and the
    // other order would hide the pressed colour. getBgColor keeps the same order, so text and
    // background match.
    if (isHighlighted())
        return klBtnSecHoverTitleColor();
    if (hovered())
        return KLHexColor(0x747487, 0xF5F5F5);
    return klContentDesTextColor();
}

ns::Ref<ns::Color> KLMeetingFilterButton::getBgColor() const
{
    if (isHighlighted())
        return KLHexColorWithAlpha(0xE7F1FD, 1.0, 0xFFFFFF, 0.18);
    if (hovered())
        return KLHexColorWithAlpha(0xF7F7FA, 1.0, 0xFFFFFF, 0.09);
    return klSidebarBackgroundColor();
}

ns::Ref<ns::AttributedString> KLMeetingFilterButton::getDisplayTitle() const
{
    const ns::Ref<ns::Font> font = ns::Font::systemFont(11);
    const std::string tmpl = filterLocalized("LN_Meetings_Hosted_By_97898");
    const std::string shown = name_.empty() ? filterLocalized("Everyone") : name_;
    const ns::Dict base{{ns::FontAttributeName, ns::Value(font)}, {ns::ForegroundColorAttributeName, ns::Value(getTitleColor())}};
    const ns::Dict nameStyle{{ns::FontAttributeName, ns::Value(font)},
                             {ns::ForegroundColorAttributeName,
                              ns::Value(isHighlighted() ? getTitleColor() : klPriTextColor())}};
    auto text = ns::make<ns::AttributedString>("", base);
    // For the template "Hosted by %@" the placeholder is at 10: substr(0, 10) gives "Hosted by "
    // and substr(12) gives an empty tail. The name is appended as a run of its own so that it can
    // have its own colour. A template without the placeholder is shown whole, without the name.
    const size_t at = tmpl.find("%@");
    if (at == std::string::npos) {
        text->append(ns::AttributedString(tmpl, base));
    } else {
        text->append(ns::AttributedString(tmpl.substr(0, at), base));
        text->append(ns::AttributedString(shown, nameStyle));
        text->append(ns::AttributedString(tmpl.substr(at + 2), base));
    }
    return text;
}

ns::Size KLMeetingFilterButton::intrinsicContentSize() const
{
    const double imageWidth = image() ? image()->size().width : 0;
    // A title 100 wide with the 12 point arrow gives 100 + 8 + 4 + 12 + 4 = 128. In a superview
    // 120 wide the limit is 120 - 36 = 84. Without a superview there is no limit.
    double width = std::ceil(getDisplayTitle()->size().width) + 8 + 4 + imageWidth + 4;
    if (ns::View* super = superview())
        width = std::min(width, super->bounds().size.width - kSideRoom);
    return ns::Size(std::max(0.0, width), kHeight);
}

void KLMeetingFilterButton::drawRect(ns::Rect)
{
    const ns::Rect box = bounds();
    getBgColor()->setFill();
    ns::BezierPath::withRoundedRect(box, 6, 6)->fill();
    const ns::Ref<ns::AttributedString> title = getDisplayTitle();
    const ns::Size titleSize = title->size();
    const double imageWidth = image() ? image()->size().width : 0;
    const double natural = intrinsicContentSize().width;
    // At the natural 128 this is min(104, 128 - 4 - 8 - 12) = 104, so the arrow runs from 112 to
    // 124. Limited to 84 it is 60 and the arrow runs from 68 to 80.
    const double titleWidth = std::max(0.0, std::min(std::ceil(titleSize.width) + 4, natural - 4 - kTitleX - imageWidth));
    const ns::Rect titleRect(kTitleX, std::floor((box.size.height - titleSize.height) / 2), titleWidth, titleSize.height);
    // Truncate the tail so the arrow keeps its place.
    auto clipped = title->copy();
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    clipped->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), ns::Range{0, clipped->length()});
    clipped->drawInRect(titleRect);
    if (ns::Ref<ns::Image> arrow = image()) {
        const ns::Size size = arrow->size();
        const ns::Ref<ns::Image> tinted = arrow->tinted(getTitleColor());
        tinted->drawInRect(ns::Rect(titleWidth + kTitleX, std::floor((box.size.height - size.height) / 2), size.width, size.height));
    }
}

std::string KLMeetingFilterButton::dumpSummary() const
{
    return "shows=" + ns::dumpQuoted(getDisplayTitle()->string());
}

void KLMeetingFilterButton::updateAccessibilityDescription()
{
    setAccessibilityLabel(ns::str::formatv("%@, %@,", getDisplayTitle()->string(), filterLocalized("LN_collapsed_NewIM")));
}

std::string KLMeetingFilterButton::accessibilityRoleDescription() const
{
    return filterLocalized("LN_Accessibility_Menu_Item_58425");
}

ns::OutlineView* KLMeetingFilterButton::enclosingOutlineView() const
{
    ns::ScrollView* scroll = enclosingScrollView();
    return scroll ? dynamic_cast<ns::OutlineView*>(scroll->documentView()) : nullptr;
}

void KLMeetingFilterButton::redrawSelectedRow()
{
    ns::OutlineView* outline = enclosingOutlineView();
    if (!outline || outline->selectedRow() < 0)
        return;
    // The false argument asks only for a row view that already exists; a selected row out of view
    // has nothing to redraw.
    if (ns::TableRowView* row = outline->rowViewAtRow(outline->selectedRow(), false))
        row->setNeedsDisplay(true);
}

bool KLMeetingFilterButton::becomeFirstResponder()
{
    const bool became = KXTrackingButton::becomeFirstResponder();
    if (became)
        redrawSelectedRow();
    return became;
}

bool KLMeetingFilterButton::resignFirstResponder()
{
    const bool resigned = KXTrackingButton::resignFirstResponder();
    if (resigned)
        redrawSelectedRow();
    return resigned;
}

void KLMeetingFilterButton::drawFocusRingMask() const
{
    ns::BezierPath::withRoundedRect(focusRingMaskBounds(), 8, 8)->fill();
}

void KLMeetingFilterButton::cleanUp()
{
    // Cleared directly and not through setName, so teardown triggers no accessibility update or
    // redraw.
    name_.clear();
    cleanup();
}
