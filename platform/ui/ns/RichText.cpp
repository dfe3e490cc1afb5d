/*
 * Converts attributed text to and from RTF and RTFD packages, packs such packages into one block
 * of bytes, and writes HTML. Reading is a single pass: a stack of groups holds the current
 * formatting while text, runs and ranges for paragraphs and cells pile up, and the ranges are
 * applied once the string exists. Both writers first find the tables and store their markup by
 * text position, then walk the text in runs of equal attributes and insert that markup where a
 * cell begins or ends. RTF measures are twips, twenty to a point, so sizes are multiplied or
 * divided by 20 at the border.
 */
#include "ns/RichText.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/TextTable.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace ns {

namespace {

// The name under which the package's text is both stored and looked up. attachmentFileName refuses
// it for attachments, since a picture of that name would be replaced by the text.
constexpr std::string_view kRTFDText = "TXT.rtf";
constexpr std::string_view kFlatMagic = "RTFD1";
constexpr double kDefaultFontSize = 12;
// Deeper groups are read as if they were this deep: each keeps a copy of
// its parent's state.
constexpr size_t kMaxGroupDepth = 512;

// ---- Reading ---------------------------------------------------------------

enum class Destination {
    Text,
    FontTable,
    // Set by openGroup for a group opened inside the font table, as in {\fonttbl{\f0 Arial;}}.
    // Entries written without groups of their own are read under FontTable instead.
    FontEntry,
    ColorTable,
    FieldInstruction,
    FieldResult,
    Graphic,
    // Text here is dropped. Inner groups copy their parent's destination, so they are dropped too
    // unless a destination word inside them sets another.
    Skip,
};

// The formatting in force at one point of the text. It is copied with its group, so a closing
// brace brings back the values from before the opening one. Equality decides whether a character
// continues the current run, so a new field here also becomes a reason to split runs.
struct CharacterState {
    // Minus one is a number finishFontEntry does not store, so text with no \f falls through to
    // the fallback font.
    int font = -1;
    // Half points, the unit of \fs: 24 stands for 12 points.
    int halfPoints = int(kDefaultFontSize * 2);
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Zero means no colour of its own: colorAt returns null for it and the attribute is left out.
    int foreground = 0;
    int background = 0;
    int skipAfterUnicode = 1;  // \ucN
    std::string link;

    bool operator==(const CharacterState&) const = default;
};

// One open brace. openGroup copies the parent whole, so the link a field's instruction leaves on
// the field's group reaches the result group opened after it.
struct Group {
    CharacterState state;
    Destination destination = Destination::Text;
    // A field whose instruction named a link: its result carries it.
    std::string fieldLink;
};

// A cell as a row definition describes it (\clXXX words up to \cellx).
struct RTFCellDef {
    int right = 0;  // \cellx, twips
    int vertical = 0;  // 0 top, 1 centre, 2 bottom
    int pattern = 0;   // \clcbpat colour index
    int border[4] = {-1, -1, -1, -1};  // width in twips per edge (l, t, r, b); -1: none
    int borderColor[4] = {0, 0, 0, 0};
    int padding[4] = {0, 0, 0, 0};
    int widthType = -1;  // \clftsWidth: 1 auto, 2 fiftieths of a percent, 3 twips; -1: none given
    int width = 0;
    bool mergeFirst = false, merged = false;  // \clmgf, \clmrg
    bool verticalFirst = false, verticalMerged = false;  // \clvmgf, \clvmrg
};

// A row's properties (\trXXX words).
struct RTFRowDef {
    int left = 0;
    bool autofit = false;
    bool spacing = false;  // any \trspd word: cells keep apart
    int spacingWidth = 0;  // twips
    int widthType = -1;
    int width = 0;
    std::vector<RTFCellDef> cells;
};

// A red of -1 marks the automatic colour, for which colorAt returns null.
struct Color255 {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Windows-1252's characters 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

char16_t fromCp1252(unsigned byte)
{
    // Byte 0x93 takes entry 0x13 of the table, while 0xE9 is returned unchanged because Latin-1
    // and Unicode agree there.
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte);
}

// Reads one document and is then spent, since build moves the text and runs out of it. The input
// is held as a view, so the caller's bytes must outlive the reader.
class RTFReader {
public:
    explicit RTFReader(std::string_view rtf) : in_(rtf) {}

    // Reads as much as it can instead of failing: unknown words are ignored and missing closing
    // braces are supplied. With a null package, attachments keep their names but get no contents.
    Ref<AttributedString> read(const RichText::Package* package)
    {
        package_ = package;
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                // Past 512 open groups a brace is only counted, and its closing brace takes the
                // count down again, which keeps the outer groups matched. Formatting set at that
                // depth changes group 512 itself and lasts until that group closes.
                if (groups_.size() < kMaxGroupDepth)
                    openGroup();
                else
                    ++tooDeep_;
            } else if (c == '}') {
                ++pos_;
                if (tooDeep_ > 0) {
                    --tooDeep_;
                    continue;
                }
                closeGroup();
                if (groups_.empty())
                    break;  // the document's group is closed: what follows is not text
            } else if (c == '\\') {
                ++pos_;
                controlSymbolOrWord();
            } else if (c == '\r' || c == '\n') {
                // Bare line ends in the file are layout of the source, not text; a paragraph ends
                // at \par, or at a backslash before the line end.
                ++pos_;
            } else {
                ++pos_;
                // Going through unsigned char keeps bytes from 0x80 up from being sign-extended
                // into unrelated code units.
                character(char16_t(static_cast<unsigned char>(c)));
            }
        }
        // An unterminated document keeps what it had.
        while (!groups_.empty())
            closeGroup();
        // The order matters: the last cells must become a row before finishTable gathers the rows.
        // The final run must be flushed before build, because until then its length is only in
        // runLength_.
        finishParagraph();
        finishRowCells();
        finishTable();
        flushRun();
        return build();
    }

