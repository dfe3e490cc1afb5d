#pragma once
// Text with attributes over runs of UTF-16 units, as the design's
// attributed strings (the mutable form is the same class).
//
// Attributes are an ns::Dict keyed by the names below (or any custom
// string); values are ns::Value: fonts, colours, paragraph styles, shadows
// and attachments are objects, styles and offsets are numbers, links are
// strings or objects. Runs are kept coalesced: adjacent runs never carry
// equal attributes, so effective ranges are the longest ones.
//
// Indices and ranges count UTF-16 units. Ranges past the end are clamped to
// the text (the platform would raise; callers here get the valid part).
//
// Editing: every change reports (mask, edited range, change in length) to
// the processing handler. Between beginEditing and endEditing changes are
// batched: the handler runs once, at the outermost endEditing, with the
// union of what changed. Outside a batch it runs after each change.
//
// Measuring and drawing use TextLayout and the current graphics context;
// text without a font attribute is in Font::defaultTextFont(), without a
// colour in black.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Range.h"
#include "ns/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

class Event;
class FileWrapper;
class TextBlock;
class TextContainer;
class TextTable;
class Font;
class Image;
class View;

// ---- Attribute names, spelled as the platform stores them ----
inline constexpr const char* FontAttributeName = "NSFont";
inline constexpr const char* ForegroundColorAttributeName = "NSColor";
inline constexpr const char* BackgroundColorAttributeName = "NSBackgroundColor";
inline constexpr const char* LinkAttributeName = "NSLink";
inline constexpr const char* UnderlineStyleAttributeName = "NSUnderline";
inline constexpr const char* UnderlineColorAttributeName = "NSUnderlineColor";
inline constexpr const char* StrikethroughStyleAttributeName = "NSStrikethrough";
inline constexpr const char* StrikethroughColorAttributeName = "NSStrikethroughColor";
inline constexpr const char* ParagraphStyleAttributeName = "NSParagraphStyle";
inline constexpr const char* SuperscriptAttributeName = "NSSuperScript";
inline constexpr const char* BaselineOffsetAttributeName = "NSBaselineOffset";
inline constexpr const char* KernAttributeName = "NSKern";
inline constexpr const char* AttachmentAttributeName = "NSAttachment";
inline constexpr const char* StrokeColorAttributeName = "NSStrokeColor";
inline constexpr const char* StrokeWidthAttributeName = "NSStrokeWidth";
inline constexpr const char* ShadowAttributeName = "NSShadow";
inline constexpr const char* ToolTipAttributeName = "NSToolTip";
inline constexpr const char* ObliquenessAttributeName = "NSObliqueness";
inline constexpr const char* ExpansionAttributeName = "NSExpansion";
inline constexpr const char* CursorAttributeName = "NSCursor";

// Underline and strikethrough styles (numeric values as on the platform).
inline constexpr int UnderlineStyleNone = 0x00;
inline constexpr int UnderlineStyleSingle = 0x01;
inline constexpr int UnderlineStyleThick = 0x02;
inline constexpr int UnderlineStyleDouble = 0x09;
inline constexpr int UnderlinePatternDot = 0x0100;
inline constexpr int UnderlinePatternDash = 0x0200;
inline constexpr int UnderlineByWord = 0x8000;

// The character an attachment occupies.
inline constexpr char16_t AttachmentCharacter = 0xFFFC;

// Drawing options of drawWithRect/boundingRect.
inline constexpr unsigned StringDrawingUsesLineFragmentOrigin = 1u << 0;
inline constexpr unsigned StringDrawingUsesFontLeading = 1u << 1;
inline constexpr unsigned StringDrawingUsesDeviceMetrics = 1u << 3;
inline constexpr unsigned StringDrawingTruncatesLastVisibleLine = 1u << 5;

