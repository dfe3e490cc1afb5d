/*
 * Lays out a text storage as a list of pieces (paragraphs, runs of one table's cells, or parts of
 * long paragraphs) and answers geometry queries from them. An edit arrives through
 * processEditingForTextStorage, which re-splits the touched span and marks pieces invalid;
 * geometry queries call ensureLayout first, which lays the invalid ones out. Four structures must
 * stay in step with the piece list: the length and extent trees, which turn characters and heights
 * into piece indexes, the count of widths in use, and the list of invalid indexes. Temporary
 * attributes live in a separate string as long as the text, so setting them leaves the layout
 * alone.
 */
#include "ns/LayoutManager.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/TextContainer.h"
#include "ns/TextLayout.h"
#include "ns/TextStorage.h"
#include "ns/TextTable.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// U+2028, the line separator, ends a paragraph here just as U+2029, the paragraph separator, does.
// A "\r\n" pair is two units to this test, so callers that must keep it whole look at the next
// unit themselves.
bool managerIsLineBreak(char16_t u)
{
    return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}

} // namespace

LayoutManager::LayoutManager() = default;
LayoutManager::~LayoutManager() = default;

// The storage is held weakly and locked at each use. Temporary attributes belong to the old text's
// positions, so they are dropped before the pieces are built again; a null storage leaves no
// pieces.
void LayoutManager::setTextStorage(TextStorage* storage)
{
    storage_ = storage ? refOf(storage) : Ref<TextStorage>();
    temporary_.reset();
    rebuildAll();
}

// A null or already added container is ignored. Layout reads its width and padding from the first
// container alone, so adding a later one needs no rebuild.
void LayoutManager::addTextContainer(const Ref<TextContainer>& container)
{
    if (!container || std::find(containers_.begin(), containers_.end(), container) != containers_.end())
        return;
    containers_.push_back(container);
    container->setLayoutManager(refOf(this));
    if (containers_.size() == 1)
        rebuildAll();
}

// Zero when there is no container; layoutParagraph takes a width of zero as "does not wrap" and
// then never cuts a piece.
double LayoutManager::lineWidth() const
{
    return containers_.empty() ? 0 : containers_.front()->lineWidth();
}

double LayoutManager::padding() const
{
    return containers_.empty() ? 0 : containers_.front()->lineFragmentPadding();
}

// ---- Paragraphs ------------------------------------------------------------------

std::vector<LayoutManager::Paragraph> LayoutManager::split(size_t start, size_t end) const
{
    // Cuts the characters from start to end into paragraphs, each keeping its line break. Offsets
    // refer to the storage's present text, and the pieces returned carry no layout yet. An empty
    // span gives no pieces, so an empty text has an empty list, a case the queries handle apart.
    std::vector<Paragraph> out;
    auto storage = storage_.lock();
    if (!storage)
        return out;
    const std::u16string& text = storage->utf16();
    end = std::min(end, text.size());
    // Newlines counted first (a quick pass) so that a long text's
    // paragraphs take one allocation, not a series of ever larger ones.
    out.reserve(size_t(std::count(text.begin() + long(std::min(start, end)), text.begin() + long(end), u'\n')) + 1);
    // Consecutive paragraphs in cells of one table are one paragraph here.
    Ref<TextTable> lastTable;
    auto emit = [&](size_t from, size_t length) {
        Ref<TextTable> table;
        // The table is looked up only where a paragraph really begins. A span may start in the
        // middle of one, and the style found there is not what decides the paragraph's table.
        if (from == 0 || managerIsLineBreak(text[from - 1])) {
            auto style = storage->attributeAt(ParagraphStyleAttributeName, from).objectAs<ParagraphStyle>();
            if (auto* cell = tableBlockOf(style.get()))
                table = cell->table();
        }
        // Two cell paragraphs of 3 characters each in the same table become one piece of 6, since
        // cells stand side by side and have to be laid out together.
        if (table && table == lastTable && !out.empty()) {
            out.back().length += length;
            return;
        }
        Paragraph p;
        p.length = length;
        p.table = table != nullptr;
        out.push_back(std::move(p));
        lastTable = table;
    };
    size_t s = start;
    for (size_t i = start; i < end; ++i) {
        if (!managerIsLineBreak(text[i]))
            continue;
        // Steps over the "\n" of a pair, so "ab\r\ncd" gives lengths 4 and 2 and not an extra
        // paragraph holding the "\n" alone.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        emit(s, i + 1 - s);
        s = i + 1;
    }
    if (s < end)
        emit(s, end - s);
    return out;
}

void LayoutManager::rebuildAll()
{
    auto storage = storage_.lock();
    paragraphs_ = storage ? split(0, storage->length()) : std::vector<Paragraph>{};
    rebuildTrees();
}

// Derives the trees, the width counts and the invalid list afresh from paragraphs_. Needed
// whenever pieces are inserted or removed before others, because indexes then shift; cached
// layouts are keyed by index and go for the same reason. Valid pieces keep their measurements, and
// invalid ones count with a height of zero until laid out.
void LayoutManager::rebuildTrees()
{
    recentLayouts_.clear();
    std::vector<size_t> lengths;
    std::vector<double> extents;
    lengths.reserve(paragraphs_.size());
    extents.reserve(paragraphs_.size());
    widths_.clear();
    invalid_.clear();
    invalid_.reserve(paragraphs_.size());
    for (size_t i = 0; i < paragraphs_.size(); ++i) {
        const Paragraph& p = paragraphs_[i];
        lengths.push_back(p.length);
        extents.push_back(p.valid ? p.spacingBefore + p.height + p.spacingAfter : 0.0);
        if (p.valid)
            ++widths_[p.width];
        else
            invalid_.push_back(i);
    }
    lengths_.assign(std::move(lengths));
    extents_.assign(std::move(extents));
}

// Edits of a storage other than the current one are ignored. Pieces and temporary attributes are
// both brought up to date before the handler runs, so it can query the manager about the new text.
void LayoutManager::processEditingForTextStorage(TextStorage* storage, const TextEditInfo& info)
{
    if (!storage || storage != storage_.lock().get())
        return;
    applyEdit(info);
    applyEditToTemporaryAttributes(info);
    if (didProcessEditing_) {
        // The handler may release the manager or install another handler. The extra reference and
        // the local copy keep both alive until the call returns.
        auto protect = ns::protect(this);
        auto handler = didProcessEditing_;
        handler(info);
    }
}