private:
    Group& group() { return groups_.back(); }
    // With no group open the answer is Skip, which drops the text and also keeps callers from
    // reaching group(), whose back() needs a non-empty stack.
    Destination destination() { return groups_.empty() ? Destination::Skip : group().destination; }

    void openGroup()
    {
        Group next = groups_.empty() ? Group{} : group();
        // A font entry's group is part of the table, not a new entry.
        if (next.destination == Destination::FontTable)
            next.destination = Destination::FontEntry;
        groups_.push_back(std::move(next));
    }

    void closeGroup()
    {
        if (groups_.empty())
            return;
        // Taken off the stack first, so that group() below means the parent.
        const Group closing = std::move(groups_.back());
        groups_.pop_back();
        switch (closing.destination) {
        // Covers an entry that ends with its brace and no semicolon. If the semicolon already
        // finished it, the name is empty by now and the second call changes nothing.
        case Destination::FontEntry:
            finishFontEntry();
            break;
        case Destination::FieldInstruction:
            // The instruction's own inner groups add to it; its end names the link.
            if (!groups_.empty() && group().destination != Destination::FieldInstruction) {
                // The link is left on the field's own group. In {\field{\*\fldinst{HYPERLINK
                // "x"}}{\fldrslt y}} the inner brace closes into another instruction group and
                // does nothing, the next one stores x here, and the \fldrslt group then copies it.
                group().fieldLink = linkOfInstruction(fieldInstruction_);
                fieldInstruction_.clear();
            }
            break;
        case Destination::Graphic:
            // Groups inside a graphic group inherit its destination, so the attachment is inserted
            // once, when the outermost of them closes.
            if (!groups_.empty() && closing.destination != group().destination)
                attachment();
            break;
        default:
            break;
        }
    }

    // A control word: letters, an optional signed number and one optional
    // blank that belongs to it.
    void controlSymbolOrWord()
    {
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const size_t start = pos_;
        // A word keeps at most 32 letters; the loop after it passes over the rest, so that they do
        // not turn up as text.
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && pos_ - start < 32)
            ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        // Skip any letters past the limit: one word, however long.
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            ++pos_;
        bool hasNumber = false;
        long long number = 0;
        bool negative = false;
        // A hyphen is a sign only when a digit follows. In "\b-x" it is left in place and read as
        // text.
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
            std::isdigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            hasNumber = true;
            // Capping at each digit keeps the product well inside long long, and lets the later
            // negation fit an int: the lowest result is -2147483647.
            number = std::min<long long>(number * 10 + (in_[pos_] - '0'), INT32_MAX);
            ++pos_;
        }
        // Just one blank belongs to the word, so "\b  x" still has one blank before the x.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        controlWord(word, hasNumber, int(negative ? -number : number));
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            character(char16_t(c));
            break;
        case '~':
            character(0x00A0);
            break;
        case '_':
            character(0x2011);
            break;
        case '-':
            break;  // an optional hyphen
        // Returns instead of breaking out, because the flag has to last until the control word
        // that follows, as in \*\fldinst; the end of this function would clear it.
        case '*':
            // Destinations this reader does not know are skipped.
            if (!groups_.empty())
                pendingIgnorable_ = true;
            return;
        case '\'': {
            // Without two hex digits only the backslash and the apostrophe are consumed, and what
            // follows is read as ordinary text.
            if (pos_ + 1 < in_.size() && str::hexDigitValue(in_[pos_]) >= 0 && str::hexDigitValue(in_[pos_ + 1]) >= 0) {
                const unsigned byte = unsigned(str::hexDigitValue(in_[pos_]) * 16 + str::hexDigitValue(in_[pos_ + 1]));
                pos_ += 2;
                if (skipFallback_ > 0) {
                    --skipFallback_;
                    return;
                }
                character(fromCp1252(byte));
            }
            break;
        }
        case '\r':
        case '\n':
            paragraph();
            break;
        default:
            break;
        }
        pendingIgnorable_ = false;
    }

    void controlWord(std::string_view word, bool hasNumber, int n)
    {
        // Taken and cleared at once, so \* affects the one word right after it.
        const bool ignorable = pendingIgnorable_;
        pendingIgnorable_ = false;
        if (groups_.empty())
            return;
        CharacterState& s = group().state;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasNumber || n != 0;
        // Destinations.
        if (word == "fonttbl") {
            group().destination = Destination::FontTable;
        } else if (word == "colortbl") {
            group().destination = Destination::ColorTable;
            colors_.clear();
            // A new table starts over, so its first semicolon again stands for the automatic
            // colour.
            colorComplete_ = false;
        } else if (word == "fldinst") {
            group().destination = Destination::FieldInstruction;
            fieldInstruction_.clear();
        } else if (word == "fldrslt") {
            group().destination = Destination::FieldResult;
            // Put into the group's state rather than on the text, so that it ends with this group
            // and inner groups inherit it.
            s.link = group().fieldLink;
        } else if (word == "NeXTGraphic") {
            group().destination = Destination::Graphic;
            // Reads straight from the input: pos_ already stands after the word and its blank, and
            // the name must not be taken for text.
            graphicName_ = readGraphicName();
            graphicWidth_ = graphicHeight_ = 0;
        } else if (word == "width" && group().destination == Destination::Graphic) {
            graphicWidth_ = n;
        } else if (word == "height" && group().destination == Destination::Graphic) {
            graphicHeight_ = n;
        } else if (word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
                   word == "footer" || word == "object" || word == "listtable" || word == "listoverridetable" ||
                   word == "expandedcolortbl" || ignorable) {
            // A word marked with \* gets here only when none of the branches above knew it. That
            // is why \*\fldinst is read while an unknown \*\word drops its whole group.
            group().destination = Destination::Skip;
        }
        // Colour table entries.
        else if (word == "red" && destination() == Destination::ColorTable) {
            pendingColor_.red = std::clamp(n, 0, 255);
        } else if (word == "green" && destination() == Destination::ColorTable) {
            pendingColor_.green = std::clamp(n, 0, 255);
        } else if (word == "blue" && destination() == Destination::ColorTable) {
            pendingColor_.blue = std::clamp(n, 0, 255);
        }
        // Characters.
        else if (word == "par" || word == "sect") {
            paragraph();
        } else if (word == "line") {
            character(0x2028);
        } else if (word == "tab") {
            character(u'\t');
        } else if (word == "emdash") {
            character(0x2014);
        } else if (word == "endash") {
            character(0x2013);
        } else if (word == "bullet") {
            character(0x2022);
        } else if (word == "lquote") {
            character(0x2018);
        } else if (word == "rquote") {
            character(0x2019);
        } else if (word == "ldblquote") {
            character(0x201C);
        } else if (word == "rdblquote") {
            character(0x201D);
        } else if (word == "u" && hasNumber) {
            // Code units above 32767 are written as negative numbers: -10179 becomes 55357, which
            // is 0xD83D. Characters outside the basic plane come as two such words, and since the
            // text is kept in UTF-16 the halves need no joining.
            const char16_t unit = char16_t(n < 0 ? n + 65536 : n);
            character(unit);
            skipFallback_ = s.skipAfterUnicode;
        } else if (word == "uc" && hasNumber) {
            s.skipAfterUnicode = std::clamp(n, 0, 8);
        }
        // Character formatting.
        else if (word == "plain") {
            // \plain resets formatting only. The fallback count describes how the file is written
            // and the link belongs to the enclosing field, so both are carried over.
            const int uc = s.skipAfterUnicode;
            const std::string link = s.link;
            s = CharacterState{};
            s.skipAfterUnicode = uc;
            s.link = link;
        } else if (word == "f" && hasNumber) {
            // Inside the font table \f numbers the entry being defined; in text it selects a font.
            if (destination() == Destination::FontEntry || destination() == Destination::FontTable)
                fontEntryNumber_ = n;
            else
                s.font = n;
        } else if (word == "fs" && hasNumber) {
            s.halfPoints = std::clamp(n, 2, 2000);
        } else if (word == "b") {
            s.bold = on;
        } else if (word == "i") {
            s.italic = on;
        } else if (word == "ul") {
            s.underline = on;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "strike") {
            s.strike = on;
        } else if (word == "cf" && hasNumber) {
            // Kept as given and checked when the run is finished, so a number outside the colour
            // table simply yields no colour.
            s.foreground = n;
        } else if ((word == "cb" || word == "highlight") && hasNumber) {
            s.background = n;
        }
        // Tables.
        else if (tableWord(word, hasNumber, n)) {
        }
        // Paragraph formatting.
        else if (word == "pard") {
            // \pard also leaves the table, so a paragraph of a cell has to say \intbl again after
            // it.
            alignment_ = TextAlignment::Natural;
            inTable_ = false;
        } else if (word == "ql") {
            alignment_ = TextAlignment::Left;
        } else if (word == "qr") {
            alignment_ = TextAlignment::Right;
        } else if (word == "qc") {
            alignment_ = TextAlignment::Center;
        } else if (word == "qj") {
            alignment_ = TextAlignment::Justified;
        }
    }

    // Row definitions, cell ends and row ends; false for other words.
    bool tableWord(std::string_view word, bool hasNumber, int n)
    {
        // The cell being described. Properties gather in it until \cellx gives its right edge,
        // which stores it and starts a blank one.
        RTFCellDef& c = cellDef_;
        const int twips = std::clamp(n, 0, 31680 * 4);  // at most 88 inches
        static constexpr std::string_view kEdges[] = {"l", "t", "r", "b"};
        if (word == "trowd") {
            rowDef_ = RTFRowDef{};
            cellDef_ = RTFCellDef{};
        } else if (word == "trleft") {
            rowDef_.left = std::clamp(n, -31680, 31680 * 4);
        } else if (word == "trautofit") {
            rowDef_.autofit = !hasNumber || n != 0;
        } else if (word.starts_with("trspd") && word.size() == 6) {
            // The length test tells \trspdl, a width, from \trspdfl, its unit, which is longer by
            // a letter. The four edges share one width, so the last one read counts.
            rowDef_.spacing = true;
            rowDef_.spacingWidth = twips;
        } else if (word == "trwWidth") {
            rowDef_.width = twips;
        } else if (word == "trftsWidth") {
            rowDef_.widthType = n;
        } else if (word == "cellx") {
            c.right = std::clamp(n, -31680, 31680 * 4);
            // Definitions past the limit are dropped, but the text of such cells is still read;
            // finishTable then makes up an edge for them.
            if (rowDef_.cells.size() < kMaxRowCells)
                rowDef_.cells.push_back(c);
            cellDef_ = RTFCellDef{};
        } else if (word == "clvertalt") {
            c.vertical = 0;
        } else if (word == "clvertalc") {
            c.vertical = 1;
        } else if (word == "clvertalb") {
            c.vertical = 2;
        } else if (word == "clcbpat") {
            c.pattern = n;
        } else if (word == "clwWidth") {
            c.width = std::clamp(n, 0, 31680 * 4);
        } else if (word == "clftsWidth") {
            c.widthType = n;
        } else if (word == "clmgf") {
            c.mergeFirst = true;
        } else if (word == "clmrg") {
            c.merged = true;
        } else if (word == "clvmgf") {
            c.verticalFirst = true;
        } else if (word == "clvmrg") {
            c.verticalMerged = true;
        } else if (word.starts_with("clbrdr") && word.size() == 7) {
            // The last letter becomes an index from 0 to 3, or 4 when it names no edge; the border
            // words that follow test for 4 before they use it. Width 0 records a border whose
            // width has not been given yet.
            borderEdge_ = int(std::find(std::begin(kEdges), std::end(kEdges), word.substr(6)) - std::begin(kEdges));
            if (borderEdge_ < 4)
                c.border[borderEdge_] = 0;
        } else if (word == "brdrnil" || word == "brdrnone") {
            if (borderEdge_ < 4)
                c.border[borderEdge_] = -1;
        } else if (word == "brdrw") {
            // A width does not bring back an edge that \brdrnil has removed, since that one is at
            // -1.
            if (borderEdge_ < 4 && c.border[borderEdge_] >= 0)
                c.border[borderEdge_] = std::clamp(n, 0, 1440);
        } else if (word == "brdrcf") {
            if (borderEdge_ < 4)
                c.borderColor[borderEdge_] = n;
        } else if (word.starts_with("clpad") && word.size() == 6) {
            const auto edge = size_t(std::find(std::begin(kEdges), std::end(kEdges), word.substr(5)) - std::begin(kEdges));
            if (edge < 4)
                c.padding[edge] = twips;
        } else if (word == "intbl") {
            inTable_ = true;
        } else if (word == "cell") {
            cell();
        } else if (word == "row") {
            row();
        } else if (word == "nestcell") {
            character(u'\t');  // tables inside cells are read flat
        } else if (word == "nestrow") {
            character(0x2028);
        } else {
            // Tells controlWord to go on to its paragraph words.
            return false;
        }
        return true;
    }

    // Ends a cell with a line break of its own, so even an empty cell has a range of one unit.
    // With cellStart_ at 10, "a\cell" stores the range at 10 with length 2 and the next cell
    // starts at 12.
    void cell()
    {
        if (destination() != Destination::Text && destination() != Destination::FieldResult)
            return;
        append(u'\n');
        finishParagraph();
        rowCells_.push_back({cellStart_, text_.size() - cellStart_});
        cellStart_ = text_.size();
    }

    void row()
    {
        if (destination() != Destination::Text && destination() != Destination::FieldResult)
            return;
        // Cells typed after the last \cell of a row are left in the row's last cell.
        if (text_.size() > cellStart_) {
            append(u'\n');
            finishParagraph();
            rowCells_.push_back({cellStart_, text_.size() - cellStart_});
        }
        // The row takes a copy of rowDef_, which stays as it is until the next \trowd, so a
        // following row without a definition reuses this one.
        finishRowCells();
        cellStart_ = text_.size();
    }

    // The cells read since the last row's end as a row of the table.
    void finishRowCells()
    {
        if (!rowCells_.empty())
            tableRows_.push_back({rowDef_, std::move(rowCells_)});
        // The vector may have been moved from just above; clearing gives it a known empty state
        // for the next row.
        rowCells_.clear();
    }

    // The rows read since the table began become cells of one table: its
    // columns are the distinct right edges of all its rows' cells.
    void finishTable()
    {
        // Turns the collected rows into table blocks in three steps: gather the right edges, place
        // cells on the columns between them, then create blocks once the merges are settled. Rows
        // with edges 1440, 2880 and just 2880 give two columns, and the second row's cell spans
        // both.
        if (tableRows_.empty())
            return;
        std::vector<int> edges;
        for (auto& [def, cells] : tableRows_) {
            // Cells beyond the definition take an inch each (a row may have
            // any number: the edges stop growing far beyond any page).
            int right = def.cells.empty() ? def.left : def.cells.back().right;
            // A row defined with one cell ending at 1440 but filled with three gets further edges
            // at 2880 and 4320.
            while (def.cells.size() < cells.size()) {
                RTFCellDef extra;
                right = std::min(right, kMaxExtraEdge) + 1440;
                extra.right = right;
                def.cells.push_back(extra);
            }
            // A cell ends right of where it begins, so that no two cells of a
            // row share a column (a merge into one would overlap the other).
            // Cells defined but never filled make no columns.
            int left = def.left;
            for (size_t k = 0; k < cells.size(); ++k) {
                RTFCellDef& c = def.cells[k];
                // Two cells both defined to end at 1000 become 1000 and 1001, each with a column
                // of its own.
                c.right = std::max(c.right, left + 1);
                left = c.right;
                edges.push_back(c.right);
            }
        }
        std::sort(edges.begin(), edges.end());
        // The searches below need the edges sorted and without duplicates, and their number is the
        // number of columns.
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        auto table = make<TextTable>();
        // RTF repeats table settings in each row; the first row's values are taken for the whole
        // table.
        const RTFRowDef& first = tableRows_.front().first;
        table->setNumberOfColumns(std::max<size_t>(1, edges.size()));
        table->setLayoutAlgorithm(first.autofit ? TextTableLayoutAlgorithm::Automatic : TextTableLayoutAlgorithm::Fixed);
        table->setCollapsesBorders(!first.spacing);
        // Type 3 is in twips, so 2000 gives 100 points; type 2 is in fiftieths of a percent, so
        // 2500 gives 50.
        if (first.widthType == 3 && first.width > 0)
            table->setContentWidth(first.width / 20.0, TextBlockValueType::Absolute);
        else if (first.widthType == 2 && first.width > 0)
            table->setContentWidth(first.width / 50.0, TextBlockValueType::Percentage);

        struct Placed {
            size_t row, column, columns, rows;
            const RTFCellDef* def;
            Range text;
            double spacing;
        };
        std::vector<Placed> placed;
        auto isEmpty = [&](Range r) {
            return std::all_of(text_.begin() + long(r.location), text_.begin() + long(r.end()),
                               [](char16_t u) { return u == u'\n'; });
        };
        for (size_t r = 0; r < tableRows_.size(); ++r) {
            const auto& [def, cells] = tableRows_[r];
            int left = def.left;
            for (size_t k = 0; k < cells.size(); ++k) {
                const RTFCellDef& d = def.cells[k];
                // The first column is the number of edges at or left of the cell's start, and c1
                // is one past its last column. With edges 1440 and 2880, a cell from 1440 to 2880
                // gets c0 = 1 and c1 = 2, so one column; a cell from 0 to 2880 gets 0 and 2, so
                // both.
                const size_t c0 = size_t(std::upper_bound(edges.begin(), edges.end(), left) - edges.begin());
                const size_t c1 = size_t(std::lower_bound(edges.begin(), edges.end(), d.right) - edges.begin()) + 1;
                left = std::max(left, d.right);
                const size_t column = std::min(c0, edges.size() - 1);
                const size_t span = c1 > column ? c1 - column : 1;
                // A merged cell joins the one before it or above it when it
                // holds no text of its own; from above, only a cell of the
                // same columns, or the joined cell would cover its neighbours.
                if (isEmpty(cells[k]) && (d.merged || d.verticalMerged)) {
                    Placed* into = nullptr;
                    for (auto& p : placed) {
                        if (d.merged && p.row == r && p.column + p.columns == column)
                            into = &p;
                        // The cell above must end exactly at this row. Each join adds a row to it,
                        // so a run of merged cells down a column extends the same block.
                        if (d.verticalMerged && p.column == column && p.columns == span && p.row + p.rows == r)
                            into = &p;
                    }
                    if (into) {
                        if (d.merged)
                            into->columns += span;
                        else
                            ++into->rows;
                        // Its empty paragraph is only noted for now. Deleting it here would shift
                        // the ranges already stored for later cells.
                        removed_.push_back(cells[k]);
                        continue;
                    }
                }
                // The definition is kept by pointer into tableRows_, so those rows must not be
                // changed or cleared before the blocks are made.
                placed.push_back({r, column, span, 1, &d, cells[k], def.spacing ? def.spacingWidth / 20.0 : 0});
            }
        }
        // A separate pass, because a block takes its spans when it is created and a later row may
        // still have lengthened them above.
        for (const Placed& p : placed) {
            auto block = make<TextTableBlock>(table, p.row, p.rows, p.column, p.columns);
            const RTFCellDef& d = *p.def;
            static constexpr RectEdge kEdges[] = {RectEdge::MinX, RectEdge::MinY, RectEdge::MaxX, RectEdge::MaxY};
            for (int e = 0; e < 4; ++e) {
                if (d.border[e] >= 0) {
                    // A border given without a width is a hairline.
                    block->setWidth(d.border[e] > 0 ? d.border[e] / 20.0 : 1, TextBlockValueType::Absolute,
                                    TextBlockLayer::Border, kEdges[e]);
                    // The automatic colour, or an index outside the table, gives no colour; black
                    // is used so that the border still shows.
                    auto colour = colorAt(d.borderColor[e]);
                    block->setBorderColor(colour ? colour : Color::fromRGB255(0, 0, 0), kEdges[e]);
                }
                block->setWidth(d.padding[e] / 20.0, TextBlockValueType::Absolute, TextBlockLayer::Padding, kEdges[e]);
            }
            if (p.spacing > 0)
                block->setWidth(p.spacing, TextBlockValueType::Absolute, TextBlockLayer::Margin);
            block->setBackgroundColor(colorAt(d.pattern));
            block->setVerticalAlignment(TextBlockVerticalAlignment(std::clamp(d.vertical, 0, 2)));
            if (d.widthType == 3 && d.width > 0)
                block->setContentWidth(d.width / 20.0, TextBlockValueType::Absolute);
            else if (d.widthType == 2 && d.width > 0)
                block->setContentWidth(d.width / 50.0, TextBlockValueType::Percentage);
            else if (d.widthType < 0 && !first.autofit) {
                // Fixed widths from the cell's edges, less its padding.
                const size_t k = size_t(&d - tableRows_[p.row].first.cells.data());
                const int left = k == 0 ? tableRows_[p.row].first.left : tableRows_[p.row].first.cells[k - 1].right;
                const double width = (d.right - left - d.padding[0] - d.padding[2]) / 20.0;
                if (width > 0)
                    block->setContentWidth(width, TextBlockValueType::Absolute);
            }
            // The block waits here until build, since the attributed string it applies to does not
            // exist yet.
            cellRanges_.push_back({p.text, block});
        }
        tableRows_.clear();
    }

    // The file name after \NeXTGraphic: up to the next control word or brace.
    std::string readGraphicName()
    {
        const size_t start = pos_;
        while (pos_ < in_.size() && in_[pos_] != '\\' && in_[pos_] != '{' && in_[pos_] != '}')
            ++pos_;
        std::string name(in_.substr(start, pos_ - start));
        // The blank before a following \width belongs to no name, while blanks inside are kept: "a
        // b.png \width200" gives "a b.png".
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        return name;
    }

    void character(char16_t c)
    {
        switch (destination()) {
        case Destination::Text:
        case Destination::FieldResult:
            break;
        case Destination::FontEntry:
        case Destination::FontTable:
            // The semicolon ends an entry, so one group may hold several fonts.
            if (c == u';')
                finishFontEntry();
            else
                fontEntryName_ += c;
            return;
        case Destination::ColorTable:
            if (c == u';') {
                // The first entry, empty, is the automatic colour.
                colors_.push_back(colorComplete_ ? pendingColor_ : Color255{-1, -1, -1});
                // Starts the next entry from black, so a component it does not mention is zero. In
                // ";\red255;" the first semicolon makes entry 0 automatic and the second stores
                // the red as entry 1, the one \cf1 names.
                pendingColor_ = {};
                colorComplete_ = true;
            }
            return;
        case Destination::FieldInstruction:
            // Bounds the memory a long instruction can take; what comes after the limit is left
            // out.
            if (fieldInstruction_.size() < 4096)
                fieldInstruction_ += c;
            return;
        default:
            return;
        }
        if (skipFallback_ > 0) {
            --skipFallback_;
            return;
        }
        // The character written after an attachment's group stands for it.
        const bool placeholder = afterAttachment_ && c == 0x00AC;
        // Cleared by whichever text character comes next, so a U+00AC typed later in the text is
        // kept.
        afterAttachment_ = false;
        if (!placeholder)
            append(c);
    }

    void append(char16_t c)
    {
        // Adds one unit of text and extends the current run. The old run has to be flushed before
        // runState_ changes, because flushRun builds its attributes from that state. Needs an open
        // group; callers test the destination first.
        const CharacterState& s = group().state;
        if (!(s == runState_) || runAttachment_) {
            flushRun();
            runState_ = s;
        }
        text_ += c;
        ++runLength_;
    }

    void paragraph()
    {
        if (destination() != Destination::Text && destination() != Destination::FieldResult)
            return;
        // A paragraph outside the table ends it, and the row its last cells
        // began (cells after it would be a table of their own).
        if (!inTable_) {
            finishRowCells();
            finishTable();
        }
        append(u'\n');
        finishParagraph();
        // Keeps the start moving past ordinary paragraphs, so the first cell of a later table does
        // not take them in.
        if (!inTable_)
            cellStart_ = text_.size();
    }

    void finishParagraph()
    {
        // The alignment in force at the paragraph's end covers all of it, so the last such word
        // before \par decides. Natural alignment needs no entry.
        if (alignment_ != TextAlignment::Natural && text_.size() > paragraphStart_)
            paragraphs_.push_back({paragraphStart_, text_.size() - paragraphStart_, alignment_});
        paragraphStart_ = text_.size();
    }

    void attachment()
    {
        // Runs after the graphic group has been closed, so group() is the one around it and gives
        // the attachment its formatting.
        auto attachment = make<TextAttachment>();
        Data contents;
        std::string name = graphicName_;
        // A name with a path never reaches outside the package.
        if (!RichText::isPackageFileName(name)) {
            // "pictures/a.png" is cut down to "a.png". Such a shortened name is not looked up in
            // the package, so the attachment gets a name without contents.
            const size_t slash = name.find_last_of("/\\");
            name = slash == std::string::npos ? std::string() : name.substr(slash + 1);
            // What is left must be a name the package could hold, or a copy
            // written from this text could not be read back.
            if (!RichText::isPackageFileName(name))
                name.clear();
        } else if (package_) {
            if (auto it = package_->find(name); it != package_->end())
                contents = it->second;
        }
        attachment->setFile(name, std::move(contents));
        // Both sizes must be given; 2000 by 1000 twips become 100 by 50 points.
        if (graphicWidth_ > 0 && graphicHeight_ > 0)
            attachment->setBounds(Rect(0, 0, graphicWidth_ / 20.0, graphicHeight_ / 20.0));
        // The attachment gets a run to itself: the text before it is flushed under its old state,
        // then a run of one character is built and flushed at once, so the attachment attribute
        // does not spread to its neighbours.
        flushRun();
        runState_ = group().state;
        runAttachment_ = attachment;
        text_ += AttachmentCharacter;
        runLength_ = 1;
        flushRun();
        afterAttachment_ = true;
    }

    void finishFontEntry()
    {
        // Stores the collected name under its number and resets both for the next entry. An entry
        // lacking a name or a number is dropped, which is also why calling this twice for one
        // entry does no harm.
        std::u16string name = fontEntryName_;
        while (!name.empty() && (name.back() == u' ' || name.back() == u';'))
            name.pop_back();
        while (!name.empty() && name.front() == u' ')
            name.erase(name.begin());
        if (fontEntryNumber_ >= 0 && !name.empty())
            fonts_[fontEntryNumber_] = str::fromUtf16(name);
        fontEntryName_.clear();
        fontEntryNumber_ = -1;
    }

    // Takes the first quoted string after the word HYPERLINK, so HYPERLINK "x" gives x. Other
    // kinds of field, and a missing quote, give an empty string, which means no link.
    static std::string linkOfInstruction(const std::u16string& instruction)
    {
        const std::string text = str::fromUtf16(instruction);
        const size_t word = text.find("HYPERLINK");
        if (word == std::string::npos)
            return {};
        const size_t open = text.find('"', word);
        if (open == std::string::npos)
            return {};
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            return {};
        return text.substr(open + 1, close - open - 1);
    }

    void flushRun()
    {
        // Several callers flush without knowing whether text is waiting; an empty run must not be
        // stored.
        if (runLength_ == 0) {
            runAttachment_ = nullptr;
            return;
        }
        Dict attributes = attributesOf(runState_);
        if (runAttachment_)
            attributes[AttachmentAttributeName] = Value(runAttachment_);
        runs_.emplace_back(runLength_, std::move(attributes));
        runLength_ = 0;
        runAttachment_ = nullptr;
    }

    Ref<Color> colorAt(int index) const
    {
        // Null covers the automatic entry, negative numbers and indexes past the end of the table;
        // callers then leave the attribute out or use their own default.
        if (index <= 0 || size_t(index) >= colors_.size() || colors_[size_t(index)].red < 0)
            return nullptr;
        const Color255& c = colors_[size_t(index)];
        return Color::fromRGB255(c.red, c.green, c.blue);
    }

    // Font and colour numbers are resolved here, when a run is finished, so the document's tables
    // have to come before the text that refers to them.
    Dict attributesOf(const CharacterState& s)
    {
        Dict attributes;
        const double size = s.halfPoints / 2.0;
        Ref<Font> font;
        if (auto it = fonts_.find(s.font); it != fonts_.end())
            font = Font::withName(it->second, size);
        // A number missing from the font table, or a family that cannot be found, falls back to
        // Helvetica and then to the system font. Bold and italic are applied to whichever one was
        // found.
        if (!font)
            font = Font::withName("Helvetica", size);
        if (!font)
            font = Font::systemFont(size);
        if (s.bold)
            font = font->convertToHaveTrait(BoldFontMask);
        if (s.italic)
            font = font->convertToHaveTrait(ItalicFontMask);
        attributes[FontAttributeName] = Value(font);
        if (auto colour = colorAt(s.foreground))
            attributes[ForegroundColorAttributeName] = Value(colour);
        if (auto colour = colorAt(s.background))
            attributes[BackgroundColorAttributeName] = Value(colour);
        if (s.underline)
            attributes[UnderlineStyleAttributeName] = Value(1);
        if (s.strike)
            attributes[StrikethroughStyleAttributeName] = Value(1);
        if (!s.link.empty())
            attributes[LinkAttributeName] = Value(s.link);
        return attributes;
    }

    Ref<AttributedString> build()
    {
        // Assembles the result from the collected parts. Every stored range counts from the start
        // of the undeleted text, so alignments and cells are applied before anything is removed.
        auto text = AttributedString::withRuns(std::move(text_), std::move(runs_));
        for (const auto& p : paragraphs_) {
            auto style = ParagraphStyle::defaultStyle();
            style->alignment = p.alignment;
            text->addAttribute(ParagraphStyleAttributeName, Value(style), Range{p.start, p.length});
        }
        // Comes after the alignments: a cell is named by its paragraph style, and setting an
        // alignment's style afterwards would replace the one holding the block.
        for (const auto& [range, block] : cellRanges_)
            putParagraphsInBlock(*text, range, block);
        // Merged cells' empty paragraphs go last, from the end, so that the
        // ranges before them stay put.
        std::sort(removed_.begin(), removed_.end(), [](Range a, Range b) { return a.location > b.location; });
        for (Range r : removed_)
            text->deleteCharacters(r);
        return text;
    }

    struct Paragraph {
        size_t start;
        size_t length;
        TextAlignment alignment;
    };
    // Limits definitions, not filled cells; see finishTable for the ones beyond it.
    static constexpr size_t kMaxRowCells = 256;
    // Far above any \cellx read; the edges of further cells add a twip
    // each, and INT_MAX is a few gigabytes of "\cell" words away.
    static constexpr int kMaxExtraEdge = INT_MAX / 2;

    bool inTable_ = false;
    RTFRowDef rowDef_;
    RTFCellDef cellDef_;
    // Index of the edge the next border words apply to; 4 means that none has been named.
    int borderEdge_ = 4;
    // Where the text of the cell being read begins; the next \cell or \row measures from here.
    size_t cellStart_ = 0;
    std::vector<Range> rowCells_;
    // The table's finished rows, each definition paired with the text ranges of the cells that
    // were really filled; the two counts may differ until finishTable evens them out.
    std::vector<std::pair<RTFRowDef, std::vector<Range>>> tableRows_;
    std::vector<std::pair<Range, Ref<TextTableBlock>>> cellRanges_;
    std::vector<Range> removed_;

    std::string_view in_;
    size_t pos_ = 0;
    const RichText::Package* package_ = nullptr;
    std::vector<Group> groups_;
    // Opening braces past the depth limit that still wait for their closing ones.
    size_t tooDeep_ = 0;
    bool pendingIgnorable_ = false;
    bool afterAttachment_ = false;
    int skipFallback_ = 0;

    std::map<int, std::string> fonts_;
    int fontEntryNumber_ = -1;
    std::u16string fontEntryName_;
    std::vector<Color255> colors_;
    Color255 pendingColor_;
    bool colorComplete_ = false;
    std::u16string fieldInstruction_;
    std::string graphicName_;
    int graphicWidth_ = 0;
    int graphicHeight_ = 0;

    std::u16string text_;
    std::vector<std::pair<size_t, Dict>> runs_;
    // The state shared by the last runLength_ units of text_, which are not in runs_ yet.
    CharacterState runState_;
    Ref<TextAttachment> runAttachment_;
    size_t runLength_ = 0;
    TextAlignment alignment_ = TextAlignment::Natural;
    size_t paragraphStart_ = 0;
    std::vector<Paragraph> paragraphs_;
};

