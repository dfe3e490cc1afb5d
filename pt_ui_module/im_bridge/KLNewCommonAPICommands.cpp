// The facade's chatbot action parser, emoji font rule, avatars and local
// file places. Conventions as in KLNewCommonAPI.h.
#include "im_bridge/KLNewCommonAPI.h"

#include "adapters/KLMessengerAdapter.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/KLSysEmojiMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXAvatarLoader.h"
#include "im_bridge/KLNewCommonAPIDetail.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "KCommonUI/KLDownloadNames.h"
#include "ns/FileManager.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "rnx/CFileName.h"
#include "rnx/RnxGUID.h"

#include <algorithm>
#include <cctype>

namespace api_keys = KLNewCommonAPIKeys;

namespace new_common_api_detail {

// The two flags follow different rules. messageFontsMade is set after one attempt even when a font
// came back null, so that attempt is not repeated, while composerFontMade is set once a composer
// font exists, so a failed attempt is repeated on the next call.
struct KeptFonts {
    ns::Ref<ns::Font> combinedWithText;
    ns::Ref<ns::Font> emojiOnly;
    bool messageFontsMade = false;
    ns::Ref<ns::Font> composer;
    bool composerFontMade = false;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other translation units.
KeptFonts& keptFonts()
{
    static KeptFonts fonts;
    return fonts;
}

// While this holds a value, fileSystemFreeSize returns it and does not ask the file system. An
// empty optional means the real figure is read.
std::optional<uint64_t>& fixedFreeSize()
{
    static std::optional<uint64_t> bytes;
    return bytes;
}

// Replacing the whole struct clears the flags together with the fonts. Clearing the fonts alone
// would leave messageFontsMade true, and the message fonts would not be made again.
void resetKeptState()
{
    keptFonts() = KeptFonts{};
    fixedFreeSize().reset();
}

} // namespace new_common_api_detail

namespace {

namespace cmd_detail = new_common_api_detail;

// --- Command parsing helpers -----------------------------------------------------------

// Whether text begins with the word between single or double quotes.
bool beginsWithQuoted(std::string_view text, std::string_view word)
{
    // The opening and closing quote must be the same character, so '1" does not match. Callers
    // erase the word's length plus two on a match: 3 characters for '1', 5 for 'GET'.
    for (const char quote : {'\'', '"'}) {
        const std::string quoted = std::string(1, quote) + std::string(word) + quote;
        // substr shortens the count when text is shorter than the quoted word, so short input
        // compares unequal and is not read past its end.
        if (text.substr(0, quoted.size()) == quoted)
            return true;
    }
    return false;
}

bool isSchemeCharacter(char c)
{
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes of 0x80 and above.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// An absolute URL taken apart as the platform's URL components do; only
// what the command's description needs.
struct CommandURL {
    std::string scheme, host, path;
    std::optional<ns::Array> queryItems;
};

std::optional<CommandURL> parseCommandURL(std::string_view text)
{
    // Spaces, control characters and non-ASCII bytes must arrive percent-encoded. A single raw one
    // refuses the URL.
    for (const unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7f)
            return std::nullopt;
    }
    const size_t colon = text.find(':');
    // A scheme needs at least one character and must begin with a letter. The colon == 0 test also
    // guards the read of text[0], since a colon found further on proves the text is not empty.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    CommandURL url;
    url.scheme = std::string(text.substr(0, colon));
    for (const char c : url.scheme) {
        if (!isSchemeCharacter(c))
            return std::nullopt;
    }
    std::string_view rest = text.substr(colon + 1);
    // The fragment goes before the query is looked for, so a '?' behind the '#' is not taken for
    // the start of a query.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    std::string_view query;
    bool hasQuery = false;
    if (const size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
        hasQuery = true;
    }
    // Without "//" there is no authority: host stays empty and what is left counts as path.
    // commonAppCommandInfoFromString then leaves such an address whole, as it asks for a host.
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        const size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        // With no slash after the authority, substr(0, npos) above took everything as authority,
        // so the path is empty.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
            authority = authority.substr(at + 1);
        // A bracketed IPv6 host holds colons of its own, so it is cut at the closing bracket.
        // Other hosts end at the first colon, which drops the port.
        if (!authority.empty() && authority.front() == '[') {
            const size_t close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            url.host = std::string(authority.substr(0, close + 1));
        } else {
            url.host = std::string(authority.substr(0, authority.find(':')));
        }
        const auto decodedHost = ns::str::percentDecode(url.host);
        if (!decodedHost)
            return std::nullopt;
        url.host = *decodedHost;
    }
    const auto decodedPath = ns::str::percentDecode(rest);
    if (!decodedPath)
        return std::nullopt;
    url.path = *decodedPath;
    // A bare '?' with nothing behind it leaves queryItems unset, just like an address without a
    // query.
    if (hasQuery && !query.empty()) {
        ns::Array items;
        for (const std::string& item : ns::str::split(query, "&")) {
            const size_t equals = item.find('=');
            const auto name = ns::str::percentDecode(ns::str::replaceAll(item.substr(0, equals), "+", "%20"));
            if (!name)
                return std::nullopt;
            ns::Dict queryItem{{api_keys::kQueryItemName, ns::Value(*name)}};
            // "a=" gets an empty value and "a" gets no value key at all, so a reader must look the
            // key up before using it.
            if (equals != std::string::npos) {
                const auto value = ns::str::percentDecode(item.substr(equals + 1));
                if (!value)
                    return std::nullopt;
                queryItem[api_keys::kQueryItemValue] = ns::Value(*value);
            }
            items.push_back(ns::Value(std::move(queryItem)));
        }
        url.queryItems = std::move(items);
    }
    return url;
}

// --- File name helpers ---------------------------------------------------------------------

// Whether a path lies inside a folder (both as built here: absolute, no
// "." or ".." components).
bool isInside(const std::string& path, const std::string& folder)
{
    // The slash test keeps a sibling with a longer name out: "/a/bc" begins with "/a/b" but is not
    // inside it. The size test asks for at least one character after the slash, so the folder
    // itself and "/a/b/" do not count.
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Something (a file, a folder, a link, even a dangling one) has that path.
bool anythingAt(const std::string& path)
{
    return ns::FileManager::defaultManager().attributesOfItem(path).has_value();
}

using kl_download_names::extensionOf;

bool makeFolder(const std::string& path)
{
    // Private to the user: these folders hold what others sent them.
    return ns::FileManager::defaultManager().createDirectory(path, true, 0700);
}

bool writeNew(const std::string& path, std::string_view content)
{
    return ns::FileManager::defaultManager().createFileExclusively(path, ns::Data(content.begin(), content.end()));
}

// --- Emoji helpers -------------------------------------------------------------------------

bool isLineOrSpace(char16_t c)
{
    // These are the characters with Unicode's White_Space property, line ends included. Each fits
    // in one UTF-16 unit, so a single char16_t is enough. The zero-width joiner U+200D, which
    // binds emoji sequences, is not among them.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

ns::Ref<KLPTEmojiCell> emojiCellAt(const ns::AttributedString& text, size_t index)
{
    // Null covers two cases: no attachment at this index, or an attachment whose cell is of
    // another kind, such as a picture.
    const auto attachment = text.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
    return attachment ? std::dynamic_pointer_cast<KLPTEmojiCell>(attachment->attachmentCell()) : nullptr;
}

} // namespace

// --- Chatbot commands -------------------------------------------------------------------

std::optional<ns::Dict> KLNewCommonAPI::commonAppCommandInfoFromInfo(const std::optional<ns::Dict>& info)
{
    if (!info)
        return std::nullopt;
    // The type is checked before stringValue is read, so a "string" entry holding something other
    // than a string counts as no command.
    const auto found = info->find("string");
    if (found == info->end() || !found->second.isString() || found->second.stringValue().empty())
        return std::nullopt;
    return commonAppCommandInfoFromString(found->second.stringValue());
}

// Works on the text between the outermost parentheses, takes off the leading quoted argument, and
// leaves the body to getBodyMessageFromString. For sendMsg('1','hi (x)') the arguments are '1','hi
// (x)', the type is 1, the remainder ,'hi (x)' gives the body hi (x), and the command type is 0.
std::optional<ns::Dict> KLNewCommonAPI::commonAppCommandInfoFromString(std::string_view command)
{
    // Taking the first '(' and the last ')' lets the body contain parentheses of its own.
    const size_t open = command.find('(');
    const size_t close = command.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open)
        return std::nullopt;
    std::string arguments = ns::str::trimWhitespaceAndNewline(command.substr(open + 1, close - open - 1));
    if (arguments.empty())
        return std::nullopt;

    // "sendHttpMsg" does not contain "sendMsg", so an HTTP command does not set the first flag by
    // its name. Should both sendMsg and copyMsg be found, sendMsg decides the command type below.
    const bool sendMsg = command.find("sendMsg") != std::string_view::npos;
    const bool copyMsg = command.find("copyMsg") != std::string_view::npos;
    const bool sendHttpMsg = command.find("sendHttpMsg") != std::string_view::npos;

    if (sendMsg || copyMsg) {
        // Type 2 holds both for an explicit '2' and for a command without a type argument. The
        // quoted digit has to be erased in either case, because its quotes would otherwise be
        // taken for the start of the body.
        int64_t type = 2;
        if (beginsWithQuoted(arguments, "1")) {
            type = 1;
            arguments.erase(0, 3);
        } else if (beginsWithQuoted(arguments, "2")) {
            arguments.erase(0, 3);
        }
        const std::optional<std::string> body = getBodyMessageFromString(arguments);
        if (!body || body->empty())
            return std::nullopt;
        return ns::Dict{{api_keys::kType, ns::Value(type)},
                        {api_keys::kBodyMessage, ns::Value(*body)},
                        {api_keys::kIsPost, ns::Value(true)},
                        {api_keys::kCommandType, ns::Value(int64_t(sendMsg ? 0 : 1))}};
    }
    // Seven units are a quoted GET (5) plus the two quotes of a body. An empty body still passes
    // this test and is refused further down.
    if (!sendHttpMsg || ns::str::utf16Length(arguments) < 7)
        return std::nullopt;
    bool isPost = false;
    // The method must be in capitals and come first. Anything else, a missing method included,
    // refuses the command, since there is no default as there is for the message type.
    if (beginsWithQuoted(arguments, "GET")) {
        arguments.erase(0, 5);
    } else if (beginsWithQuoted(arguments, "POST")) {
        isPost = true;
        arguments.erase(0, 6);
    } else {
        return std::nullopt;
    }
    const std::optional<std::string> body = getBodyMessageFromString(arguments);
    if (!body || body->empty())
        return std::nullopt;
    // The body is the address, so it goes in under both keys. For GET, and for a POST whose
    // address cannot be split, kUrl keeps this full text.
    ns::Dict description{{api_keys::kType, ns::Value(int64_t(3))},
                         {api_keys::kBodyMessage, ns::Value(*body)},
                         {api_keys::kIsPost, ns::Value(isPost)},
                         {api_keys::kCommandType, ns::Value(int64_t(2))},
                         {api_keys::kUrl, ns::Value(*body)}};
    if (!isPost)
        return description;
    const std::optional<CommandURL> url = parseCommandURL(*body);
    // A POST carries its parameters apart from the address: the query items move to kPara and kUrl
    // is rebuilt from scheme, host and path, while kBodyMessage keeps the full text. If one of the
    // parts is missing, kPara is not set, so readers must allow for its absence.
    if (url && !url->scheme.empty() && !url->host.empty() && !url->path.empty() && url->queryItems) {
        description[api_keys::kUrl] = ns::Value(ns::str::formatv("%@://%@%@", url->scheme, url->host, url->path));
        description[api_keys::kPara] = ns::Value(*url->queryItems);
    }
    return description;
}

// Takes what lies between the first and the last quote of one kind, so quotes inside are kept:
// ,'it's' gives it's. Double quotes count when the text has no single quote at all. An empty pair
// gives an empty string, not nullopt, which is why the callers test for both.
std::optional<std::string> KLNewCommonAPI::getBodyMessageFromString(std::string_view text)
{
    size_t first = text.find('\'');
    if (first == std::string_view::npos)
        first = text.find('"');
    if (first == std::string_view::npos)
        return std::nullopt;
    size_t last = text.rfind('\'');
    if (last == std::string_view::npos)
        last = text.rfind('"');
    // A lone quote is found by both searches at the same place. Refusing last <= first also keeps
    // the length below from wrapping around.
    if (last == std::string_view::npos || last <= first)
        return std::nullopt;
    return std::string(text.substr(first + 1, last - first - 1));
}

// --- Emoji fonts ----------------------------------------------------------------------------

namespace {

struct BuiltInEmoji {
    const char* image;
    const char* shortcode;
    const char* alias;
};

// The row number is the emoji index, since the three accessors below index straight into the
// table. A table with too few rows would still compile, with null pointers in the remaining rows,
// and builtInEmojiAlias would then build a string_view from null.
constexpr BuiltInEmoji kBuiltInEmoji[KLNewCommonAPI::kBuiltInEmojiCount] = {
    {"kl_emoji_0", ":smile:", ":)"},      {"kl_emoji_1", ":giggling:", ""},  {"kl_emoji_2", ":laugh:", ":D"},
    {"kl_emoji_3", ":tongue_out:", ":P"}, {"kl_emoji_4", ":blushing:", ""},  {"kl_emoji_5", ":sad:", ":("},
    {"kl_emoji_6", ":cry:", ""},          {"kl_emoji_7", ":angry:", ""},     {"kl_emoji_8", ":cold_sweat:", ""},
    {"kl_emoji_9", ":sleepy:", ""},       {"kl_emoji_10", ":yes:", ""},      {"kl_emoji_11", ":no:", ""},
    {"kl_emoji_12", ":handshake:", ""},   {"kl_emoji_13", ":cool:", ""},     {"kl_emoji_14", ":surprised:", ""},
    {"kl_emoji_15", ":star:", ""},        {"kl_emoji_16", ":heart:", ""},    {"kl_emoji_17", ":beer:", ""},
    {"kl_emoji_18", ":cake:", ""},        {"kl_emoji_19", ":party:", ""},
};

} // namespace

const char* KLNewCommonAPI::builtInEmojiImageName(uint32_t index)
{
    return index < kBuiltInEmojiCount ? kBuiltInEmoji[index].image : nullptr;
}

const char* KLNewCommonAPI::builtInEmojiShortcode(uint32_t index)
{
    return index < kBuiltInEmojiCount ? kBuiltInEmoji[index].shortcode : nullptr;
}

std::string_view KLNewCommonAPI::builtInEmojiAlias(uint32_t index)
{
    // An empty view stands both for an index out of range and for an emoji without an alias.
    return index < kBuiltInEmojiCount ? kBuiltInEmoji[index].alias : std::string_view();
}

// True for text that must not be given the emoji font. Digits, '*' and '#' matter because emoji
// fonts carry them as bases of the keycap emoji. A full keycap "1" is three UTF-16 units long and
// so is not filtered, while a plain "1" is.
bool KLNewCommonAPI::isFilterEmojiString(std::string_view text)
{
    if (text.empty() || text == " " || text == "*" || text == "#")
        return true;
    if (text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0])))
        return true;
    const std::u16string units = ns::str::toUtf16(text);
    return units.size() == 1 && (units[0] < 128 || isLineOrSpace(units[0]));
}