// Replaces the pieces an edit touched. The storage already holds the new text, while paragraphs_
// and lengths_ still describe the old one, so offsets taken from them are old offsets. The start
// of the replaced span lies at or before the edit and is therefore the same in both.
void LayoutManager::applyEdit(const TextEditInfo& info)
{
    auto storage = storage_.lock();
    if (paragraphs_.empty() || !storage) {
        rebuildAll();
        return;
    }
    const size_t oldTotal = lengths_.total();
    const size_t location = std::min(info.editedRange.location, oldTotal);
    // The edited range is measured in the new text. Three characters replaced by five at 10 arrive
    // as range {10, 5} with a change of 2, which gives an old length of 3 and an old end of 13.
    const long oldLengthSigned = long(info.editedRange.length) - info.changeInLength;
    const size_t oldEnd = std::min(oldTotal, location + size_t(std::max(0L, oldLengthSigned)));

    const size_t holder = paragraphForCharacter(location);
    size_t first = holder;
    // A line break typed right after a "\r" joins the paragraph before, and
    // an edit in a piece's first line may move words up into the piece before.
    if (first > 0) {
        const Paragraph& p = paragraphs_[first];
        // An invalid piece has no dependable first line length, so all of it counts as its first
        // line and the piece before is taken along.
        const size_t firstLineEnd = paragraphStart(first) + (p.valid ? p.firstLineLength : p.length);
        if (paragraphStart(first) == location || (p.continuation && location <= firstLineEnd))
            --first;
    }
    // The old end is exclusive, so a paragraph starting right there is included. Deleting the
    // break of "ab\ncd" has location 2 and old end 3, which takes in "cd" as well, and the two
    // become one.
    size_t last = paragraphForCharacter(oldEnd);
    // A paragraph next to a table may join it, or leave it, with this edit.
    if (first > 0 && paragraphs_[first - 1].table)
        --first;
    if (last + 1 < paragraphs_.size() && paragraphs_[last + 1].table)
        ++last;
    bool tables = false;
    for (size_t i = first; i <= last && !tables; ++i)
        tables = paragraphs_[i].table;
    bool wholeRest = false;
    const size_t start = paragraphStart(first);
    // Splits the new text over the old span from first to lastPiece, moving only its end by the
    // change: an old span of 100 to 160 with 2 characters added is split from 100 to 162. If the
    // span opened inside a paragraph, its first new piece still does, so it inherits the
    // continuation flag unless it is a table.
    auto spanOf = [&](size_t lastPiece) {
        const size_t oldSpanEnd = paragraphStart(lastPiece) + paragraphs_[lastPiece].length;
        std::vector<Paragraph> pieces = split(start, size_t(long(oldSpanEnd) + info.changeInLength));
        if (!pieces.empty() && !pieces.front().table)
            pieces.front().continuation = paragraphs_[first].continuation;
        return pieces;
    };
    std::vector<Paragraph> fresh = spanOf(last);
    // The pieces going on after the edit follow the style of their
    // paragraph's first character: when the edit makes another character
    // first, or restyles it, and that style differs from the one they were
    // laid out with, the rest of the paragraph goes too. Typing at a
    // paragraph's start or pressing Return keeps the style, and the pieces.
    if (continuesAfter(last) && restFollowsAnotherStyle(fresh, start, last)) {
        while (continuesAfter(last))
            ++last;
        wholeRest = true;
        fresh = spanOf(last);
    }
    for (const Paragraph& p : fresh)
        tables = tables || p.table;

    const size_t replaced = last - first + 1;
    const size_t oldHolderEnd = paragraphStart(holder) + paragraphs_[holder].length;
    const long holderLength = long(paragraphs_[holder].length) + info.changeInLength;
    // For example, pieces of 500 and 520 with one character typed at 505: the split sees one
    // paragraph of 1021, but the pieces stay, now 500 and 521. Storing the split's result instead
    // would merge them and lose the cut. The tests on the old end and the new length make sure the
    // holder keeps some text of its own.
    if (!tables && !wholeRest && fresh.size() == 1 && replaced > 1 && oldEnd < oldHolderEnd && holderLength > 0) {
        // Typing into a piece's first line: the pieces keep their bounds,
        // the one typed into changes length, both are laid out again.
        for (size_t i = first; i <= last; ++i)
            markInvalid(i);
        paragraphs_[holder].length = size_t(holderLength);
        lengths_.set(holder, size_t(holderLength));
        return;
    }
    if (fresh.size() == replaced) {
        // The common case (typing inside a paragraph): only these change.
        for (size_t k = 0; k < replaced; ++k) {
            markInvalid(first + k);
            paragraphs_[first + k].length = fresh[k].length;
            paragraphs_[first + k].continuation = fresh[k].continuation;
            paragraphs_[first + k].table = fresh[k].table;
            lengths_.set(first + k, fresh[k].length);
        }
        return;
    }
    if (last + 1 == paragraphs_.size()) {
        // An edit of the last paragraphs (text appended, as a transcript
        // grows): no paragraph after them moves, so the trees and the
        // invalid list change in place instead of being rebuilt.
        replaceTail(first, std::move(fresh));
        return;
    }
    // The number of pieces changed with others following, so the later indexes shift and
    // everything keyed by index has to be derived again.
    paragraphs_.erase(paragraphs_.begin() + long(first), paragraphs_.begin() + long(last) + 1);
    paragraphs_.insert(paragraphs_.begin() + long(first), std::make_move_iterator(fresh.begin()),
                       std::make_move_iterator(fresh.end()));
    rebuildTrees();
}

