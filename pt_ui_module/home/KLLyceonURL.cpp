/*
 * Turns partner URLs into checked values and reply values into URLs, using free functions that
 * share no changing state. A command passes through splitCommand, which leaves the query raw;
 * parseQuery splits that text before percentDecode sees its keys and values, and decodeSettings
 * adds the checks chosen by the settings table. Replies travel the other way through buildReply
 * and percentEncode, and parseReply reads them with the same parseQuery. Failure is reported by
 * the return value, and output arguments can hold partial results by then, so callers must test it
 * before using them. Only the recordings folder check consults the file system.
 */
#include "home/KLLyceonURL.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unordered_set>

namespace lyceonurl {

namespace {

// Accepts both letter cases, so 'b' and 'B' both give 11. The -1 lets percentDecode tell a bad
// digit from a zero.
int lyceonHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF) without control characters.
bool isCleanUTF8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        // The conversion matters where char is signed: bytes from 0x80 up would be negative and
        // pass for control characters below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f)
                return false;
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        // The lead byte's high bits give the sequence length, its low bits the start of the code.
        // 0xC3 0xA9 starts with 3, and the loop below makes it 3 * 64 + 0x29 = 0xE9.
        if ((c & 0xe0) == 0xc0) {
            length = 2;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            code = c & 0x07;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, ends here.
            return false;
        }
        // Has to precede the loop, which reads text[i + k] without a bound of its own.
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        // Smallest code that needs each length, indexed by the length. 0xC0 0xAF decodes to 0x2F,
        // below the 0x80 for two bytes, and is refused as overlong.
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // The last range holds the control characters U+0080 to U+009F, which take two bytes and
        // so get past the one-byte test above.
        if (code < kLeast[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) ||
            (code >= 0x80 && code < 0xa0))
            return false;
        i += length;
    }
    return true;
}

bool isPlusKey(std::string_view key, const std::vector<std::string_view>& plusKeys)
{
    return std::find(plusKeys.begin(), plusKeys.end(), key) != plusKeys.end();
}

} // namespace

// Decodes in a single pass: "%2541" gives "%41", not "A". Running it again on its own result would
// change the value.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: in "a%4" the "%" is at 1, and 1 + 2 reaches
            // the size 3, so it is refused.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = lyceonHexDigit(text[i + 1]);
            const int low = lyceonHexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            decoded.push_back(static_cast<char>(high * 16 + low));
            // Skips the two digits; the loop's own step moves past the "%".
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            decoded.push_back(' ');
        } else {
            decoded.push_back(c);
        }
    }
    // Checked on the finished text because one character may be spread over several escapes, as in
    // "%C3%A9". It also catches control characters that arrived unescaped.
    if (!isCleanUTF8(decoded))
        return std::nullopt;
    return decoded;
}

// Works byte by byte, so a two-byte character becomes two escapes. A space becomes %20 and a plus
// %2B, which leaves no "+" for a reader to interpret.
std::string percentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded.push_back(c);
            continue;
        }
        // A negative char would give a negative index into kHex after the shift.
        const auto byte = static_cast<unsigned char>(c);
        encoded.push_back('%');
        encoded.push_back(kHex[byte >> 4]);
        encoded.push_back(kHex[byte & 0x0f]);
    }
    return encoded;
}

std::optional<Command> splitCommand(std::string_view url)
{
    const std::string_view scheme(kCommandScheme);
    // A URL shorter than the scheme yields a shorter piece, which simply compares unequal. The
    // comparison is case-sensitive.
    if (url.substr(0, scheme.size()) != scheme)
        return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    const size_t mark = rest.find('?');
    Command command;
    // Without a "?" mark is npos and substr takes all the rest. Word and query are copied, so the
    // command does not depend on the caller's buffer.
    command.word = std::string(rest.substr(0, mark));
    if (command.word.empty())
        return std::nullopt;
    if (mark != std::string_view::npos)
        command.query = std::string(rest.substr(mark + 1));
    return command;
}