// Answers false as long as the chat manager, the picker or its table is missing. Text handled
// during that time gets no emoji font.
bool KLNewCommonAPI::isInEmojiFont(std::string_view text)
{
    if (!chatMgr())
        return false;
    KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
    KLSysEmojiMgr* table = picker ? picker->sysEmojiMgr() : nullptr;
    return table && table->isInEmojiFont(text);
}

// Two passes over the composed sequences: the first decides whether the text is nothing but emoji,
// the second applies the font and cell size that follow from it. Two emoji with a space between
// them stay emoji-only if the length limit allows, whereas "ok" before an emoji ends the first
// pass at the "o". Empty text returns true.
bool KLNewCommonAPI::changeEmojiString(ns::AttributedString& text, const ns::Ref<ns::Font>& emojiOnlyFont,
                                       const ns::Ref<ns::Font>& emojiCombinedWithTextFont)
{
    // The second pass changes attributes and not characters, so the ranges collected here stay
    // valid for it.
    const std::u16string units = text.utf16();
    // Composed character sequences: [start, end) of each, in order.
    std::vector<std::pair<size_t, size_t>> sequences;
    size_t start = 0;
    for (const size_t end : ns::text_boundary::characterEnds(units)) {
        // Skips a boundary that does not advance, so each stored range holds at least one unit and
        // units[range.first] can be read.
        if (end <= start)
            continue;
        sequences.emplace_back(start, end);
        start = end;
    }
    auto sequenceText = [&units](const std::pair<size_t, size_t>& range) {
        return ns::str::fromUtf16(std::u16string_view(units).substr(range.first, range.second - range.first));
    };

    bool emojiOnly = units.size() <= kEmojiOnlyMaxLength;
    for (size_t i = 0; emojiOnly && i < sequences.size(); ++i) {
        const auto& range = sequences[i];
        // The attachment of this sequence's place, when it is one.
        ns::Ref<KLPTEmojiCell> notedCell;
        // Single units are settled cheaply here: whitespace is neutral and a printable ASCII
        // character ends the search. Longer sequences, such as surrogate pairs, go on to the font
        // lookup.
        if (range.second - range.first == 1 && units[range.first] != 0) {
            const char16_t c = units[range.first];
            if (c == ns::AttachmentCharacter)
                notedCell = emojiCellAt(text, range.first);
            else if (isLineOrSpace(c))
                continue;
            else if (c >= 0x21 && c <= 0x7E) {
                emojiOnly = false;
                break;
            }
        }
        const std::string piece = sequenceText(range);
        if (piece == " " || !isFilterEmojiString(piece)) {
            // A KLPTEmojiCell attachment counts as an emoji by itself. An attachment with another
            // kind of cell passes only if the emoji table accepts its placeholder character.
            if (!notedCell && !isInEmojiFont(piece))
                emojiOnly = false;
        } else {
            emojiOnly = false;
        }
    }

    const ns::Ref<ns::Font>& font = emojiOnly ? emojiOnlyFont : emojiCombinedWithTextFont;
    // This pass also runs when the text is not emoji-only, because emoji among words still need
    // the combined font.
    for (const auto& range : sequences) {
        const std::string piece = sequenceText(range);
        if (!isFilterEmojiString(piece) && isInEmojiFont(piece)) {
            // A null font leaves the font of the text alone, but the cells below are still sized
            // and the return value is the same.
            if (font)
                text.addAttribute(ns::FontAttributeName, ns::Value(font), {range.first, range.second - range.first});
        } else if (range.second - range.first == 1 && units[range.first] == ns::AttachmentCharacter) {
            // The size is set in both directions, so a cell that was big becomes small again once
            // words join it.
            if (const ns::Ref<KLPTEmojiCell> cell = emojiCellAt(text, range.first))
                cell->setIsBigSize(emojiOnly);
        }
    }
    return emojiOnly;
}

