/*
 * Keeps rich text as UTF-16 characters beside a list of runs, where a run is a length and a
 * shared, constant attribute dictionary. Run lengths add up to the text length, and equal
 * neighbours are merged. Edits to a range split the runs at its edges, change what lies between,
 * merge again and then report through noteEdit, which joins edits made between beginEditing and
 * endEditing into one notification. A lazily filled list of run starts makes lookup by index a
 * binary search, so code that changes runs must trim it. Paragraph styles and attachments, which
 * travel as attribute values, are implemented here too.
 */
#include "ns/AttributedString.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/FileWrapper.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/TextLayout.h"
#include "ns/TextTable.h"

#include <algorithm>

namespace ns {

namespace {

// Writes line feeds as a visible \n to keep descriptions on one line. Going byte by byte is fine,
// as UTF-8 never uses that byte inside a longer sequence.
std::string attributedTextForDescription(const std::u16string& text)
{
    std::string out;
    for (char c : str::fromUtf16(text)) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

} // namespace

const char* toString(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return "left";
    case TextAlignment::Right:
        return "right";
    case TextAlignment::Center:
        return "center";
    case TextAlignment::Justified:
        return "justified";
    case TextAlignment::Natural:
        return "natural";
    }
    // Reached only by a value outside the enumeration. Leaving out a default case lets compilers
    // warn when an enumerator is added.
    return "?";
}

const char* toString(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::WordWrapping:
        return "wordWrap";
    case LineBreakMode::CharWrapping:
        return "charWrap";
    case LineBreakMode::Clipping:
        return "clip";
    case LineBreakMode::TruncatingHead:
        return "truncateHead";
    case LineBreakMode::TruncatingTail:
        return "truncateTail";
    case LineBreakMode::TruncatingMiddle:
        return "truncateMiddle";
    }
    return "?";
}

// ---- ParagraphStyle ----------------------------------------------------------

Ref<ParagraphStyle> ParagraphStyle::copy() const
{
    // A new field has to be added here and in isEqual, or copies lose it without notice. The text
    // blocks are not cloned: both styles refer to the same ones.
    auto p = make<ParagraphStyle>();
    p->alignment = alignment;
    p->lineBreakMode = lineBreakMode;
    p->lineSpacing = lineSpacing;
    p->paragraphSpacing = paragraphSpacing;
    p->paragraphSpacingBefore = paragraphSpacingBefore;
    p->firstLineHeadIndent = firstLineHeadIndent;
    p->headIndent = headIndent;
    p->tailIndent = tailIndent;
    p->minimumLineHeight = minimumLineHeight;
    p->maximumLineHeight = maximumLineHeight;
    p->lineHeightMultiple = lineHeightMultiple;
    p->tighteningFactorForTruncation = tighteningFactorForTruncation;
    p->allowsDefaultTighteningForTruncation = allowsDefaultTighteningForTruncation;
    p->textBlocks = textBlocks;
    return p;
}

bool ParagraphStyle::isEqual(const Object* other) const
{
    // Null or an object of another class fails the cast and counts as unequal.
    auto o = dynamic_cast<const ParagraphStyle*>(other);
    return o && o->alignment == alignment && o->lineBreakMode == lineBreakMode && o->lineSpacing == lineSpacing
        && o->paragraphSpacing == paragraphSpacing && o->paragraphSpacingBefore == paragraphSpacingBefore
        && o->firstLineHeadIndent == firstLineHeadIndent && o->headIndent == headIndent
        && o->tailIndent == tailIndent && o->minimumLineHeight == minimumLineHeight
        && o->maximumLineHeight == maximumLineHeight && o->lineHeightMultiple == lineHeightMultiple
        && o->tighteningFactorForTruncation == tighteningFactorForTruncation
        && o->allowsDefaultTighteningForTruncation == allowsDefaultTighteningForTruncation
        && o->textBlocks == textBlocks;
}

std::string ParagraphStyle::description() const
{
    return std::string("<ParagraphStyle ") + toString(alignment) + " " + toString(lineBreakMode) + ">";
}

// ---- Attachments -------------------------------------------------------------

