/*
 * Breaks attributed text into positioned lines, then answers questions of size, hit-testing and
 * selection boxes from them. The constructor does the layout in a fixed order: measureUnits
 * records the metrics of each UTF-16 unit, paragraphs and tables are placed from top to bottom,
 * and applyLimits cuts the surplus lines and works out the used size. While lines are placed, y_
 * holds the next top and pendingGap_ the spacing still owed above it. The plain-text helpers wrap
 * a string in one font and line break mode and use the same path; those that want just a size go
 * through measuredSize, which keeps results per thread.
 */
#include "ns/TextLayout.h"

#include "ns/Font.h"
#include "ns/String.h"
#include "ns/TextLayoutCount.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace ns {

namespace {

// Sums of advances may differ from a limit in the last bits, or by the
// rounding of a width kept in single precision; text that fits on paper
// must fit here. Far below a device pixel.
constexpr double kLayoutFitTolerance = 1e-4;
constexpr char16_t kEllipsisCharacter = 0x2026;

bool layoutIsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool layoutIsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// U+2028 and U+2029 count as well, so text after either is laid out as a new paragraph, with its
// own first-line indent and spacing. The pair "\r\n" is joined by the constructor, not here.
bool layoutIsLineBreak(char16_t u)
{
    return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}

Ref<Font> layoutFontForAttributes(const Dict& attributes)
{
    return valueFor(attributes, FontAttributeName).objectAs<Font>();
}

// Relaxed: a statistic, read after the work it counts.
std::atomic<uint64_t> layoutsMade{0};

} // namespace

// The constructor does the counting, so a size that measuredSize finds among its kept ones adds
// nothing.
uint64_t textLayoutCount()
{
    return layoutsMade.load(std::memory_order_relaxed);
}

namespace {

struct KeptMeasure {
    Ref<AttributedString> text;  // detached: no change made later reaches it
    TextLayout::Options options;
    Size size;
};

// Enough for every text of a window's visible rows and controls.
constexpr size_t kKeptMeasures = 512;

// Turns away options that the key and sameMeasureOptions do not look at, such as a container,
// which attachments are given when they work out their frame. A new field in Options that can
// change the size must be tested here or added to both of those; otherwise one layout would be
// given another's size.
bool measureKeepable(const TextLayout::Options& o)
{
    return !o.container && o.characterOffset == 0 && !o.continuesParagraph && !o.paragraphContinues
        && !o.paragraphStyle && o.blockLevel == 0;
}

bool sameMeasureOptions(const TextLayout::Options& a, const TextLayout::Options& b)
{
    return a.width == b.width && a.height == b.height && a.maximumNumberOfLines == b.maximumNumberOfLines
        && a.truncatesLastVisibleLine == b.truncatesLastVisibleLine;
}

// Mixes the bits of the limits into the text's hash. Doubling leaves the lowest bit free for the
// truncation flag. Different inputs may still share a key, so a match has to be confirmed.
size_t measureKey(const AttributedString& text, const TextLayout::Options& o)
{
    size_t h = text.contentHash();
    for (double d : {o.width, o.height}) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        h = h * 1099511628211u ^ size_t(bits);
    }
    return (h * 1099511628211u ^ o.maximumNumberOfLines) * 2 + (o.truncatesLastVisibleLine ? 1 : 0);
}

} // namespace

Size TextLayout::measuredSize(const AttributedString& text, const Options& options)
{
    if (!measureKeepable(options))
        return TextLayout(text, options).usedSize();
    // Per thread: measuring happens on the main thread, and anywhere else
    // must not share it.
    thread_local std::unordered_map<size_t, KeptMeasure> kept;
    const size_t key = measureKey(text, options);
    // The key just narrows the search: options and text are compared in full before a kept size is
    // used. On a clash the new measure replaces the old one in that slot.
    if (auto found = kept.find(key); found != kept.end() && sameMeasureOptions(found->second.options, options)
                                     && found->second.text->isEqual(&text))
        return found->second.size;
    const Size size = TextLayout(text, options).usedSize();
    // Without a detached copy the size is returned but not kept, as a later change to the text
    // could make the entry wrong.
    if (Ref<AttributedString> detached = text.detachedCopy()) {
        // A full table is emptied at once, with no record of which entries are in use; texts still
        // shown are measured again on their next request.
        if (kept.size() >= kKeptMeasures)
            kept.clear();
        kept[key] = KeptMeasure{std::move(detached), options, size};
    }
    return size;
}