void KLNewCommonAPI::changeEmojiStringFont(ns::AttributedString& text)
{
    cmd_detail::KeptFonts& fonts = cmd_detail::keptFonts();
    if (!fonts.messageFontsMade) {
        fonts.combinedWithText = ns::Font::emojiFont(kEmojiCombinedWithTextSize);
        fonts.emojiOnly = ns::Font::emojiFont(kEmojiOnlySize);
        fonts.messageFontsMade = true;
    }
    // Only the combined font has to exist. A null emojiOnly font is passed on, and
    // changeEmojiString then skips the font change for emoji-only text.
    if (fonts.combinedWithText)
        changeEmojiString(text, fonts.emojiOnly, fonts.combinedWithText);
}

// The same font serves both roles, so the font does not change size as words are typed next to an
// emoji. The emoji-only result still sets the size of attachment cells.
void KLNewCommonAPI::changeEmojiStringFontForIMInputTextView(ns::AttributedString& text, double emojiFontSize)
{
    cmd_detail::KeptFonts& fonts = cmd_detail::keptFonts();
    if (!fonts.composerFontMade) {
        // emojiFontSize counts when the font is made. Later calls reuse the kept font at its first
        // size until resetKeptState clears it.
        fonts.composer = ns::Font::emojiFont(emojiFontSize);
        fonts.composerFontMade = fonts.composer != nullptr;
    }
    if (fonts.composer)
        changeEmojiString(text, fonts.composer, fonts.composer);
}