Size TextAttachmentCell::cellSize() const
{
    auto a = attachment();
    // Without an attachment or image the cell takes no room.
    if (!a || !a->image())
        return {};
    return a->image()->size();
}

Rect TextAttachmentCell::cellFrameForTextContainer(const TextContainer*, Rect, Point, size_t) const
{
    // The container, line fragment and glyph position have no say here: the frame is the baseline
    // offset plus the cell's own size.
    return Rect(cellBaselineOffset(), cellSize());
}

void TextAttachmentCell::drawWithFrame(const Rect& frame, View*, size_t) const
{
    // Drops the view and character index and hands over to the form that draws the image.
    drawWithFrame(frame);
}

Rect TextAttachment::cellFrame(const TextContainer* container, Rect proposedLineFragment, Point glyphPosition,
                               size_t characterIndex) const
{
    // Explicit bounds come first, then the cell, then the image. One positive dimension is enough
    // for the bounds to count as set; displaySize uses the same order, so the two have to change
    // together.
    if (bounds_.size.width > 0 || bounds_.size.height > 0)
        return bounds_;
    if (cell_)
        return cell_->cellFrameForTextContainer(container, proposedLineFragment, glyphPosition, characterIndex);
    return Rect({}, displaySize());
}

void TextAttachmentCell::drawWithFrame(const Rect& frame) const
{
    auto a = attachment();
    if (a && a->image())
        a->image()->drawInRect(frame);
}

const std::string& TextAttachment::fileName() const
{
    // The method returns a reference, so a static empty string stands in when there is no file
    // wrapper.
    static const std::string none;
    return fileWrapper_ ? fileWrapper_->preferredFilename() : none;
}

const Data& TextAttachment::fileContents() const
{
    static const Data none;
    return fileWrapper_ ? fileWrapper_->regularFileContents() : none;
}

void TextAttachment::setFile(std::string name, Data contents)
{
    fileWrapper_ = FileWrapper::regularFile(std::move(contents), std::move(name));
}

void TextAttachment::setAttachmentCell(Ref<TextAttachmentCell> cell)
{
    cell_ = std::move(cell);
    // The cell finds its image through its attachment, so it has to be told its owner. A null cell
    // just clears the old one.
    if (cell_)
        cell_->setAttachment(refOf(this));
}

Size TextAttachment::displaySize() const
{
    if (bounds_.size.width > 0 || bounds_.size.height > 0)
        return bounds_.size;
    if (cell_)
        return cell_->cellSize();
    if (image_)
        return image_->size();
    return {};
}

// ---- AttributedString --------------------------------------------------------

AttributedString::AttributedString(std::string_view utf8, Dict attributes)
    : AttributedString(str::toUtf16(utf8), std::move(attributes))
{
}

// Empty text has no runs, so the attributes are dropped in that case. Methods that look up a run
// check for this first.
AttributedString::AttributedString(std::u16string utf16, Dict attributes) : text_(std::move(utf16))
{
    if (!text_.empty())
        runs_.push_back({text_.size(), share(std::move(attributes))});
}

// Takes an existing dictionary instead of building one, so many strings can use the same. Null
// becomes an empty dictionary, because runs are read without a null check.
Ref<AttributedString> AttributedString::createSharing(std::string_view utf8, SharedAttributes attributes)
{
    auto text = make<AttributedString>();
    text->text_ = str::toUtf16(utf8);
    if (!text->text_.empty())
        text->runs_.push_back({text->text_.size(), attributes ? std::move(attributes) : share({})});
    return text;
}

// The attachment hangs on a single placeholder character, so it takes one position in the text.
Ref<AttributedString> AttributedString::withAttachment(Ref<TextAttachment> attachment)
{
    Dict attributes;
    attributes.emplace(AttachmentAttributeName, Value(std::move(attachment)));
    return make<AttributedString>(std::u16string(1, AttachmentCharacter), std::move(attributes));
}