// Numeric values as on the platform.
enum class TextAlignment : int { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
enum class LineBreakMode : int {
    WordWrapping = 0,
    CharWrapping = 1,
    Clipping = 2,
    TruncatingHead = 3,
    TruncatingTail = 4,
    TruncatingMiddle = 5,
};

const char* toString(TextAlignment alignment);
const char* toString(LineBreakMode mode);

// How paragraphs are laid out. defaultStyle() returns a fresh object each
// time, so changing it never changes anyone else's style.
class ParagraphStyle : public Object {
public:
    static Ref<ParagraphStyle> defaultStyle() { return make<ParagraphStyle>(); }
    Ref<ParagraphStyle> copy() const;

    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    double lineSpacing = 0;             // added between lines
    double paragraphSpacing = 0;        // added after a paragraph
    double paragraphSpacingBefore = 0;  // added before a paragraph (not the first)
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    // Positive: the right margin measured from the leading edge; zero or
    // negative: measured back from the container's trailing edge.
    double tailIndent = 0;
    double minimumLineHeight = 0;  // 0: none
    double maximumLineHeight = 0;  // 0: none
    double lineHeightMultiple = 0; // 0: none
    double tighteningFactorForTruncation = 0.05;
    bool allowsDefaultTighteningForTruncation = false;
    // The blocks the paragraph sits in, outermost first (a table's cell,
    // a cell of a table inside that cell, ...). Compared by identity.
    std::vector<Ref<TextBlock>> textBlocks;

    bool isEqual(const Object* other) const override;
    std::string description() const override;
};

class TextAttachment;

// Draws and sizes an attachment inside text. The text system calls it;
// subclasses (token cells, emoji cells) override what they need. The
// default shows the attachment's image at its own size.
class TextAttachmentCell : public Object {
public:
    virtual Size cellSize() const;
    virtual Point cellBaselineOffset() const { return {}; }
    // Where the cell goes in a line: its size, and its origin as the offset
    // from the glyph's baseline position (y up). proposedLineFragment is the
    // line's full width (zero: unlimited); glyphPosition is the glyph's x
    // (layout asks before it breaks lines: its x were the paragraph one
    // line); characterIndex is its character in the storage; container may
    // be null.
    // By default the cell's baseline offset and size, whatever the line.
    virtual Rect cellFrameForTextContainer(const TextContainer* container, Rect proposedLineFragment,
                                           Point glyphPosition, size_t characterIndex) const;
    // Draws into the current graphics context.
    virtual void drawWithFrame(const Rect& frame) const;
    // Draws the cell for a view showing it (a text view); by default as
    // drawWithFrame(frame).
    virtual void drawWithFrame(const Rect& frame, View* controlView, size_t characterIndex) const;
    // The text that stands for the cell when its text is copied as plain
    // text (a mention's name); empty keeps the attachment character.
    virtual std::string stringValue() const { return {}; }
    // Whether a click on the cell in a text view goes to trackMouse first.
    virtual bool wantsToTrackMouse() const { return true; }
    // The parts of the cell that act on a click, each named by what it reads
    // (or, where it shows a symbol, what it stands for), in the cell's own
    // coordinates (origin at its top-left, y down; an empty rectangle is
    // the whole cell, for a cell that is one button); none by default.
    // A scenario clicks a cell's buttons by these names.
    struct ActionArea {
        std::string name;
        Rect rect;
    };
    virtual std::vector<ActionArea> actionAreas() const { return {}; }
    // A click on the cell in a text view (cellFrame in the view's
    // coordinates); true when the cell took it, so that the view's delegate
    // hears nothing of it.
    virtual bool trackMouse(Event& /*event*/, const Rect& /*cellFrame*/, View* /*controlView*/, size_t /*charIndex*/)
    {
        return false;
    }