// Looks at a window around the edit instead of the whole text. It sets fonts alone and leaves the
// size of attachment cells as it is, unlike the overload above.
void KLNewCommonAPI::changeEmojiStringFontForIMInputTextView(ns::AttributedString& text, double emojiFontSize,
                                                             ns::Range range)
{
    cmd_detail::KeptFonts& fonts = cmd_detail::keptFonts();
    if (!fonts.composerFontMade) {
        fonts.composer = ns::Font::emojiFont(emojiFontSize);
        fonts.composerFontMade = fonts.composer != nullptr;
    }
    const std::u16string& all = text.utf16();
    // A range that starts at or behind the end of the text, as after deleting the last characters,
    // changes nothing.
    if (!fonts.composer || range.location >= all.size())
        return;
    // A few units either side reach the whole of a sequence the edit split
    // (a skin tone, a joiner); sequences are never longer than that here.
    constexpr size_t kReach = 16;
    // For an edit at 100 of length 2 in a text of 500 units the window runs from 84 to 118. The
    // comparison avoids wrapping below zero near the start, and std::min keeps the end within the
    // text.
    const size_t from = range.location > kReach ? range.location - kReach : 0;
    const size_t to = std::min(all.size(), range.location + range.length + kReach);
    const std::u16string units = all.substr(from, to - from);
    size_t start = 0;
    for (const size_t end : ns::text_boundary::characterEnds(units)) {
        if (end <= start)
            continue;
        const std::string piece = ns::str::fromUtf16(std::u16string_view(units).substr(start, end - start));
        // start counts from the window's beginning, so from is added to get the place in the full
        // text.
        if (!isFilterEmojiString(piece) && isInEmojiFont(piece))
            text.addAttribute(ns::FontAttributeName, ns::Value(fonts.composer), {from + start, end - start});
        start = end;
    }
}

