#pragma once
// KLScreenshotChannel: what the screenshot application and the module say
// to each other over the private channel the module hands the application
// when it starts it (one end of a socket pair, the application's
// descriptor 3). Nothing is published under a name, so no other program
// can reach it.
//
// The application's only argument is "<descriptor>:<token>", the token a
// fresh random one per capture. It answers once, with one of two messages:
// a 4-byte big-endian length L, then L bytes: the token, then 'S' and the
// picture file (PNG, JPEG or GIF) or 'F' alone (the capture was cancelled
// or failed). The module reads at most one message and closes the channel.
//
// Pure code shared by both ends and the fuzz target; no state.

#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ns {
class Image;
}

namespace KLScreenshotChannel {

inline constexpr int kChildDescriptor = 3;
inline constexpr size_t kTokenLength = 32;
inline constexpr size_t kMaxPictureBytes = size_t(64) << 20;
inline constexpr int kMaxPictureSide = 16384;
inline constexpr size_t kMaxMessageBytes = kTokenLength + 1 + kMaxPictureBytes;
inline constexpr char kSucceeded = 'S';
inline constexpr char kFailed = 'F';
// The application's argument for a capture that nobody waits for.
inline constexpr const char* kHotkeyArgument = "launchFromHotkey";

// A fresh token: kTokenLength lower-case hex digits from the system's
// random source; empty when it cannot be read.
std::string makeToken();
std::string argumentFor(int descriptor, const std::string& token);
// The descriptor and token of an argument made by argumentFor; nothing for
// anything else.
std::optional<std::pair<int, std::string>> parseArgument(std::string_view argument);

// One framed message.
std::string frameSucceeded(const std::string& token, std::string_view picture);
std::string frameFailed(const std::string& token);

struct Message {
    std::string token;
    char kind = 0;
    std::string_view picture;  // into the bytes parsed
};

// What the reader has so far: NeedMore until a whole message is in, Bad
// for a length over the cap (or zero) or a body that is no message.
enum class ReadState { NeedMore, Complete, Bad };
ReadState examine(std::string_view buffered, Message* message);

// The picture of a success, decoded behind the caps: PNG, JPEG or GIF
// only, at most kMaxPictureBytes and kMaxPictureSide pixels a side. Null
// for anything else (KLScreenshotPicture.cpp, which the application
// does not need).
ns::Ref<ns::Image> decodePicture(std::string_view bytes);

} // namespace KLScreenshotChannel