TextLayout::TextLayout(const AttributedString& text, const Options& options) : options_(options)
{
    layoutsMade.fetch_add(1, std::memory_order_relaxed);
    measureUnits(text);
    // Borrowed for the time of the layout and cleared before the limits are applied, so the
    // finished layout holds no pointer to the caller's text.
    source_ = &text;
    const size_t n = text_.size();
    size_t start = 0;
    bool first = true;
    // Empty text skips the loop and has no lines, so the queries must allow for that. "a\n" has
    // two: one for the letter and its break, and an empty one at index 2.
    while (start < n) {
        // Text that picks up in the middle of a paragraph is not looked up as a table cell at its
        // start.
        if (!(options_.continuesParagraph && start == 0) && tableCellAt(start)) {
            start = layoutTable(start, first);
            first = false;
            if (start >= n && layoutIsLineBreak(text_[n - 1]))
                layoutParagraph(n, n, 0, false);
            continue;
        }
        size_t end = start;
        while (end < n && !layoutIsLineBreak(text_[end]))
            ++end;
        size_t terminator = 0;
        // "\r\n" is one terminator of two units: in "a\r\nb" the first paragraph ends at 1 and the
        // next starts at 3. Taken singly, the two would add an empty line.
        if (end < n)
            terminator = (text_[end] == '\r' && end + 1 < n && text_[end + 1] == '\n') ? 2 : 1;
        layoutParagraph(start, end, terminator, first);
        first = false;
        start = end + terminator;
        // Text ending with a line break has an empty last line.
        if (start >= n && terminator > 0)
            layoutParagraph(n, n, 0, false);
    }
    source_ = nullptr;
    applyLimits();
}

void TextLayout::measureUnits(const AttributedString& text)
{
    text_ = text.utf16();
    const size_t n = text_.size();
    units_.assign(n, Unit{});
    styleAt_.assign(n, nullptr);
    fontAt_.assign(n, nullptr);
    defaultFont_ = Font::defaultTextFont();
    // One breaker serves the whole text, so a cluster is followed across a change of attributes,
    // for instance an accent coloured apart from its letter.
    FontClusterBreaks clusters;
    double paragraphX = 0;  // x of the unit were its paragraph one line
    text.enumerateAttributes({0, n}, [&](const Dict& attributes, Range range, bool&) {
        Ref<Font> font = layoutFontForAttributes(attributes);
        if (!font)
            font = defaultFont_;
        // fonts_ holds the references that keep the plain pointers in fontAt_ valid after this
        // function returns.
        fonts_.push_back(font);
        const double kern = valueFor(attributes, KernAttributeName).toDouble();
        auto style = valueFor(attributes, ParagraphStyleAttributeName).objectAs<ParagraphStyle>();
        auto attachment = valueFor(attributes, AttachmentAttributeName).objectAs<TextAttachment>();
        for (size_t i = range.location; i < range.end(); ++i) {
            Unit& u = units_[i];
            styleAt_[i] = style;
            fontAt_[i] = font.get();
            u.lineHeight = font->lineHeight();
            u.ascent = font->ascender();
            // The second half of a surrogate pair never starts a cluster; the pair was measured at
            // its first half.
            if (layoutIsLowSurrogate(text_[i]) && i > 0 && layoutIsHighSurrogate(text_[i - 1])) {
                u.clusterStart = false;
                continue;
            }
            char32_t c = text_[i];
            if (layoutIsHighSurrogate(text_[i]) && i + 1 < n && layoutIsLowSurrogate(text_[i + 1]))
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text_[i + 1]) - 0xDC00);
            u.clusterStart = clusters.startsCluster(c);
            u.space = c == ' ' || c == '\t';
            u.breakBoth = Font::isFullWidthCharacter(c);
            // A cluster advances as its first code point (the metrics model).
            u.advance = u.clusterStart ? font->advanceOfCharacter(c) + kern : 0;
            if (c == AttachmentCharacter && attachment) {
                const Rect proposed(0, 0, std::max(options_.width, 0.0), u.lineHeight);
                // The index is shifted by characterOffset, so the attachment is told its place in
                // the larger text when this layout covers a part of it.
                const Size s = attachment->cellFrame(options_.container, proposed, Point(paragraphX, 0),
                                                     options_.characterOffset + i)
                                   .size;
                // The attachment's own width replaces the font's advance and the kerning. Its full
                // height counts as ascent, so it stands on the baseline: one 40 high puts the
                // baseline at least 40 below the top of its line.
                u.advance = s.width;
                u.breakBoth = true;
                u.lineHeight = std::max(u.lineHeight, s.height);
                u.ascent = std::max(u.ascent, s.height);
            }
            paragraphX = layoutIsLineBreak(text_[i]) ? 0 : paragraphX + u.advance;
        }
    });
}

