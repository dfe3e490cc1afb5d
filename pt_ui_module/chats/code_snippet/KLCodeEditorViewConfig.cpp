// KLCodeEditorView's configuration of the editor from the shared property
// store, run on every language change: lexer, keywords, sub-styles, the
// caret, selection, margin, scrolling and indentation settings, the styles
// and the code page. Every setting is keyed by the current extension
// (codeTypeExtension, ".cpp") or by the lexer found for it (codeLanguage).
// The store is read in place through its pointer, never copied: a change
// costs its look-ups only.
#include "chats/code_snippet/KLCodeEditorView.h"

#include "chats/code_snippet/CodeEditorMessages.h"
#include "chats/code_snippet/KLCodeBackColorView.h"
#include "chats/code_snippet/PropSetFile.h"
#include "chats/code_snippet/StyleDefinition.h"

#include "ns/Color.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr int64_t kDefaultStyle = 32;
constexpr int64_t kLineNumberStyle = 33;
constexpr int64_t kLexerNone = 1;
constexpr int64_t kCodePageUtf8 = 65001;
constexpr int64_t kModChangeFold = 0x8;
// Insertions, deletions, the last step of an undo or redo and the check
// before an insertion, which the size limit works from.
constexpr int64_t kModEditMask = 0x100103;
constexpr uint32_t kDefaultSelectionBack = 0xC0C0C0;
// The editor takes colours with red in the low byte, so 0xDADAFF is red 0xFF, green 0xDA and blue
// 0xDA: a light pink.
constexpr int kDefaultEdgeColour = 0xDADAFF;
constexpr int kDefaultSymbolMargin = 8;
constexpr int64_t kLineNumberPadding = 10;
constexpr const char* kDefaultLanguageName = "Text";

// Caret policy flags.
constexpr int64_t kCaretSlop = 0x01, kCaretStrict = 0x04, kCaretEven = 0x08, kCaretJumps = 0x10;

// Look-ups of the store as the configuration makes them; a missing store
// answers as an empty one.
class Lookups {
public:
    // The store is borrowed, not owned: a Lookups is a short-lived local of the method that makes
    // it and must not outlive the store.
    Lookups(const PropSetFile* props, std::string fileName) : props_(props), fileName_(std::move(fileName)) {}

    std::string raw(std::string_view key) const { return props_ ? props_->LookupProperty(key) : std::string(); }
    // The key being read is passed as the first link of the variable chain, so the expansion knows
    // which name it is already inside.
    std::string expanded(std::string_view key) const
    {
        std::string text = raw(key);
        if (props_) {
            const PropSetFile::VarChain chain{key, nullptr};
            props_->ExpandVariables(text, PropSetFile::kExpansionBudget, &chain);
        }
        return text;
    }
    int integer(std::string_view key, int defaultValue) const
    {
        return props_ ? props_->LookupInteger(key, defaultValue) : defaultValue;
    }
    // Looks a base up for the current extension: file("lexer.") asks the store for the lexer that
    // goes with ".cpp". exact() passes an empty file name instead, so its key has to be complete.
    std::string file(std::string_view base) const
    {
        return props_ ? props_->ExpandAll(base, fileName_) : std::string();
    }
    std::string exact(std::string_view key) const { return props_ ? props_->ExpandAll(key, "") : std::string(); }
    int64_t colour(std::string_view key, int64_t defaultValue) const { return colourOf(expanded(key), defaultValue); }
    // Only an empty text gives the default. A colour written as black is still a colour, so
    // callers can tell "set to black" from "not set".
    static int64_t colourOf(const std::string& text, int64_t defaultValue)
    {
        return text.empty() ? defaultValue : int64_t(HexColourToRgbValue(text));
    }
    const PropSetFile* store() const { return props_; }

private:
    const PropSetFile* props_;
    std::string fileName_;
};

// styleKey("cpp", 5) gives "style.cpp.5". The language "*" names the settings shared by all
// languages, as in "style.*.32".
std::string styleKey(const std::string& language, int64_t style)
{
    return "style." + language + "." + std::to_string(style);
}

