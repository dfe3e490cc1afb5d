/*
 * Draws one receiver entry, either as a separator line or as an optional check mark followed by
 * name and role. drawInteriorWithFrame reads the entry, has fittedName shorten the name so the
 * role keeps its room, and joins both into one text with a colour for each. It then measures that
 * text to choose how to draw it and whether the entry needs a tool tip. That flag is therefore
 * only current after a draw.
 */
#include "chat/KXChatUserItemCell.h"

#include "chat/KLChatListUserInfo.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"

#include <cmath>

namespace {

constexpr const char kKXChatEllipsis[] = "...";

} // namespace

// Sets aside the width of the role and the dots, then drops characters from the end until the name
// fits the rest. With 100 available, a role of 30 and dots of 10, a name 80 wide is cut to at most
// 60.
std::string KXChatUserItemCell::fittedName(const std::string& name, const std::optional<std::string>& role,
                                           const ns::Font& font, double available)
{
    // With no role to protect, the name goes back whole; a long one is cut by the tail truncation
    // when it is drawn.
    if (!role || role->empty() || name.empty())
        return name;
    if (font.widthOfString(name + *role) <= available)
        return name;
    const double room = available - font.widthOfString(*role) - font.widthOfString(kKXChatEllipsis);
    // Character boundaries are found in UTF-16 units, so the name is converted for cutting and
    // back for measuring.
    std::u16string shortened = ns::str::toUtf16(name);
    // Whole characters go, so an emoji or an accented letter is never cut
    // in half; the last one stays however wide it is.
    while (font.widthOfString(ns::str::fromUtf16(shortened)) > room) {
        const size_t previous = ns::text_boundary::previousCharacter(shortened, shortened.size());
        // 0 means one character is left. Without this stop a negative room, from a role wider than
        // the cell, could never be met by shortening.
        if (previous == 0)
            break;
        shortened.resize(previous);
    }
    return ns::str::fromUtf16(shortened) + kKXChatEllipsis;
}

void KXChatUserItemCell::drawInteriorWithFrame(ns::Rect frame, ns::View*)
{
    auto info = representedObject().objectAs<KLChatListUserInfo>();
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!info || !context)
        return;
    const double x = frame.origin.x;
    const double y = frame.origin.y;
    const double w = frame.size.width;
    const double h = frame.size.height;
    if (info->isSeparator()) {
        // The line sits in the middle row: a height of 25 puts it at 12, a height of 24 at 11.
        ns::Color::fromHexString("F0F0F0")->setFill();
        ns::rectFill(ns::Rect(x, y + std::ceil(h / 2) - 1, w, 1));
        return;
    }
    if (info->isListItemChecked()) {
        // The mark spans 8 to 16 from the left edge, clear of the text, which starts at 24.
        const double middle = y + h / 2;
        auto mark = ns::BezierPath::create();
        mark->setLineWidth(1.5);
        mark->setLineCapStyle(ns::LineCap::Round);
        mark->moveTo(ns::Point(x + 8, middle + 1));
        mark->lineTo(ns::Point(x + 11, middle + 4));
        mark->lineTo(ns::Point(x + 16, middle - 2));
        ns::Color::fromHexString("444444")->setStroke();
        mark->stroke();
    }
    const double available = w - kTextMargins;
    ns::Ref<ns::Font> font = ns::Font::systemFont(kFontSize);
    const std::optional<std::string> name = info->userName();
    const std::optional<std::string> role = info->userRole();
    // By now the check mark is drawn, so a checked entry without a name still shows it; the tool
    // tip flag stays as it was.
    if (!name)
        return;
    // Mirrors fittedName's first test, so a role is drawn only where room was kept for it; an
    // empty name drops its role.
    const bool withRole = role && !role->empty() && !name->empty();
    const std::string shownName = fittedName(*name, role, *font, available);
    const std::string shownRole = withRole ? *role : std::string();

    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Natural;
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    const std::u16string nameUnits = ns::str::toUtf16(shownName);
    const std::u16string roleUnits = ns::str::toUtf16(shownRole);
    // Run lengths count UTF-16 units and together must equal the length of the joined text, hence
    // the conversion before they are measured.
    std::vector<std::pair<size_t, ns::Dict>> runs;
    runs.push_back({nameUnits.size(),
                    {{ns::FontAttributeName, ns::Value(font)},
                     {ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromHexString("444444"))},
                     {ns::ParagraphStyleAttributeName, ns::Value(style)}}});
    if (!roleUnits.empty())
        runs.push_back({roleUnits.size(),
                        {{ns::FontAttributeName, ns::Value(font)},
                         {ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromHexString("AAAAAA"))},
                         {ns::ParagraphStyleAttributeName, ns::Value(style)}}});
    auto text = ns::AttributedString::withRuns(nameUnits + roleUnits, std::move(runs));
    const double textWidth = text->size().width;
    const ns::Rect used = text->boundingRect(
        ns::Size(available, h), ns::StringDrawingUsesLineFragmentOrigin | ns::StringDrawingTruncatesLastVisibleLine);
    const double laidWidth = std::min(used.size.width, available);
    // Centres the text by its laid-out height: 16 high in a row of 20 starts 2 from the edge.
    const ns::Rect box(x + kTextLeft, y + (h - used.size.height) / 2, available, used.size.height);
    // A text that fits is drawn from its origin, unclipped; only one still
    // too wide (a single wide character) is cut at the box's end.
    if (textWidth <= available)
        text->drawAtPoint(box.origin);
    else
        text->drawWithRect(box, ns::StringDrawingUsesLineFragmentOrigin | ns::StringDrawingTruncatesLastVisibleLine);
    // An entry with a role always gets the tip. Without one, a text over 10 points too wide gets
    // it, and a smaller excess counts only if truncation laid it out narrower than the room: with
    // 156 available, a text of 160 qualifies when its laid width is below 156.
    info->setShouldShowTooltip(textWidth > available + 10 || withRole ||
                               (laidWidth < available && textWidth > available));
}

ns::Rect KXChatUserItemCell::expansionFrameWithFrame(ns::Rect, ns::View*) const
{
    return ns::Rect();
}