    Ref<TextAttachment> attachment() const { return attachment_.lock(); }
    void setAttachment(const Ref<TextAttachment>& attachment) { attachment_ = attachment; }

private:
    Weak<TextAttachment> attachment_;
};

// The object behind an attachment character: an image, or a cell that
// draws it, with optional explicit bounds.
class TextAttachment : public Object {
public:
    const Ref<Image>& image() const { return image_; }
    void setImage(Ref<Image> image) { image_ = std::move(image); }
    const Ref<TextAttachmentCell>& attachmentCell() const { return cell_; }
    // Also points the cell back at this attachment.
    void setAttachmentCell(Ref<TextAttachmentCell> cell);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds) { bounds_ = bounds; }
    // The file the attachment stands for (rich text packages and pasted
    // images carry it); null when it has none.
    const Ref<FileWrapper>& fileWrapper() const { return fileWrapper_; }
    void setFileWrapper(Ref<FileWrapper> wrapper) { fileWrapper_ = std::move(wrapper); }
    // The file wrapper's preferred name and bytes; empty without one.
    const std::string& fileName() const;
    const Data& fileContents() const;
    // A file wrapper of these contents under that name.
    void setFile(std::string name, Data contents);

    // Room the attachment takes in a line: the bounds when they have a
    // size, else the cell's size, else the image's size, else zero.
    Size displaySize() const;
    // Its frame in a line (see TextAttachmentCell::cellFrameForTextContainer):
    // the bounds when they have a size, else the cell's answer, else the
    // image's size on the baseline.
    Rect cellFrame(const TextContainer* container, Rect proposedLineFragment, Point glyphPosition,
                   size_t characterIndex) const;

private:
    Ref<Image> image_;
    Ref<TextAttachmentCell> cell_;
    Rect bounds_;
    Ref<FileWrapper> fileWrapper_;
};

// What changed in an edit (masks as the platform's text storage).
inline constexpr unsigned TextStorageEditedAttributes = 1;
inline constexpr unsigned TextStorageEditedCharacters = 2;

struct TextEditInfo {
    unsigned editedMask = 0;
    Range editedRange;       // in the text after the edits
    long changeInLength = 0;
};

class AttributedString : public Object {
public:
    // Attributes are shared between runs, copies and substrings and never
    // changed in place: copying text copies pointers, not dictionaries.
    using SharedAttributes = std::shared_ptr<const Dict>;

    AttributedString() = default;
    explicit AttributedString(std::string_view utf8, Dict attributes = {});
    explicit AttributedString(std::u16string utf16, Dict attributes = {});
    static Ref<AttributedString> create(std::string_view utf8, Dict attributes = {})
    {
        return make<AttributedString>(utf8, std::move(attributes));
    }
    // The text with attributes that other texts share (a cell's text
    // attributes, kept while they stay the same): nothing is copied.
    static Ref<AttributedString> createSharing(std::string_view utf8, SharedAttributes attributes);
    static SharedAttributes share(Dict attributes);
    // A string of one attachment character carrying the attachment.
    static Ref<AttributedString> withAttachment(Ref<TextAttachment> attachment);
    // The text with its attributes run by run, built in one step (readers of
    // rich text use it). Runs of length 0 are skipped, runs beyond the text
    // are cut, and text beyond the runs gets no attributes.
    static Ref<AttributedString> withRuns(std::u16string utf16, std::vector<std::pair<size_t, Dict>> runs);
    // A copy without the processing handler.
    Ref<AttributedString> copy() const;

    // ---- Text ----
    std::string string() const;
    const std::u16string& utf16() const { return text_; }
    size_t length() const { return text_.size(); }

    // ---- Attributes ----
    // The attributes at index and, when asked, the range of the run holding
    // it. Past the end: no attributes and the range {length, 0}.
    Dict attributesAt(size_t index, Range* effectiveRange = nullptr) const;
    // The value of one attribute (nil when absent) and the longest range
    // around index where it has that value.
    Value attributeAt(std::string_view name, size_t index, Range* effectiveRange = nullptr) const;
    // Calls fn for each run intersecting range, clipped to it; fn may set
    // stop to end early.
    void enumerateAttributes(Range range, const std::function<void(const Dict&, Range, bool& stop)>& fn) const;
    // Calls fn for each longest range in range where name's value is equal
    // (nil where absent).
    void enumerateAttribute(std::string_view name, Range range,
                            const std::function<void(const Value&, Range, bool& stop)>& fn) const;
    size_t runCount() const { return runs_.size(); }
    Ref<AttributedString> attributedSubstring(Range range) const;
    // The paragraphs around index that sit in the block (or in a cell of
    // the table) at any nesting level; {NotFound, 0} when index's paragraph
    // is not in it.
    Range rangeOfTextBlock(const TextBlock* block, size_t index) const;
    Range rangeOfTextTable(const TextTable* table, size_t index) const;