// --- Avatars ----------------------------------------------------------------------------------

namespace {

ns::Ref<ns::Image> downloadedPicture(const KLBuddyAdapter& buddy)
{
    // Both conditions are needed: a path may be set before the download has finished, and the flag
    // alone does not say where the picture lies.
    if (!buddy.m_isPictureDownloaded || buddy.m_localPicturePath.empty())
        return nullptr;
    return KXAvatarLoader::imageWithPath(buddy.m_localPicturePath);
}

} // namespace

ns::Ref<ns::Image> KLNewCommonAPI::getUserAvatarByBuddyInfo(const KLBuddyAdapter* buddy)
{
    if (!buddy)
        return nullptr;
    const double side = buddy->isRoomDevice || buddy->isKeloRoom ? 24 : 32;
    return getUserAvatarByBuddyInfo(buddy, {side, side});
}

// Tries the downloaded picture, then the icon for rooms, then an image made from the screen name,
// and gives null when there is no name either. avatarSize applies to the made images; a downloaded
// picture is returned as loaded.
ns::Ref<ns::Image> KLNewCommonAPI::getUserAvatarByBuddyInfo(const KLBuddyAdapter* buddy, ns::Size avatarSize)
{
    if (!buddy)
        return nullptr;
    if (ns::Ref<ns::Image> picture = downloadedPicture(*buddy))
        return picture;
    if (buddy->isRoomDevice || buddy->isKeloRoom) {
        // One side of 50 or more is enough, so 50 by 40 takes the big icon. A buddy marked both as
        // room device and as Kelo room gets the device icon.
        const bool big = avatarSize.width >= 50 || avatarSize.height >= 50;
        const char* icon = buddy->isRoomDevice ? (big ? "NewUI_Avatar_SipDevice_Big" : "NewUI_Avatar_SipDevice")
                                               : (big ? "NewUI_Avatar_KeloRoom_Big" : "NewUI_Avatar_KeloRoom");
        return KLPTRoundImageView::generateImageWithIcon(kl_string::resourceImage(icon), buddy->m_jID, avatarSize);
    }
    if (buddy->m_screenName.empty())
        return nullptr;
    return KLPTRoundImageView::generateFixedSizeImageWithName(buddy->m_screenName, buddy->m_jID, avatarSize);
}

