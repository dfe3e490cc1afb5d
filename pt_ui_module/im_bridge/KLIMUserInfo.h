#pragma once
// KLIMUserInfo: typed reading of the user information that "kIM_"
// notifications carry. That information comes from the messaging core and
// other modules, so it is outside data: each key is read as the type it
// must have, and a value of another type counts as missing (a string "YES"
// is not a true flag, a number is not a session id). Keys are spelled as
// each notification spells them ("SessionID", "SessionId", "Result").

#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Keys whose case differs from the usual "sessionID".
inline constexpr char kIMUserInfoSingleChatSessionID[] = "SessionID";  // kIM_SingleChatSessionWillClose
inline constexpr char kIMUserInfoCodeSnippetSessionId[] = "SessionId"; // kIM_CodeSnippet_Send
inline constexpr char kIMUserInfoResult[] = "Result";                  // kIM_CodeSnippetBundle_downloaded

class KLIMUserInfo {
public:
    // A string value; nil when missing or not a string.
    static std::optional<std::string> string(const ns::Dict& info, std::string_view key);
    // A non-empty string value (an id); nil otherwise.
    static std::optional<std::string> identifier(const ns::Dict& info, std::string_view key);
    // A boolean or a number (non-zero is YES); nil otherwise.
    static std::optional<bool> flag(const ns::Dict& info, std::string_view key);
    // An integer number that fits 64 signed bits; nil otherwise.
    static std::optional<int64_t> integer(const ns::Dict& info, std::string_view key);
    // An array of strings; nil when missing, not an array, or holding
    // anything but strings.
    static std::optional<std::vector<std::string>> strings(const ns::Dict& info, std::string_view key);
    static const ns::Dict* dict(const ns::Dict& info, std::string_view key);
};
