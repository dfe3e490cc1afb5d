/*
 * Draws one host as a rounded token inside a text view and handles clicks on it. labelString picks
 * and shortens the text, attString styles it, and both cellSize and drawWithFrame build on that
 * result, so the measured width and the drawn text stay in step. The offsets used for drawing, the
 * padding in the width and the square in removeAreaForFrame describe one layout and have to be
 * changed together. Nothing is cached: a new name or style shows at the next measuring or drawing.
 */
#include "schedule/KLAlternateHostCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"

namespace {

constexpr double kKLAlternateHostFontSize = 13;
constexpr double kKLAlternateHostCellHeight = 20;
// Room beside the label for the cross, the gaps and the margins: a label 100 wide makes a cell 133
// wide.
constexpr double kKLAlternateHostCellPadding = 33;
constexpr double kKLAlternateHostRemoveSide = 10;
constexpr size_t kKLAlternateHostKeptLabelLength = 28;
constexpr const char kKLAlternateHostCross[] = "\u00D7";

ns::Ref<ns::Font> klAlternateHostFont()
{
    return ns::Font::systemFont(kKLAlternateHostFontSize);
}

ns::Ref<ns::Color> klAlternateHostRGB(double r, double g, double b, double alpha = 1)
{
    return ns::Color::fromRGB255(r, g, b, alpha);
}

} // namespace

ns::Ref<ns::TextAttachment> KLAlternateHostCell::attachmentWith(const std::string& name, const std::string& email,
                                                                const std::string& jid)
{
    auto cell = ns::make<KLAlternateHostCell>();
    cell->setName(name);
    cell->setEmail(email);
    cell->setJid(jid);
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    return attachment;
}

std::string KLAlternateHostCell::labelString() const
{
    const std::string& label = name_.empty() ? email_ : name_;
    const std::u16string units = ns::str::toUtf16(label);
    // Lengths are counted in UTF-16 units, not bytes. A label of 29 units stays whole; one of 30
    // plain letters keeps its first 28 and gets the dots. If an emoji's surrogate pair fills units
    // 28 and 29, counted from 1, the cut falls before it and 27 units remain.
    if (units.size() < kMaxLabelLength)
        return label;
    // The cut ends on a character boundary: a base keeps its combining
    // marks and an emoji sequence stays whole, or they go together.
    const size_t keep = ns::text_boundary::previousCharacter(units, kKLAlternateHostKeptLabelLength + 1);
    return ns::str::formatv("%@...", ns::str::fromUtf16(std::u16string_view(units).substr(0, keep)));
}

ns::Ref<ns::AttributedString> KLAlternateHostCell::attString() const
{
    const std::string label = labelString();
    // Null stands for "no label", so callers must test it: cellSize then uses a width of 0 and
    // drawWithFrame draws only the cross.
    if (label.empty())
        return nullptr;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(klAlternateHostFont());
    attributes[ns::ForegroundColorAttributeName] =
        ns::Value(style_ == SelectedActive ? ns::Color::white() : klAlternateHostRGB(68, 68, 68));
    return ns::AttributedString::create(label, attributes);
}

ns::Size KLAlternateHostCell::cellSize() const
{
    ns::Ref<ns::AttributedString> label = attString();
    return ns::Size((label ? label->size().width : 0) + kKLAlternateHostCellPadding, kKLAlternateHostCellHeight);
}

ns::Rect KLAlternateHostCell::cellFrameForTextContainer(const ns::TextContainer*, ns::Rect, ns::Point, size_t) const
{
    const ns::Size size = cellSize();
    // The negative y lets the cell reach below the baseline, so that its text lines up better with
    // the text around it.
    return ns::Rect(0, -5, size.width, size.height);
}

void KLAlternateHostCell::drawWithFrame(const ns::Rect& frame) const
{
    if (!ns::GraphicsContext::current())
        return;
    const double x = ns::minX(frame);
    const double y = ns::minY(frame);
    const double w = frame.size.width;
    const double h = frame.size.height;

    // A style value outside the enum gets the normal colour, since only the two special styles are
    // tested.
    ns::Ref<ns::Color> fill = style_ == SelectedActive ? klAlternateHostRGB(55, 135, 235, 0.8)
                              : style_ == WindowNotKey ? ns::Color::white(0.9)
                                                       : klAlternateHostRGB(213, 232, 251, 0.8);
    fill->setFill();
    // The shape is inset by 3 on each side, which leaves a gap of 6 between neighbouring tokens: a
    // frame 133 wide is filled over 127.
    ns::BezierPath::withRoundedRect(ns::Rect(x + 3, y, w - 6, h), 3, 3)->fill();

    ns::Dict crossAttributes;
    crossAttributes[ns::FontAttributeName] = ns::Value(klAlternateHostFont());
    crossAttributes[ns::ForegroundColorAttributeName] =
        ns::Value(style_ == SelectedActive ? ns::Color::white() : klAlternateHostRGB(170, 170, 170));
    auto cross = ns::AttributedString::create(kKLAlternateHostCross, crossAttributes);
    const ns::Size crossSize = cross->size();
    cross->drawAtPoint(ns::Point(x + 10, y + (h - crossSize.height) / 2 - 1));

    if (ns::Ref<ns::AttributedString> label = attString())
        label->drawAtPoint(ns::Point(x + 16 + crossSize.width, y + (h - label->size().height) / 2 - 1));
}

ns::Rect KLAlternateHostCell::removeAreaForFrame(const ns::Rect& cellFrame)
{
    // In a frame 20 high the square covers x + 8 to x + 18 and y + 5 to y + 15, around the cross
    // that is drawn from x + 10.
    return ns::Rect(ns::minX(cellFrame) + 8, ns::minY(cellFrame) + (cellFrame.size.height - kKLAlternateHostRemoveSide) / 2,
                    kKLAlternateHostRemoveSide, kKLAlternateHostRemoveSide);
}

bool KLAlternateHostCell::trackMouse(ns::Event& event, const ns::Rect& cellFrame, ns::View* controlView,
                                     size_t charIndex)
{
    auto* textView = dynamic_cast<ns::TextView*>(controlView);
    if (!textView)
        return true;
    // Deleting the character can release the attachment and with it this cell, and the text view's
    // callbacks may run other code, so both are held until the method returns.
    auto protect = ns::protect(this);
    auto keepView = ns::protect(textView);
    const ns::Point point = textView->convertPointFromView(event.locationInWindow(), nullptr);
    // A token takes up exactly one character of the text, so charIndex with length 1 covers it
    // whole.
    const ns::Range token{charIndex, 1};
    if (!ns::pointInRect(point, removeAreaForFrame(cellFrame))) {
        textView->setSelectedRange(token);
        return true;
    }
    // The text view may refuse the change, and then the text stays as it was. After consent the
    // edit must be bracketed by beginEditing and endEditing and reported with didChangeText, so
    // that layout and observers follow it.
    if (!textView->shouldChangeTextInRange(token, "  "))
        return true;
    ns::TextStorage& storage = textView->textStorage();
    storage.beginEditing();
    storage.replaceCharacters(token, std::string_view());
    storage.endEditing();
    textView->didChangeText();
    return true;
}