bool isRTF(std::string_view data)
{
    // Data shorter than five bytes gives a shorter piece, which simply compares unequal.
    return data.substr(0, 5) == "{\\rtf";
}

// ---- Writing ---------------------------------------------------------------

struct RunStyle {
    std::string family;
    double size = kDefaultFontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    Ref<Color> foreground;
    Ref<Color> background;
    std::string link;
    Ref<TextAttachment> attachment;
    TextAlignment alignment = TextAlignment::Natural;
};

// Reduces an attribute dictionary to what the RTF and HTML writers can express. Missing attributes
// leave the defaults, so the family is empty and the size 12 when there is no font.
RunStyle styleOf(const Dict& attributes)
{
    RunStyle style;
    const Ref<Font> font = valueFor(attributes, FontAttributeName).objectAs<Font>();
    if (font) {
        style.family = font->familyName();
        style.size = font->pointSize();
        style.bold = font->isBold();
        style.italic = font->isItalic();
    }
    style.underline = valueFor(attributes, UnderlineStyleAttributeName).toInt64() != 0;
    style.strike = valueFor(attributes, StrikethroughStyleAttributeName).toInt64() != 0;
    style.foreground = valueFor(attributes, ForegroundColorAttributeName).objectAs<Color>();
    style.background = valueFor(attributes, BackgroundColorAttributeName).objectAs<Color>();
    const Value& link = valueFor(attributes, LinkAttributeName);
    // A link may be a string or an object; an object is written by its description, and a null one
    // counts as no link.
    style.link = link.isString() ? link.stringValue() : link.isObject() && link.objectValue() ? link.objectValue()->description() : "";
    style.attachment = valueFor(attributes, AttachmentAttributeName).objectAs<TextAttachment>();
    if (auto paragraph = valueFor(attributes, ParagraphStyleAttributeName).objectAs<ParagraphStyle>())
        style.alignment = paragraph->alignment;
    return style;
}