// Adds the advances of start up to, not including, end; units past the text add nothing, and an
// empty range gives 0.
double TextLayout::widthOf(size_t start, size_t end) const
{
    double w = 0;
    for (size_t i = start; i < end && i < units_.size(); ++i)
        w += units_[i].advance;
    return w;
}

// The end of the cluster at index, held to limit. For an index below limit the result is at least
// index + 1, which is what lets the loops that step by clusters finish.
size_t TextLayout::clusterEnd(size_t index, size_t limit) const
{
    size_t j = index + 1;
    while (j < limit && !units_[j].clusterStart)
        ++j;
    return std::min(j, limit);
}

double TextLayout::ellipsisWidthAt(size_t index) const
{
    const Font* font = index < fontAt_.size() ? fontAt_[index] : nullptr;
    return (font ? *font : *defaultFont_).advanceOfCharacter(kEllipsisCharacter);
}

// An index past the end takes the style of the last unit, so the empty line after a closing line
// break is styled like that break. Null for empty text or where no style is set.
const ParagraphStyle* TextLayout::paragraphStyleAt(size_t index) const
{
    if (styleAt_.empty())
        return nullptr;
    return styleAt_[std::min(index, styleAt_.size() - 1)].get();
}

// Lays out the units from start to end, which leaves out the terminator, as one or more lines. The
// body runs at least once, so an empty paragraph still takes up a line.
void TextLayout::layoutParagraph(size_t start, size_t end, size_t terminatorLength, bool firstParagraph)
{
    const bool continues = options_.continuesParagraph && start == 0;
    const bool openEnd = options_.paragraphContinues && terminatorLength == 0 && end == text_.size();
    // A continued paragraph takes its style from the options, since the layout that holds its
    // beginning knows it, and starts with headIndent instead of the first-line indent.
    const ParagraphStyle* style = continues ? options_.paragraphStyle.get() : paragraphStyleAt(start);
    const LineBreakMode mode = style ? style->lineBreakMode : LineBreakMode::WordWrapping;
    const TextAlignment alignment = style ? style->alignment : TextAlignment::Natural;
    const bool bounded = options_.width > 0;
    const bool wraps = bounded && (mode == LineBreakMode::WordWrapping || mode == LineBreakMode::CharWrapping);
    const double tail = style ? style->tailIndent : 0;

    if (!firstParagraph && style)
        pendingGap_ += style->paragraphSpacingBefore;

    size_t s = start;
    bool firstLine = !continues;
    do {
        const double indent = style ? (firstLine ? style->firstLineHeadIndent : style->headIndent) : 0;
        // A positive tail indent is measured from the left edge, zero or a negative one from the
        // right: at width 200, 150 puts the edge at 150 and -20 puts it at 180.
        const double rightEdge = !bounded ? HUGE_VAL : (tail > 0 ? tail : options_.width + tail);
        const double room = rightEdge - indent;

        // Find where this line ends.
        size_t lineEnd = end;
        if (wraps) {
            double w = 0;
            size_t lastBreak = NotFound;
            size_t i = s;
            while (i < end) {
                const size_t j = clusterEnd(i, end);
                if (mode == LineBreakMode::WordWrapping && i > s) {
                    const Unit& prev = units_[i - 1];
                    const Unit& cur = units_[i];
                    // A break may fall after a run of spaces, or on either side of a full-width
                    // character or an attachment.
                    if ((prev.space && !cur.space) || cur.breakBoth || prev.breakBoth)
                        lastBreak = i;
                }
                const double cw = widthOf(i, j);
                // Spaces never overflow a line, and its first cluster is taken even when too wide,
                // so each line moves on. With 10 for each character and room for 50, "aaa bbb"
                // overflows at index 5; the last break was at 4, so "bbb" goes whole to the next
                // line.
                if (!units_[i].space && i > s && w + cw > room + kLayoutFitTolerance)
                    break;
                w += cw;
                i = j;
            }
            // Reaching the end means that everything left fits. A word longer than the line has no
            // break to go back to and is split at i, as in character wrapping.
            if (i < end)
                lineEnd = (mode == LineBreakMode::WordWrapping && lastBreak != NotFound && lastBreak > s) ? lastBreak : i;
        }
        const bool atEnd = lineEnd >= end;
        const bool endsParagraph = atEnd && !openEnd;

        TextLine line;
        // The range takes in hidden spaces and the terminator, so the ranges of successive lines
        // meet without gaps and each index falls in some line.
        line.range = {s, (atEnd ? end + terminatorLength : lineEnd) - s};
        size_t visibleEnd = lineEnd;
        // Spaces at a wrap are left out of the visible range and so out of the width used for
        // alignment. At the true end of a paragraph they stay, as typed there.
        while (!endsParagraph && visibleEnd > s && units_[visibleEnd - 1].space)
            --visibleEnd;
        line.visibleRange = {s, visibleEnd - s};
        double width = widthOf(s, visibleEnd);
        // Clipping reports the room as the width, and the truncating modes the shortened text's.
        // In the wrapping modes a single cluster too wide for the line keeps its full width.
        if (bounded && width > room + kLayoutFitTolerance) {
            if (mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingMiddle
                || mode == LineBreakMode::TruncatingTail) {
                truncateLine(line, s, visibleEnd, room, mode);
                width = line.rect.size.width;
            } else if (mode == LineBreakMode::Clipping) {
                width = std::max(room, 0.0);
            }
        }

        // Height from the tallest font on the line (the line break's font
        // for an empty line; the last character's for the final empty line).
        double height = 0;
        double ascent = 0;
        // The range checked includes the terminator and at least one unit where there is one; past
        // the end of the text it falls back to the last unit.
        const size_t hEnd = std::max(line.range.end(), std::min(s + 1, units_.size()));
        const size_t hStart = s < units_.size() ? s : (units_.empty() ? 0 : units_.size() - 1);
        for (size_t i = hStart; i < hEnd && i < units_.size(); ++i) {
            height = std::max(height, units_[i].lineHeight);
            ascent = std::max(ascent, units_[i].ascent);
        }
        if (units_.empty()) {
            height = defaultFont_->lineHeight();
            ascent = defaultFont_->ascender();
        }
        // The multiple applies first, then the minimum, then the maximum, which wins a conflict:
        // 16 times 1.5 is 24, and a maximum of 20 makes it 20.
        if (style && style->lineHeightMultiple > 0)
            height *= style->lineHeightMultiple;
        if (style && style->minimumLineHeight > 0)
            height = std::max(height, style->minimumLineHeight);
        if (style && style->maximumLineHeight > 0)
            height = std::min(height, style->maximumLineHeight);

        double x = indent;
        if (bounded && width < room) {
            if (alignment == TextAlignment::Right)
                x = rightEdge - width;
            else if (alignment == TextAlignment::Center)
                x = indent + (room - width) / 2;
        }
        // Spacing is added above the next line rather than below this one, so there is none over
        // the first line and none counted under the last.
        if (!lines_.empty())
            y_ += pendingGap_;
        pendingGap_ = 0;
        line.rect = Rect(x, y_, width, height);
        // The ascent is not scaled along with the height, so height added by the style falls below
        // the baseline.
        line.baseline = y_ + ascent;
        y_ += height;
        // The gaps add up: line spacing 2, paragraph spacing 8 and a following paragraph's spacing
        // before of 4 put 14 between the two.
        pendingGap_ = style ? style->lineSpacing : 0;
        if (endsParagraph && style)
            pendingGap_ += style->paragraphSpacing;

        lines_.push_back(std::move(line));
        // applyLimits looks up a line's room, indent and paragraph end by its index, so these
        // records must stay in step with lines_.
        pushLineRecords(room, indent, end, NotFound);
        s = lineEnd;
        firstLine = false;
    } while (s < end);
}