// Swaps all pieces from first to the end for fresh ones. Indexes below first do not move, so their
// cached layouts, tree entries and places in the invalid list stay good; whatever refers to first
// or beyond is taken out before the new pieces are appended.
void LayoutManager::replaceTail(size_t first, std::vector<Paragraph> fresh)
{
    for (size_t i = first; i < paragraphs_.size(); ++i) {
        forgetLayout(i);
        const Paragraph& p = paragraphs_[i];
        if (!p.valid)
            continue;
        // Each valid piece is counted once under its width. A count that reaches zero has to leave
        // the map, since the largest key left is read as the width of the whole text.
        auto it = widths_.find(p.width);
        if (it != widths_.end() && --it->second == 0)
            widths_.erase(it);
    }
    std::erase_if(invalid_, [first](size_t index) { return index >= first; });
    const size_t removed = paragraphs_.size() - first;
    lengths_.erase(first, removed);
    extents_.erase(first, removed);
    paragraphs_.erase(paragraphs_.begin() + long(first), paragraphs_.end());
    std::vector<size_t> lengths;
    std::vector<double> extents;
    lengths.reserve(fresh.size());
    extents.reserve(fresh.size());
    for (const Paragraph& p : fresh) {
        lengths.push_back(p.length);
        extents.push_back(p.valid ? p.spacingBefore + p.height + p.spacingAfter : 0.0);
        if (p.valid)
            ++widths_[p.width];
        else
            invalid_.push_back(first + lengths.size() - 1);
    }
    lengths_.insert(first, lengths);
    extents_.insert(first, extents);
    paragraphs_.insert(paragraphs_.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

// Tells whether pieces after last were laid out with a paragraph style other than the one they
// would take now. The offset of the last new piece that opens a paragraph decides: with start 100
// and two new paragraphs of 20 and 30, the pieces after them follow the style at 120.
bool LayoutManager::restFollowsAnotherStyle(const std::vector<Paragraph>& fresh, size_t start, size_t last) const
{
    // The paragraph the pieces after last go on from starts in the edited
    // span unless all of it continues one that starts before (untouched).
    size_t opening = NotFound;
    size_t offset = 0;
    for (const Paragraph& p : fresh) {
        if (!p.continuation)
            opening = start + offset;
        offset += p.length;
    }
    if (opening == NotFound)
        return false;
    // A table is kept whole, never in pieces, so what continues it must be taken in whatever its
    // style. An opening was found above, so fresh is not empty here.
    if (fresh.back().table)
        return true;
    auto storage = storage_.lock();
    const auto now = storage->attributeAt(ParagraphStyleAttributeName, opening).objectAs<ParagraphStyle>();
    // Valid pieces were all laid out with the same style; invalid ones take
    // the present one when laid out.
    for (size_t i = last + 1; i < paragraphs_.size() && paragraphs_[i].continuation; ++i) {
        if (!paragraphs_[i].valid)
            continue;
        // Only continuation pieces store their style. The same object, or two equal ones, count as
        // unchanged; a style on one side and none on the other counts as different.
        const ParagraphStyle* then = paragraphs_[i].style.get();
        return !(then == now.get() || (then && now && then->isEqual(now.get())));
    }
    return false;
}

// A new width can move every line break, so all pieces become invalid. Their bounds are kept and
// corrected as each is laid out. The flags can be cleared directly, without markInvalid, because
// the rebuild counts widths and invalid pieces anew.
void LayoutManager::textContainerChangedGeometry(TextContainer* container)
{
    if (containers_.empty() || containers_.front().get() != container)
        return;
    for (Paragraph& p : paragraphs_)
        p.valid = false;
    rebuildTrees();
}

void LayoutManager::invalidateLayoutForCharacterRange(Range range)
{
    if (paragraphs_.empty())
        return;
    const size_t first = paragraphForCharacter(range.location);
    // The end is exclusive: {10, 5} reaches the piece holding character 14. An empty range still
    // invalidates the piece at its location.
    const size_t last = paragraphForCharacter(range.length ? range.end() - 1 : range.location);
    for (size_t i = first; i <= last && i < paragraphs_.size(); ++i)
        markInvalid(i);
}

// Drops the cached layout even when the piece is already invalid, but takes back its width and
// lists it just once, so the list has no duplicates. The old extent stays in the tree until the
// piece is laid out again, which is why positions may be read only after ensureLayout.
void LayoutManager::markInvalid(size_t index)
{
    forgetLayout(index);
    Paragraph& p = paragraphs_[index];
    if (!p.valid)
        return;
    auto it = widths_.find(p.width);
    if (it != widths_.end() && --it->second == 0)
        widths_.erase(it);
    p.valid = false;
    invalid_.push_back(index);
}

void LayoutManager::ensureLayout()
{
    // Laying a piece out may join or cut pieces, which renumbers them and
    // lists what is still invalid afresh.
    while (!invalid_.empty()) {
        // The list is swapped out because layoutParagraph can add to it or rebuild it during the
        // walk. Indexes in pending may then be out of date: one past the end or now valid is
        // skipped, and whatever was missed is in the new list for the next round.
        std::vector<size_t> pending;
        pending.swap(invalid_);
        for (size_t index : pending) {
            if (index < paragraphs_.size() && !paragraphs_[index].valid)
                layoutParagraph(index);
        }
    }
}

namespace {

// Paragraph layouts kept for queries; a few cover a caret, a click and a
// selection's ends.
constexpr size_t kManagerRecentLayouts = 4;

// Long paragraphs are kept in pieces of about this many characters (whole
// lines), cut when a piece grows past twice that: small enough that a
// keystroke lays out little, large enough that pieces stay few.
constexpr size_t kPieceLength = 512;

} // namespace

// A paragraph takes its style from its first character, so a continuation piece walks back to the
// piece that opens the paragraph. Null when there is no storage, no such piece, or no style set
// there.
Ref<ParagraphStyle> LayoutManager::paragraphStyleOf(size_t index) const
{
    auto storage = storage_.lock();
    if (!storage || index >= paragraphs_.size())
        return nullptr;
    while (index > 0 && paragraphs_[index].continuation)
        --index;
    return storage->attributeAt(ParagraphStyleAttributeName, paragraphStart(index)).objectAs<ParagraphStyle>();
}

// Builds a layout of the piece plus, when its paragraph goes on, the next piece. Seeing both lets
// layoutParagraph tell whether a line still begins at the boundary or words have moved across it.
// Character ranges in the result count from the start of the piece.
std::shared_ptr<const TextLayout> LayoutManager::makeLayout(size_t index) const
{
    auto storage = storage_.lock();
    if (!storage)
        return std::make_shared<TextLayout>(AttributedString(), TextLayout::Options{});
    TextLayout::Options options;
    options.width = lineWidth();
    options.container = containers_.empty() ? nullptr : containers_.front().get();
    options.characterOffset = paragraphStart(index);
    size_t length = paragraphs_[index].length;
    size_t lastPiece = index;
    if (continuesAfter(index)) {
        ++lastPiece;
        length += paragraphs_[lastPiece].length;
    }
    // A continuation starts in mid-paragraph, so the layout is told so and handed the style of the
    // paragraph's first character.
    if (paragraphs_[index].continuation) {
        options.continuesParagraph = true;
        options.paragraphStyle = paragraphStyleOf(index);
    }
    options.paragraphContinues = continuesAfter(lastPiece);
    charactersLaidOut_ += length;
    return std::make_shared<TextLayout>(*storage->attributedSubstring({paragraphStart(index), length}), options);
}

// Returns a cached layout or makes one. The list runs from least to most recently used: a hit
// moves to the back, and a full list loses its front. Callers get a shared pointer, so a layout
// stays alive while they use it even if it is dropped from the list.
std::shared_ptr<const TextLayout> LayoutManager::layoutOf(size_t index)
{
    for (auto it = recentLayouts_.begin(); it != recentLayouts_.end(); ++it) {
        if (it->paragraph != index)
            continue;
        CachedLayout found = std::move(*it);
        recentLayouts_.erase(it);
        recentLayouts_.push_back(std::move(found));
        return recentLayouts_.back().layout;
    }
    auto layout = makeLayout(index);
    if (recentLayouts_.size() >= kManagerRecentLayouts)
        recentLayouts_.erase(recentLayouts_.begin());
    recentLayouts_.push_back({index, layout});
    return layout;
}

void LayoutManager::forgetLayout(size_t index)
{
    std::erase_if(recentLayouts_, [index](const CachedLayout& c) { return c.paragraph == index; });
}

// Lays out one piece, settles where it ends, and records its measurements. The piece must be
// invalid on entry, as its width is added to widths_ at the end and would otherwise be counted
// twice. It may take text or whole pieces from those after it, or be cut in several, so indexes
// held by a caller may no longer fit afterwards.
void LayoutManager::layoutParagraph(size_t index)
{
    auto storage = storage_.lock();
    if (!storage)
        return;
    const std::u16string& text = storage->utf16();
    auto holdsAttachment = [&](size_t piece) {
        const auto from = text.begin() + long(paragraphStart(piece));
        return std::find(from, from + long(paragraphs_[piece].length), AttachmentCharacter) != from + long(paragraphs_[piece].length);
    };
    // An attachment sizes itself by its x were its paragraph one line, so
    // a paragraph holding one is laid out in one piece.
    if ((paragraphs_[index].continuation || continuesAfter(index)) && holdsAttachment(index)) {
        while (index > 0 && paragraphs_[index].continuation)
            --index;
        while (continuesAfter(index)) {
            paragraphs_[index].length += paragraphs_[index + 1].length;
            paragraphs_.erase(paragraphs_.begin() + long(index) + 1);
        }
        paragraphs_[index].valid = false;
        // The rebuild lists this piece as invalid again although it is about to be laid out;
        // ensureLayout finds it valid in its next round and skips it.
        rebuildTrees();
    }
    forgetLayout(index);
    std::shared_ptr<const TextLayout> layout;
    size_t kept = 0;
    for (;;) {
        layout = makeLayout(index);
        const auto& lines = layout->lines();
        kept = lines.size();
        if (!continuesAfter(index))
            break;
        // Stable when a line starts where the next piece starts: from there
        // on the lines are those the next pieces have.
        const size_t length = paragraphs_[index].length;
        // Finds the first line starting at or after the piece's end; line starts rise, which the
        // binary search needs. With pieces of 500 and 520 and lines starting at 480 and 530, it
        // stops at 530: the boundary is not a line start, so 30 characters move here and the
        // pieces become 530 and 490.
        auto at = std::lower_bound(lines.begin(), lines.end(), length,
                                   [](const TextLine& line, size_t n) { return line.range.location < n; });
        if (at != lines.end() && at->range.location == length) {
            kept = size_t(at - lines.begin());
            break;
        }
        // Not yet: the next piece starts where a line does now (and is laid
        // out again), or when none starts in it, becomes part of this one.
        // The empty line after the paragraph's break, at the end of the two,
        // starts in neither: a piece cut there would hold no text, yet add
        // its line spacing a second time.
        const size_t both = length + paragraphs_[index + 1].length;
        if (at != lines.end() && at->range.location < both) {
            const size_t moved = at->range.location - length;
            kept = size_t(at - lines.begin());
            paragraphs_[index].length += moved;
            lengths_.set(index, paragraphs_[index].length);
            // The next piece lost its beginning, so its own lines and its boundary with the piece
            // after it must be checked in turn. The change travels on until a line starts exactly
            // at a boundary.
            markInvalid(index + 1);
            paragraphs_[index + 1].length -= moved;
            lengths_.set(index + 1, paragraphs_[index + 1].length);
            break;
        }
        // No line starts inside the next piece, so it is absorbed, and the loop lays the longer
        // piece out with the one after that. Each such pass removes a piece, so the loop ends at
        // the latest when none continues this one.
        paragraphs_[index].length += paragraphs_[index + 1].length;
        paragraphs_.erase(paragraphs_.begin() + long(index) + 1);
        paragraphs_[index].valid = false;
        rebuildTrees();
    }
    Paragraph& p = paragraphs_[index];
    const auto& lines = layout->lines();
    // Laid out alone, a paragraph ending with a line break gains an empty
    // last line; only the text's last paragraph keeps it.
    p.keptLines = kept;
    // For "a\n" followed by "b", the layout of "a\n" has two lines and one is kept; the second is
    // where "b" goes. The last paragraph keeps both, which gives the caret a line after a final
    // break.
    if (!continuesAfter(index) && index + 1 < paragraphs_.size() && p.keptLines > 1)
        --p.keptLines;
    // Height ends at the bottom of the last kept line and leaves out spacing, which is held apart.
    // The top of that line is what localPoint later uses to hold a point inside the piece.
    p.height = p.keptLines ? maxY(lines[p.keptLines - 1].rect) : 0;
    p.lastLineY = p.keptLines ? lines[p.keptLines - 1].rect.origin.y : 0;
    p.firstLineLength = lines.empty() ? p.length : lines.front().range.length;
    p.width = 0;
    if (layout->hasTables()) {
        // A point below the table's last row stays in that row.
        p.height = layout->bottomOfLines(p.keptLines);
        if (p.keptLines && layout->cellOfLine(p.keptLines - 1) != NotFound)
            p.lastLineY = std::max(0.0, p.height - 0.5);
        p.width = layout->usedSize().width;
    }
    // Lines in cells are passed over because the table's own width, taken above, already covers
    // them. For the others the head indent counts as part of the width.
    for (size_t i = 0; i < p.keptLines; ++i) {
        if (layout->cellOfLine(i) == NotFound)
            p.width = std::max(p.width, layout->lineHeadIndent(i) + lines[i].rect.size.width);
    }
    auto style = paragraphStyleOf(index);
    // Only a continuation needs to remember its style, for restFollowsAnotherStyle to compare
    // after an edit. A piece that opens a paragraph is split and laid out afresh when its start is
    // edited.
    p.style = p.continuation ? style : nullptr;
    // Paragraph spacing belongs to the paragraph's outer ends, line spacing to each piece. With
    // line spacing 2 and paragraph spacing 10, a piece that is continued gets 2 after it and the
    // last piece 12.
    p.spacingBefore = style && !p.continuation ? style->paragraphSpacingBefore : 0;
    p.spacingAfter = style ? style->lineSpacing + (continuesAfter(index) ? 0 : style->paragraphSpacing) : 0;
    p.valid = true;
    ++widths_[p.width];
    extents_.set(index, p.spacingBefore + p.height + p.spacingAfter);
    const ParagraphStyle* shape = style.get();
    const bool wraps = lineWidth() > 0
        && (!shape || shape->lineBreakMode == LineBreakMode::WordWrapping
            || shape->lineBreakMode == LineBreakMode::CharWrapping);
    // A piece is cut past 1024 characters, and only between lines, so it needs more than one. Text
    // that does not wrap and tables stay whole, and so does a piece holding an attachment, which
    // would otherwise undo the joining done above.
    if (wraps && !p.table && p.length > 2 * kPieceLength && p.keptLines > 1 && !holdsAttachment(index)) {
        splitPiece(index, *layout);
        return;
    }
    // Kept for the query that follows an edit (the caret's box, most
    // often); lines past the piece do not change what queries of it answer.
    if (recentLayouts_.size() >= kManagerRecentLayouts)
        recentLayouts_.erase(recentLayouts_.begin());
    recentLayouts_.push_back({index, layout});
}

// Cuts a piece that was just laid out into valid pieces, taking their measurements from its lines
// so nothing is laid out again. Expects at least one kept line.
void LayoutManager::splitPiece(size_t index, const TextLayout& layout)
{
    // A copy, because the entry is erased from paragraphs_ below while its values are still in
    // use.
    const Paragraph whole = paragraphs_[index];
    const auto& lines = layout.lines();
    const auto style = paragraphStyleOf(index);
    const double lineSpacing = style ? style->lineSpacing : 0.0;
    std::vector<Paragraph> pieces;
    size_t line = 0;
    size_t done = 0;
    while (line < whole.keptLines) {
        Paragraph piece;
        piece.valid = true;
        piece.continuation = pieces.empty() ? whole.continuation : true;
        piece.style = piece.continuation ? style : nullptr;
        piece.firstLineLength = lines[line].range.length;
        const size_t from = line;
        size_t length = 0;
        // Whole lines up to about kPieceLength; the rest goes whole when short.
        while (line < whole.keptLines && (length < kPieceLength || whole.length - done - length < kPieceLength)) {
            // A piece ends where the next line starts, and the last one takes all that is left.
            // With 1300 characters in lines of 50, the first piece stops at 550, the first line
            // end past 512; after 550 more only 200 would remain, fewer than 512, so the second
            // piece takes all 750.
            length = (line + 1 < whole.keptLines ? lines[line + 1].range.location : whole.length) - done;
            ++line;
        }
        const double top = lines[from].rect.origin.y;
        piece.length = length;
        piece.keptLines = line - from;
        // Line positions are relative to the uncut piece, so the top of this piece's first line is
        // subtracted to make them its own.
        piece.height = maxY(lines[line - 1].rect) - top;
        piece.lastLineY = lines[line - 1].rect.origin.y - top;
        for (size_t i = from; i < line; ++i)
            piece.width = std::max(piece.width, layout.lineHeadIndent(i) + lines[i].rect.size.width);
        piece.spacingBefore = pieces.empty() ? whole.spacingBefore : 0;
        // Between pieces there is just the gap between two lines; the spacing that followed the
        // uncut piece goes to the last one.
        piece.spacingAfter = line < whole.keptLines ? lineSpacing : whole.spacingAfter;
        done += length;
        pieces.push_back(piece);
    }
    paragraphs_.erase(paragraphs_.begin() + long(index));
    paragraphs_.insert(paragraphs_.begin() + long(index), pieces.begin(), pieces.end());
    rebuildTrees();
}

// Top of the piece's first line, below its spacing before. The first paragraph's spacing before is
// left out, so the text starts at 0. If the first piece has 6 before, height 20 and 4 after, and
// the second has 8 before, the second is at 30 - 6 + 8 = 32.
double LayoutManager::paragraphY(size_t index) const
{
    if (paragraphs_.empty())
        return 0;
    return extents_.prefixSum(index) - paragraphs_.front().spacingBefore + paragraphs_[index].spacingBefore;
}

// The index just past the text falls to the last piece, so a caret at the end has a piece to stand
// in. With no pieces the result is 0, which is not a valid index, and callers check for that
// first.
size_t LayoutManager::paragraphForCharacter(size_t index) const
{
    if (paragraphs_.empty())
        return 0;
    return std::min(lengths_.indexHolding(index), paragraphs_.size() - 1);
}

size_t LayoutManager::paragraphForY(double y) const
{
    if (paragraphs_.empty())
        return 0;
    // Spacing after a paragraph belongs to it; before one, to it as well.
    const double offset = std::max(0.0, y + paragraphs_.front().spacingBefore);
    // Adding back the first paragraph's spacing matches what paragraphY took away. With the first
    // extent 30 and its spacing before 6, a y of 23 gives 29, the first piece, and a y of 25 gives
    // 31, the second. Points above the text go to the first piece and points below it to the last.
    return std::min(extents_.indexHolding(offset), paragraphs_.size() - 1);
}

// Turns container coordinates into those of the piece's layout; toContainer does the reverse for
// rects. The paragraph must exist and be laid out, since its position and last line are read.
Point LayoutManager::localPoint(size_t paragraph, Point point) const
{
    const Paragraph& p = paragraphs_[paragraph];
    Point local{point.x - padding(), point.y - paragraphY(paragraph)};
    // Keep the point off the empty line a paragraph's own layout adds.
    if (p.keptLines > 0)
        local.y = std::min(local.y, p.lastLineY);
    return local;
}

Rect LayoutManager::toContainer(size_t paragraph, Rect rect) const
{
    rect.origin.x += padding();
    rect.origin.y += paragraphY(paragraph);
    return rect;
}

// ---- Queries ---------------------------------------------------------------------

Rect LayoutManager::rectForTextBlock(const TextBlock* block, size_t glyphIndex, Range* effectiveGlyphRange, bool content)
{
    // Set before any early return, so a caller sees NotFound whenever the block is not at that
    // glyph.
    if (effectiveGlyphRange)
        *effectiveGlyphRange = {NotFound, 0};
    ensureLayout();
    if (!block || paragraphs_.empty() || glyphIndex >= lengths_.total())
        return {};
    const size_t pi = paragraphForCharacter(glyphIndex);
    if (!paragraphs_[pi].table)
        return {};
    const size_t start = paragraphStart(pi);
    const size_t local = glyphIndex - start;
    const auto layout = layoutOf(pi);
    Rect found;
    Range range{NotFound, 0};
    // The block asked for may be a table or one of its cells, so both lists are searched, by
    // identity and by the glyph lying in its range. A later match replaces an earlier one.
    for (const TextTableBox& t : layout->tables()) {
        if (t.table.get() == block && t.range.contains(local))
            found = content ? t.bounds : t.frame, range = t.range;
    }
    for (const TextBlockBox& c : layout->cells()) {
        if (c.block.get() == block && c.range.contains(local))
            found = content ? c.content : c.frame, range = c.range;
    }
    if (range.location == NotFound)
        return {};
    if (effectiveGlyphRange)
        *effectiveGlyphRange = {start + range.location, range.length};
    return toContainer(pi, found);
}

Rect LayoutManager::boundsRectForTextBlock(const TextBlock* block, size_t glyphIndex, Range* effectiveGlyphRange)
{
    return rectForTextBlock(block, glyphIndex, effectiveGlyphRange, false);
}

Rect LayoutManager::layoutRectForTextBlock(const TextBlock* block, size_t glyphIndex, Range* effectiveGlyphRange)
{
    return rectForTextBlock(block, glyphIndex, effectiveGlyphRange, true);
}

// Glyphs and characters are counted alike, one per UTF-16 unit, which is why the two range
// conversions below merely clamp to the text.
size_t LayoutManager::numberOfGlyphs() const
{
    auto storage = storage_.lock();
    return storage ? storage->length() : 0;
}

Range LayoutManager::glyphRangeForCharacterRange(Range characterRange, Range* actualCharacterRange) const
{
    const size_t n = numberOfGlyphs();
    Range r;
    r.location = std::min(characterRange.location, n);
    // The length is clamped against what remains after the location, which avoids adding the two
    // and overflowing when a caller passes a huge length.
    r.length = std::min(characterRange.length, n - r.location);
    if (actualCharacterRange)
        *actualCharacterRange = r;
    return r;
}

Range LayoutManager::characterRangeForGlyphRange(Range glyphRange, Range* actualGlyphRange) const
{
    return glyphRangeForCharacterRange(glyphRange, actualGlyphRange);
}

Rect LayoutManager::usedRectForTextContainer(const TextContainer* container)
{
    if (containers_.empty() || containers_.front().get() != container)
        return {};
    ensureLayout();
    if (paragraphs_.empty())
        return {};
    // The map is sorted by width, so its last key is the widest piece, found without going through
    // the pieces. Padding is added on both sides: a width of 180 with padding 5 gives 190.
    const double width = widths_.empty() ? 0 : widths_.rbegin()->first;
    const size_t last = paragraphs_.size() - 1;
    // The last piece counts up to its height, without its spacing after.
    const double height = paragraphY(last) + paragraphs_[last].height;
    return Rect(0, 0, width + 2 * padding(), height);
}

size_t LayoutManager::numberOfLineFragments()
{
    ensureLayout();
    size_t count = 0;
    for (const Paragraph& p : paragraphs_)
        count += p.keptLines;
    return count;
}

void LayoutManager::enumerateLineFragments(Range glyphRange,
                                           const std::function<void(Rect, Rect, Range, bool&)>& fn)
{
    // Calls fn with the fragment rect, the used rect and the character range of each line the
    // range touches, top to bottom, until fn sets stop. An empty range finds the line holding that
    // position. The loop keeps a reference to the current piece, so fn must not change the text.
    ensureLayout();
    if (paragraphs_.empty())
        return;
    const size_t n = lengths_.total();
    const size_t from = std::min(glyphRange.location, n);
    const size_t to = std::min(glyphRange.end(), n);
    const double fullWidth = containers_.empty() ? 0 : containers_.front()->containerSize().width;
    bool stop = false;
    for (size_t pi = paragraphForCharacter(from); pi < paragraphs_.size() && !stop; ++pi) {
        const size_t start = paragraphStart(pi);
        // A piece starting exactly at the end is still looked at when the range is empty, as the
        // position may be that piece's first character.
        if (start > to || (start == to && to > from))
            break;
        const Paragraph& p = paragraphs_[pi];
        const auto layout = layoutOf(pi);
        for (size_t li = 0; li < p.keptLines && !stop; ++li) {
            const TextLine& line = layout->lines()[li];
            Range range{start + line.range.location, line.range.length};
            // The last kept line is stretched to the end of the piece, so the ranges leave no
            // character of the piece uncovered.
            if (li + 1 == p.keptLines)
                range.length = start + p.length - range.location;
            const bool lastLineOfText = pi + 1 == paragraphs_.size() && li + 1 == p.keptLines;
            // The text's last line may be empty, so no character can lie in it. In "ab\n" the
            // lines have ranges {0, 3} and {3, 0}: a caret at 3 matches the second through the
            // test for the end of the text, and so does a range that reaches the end.
            const bool touches = from == to
                ? (from >= range.location && (from < range.end() || (lastLineOfText && from == n)))
                : ((range.location < to && range.end() > from) || (lastLineOfText && range.length == 0 && to == n));
            if (!touches)
                continue;
            const Rect used = toContainer(pi, line.rect);
            const size_t cell = layout->cellOfLine(li);
            if (cell != NotFound) {
                // A cell's line fragments are as wide as the cell's content.
                const Rect content = toContainer(pi, layout->cells()[cell].content);
                fn(Rect(content.origin.x, used.origin.y, content.size.width, used.size.height), used, range, stop);
                continue;
            }
            // A container width of zero has no edge to extend to, so the fragment reaches from 0
            // past the used part by the padding: used x 5, width 100 and padding 5 give 110.
            const double width = fullWidth > 0 ? fullWidth : used.size.width + used.origin.x + padding();
            fn(Rect(0, used.origin.y, width, used.size.height), used, range, stop);
        }
    }
}

// An index past the end means the last glyph. For an empty text no line is enumerated, so the
// result is an empty rect and effectiveGlyphRange is left as it was.
Rect LayoutManager::lineFragmentRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange)
{
    Rect found;
    const size_t n = numberOfGlyphs();
    const size_t index = n == 0 ? 0 : std::min(glyphIndex, n - 1);
    enumerateLineFragments({index, size_t(n == 0 ? 0 : 1)}, [&](Rect rect, Rect, Range range, bool& stop) {
        found = rect;
        if (effectiveGlyphRange)
            *effectiveGlyphRange = range;
        stop = true;
    });
    return found;
}

// Same search and same clamping as the fragment rect, but returns the part of the line the text
// occupies.
Rect LayoutManager::lineFragmentUsedRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange)
{
    Rect found;
    const size_t n = numberOfGlyphs();
    const size_t index = n == 0 ? 0 : std::min(glyphIndex, n - 1);
    enumerateLineFragments({index, size_t(n == 0 ? 0 : 1)}, [&](Rect, Rect used, Range range, bool& stop) {
        found = used;
        if (effectiveGlyphRange)
            *effectiveGlyphRange = range;
        stop = true;
    });
    return found;
}

