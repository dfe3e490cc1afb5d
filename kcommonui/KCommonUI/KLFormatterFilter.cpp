/*
 * Lays free text into a pattern of positions and separators. The pattern and the allowed set are
 * replaced together, and formattedStringFromString is the one place where text meets them: the
 * format check, the stored current text and the rewriting of edits all build on its result. Text
 * is walked by code point, while carets and selections count UTF-16 units, so isPartialStringValid
 * has to convert between the two.
 */
#include "KCommonUI/KLFormatterFilter.h"

#include "ns/String.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char32_t kFormatPosition = U'#';

std::vector<char32_t> codePoints(std::string_view text)
{
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();)
        points.push_back(ns::str::decodeUtf8(text, i));
    return points;
}

// A code point above 0xFFFF is a surrogate pair in UTF-16, so a caret passes two units for it.
size_t utf16Units(char32_t c)
{
    return c > 0xFFFF ? 2 : 1;
}

// The number of allowed characters in the first `units` UTF-16 units.
size_t allowedBefore(const std::vector<char32_t>& text, size_t units, const ns::CharacterSet& allowed)
{
    size_t count = 0;
    size_t at = 0;
    for (char32_t c : text) {
        if (at >= units)
            break;
        at += utf16Units(c);
        count += allowed.contains(c) ? 1 : 0;
    }
    return count;
}

} // namespace

void KLFormatterFilter::setFormatString(std::string format, std::string allowedCharacters)
{
    format_ = std::move(format);
    allowedText_ = std::move(allowedCharacters);
    allowed_ = ns::CharacterSet::withCharactersInString(allowedText_);
}

// With "###-###" and digits allowed, "12a34" loses the "a", fills three positions, writes "-" only
// once the 4 arrives, and gives "123-4".
std::string KLFormatterFilter::formattedStringFromString(const std::string& text) const
{
    const std::vector<char32_t> format = codePoints(format_);
    std::string out;
    // Separators written after the last filled position are dropped at the end.
    size_t filledLength = 0;
    size_t position = 0;
    for (char32_t c : codePoints(text)) {
        // A separator typed at its own place is that separator, not a character
        // to fill: formatted text must read back as itself even when a separator
        // is also an allowed character.
        if (position < format.size() && format[position] != kFormatPosition && c == format[position]) {
            ns::str::appendUtf8(out, format[position++]);
            continue;
        }
        if (!allowed_.contains(c))
            continue;
        // An empty format has no positions to run out of, so text is only filtered by the allowed
        // set.
        if (format.empty()) {
            ns::str::appendUtf8(out, c);
            filledLength = out.size();
            continue;
        }
        while (position < format.size() && format[position] != kFormatPosition)
            ns::str::appendUtf8(out, format[position++]);
        if (position >= format.size())
            break;
        ns::str::appendUtf8(out, c);
        filledLength = out.size();
        ++position;
    }
    // "123-" in "###-###" is cut back to "123", since no position after the separator was filled.
    out.resize(filledLength);
    return out;
}

bool KLFormatterFilter::isConfirmedToFormat(const std::string& text) const
{
    return formattedStringFromString(text) == text;
}

bool KLFormatterFilter::setString(const std::string& text)
{
    current_ = formattedStringFromString(text);
    return current_ == text;
}

std::optional<std::string> KLFormatterFilter::stringForObjectValue(const ns::Value& value) const
{
    if (!value.isString())
        return std::nullopt;
    return value.stringValue();
}

bool KLFormatterFilter::getObjectValue(ns::Value& value, const std::string& text, std::string*) const
{
    value = ns::Value(text);
    return true;
}

// Typing 4 after "123" proposes "1234" with the caret at 4. Four allowed characters stand before
// it, the text becomes "123-4", and the caret walks on to 5, past the new separator.
bool KLFormatterFilter::isPartialStringValid(std::string& partialString, ns::Range& proposedSelectedRange,
                                             const std::string&, ns::Range, std::string*) const
{
    const std::vector<char32_t> proposed = codePoints(partialString);
    const size_t keep = allowedBefore(proposed, proposedSelectedRange.location, allowed_);
    partialString = formattedStringFromString(partialString);
    // The caret goes right after the same allowed character it followed.
    size_t caret = 0;
    size_t seen = 0;
    for (char32_t c : codePoints(partialString)) {
        if (seen == keep)
            break;
        caret += utf16Units(c);
        seen += allowed_.contains(c) ? 1 : 0;
    }
    const size_t length = ns::str::utf16Length(partialString);
    proposedSelectedRange.location = std::min(caret, length);
    // The rewritten text may be shorter than the proposed one, so the selection is cut to what is
    // left after the caret.
    proposedSelectedRange.length = std::min(proposedSelectedRange.length, length - proposedSelectedRange.location);
    return true;
}