// Adds the sub-style's number, counted from 1, to the key of its base: language "cpp", base 11,
// sub-style 2 gives "style.cpp.11.2".
std::string subStyleKey(const std::string& language, int64_t base, int64_t subStyle)
{
    return styleKey(language, base) + "." + std::to_string(subStyle);
}

// Counts the digits by dividing by ten: 1234 becomes 123, 12, 1 and gives 4. Zero and negative
// values give 1, as the loop does not run.
int64_t decimalDigits(int64_t value)
{
    int64_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

} // namespace

// The order of the steps matters. The lexer comes first, as keywords and sub-styles are given to
// it; codeLanguage and the sub-styles must be in place before readFontProperties, which builds its
// keys from them; and the styles must be set before the line number margin, which is measured in
// its style's font. Without an extension nothing is touched.
void KLCodeEditorView::readProperties()
{
    if (codeTypeExtension.empty())
        return;
    auto protect = ns::protect(this);
    if (isSaveMode_) {
        enableOrDisableCreateButton();
        isCodeTypeEdited = true;
    }
    updateFileSizeExceed16KB(false);
    const Lookups props(getProps(), codeTypeExtension);

    const std::string language = props.file("lexer.");
    codeLanguage = language;
    // With no lexer name for the extension the null lexer is chosen, otherwise the text would go
    // on being styled by the previous language's lexer.
    if (!language.empty())
        callString(SCI_SETLEXERLANGUAGE, 0, language.c_str());
    else
        call(SCI_SETLEXER, kLexerNone, 0);

    // Lists are sent even when empty, so that words of the previous language do not stay in a set
    // the new one leaves unused. The key without a number fills set 0, and "keywords2." to
    // "keywords9." fill sets 1 to 8.
    const std::string keywords = props.file("keywords.");
    callString(SCI_SETKEYWORDS, 0, keywords.c_str());
    for (int n = 2; n <= 9; ++n) {
        const std::string words = props.file("keywords" + std::to_string(n) + ".");
        callString(SCI_SETKEYWORDS, n - 1, words.c_str());
    }

    sub_style_bases_.clear();
    // Asked twice: with no buffer the editor answers only the number of bases, then it fills a
    // buffer of that size plus one byte for the closing zero.
    const int64_t baseCount = callReturnPointer(SCI_GETSUBSTYLEBASES, 0, nullptr);
    if (baseCount > 0) {
        // Sub-styles allocated on an earlier run are given back first, or the new allocations
        // would be added to them.
        call(SCI_FREESUBSTYLES, 0, 0);
        std::string buffer(size_t(baseCount) + 1, '\0');
        callReturnPointer(SCI_GETSUBSTYLEBASES, 0, buffer.data());
        for (int64_t i = 0; i < baseCount; ++i)
            sub_style_bases_.push_back(uint8_t(buffer[size_t(i)]));
    }
    for (uint8_t base : sub_style_bases_) {
        const int count =
            PropSetFile::LeadingInteger(props.exact("substyles." + language + "." + std::to_string(int(base))));
        if (count == 0)
            continue;
        // The editor answers with the first style number of the new run, or a negative number when
        // it cannot allocate; the base then goes without word lists.
        const int64_t start = call(SCI_ALLOCATESUBSTYLES, base, count);
        if (start < 0 || count < 0)
            continue;
        // Keys count from 1 and styles from start: with base 11 and start 128,
        // "substylewords.11.2." supplies the identifiers of style 129.
        for (int j = 1; j <= count; ++j) {
            const std::string words =
                props.file("substylewords." + std::to_string(int(base)) + "." + std::to_string(j) + ".");
            callString(SCI_SETIDENTIFIERS, start + j - 1, words.c_str());
        }
    }

    is_wrap_style_ = props.integer("wrap.style", 1) != 0;
    call(SCI_SETCARETFORE, props.colour("caret.fore", 0), 0);
    call(SCI_SETMOUSESELECTIONRECTANGULARSWITCH, props.integer("selection.rectangular.switch.mouse", 0), 0);
    call(SCI_SETMULTIPLESELECTION, props.integer("selection.multiple", 1), 0);
    call(SCI_SETADDITIONALSELECTIONTYPING, props.integer("selection.additional.typing", 1), 0);
    call(SCI_SETMULTIPASTE, props.integer("selection.multipaste", 1), 0);
    call(SCI_SETADDITIONALCARETSBLINK, props.integer("caret.additional.blinks", 1), 0);
    call(SCI_SETVIRTUALSPACEOPTIONS, props.integer("virtual.space", 1), 0);
    // The default is the editor's "forever" value, so no dwell notifications come unless the store
    // sets a period.
    call(SCI_SETMOUSEDWELLTIME, props.integer("dwell.period", 10000000), 0);
    call(SCI_SETCARETWIDTH, props.integer("caret.width", 1), 0);

    // The colour doubles as the switch: the caret line is highlighted only when the store gives
    // one. It is turned off explicitly because an earlier language may have turned it on.
    if (const std::string caretLine = props.expanded("caret.line.back"); !caretLine.empty()) {
        call(SCI_SETCARETLINEVISIBLE, 1, 0);
        call(SCI_SETCARETLINEBACK, Lookups::colourOf(caretLine, 0), 0);
    } else {
        call(SCI_SETCARETLINEVISIBLE, 0, 0);
    }
    // 256 is the editor's "no alpha" value, which draws the line opaque; 0 to 255 would blend it.
    // The selection's alpha below has the same default.
    call(SCI_SETCARETLINEBACKALPHA, props.integer("caret.line.back.alpha", 256), 0);
    // Read as text because zero has a meaning here: it stops the blinking. A missing setting
    // leaves the editor's own period alone.
    const std::string caretPeriod = props.raw("caret.period");
    if (!caretPeriod.empty())
        call(SCI_SETCARETPERIOD, PropSetFile::LeadingInteger(caretPeriod), 0);

    // Builds the flag word for one axis. With an empty store slop and even are on and strict and
    // jumps off, giving 0x01 | 0x08 = 0x09. The slop that goes with it is in pixels for the x axis
    // and in lines for the y axis.
    auto policy = [&props](const char* slop, const char* strict, const char* even, const char* jumps,
                           int slopDefault, int evenDefault) {
        int64_t flags = 0;
        if (props.integer(slop, slopDefault))
            flags |= kCaretSlop;
        if (props.integer(strict, 0))
            flags |= kCaretStrict;
        if (props.integer(even, evenDefault))
            flags |= kCaretEven;
        if (props.integer(jumps, 0))
            flags |= kCaretJumps;
        return flags;
    };
    call(SCI_SETXCARETPOLICY,
         policy("caret.policy.xslop", "caret.policy.xstrict", "caret.policy.xeven", "caret.policy.xjumps", 1, 1),
         props.integer("caret.policy.width", 50));
    call(SCI_SETYCARETPOLICY,
         policy("caret.policy.yslop", "caret.policy.ystrict", "caret.policy.yeven", "caret.policy.yjumps", 1, 1),
         props.integer("caret.policy.lines", 0));

    call(SCI_SETEDGECOLUMN, props.integer("edge.column", 0), 0);
    // Mode 0 draws no edge, so the column and the colour show only once the store sets another
    // mode.
    call(SCI_SETEDGEMODE, props.integer("edge.mode", 0), 0);
    call(SCI_SETEDGECOLOUR, props.colour("edge.colour", kDefaultEdgeColour), 0);

    const std::string selectionFore = props.expanded("selection.fore");
    const bool hasSelectionFore = !selectionFore.empty();
    if (hasSelectionFore)
        call(SCI_SETSELFORE, 1, Lookups::colourOf(selectionFore, 0));
    else
        call(SCI_SETSELFORE, 0, 0);
    // Three cases: a given background is used; with only a text colour the background is left
    // unset and the text colour alone marks the selection; with neither, grey is used so that a
    // selection stays visible.
    if (const std::string selectionBack = props.expanded("selection.back"); !selectionBack.empty())
        call(SCI_SETSELBACK, 1, Lookups::colourOf(selectionBack, 0));
    else if (hasSelectionFore)
        call(SCI_SETSELBACK, 0, 0);
    else
        call(SCI_SETSELBACK, 1, kDefaultSelectionBack);
    call(SCI_SETSELALPHA, props.integer("selection.alpha", 256), 0);
    // A first argument of 0 drops the override, and white space takes the colours of the lexer's
    // styles again.
    for (auto [key, message] : {std::pair{"whitespace.fore", SCI_SETWHITESPACEFORE},
                                std::pair{"whitespace.back", SCI_SETWHITESPACEBACK}}) {
        if (const std::string colour = props.expanded(key); !colour.empty())
            call(message, 1, Lookups::colourOf(colour, 0));
        else
            call(message, 0, 0);
    }

    readFontProperties();

    call(SCI_SETMARGINLEFT, 0, props.integer("blank.margin.left", 1));
    call(SCI_SETMARGINRIGHT, 0, props.integer("blank.margin.right", 1));
    // A missing width and a width of 0 both become 8, so the store cannot hide this margin with 0.
    // The stored copy is clamped at zero because it is unsigned and a negative width would wrap to
    // a huge one.
    int symbolMargin = props.integer("margin.width", 0);
    if (symbolMargin == 0)
        symbolMargin = kDefaultSymbolMargin;
    iMarginLeftWidth_ = uint64_t(std::max(0, symbolMargin));
    call(SCI_SETMARGINWIDTHN, 1, symbolMargin);
    setLineNumberWidth();

    call(SCI_SETBUFFEREDDRAW, props.integer("buffered.draw", 0) != 0 ? 1 : 0, 0);
    // Resets the character classes first, so that word characters set for the previous language do
    // not carry over when this one has none of its own.
    call(SCI_SETCHARSDEFAULT, 0, 0);
    const std::string wordCharacters = props.file("word.characters.");
    if (!wordCharacters.empty())
        callString(SCI_SETWORDCHARS, 0, wordCharacters.c_str());

    const std::string examineText = getFileNameProperty("view.indentation.examine");
    const int examine = examineText.empty() ? 1 : PropSetFile::LeadingInteger(examineText);
    // The examine value is the kind of guide to draw, not a switch: it is passed on only when
    // guides are enabled, and 0 turns them off.
    call(SCI_SETINDENTATIONGUIDES, props.integer("view.indentation.guides", 0) != 0 ? examine : 0, 0);
    // The 32 here is the tab width of call tips in pixels, not the default style's number; the
    // message also makes call tips use their own style.
    call(SCI_CALLTIPUSESTYLE, 32, 0);

    indentOpening_ = props.integer("indent.opening", 0) != 0;
    indentClosing_ = props.integer("indent.closing", 0) != 0;
    const std::string lookback = props.file("statement.lookback.");
    int_statement_lookback_ = lookback.empty() ? 0 : PropSetFile::LeadingInteger(lookback);
    statement_indent_ = getStyleAndWords("statement.indent.");
    statement_end_ = getStyleAndWords("statement.end.");
    block_start_ = getStyleAndWords("block.start.");
    block_end_ = getStyleAndWords("block.end.");

    call(SCI_SETFOLDFLAGS, props.integer("fold.flags", 0), 0);
    // The first call replaces whatever mask was set before, and the second adds the edit bits to
    // what it reads back: 0x8 | 0x100103 = 0x10010B. Setting the edit bits alone would lose the
    // fold notifications.
    call(SCI_SETMODEVENTMASK, kModChangeFold, 0);
    call(SCI_SETMODEVENTMASK, call(SCI_GETMODEVENTMASK, 0, 0) | kModEditMask, 0);

    // This is a starting width in pixels; with tracking on, the editor widens it when a longer
    // line is displayed.
    call(SCI_SETSCROLLWIDTH, props.integer("horizontal.scroll.width", 2000), 0);
    call(SCI_SETSCROLLWIDTHTRACKING, props.integer("horizontal.scroll.width.tracking", 1), 0);
    call(SCI_SETHSCROLLBAR, props.integer("horizontal.scrollbar", 1), 0);
    call(SCI_SETENDATLASTLINE, props.integer("end.at.last.line", 1), 0);
    call(SCI_SETCARETSTICKY, props.integer("caret.sticky", 0), 0);

    setIndentSettings();
    call(SCI_SETCODEPAGE, kCodePageUtf8, 0);

    managerPropertiesApplied();
    // Needed although setLineNumberWidth ran above: while line numbers are off, setLineNumberWith
    // returns before its own update, and a changed symbol margin reaches the background view only
    // here.
    updateBackgroundColorView();
}