ns::Ref<ns::Image> KLNewCommonAPI::getUserBigAvatarByBuddyInfo(const KLBuddyAdapter* buddy, ns::Size avatarSize)
{
    if (!buddy)
        return nullptr;
    if (!buddy->m_localBigPicturePath.empty()) {
        // A big picture that cannot be loaded falls through to the normal choice, just like an
        // empty path.
        if (ns::Ref<ns::Image> picture = KXAvatarLoader::imageWithPath(buddy->m_localBigPicturePath))
            return picture;
    }
    return getUserAvatarByBuddyInfo(buddy, avatarSize);
}

// Null means that the contacts are not available or do not know this JID. For a known buddy each
// failed step falls through to the next, down to the default avatar, so a missing name does not by
// itself give null.
ns::Ref<ns::Image> KLNewCommonAPI::getUserAvatarByID(const std::string& jid)
{
    KLUserModule* contacts = KLUserModule::shareInstance();
    if (!cmd_detail::messenger() || !contacts)
        return nullptr;
    const ns::Ref<KLBuddyAdapter> buddy = contacts->getBuddyByJId(jid);
    if (!buddy)
        return nullptr;
    if (ns::Ref<ns::Image> picture = downloadedPicture(*buddy))
        return picture;
    if (buddy->isRoomDevice || buddy->isKeloRoom) {
        if (ns::Ref<ns::Image> avatar = getUserAvatarByBuddyInfo(buddy.get()))
            return avatar;
    }
    if (!buddy->m_screenName.empty() && !jid.empty()) {
        if (ns::Ref<ns::Image> avatar = KLPTRoundImageView::generateFixedSizeImageWithName(buddy->m_screenName, jid))
            return avatar;
    }
    return kl_string::resourceImage("Avatar_Default");
}