// Keeps whole clusters from the front, the back or both until no more fit beside the ellipsis, and
// sets the shown text and width; the line's ranges are left alone. With 10 for each character and
// for the ellipsis, and room for 50, four characters stay: "abcdefgh" becomes "abcd…", "…efgh" or
// "ab…gh". When not even the ellipsis fits, it is shown alone.
void TextLayout::truncateLine(TextLine& line, size_t start, size_t end, double room, LineBreakMode mode) const
{
    const double ellipsis = ellipsisWidthAt(start);
    const double available = room - ellipsis;
    size_t front = start;
    size_t back = end;
    double frontWidth = 0;
    double backWidth = 0;
    auto tryFront = [&]() {
        if (front >= back)
            return false;
        const size_t j = clusterEnd(front, back);
        const double cw = widthOf(front, j);
        if (frontWidth + backWidth + cw > available + kLayoutFitTolerance)
            return false;
        frontWidth += cw;
        front = j;
        return true;
    };
    auto tryBack = [&]() {
        if (back <= front)
            return false;
        size_t k = back - 1;
        // Goes back to the start of the cluster, so an accent is not kept without its letter.
        while (k > front && !units_[k].clusterStart)
            --k;
        const double cw = widthOf(k, back);
        if (frontWidth + backWidth + cw > available + kLayoutFitTolerance)
            return false;
        backWidth += cw;
        back = k;
        return true;
    };
    if (available > 0) {
        if (mode == LineBreakMode::TruncatingHead) {
            while (tryBack()) {
            }
        } else if (mode == LineBreakMode::TruncatingMiddle) {
            // Grow the shorter side first (the front on ties), so the kept
            // head and tail stay balanced.
            for (;;) {
                const bool frontFirst = frontWidth <= backWidth;
                // When the next cluster on the preferred side is too wide, a narrower one on the
                // other side may still fit; the loop ends once both fail.
                if (frontFirst ? (tryFront() || tryBack()) : (tryBack() || tryFront()))
                    continue;
                break;
            }
        } else {
            while (tryFront()) {
            }
        }
    }
    line.truncated = true;
    line.shownText = text_.substr(start, front - start) + kEllipsisCharacter + text_.substr(back, end - back);
    line.rect.size.width = frontWidth + ellipsis + backWidth;
}

