#include "EditorMessages.h"

#include "ns/Log.h"
#include "ns/String.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <set>

namespace code_editor {

namespace {

constexpr TextArgument N = TextArgument::None;
constexpr TextArgument T = TextArgument::Terminated;
constexpr TextArgument L = TextArgument::LengthInWParam;

// Sorted by number. The messages the code-snippet editor, its exporters and
// its indentation send, and the editing and query messages around them.
constexpr std::array kMessages = {
    MessageInfo{2001, L},  // add text
    MessageInfo{2003, T},  // insert text
    MessageInfo{2004, N},  // clear all
    MessageInfo{2005, N},  // clear document style
    MessageInfo{2006, N},  // length
    MessageInfo{2007, N},  // char at
    MessageInfo{2008, N},  // current position
    MessageInfo{2009, N},  // anchor
    MessageInfo{2010, N},  // style at
    MessageInfo{2011, N},  // redo
    MessageInfo{2012, N},  // set undo collection
    MessageInfo{2013, N},  // select all
    MessageInfo{2014, N},  // set save point
    MessageInfo{2016, N},  // can redo
    MessageInfo{2022, N},  // position from point
    MessageInfo{2025, N},  // go to position
    MessageInfo{2026, N},  // set anchor
    MessageInfo{2028, N},  // end styled
    MessageInfo{2030, N},  // line-end mode
    MessageInfo{2031, N},  // set line-end mode
    MessageInfo{2035, N},  // buffered draw
    MessageInfo{2036, N},  // tab width
    MessageInfo{2037, N},  // code page
    MessageInfo{2050, N},  // style clear all
    MessageInfo{2051, N},  // style fore
    MessageInfo{2052, N},  // style back
    MessageInfo{2053, N},  // style bold
    MessageInfo{2054, N},  // style italic
    MessageInfo{2055, N},  // style size
    MessageInfo{2056, T},  // style font
    MessageInfo{2057, N},  // style end-of-line filled
    MessageInfo{2058, N},  // style reset default
    MessageInfo{2059, N},  // style underline
    MessageInfo{2060, N},  // style case
    MessageInfo{2061, N},  // style fractional size
    MessageInfo{2062, N},  // style get fractional size
    MessageInfo{2063, N},  // style weight
    MessageInfo{2064, N},  // style get weight
    MessageInfo{2066, N},  // style character set
    MessageInfo{2067, N},  // selection fore
    MessageInfo{2068, N},  // selection back
    MessageInfo{2069, N},  // caret fore
    MessageInfo{2074, N},  // style visible
    MessageInfo{2075, N},  // caret period
    MessageInfo{2076, N},  // set caret period
    MessageInfo{2077, T},  // word characters
    MessageInfo{2084, N},  // white-space fore
    MessageInfo{2085, N},  // white-space back
    MessageInfo{2096, N},  // caret line visible
    MessageInfo{2098, N},  // caret line back
    MessageInfo{2099, N},  // style changeable
    MessageInfo{2121, N},  // get tab width
    MessageInfo{2122, N},  // set indent
    MessageInfo{2123, N},  // get indent
    MessageInfo{2124, N},  // use tabs
    MessageInfo{2125, N},  // get use tabs
    MessageInfo{2126, N},  // set line indentation
    MessageInfo{2127, N},  // line indentation
    MessageInfo{2128, N},  // line indent position
    MessageInfo{2129, N},  // column
    MessageInfo{2130, N},  // horizontal scroll bar
    MessageInfo{2132, N},  // indentation guides
    MessageInfo{2136, N},  // line end position
    MessageInfo{2137, N},  // get code page
    MessageInfo{2140, N},  // read-only
    MessageInfo{2141, N},  // set current position
    MessageInfo{2142, N},  // set selection start
    MessageInfo{2143, N},  // selection start
    MessageInfo{2144, N},  // set selection end
    MessageInfo{2145, N},  // selection end
    MessageInfo{2153, N},  // get line (buffer)
    MessageInfo{2154, N},  // line count
    MessageInfo{2155, N},  // left margin
    MessageInfo{2156, N},  // get left margin
    MessageInfo{2157, N},  // right margin
    MessageInfo{2158, N},  // get right margin
    MessageInfo{2159, N},  // modified
    MessageInfo{2160, N},  // set selection
    MessageInfo{2161, N},  // selected text (buffer)
    MessageInfo{2162, N},  // text range (buffer)
    MessageInfo{2166, N},  // line from position
    MessageInfo{2167, N},  // position from line
    MessageInfo{2170, T},  // replace selection
    MessageInfo{2171, N},  // set read-only
    MessageInfo{2174, N},  // can undo
    MessageInfo{2175, N},  // empty undo buffer
    MessageInfo{2176, N},  // undo
    MessageInfo{2177, N},  // cut
    MessageInfo{2178, N},  // copy
    MessageInfo{2179, N},  // paste
    MessageInfo{2180, N},  // clear
    MessageInfo{2181, T},  // set text
    MessageInfo{2182, N},  // get text (buffer)
    MessageInfo{2183, N},  // text length
    MessageInfo{2188, N},  // caret width
    MessageInfo{2190, N},  // set target start
    MessageInfo{2191, N},  // target start
    MessageInfo{2192, N},  // set target end
    MessageInfo{2193, N},  // target end
    MessageInfo{2194, L},  // replace target
    MessageInfo{2197, L},  // search in target
    MessageInfo{2198, N},  // search flags
    MessageInfo{2212, N},  // call tip use style
    MessageInfo{2233, N},  // fold flags
    MessageInfo{2240, N},  // margin type
    MessageInfo{2241, N},  // get margin type
    MessageInfo{2242, N},  // margin width
    MessageInfo{2243, N},  // get margin width
    MessageInfo{2264, N},  // mouse dwell time
    MessageInfo{2268, N},  // wrap mode
    MessageInfo{2269, N},  // get wrap mode
    MessageInfo{2274, N},  // scroll width
    MessageInfo{2275, N},  // get scroll width
    MessageInfo{2276, T},  // text width
    MessageInfo{2277, N},  // end at last line
    MessageInfo{2282, L},  // append text
    MessageInfo{2350, N},  // line length
    MessageInfo{2359, N},  // modification event mask
    MessageInfo{2361, N},  // edge column
    MessageInfo{2363, N},  // edge mode
    MessageInfo{2365, N},  // edge colour
    MessageInfo{2373, N},  // set zoom
    MessageInfo{2374, N},  // zoom
    MessageInfo{2378, N},  // get modification event mask
    MessageInfo{2380, N},  // set focus
    MessageInfo{2381, N},  // focus
    MessageInfo{2382, N},  // set status
    MessageInfo{2383, N},  // status
    MessageInfo{2402, N},  // x caret policy
    MessageInfo{2403, N},  // y caret policy
    MessageInfo{2417, N},  // position before
    MessageInfo{2418, N},  // position after
    MessageInfo{2444, N},  // default word characters
    MessageInfo{2447, N},  // target as UTF-8 (buffer)
    MessageInfo{2458, N},  // caret sticky
    MessageInfo{2470, N},  // caret line back alpha
    MessageInfo{2478, N},  // selection alpha
    MessageInfo{2481, N},  // style get fore
    MessageInfo{2482, N},  // style get back
    MessageInfo{2483, N},  // style get bold
    MessageInfo{2484, N},  // style get italic
    MessageInfo{2485, N},  // style get size
    MessageInfo{2486, N},  // style get font (buffer)
    MessageInfo{2487, N},  // style get end-of-line filled
    MessageInfo{2488, N},  // style get underline
    MessageInfo{2489, N},  // style get case
    MessageInfo{2490, N},  // style get character set
    MessageInfo{2491, N},  // style get visible
    MessageInfo{2492, N},  // style get changeable
    MessageInfo{2516, N},  // scroll width tracking
    MessageInfo{2547, N},  // annotation clear all
    MessageInfo{2563, N},  // multiple selection
    MessageInfo{2565, N},  // additional selection typing
    MessageInfo{2567, N},  // additional carets blink
    MessageInfo{2596, N},  // virtual space options
    MessageInfo{2611, N},  // font quality
    MessageInfo{2614, N},  // multi-paste
    MessageInfo{2668, N},  // rectangular switch on mouse
    MessageInfo{2672, L},  // change insertion
    MessageInfo{2686, N},  // set target range
    MessageInfo{2687, N},  // target text (buffer)
    MessageInfo{4001, N},  // set lexer
    MessageInfo{4002, N},  // lexer
    MessageInfo{4003, N},  // colourise
    MessageInfo{4005, T},  // keywords
    MessageInfo{4006, T},  // set lexer by name
    MessageInfo{4020, N},  // allocate sub-styles
    MessageInfo{4021, N},  // sub-styles start
    MessageInfo{4022, N},  // sub-styles length
    MessageInfo{4023, N},  // free sub-styles
    MessageInfo{4024, T},  // identifiers
    MessageInfo{4025, N},  // distance to secondary styles
    MessageInfo{4026, N},  // sub-style bases (buffer)
    MessageInfo{4027, N},  // style from sub-style
    MessageInfo{4028, N},  // primary style from style
};

static_assert(std::is_sorted(kMessages.begin(), kMessages.end(),
                             [](const MessageInfo& a, const MessageInfo& b) { return a.number < b.number; }));

} // namespace

std::optional<MessageInfo> messageInfo(unsigned number)
{
    auto it = std::lower_bound(kMessages.begin(), kMessages.end(), number,
                               [](const MessageInfo& m, unsigned n) { return m.number < n; });
    if (it == kMessages.end() || it->number != number)
        return std::nullopt;
    return *it;
}

bool noteUnknownMessage(unsigned number)
{
    static std::mutex mutex;
    static std::set<unsigned> logged;
    std::lock_guard<std::mutex> lock(mutex);
    if (!logged.insert(number).second)
        return false;
    ns::Log::write(ns::LogSeverity::Warning, "CodeEditor",
                   "message " + std::to_string(number) + " is not one the editor serves; answered 0");
    return true;
}

std::string checkedText(const char* text, int64_t maxLength)
{
    if (!text)
        return {};
    size_t length = maxLength < 0 ? std::strlen(text) : ::strnlen(text, size_t(maxLength));
    std::string_view bytes(text, length);
    if (ns::str::isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(length + 8);
    for (size_t i = 0; i < bytes.size();)
        ns::str::appendUtf8(out, ns::str::decodeUtf8(bytes, i));
    return out;
}

} // namespace code_editor