QueryError parseQuery(std::string_view query, const std::vector<std::string_view>& plusKeys, Pairs& pairs)
{
    pairs.clear();
    // Reserved up front, so that the keys seen can point into the pairs.
    pairs.reserve(size_t(std::count(query.begin(), query.end(), '&')) + 1);
    // Holds views of the keys stored in pairs. Growing that vector would move its strings and
    // could leave the views dangling; the reserve rules this out because each "&" adds at most one
    // piece: "a=1&b=2" has one "&" and room for two.
    std::unordered_set<std::string_view> seen;
    seen.reserve(pairs.capacity());
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        const std::string_view piece = query.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        const size_t equals = piece.find('=');
        // Keys are decoded without the plus rule, so a "+" in a key stays a plus.
        auto key = percentDecode(piece.substr(0, equals), false);
        if (!key)
            return QueryError::BadEscape;
        if (key->empty())
            return QueryError::EmptyKey;
        std::string_view rawValue = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
        // The decoded key decides how "+" is read in its value, so the key has to be decoded
        // first.
        auto value = percentDecode(rawValue, isPlusKey(*key, plusKeys));
        if (!value)
            return QueryError::BadEscape;
        pairs.emplace_back(std::move(*key), std::move(*value));
        // The insert must follow emplace_back, so that the view refers to the stored key and not
        // to the local one. Comparing decoded keys makes "a=1&%61=2" a repetition. The refused
        // pair is removed; the earlier ones stay in pairs.
        if (!seen.insert(pairs.back().first).second) {
            pairs.pop_back();
            return QueryError::RepeatedKey;
        }
    }
    return QueryError::None;
}

const std::string* valueOf(const Pairs& pairs, std::string_view key)
{
    for (const auto& [name, value] : pairs) {
        // The pointer leads into pairs and is valid only while that vector is unchanged.
        if (name == key)
            return value.empty() ? nullptr : &value;
    }
    return nullptr;
}

std::optional<int64_t> meetingNumberOf(std::string_view text)
{
    uint64_t number = 0;
    for (char c : text) {
        // Stops at the first character that is no digit, so "123-456" gives 123.
        if (c < '0' || c > '9')
            break;
        const unsigned digit = unsigned(c - '0');
        // Tests before multiplying, so nothing can overflow. After 922337203685477580 a 7 gives
        // exactly INT64_MAX and is accepted; an 8 lowers the limit to ...579 and is refused.
        if (number > (uint64_t(INT64_MAX) - digit) / 10)
            return std::nullopt;
        number = number * 10 + digit;
    }
    return static_cast<int64_t>(number);
}

std::string buildReply(std::string_view path, const Pairs& parameters)
{
    std::string url(kReplyScheme);
    // The path is appended unencoded, so callers must pass text that already fits a URL.
    url += path;
    if (parameters.empty())
        return url;
    url += '?';
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first)
            url += '&';
        first = false;
        url += percentEncode(key);
        url += '=';
        url += percentEncode(value);
    }
    return url;
}

bool parseReply(std::string_view url, std::string& path, Pairs& parameters)
{
    const std::string_view scheme(kReplyScheme);
    if (url.substr(0, scheme.size()) != scheme)
        return false;
    const std::string_view rest = url.substr(scheme.size());
    const size_t mark = rest.find('?');
    // path is set and parameters are cleared before the query is parsed, so a bad query still
    // changes both; a wrong scheme leaves them alone.
    path = std::string(rest.substr(0, mark));
    parameters.clear();
    if (mark == std::string_view::npos)
        return true;
    // No key is given the plus rule, which matches percentEncode writing spaces as %20.
    return parseQuery(rest.substr(mark + 1), {}, parameters) == QueryError::None;
}

const std::vector<SettingRow>& settingRows()
{
    // Serves as allowlist and as choice of check: a key without a row is refused by
    // decodeSettings. The table is static, so references to it and views of its keys stay valid.
    static const std::vector<SettingRow> rows = {
        {"fullScreenShare", Setting::FullScreenShare, SettingKind::Boolean},
        {"fullScreenVideo", Setting::FullScreenVideo, SettingKind::Boolean},
        {"fitToWindow", Setting::FitToWindow, SettingKind::Boolean},
        {"dualMonitorStreaming", Setting::DualMonitorStreaming, SettingKind::Boolean},
        {"autoCopyURL", Setting::AutoCopyURL, SettingKind::Boolean},
        {"confirmOnLeave", Setting::ConfirmOnLeave, SettingKind::Boolean},
        {"audioPlaybackDevice", Setting::AudioPlaybackDevice, SettingKind::Text},
        {"audioPlaybackVolume", Setting::AudioPlaybackVolume, SettingKind::Volume},
        {"audioCaptureDevice", Setting::AudioCaptureDevice, SettingKind::Text},
        {"audioCaptureVolume", Setting::AudioCaptureVolume, SettingKind::Volume},
        {"autoAdjustVolume", Setting::AutoAdjustVolume, SettingKind::Boolean},
        {"connectAudioOnJoin", Setting::ConnectAudioOnJoin, SettingKind::Boolean},
        {"muteMicOnJoin", Setting::MuteMicOnJoin, SettingKind::Boolean},
        {"videoCaptureDevice", Setting::VideoCaptureDevice, SettingKind::Text},
        {"enableMirrorEffect", Setting::EnableMirrorEffect, SettingKind::Boolean},
        {"showNameOnVideoThumbnail", Setting::ShowNameOnVideoThumbnail, SettingKind::Boolean},
        {"disableVideoOnJoin", Setting::DisableVideoOnJoin, SettingKind::Boolean},
        {"hideNonVideoParticipants", Setting::HideNonVideoParticipants, SettingKind::Text},
        {"defaultTo720p", Setting::DefaultTo720p, SettingKind::Boolean},
        {"recordingsPath", Setting::RecordingsPath, SettingKind::Folder},
        {"promptForRecordingsPath", Setting::PromptForRecordingsPath, SettingKind::Boolean},
    };
    return rows;
}