struct RGB255 {
    int red, green, blue;
    bool operator<(const RGB255& o) const { return std::tie(red, green, blue) < std::tie(o.red, o.green, o.blue); }
    bool operator==(const RGB255&) const = default;
};

RGB255 rgbOf(const Color& colour)
{
    auto c = colour.components();
    // Clamping comes first so that components outside 0 to 1 still give a valid byte; 0.5 becomes
    // 127.5 and rounds to 128.
    auto to255 = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {to255(c.red), to255(c.green), to255(c.blue)};
}

// Families and colours in order of first use.
template <class T>
int indexIn(std::vector<T>& list, const T& item)
{
    // Returns the position of the item, adding it at the end if it is new. Positions handed out
    // earlier stay valid because nothing is removed or reordered.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        return int(it - list.begin());
    list.push_back(item);
    return int(list.size() - 1);
}

void escapeRTF(std::string& out, char16_t c)
{
    if (c == u'\\' || c == u'{' || c == u'}') {
        out += '\\';
        out += char(c);
    } else if (c == u'\n') {
        out += "\\par\n";
    } else if (c == u'\t') {
        out += "\\tab ";
    } else if (c == 0x2028) {
        out += "\\line ";
    } else if (c >= 0x20 && c < 0x7F) {
        out += char(c);
    } else {
        const int n = c > 0x7FFF ? int(c) - 65536 : int(c);
        out += "\\u" + std::to_string(n) + " ";
    }
}