// Styles are laid in layers, each overriding only the attributes it names: the shared default, the
// language's default, the shared styles, the language's styles, then the sub-styles. Changing the
// order changes which setting wins.
void KLCodeEditorView::readFontProperties()
{
    const Lookups props(getProps(), codeTypeExtension);
    const std::string& language = codeLanguage;
    call(SCI_SETFONTQUALITY, props.integer("font.quality", 0), 0);
    // Returns style 32 to its initial state, so that attributes the new language does not mention
    // are not inherited from the previous one.
    call(SCI_STYLERESETDEFAULT, 0, 0);

    setOneStyle(kDefaultStyle, StyleDefinition(props.exact(styleKey("*", kDefaultStyle)).c_str()));
    setOneStyle(kDefaultStyle, StyleDefinition(props.exact(styleKey(language, kDefaultStyle)).c_str()));

    // Copies style 32 to all other styles. It must come after both defaults and before any single
    // style, since it wipes what those had set.
    call(SCI_STYLECLEARALL, 0, 0);
    setStyleFor("*");
    setStyleFor(language);

    // The distance is 0 when the lexer has no secondary styles, such as those for inactive code,
    // and the inner loop then runs once. With base 11, start 128 and distance 64, the second
    // sub-style is style 129 under "style.cpp.11.2", and its secondary form is style 193 under
    // "style.cpp.75.2".
    const int64_t distance = call(SCI_DISTANCETOSECONDARYSTYLES, 0, 0);
    for (uint8_t base : sub_style_bases_) {
        const int64_t start = call(SCI_GETSUBSTYLESSTART, base, 0);
        const int64_t length = call(SCI_GETSUBSTYLESLENGTH, base, 0);
        for (int64_t s = 1; s <= length; ++s) {
            for (int64_t active = 0; active <= (distance != 0 ? 1 : 0); ++active) {
                const int64_t style = start + (s - 1) + active * distance;
                const std::string definition = props.exact(subStyleKey(language, base + active * distance, s));
                setOneStyle(style, StyleDefinition(definition.c_str()));
            }
        }
    }
}

