/*
 * Builds, measures and draws the line telling who sent a meeting chat message to whom. layout()
 * produces an ordered list of text pieces, and the full text, the cell's size, the names'
 * rectangles and the drawing all walk that list, so a change to the wording belongs there. Nothing
 * is cached: each call rebuilds the pieces from the current fields. Whether the time is drawn
 * depends on one flag shared by all these cells.
 */
#include "KCommonUI/KLPTIMInMeetingHeaderCell.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"

namespace {

// Returns a reference so that the setter and the getter reach the same flag. Changing it redraws
// nothing by itself.
bool& klHeaderCellShowsDateTime()
{
    static bool showing = false;
    return showing;
}

// The first two values serve both as message styles and as recipient ids; the last two are styles
// only.
constexpr int kKLHeaderEveryone = 0;
constexpr int kKLHeaderAllPanelists = 1;
constexpr int kKLHeaderStyleUserAndPanelists = 2;
constexpr int kKLHeaderStylePrivate = 3;

ns::Ref<ns::Font> klHeaderFont(bool name)
{
    return name ? ns::Font::boldSystemFont(KLPTIMInMeetingHeaderCell::kFontSize)
                : ns::Font::systemFont(KLPTIMInMeetingHeaderCell::kFontSize);
}

} // namespace

void KLPTIMInMeetingHeaderCell::setShowingDateTime(bool showing)
{
    klHeaderCellShowsDateTime() = showing;
}

bool KLPTIMInMeetingHeaderCell::isShowingDateTime()
{
    return klHeaderCellShowsDateTime();
}

std::string KLPTIMInMeetingHeaderCell::firstName() const
{
    return isSendByMe_ ? KXBundleHelper::localizedString("Me") : nameFrom_;
}

// Both tests are needed: a message of style 3 with idTo_ 1 goes to a single user, not to the
// panelists.
bool KLPTIMInMeetingHeaderCell::isToGroup() const
{
    // Ids 0 and 1 are everyone and all panelists only in messages to them.
    return (style_ == kKLHeaderEveryone || style_ == kKLHeaderAllPanelists) &&
           (idTo_ == kKLHeaderEveryone || idTo_ == kKLHeaderAllPanelists);
}

// The result -1 means no target, which secondRect() tests for. The group test comes first, so a
// message to everyone keeps id 0 even when isSendToMe_ is set.
int KLPTIMInMeetingHeaderCell::secondeID() const
{
    // "Me" is nobody to pick.
    return !isToGroup() && isSendToMe_ ? -1 : idTo_;
}

std::string KLPTIMInMeetingHeaderCell::secondName() const
{
    if (isToGroup())
        return KXBundleHelper::localizedString(idTo_ == kKLHeaderEveryone ? "Everyone" : "All panelists");
    if (isSendToMe_)
        return KXBundleHelper::localizedString("Me");
    return nameTo_;
}

// Only style 2 has a third party; for the others -1 makes layout() leave the piece out and
// thirdName() return an empty string.
int KLPTIMInMeetingHeaderCell::thirdID() const
{
    return style_ == kKLHeaderStyleUserAndPanelists ? kKLHeaderAllPanelists : -1;
}

std::string KLPTIMInMeetingHeaderCell::thirdName() const
{
    return thirdID() < 0 ? std::string() : KXBundleHelper::localizedString("All panelists");
}

KLPTIMInMeetingHeaderCell::Layout KLPTIMInMeetingHeaderCell::layout() const
{
    Layout out;
    out.pieces.push_back({KXBundleHelper::localizedString("From") + " ", false});
    // Each index is taken before its push, so it names the piece about to be added: firstPiece is
    // 1, secondPiece 3 and, with style 2, thirdPiece 4.
    out.firstPiece = int(out.pieces.size());
    out.pieces.push_back({firstName(), true});
    out.pieces.push_back({" " + KXBundleHelper::localizedString("to") + " ", false});
    out.secondPiece = int(out.pieces.size());
    out.pieces.push_back({secondName(), true});
    if (style_ == kKLHeaderStylePrivate)
        out.pieces.push_back({KXBundleHelper::localizedString(" (Privately)"), false});
    if (thirdID() >= 0) {
        out.thirdPiece = int(out.pieces.size());
        out.pieces.push_back({KXBundleHelper::localizedString(", All Panelists"), true});
    }
    return out;
}