Ref<AttributedString> AttributedString::withRuns(std::u16string utf16, std::vector<std::pair<size_t, Dict>> runs)
{
    auto text = make<AttributedString>();
    text->text_ = std::move(utf16);
    // The extra place is for the run that covers text left over at the end.
    text->runs_.reserve(runs.size() + 1);
    // Rich text cycles through a few styles (a sender's name, the body, a
    // link): runs equal to a recent one share its dictionary, so long texts
    // keep a handful of them rather than one per run.
    constexpr size_t kRecentStyles = 4;
    // A small ring: a fifth distinct style overwrites the first, and a style that comes back after
    // that gets a new dictionary.
    SharedAttributes recent[kRecentStyles];
    size_t next = 0;
    size_t covered = 0;
    for (auto& [length, attributes] : runs) {
        // Lengths are cut to the text that remains. For 10 units and runs of 4, 8 and 3, the runs
        // become 4 and 6, and the third is skipped.
        const size_t n = std::min(length, text->text_.size() - covered);
        if (n == 0)
            continue;
        SharedAttributes shared;
        for (const SharedAttributes& r : recent) {
            if (r && *r == attributes) {
                shared = r;
                break;
            }
        }
        if (!shared) {
            // Moves the caller's dictionary out, which is why the comparison with recent styles
            // comes first.
            shared = share(std::move(attributes));
            recent[next++ % kRecentStyles] = shared;
        }
        text->runs_.push_back(Run{n, std::move(shared)});
        covered += n;
    }
    // Runs that stop short leave plain text: with 10 units and one run of 4, a run of 6 with no
    // attributes is added.
    if (covered < text->text_.size())
        text->runs_.push_back(Run{text->text_.size() - covered, share({})});
    text->coalesceRuns();
    return text;
}

Ref<AttributedString> AttributedString::copy() const
{
    // Copying the runs shares their dictionaries. As those are constant, a later edit to one
    // string cannot show in the other. Pending edits and the edit callback are not carried over.
    auto s = make<AttributedString>();
    s->text_ = text_;
    s->runs_ = runs_;
    return s;
}

std::string AttributedString::string() const
{
    return str::fromUtf16(text_);
}

Range AttributedString::clampRange(Range range) const
{
    // The length is compared with what remains after start, so location plus length is never added
    // and cannot overflow. For 10 units, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    const size_t start = std::min(range.location, text_.size());
    const size_t length = std::min(range.length, text_.size() - start);
    return {start, length};
}

// Finds the run that holds index. Needs at least one run, or the final subtraction wraps round.
// Though const, it fills runStarts_, so threads reading the same string need a lock.
size_t AttributedString::runIndexAt(size_t index, size_t* runStart) const
{
    if (runStarts_.size() > runs_.size())
        runStarts_.resize(runs_.size());
    // The entries already there are taken as right, so only missing ones are added. Code that
    // changes a run's length must first cut off the starts after it.
    if (runStarts_.size() < runs_.size()) {
        // push_back's doubling: reserving the exact size would copy every start on each append.
        size_t start = runStarts_.empty() ? 0 : runStarts_.back() + runs_[runStarts_.size() - 1].length;
        for (size_t i = runStarts_.size(); i < runs_.size(); ++i) {
            runStarts_.push_back(start);
            start += runs_[i].length;
        }
    }
    // Finds the first start beyond index and steps back one. Runs of 3, 2 and 4 start at 0, 3 and
    // 5: index 4 stops at 5, the third entry, and gives run 1.
    const auto it = std::upper_bound(runStarts_.begin(), runStarts_.end(), index);
    const size_t runIndex = size_t(it - runStarts_.begin()) - 1;
    if (runStart)
        *runStart = runStarts_[runIndex];
    return runIndex;
}

Dict AttributedString::attributesAt(size_t index, Range* effectiveRange) const
{
    // At or past the end there are no attributes, and the effective range is an empty one at the
    // end of the text.
    if (index >= text_.size() || runs_.empty()) {
        if (effectiveRange)
            *effectiveRange = {text_.size(), 0};
        return {};
    }
    size_t start = 0;
    const size_t runIndex = runIndexAt(index, &start);
    // Neighbouring runs differ after merging, so one run is already the longest stretch with these
    // attributes.
    if (effectiveRange)
        *effectiveRange = {start, runs_[runIndex].length};
    return *runs_[runIndex].attributes;
}