// Unites the rects of the parts of the range in each piece. An empty range gives the caret's rect,
// so callers can ask for a selection without treating the caret apart.
Rect LayoutManager::boundingRectForGlyphRange(Range glyphRange, const TextContainer* container)
{
    if (containers_.empty() || containers_.front().get() != container)
        return {};
    ensureLayout();
    if (paragraphs_.empty())
        return insertionPointRect(0);
    const Range range = glyphRangeForCharacterRange(glyphRange);
    if (range.length == 0)
        return insertionPointRect(range.location);
    bool any = false;
    Rect out;
    for (size_t pi = paragraphForCharacter(range.location); pi < paragraphs_.size(); ++pi) {
        const size_t start = paragraphStart(pi);
        if (start >= range.end())
            break;
        // The range is cut to this piece and made relative to its start, as the layout counts from
        // there. For a piece at 100 of length 50 and a range of 120 to 200, it becomes 20 to 50.
        const size_t localFrom = std::max(range.location, start) - start;
        const size_t localTo = std::min(range.end(), start + paragraphs_[pi].length) - start;
        const Rect r = toContainer(pi, layoutOf(pi)->rectForRange({localFrom, localTo - localFrom}));
        out = any ? unionRect(out, r) : r;
        any = true;
    }
    return out;
}

