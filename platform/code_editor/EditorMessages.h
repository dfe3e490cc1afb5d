#pragma once
// What the editor component knows of the messages it is sent, apart from the
// engine: which numbers it serves, which of them carry a text for the engine
// to read (and how its length is given), and the checks such a text gets.

#include <cstdint>
#include <optional>
#include <string>

namespace code_editor {

// How a message's text argument (lParam) is read.
enum class TextArgument {
    None,            // lParam is an integer or a buffer the engine fills
    Terminated,      // a zero-terminated text
    LengthInWParam,  // wParam bytes of it at most; -1 where the message allows it: up to the zero
};

struct MessageInfo {
    unsigned number;
    TextArgument text;
};

// The message of that number, nullopt when the component does not serve it.
std::optional<MessageInfo> messageInfo(unsigned number);

// Logs the first time a number is refused; true the first time.
bool noteUnknownMessage(unsigned number);

// A text argument as the engine gets it: read up to its terminating zero
// (a given length only shortens it; a negative one means "up to the zero"),
// invalid UTF-8 replaced by U+FFFD. Null reads as empty.
std::string checkedText(const char* text, int64_t maxLength);

} // namespace code_editor