void KLCodeEditorView::setOneStyle(int64_t style, const StyleDefinition& definition)
{
    // Attributes the definition does not name are left as they are in the editor; this is what
    // lets a language's style refine a shared one.
    const uint32_t set = definition.attributesSet;
    if (set & StyleDefinition::sdItalics)
        call(SCI_STYLESETITALIC, style, definition.italics ? 1 : 0);
    if (set & StyleDefinition::sdWeight)
        call(SCI_STYLESETWEIGHT, style, definition.weight);
    if (set & StyleDefinition::sdFont)
        callString(SCI_STYLESETFONT, style, definition.font.c_str());
    if (set & StyleDefinition::sdFore)
        call(SCI_STYLESETFORE, style, HexColourToRgbValue(definition.fore));
    if (set & StyleDefinition::sdBack) {
        // The line numbers sit on the frame's grey gutter whatever the file says.
        if (style == kLineNumberStyle) {
            auto gutter = ns::Color::srgb(248 / 255.0, 249 / 255.0, 253 / 255.0);
            setColorProperty(SCI_STYLESETBACK, style, gutter.get());
        } else {
            call(SCI_STYLESETBACK, style, HexColourToRgbValue(definition.back));
        }
    }
    // The editor takes sizes in hundredths of a point, so 10.5 is sent as 1050. Rounding keeps a
    // float just below the whole number from losing a hundredth.
    if (set & StyleDefinition::sdSize)
        call(SCI_STYLESETSIZEFRACTIONAL, style, std::lround(double(definition.fractionalSize) * 100));
    if (set & StyleDefinition::sdEOLFilled)
        call(SCI_STYLESETEOLFILLED, style, definition.eolFilled ? 1 : 0);
    if (set & StyleDefinition::sdUnderlined)
        call(SCI_STYLESETUNDERLINE, style, definition.underlined ? 1 : 0);
    if (set & StyleDefinition::sdCaseForce)
        call(SCI_STYLESETCASE, style, definition.caseMode);
    if (set & StyleDefinition::sdVisible)
        call(SCI_STYLESETVISIBLE, style, definition.visible ? 1 : 0);
    if (set & StyleDefinition::sdChangeable)
        call(SCI_STYLESETCHANGEABLE, style, definition.changeable ? 1 : 0);
    // Sent whatever the definition holds, even an empty one: 1 is the editor's default character
    // set.
    call(SCI_STYLESETCHARACTERSET, style, 1);
}