void TextLayout::applyLimits()
{
    size_t keep = lines_.size();
    if (options_.maximumNumberOfLines > 0)
        keep = std::min(keep, options_.maximumNumberOfLines);
    if (options_.height > 0) {
        // The first line stays even if it is taller than the limit, so a low box still shows
        // something. A height or line count of 0 sets no limit.
        while (keep > 1 && maxY(lines_[keep - 1].rect) > options_.height + kLayoutFitTolerance)
            --keep;
    }
    if (keep < lines_.size()) {
        cut_ = true;
        lines_.resize(keep);
        // Tables and cells whose lines were all cut go with them.
        std::erase_if(tables_, [keep](const TextTableBox& t) { return t.firstLine >= keep; });
        std::erase_if(cells_, [keep](const TextBlockBox& c) { return c.firstLine >= keep; });
        if (lineCell_.size() > keep)
            lineCell_.resize(keep);
        if (options_.truncatesLastVisibleLine && keep > 0) {
            TextLine& last = lines_.back();
            const size_t start = last.range.location;
            // The last line kept is stretched to the end of its paragraph and then shortened, so
            // it shows as much of the text as fits instead of stopping at the wrap. With 10 for
            // each character and room for 50, "aaa bbb ccc" cut to one line shows "aaa " and the
            // ellipsis. No ellipsis is added when the rest fits.
            const size_t end = paragraphEnd_[keep - 1];
            const double room = lineRoom_[keep - 1];
            last.range = {start, end - start};
            last.visibleRange = last.range;
            if (widthOf(start, end) > room + kLayoutFitTolerance) {
                truncateLine(last, start, end, room, LineBreakMode::TruncatingTail);
            }
        }
    }
    double width = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (cellOfLine(i) == NotFound)
            width = std::max(width, lineHeadIndent_[i] + lines_[i].rect.size.width);
    }
    double height = lines_.empty() ? 0.0 : maxY(lines_.back().rect);
    for (const TextTableBox& t : tables_) {
        width = std::max(width, maxX(t.frame));
        height = std::max(height, maxY(t.frame));
    }
    usedSize_ = {width, height};
}