// Returns the glyphs on whole lines the rect reaches; it does not cut lines at the rect's sides.
// Negative sizes and an empty text give an empty range.
Range LayoutManager::glyphRangeForBoundingRect(Rect bounds, const TextContainer* container)
{
    if (containers_.empty() || containers_.front().get() != container)
        return {0, 0};
    const size_t glyphs = numberOfGlyphs();
    if (glyphs == 0 || bounds.size.width < 0 || bounds.size.height < 0)
        return {0, 0};
    // Lines run down the container, so the lines at the rect's top and
    // bottom edges bound the ones between.
    Range first;
    Range last;
    // A point outside the text still finds a nearby line, so finding one does not prove that the
    // rect meets it; the tests below check that. NotFound is larger than any index and is clamped
    // to the last glyph.
    const Rect top = lineFragmentRectForGlyphAtIndex(
        std::min(characterIndexForPoint(Point(minX(bounds), minY(bounds)), container), glyphs - 1), &first);
    const Rect bottom = lineFragmentRectForGlyphAtIndex(
        std::min(characterIndexForPoint(Point(minX(bounds), maxY(bounds)), container), glyphs - 1), &last);
    const bool meetsTop = minY(bounds) < maxY(top) && maxY(bounds) > minY(top);
    const bool meetsBottom = minY(bounds) < maxY(bottom) && maxY(bounds) > minY(bottom);
    const bool across = maxX(bounds) > minX(top) && minX(bounds) < maxX(top);
    // An empty range still tells where it lies: at the end of the text for a rect below the last
    // line found, at 0 otherwise.
    if (!across || (!meetsTop && !meetsBottom))
        return {minY(bounds) >= maxY(bottom) ? glyphs : 0, 0};
    // With one of the two lines missed, the other stands for both ends.
    if (!meetsTop)
        first = last;
    if (!meetsBottom)
        last = first;
    // Cells stand side by side: a table the rect reaches counts whole.
    const size_t top0 = paragraphForCharacter(first.location);
    if (paragraphs_[top0].table)
        first.location = std::min(first.location, paragraphStart(top0));
    const size_t bottom0 = paragraphForCharacter(last.end() ? last.end() - 1 : 0);
    if (paragraphs_[bottom0].table)
        last = Range{last.location, paragraphStart(bottom0) + paragraphs_[bottom0].length - last.location};
    // The larger of the two keeps the length from wrapping around below zero if the last range
    // ends before the first begins.
    return {first.location, std::max(last.end(), first.location) - first.location};
}