struct Segment {
    Range range;
    RunStyle style;
};

std::vector<Segment> segmentsOf(const AttributedString& text, Range range)
{
    std::vector<Segment> segments;
    // The range may run past the text and is cut to it; one that starts at or after the end gives
    // no segments.
    const size_t end = std::min(range.end(), text.length());
    if (range.location >= end)
        return segments;
    text.enumerateAttributes(Range{range.location, end - range.location}, [&](const Dict& attributes, Range r, bool&) {
        segments.push_back({r, styleOf(attributes)});
    });
    return segments;
}

std::string attachmentFileName(const TextAttachment& attachment, std::set<std::string>& used)
{
    std::string base = attachment.fileName();
    // Only a plain name can be a file of the package.
    if (base == kRTFDText || !RichText::isPackageFileName(base) || base.find_first_of("{}") != std::string::npos)
        base = "Attachment";
    // Braces were ruled out above because readGraphicName stops at them, which would cut the name
    // short on reading.
    std::string name = base;
    // Counts up until the name is free, placing the number before the extension: a second "a.png"
    // becomes "a 2.png". A name whose only dot comes first has no extension to keep, so ".x"
    // becomes ".x 2".
    for (int n = 2; used.count(name); ++n) {
        const size_t dot = base.rfind('.');
        name = dot == std::string::npos || dot == 0
                   ? base + " " + std::to_string(n)
                   : base.substr(0, dot) + " " + std::to_string(n) + base.substr(dot);
    }
    used.insert(name);
    return name;
}

bool rtfIsLineBreak(char16_t u)
{
    return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}

// A table's cells in text order: consecutive paragraphs sharing a block.
struct TableCellText {
    Ref<TextTableBlock> block;
    Range range;
};

// The tables of range, each as its cells within range.
std::vector<std::vector<TableCellText>> tablesOf(const AttributedString& text, Range range)
{
    // Walks the range paragraph by paragraph and groups neighbouring ones by table and by cell. A
    // table is added together with its first cell, so no list in the result is empty, and callers
    // rely on that when they take front().
    std::vector<std::vector<TableCellText>> tables;
    const auto& units = text.utf16();
    const size_t end = std::min(range.end(), units.size());
    size_t start = range.location;
    TextTable* current = nullptr;
    while (start < end) {
        size_t stop = start;
        while (stop < end && !rtfIsLineBreak(units[stop]))
            ++stop;
        // CR LF counts as one break, so the next paragraph does not start between the two.
        if (stop < end)
            stop += (units[stop] == '\r' && stop + 1 < end && units[stop + 1] == '\n') ? 2 : 1;
        auto style = text.attributeAt(ParagraphStyleAttributeName, start).objectAs<ParagraphStyle>();
        TextTableBlock* cell = tableBlockOf(style.get());
        if (!cell) {
            // Ordinary text between two stretches of one table splits it in two, since markup for
            // a single table could not hold that text.
            current = nullptr;
        } else {
            if (cell->table().get() != current)
                tables.emplace_back();
            current = cell->table().get();
            auto& cells = tables.back();
            // Further paragraphs of the same block lengthen its cell, so a cell with three
            // paragraphs is one entry.
            if (!cells.empty() && cells.back().block.get() == cell && cells.back().range.end() == start)
                cells.back().range.length = stop - cells.back().range.location;
            else
                cells.push_back({refOf(cell), Range{start, stop - start}});
        }
        start = stop;
    }
    return tables;
}

// RTF around a table's cells: before[i] goes before the paragraph starting
// at i (a row's definition, placeholders of cells merged from above),
// cellEnd[i] replaces the line break at i that ends a cell.
struct RTFTablePlan {
    // Keyed by text position, so writeRTF can look the markup up as it reaches each segment.
    std::map<size_t, std::string> before;
    std::map<size_t, std::string> cellEnd;
    std::set<size_t> inTable;  // paragraph starts inside tables
};

constexpr RectEdge kRTFEdges[] = {RectEdge::MinX, RectEdge::MinY, RectEdge::MaxX, RectEdge::MaxY};
constexpr const char* kRTFEdgeNames[] = {"l", "t", "r", "b"};

int toTwips(double points)
{
    // 6336 points are 126720 twips, the same limit the reader applies to widths.
    return int(std::lround(std::clamp(points, 0.0, 6336.0) * 20));
}

