// Reading HTML into attributed text (RichText::fromHTML): libxml2's HTML
// parser builds the tree, forgiving as browsers are, with no network and no
// entities from outside; this walks it for what attributed text can hold.

#include "ns/RichText.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/TextTable.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace ns {

namespace {

// Checked before parsing, so it also keeps the size within the int that the parser call in
// fromHTML takes.
constexpr size_t kMaxHTMLBytes = 16u << 20;
// Deeper elements are read as plain text of their parent.
constexpr size_t kMaxHTMLDepth = 256;
// A table nested deeper than this is not built as a grid: element() then reads its rows and cells
// as ordinary blocks, each a paragraph of its own.
constexpr size_t kMaxHTMLTableNesting = 8;
constexpr size_t kMaxHTMLColumns = 256;
// Applied while the attribute is still a double, so a huge colspan or rowspan is cut down before
// it becomes a size_t.
constexpr size_t kMaxHTMLSpan = 1000;
// Size of text that no element or style sizes, and the em that parseWidth uses, where no font size
// is passed in.
constexpr double kHTMLDefaultSize = 12;

// Works byte by byte, and the cast matters because tolower is undefined for negative char values,
// which the bytes of non-ASCII UTF-8 can be.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return std::string(s.substr(a, b - a));
}

// A missing attribute and an empty one both give "", so callers that must tell them apart ask
// hasAttribute first. The string from xmlGetProp is a copy the caller owns, hence the xmlFree.
std::string attributeOf(const xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

bool hasAttribute(const xmlNode* node, const char* name)
{
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

// "prop: value; ..." with names lowercased; later declarations win.
std::map<std::string, std::string> parseCSS(std::string_view css)
{
    std::map<std::string, std::string> out;
    size_t pos = 0;
    // At most 64 different names are kept, which bounds the work for a very long style attribute.
    while (pos < css.size() && out.size() < 64) {
        size_t end = css.find(';', pos);
        if (end == std::string_view::npos)
            end = css.size();
        const std::string_view declaration = css.substr(pos, end - pos);
        // Only the first colon splits, so a value may hold further colons. A piece without a colon
        // is dropped. Values keep their case, because font families need it; readers that compare
        // keywords lowercase them.
        const size_t colon = declaration.find(':');
        if (colon != std::string_view::npos)
            out[lower(trim(declaration.substr(0, colon)))] = trim(declaration.substr(colon + 1));
        pos = end + 1;
    }
    return out;
}

// Splits a number from what follows it: "1.5em" gives 1.5 and "em", "12" gives 12 and "". A
// leading '+' or no number at all is refused. On false, value must not be relied on.
bool parseNumber(std::string_view s, double& value, std::string& unit)
{
    const std::string t = trim(s);
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars also accepts "inf" and "nan", which would slip through the range checks of the
    // callers.
    if (ec != std::errc() || !std::isfinite(value))
        return false;
    unit = lower(trim(std::string_view(ptr, size_t(end - ptr))));
    return true;
}

// A length in points (px and pt count alike, as this layer's HTML writes
// them); em against the font size. Negative or unknown: false.
bool parseLength(std::string_view s, double em, double& points)
{
    std::string unit;
    double v = 0;
    if (!parseNumber(s, v, unit) || v < 0)
        return false;
    if (unit.empty() || unit == "px" || unit == "pt")
        points = v;
    else if (unit == "em" || unit == "rem")
        points = v * em;
    else
        return false;
    // The cap keeps absurd lengths out of the layout. On false, points is left as the caller had
    // it, so callers use it only after true.
    points = std::min(points, 10000.0);
    return true;
}

// A width: points, or a percentage.
bool parseWidth(std::string_view s, TextBlock::Measure& m)
{
    std::string unit;
    double v = 0;
    // Unlike parseLength, a width of zero is refused too, so "width: 0" leaves the width unset.
    if (!parseNumber(s, v, unit) || v <= 0)
        return false;
    if (unit == "%") {
        m = {std::min(v, 100.0), TextBlockValueType::Percentage};
        return true;
    }
    // The text is parsed a second time for its unit, with em fixed at the default size: "2em" is
    // 24 points whatever the font around it.
    double points = 0;
    if (!parseLength(s, kHTMLDefaultSize, points))
        return false;
    m = {points, TextBlockValueType::Absolute};
    return true;
}

// Null means the colour was not understood, and callers then keep the colour they had. So
// "inherit", "transparent" and names outside the table change nothing.
Ref<Color> parseColour(std::string_view text)
{
    const std::string s = lower(trim(text));
    auto hex = [](char c) { return str::hexDigitValue(c); };
    // Two digits make one component: in "#1a2b3c" the red is 1 * 16 + 10 = 26.
    if (s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [&](char c) { return hex(c) >= 0; }))
        return Color::fromRGB255(hex(s[1]) * 16 + hex(s[2]), hex(s[3]) * 16 + hex(s[4]), hex(s[5]) * 16 + hex(s[6]));
    // The short form doubles each digit, and d * 16 + d is d * 17: "#f80" gives 255, 136, 0.
    if (s.size() == 4 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [&](char c) { return hex(c) >= 0; }))
        return Color::fromRGB255(hex(s[1]) * 17, hex(s[2]) * 17, hex(s[3]) * 17);
    if (s.starts_with("rgb(") || s.starts_with("rgba(")) {
        const size_t open = s.find('(');
        const size_t close = s.find(')', open);
        if (close == std::string::npos)
            return nullptr;
        // The fourth part starts at 1, so "rgb(255, 0, 0)", which fills only three, comes out
        // opaque.
        double parts[4] = {0, 0, 0, 1};
        size_t count = 0;
        std::string_view inside(s.data() + open + 1, close - open - 1);
        while (!inside.empty() && count < 4) {
            const size_t comma = inside.find(',');
            std::string unit;
            if (!parseNumber(inside.substr(0, comma), parts[count], unit))
                return nullptr;
            ++count;
            // After the last comma the view becomes empty and ends the loop. Parts separated by
            // spaces alone count as one part and are refused by the check for three below.
            inside = comma == std::string_view::npos ? std::string_view() : inside.substr(comma + 1);
        }
        if (count < 3)
            return nullptr;
        return Color::fromRGB255(std::clamp(parts[0], 0.0, 255.0), std::clamp(parts[1], 0.0, 255.0),
                                 std::clamp(parts[2], 0.0, 255.0), std::clamp(parts[3], 0.0, 1.0));
    }
    static const std::pair<const char*, unsigned> kNamed[] = {
        {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x008000},
        {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"gray", 0x808080},   {"grey", 0x808080},
        {"silver", 0xC0C0C0}, {"maroon", 0x800000}, {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
        {"lime", 0x00FF00},  {"olive", 0x808000},  {"navy", 0x000080},   {"teal", 0x008080},
        {"aqua", 0x00FFFF},  {"orange", 0xFFA500},
    };
    for (const auto& [name, rgb] : kNamed) {
        if (s == name)
            return Color::fromRGB255((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return nullptr;
}

// The text style in force at one point of the tree. It is passed by value on the way down, so an
// element's changes reach its descendants but not its siblings or its parent.
struct HTMLStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    double size = kHTMLDefaultSize;
    // Empty means no family was named; attributesOf then picks the fallback font.
    std::string family;
    Ref<Color> color;
    Ref<Color> background;
    std::string link;
    TextAlignment alignment = TextAlignment::Natural;
    // Keeps white space as written. <pre> sets it, <code> and <tt> change only the font, and a
    // white-space declaration can turn it on or off.
    bool preformatted = false;

    // Compares just what attributesOf turns into attributes. Alignment belongs to paragraphs and
    // preformatted only steers how text is read, so a change in either does not split a run. A new
    // field that yields an attribute must be added here as well, or runs that differ in it would
    // merge.
    bool sameRun(const HTMLStyle& o) const
    {
        auto same = [](const Ref<Color>& a, const Ref<Color>& b) { return a == b || (a && b && a->isEqual(b.get())); };
        return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike && size == o.size &&
               family == o.family && same(color, o.color) && same(background, o.background) && link == o.link;
    }
};

// The text-level declarations of a style attribute.
void applyTextCSS(HTMLStyle& style, const std::map<std::string, std::string>& css)
{
    // The map runs in name order, not in the order written, so "background" is applied before
    // "background-color" and the latter wins when both are readable.
    for (const auto& [name, value] : css) {
        const std::string v = lower(value);
        if (name == "font-weight") {
            double weight = 0;
            std::string unit;
            // Any other value, such as "normal" or "400", clears bold, which is how a child undoes
            // what it inherited.
            style.bold = v == "bold" || v == "bolder" || (parseNumber(v, weight, unit) && weight >= 600);
        } else if (name == "font-style") {
            style.italic = v == "italic" || v == "oblique";
        } else if (name == "text-decoration" || name == "text-decoration-line") {
            // Both lines are set from the one value, so "none" removes an inherited underline and
            // strikethrough together.
            style.underline = v.find("underline") != std::string::npos;
            style.strike = v.find("line-through") != std::string::npos;
        } else if (name == "font-size") {
            double points = 0;
            // An em counts against the size reached so far, the inherited one or a heading's:
            // "1.5em" within 12 points gives 18. Percentages and keywords are not lengths here and
            // leave the size alone, as does anything under one point.
            if (parseLength(v, style.size, points) && points >= 1)
                style.size = std::min(points, 1000.0);
        } else if (name == "font-family") {
            // Only the first family of the list is used, taken from value rather than v to keep
            // its case. Without a comma, substr takes the whole string.
            std::string family = trim(value.substr(0, value.find(',')));
            std::erase_if(family, [](char c) { return c == '\'' || c == '"'; });
            if (!family.empty())
                style.family = family.substr(0, 128);
        } else if (name == "color") {
            if (auto c = parseColour(v))
                style.color = c;
        } else if (name == "background-color" || name == "background") {
            if (auto c = parseColour(v))
                style.background = c;
        } else if (name == "white-space") {
            style.preformatted = v == "pre" || v == "pre-wrap" || v == "break-spaces";
        } else if (name == "text-align") {
            if (v == "left")
                style.alignment = TextAlignment::Left;
            else if (v == "right")
                style.alignment = TextAlignment::Right;
            else if (v == "center")
                style.alignment = TextAlignment::Center;
            else if (v == "justify")
                style.alignment = TextAlignment::Justified;
        }
    }
}

// A cell's or table's box from its style declarations and attributes.
void applyBoxCSS(TextBlock& block, const std::map<std::string, std::string>& css, double em)
{
    // The top edge is MinY and the bottom MaxY: the boxes are laid out with y growing downwards.
    static constexpr std::pair<const char*, RectEdge> kEdges[] = {
        {"left", RectEdge::MinX}, {"top", RectEdge::MinY}, {"right", RectEdge::MaxX}, {"bottom", RectEdge::MaxY}};
    // "1px 2px" and the like: top, right, bottom, left as CSS repeats them.
    auto fourEdges = [&](const std::string& value, TextBlockLayer layer) {
        std::vector<double> parts;
        size_t pos = 0;
        while (pos < value.size() && parts.size() < 4) {
            while (pos < value.size() && value[pos] == ' ')
                ++pos;
            size_t end = value.find(' ', pos);
            if (end == std::string::npos)
                end = value.size();
            double points = 0;
            if (end > pos && parseLength(std::string_view(value).substr(pos, end - pos), em, points))
                parts.push_back(points);
            pos = end;
        }
        // Nothing readable leaves the edges as they were, rather than setting them to zero.
        if (parts.empty())
            return;
        // Missing parts repeat as in CSS: "1px 2px" gives top and bottom 1, right and left 2,
        // while "1px 2px 3px" gives left the right's 2.
        const double top = parts[0];
        const double right = parts.size() > 1 ? parts[1] : top;
        const double bottom = parts.size() > 2 ? parts[2] : top;
        const double left = parts.size() > 3 ? parts[3] : right;
        block.setWidth(top, TextBlockValueType::Absolute, layer, RectEdge::MinY);
        block.setWidth(right, TextBlockValueType::Absolute, layer, RectEdge::MaxX);
        block.setWidth(bottom, TextBlockValueType::Absolute, layer, RectEdge::MaxY);
        block.setWidth(left, TextBlockValueType::Absolute, layer, RectEdge::MinX);
    };
    // "1px solid #000": a width, a style (none and hidden draw nothing) and a colour.
    auto border = [&](const std::string& value, RectEdge edge) {
        // Parts may come in any order and any may be absent, so these are the defaults: "solid"
        // alone draws a black line one point wide. The style word itself matches no branch and is
        // ignored.
        double width = 1;
        Ref<Color> colour = Color::black();
        bool none = false;
        size_t pos = 0;
        while (pos < value.size()) {
            size_t end = value.find(' ', pos);
            if (end == std::string::npos)
                end = value.size();
            const std::string part = lower(value.substr(pos, end - pos));
            double points = 0;
            if (part == "none" || part == "hidden")
                none = true;
            else if (parseLength(part, em, points))
                width = points;
            else if (auto c = parseColour(part))
                colour = c;
            pos = end + 1;
        }
        // The width is written even for "none", as zero, so that it replaces a border set earlier
        // from the table's old attributes or from the "border" shorthand.
        block.setWidth(none ? 0 : width, TextBlockValueType::Absolute, TextBlockLayer::Border, edge);
        block.setBorderColor(none || width <= 0 ? nullptr : colour, edge);
    };
    // Name order puts a shorthand before its single edges, so "padding-left" overrides "padding"
    // and "border-top" overrides "border" wherever they stand in the attribute.
    for (const auto& [name, value] : css) {
        if (name == "width") {
            TextBlock::Measure m;
            if (parseWidth(value, m))
                block.setValue(m.value, m.type, TextBlockDimension::Width);
        } else if (name == "height" || name == "min-height") {
            double points = 0;
            if (parseLength(value, em, points))
                block.setValue(points, TextBlockValueType::Absolute,
                               name == "height" ? TextBlockDimension::Height : TextBlockDimension::MinimumHeight);
        } else if (name == "background-color" || name == "background") {
            if (auto c = parseColour(value))
                block.setBackgroundColor(c);
        } else if (name == "vertical-align") {
            const std::string v = lower(value);
            if (v == "middle")
                block.setVerticalAlignment(TextBlockVerticalAlignment::Middle);
            else if (v == "bottom")
                block.setVerticalAlignment(TextBlockVerticalAlignment::Bottom);
            else if (v == "baseline")
                block.setVerticalAlignment(TextBlockVerticalAlignment::Baseline);
            else if (v == "top")
                block.setVerticalAlignment(TextBlockVerticalAlignment::Top);
        } else if (name == "padding") {
            fourEdges(value, TextBlockLayer::Padding);
        } else if (name == "margin") {
            fourEdges(value, TextBlockLayer::Margin);
        } else if (name == "border") {
            for (const auto& [edgeName, edge] : kEdges)
                border(value, edge);
        } else {
            // What is left can only be a single edge, tried as "padding-left", "margin-left",
            // "border-left" and so on. Names that match none, such as "border-collapse", are
            // passed over.
            for (const auto& [edgeName, edge] : kEdges) {
                double points = 0;
                if (name == std::string("padding-") + edgeName && parseLength(value, em, points))
                    block.setWidth(points, TextBlockValueType::Absolute, TextBlockLayer::Padding, edge);
                else if (name == std::string("margin-") + edgeName && parseLength(value, em, points))
                    block.setWidth(points, TextBlockValueType::Absolute, TextBlockLayer::Margin, edge);
                else if (name == std::string("border-") + edgeName)
                    border(value, edge);
            }
        }
    }
}

class HTMLReader {
public:
    // Walks the tree once, collecting text, runs, alignments and cells, and only then builds the
    // attributed string, because the ranges refer to finished text. The members are moved out, so
    // a reader serves for one document.
    Ref<AttributedString> read(xmlNode* root)
    {
        walk(root, HTMLStyle{}, 0);
        // The last run is still open after the walk, and the run lengths must add up to the text's
        // length before they are handed over together.
        flushRun();
        // The last paragraph's break came from its element's end, not the text.
        if (endedByBlock_ && !text_.empty() && text_.back() == u'\n' && !lastParagraphInCell())
            dropLastBreak();
        auto text = AttributedString::withRuns(std::move(text_), std::move(runs_));
        // Alignments come before the cells because each puts a new paragraph style over its range,
        // which would replace one already placed there.
        for (const auto& [range, alignment] : alignments_) {
            if (range.end() > text->length())
                continue;
            auto style = ParagraphStyle::defaultStyle();
            style->alignment = alignment;
            text->addAttribute(ParagraphStyleAttributeName, Value(style), range);
        }
        // A nested table's cells stand before the cell around them, since table() records a cell
        // only after walking its contents.
        for (const auto& [range, block] : cells_)
            putParagraphsInBlock(*text, range, block);
        return text;
    }

private:
    // Handles the children of node, not node itself, and a null node gives no text. Comments and
    // other node types are passed over. The depth check bounds the recursion between walk, element
    // and table.
    void walk(xmlNode* node, HTMLStyle style, size_t depth)
    {
        for (xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                if (child->content)
                    text(reinterpret_cast<const char*>(child->content), style);
            } else if (child->type == XML_ELEMENT_NODE) {
                if (depth >= kMaxHTMLDepth)
                    flatText(child, style);
                else
                    element(child, style, depth + 1);
            }
        }
    }

    // Elements nested past the limit give their text in their parent's
    // style, walked without recursion.
    void flatText(xmlNode* node, const HTMLStyle& style)
    {
        // An explicit stack, since the subtree below the limit may be deep enough to exhaust the
        // call stack.
        std::vector<xmlNode*> stack{node};
        while (!stack.empty()) {
            xmlNode* n = stack.back();
            stack.pop_back();
            if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
                text(reinterpret_cast<const char*>(n->content), style);
            if (n->type != XML_ELEMENT_NODE)
                continue;
            std::vector<xmlNode*> children;
            for (xmlNode* c = n->children; c; c = c->next)
                children.push_back(c);
            // Pushed in reverse so that the first child is popped first and the text stays in
            // document order.
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }

    // Builds the element's style in rising priority: inherited, then the tag, then its align
    // attribute, then its style attribute. After that it reads the contents inline, as a block or
    // as a table.
    void element(xmlNode* node, HTMLStyle style, size_t depth)
    {
        const std::string name = lower(reinterpret_cast<const char*>(node->name));
        static const char* const kSkipped[] = {"head", "script", "style", "title", "template", "noscript", "iframe",
                                               "object", "svg", "math", "select", "textarea", "button"};
        if (std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const char* s) { return name == s; }))
            return;
        if (name == "br") {
            // U+2028 breaks the line without ending the paragraph, so text on both sides of a <br>
            // stays one paragraph.
            append(0x2028, style);
            return;
        }
        if (name == "b" || name == "strong")
            style.bold = true;
        else if (name == "i" || name == "em" || name == "cite" || name == "var")
            style.italic = true;
        else if (name == "u" || name == "ins")
            style.underline = true;
        else if (name == "s" || name == "strike" || name == "del")
            style.strike = true;
        else if (name == "pre" || name == "code" || name == "tt")
            style.preformatted = style.preformatted || name == "pre", style.family = "Menlo";
        else if (name == "a" && hasAttribute(node, "href"))
            style.link = attributeOf(node, "href").substr(0, 8192);
        else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            // Indexed by the digit: h3 takes entry 2, which is 14 points. These are absolute
            // sizes, whatever the text around them has.
            static const double kHeading[] = {24, 18, 14, 12, 10, 9};
            style.bold = true;
            style.size = kHeading[name[1] - '1'];
        } else if (name == "font") {
            if (auto c = parseColour(attributeOf(node, "color")))
                style.color = c;
            if (hasAttribute(node, "face"))
                style.family = trim(attributeOf(node, "face").substr(0, 128));
            double size = 0;
            std::string unit;
            if (parseNumber(attributeOf(node, "size"), size, unit) && unit.empty()) {
                // The sizes 1 to 7 of the old attribute: "3" takes entry 2, 12 points, the same as
                // the default size.
                static const double kSizes[] = {9, 10, 12, 14, 18, 24, 36};
                style.size = kSizes[std::clamp(int(size), 1, 7) - 1];
            }
        }
        // Going through text-align gives the attribute the same accepted values, and doing it
        // before the style attribute lets the latter win.
        if (const std::string align = lower(attributeOf(node, "align")); !align.empty())
            applyTextCSS(style, {{"text-align", align}});
        const auto css = parseCSS(attributeOf(node, "style"));
        applyTextCSS(style, css);

        if (name == "table") {
            // At the limit control falls through, and "table", "tr" and "td" are then handled by
            // the block list below.
            if (tableDepth_ < kMaxHTMLTableNesting) {
                table(node, style, depth, css);
                return;
            }
        }
        static const char* const kBlocks[] = {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "blockquote",
                                              "pre", "ul", "ol", "tr", "table", "section", "article", "header",
                                              "footer", "dl", "dt", "dd", "td", "th", "caption", "address", "hr"};
        const bool block = std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* s) { return name == s; });
        if (!block) {
            walk(node, style, depth);
            return;
        }
        breakParagraph(style);
        // Remembered to recognise an empty <p>, which leaves the length unchanged and still gets a
        // break of its own. Other empty blocks add nothing.
        const size_t paragraphStart = text_.size();
        if (name == "ul" || name == "ol") {
            // The innermost list is the last one, so an item counts in its own list, and the outer
            // count goes on once the inner list is popped.
            lists_.push_back({name == "ol", 0});
            walk(node, style, depth);
            lists_.pop_back();
        } else {
            if (name == "li" && !lists_.empty()) {
                // Lists are paragraphs led by their marker: the layer has no list objects.
                auto& list = lists_.back();
                ++list.count;
                // One tab per enclosing list, then the number or a bullet: the second item of an
                // ordered list inside another list is led by a tab and "2. ".
                const std::string marker = std::string(lists_.size() - 1, '\t') +
                                           (list.ordered ? std::to_string(list.count) + ". " : "\xE2\x80\xA2 ");
                // Appended directly because text() would drop the leading tabs as white space at a
                // paragraph's start.
                for (char16_t u : str::toUtf16(marker))
                    append(u, style);
            }
            walk(node, style, depth);
        }
        // An element of its own paragraph ends it; an empty <p> is an empty paragraph.
        if (!atParagraphStart() || (name == "p" && text_.size() == paragraphStart))
            endParagraph(style, paragraphStartOf(text_.size()));
    }

    // Lays the rows out on a grid, creates one block per cell, and appends the cells' text in row
    // order. All the blocks refer to the same table object, and their grid positions alone say how
    // they lie.
    void table(xmlNode* node, const HTMLStyle& style, size_t depth, const std::map<std::string, std::string>& css)
    {
        breakParagraph(style);
        auto table = make<TextTable>();
        const auto tableCSS = parseCSS(attributeOf(node, "style"));
        const std::string collapse = lower(tableCSS.count("border-collapse") ? tableCSS.at("border-collapse") : "");
        table->setCollapsesBorders(collapse == "collapse");
        table->setHidesEmptyCells(lower(tableCSS.count("empty-cells") ? tableCSS.at("empty-cells") : "") == "hide");
        table->setLayoutAlgorithm(lower(tableCSS.count("table-layout") ? tableCSS.at("table-layout") : "") == "fixed"
                                      ? TextTableLayoutAlgorithm::Fixed
                                      : TextTableLayoutAlgorithm::Automatic);
        TextBlock::Measure width;
        // The width attribute is looked at only when the style has no width. With neither,
        // parseWidth gets an empty string and sets nothing.
        if (parseWidth(tableCSS.count("width") ? tableCSS.at("width") : attributeOf(node, "width"), width))
            table->setContentWidth(width.value, width.type);
        // The width has just been set as the content width, so it is taken out to keep applyBoxCSS
        // from setting it again as a box dimension.
        std::map<std::string, std::string> boxCSS = css;
        boxCSS.erase("width");
        boxCSS.erase("padding");
        applyBoxCSS(*table, boxCSS, style.size);
        // The old attributes: a border on every cell, their padding and spacing.
        double border = 0, padding = 0, spacing = 0;
        std::string unit;
        // An empty or unreadable number counts as no border. Any positive one gives the cells a
        // border one point wide, however large the number is.
        const bool hasBorder = parseNumber(attributeOf(node, "border"), border, unit) && border > 0;
        const bool hasPadding = parseNumber(attributeOf(node, "cellpadding"), padding, unit) && padding >= 0;
        const bool hasSpacing = parseNumber(attributeOf(node, "cellspacing"), spacing, unit) && spacing >= 0;

        // Rows: the table's own and its sections'.
        std::vector<xmlNode*> rows;
        // Rows are taken in document order. Rows of a table inside a cell are not found here; they
        // are read when that cell is walked.
        for (xmlNode* c = node->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            const std::string n = lower(reinterpret_cast<const char*>(c->name));
            if (n == "tr") {
                rows.push_back(c);
            } else if (n == "thead" || n == "tbody" || n == "tfoot") {
                for (xmlNode* r = c->children; r; r = r->next) {
                    if (r->type == XML_ELEMENT_NODE && lower(reinterpret_cast<const char*>(r->name)) == "tr")
                        rows.push_back(r);
                }
            }
        }
        // Which grid places rows spanning from above still hold.
        std::map<size_t, std::vector<bool>> taken;
        // Starts at one so that a table without cells still has a column.
        size_t columns = 1;
        // Raised only while cells are walked, so it counts the tables around the text being read;
        // the matching decrement must stay on every way out.
        ++tableDepth_;
        for (size_t r = 0; r < rows.size(); ++r) {
            size_t column = 0;
            HTMLStyle rowStyle = style;
            applyTextCSS(rowStyle, parseCSS(attributeOf(rows[r], "style")));
            for (xmlNode* c = rows[r]->children; c; c = c->next) {
                if (c->type != XML_ELEMENT_NODE)
                    continue;
                const std::string n = lower(reinterpret_cast<const char*>(c->name));
                if (n != "td" && n != "th")
                    continue;
                auto& row = taken[r];
                // Skips places held from above: a first cell with rowspan 2 in row 0 marks column
                // 0 of row 1, so row 1's first cell lands in column 1.
                while (column < kMaxHTMLColumns - 1 && column < row.size() && row[column])
                    ++column;
                // Missing, unreadable and below-one spans all count as 1.
                double value = 0;
                size_t colspan = 1, rowspan = 1;
                if (parseNumber(attributeOf(c, "colspan"), value, unit) && value >= 1)
                    colspan = size_t(std::min(value, double(kMaxHTMLSpan)));
                if (parseNumber(attributeOf(c, "rowspan"), value, unit) && value >= 1)
                    rowspan = size_t(std::min(value, double(kMaxHTMLSpan)));
                // A span cannot reach past the last row: in a table of three rows, rowspan 5 in
                // row 1 becomes 2.
                rowspan = std::max<size_t>(1, std::min(rowspan, rows.size() - r));
                colspan = std::min(colspan, kMaxHTMLColumns - column);
                for (size_t dr = 0; dr < rowspan; ++dr) {
                    auto& marks = taken[r + dr];
                    // Only ever grows the row, since a longer one already holds marks of other
                    // cells that must not be lost.
                    if (marks.size() < column + colspan)
                        marks.resize(column + colspan, false);
                    std::fill(marks.begin() + long(column), marks.begin() + long(column + colspan), true);
                }
                auto block = make<TextTableBlock>(table, r, rowspan, column, colspan);
                // The table's old attributes come first, then the cell's own, then its style
                // attribute, so the more specific setting overwrites the general one.
                if (hasBorder) {
                    block->setWidth(1, TextBlockValueType::Absolute, TextBlockLayer::Border);
                    block->setBorderColor(Color::black());
                }
                if (hasPadding)
                    block->setWidth(std::min(padding, 1000.0), TextBlockValueType::Absolute, TextBlockLayer::Padding);
                // Half on each side, so neighbouring margins add up to the spacing: cellspacing 4
                // gives 2 and 2. Collapsed borders leave no gap to fill.
                if (hasSpacing && !table->collapsesBorders())
                    block->setWidth(std::min(spacing, 1000.0) / 2, TextBlockValueType::Absolute, TextBlockLayer::Margin);
                HTMLStyle cellStyle = rowStyle;
                if (n == "th")
                    cellStyle.bold = true;
                if (const std::string align = lower(attributeOf(c, "align")); !align.empty())
                    applyTextCSS(cellStyle, {{"text-align", align}});
                const auto cellCSS = parseCSS(attributeOf(c, "style"));
                applyTextCSS(cellStyle, cellCSS);
                TextBlock::Measure cellWidth;
                if (parseWidth(attributeOf(c, "width"), cellWidth))
                    block->setContentWidth(cellWidth.value, cellWidth.type);
                if (const std::string valign = attributeOf(c, "valign"); !valign.empty())
                    applyBoxCSS(*block, {{"vertical-align", valign}}, cellStyle.size);
                if (auto bg = parseColour(attributeOf(c, "bgcolor")))
                    block->setBackgroundColor(bg);
                applyBoxCSS(*block, cellCSS, cellStyle.size);
                // The cell's text: its paragraphs, the last ended by the cell.
                flushRun();
                // While the cell is read, cellStart_ marks where its text begins, so no paragraph
                // search reaches back into the previous cell. The outer value is restored
                // afterwards because the cell may itself lie in a cell.
                const size_t start = text_.size();
                const size_t outerCellStart = cellStart_;
                cellStart_ = start;
                walk(c, cellStyle, depth);
                // A cell must own at least one paragraph for its block to hold on to, so an empty
                // cell becomes a lone break. Contents that already ended with a break get no
                // second one.
                if (text_.size() == start || text_.back() != u'\n')
                    append(u'\n', cellStyle);
                cellStart_ = outerCellStart;
                // This break belongs to the cell, so read() must not drop it as the surplus break
                // of a last block.
                endedByBlock_ = false;
                cells_.push_back({Range{start, text_.size() - start}, block});
                cellEnds_.push_back(text_.size());
                column += colspan;
                columns = std::max(columns, column);
            }
        }
        --tableDepth_;
        table->setNumberOfColumns(std::min(columns, kMaxHTMLColumns));
    }

    void text(std::string_view utf8, const HTMLStyle& style)
    {
        for (char16_t u : str::toUtf16(utf8)) {
            // Looks at the text already written, not at the input, so white space also collapses
            // across elements: "a <b> b</b>" keeps one space. A no-break space is not in the list
            // and is kept.
            if (!style.preformatted && (u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f')) {
                // Runs of white space are one space, none at a paragraph's start.
                if (atParagraphStart() || (!text_.empty() && text_.back() == u' '))
                    continue;
                u = u' ';
            } else if (style.preformatted && u == '\r') {
                // Leaves one break for each CR LF pair in preformatted text.
                continue;
            }
            // It would stand for an attachment, which HTML does not carry.
            if (u == AttachmentCharacter)
                continue;
            append(u, style);
        }
    }

    bool atParagraphStart() const
    {
        // A position after U+2028 counts as a start too, so that spaces following a <br> are
        // dropped.
        return text_.size() == cellStart_ || text_.empty() || text_.back() == u'\n' || text_.back() == 0x2028;
    }

    void breakParagraph(const HTMLStyle& style)
    {
        // Does nothing at a paragraph's start, so nested blocks like <div><p> make no empty
        // paragraphs. A trailing U+2028 is the exception: its paragraph is still open and has to
        // be ended before the next block.
        if (!atParagraphStart() || (!text_.empty() && text_.back() == 0x2028 && text_.size() > cellStart_))
            endParagraph(style, paragraphStartOf(text_.size()));
    }

    size_t paragraphStartOf(size_t end) const
    {
        // Steps back to just after the previous break, but not before the cell's start: for
        // "ab\ncd" and end 5 the result is 3. U+2028 does not stop it, being inside a paragraph.
        size_t at = end;
        while (at > cellStart_ && at > 0 && text_[at - 1] != u'\n')
            --at;
        return at;
    }

    void endParagraph(const HTMLStyle& style, size_t start)
    {
        // Spaces at a paragraph's end are not shown, unless spaces are kept.
        if (!style.preformatted && !text_.empty() && text_.back() == u' ' && text_.size() > start && runLength_ > 0) {
            text_.pop_back();
            // The count must follow the text. That is why the space is removed only when the open
            // run is not empty: a space in a flushed run is already counted in runs_.
            --runLength_;
        }
        // The range includes the break about to be appended, hence the + 1. Natural alignment is
        // not recorded, as it needs no paragraph style.
        if (style.alignment != TextAlignment::Natural)
            alignments_.push_back({Range{start, text_.size() + 1 - start}, style.alignment});
        append(u'\n', style);
        // Must follow append(), which clears the flag.
        endedByBlock_ = true;
    }

    // The only place that adds to text_, which keeps the run lengths in step with it. A style that
    // differs in an attribute closes the open run first.
    void append(char16_t u, const HTMLStyle& style)
    {
        if (runLength_ > 0 && !runStyle_.sameRun(style))
            flushRun();
        if (runLength_ == 0)
            runStyle_ = style;
        text_ += u;
        ++runLength_;
        endedByBlock_ = false;
    }

    void flushRun()
    {
        if (runLength_ == 0)
            return;
        // The attributes, fonts included, are worked out once per run rather than per character.
        runs_.emplace_back(runLength_, attributesOf(runStyle_));
        runLength_ = 0;
    }

    bool lastParagraphInCell() const
    {
        // Cell ends are recorded in rising order, so comparing the last one is enough.
        return !cellEnds_.empty() && cellEnds_.back() == text_.size();
    }

    // Relies on flushRun having been called, so that the break is counted in the last entry of
    // runs_.
    void dropLastBreak()
    {
        text_.pop_back();
        if (!runs_.empty()) {
            // A run that held just the break would be left with length zero, so it goes.
            if (--runs_.back().first == 0)
                runs_.pop_back();
        }
        // Cuts alignments back to the shorter text: with "ab\n" a range of 0 to 3 becomes length
        // 2. The inner min keeps the unsigned subtraction from wrapping when a range starts past
        // the end.
        for (auto& [range, alignment] : alignments_)
            range.length = std::min(range.length, text_.size() - std::min(range.location, text_.size()));
    }

    static Dict attributesOf(const HTMLStyle& s)
    {
        Dict attributes;
        // Tries the named family, then Helvetica, then the system font, so a family that is not
        // installed still gives text of the right size.
        Ref<Font> font = s.family.empty() ? nullptr : Font::withName(s.family, s.size);
        if (!font)
            font = Font::withName("Helvetica", s.size);
        if (!font)
            font = Font::systemFont(s.size);
        if (s.bold)
            font = font->convertToHaveTrait(BoldFontMask);
        if (s.italic)
            font = font->convertToHaveTrait(ItalicFontMask);
        attributes[FontAttributeName] = Value(font);
        if (s.color)
            attributes[ForegroundColorAttributeName] = Value(s.color);
        if (s.background)
            attributes[BackgroundColorAttributeName] = Value(s.background);
        if (s.underline)
            attributes[UnderlineStyleAttributeName] = Value(1);
        if (s.strike)
            attributes[StrikethroughStyleAttributeName] = Value(1);
        if (!s.link.empty())
            attributes[LinkAttributeName] = Value(s.link);
        return attributes;
    }

    struct List {
        bool ordered;
        // Items so far; raised before the marker is written, so the first item is 1.
        size_t count;
    };

    std::u16string text_;
    // Finished runs as length and attributes. Their lengths plus runLength_ always equal the
    // length of text_.
    std::vector<std::pair<size_t, Dict>> runs_;
    HTMLStyle runStyle_;
    size_t runLength_ = 0;
    // True only while the last character is a break that came from a block's end.
    bool endedByBlock_ = false;
    // Start of the innermost cell being read, or 0 outside tables.
    size_t cellStart_ = 0;
    size_t tableDepth_ = 0;
    std::vector<List> lists_;
    std::vector<std::pair<Range, TextAlignment>> alignments_;
    std::vector<std::pair<Range, Ref<TextBlock>>> cells_;
    std::vector<size_t> cellEnds_;
};

} // namespace