// The character under the point, or NotFound when the container is not the first one or there is
// no text. The fraction is set to 0 at the start, so it is defined on every return.
size_t LayoutManager::characterIndexForPoint(Point point, const TextContainer* container, double* fraction)
{
    if (fraction)
        *fraction = 0;
    if (containers_.empty() || containers_.front().get() != container)
        return NotFound;
    ensureLayout();
    if (paragraphs_.empty())
        return NotFound;
    const size_t pi = paragraphForY(point.y);
    const auto layout = layoutOf(pi);
    const Point local = localPoint(pi, point);
    const size_t localIndex = layout->characterIndexAt(local);
    if (localIndex == NotFound)
        return NotFound;
    if (fraction) {
        const Rect box = layout->rectForRange({localIndex, 1});
        // How far across the character's box the point lies: a box at x 10 of width 8 and a point
        // at 14 give 0.5. Points beside the box are clamped to 0 or 1, and a box without width
        // keeps 0, which avoids dividing by zero.
        if (box.size.width > 0)
            *fraction = std::clamp((local.x - box.origin.x) / box.size.width, 0.0, 1.0);
    }
    return paragraphStart(pi) + localIndex;
}

// Unlike characterIndexForPoint, this returns a position between characters, where a click would
// put the caret; an empty text gives 0.
size_t LayoutManager::insertionIndexForPoint(Point point)
{
    ensureLayout();
    if (paragraphs_.empty())
        return 0;
    const size_t pi = paragraphForY(point.y);
    return paragraphStart(pi) + layoutOf(pi)->insertionIndexAt(localPoint(pi, point));
}