// Adds the colours of borders and backgrounds to the list it is given, so it has to run before the
// colour table is written.
RTFTablePlan planTables(const AttributedString& text, Range range, std::vector<RGB255>& colours)
{
    RTFTablePlan plan;
    const auto& units = text.utf16();
    for (const auto& cells : tablesOf(text, range)) {
        const TextTable& table = *cells.front().block->table();
        // Column widths: a single-column cell's absolute width, else an inch.
        size_t columns = std::max<size_t>(1, std::min<size_t>(table.numberOfColumns(), 256));
        for (const auto& c : cells)
            columns = std::max(columns, std::min<size_t>(c.block->startingColumn(), 255) + std::min<size_t>(c.block->columnSpan(), 256));
        // At most 256 columns, whatever the blocks claim, which matches the number of cell
        // definitions the reader keeps per row.
        columns = std::min<size_t>(columns, 256);
        std::vector<int> width(columns, 0);
        for (const auto& c : cells) {
            const size_t k = std::min<size_t>(c.block->startingColumn(), columns - 1);
            // The first cell that fits one column and has a width in points sets it; later ones do
            // not change it.
            if (c.block->columnSpan() == 1 && width[k] == 0 && c.block->contentWidth() > 0 &&
                c.block->contentWidthValueType() == TextBlockValueType::Absolute)
                width[k] = toTwips(c.block->contentWidth());
        }
        // right[k] is the left edge of column k and right[k + 1] its right edge. A column of 100
        // points followed by one without a width gives 0, 2000 and 3440.
        std::vector<int> right(columns + 1, 0);
        for (size_t k = 0; k < columns; ++k)
            right[k + 1] = right[k] + (width[k] ? width[k] : 1440);

        // The columns a cell covers, at least one.
        auto columnsOf = [&](const TextTableBlock* block) {
            // Clamping both ends keeps the indexes into right valid even for a block that lies
            // beyond the last column.
            const size_t c0 = std::min<size_t>(block->startingColumn(), columns - 1);
            const size_t c1 = std::min(columns, c0 + std::min<size_t>(block->columnSpan(), columns));
            return std::pair<size_t, size_t>(c0, std::max(c1, c0 + 1));
        };
        // A cell's definition. Where it starts, a cell of several columns is
        // its first column merged with the others (\clmrg cells that its
        // text is followed by), so that every column it covers keeps its
        // edge even where no other cell ends there; below, a placeholder
        // spans them all, as a cell merged from above joins only a cell of
        // the same columns.
        auto cellDefinition = [&](const TextTableBlock* block, bool verticalMerged) {
            std::string out;
            const auto [c0, c1] = columnsOf(block);
            if (verticalMerged)
                return "\\clvmrg\\cellx" + std::to_string(right[c1]);
            if (block->rowSpan() > 1)
                out += "\\clvmgf";
            if (c1 - c0 > 1)
                out += "\\clmgf";
            // RTF has no baseline alignment among these words, so the fourth value is written as
            // top.
            static const char* const kVertical[] = {"\\clvertalt", "\\clvertalc", "\\clvertalb", "\\clvertalt"};
            out += kVertical[std::clamp(int(block->verticalAlignment()), 0, 3)];
            for (int e = 0; e < 4; ++e) {
                const double w = block->widthForLayer(TextBlockLayer::Border, kRTFEdges[e]);
                const auto& colour = block->borderColorForEdge(kRTFEdges[e]);
                // A border needs both a width and a colour to be written.
                if (w <= 0 || !colour)
                    continue;
                // Colour numbers are one higher than list positions, because entry 0 of the table
                // is the automatic colour.
                out += std::string("\\clbrdr") + kRTFEdgeNames[e] + "\\brdrs\\brdrw" + std::to_string(toTwips(w)) +
                       "\\brdrcf" + std::to_string(indexIn(colours, rgbOf(*colour)) + 1);
            }
            if (block->backgroundColor())
                out += "\\clcbpat" + std::to_string(indexIn(colours, rgbOf(*block->backgroundColor())) + 1);
            for (int e = 0; e < 4; ++e) {
                const double w = block->widthForLayer(TextBlockLayer::Padding, kRTFEdges[e]);
                if (w > 0)
                    out += std::string("\\clpad") + kRTFEdgeNames[e] + std::to_string(toTwips(w)) + "\\clpadf" +
                           kRTFEdgeNames[e] + "3";
            }
            // Points are written as type 3 and percentages as type 2 in fiftieths, so 50 becomes
            // 2500. A cell without a width says type 1 outright; left unsaid, the reader would
            // work out a fixed width from the edges.
            const double w = block->contentWidth();
            if (w > 0 && block->contentWidthValueType() == TextBlockValueType::Absolute)
                out += "\\clwWidth" + std::to_string(toTwips(w)) + "\\clftsWidth3";
            else if (w > 0)
                out += "\\clwWidth" + std::to_string(int(std::lround(std::min(w, 100.0) * 50))) + "\\clftsWidth2";
            else
                out += "\\clftsWidth1";
            // Ends the first column, then gives each further column a merged cell of its own.
            // planTables adds one empty \cell for each of these, as definitions and cells must
            // match in number.
            out += "\\cellx" + std::to_string(right[c0 + 1]);
            for (size_t c = c0 + 1; c < c1; ++c)
                out += "\\clmrg\\cellx" + std::to_string(right[c + 1]);
            return out;
        };

        // Rows in text order: a row ends where the next cell names another row.
        std::vector<std::vector<size_t>> rows;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i == 0 || cells[i].block->startingRow() != cells[i - 1].block->startingRow())
                rows.emplace_back();
            rows.back().push_back(i);
        }
        // Cells spanning into a row from above stand in it as merged
        // placeholders (spans as long as the HTML writer's at most).
        struct Entry {
            size_t column;
            const TextTableBlock* block;
            size_t cell;  // NotFound: a placeholder
        };
        auto placeholdersIn = [&](size_t rowNumber, std::vector<Entry>& entries) {
            for (const auto& c : cells) {
                const auto* b = c.block.get();
                // A cell starting in row 2 with a span of 3 stands in rows 3 and 4: the distances
                // 1 and 2 are below 3, while row 5 is not reached.
                if (b->startingRow() < rowNumber && rowNumber - b->startingRow() < std::min<size_t>(b->rowSpan(), 1000))
                    entries.push_back({b->startingColumn(), b, NotFound});
            }
            // Sorting by column puts the placeholders between the real cells where they belong;
            // cells in the same column keep their order.
            std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.column < b.column; });
        };
        auto rowDefinition = [&](const std::vector<Entry>& entries, const TextTableBlock& marginCell) {
            // A row starting right of the first column keeps its place.
            const size_t c0 = std::min<size_t>(entries.front().column, columns - 1);
            std::string definition = "\\trowd\\trgaph0\\trleft" + std::to_string(right[c0]);
            if (table.layoutAlgorithm() == TextTableLayoutAlgorithm::Automatic)
                definition += "\\trautofit1";
            if (!table.collapsesBorders()) {
                // The left margin of one cell is written for all four sides, as the reader keeps a
                // single spacing per row.
                const double margin = marginCell.widthForLayer(TextBlockLayer::Margin, RectEdge::MinX);
                for (const char* e : kRTFEdgeNames)
                    definition += std::string("\\trspd") + e + std::to_string(toTwips(margin)) + "\\trspdf" + e + "3";
            }
            if (table.contentWidth() > 0 && table.contentWidthValueType() == TextBlockValueType::Absolute)
                definition += "\\trwWidth" + std::to_string(toTwips(table.contentWidth())) + "\\trftsWidth3";
            else if (table.contentWidth() > 0)
                definition += "\\trwWidth" + std::to_string(int(std::lround(std::min(table.contentWidth(), 100.0) * 50))) +
                              "\\trftsWidth2";
            for (const Entry& e : entries)
                definition += cellDefinition(e.block, e.cell == NotFound);
            return definition + "\n";
        };
        for (size_t k = 0; k < rows.size(); ++k) {
            const auto& row = rows[k];
            const size_t rowNumber = cells[row.front()].block->startingRow();
            std::vector<Entry> entries;
            for (size_t i : row)
                entries.push_back({cells[i].block->startingColumn(), cells[i].block.get(), i});
            placeholdersIn(rowNumber, entries);
            const std::string definition = rowDefinition(entries, *cells[row.front()].block);
            // Placeholders go before the real cell after them, or after the row's last cell.
            std::string pending;
            bool first = true;
            size_t lastCellEnd = NotFound;
            for (const Entry& e : entries) {
                if (e.cell == NotFound) {
                    pending += "\\pard\\intbl\\cell ";
                    continue;
                }
                const Range r = cells[e.cell].range;
                std::string& before = plan.before[r.location];
                // The definition has to come before the row's first text, ahead of placeholders
                // that stand left of it.
                if (first)
                    before += definition;
                before += pending;
                pending.clear();
                first = false;
                for (size_t i = r.location; i < r.end();) {
                    // Marks each paragraph of the cell, since \pard leaves the table and writeRTF
                    // must follow it with \intbl every time.
                    plan.inTable.insert(i);
                    while (i < r.end() && !rtfIsLineBreak(units[i]))
                        ++i;
                    if (i < r.end())
                        i += (units[i] == '\r' && i + 1 < r.end() && units[i + 1] == '\n') ? 2 : 1;
                }
                // The position of the cell's last unit, normally its line break, whose place the
                // \cell takes.
                lastCellEnd = r.end() - 1;
                plan.cellEnd[lastCellEnd] = "\\cell ";
                const auto [c0, c1] = columnsOf(e.block);
                // Empty cells matching the \clmrg definitions of a cell that covers several
                // columns.
                for (size_t c = c0 + 1; c < c1; ++c)
                    plan.cellEnd[lastCellEnd] += "\\pard\\intbl\\cell ";
            }
            std::string& rowEnd = plan.cellEnd[lastCellEnd];
            // Placeholders to the right of the last real cell have no cell after them to go
            // before, so they are written here, ahead of the row's end.
            rowEnd += pending + "\\row\n";
            // Rows before the next cell's that only cells from above reach:
            // each a row of placeholders, so that the spans keep their length
            // and the rows below their numbers.
            size_t reach = rowNumber + 1;
            for (const auto& c : cells) {
                if (c.block->startingRow() <= rowNumber)
                    reach = std::max(reach, c.block->startingRow() + std::min<size_t>(c.block->rowSpan(), 1000));
            }
            // If row 0 holds a cell spanning three rows and the next text is in row 2, reach is 3
            // but until is 2, so only row 1 is filled in. After the last row with text the whole
            // reach is written.
            const size_t until = k + 1 < rows.size() ? std::min(reach, cells[rows[k + 1].front()].block->startingRow()) : reach;
            for (size_t covered = rowNumber + 1; covered < until; ++covered) {
                std::vector<Entry> reaching;
                placeholdersIn(covered, reaching);
                if (reaching.empty())
                    continue;
                rowEnd += rowDefinition(reaching, *reaching.front().block);
                for (size_t n = 0; n < reaching.size(); ++n)
                    rowEnd += "\\pard\\intbl\\cell ";
                rowEnd += "\\row\n";
            }
        }
    }
    return plan;
}