Value AttributedString::attributeAt(std::string_view name, size_t index, Range* effectiveRange) const
{
    if (index >= text_.size() || runs_.empty()) {
        if (effectiveRange)
            *effectiveRange = {text_.size(), 0};
        return {};
    }
    size_t start = 0;
    const size_t runIndex = runIndexAt(index, &start);
    const Value value = valueFor(*runs_[runIndex].attributes, name);
    // Widens the range over neighbours that agree on this one attribute, whatever else differs.
    // With runs of 3, 2 and 4 whose first two share the value, index 4 gives {0, 5}. Skipped when
    // the caller does not ask, as it may visit many runs.
    if (effectiveRange) {
        size_t first = runIndex;
        size_t begin = start;
        while (first > 0 && valueFor(*runs_[first - 1].attributes, name) == value) {
            --first;
            begin -= runs_[first].length;
        }
        size_t end = start + runs_[runIndex].length;
        for (size_t i = runIndex + 1; i < runs_.size() && valueFor(*runs_[i].attributes, name) == value; ++i)
            end += runs_[i].length;
        *effectiveRange = {begin, end - begin};
    }
    return value;
}

void AttributedString::enumerateAttributes(Range range,
                                           const std::function<void(const Dict&, Range, bool& stop)>& fn) const
{
    range = clampRange(range);
    if (range.length == 0 || runs_.empty())
        return;
    size_t start = 0;
    bool stop = false;
    for (size_t i = runIndexAt(range.location, &start); i < runs_.size() && start < range.end(); ++i) {
        const Run& run = runs_[i];
        const Range piece = intersection({start, run.length}, range);
        start += run.length;
        if (piece.length == 0)
            continue;
        // The dictionary is passed by reference, so fn must not edit this string while using it.
        fn(*run.attributes, piece, stop);
        if (stop)
            return;
    }
}

void AttributedString::enumerateAttribute(std::string_view name, Range range,
                                          const std::function<void(const Value&, Range, bool& stop)>& fn) const
{
    range = clampRange(range);
    size_t index = range.location;
    bool stop = false;
    while (index < range.end() && !stop) {
        Range effective;
        // The effective range always contains index, so the piece is not empty and the loop moves
        // on. Runs that differ only in other attributes arrive as one piece.
        const Value value = attributeAt(name, index, &effective);
        const Range piece = intersection(effective, range);
        fn(value, piece, stop);
        index = piece.end();
    }
}

Ref<AttributedString> AttributedString::attributedSubstring(Range range) const
{
    range = clampRange(range);
    auto out = make<AttributedString>();
    out->text_ = text_.substr(range.location, range.length);
    if (range.length == 0 || runs_.empty())
        return out;
    size_t start = 0;
    // Runs are cut to the range and share their dictionaries with the original. From runs of 3, 2
    // and 4, the range {2, 4} takes pieces of 1, 2 and 1.
    for (size_t i = runIndexAt(range.location, &start); i < runs_.size() && start < range.end(); ++i) {
        const Range piece = intersection({start, runs_[i].length}, range);
        start += runs_[i].length;
        if (piece.length > 0)
            out->runs_.push_back({piece.length, runs_[i].attributes});
    }
    return out;
}

// Makes index a run boundary and returns the run that begins there, or the run count at the end of
// the text. Splitting runs of 3, 2 and 4 at index 4 gives 3, 1, 1 and 4, and returns 2.
size_t AttributedString::splitRunAt(size_t index)
{
    if (index >= text_.size() || runs_.empty())
        return runs_.size();
    size_t start = 0;
    const size_t i = runIndexAt(index, &start);
    if (start == index)
        return i;
    // Built before the run is shortened, as its length comes from the old one.
    Run tail{start + runs_[i].length - index, runs_[i].attributes};
    runs_[i].length = index - start;
    runs_.insert(runs_.begin() + long(i) + 1, std::move(tail));
    // Run i still begins where it did, so its start and those before it stay valid; the later ones
    // have moved up by an entry.
    runStarts_.resize(std::min(runStarts_.size(), i + 1));
    return i + 1;
}

void AttributedString::coalesceRuns()
{
    coalesceRuns(0, runs_.size());
}