bool KLNewCommonAPI::isValidImage(const std::string& path)
{
    // The file is really loaded as an image, so a matching extension is not enough, and the call
    // costs as much as reading the picture.
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path) && ns::Image::fromFile(path);
}

// --- Local files ----------------------------------------------------------------------------

std::optional<std::string> KLNewCommonAPI::plainFileName(std::string_view name)
{
    // Keeps what follows the last slash: "../../a.txt" gives "a.txt", while "dir/" leaves nothing
    // and is refused. The leading-dot test refuses "." and ".." as well as hidden files. Bytes
    // from 0x80 up pass, so UTF-8 names are kept.
    const size_t slash = name.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (last.empty() || last.front() == '.')
        return std::nullopt;
    for (const unsigned char c : last) {
        if (c < 0x20 || c == 0x7f || c == '\\')
            return std::nullopt;
    }
    return std::string(last);
}

namespace {

// The user's Downloads folder when it is there.
std::optional<std::string> existingDownloadsFolder()
{
    const std::string folder = ns::FileManager::defaultManager().downloadsDirectory();
    bool isFolder = false;
    if (folder.empty() || !ns::FileManager::defaultManager().fileExists(folder, &isFolder) || !isFolder)
        return std::nullopt;
    return folder;
}

} // namespace

// Works out a path and creates nothing, not even the Downloads folder, so the place may be taken
// by the time the caller writes. A dangling link counts as taken, because anythingAt sees it.
std::optional<std::string> KLNewCommonAPI::localDownloadPathForFileName(std::string_view fileName)
{
    const std::optional<std::string> folder = existingDownloadsFolder();
    if (!folder)
        return std::nullopt;
    const std::string name = plainFileName(fileName).value_or(kDefaultDownloadName);
    return kl_download_names::freePlace(*folder, name, [](const std::string& path) { return !anythingAt(path); });
}

std::optional<std::string> KLNewCommonAPI::reserveLocalDownloadPathForFileName(std::string_view fileName)
{
    // A user without a Downloads folder gets one, as the system's file
    // dialogs give it.
    const std::optional<std::string> folder =
        ns::FileManager::defaultManager().urlForDirectory(ns::SearchPathDirectory::Downloads, true);
    if (!folder)
        return std::nullopt;
    return kl_download_names::claimFreePlace(*folder, plainFileName(fileName).value_or(kDefaultDownloadName));
}

