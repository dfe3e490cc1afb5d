/*
 * Builds and checks the two texts of a screenshot exchange: the argument "descriptor:token", and
 * one framed answer that carries the token back. A frame is a four-byte length, the token, a kind
 * byte and the picture. Nothing here reads or writes the descriptor; examine is given what has
 * been buffered so far and says whether to wait, give up or use it.
 */
#include "chats/screenshot/KLScreenshotChannel.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace KLScreenshotChannel {

namespace {

// True for empty text, so callers must settle the length themselves.
bool isLowerHex(std::string_view text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string frame(const std::string& token, char kind, std::string_view picture)
{
    // The length leaves out its own four bytes. A 32-character token with a picture of 1000 bytes
    // gives 1033, sent high byte first as 00 00 04 09.
    const size_t length = token.size() + 1 + picture.size();
    std::string out;
    out.reserve(4 + length);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((uint32_t(length) >> shift) & 0xff));
    out += token;
    out.push_back(kind);
    out.append(picture);
    return out;
}

} // namespace

std::string makeToken()
{
    unsigned char bytes[kTokenLength / 2];
    size_t got = 0;
    // getrandom may deliver less than asked, hence the loop. A failure yields an empty token,
    // never a partly filled one.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0)
            return {};
        got += size_t(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token.push_back(digits[b >> 4]);
        token.push_back(digits[b & 15]);
    }
    return token;
}

std::string argumentFor(int descriptor, const std::string& token)
{
    return std::to_string(descriptor) + ":" + token;
}

std::optional<std::pair<int, std::string>> parseArgument(std::string_view argument)
{
    const size_t colon = argument.find(':');
    // One to four digits before the colon, so the number is at most 9999 and cannot overflow
    // below.
    if (colon == std::string_view::npos || colon == 0 || colon > 4)
        return std::nullopt;
    int descriptor = 0;
    for (char c : argument.substr(0, colon)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        descriptor = descriptor * 10 + (c - '0');
    }
    const std::string_view token = argument.substr(colon + 1);
    // Descriptors 0 to 2 are the standard streams and are refused.
    if (descriptor <= 2 || token.size() != kTokenLength || !isLowerHex(token))
        return std::nullopt;
    return std::make_pair(descriptor, std::string(token));
}

// The picture must not be empty: examine answers Bad to a success without one.
std::string frameSucceeded(const std::string& token, std::string_view picture)
{
    return frame(token, kSucceeded, picture);
}

std::string frameFailed(const std::string& token)
{
    return frame(token, kFailed, {});
}

ReadState examine(std::string_view buffered, Message* message)
{
    if (buffered.size() < 4)
        return ReadState::NeedMore;
    uint32_t length = 0;
    for (size_t i = 0; i < 4; ++i)
        length = (length << 8) | uint8_t(buffered[i]);
    // Judged before waiting for the body, so an impossible length ends the exchange at once.
    if (length < kTokenLength + 1 || length > kMaxMessageBytes)
        return ReadState::Bad;
    if (buffered.size() - 4 < length)
        return ReadState::NeedMore;
    // One message only: anything after it is no part of the answer.
    if (buffered.size() - 4 > length)
        return ReadState::Bad;
    const std::string_view body = buffered.substr(4, length);
    const std::string_view token = body.substr(0, kTokenLength);
    const char kind = body[kTokenLength];
    const std::string_view picture = body.substr(kTokenLength + 1);
    if (!isLowerHex(token) || (kind != kSucceeded && kind != kFailed) || (kind == kFailed && !picture.empty()) ||
        (kind == kSucceeded && picture.empty()))
        return ReadState::Bad;
    // Filled only for a complete message; a null pointer asks for the state alone.
    if (message) {
        message->token = std::string(token);
        message->kind = kind;
        message->picture = picture;
    }
    return ReadState::Complete;
}

} // namespace KLScreenshotChannel