void AttributedString::coalesceRuns(size_t first, size_t last)
{
    // Only runs in [first - 1, last] can have changed or met: the rest stay
    // in place, so an edit costs the runs it touched, not all of them.
    const size_t from = first > 0 ? first - 1 : 0;
    // Takes in the run just after the edit, which may now match its new neighbour.
    const size_t to = std::min(last + 1, runs_.size());
    size_t out = from;  // runs_[from, out) are kept, coalesced
    for (size_t i = from; i < to; ++i) {
        Run& run = runs_[i];
        // Dropping empty runs here means callers need not avoid making them.
        if (run.length == 0)
            continue;
        // Merging works in place. With attributes A, B, A and lengths 3, 2, 4, changing the middle
        // to A gives one run of 9.
        if (out > from && sameAttributes(runs_[out - 1].attributes, run.attributes)) {
            runs_[out - 1].length += run.length;
            continue;
        }
        if (out != i)
            runs_[out] = std::move(run);
        ++out;
    }
    // What remains between out and to was merged, dropped or moved down.
    runs_.erase(runs_.begin() + long(out), runs_.begin() + long(to));
    // Runs before `from` kept their lengths, so the starts up to its own stand.
    runStarts_.resize(std::min(runStarts_.size(), from + 1));
}

void AttributedString::changeAttributes(Range range, const std::function<void(Dict&)>& change)
{
    range = clampRange(range);
    if (range.length == 0)
        return;
    // The location is split before the end: the second split falls at or after the first, so the
    // index in first stays right.
    const size_t first = splitRunAt(range.location);
    const size_t last = splitRunAt(range.end());
    // Runs that shared attributes share the changed ones too.
    SharedAttributes before;
    SharedAttributes after;
    for (size_t i = first; i < last; ++i) {
        // Compares pointers, not contents, so a stretch of runs with one dictionary calls change
        // once. The dictionary is copied first, since other runs and strings may hold it.
        if (runs_[i].attributes != before) {
            before = runs_[i].attributes;
            Dict changed = *before;
            change(changed);
            after = share(std::move(changed));
        }
        runs_[i].attributes = after;
    }
    coalesceRuns(first, last);
    // Comes last, because it may call out at once and the callback should find the runs merged.
    // The edit is reported even if the attributes end up the same.
    noteEdit(TextStorageEditedAttributes, range, range.length);
}

void AttributedString::setAttributes(const Dict& attributes, Range range)
{
    // Replaces the whole dictionary, so attributes not named are lost; addAttributes keeps them.
    changeAttributes(range, [&attributes](Dict& d) { d = attributes; });
}

void AttributedString::addAttribute(std::string_view name, Value value, Range range)
{
    changeAttributes(range, [&](Dict& d) { d.insert_or_assign(std::string(name), value); });
}

void AttributedString::addAttributes(const Dict& attributes, Range range)
{
    changeAttributes(range, [&attributes](Dict& d) {
        for (const auto& [key, value] : attributes)
            d.insert_or_assign(key, value);
    });
}

void AttributedString::removeAttribute(std::string_view name, Range range)
{
    changeAttributes(range, [name](Dict& d) {
        // A name that is not set is passed over, but the range still counts as edited.
        if (auto it = d.find(name); it != d.end())
            d.erase(it);
    });
}

// Common path of the character edits. The range must already be clamped, and the lengths of runs
// must add up to the length of text, or runs and text drift apart.
void AttributedString::replace(Range range, const std::u16string& text, std::vector<Run> runs)
{
    // Both splits must come before text_ changes, as splitRunAt checks the index against its size.
    const size_t first = splitRunAt(range.location);
    const size_t last = splitRunAt(range.end());
    // Replaced runs are overwritten in place before any are inserted or erased.
    const size_t common = std::min(last - first, runs.size());
    std::move(runs.begin(), runs.begin() + long(common), runs_.begin() + long(first));
    if (runs.size() > common)
        runs_.insert(runs_.begin() + long(first + common), std::make_move_iterator(runs.begin() + long(common)),
                     std::make_move_iterator(runs.end()));
    else
        runs_.erase(runs_.begin() + long(first + common), runs_.begin() + long(last));
    text_.replace(range.location, range.length, text);
    // Moving the elements out did not change the size of runs, so it still gives the end of the
    // new ones. This call also trims the run starts that went stale above.
    coalesceRuns(first, first + runs.size());
    noteEdit(TextStorageEditedCharacters | TextStorageEditedAttributes, range, text.size());
}