// A piece starts where the ones before it end, so x is the sum of their widths, each in its own
// font; for index 3 that is pieces 0 to 2. The result is relative to the cell's left edge, and an
// index outside the list gives an empty rectangle.
ns::Rect KLPTIMInMeetingHeaderCell::pieceRect(int index) const
{
    const Layout line = layout();
    if (index < 0 || index >= int(line.pieces.size()))
        return {};
    double x = 0;
    for (int i = 0; i < index; ++i)
        x += klHeaderFont(line.pieces[size_t(i)].name)->widthOfString(line.pieces[size_t(i)].text);
    const Piece& piece = line.pieces[size_t(index)];
    return {x, 0, klHeaderFont(piece.name)->widthOfString(piece.text), kHeight};
}

ns::Rect KLPTIMInMeetingHeaderCell::firstRect() const
{
    return pieceRect(layout().firstPiece);
}

ns::Rect KLPTIMInMeetingHeaderCell::secondRect() const
{
    // When the recipient is the reader, "Me" is still drawn but has no rectangle.
    return secondeID() < 0 ? ns::Rect() : pieceRect(layout().secondPiece);
}

ns::Rect KLPTIMInMeetingHeaderCell::thirdRect() const
{
    return pieceRect(layout().thirdPiece);
}

std::string KLPTIMInMeetingHeaderCell::headerText() const
{
    std::string text;
    for (const Piece& piece : layout().pieces)
        text += piece.text;
    return text;
}

std::string KLPTIMInMeetingHeaderCell::timeText() const
{
    if (!time_)
        return {};
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat("HH:mm");
    return formatter->stringFromDate(*time_);
}

ns::Size KLPTIMInMeetingHeaderCell::cellSize() const
{
    // Must add up the same pieces in the same fonts as drawWithFrame(), or the line would not fit
    // its cell.
    double width = 0;
    for (const Piece& piece : layout().pieces)
        width += klHeaderFont(piece.name)->widthOfString(piece.text);
    // Room for the time is kept whether it shows or not, so that the
    // transcript's lines do not move while the pointer comes and goes.
    width += kTimeGap + klHeaderFont(false)->widthOfString("00:00");
    return {width, kHeight};
}

void KLPTIMInMeetingHeaderCell::drawWithFrame(const ns::Rect& frame) const
{
    const Layout line = layout();
    const auto nameColour = ns::Color::fromHex(0x232333);
    const auto wordColour = ns::Color::fromHex(0x747487);
    // Advances just as pieceRect() does, so a name's rectangle moved by the frame's origin covers
    // the name as drawn.
    double x = frame.origin.x;
    for (const Piece& piece : line.pieces) {
        ns::Dict attributes;
        attributes[ns::FontAttributeName] = ns::Value(klHeaderFont(piece.name));
        attributes[ns::ForegroundColorAttributeName] = ns::Value(piece.name ? nameColour : wordColour);
        ns::AttributedString(piece.text, attributes).drawAtPoint({x, frame.origin.y});
        x += klHeaderFont(piece.name)->widthOfString(piece.text);
    }
    // By now x is at the end of the last piece, so the time falls in the room cellSize() kept for
    // it.
    if (isShowingDateTime() && time_) {
        ns::Dict attributes;
        attributes[ns::FontAttributeName] = ns::Value(klHeaderFont(false));
        attributes[ns::ForegroundColorAttributeName] = ns::Value(wordColour);
        ns::AttributedString(timeText(), attributes).drawAtPoint({x + kTimeGap, frame.origin.y});
    }
}
