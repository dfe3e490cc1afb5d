#pragma once
// The partner URL protocol's text rules, apart from any object so that the
// parsers can be fuzzed and measured alone:
// - commands: "lyceonmeeting://" WORD ["?" QUERY]; the word is compared
//   exactly; the query is split at "&", each piece at its first "=", and
//   only then are key and value percent-decoded (a "+" stands for a space
//   where the caller says so), so an escaped "&" or "=" stays inside its
//   value. A repeated key, a broken escape or a value that is not UTF-8
//   (or holds a control character) makes the whole query bad;
// - replies: "lyceoncommunicator://" PATH ["?" KEY=VALUE&...], every key
//   and value percent-encoded, so a reply always parses back to the values
//   it was built from;
// - the settings command's allowlist and its value checks;
// - text for the log: outside values escaped and cut.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyceonurl {

inline constexpr char kCommandScheme[] = "lyceonmeeting://";
inline constexpr char kReplyScheme[] = "lyceoncommunicator://";

using Pairs = std::vector<std::pair<std::string, std::string>>;

// --- Escapes --------------------------------------------------------------------------------

// Nil for a "%" not followed by two hex digits, for a result that is not
// UTF-8 and for one holding a control character.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);
// Everything but letters, digits and "-._~" becomes %XX.
std::string percentEncode(std::string_view text);

// --- Commands -------------------------------------------------------------------------------

enum class QueryError { None, BadEscape, RepeatedKey, EmptyKey };

struct Command {
    std::string word;   // between the scheme and "?" (or the end)
    std::string query;  // the raw text behind "?", empty without one
};

// Nil unless the text starts with the command scheme and a word follows.
std::optional<Command> splitCommand(std::string_view url);

// The query's pairs in their order, decoded; empty pieces ("&&") are
// skipped and a piece without "=" has an empty value. plusKeys names the
// keys whose values read "+" as a space.
QueryError parseQuery(std::string_view query, const std::vector<std::string_view>& plusKeys, Pairs& pairs);

// The value of the key, nil when it is missing or empty.
const std::string* valueOf(const Pairs& pairs, std::string_view key);

// The meeting number: the leading decimal digits (0 without any); nil when
// they do not fit 64 bits.
std::optional<int64_t> meetingNumberOf(std::string_view text);

// --- Replies --------------------------------------------------------------------------------

std::string buildReply(std::string_view path, const Pairs& parameters);
// Splits a reply back into its path and decoded pairs; false for text that
// is not a reply or whose query is bad.
bool parseReply(std::string_view url, std::string& path, Pairs& parameters);

// --- Settings -------------------------------------------------------------------------------

enum class SettingKind { Boolean, Text, Volume, Folder };

enum class Setting {
    FullScreenShare,
    FullScreenVideo,
    FitToWindow,
    DualMonitorStreaming,
    AutoCopyURL,
    ConfirmOnLeave,
    AudioPlaybackDevice,
    AudioPlaybackVolume,
    AudioCaptureDevice,
    AudioCaptureVolume,
    AutoAdjustVolume,
    ConnectAudioOnJoin,
    MuteMicOnJoin,
    VideoCaptureDevice,
    EnableMirrorEffect,
    ShowNameOnVideoThumbnail,
    DisableVideoOnJoin,
    HideNonVideoParticipants,
    DefaultTo720p,
    RecordingsPath,
    PromptForRecordingsPath,
};

struct SettingRow {
    const char* key;
    Setting setting;
    SettingKind kind;
};

// The settings a partner may change, in the order they are documented.
const std::vector<SettingRow>& settingRows();

struct SettingChange {
    Setting setting;
    SettingKind kind;
    std::string value;   // as checked: "true"/"false", a volume 0-100, a canonical folder
    bool flag = false;   // the boolean
};

// Decodes and checks a whole settings query before anything is applied:
// exact keys from the allowlist, "true" or "false" for booleans, 0 to 100
// for volumes, and for the recordings folder an absolute, canonical,
// existing folder inside home. An empty value leaves its setting alone.
// False, naming the first bad key, for anything else.
bool decodeSettings(std::string_view query, const std::string& home, std::vector<SettingChange>& changes,
                    std::string& badKey);
// True when the path is absolute, canonical (no ".", "..", "//" or link
// in it), an existing folder and inside home (not home itself).
bool isAllowedRecordingsFolder(const std::string& path, const std::string& home);

// --- The log --------------------------------------------------------------------------------

// Bytes outside printable ASCII and backslashes as \xNN, cut at max bytes
// of the input with "..." behind.
std::string loggable(std::string_view text, size_t max = 64);

} // namespace lyceonurl