// The caret's rect, from an empty range in the piece's layout. An empty text has no piece to ask,
// so the default font's line height stands in and the caret sits at the padding. Positions past
// the end are taken as the end.
Rect LayoutManager::insertionPointRect(size_t characterIndex)
{
    ensureLayout();
    if (paragraphs_.empty())
        return Rect(padding(), 0, 0, Font::defaultTextFont()->lineHeight());
    const size_t index = std::min(characterIndex, lengths_.total());
    const size_t pi = paragraphForCharacter(index);
    return toContainer(pi, layoutOf(pi)->rectForRange({index - paragraphStart(pi), 0}));
}

Point LayoutManager::locationForGlyphAtIndex(size_t glyphIndex)
{
    ensureLayout();
    if (paragraphs_.empty())
        return Point(padding(), Font::defaultTextFont()->ascender());
    const size_t index = std::min(glyphIndex, lengths_.total());
    const size_t pi = paragraphForCharacter(index);
    const size_t local = index - paragraphStart(pi);
    const auto shared = layoutOf(pi);
    const TextLayout& layout = *shared;
    if (layout.lineCount() == 0)
        return Point(padding(), 0);
    const TextLine& line = layout.lines()[std::min(layout.lineIndexForCharacter(local), layout.lineCount() - 1)];
    const Rect caret = layout.rectForRange({local, 0});
    // The two coordinates have different origins: x is measured in the container, y from the top
    // of the glyph's own line down to its baseline.
    return Point(caret.origin.x + padding(), line.baseline - line.rect.origin.y);
}

} // namespace ns