// Wrapped lines are joined with a line break too, so the result can have more breaks than the
// source text.
std::string TextLayout::shownText() const
{
    std::u16string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            out += u'\n';
        const TextLine& line = lines_[i];
        out += line.truncated ? line.shownText : text_.substr(line.visibleRange.location, line.visibleRange.length);
    }
    return str::fromUtf16(out);
}

size_t TextLayout::lineIndexForCharacter(size_t index) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (index < lines_[i].range.end())
            return i;
    }
    return lines_.empty() ? 0 : lines_.size() - 1;
}

// The last line in the list whose top is at or above y, so a point in the gap under a line belongs
// to that line. A point above them all gives 0, as does an empty list.
size_t textLineIndexAtY(const std::vector<TextLine>& lines, double y)
{
    size_t found = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rect.origin.y <= y)
            found = i;
    }
    return found;
}

// The character under the point, not the nearest gap: with characters 10 wide, x = 16 gives index
// 1. Left of the line gives its first character, right of it the last one, and an empty line its
// own location.
size_t TextLayout::characterIndexAt(const Point& p) const
{
    if (lines_.empty())
        return NotFound;
    const TextLine& line = lines_[lineIndexAt(p)];
    const size_t start = line.visibleRange.location;
    const size_t end = line.visibleRange.end();
    if (start == end)
        return line.range.location;
    const double x = p.x - line.rect.origin.x;
    double w = 0;
    size_t lastCluster = start;
    for (size_t i = start; i < end;) {
        const size_t j = clusterEnd(i, end);
        w += widthOf(i, j);
        if (x < w)
            return i;
        lastCluster = i;
        i = j;
    }
    return lastCluster;
}

size_t TextLayout::insertionIndexAt(const Point& p) const
{
    if (lines_.empty())
        return 0;
    const TextLine& line = lines_[lineIndexAt(p)];
    const size_t start = line.visibleRange.location;
    const size_t end = line.visibleRange.end();
    const double x = p.x - line.rect.origin.x;
    double w = 0;
    for (size_t i = start; i < end;) {
        const size_t j = clusterEnd(i, end);
        const double cw = widthOf(i, j);
        // Past the middle of a cluster the caret goes after it: with characters 10 wide, x = 14
        // gives 1 and x = 16 gives 2.
        if (x < w + cw / 2)
            return i;
        w += cw;
        i = j;
    }
    return end;
}