// New characters take the attributes of the first one replaced, or, for an insertion, of the one
// before it. At location 5, a replacement reads index 5 and an insertion index 4; an insertion at
// 0 reads index 0. An empty string gives none.
void AttributedString::replaceCharacters(Range range, std::string_view utf8)
{
    range = clampRange(range);
    std::u16string text = str::toUtf16(utf8);
    // Replacing nothing with nothing is no edit, so no callback runs.
    if (range.length == 0 && text.empty())
        return;
    // The run whose attributes the new characters take.
    const size_t from = range.length > 0 ? range.location : (range.location > 0 ? range.location - 1 : 0);
    SharedAttributes inherited;
    if (from < text_.size() && !runs_.empty())
        inherited = runs_[runIndexAt(from, nullptr)].attributes;
    std::vector<Run> runs;
    if (!text.empty())
        runs.push_back({text.size(), inherited ? std::move(inherited) : share({})});
    replace(range, text, std::move(runs));
}

void AttributedString::replaceCharacters(Range range, const AttributedString& replacement)
{
    range = clampRange(range);
    if (range.length == 0 && replacement.length() == 0)
        return;
    // Copies first: the replacement may be this string.
    const std::u16string text = replacement.text_;
    // The runs are passed by value, so they too are copied before this string changes.
    replace(range, text, replacement.runs_);
}

void AttributedString::deleteCharacters(Range range)
{
    range = clampRange(range);
    if (range.length == 0)
        return;
    replace(range, {}, {});
}

void AttributedString::insert(const AttributedString& text, size_t index)
{
    // An index past the end appends.
    replaceCharacters({std::min(index, text_.size()), 0}, text);
}

void AttributedString::append(const AttributedString& text)
{
    replaceCharacters({text_.size(), 0}, text);
}

void AttributedString::appendString(std::string_view utf8)
{
    // Continues with the attributes of the last character, while append brings its own.
    replaceCharacters({text_.size(), 0}, utf8);
}

void AttributedString::setAttributedString(const AttributedString& text)
{
    // Setting a string to itself still reports a full edit through the usual path. Empty to empty
    // reports nothing.
    if (&text == this || (text_.empty() && text.text_.empty())) {
        replaceCharacters({0, text_.size()}, text);
        return;
    }
    // One copy of the text and its runs, already coalesced.
    const Range old{0, text_.size()};
    // The old length was taken above, since noteEdit needs the range as it was before the edit.
    text_ = text.text_;
    runs_ = text.runs_;
    runStarts_.clear();
    noteEdit(TextStorageEditedCharacters | TextStorageEditedAttributes, old, text_.size());
}

AttributedString::SharedAttributes AttributedString::share(Dict attributes)
{
    // Constant, because runs in several strings may point to the same dictionary; changes are made
    // on a copy.
    return std::make_shared<const Dict>(std::move(attributes));
}

bool AttributedString::sameAttributes(const SharedAttributes& a, const SharedAttributes& b)
{
    // Shared dictionaries match by pointer, which spares the comparison of contents. Two different
    // pointers must both be non-null.
    return a == b || *a == *b;
}

// Takes oldRange in positions from before this edit and newLength as what replaced it. With no
// editing group open, the callback runs at once.
void AttributedString::noteEdit(unsigned mask, Range oldRange, size_t newLength)
{
    const long delta = long(newLength) - long(oldRange.length);
    const Range newRange{oldRange.location, newLength};
    if (pending_.editedMask == 0) {
        pending_.editedRange = newRange;
    } else {
        // Map the range edited so far through this edit, then join them.
        const Range e = pending_.editedRange;
        // Positions before the edit stay, those after it shift by delta, and those inside snap to
        // its edges. After {10, 2} is replaced by one unit the range is {10, 1}; inserting 3 at 2
        // then moves it to {13, 1}, and the join with {2, 3} is {2, 12}.
        auto mapPosition = [&](size_t p, bool isEnd) -> size_t {
            if (p < oldRange.location || (isEnd && p == oldRange.location))
                return p;
            if (p >= oldRange.end())
                return size_t(long(p) + delta);
            return isEnd ? newRange.end() : oldRange.location;
        };
        const size_t start = mapPosition(e.location, false);
        // A deletion can leave an empty range such as {5, 0}. Inserting 2 at 5 moves its start to
        // 7 but leaves its end at 5, so without the maximum the length would wrap round.
        const size_t end = std::max(start, mapPosition(e.end(), true));
        pending_.editedRange = unionRange({start, end - start}, newRange);
    }
    pending_.editedMask |= mask;
    pending_.changeInLength += delta;
    if (editingDepth_ == 0) {
        // Copied and cleared before the callback, so that edits it makes start a new record.
        const TextEditInfo info = pending_;
        pending_ = {};
        if (processEditing_)
            processEditing_(info);
    }
}