namespace ns {

// ---- Temporary attributes ----------------------------------------------------------

namespace {

// Attributes that change how text is painted or how the pointer behaves over it, not its size.
// Adding one that affects measurement would need the setters below to invalidate layout, which
// they do not.
constexpr const char* kTemporaryAttributeNames[] = {
    ForegroundColorAttributeName, BackgroundColorAttributeName, UnderlineStyleAttributeName,
    UnderlineColorAttributeName,  StrikethroughStyleAttributeName, StrikethroughColorAttributeName,
    ToolTipAttributeName,         CursorAttributeName,
};

Dict onlyTemporaryAttributes(const Dict& attributes)
{
    Dict kept;
    for (const auto& [name, value] : attributes) {
        if (LayoutManager::isTemporaryAttribute(name))
            kept[name] = value;
    }
    return kept;
}

} // namespace

bool LayoutManager::isTemporaryAttribute(std::string_view name)
{
    return std::any_of(std::begin(kTemporaryAttributeNames), std::end(kTemporaryAttributeNames),
                       [&](const char* known) { return name == known; });
}

// Made on first use: a string of spaces as long as the text, whose characters mean nothing and
// only carry attributes. From then on applyEditToTemporaryAttributes keeps its length equal to the
// storage's.
AttributedString& LayoutManager::temporaryText()
{
    auto storage = storage_.lock();
    const size_t length = storage ? storage->length() : 0;
    if (!temporary_)
        temporary_ = make<AttributedString>(std::u16string(length, u' '));
    return *temporary_;
}

// Repeats the edit's change of length on the string of spaces, so each temporary attribute stays
// with its character. Changes to attributes alone move nothing and are skipped. Three characters
// replaced by five at 10 swap 3 spaces for 5 plain ones.
void LayoutManager::applyEditToTemporaryAttributes(const TextEditInfo& info)
{
    if (!temporary_ || !(info.editedMask & TextStorageEditedCharacters))
        return;
    const long oldLength = long(info.editedRange.length) - info.changeInLength;
    const Range old{std::min(info.editedRange.location, temporary_->length()), size_t(std::max(0L, oldLength))};
    // Inserted text has no temporary attributes.
    temporary_->replaceCharacters(Range{old.location, std::min(old.length, temporary_->length() - old.location)},
                                  AttributedString(std::u16string(info.editedRange.length, u' ')));
}

// Replaces the temporary attributes in the range. Names outside the list above are dropped without
// notice, so an empty or wholly unsuitable set clears the range.
void LayoutManager::setTemporaryAttributes(const Dict& attributes, Range characterRange)
{
    temporaryText().setAttributes(onlyTemporaryAttributes(attributes), characterRange);
}

void LayoutManager::addTemporaryAttributes(const Dict& attributes, Range characterRange)
{
    temporaryText().addAttributes(onlyTemporaryAttributes(attributes), characterRange);
}

void LayoutManager::addTemporaryAttribute(std::string_view name, Value value, Range characterRange)
{
    // A name not on the list or a nil value is ignored; to take an attribute away, call
    // removeTemporaryAttribute.
    if (!isTemporaryAttribute(name) || value.isNil())
        return;
    temporaryText().addAttribute(name, std::move(value), characterRange);
}

void LayoutManager::removeTemporaryAttribute(std::string_view name, Range characterRange)
{
    // Without a string there is nothing to remove, so none is created for it.
    if (temporary_)
        temporary_->removeAttribute(name, characterRange);
}

Dict LayoutManager::temporaryAttributesAtCharacterIndex(size_t index, Range* effectiveRange) const
{
    // Nothing has been set yet, so the empty result holds for the whole text; an index past the
    // end gets an empty range at the end.
    if (!temporary_) {
        auto storage = storage_.lock();
        const size_t length = storage ? storage->length() : 0;
        if (effectiveRange)
            *effectiveRange = index < length ? Range{0, length} : Range{length, 0};
        return {};
    }
    return temporary_->attributesAt(index, effectiveRange);
}

// The text as it should look on screen: the storage's attributes with the temporary ones laid over
// them, so a temporary color wins over the text's own.
Ref<AttributedString> LayoutManager::attributedStringForDrawing(Range characterRange) const
{
    auto storage = storage_.lock();
    if (!storage)
        return make<AttributedString>();
    auto text = storage->attributedSubstring(characterRange);
    if (!temporary_ || text->length() == 0)
        return text;
    const size_t from = std::min(characterRange.location, temporary_->length());
    // Runs come back in positions of the whole text, while the substring starts at 0, hence the
    // subtraction of from.
    temporary_->enumerateAttributes(Range{from, text->length()}, [&](const Dict& attributes, Range run, bool&) {
        if (!attributes.empty())
            text->addAttributes(attributes, Range{run.location - from, run.length});
    });
    return text;
}

// ---- Drawing ---------------------------------------------------------------------------

std::vector<Rect> LayoutManager::rectsForCharacterRange(Range characterRange, Point containerOrigin)
{
    std::vector<Rect> rects;
    if (containers_.empty())
        return rects;
    const TextContainer* container = containers_.front().get();
    // A caret has no characters for the loop below to intersect with, so it is answered apart with
    // its single rect.
    if (characterRange.length == 0) {
        rects.push_back(offsetRect(boundingRectForGlyphRange(characterRange, container), containerOrigin.x,
                                   containerOrigin.y));
        return rects;
    }
    std::vector<Range> parts;
    // One part per line, cut to the range, so the result follows the lines and is not one box
    // around them all. The rects are computed after the walk, when no enumeration is under way.
    enumerateLineFragments(characterRange, [&](Rect, Rect, Range line, bool&) {
        const size_t from = std::max(line.location, characterRange.location);
        const size_t to = std::min(line.end(), characterRange.end());
        if (to > from)
            parts.push_back(Range{from, to - from});
    });
    for (Range part : parts)
        rects.push_back(
            offsetRect(boundingRectForGlyphRange(part, container), containerOrigin.x, containerOrigin.y));
    return rects;
}

// Draws table and cell boxes first and the characters' background colors second, so the colors lie
// on top of the cells. Does nothing without a storage or a current graphics context.
void LayoutManager::drawBackgroundForGlyphRange(Range glyphRange, Point containerOrigin)
{
    auto storage = storage_.lock();
    if (!storage || !GraphicsContext::current())
        return;
    auto protect = ns::protect(this);
    ensureLayout();
    if (!paragraphs_.empty()) {
        const size_t end = std::min(glyphRange.end(), lengths_.total());
        for (size_t pi = paragraphForCharacter(glyphRange.location); pi < paragraphs_.size(); ++pi) {
            const size_t start = paragraphStart(pi);
            // The second test lets a piece starting exactly at the range's location through even
            // when the range is empty.
            if (start >= end && start > glyphRange.location)
                break;
            if (!paragraphs_[pi].table)
                continue;
            const auto layout = layoutOf(pi);
            drawTextBlocks(*layout, Point(containerOrigin.x + padding(), containerOrigin.y + paragraphY(pi)),
                           layout->usedHeight(), nullptr, this, start);
        }
    }
    auto shown = attributedStringForDrawing(glyphRange);
    // The drawn string starts at 0, so run positions are moved by this offset to become positions
    // in the text.
    const size_t from = std::min(glyphRange.location, storage->length());
    std::vector<std::pair<Range, Ref<Color>>> fills;
    shown->enumerateAttribute(BackgroundColorAttributeName, Range{0, shown->length()},
                              [&](const Value& value, Range run, bool&) {
        if (auto color = value.objectAs<Color>())
            fills.emplace_back(Range{from + run.location, run.length}, color);
    });
    // Filled from the temporary colors too, as these were merged into the string. The list holds a
    // reference to each color until it has been used.
    for (const auto& [range, color] : fills)
        fillBackgroundRectArray(rectsForCharacterRange(range, containerOrigin), range, color.get());
}

// Fills the rects in the current context with one color; without a context or a color it draws
// nothing. The context is left with that fill color set.
void LayoutManager::fillBackgroundRectArray(const std::vector<Rect>& rects, Range, Color* color)
{
    auto* context = GraphicsContext::current();
    if (!context || !color)
        return;
    context->setFillColor(refOf(color));
    for (const Rect& rect : rects)
        context->fillRect(rect);
}

} // namespace ns