std::optional<std::string> KLNewCommonAPI::getImagePathForURL(std::string_view url)
{
    // The address's last path component, without its query or fragment.
    std::string_view path = url.substr(0, url.find_first_of("?#"));
    // The host is dropped before the extension is looked for. Otherwise an address without a path
    // would lend the end of its host name, such as "com", as an extension.
    if (const size_t scheme = path.find("://"); scheme != std::string_view::npos) {
        path = path.substr(scheme + 3);
        const size_t slash = path.find('/');
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    const std::string_view component = path.substr(path.find_last_of('/') == std::string_view::npos
                                                       ? 0
                                                       : path.find_last_of('/') + 1);
    // Only a plain extension goes into the name: the address is the
    // sender's and must not shape the path.
    std::string extension(extensionOf(component));
    // Letters and digits alone cannot bring a slash or a further dot into the name. An extension
    // that fails the test is left out and the file goes without one.
    const bool plain = !extension.empty() && extension.size() <= 16 &&
                       std::all_of(extension.begin(), extension.end(),
                                   [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!plain)
        extension.clear();
    std::string name = Rnx::RnxGUID().GetStr();
    if (name.empty())
        name = "defaultName";
    if (!extension.empty())
        name = ns::str::formatv("%@.%@", name, extension);
    const std::string folder = ns::FileManager::dataDirectory() + "/Logs/BRONTEL/image";
    // The folder is made when it is missing, but the image file itself is not created here. The
    // caller gets a path to write to.
    bool isFolder = false;
    if (!(ns::FileManager::defaultManager().fileExists(folder, &isFolder) && isFolder) && !makeFolder(folder))
        return std::nullopt;
    return folder + "/" + name;
}

// Writes the content to JID/FileIntegration/GUID/name below the user data folder. The new GUID on
// each call keeps two shares with the same file name apart.
std::optional<std::string> KLNewCommonAPI::createMyLoclFileForIntegrationShare(std::string_view fileName,
                                                                                std::string_view defaultName,
                                                                                std::string_view content)
{
    // An empty name takes the default one, as any name refused below does.
    if (content.empty())
        return std::nullopt;
    const std::string root =
        Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1);
    // My JID names a folder: it must be a plain name as it is.
    const std::string jid = myJID();
    // Comparing the result with the JID refuses a JID that plainFileName rejects and also one it
    // would shorten: "a/b" becomes "b" and no longer matches.
    if (root.empty() || plainFileName(jid) != jid)
        return std::nullopt;
    std::string folder = root;
    // The levels are made one at a time from the top, so each of them goes through makeFolder and
    // its private mode.
    for (const std::string& level : {jid, std::string("FileIntegration"), std::string(Rnx::RnxGUID().GetStr())}) {
        folder += "/" + level;
        if (!makeFolder(folder))
            return std::nullopt;
    }
    const std::string fallbackName = plainFileName(defaultName).value_or("readme");
    std::string path = folder + "/" + plainFileName(fileName).value_or(fallbackName);
    if (!isInside(path, root))
        return std::nullopt;
    if (anythingAt(path))
        return path;
    if (writeNew(path, content))
        return path;
    // A name that the file system refuses, for instance because it is too long, gets a second try
    // under the fallback name.
    path = folder + "/" + fallbackName;
    if (!isInside(path, root) || !writeNew(path, content))
        return std::nullopt;
    return path;
}

std::string KLNewCommonAPI::fileIntegrationMsgBodyWithShareType(int32_t type, const std::string& previewUrl)
{
    const std::string browser = KXBundleHelper::localizedString("LN_lowercase_browser_83149");
    std::string provider = KLUtil::getFileIntegrationTypeString(type, browser);
    if (provider.empty())
        provider = browser;
    // The provider is passed twice because the format has three places: the sender's name first,
    // then the provider in both others.
    const std::string first =
        ns::str::formatv(KXBundleHelper::localizedString("LN_%@_SendFileFrom_%@_%@_Files_68763"), myName(), provider,
                         provider);
    const std::string second = ns::str::formatv(KXBundleHelper::localizedString("LN_File_DownloadLink_%@_68763"),
                                                previewUrl);
    // The line break goes in as a character argument and has a space on either side, so the second
    // sentence starts with a space.
    return ns::str::formatv("%@ %c %@", first, int64_t('\n'), second);
}

bool KLNewCommonAPI::isValidFileItem(const KLChatFileItem* item)
{
    if (!item || item->owner.empty() || item->fileType == 6)
        return false;
    KLMessengerAdapter* messenger = cmd_detail::messenger();
    // Without a messenger the owner cannot be looked up, and the item counts as not valid. A known
    // owner still needs a screen name or an e-mail address.
    const ns::Ref<KLBuddyAdapter> owner = messenger ? messenger->getBuddyByJID(item->owner) : nullptr;
    return owner && (!owner->m_screenName.empty() || !owner->m_email.empty());
}

uint64_t KLNewCommonAPI::fileSystemFreeSize()
{
    if (const auto fixed = cmd_detail::fixedFreeSize())
        return *fixed;
    const auto attributes = ns::FileManager::defaultManager().attributesOfFileSystem("/");
    // If the figure cannot be read, the largest value is returned, so a caller comparing a file's
    // size with it does not refuse for lack of space.
    return attributes ? attributes->freeSize : UINT64_MAX;
}

void KLNewCommonAPI::setFileSystemFreeSizeForTesting(std::optional<uint64_t> bytes)
{
    // Passing nullopt goes back to the real figure. The value otherwise stays for the whole
    // process until it is set again or resetKeptState runs.
    cmd_detail::fixedFreeSize() = bytes;
}