void KLCodeEditorView::setStyleFor(const std::string& language)
{
    setStyleBlock(language, 0, 255);
}

// Keys are numbered from the start of the block: with first at 64, style 70 is read from number 6.
// An empty or reversed range does nothing.
void KLCodeEditorView::setStyleBlock(const std::string& language, int64_t first, int64_t last)
{
    if (last < first)
        return;
    const Lookups props(getProps(), codeTypeExtension);
    for (int64_t style = first; style <= last; ++style) {
        // The default style was applied before its values were copied to the others;
        // readFontProperties handles it alone.
        if (style == kDefaultStyle)
            continue;
        const std::string value = props.expanded(styleKey(language, style - first));
        if (!value.empty())
            setOneStyle(style, StyleDefinition(value.c_str()));
    }
}

std::string KLCodeEditorView::styleString(const std::string& language, int64_t style)
{
    return Lookups(getProps(), codeTypeExtension).expanded(styleKey(language, style));
}

// Rebuilds from the store what readFontProperties gave the editor for one style: the shared
// definition first, then the language's own on top, or the sub-style's own when the number belongs
// to one.
StyleDefinition KLCodeEditorView::styleDefinitionFor(int64_t style)
{
    const std::string base = styleString("*", style);
    std::string own = styleString(codeLanguage, style);
    if (!sub_style_bases_.empty()) {
        // For an ordinary style the editor answers the same number, so a different answer marks a
        // sub-style and is its base.
        const int64_t primary = call(SCI_GETSTYLEFROMSUBSTYLE, style, 0);
        if (primary != style) {
            const int64_t distance =
                call(SCI_GETPRIMARYSTYLEFROMSTYLE, style, 0) == style ? 0 : call(SCI_DISTANCETOSECONDARYSTYLES, 0, 0);
            const int64_t start = call(SCI_GETSUBSTYLESSTART, primary - distance, 0);
            const int64_t length = call(SCI_GETSUBSTYLESLENGTH, primary - distance, 0);
            // The reverse of the numbering in readFontProperties: for style 193 with base 75,
            // distance 64 and start 128 the index is 193 - 192 = 1, which gives the key
            // "style.cpp.75.2" again.
            const int64_t subStyle = style - (distance + start);
            if (subStyle >= 0 && subStyle < length)
                own = Lookups(getProps(), codeTypeExtension).exact(subStyleKey(codeLanguage, primary, subStyle + 1));
        }
    }
    StyleDefinition definition(base.c_str());
    definition.ParseAttributes(own.c_str());
    return definition;
}