// Writes the header, the font and colour tables, then one braced group per segment. A null package
// means plain RTF; otherwise the contents of attachments are stored in it as their names are
// written.
std::string writeRTF(const AttributedString& text, Range range, RichText::Package* package)
{
    // Segments end at every paragraph's end, so that each paragraph opens
    // with its own \pard (and a table's cells with their row's definition).
    std::vector<Segment> segments;
    {
        const auto& all = text.utf16();
        for (auto& s : segmentsOf(text, range)) {
            size_t from = s.range.location;
            for (size_t i = s.range.location; i < s.range.end(); ++i) {
                // A run covering "ab\ncd" is cut into the pieces at 0 with length 3 and at 3 with
                // length 2, so the line break stays with the paragraph it ends.
                if (all[i] == u'\n' || i + 1 == s.range.end()) {
                    segments.push_back({Range{from, i + 1 - from}, s.style});
                    from = i + 1;
                }
            }
        }
    }
    // Fonts and colours are gathered before anything is written, because their tables come first
    // in the file. The lookups in the body must then find what is listed here; an addition made
    // there would miss the table. Helvetica is font 0, which \deff0 and segments without a family
    // use.
    std::vector<std::string> families{"Helvetica"};
    std::vector<RGB255> colours;
    for (const auto& s : segments) {
        if (!s.style.family.empty())
            indexIn(families, s.style.family);
        if (s.style.foreground)
            indexIn(colours, rgbOf(*s.style.foreground));
        if (s.style.background)
            indexIn(colours, rgbOf(*s.style.background));
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0\n{\\fonttbl";
    for (size_t i = 0; i < families.size(); ++i) {
        out += "\\f" + std::to_string(i) + "\\fnil ";
        for (char16_t c : str::toUtf16(families[i]))
            escapeRTF(out, c);
        out += ";";
    }
    // Made before the colour table below, which must include the colours that cells add.
    const RTFTablePlan plan = planTables(text, range, colours);
    // The lone semicolon is the automatic entry, so the first listed colour answers to \cf1.
    out += "}\n{\\colortbl;";
    for (const auto& c : colours)
        out += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
               std::to_string(c.blue) + ";";
    out += "}\n";
    std::set<std::string> usedNames;
    TextAlignment alignment = TextAlignment::Natural;
    bool atParagraphStart = true;
    const auto& units = text.utf16();
    for (const auto& s : segments) {
        const RunStyle& st = s.style;
        // Paragraph words go outside the segment's group. They are repeated when the alignment
        // changes inside a paragraph, but a row's definition is written only at a paragraph's
        // start.
        if (atParagraphStart || st.alignment != alignment) {
            static const char* const kAlign[] = {"\\ql", "\\qr", "\\qc", "\\qj", ""};
            if (auto it = plan.before.find(s.range.location); atParagraphStart && it != plan.before.end())
                out += it->second;
            out += "\\pard";
            if (plan.inTable.count(s.range.location))
                out += "\\intbl";
            out += kAlign[std::clamp(int(st.alignment), 0, 4)];
            out += " ";
            alignment = st.alignment;
            atParagraphStart = false;
        }
        // A cell's last line break is the cell's end, written after the group.
        const auto cellEnd = plan.cellEnd.find(s.range.end() - 1);
        const bool endsCell = cellEnd != plan.cellEnd.end() && units[s.range.end() - 1] == u'\n';
        // Braces around each segment undo its formatting at the end, so the next one starts plain
        // and need not switch anything off.
        std::string group = "{";
        if (!st.link.empty()) {
            group += "\\field{\\*\\fldinst{HYPERLINK \"";
            // A double quote would end the address early when linkOfInstruction looks for the
            // closing one, so it is written as an apostrophe.
            for (char16_t c : str::toUtf16(st.link))
                escapeRTF(group, c == u'"' ? u'\'' : c);
            group += "\"}}{\\fldrslt{";
        }
        group += "\\f" + std::to_string(st.family.empty() ? 0 : indexIn(families, st.family));
        group += "\\fs" + std::to_string(int(std::lround(st.size * 2)));
        if (st.bold)
            group += "\\b";
        if (st.italic)
            group += "\\i";
        if (st.underline)
            group += "\\ul";
        if (st.strike)
            group += "\\strike";
        if (st.foreground)
            group += "\\cf" + std::to_string(indexIn(colours, rgbOf(*st.foreground)) + 1);
        if (st.background)
            group += "\\cb" + std::to_string(indexIn(colours, rgbOf(*st.background)) + 1);
        group += " ";
        for (size_t i = s.range.location; i < s.range.end(); ++i) {
            const char16_t c = units[i];
            // The break itself is left out because \cell takes its place, but the next segment
            // still opens a new paragraph.
            if (endsCell && i + 1 == s.range.end()) {
                atParagraphStart = true;
                continue;
            }
            if (c == AttachmentCharacter && st.attachment) {
                if (!package)
                    continue;  // plain RTF has no attachments
                // Names already used are changed by a number, so two attachments with the same
                // file name do not overwrite each other in the package.
                const std::string name = attachmentFileName(*st.attachment, usedNames);
                (*package)[name] = st.attachment->fileContents();
                const Rect bounds = st.attachment->bounds();
                group += "{{\\NeXTGraphic " + name;
                if (bounds.size.width > 0 && bounds.size.height > 0)
                    group += " \\width" + std::to_string(std::lround(bounds.size.width * 20)) + " \\height" +
                             std::to_string(std::lround(bounds.size.height * 20));
                // The \'ac is the character that stands for the picture; RTFReader drops it after
                // the attachment, so it does not turn into text.
                group += "}\\'ac}";
                continue;
            }
            escapeRTF(group, c);
            if (c == u'\n')
                atParagraphStart = true;
        }
        // Closes the inner group and the \fldrslt group; the brace after it closes the segment,
        // which is also the field.
        if (!st.link.empty())
            group += "}}";
        group += "}";
        out += group;
        // Written after the closing brace, so that \cell and any following row definition do not
        // fall inside the run's formatting or its link.
        if (endsCell)
            out += cellEnd->second;
    }
    out += "}";
    return out;
}

void appendLE32(Data& out, uint32_t n)
{
    // Lowest byte first, whatever the machine's own order: 258 is written as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(n >> (8 * i)));
}

// ---- HTML ------------------------------------------------------------------

void escapeHTML(std::string& out, std::string_view text)
{
    // Goes through the text once, so the ampersands it writes are not escaped again. Quotes are
    // covered too, which lets the result stand inside an attribute. Bytes from 0x80 up pass
    // unchanged and UTF-8 sequences stay whole.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Control characters as references, so that no parser drops them.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                out += "&#" + std::to_string(int(c)) + ";";
            else
                out += c;
        }
    }
}

std::string cssColour(const Color& colour)
{
    const RGB255 c = rgbOf(colour);
    // A hash, six digits and the end mark fill it exactly; rgbOf keeps each component within two
    // hex digits.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.red, c.green, c.blue);
    return buffer;
}

} // namespace

// Returns null, with the reason in error if that is given, only when the opening \rtf is missing.
// Damage further on yields whatever text could be read.
Ref<AttributedString> RichText::fromRTF(std::string_view rtf, std::string* error)
{
    if (!isRTF(rtf)) {
        if (error)
            *error = "the data is not RTF: it does not begin with {\\rtf";
        return nullptr;
    }
    return RTFReader(rtf).read(nullptr);
}

std::string RichText::toRTF(const AttributedString& text, Range range)
{
    // Without a package to hold them, attachments are left out of the text.
    return writeRTF(text, range, nullptr);
}

Ref<AttributedString> RichText::fromRTFD(const Package& package, std::string* error)
{
    const auto it = package.find(kRTFDText);
    if (it == package.end()) {
        if (error)
            *error = "the package has no TXT.rtf";
        return nullptr;
    }
    // A view of the package's own bytes, not a copy; the package stays put while read runs, which
    // also takes attachments from it.
    const std::string_view rtf(reinterpret_cast<const char*>(it->second.data()), it->second.size());
    if (!isRTF(rtf)) {
        if (error)
            *error = "the package's TXT.rtf is not RTF";
        return nullptr;
    }
    return RTFReader(rtf).read(&package);
}

RichText::Package RichText::toRTFD(const AttributedString& text, Range range)
{
    Package package;
    // Fills the package with the attachments as it writes; the finished text is added to them
    // afterwards.
    const std::string rtf = writeRTF(text, range, &package);
    package[std::string(kRTFDText)] = Data(rtf.begin(), rtf.end());
    return package;
}