Rect TextLayout::rectForRange(Range range) const
{
    if (lines_.empty())
        return {};
    const size_t n = text_.size();
    range.location = std::min(range.location, n);
    // Location is clamped first, so the subtraction cannot wrap: {8, 5} in a text of 10 becomes
    // {8, 2}.
    range.length = std::min(range.length, n - range.location);
    auto caretAt = [this](size_t index) {
        const TextLine& line = lines_[lineIndexForCharacter(index)];
        // An index in the hidden spaces or the terminator puts the caret at the end of the visible
        // text.
        const size_t upTo = std::clamp(index, line.visibleRange.location, line.visibleRange.end());
        const double x = line.rect.origin.x + widthOf(line.visibleRange.location, upTo);
        return Rect(x, line.rect.origin.y, 0, line.rect.size.height);
    };
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The result is one box around the pieces on all lines, so for a range over several lines it
    // may also cover text outside the range.
    for (const TextLine& line : lines_) {
        const Range piece = intersection(range, line.visibleRange);
        if (piece.length == 0)
            continue;
        const double left = line.rect.origin.x + widthOf(line.visibleRange.location, piece.location);
        const double right = left + widthOf(piece.location, piece.end());
        if (!any) {
            x0 = left, x1 = right, y0 = line.rect.origin.y, y1 = maxY(line.rect);
            any = true;
        } else {
            x0 = std::min(x0, left);
            x1 = std::max(x1, right);
            y0 = std::min(y0, line.rect.origin.y);
            y1 = std::max(y1, maxY(line.rect));
        }
    }
    // Reached for an empty range, and for one that holds nothing visible, such as a line break
    // alone; the box then has no width.
    if (!any)
        return caretAt(range.location);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// ---- Plain text helpers ----------------------------------------------------------

Ref<AttributedString> TextLayout::plainText(std::string_view text, const Font& font, LineBreakMode mode)
{
    Ref<Font> fontRef = refOf(const_cast<Font*>(&font));
    // The attributes must hold a reference to the font; where none can be had for the caller's,
    // one of the same size made from it takes its place.
    if (!fontRef)
        fontRef = font.withSize(font.pointSize());
    auto style = ParagraphStyle::defaultStyle();
    style->lineBreakMode = mode;
    Dict attributes;
    attributes.emplace(FontAttributeName, Value(fontRef));
    attributes.emplace(ParagraphStyleAttributeName, Value(style));
    return AttributedString::create(text, std::move(attributes));
}

Size TextLayout::sizeOfString(std::string_view text, const Font& font)
{
    return measuredSize(*plainText(text, font, LineBreakMode::WordWrapping), {});
}

Size TextLayout::boundingSize(std::string_view text, const Font& font, double width, LineBreakMode mode)
{
    Options o;
    o.width = width;
    return measuredSize(*plainText(text, font, mode), o);
}

size_t TextLayout::lineCount(std::string_view text, const Font& font, double width, LineBreakMode mode)
{
    Options o;
    o.width = width;
    // Laid out afresh each time, as the kept measures hold sizes and not line counts.
    return TextLayout(*plainText(text, font, mode), o).lineCount();
}

double TextLayout::usedHeight(std::string_view text, const Font& font, double width, LineBreakMode mode)
{
    return boundingSize(text, font, width, mode).height;
}

std::string TextLayout::truncate(std::string_view text, const Font& font, double width, LineBreakMode mode)
{
    if (mode != LineBreakMode::TruncatingHead && mode != LineBreakMode::TruncatingMiddle)
        mode = LineBreakMode::TruncatingTail;
    // Built for its unit widths alone; its lines are not used. The whole text, line breaks
    // included, is then treated as one line.
    TextLayout layout(*plainText(text, font, LineBreakMode::Clipping), {});
    const size_t n = layout.text_.size();
    if (layout.widthOf(0, n) <= width + kLayoutFitTolerance)
        return std::string(text);
    TextLine line;
    layout.truncateLine(line, 0, n, width, mode);
    return str::fromUtf16(line.shownText);
}

size_t TextLayout::characterIndexAtX(std::string_view text, const Font& font, double x)
{
    // Clipping keeps the text from wrapping, so x runs along the unbroken line.
    return TextLayout(*plainText(text, font, LineBreakMode::Clipping), {}).characterIndexAt({x, 0});
}

Rect TextLayout::rectOfRange(std::string_view text, const Font& font, Range range)
{
    return TextLayout(*plainText(text, font, LineBreakMode::Clipping), {}).rectForRange(range);
}

} // namespace ns