// The setting is a digit count with an optional plus sign: "4+" means at least four digits,
// growing with the text, and "4" stays at four. Missing or 0 counts as one digit.
void KLCodeEditorView::setLineNumberWidth()
{
    const std::string value = Lookups(getProps(), codeTypeExtension).raw("line.margin.width");
    int width = PropSetFile::LeadingInteger(value);
    if (width == 0)
        width = 1;
    setLineNumberWith(width, value.find('+') != std::string::npos);
}

void KLCodeEditorView::setLineNumberWith(int64_t width, bool expand)
{
    if (!is_line_number_) {
        call(SCI_SETMARGINWIDTHN, 0, 0);
        return;
    }
    // Only ever widens: 1234 lines raise a width of 3 to 4, while 50 lines leave it at 3.
    if (expand)
        width = std::max(width, decimalDigits(call(SCI_GETLINECOUNT, 0, 0)));
    // The margin is measured as a row of nines in the line number style, so the result depends on
    // the font set for that style at the time of the call.
    const std::string nines(size_t(std::max<int64_t>(0, width)), '9');
    const int64_t pixels = callString(SCI_TEXTWIDTH, kLineNumberStyle, nines.c_str()) + kLineNumberPadding;
    iMarginRightWidth_ = uint64_t(std::max<int64_t>(0, pixels));
    call(SCI_SETMARGINWIDTHN, 0, pixels);
    updateBackgroundColorView();
}