Data RichText::flatten(const Package& package)
{
    // Layout: the mark, the number of files, then for each file its name's length, the name, the
    // length of the contents and the contents. A package with one file "a" of three bytes takes 5
    // + 4 + 4 + 1 + 4 + 3 = 21 bytes.
    Data out(kFlatMagic.begin(), kFlatMagic.end());
    appendLE32(out, uint32_t(package.size()));
    for (const auto& [name, contents] : package) {
        appendLE32(out, uint32_t(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        appendLE32(out, uint32_t(contents.size()));
        out.insert(out.end(), contents.begin(), contents.end());
    }
    return out;
}

// Reads what flatten writes and returns either the complete package or nothing. On failure the
// reason goes to error, which may be null.
std::optional<RichText::Package> RichText::unflatten(const Data& data, std::string* error)
{
    auto fail = [error](std::string reason) -> std::optional<Package> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    size_t pos = 0;
    auto read32 = [&](uint32_t& n) {
        // pos does not pass the end, so the subtraction cannot wrap. Comparing pos plus a length
        // with the size instead could overflow for a large length.
        if (data.size() - pos < 4)
            return false;
        n = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 |
            uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return true;
    };
    if (data.size() < kFlatMagic.size() || !std::equal(kFlatMagic.begin(), kFlatMagic.end(), data.begin()))
        return fail("not a flat RTFD package");
    pos = kFlatMagic.size();
    uint32_t count = 0;
    if (!read32(count))
        return fail("the package ends before its file count");
    Package package;
    // The count is not used to reserve memory: a false, huge one just fails at the first file that
    // is not there.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0;
        // The length is compared with the bytes that are left before the name is copied, so the
        // copy stays within the data.
        if (!read32(nameLength) || data.size() - pos < nameLength)
            return fail("the package ends inside file " + std::to_string(i + 1) + "'s name");
        std::string name(data.begin() + ptrdiff_t(pos), data.begin() + ptrdiff_t(pos + nameLength));
        pos += nameLength;
        uint32_t length = 0;
        if (!read32(length) || data.size() - pos < length)
            return fail("the package ends inside file " + std::to_string(i + 1));
        if (name.empty() || package.count(name))
            return fail("the package names a file twice or with no name");
        if (!isPackageFileName(name))
            return fail("the package names a file outside itself: " + name);
        package[name] = Data(data.begin() + ptrdiff_t(pos), data.begin() + ptrdiff_t(pos + length));
        pos += length;
    }
    // Leftover bytes mean that the count and the contents disagree, so the data is refused rather
    // than partly used.
    if (pos != data.size())
        return fail("the package has bytes after its last file");
    return package;
}

namespace {

std::string cssPoints(double points)
{
    // One point becomes one CSS pixel, rounded to hundredths: 0.333 is written as 0.33px.
    return str::fromDouble(std::round(points * 100) / 100) + "px";
}

std::string cssMeasure(const TextBlock::Measure& m)
{
    return m.type == TextBlockValueType::Percentage ? str::fromDouble(m.value) + "%" : cssPoints(m.value);
}

// A cell's box as inline style.
std::string cellCSS(const TextTableBlock& block)
{
    static constexpr std::pair<const char*, RectEdge> kEdges[] = {
        {"left", RectEdge::MinX}, {"top", RectEdge::MinY}, {"right", RectEdge::MaxX}, {"bottom", RectEdge::MaxY}};
    static const char* const kVertical[] = {"top", "middle", "bottom", "baseline"};
    // The names follow the numeric order of the alignments; clamping keeps an unexpected value
    // inside the array.
    std::string css = std::string("vertical-align:") + kVertical[std::clamp(int(block.verticalAlignment()), 0, 3)];
    if (block.contentWidth() > 0)
        css += ";width:" + cssMeasure(block.measure(TextBlockDimension::Width));
    if (block.backgroundColor())
        css += ";background-color:" + cssColour(*block.backgroundColor());
    for (const auto& [name, edge] : kEdges) {
        const double border = block.widthForLayer(TextBlockLayer::Border, edge);
        const auto& colour = block.borderColorForEdge(edge);
        // As in the RTF writer, an edge without a colour gets no border.
        if (border > 0 && colour)
            css += std::string(";border-") + name + ":" + cssPoints(border) + " solid " + cssColour(*colour);
        if (const double padding = block.widthForLayer(TextBlockLayer::Padding, edge); padding > 0)
            css += std::string(";padding-") + name + ":" + cssPoints(padding);
        if (const double margin = block.widthForLayer(TextBlockLayer::Margin, edge); margin > 0)
            css += std::string(";margin-") + name + ":" + cssPoints(margin);
    }
    return css;
}

} // namespace

std::string RichText::toHTML(const AttributedString& text, Range range)
{
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n";
    const auto& units = text.utf16();
    // Table markup around the paragraphs of cells: opened before a cell's
    // first paragraph, closed after its last.
    std::map<size_t, std::string> before;
    // Keyed by the position just past a cell, which is also where the next cell begins. Closing a
    // paragraph writes this before opening the next one writes its part, so one cell's end tag
    // comes before its neighbour's start tag.
    std::map<size_t, std::string> after;
    for (const auto& cells : tablesOf(text, range)) {
        const TextTable& table = *cells.front().block->table();
        std::string open = std::string("<table style=\"border-collapse:") +
                           (table.collapsesBorders() ? "collapse" : "separate") + ";border-spacing:0;table-layout:" +
                           (table.layoutAlgorithm() == TextTableLayoutAlgorithm::Fixed ? "fixed" : "auto") +
                           ";empty-cells:" + (table.hidesEmptyCells() ? "hide" : "show");
        if (table.contentWidth() > 0)
            open += ";width:" + cssMeasure(table.measure(TextBlockDimension::Width));
        open += "\">\n";
        for (size_t i = 0; i < cells.size(); ++i) {
            const TextTableBlock& block = *cells[i].block;
            // Rows follow from changes of the row number between neighbouring cells; nothing is
            // written for rows that hold only cells spanning from above.
            const bool rowStarts = i == 0 || block.startingRow() != cells[i - 1].block->startingRow();
            const bool rowEnds = i + 1 == cells.size() || cells[i + 1].block->startingRow() != block.startingRow();
            std::string& b = before[cells[i].range.location];
            if (i == 0)
                b += open;
            if (rowStarts)
                b += "<tr>";
            b += "<td";
            if (block.columnSpan() > 1)
                b += " colspan=\"" + std::to_string(std::min<size_t>(block.columnSpan(), 1000)) + "\"";
            if (block.rowSpan() > 1)
                b += " rowspan=\"" + std::to_string(std::min<size_t>(block.rowSpan(), 1000)) + "\"";
            b += " style=\"" + cellCSS(block) + "\">";
            std::string& a = after[cells[i].range.end()];
            a += "</td>";
            if (rowEnds)
                a += "</tr>\n";
            if (i + 1 == cells.size())
                a += "</table>\n";
        }
    }
    const size_t end = std::min(range.end(), units.size());
    // A paragraph may run over several segments, so whether one is open is remembered across them.
    // Its alignment comes from the segment it starts in.
    bool open = false;
    auto openParagraph = [&](size_t at, TextAlignment alignment) {
        if (auto it = before.find(at); it != before.end())
            out += it->second;
        // Spaces are the text's own: kept as they are.
        out += "<p style=\"margin:0;white-space:pre-wrap";
        static const char* const kAlign[] = {"left", "right", "center", "justify"};
        if (alignment != TextAlignment::Natural)
            out += std::string(";text-align:") + kAlign[std::clamp(int(alignment), 0, 3)];
        out += "\">";
        open = true;
    };
    auto closeParagraph = [&](size_t next) {
        out += "</p>\n";
        open = false;
        if (auto it = after.find(next); it != after.end())
            out += it->second;
    };
    for (const auto& s : segmentsOf(text, range)) {
        const RunStyle& st = s.style;
        size_t i = s.range.location;
        while (i < s.range.end()) {
            if (!open)
                openParagraph(i, st.alignment);
            size_t j = i;
            while (j < s.range.end() && units[j] != u'\n')
                ++j;
            std::u16string piece(units.begin() + ptrdiff_t(i), units.begin() + ptrdiff_t(j));
            // HTML output carries no attachments, so their placeholder characters are taken out; a
            // piece made up of nothing else writes no span.
            piece.erase(std::remove(piece.begin(), piece.end(), AttachmentCharacter), piece.end());
            if (!piece.empty()) {
                std::string css = "font-size:" + str::fromDouble(st.size) + "px";
                if (!st.family.empty()) {
                    std::string family;
                    escapeHTML(family, st.family);
                    // The quotes around the family are written as references because the whole
                    // style stands in an attribute, and a family name may itself contain quotes.
                    css = "font-family:&#39;" + family + "&#39;;" + css;
                }
                if (st.bold)
                    css += ";font-weight:bold";
                if (st.italic)
                    css += ";font-style:italic";
                // Both lines go into one property; in two separate declarations the later would
                // cancel the earlier.
                if (st.underline || st.strike)
                    css += std::string(";text-decoration:") + (st.underline ? "underline" : "") +
                           (st.underline && st.strike ? " " : "") + (st.strike ? "line-through" : "");
                if (st.foreground)
                    css += ";color:" + cssColour(*st.foreground);
                if (st.background)
                    css += ";background-color:" + cssColour(*st.background);
                std::string body;
                escapeHTML(body, str::fromUtf16(piece));
                // These three bytes are U+2028 in UTF-8, a line break within a paragraph. They are
                // replaced after escaping, or the tag itself would be escaped.
                for (size_t k = 0; (k = body.find("\xE2\x80\xA8", k)) != std::string::npos;)
                    body.replace(k, 3, "<br>");
                std::string span = "<span style=\"" + css + "\">" + body + "</span>";
                if (!st.link.empty()) {
                    std::string href;
                    escapeHTML(href, st.link);
                    span = "<a href=\"" + href + "\">" + span + "</a>";
                }
                out += span;
            }
            // Stepping past the break first gives the position under which the end of a cell is
            // stored, so closeParagraph finds its closing tags.
            if (j < s.range.end()) {
                ++j;
                closeParagraph(j);
            }
            i = j;
        }
    }
    // The text ended without a line break. A table cell cut off by the range ends at the same
    // position, so its tags are closed here too.
    if (open)
        closeParagraph(end);
    else if (end > range.location && units[end - 1] == u'\n' && !after.count(end))
        out += "<p style=\"margin:0\"></p>\n";  // the empty paragraph after a last line break
    out += "</body>\n</html>\n";
    return out;
}

} // namespace ns