    // ---- Changing attributes ----
    void setAttributes(const Dict& attributes, Range range);
    void addAttribute(std::string_view name, Value value, Range range);
    void addAttributes(const Dict& attributes, Range range);
    void removeAttribute(std::string_view name, Range range);

    // ---- Changing characters ----
    // The new characters take the attributes of the first replaced
    // character; for an empty range those of the character before it, else
    // of the one after it.
    void replaceCharacters(Range range, std::string_view utf8);
    // The new characters keep their own attributes.
    void replaceCharacters(Range range, const AttributedString& replacement);
    void deleteCharacters(Range range);
    void insert(const AttributedString& text, size_t index);
    void append(const AttributedString& text);
    // Appends plain text with the attributes of the last character.
    void appendString(std::string_view utf8);
    void setAttributedString(const AttributedString& text);

    // ---- Edit batching ----
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editingDepth_ > 0; }
    void setProcessEditingHandler(std::function<void(const TextEditInfo&)> handler)
    {
        processEditing_ = std::move(handler);
    }

    // ---- Measuring and drawing ----
    // Width and height laid out without a width limit.
    Size size() const;
    // Laid out in a box of that size (a width of 0 or less is unlimited).
    // Without StringDrawingUsesLineFragmentOrigin the text is one line per
    // paragraph, as the platform does. The origin is (0, 0).
    Rect boundingRect(Size size, unsigned options) const;
    void drawAtPoint(const Point& point) const;
    void drawInRect(const Rect& rect) const;
    void drawWithRect(const Rect& rect, unsigned options) const;

    bool isEqual(const Object* other) const override;
    // A copy equal to this one that no later change to an attribute object
    // can reach: paragraph styles are copied, fonts and colours (which never
    // change) are shared. Null when an attribute holds anything else whose
    // equality would not see such a change: an object of another type, a
    // style with text blocks, an array or dictionary.
    Ref<AttributedString> detachedCopy() const;
    // Of the characters and the run lengths: equal strings give equal values.
    size_t contentHash() const;
    // The text with each run's attributes: "Hi{NSFont = …}".
    std::string description() const override;

private:
    struct Run {
        size_t length;
        SharedAttributes attributes;
    };
    static bool sameAttributes(const SharedAttributes& a, const SharedAttributes& b);

    Range clampRange(Range range) const;
    // The paragraphs around index's paragraph whose starts satisfy holds.
    Range paragraphRunAround(size_t index, const std::function<bool(size_t)>& holds) const;
    // The run holding index (index < length) and where it starts, by a
    // binary search over the run starts (rebuilt after a change of runs).
    size_t runIndexAt(size_t index, size_t* runStart) const;
    // Index of the run that starts at index, splitting one if needed.
    size_t splitRunAt(size_t index);
    void coalesceRuns();
    // Coalesces around runs [first, last), the ones an edit changed.
    void coalesceRuns(size_t first, size_t last);
    void changeAttributes(Range range, const std::function<void(Dict&)>& change);
    void replace(Range range, const std::u16string& text, std::vector<Run> runs);
    void noteEdit(unsigned mask, Range oldRange, size_t newLength);

    std::u16string text_;
    std::vector<Run> runs_;  // lengths sum to text_.size(); no empty runs
    // Where the first runs start: an edit drops the starts from the first run
    // it changed, so appending at the end costs only the new runs.
    mutable std::vector<size_t> runStarts_;
    int editingDepth_ = 0;
    TextEditInfo pending_;
    std::function<void(const TextEditInfo&)> processEditing_;
};

using MutableAttributedString = AttributedString;

} // namespace ns