Ref<AttributedString> RichText::fromHTML(std::string_view html, std::string* error)
{
    auto fail = [error](const char* reason) -> Ref<AttributedString> {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (html.size() > kMaxHTMLBytes)
        return fail("the HTML is larger than 16 MB");
    // Empty input is a valid empty text, not an error, and is answered here because the parser
    // would return no document for it.
    if (html.empty())
        return make<AttributedString>();
    // Deep nesting is allowed up to the parser's relaxed limit; past it the
    // parser stops, and the document is refused rather than cut short.
    const int options =
        HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER | XML_PARSE_HUGE;
    // Both parser objects are held by unique_ptr, so each early return below frees them.
    std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> context(htmlNewParserCtxt(), htmlFreeParserCtxt);
    if (!context)
        return fail("the HTML could not be read");
    // Naming the encoding here makes the input count as UTF-8 whatever a meta element in it
    // declares.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlCtxtReadMemory(context.get(), html.data(), int(html.size()), nullptr, "UTF-8", options), xmlFreeDoc);
    if (!doc)
        return fail("the HTML could not be read");
    if (context->errNo == XML_ERR_INTERNAL_ERROR || context->instate == XML_PARSER_EOF)
        return fail("the HTML nests its elements deeper than can be read");
    // Passes the document itself, which starts with the same fields as a node, because walk()
    // reads only the children of what it is given and would otherwise miss the root element. A
    // document without a root gives empty text.
    return HTMLReader().read(xmlDocGetRootElement(doc.get()) ? reinterpret_cast<xmlNode*>(doc.get()) : nullptr);
}

} // namespace ns