bool isAllowedRecordingsFolder(const std::string& path, const std::string& home)
{
    // A home of "/" is refused by the length test; otherwise any absolute folder below the root
    // would count as inside it.
    if (path.empty() || path[0] != '/' || home.size() < 2 || home[0] != '/')
        return false;
    char resolved[PATH_MAX];
    // realpath fails for a missing path and resolves links and dots. Requiring the same text back
    // refuses "/home/ab/../ab/rec", which resolves to "/home/ab/rec", and a trailing slash too.
    if (!::realpath(path.c_str(), resolved) || path != resolved)
        return false;
    struct stat info {};
    // realpath also succeeds for plain files, so the type needs its own test.
    if (::stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    char homeResolved[PATH_MAX];
    // The path is canonical by now; a home reached through a link would not match its prefix
    // unless resolved as well.
    if (!::realpath(home.c_str(), homeResolved))
        return false;
    std::string root(homeResolved);
    // The closing slash keeps "/home/abc/rec" from counting as inside "/home/ab".
    if (root.back() != '/')
        root += '/';
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0;
}

bool decodeSettings(std::string_view query, const std::string& home, std::vector<SettingChange>& changes,
                    std::string& badKey)
{
    changes.clear();
    badKey.clear();
    std::vector<std::string_view> plusKeys;
    // Each settings value reads "+" as a space, whatever its kind.
    for (const SettingRow& row : settingRows())
        plusKeys.emplace_back(row.key);
    Pairs pairs;
    // badKey is still empty here, which lets the caller tell a malformed query from a refused
    // setting.
    if (parseQuery(query, plusKeys, pairs) != QueryError::None)
        return false;
    for (const auto& [key, value] : pairs) {
        // The init-capture gives the structured binding a name of its own, since C++17 does not
        // let a lambda capture one directly.
        auto row = std::find_if(settingRows().begin(), settingRows().end(),
                                [&key = key](const SettingRow& candidate) { return key == candidate.key; });
        // Set ahead of the checks, so that whichever return false follows names this key; it is
        // cleared once all pairs have passed.
        badKey = key;
        if (row == settingRows().end())
            return false;
        // Comes after the table lookup, so an unknown key is refused even with an empty value.
        if (value.empty())
            continue;
        SettingChange change{row->setting, row->kind, value};
        switch (row->kind) {
        case SettingKind::Boolean:
            if (value != "true" && value != "false")
                return false;
            change.flag = value == "true";
            break;
        case SettingKind::Volume: {
            // Three digits at most keep the value within 999, so stoi below cannot throw; the
            // empty text was skipped above. "007" passes and is stored as written.
            if (value.size() > 3 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            if (std::stoi(value) > 100)
                return false;
            break;
        }
        case SettingKind::Folder:
            if (!isAllowedRecordingsFolder(value, home))
                return false;
            break;
        case SettingKind::Text:
            break;
        }
        // On a later failure changes still holds the entries accepted so far, so nothing may be
        // applied until the function returns true.
        changes.push_back(std::move(change));
    }
    badKey.clear();
    return true;
}

std::string loggable(std::string_view text, size_t max)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    // The cut is made before escaping and counts input bytes. As one byte can become four
    // characters, the default of 64 allows up to 256, plus the dots.
    const std::string_view kept = text.substr(0, max);
    for (char c : kept) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so that a literal "\x41" in the input shows as
        // "\x5cx41" and cannot be mistaken for an escaped byte.
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            shown.push_back(c);
            continue;
        }
        shown += "\\x";
        shown.push_back(kHex[byte >> 4]);
        shown.push_back(kHex[byte & 0x0f]);
    }
    if (text.size() > max)
        shown += "...";
    return shown;
}

} // namespace lyceonurl