void AttributedString::beginEditing()
{
    ++editingDepth_;
}

void AttributedString::endEditing()
{
    // A call without a matching beginEditing is ignored, which keeps the depth from wrapping below
    // zero.
    if (editingDepth_ == 0)
        return;
    // Inner groups only lower the depth. The outermost one reports, and only if something was
    // edited.
    if (--editingDepth_ > 0 || pending_.editedMask == 0)
        return;
    const TextEditInfo info = pending_;
    pending_ = {};
    if (processEditing_)
        processEditing_(info);
}

Size AttributedString::size() const
{
    return TextLayout::measuredSize(*this, {});
}

Rect AttributedString::boundingRect(Size size, unsigned options) const
{
    TextLayout::Options o;
    // Without the line fragment option the given size is ignored, and so is the truncation option.
    if (options & StringDrawingUsesLineFragmentOrigin) {
        o.width = size.width;
        o.height = size.height;
        o.truncatesLastVisibleLine = (options & StringDrawingTruncatesLastVisibleLine) != 0;
    }
    return Rect({0, 0}, TextLayout::measuredSize(*this, o));
}

void AttributedString::drawAtPoint(const Point& point) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // Blocks are drawn first so that the text lies on top of them. With no rectangle given, the
    // height comes from the layout itself.
    if (holdsTextBlocks(*this)) {
        const TextLayout layout(*this, {});
        drawTextBlocks(layout, point, layout.usedHeight(), nullptr, nullptr, 0);
    }
    context->drawText(*this, point);
}

void AttributedString::drawInRect(const Rect& rect) const
{
    drawWithRect(rect, StringDrawingUsesLineFragmentOrigin);
}

void AttributedString::drawWithRect(const Rect& rect, unsigned options) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    if (holdsTextBlocks(*this)) {
        // Reads the options as boundingRect does, so blocks are laid out in the same space that
        // was measured.
        TextLayout::Options o;
        if (options & StringDrawingUsesLineFragmentOrigin) {
            o.width = rect.size.width;
            o.height = rect.size.height;
            o.truncatesLastVisibleLine = (options & StringDrawingTruncatesLastVisibleLine) != 0;
        }
        drawTextBlocks(TextLayout(*this, o), rect.origin, rect.size.height, nullptr, nullptr, 0);
    }
    context->drawText(*this, rect, options);
}

// The block may also be a table: a cell block matches when it belongs to that table. A null block
// matches nothing, and the result is then {NotFound, 0}.
Range AttributedString::rangeOfTextBlock(const TextBlock* block, size_t index) const
{
    auto holds = [&](size_t at) {
        auto style = attributeAt(ParagraphStyleAttributeName, at).objectAs<ParagraphStyle>();
        if (!style || !block)
            return false;
        for (const auto& b : style->textBlocks) {
            if (b.get() == block)
                return true;
            auto* cell = dynamic_cast<const TextTableBlock*>(b.get());
            if (cell && cell->table().get() == block)
                return true;
        }
        return false;
    };
    return paragraphRunAround(index, holds);
}

Range AttributedString::rangeOfTextTable(const TextTable* table, size_t index) const
{
    // Works because the search above also compares the table of each cell block.
    return rangeOfTextBlock(table, index);
}