void KLCodeEditorView::updateBackgroundColorView()
{
    // Both margins plus three pixels: a symbol margin of 8 and a number margin of 38 put the
    // background view's left margin at 49.
    if (bgColorView_)
        bgColorView_->setLeftMargin(iMarginLeftWidth_ + iMarginRightWidth_ + 3);
}

// A value for the extension wins over the general one. For the tab width there is a third case:
// when neither is given, the editor keeps the width it has.
void KLCodeEditorView::setIndentSettings()
{
    const Lookups props(getProps(), codeTypeExtension);
    const int useTabs = props.integer("use.tabs", 1);
    const int tabSize = props.integer("tabsize", 0);
    const int indentSize = props.integer("indent.size", 0);
    const std::string fileUseTabs = props.file("use.tabs.");
    call(SCI_SETUSETABS, fileUseTabs.empty() ? useTabs : PropSetFile::LeadingInteger(fileUseTabs), 0);
    const std::string fileTabSize = props.file("tab.size.");
    if (!fileTabSize.empty())
        call(SCI_SETTABWIDTH, PropSetFile::LeadingInteger(fileTabSize), 0);
    else if (tabSize != 0)
        call(SCI_SETTABWIDTH, tabSize, 0);
    const std::string fileIndentSize = props.file("indent.size.");
    // An indent of 0 is valid: the editor then indents by the tab width.
    call(SCI_SETINDENT, fileIndentSize.empty() ? indentSize : PropSetFile::LeadingInteger(fileIndentSize), 0);
}

std::string KLCodeEditorView::getFullLanguageName()
{
    if (codeTypeExtension.empty())
        return kDefaultLanguageName;
    const Lookups props(getProps(), codeTypeExtension);
    const std::string name = props.file("name.");
    if (name.empty() || !props.store())
        return kDefaultLanguageName;
    // The entry is a list of fields separated by bars, and the text before the first bar is the
    // name shown: "C++|cpp" gives "C++". Without a bar the whole entry is used.
    const std::string entry = props.store()->ExpandAll("*language.", name);
    const std::string shown = entry.substr(0, entry.find('|'));
    return shown.empty() ? kDefaultLanguageName : shown;
}

// The extension's own value comes first, with its variables expanded; the general value it falls
// back to is returned as stored.
std::string KLCodeEditorView::getFileNameProperty(const std::string& name)
{
    const Lookups props(getProps(), codeTypeExtension);
    std::string value = props.file(name + ".");
    return value.empty() ? props.raw(name) : value;
}

// Splits at the first space: "5 if else" gives style 5 and the words "if else", while "10 {" gives
// style 10 and a single character, which the indentation code treats apart from words. Without a
// space the words stay empty, and such an entry matches nothing.
StyleAndWords KLCodeEditorView::getStyleAndWords(const std::string& base)
{
    const std::string text = Lookups(getProps(), codeTypeExtension).file(base);
    StyleAndWords out;
    out.styleNumber = PropSetFile::LeadingInteger(text);
    const size_t space = text.find(' ');
    if (space != std::string::npos)
        out.words = text.substr(space + 1);
    return out;
}