// Grows by whole paragraphs around index, asking holds just at their first characters. In
// "ab\ncd\nef" with the first two paragraphs matching, index 4 starts at 3, steps back to 0, then
// runs forward to 6 and gives {0, 6}.
Range AttributedString::paragraphRunAround(size_t index, const std::function<bool(size_t)>& holds) const
{
    const size_t n = text_.size();
    if (index >= n)
        return {NotFound, 0};
    // Line feed, carriage return and the Unicode line and paragraph separators all end a paragraph
    // here.
    auto isBreak = [](char16_t u) { return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029; };
    auto startOf = [&](size_t at) {
        while (at > 0 && !isBreak(text_[at - 1]))
            --at;
        return at;
    };
    size_t start = startOf(index);
    if (!holds(start))
        return {NotFound, 0};
    while (start > 0 && holds(startOf(start - 1)))
        start = startOf(start - 1);
    size_t end = index;
    for (;;) {
        while (end < n && !isBreak(text_[end]))
            ++end;
        // The break belongs to the paragraph it ends; a carriage return with a line feed after it
        // counts as one break of two units.
        if (end < n)
            end += (text_[end] == '\r' && end + 1 < n && text_[end + 1] == '\n') ? 2 : 1;
        // The end of the text is tested first, as holds must not be asked about a position past
        // it.
        if (end >= n || !holds(end))
            break;
    }
    return {start, end - start};
}

bool AttributedString::isEqual(const Object* other) const
{
    auto o = dynamic_cast<const AttributedString*>(other);
    if (!o || o->text_ != text_ || o->runs_.size() != runs_.size())
        return false;
    // Comparing run by run is enough, because merged runs leave one way to divide the same text
    // and attributes.
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].length != o->runs_[i].length || !sameAttributes(runs_[i].attributes, o->runs_[i].attributes))
            return false;
    }
    return true;
}

// Makes a copy that shares no paragraph style with this string. Returns null when a value is of a
// kind it cannot detach, so callers must be ready for that.
Ref<AttributedString> AttributedString::detachedCopy() const
{
    auto s = make<AttributedString>();
    s->text_ = text_;
    s->runs_.reserve(runs_.size());
    for (const Run& run : runs_) {
        Dict copied;
        bool changed = false;
        for (const auto& [name, value] : *run.attributes) {
            const Value::Type type = value.type();
            // Containers may hold objects further down, which are not searched, so the whole copy
            // is given up.
            if (type == Value::Type::Array || type == Value::Type::Dict)
                return nullptr;
            if (type != Value::Type::Object) {
                copied.emplace(name, value);
                continue;
            }
            const Ref<Object> object = value.objectValue();
            if (!object) {
                copied.emplace(name, value);
                continue;
            }
            // Exact types: a subclass may compare or change as it likes.
            const Object& held = *object;
            const std::type_info& kind = typeid(held);
            // Fonts and colors stay shared, unlike paragraph styles, whose fields can be written.
            if (kind == typeid(Font) || kind == typeid(Color)) {
                copied.emplace(name, value);
            } else if (kind == typeid(ParagraphStyle)) {
                const auto& style = static_cast<const ParagraphStyle&>(held);
                // Copying a style would still share its blocks, so one that has them cannot be
                // detached.
                if (!style.textBlocks.empty())
                    return nullptr;
                copied.emplace(name, Value(style.copy()));
                changed = true;
            } else {
                return nullptr;
            }
        }
        // A run without a paragraph style keeps its constant dictionary, and the rebuilt one is
        // thrown away.
        s->runs_.push_back({run.length, changed ? share(std::move(copied)) : run.attributes});
    }
    return s;
}

// Attributes are left out: equal strings hash alike, but so do strings that differ only in style.
// A match has to be confirmed with isEqual.
size_t AttributedString::contentHash() const
{
    size_t h = std::hash<std::u16string_view>()(text_);
    for (const Run& run : runs_)
        h = h * 1099511628211u ^ run.length;
    return h;
}

std::string AttributedString::description() const
{
    std::string out;
    size_t start = 0;
    for (const auto& run : runs_) {
        out += attributedTextForDescription(text_.substr(start, run.length));
        out += Value(*run.attributes).description();
        start += run.length;
    }
    return out;
}

} // namespace ns
