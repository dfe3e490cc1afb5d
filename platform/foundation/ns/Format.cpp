/*
 * Expands a format string from left to right. format copies plain text, formatParse turns what
 * follows a '%' into a FormatDirective, and formatOne resolves the stars, takes the value and
 * sends it to a text, character, integer or floating-point writer. Numbers go through snprintf
 * with a directive rebuilt from the parsed fields, while text is padded here. One FormatArgs
 * cursor serves the whole call, so the order in which stars and values are taken decides which
 * argument each one gets.
 */
#include "ns/Format.h"

#include "ns/String.h"

#include <cstdio>
#include <limits>

namespace ns::str {

namespace {

constexpr int64_t kFormatMaxWidth = 1000;

// Where a `*` or a conversion takes its argument from.
struct FormatArgRef {
    bool present = false;
    size_t position = 0;  // 1-based; 0 means "the next one"
};

struct FormatDirective {
    bool minus = false, plus = false, space = false, zero = false, hash = false;
    int64_t width = -1;  // -1: none
    int64_t precision = -1;
    FormatArgRef widthArg, precisionArg;
    size_t position = 0;  // 1-based; 0 means "the next one"
    enum class Length { Int, Char, Short, Long } length = Length::Int;
    char conversion = 0;
};

// Reads a run of digits, saturating far above any cap so it cannot overflow.
bool formatReadNumber(std::string_view f, size_t& i, int64_t& value)
{
    if (i >= f.size() || f[i] < '0' || f[i] > '9')
        return false;
    value = 0;
    // The cap is applied after each digit, so the largest intermediate is 10,000,000,009, well
    // inside int64_t.
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (f[i] - '0'), 1'000'000'000);
    return true;
}

// "N$" at i: the position N; i is left untouched when there is none.
size_t formatReadPosition(std::string_view f, size_t& i)
{
    // Reads ahead on a copy: in "%12d" the digits are not followed by '$', so they must stay
    // unread for the width.
    size_t j = i;
    int64_t n = 0;
    if (!formatReadNumber(f, j, n) || j >= f.size() || f[j] != '$')
        return 0;
    i = j + 1;
    // Position 0 names no argument: make it one past any real list.
    return n == 0 ? std::numeric_limits<size_t>::max() : size_t(n);
}

// `*` or `*N$` at i.
bool formatReadStar(std::string_view f, size_t& i, FormatArgRef& ref)
{
    if (i >= f.size() || f[i] != '*')
        return false;
    ++i;
    ref.present = true;
    ref.position = formatReadPosition(f, i);
    return true;
}

// Parses the conversion after the '%' at `start`; i ends past what was read.
// False when the text ends or the conversion letter is unknown.
bool formatParse(std::string_view f, size_t& i, FormatDirective& conv)
{
    // The position comes before the flags, as in "%2$-5d".
    conv.position = formatReadPosition(f, i);
    for (; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '-')
            conv.minus = true;
        else if (c == '+')
            conv.plus = true;
        else if (c == ' ')
            conv.space = true;
        else if (c == '0')
            conv.zero = true;
        else if (c == '#')
            conv.hash = true;
        else if (c != '\'')  // grouping: accepted, without effect
            break;
    }
    if (!formatReadStar(f, i, conv.widthArg))
        formatReadNumber(f, i, conv.width);
    if (i < f.size() && f[i] == '.') {
        ++i;
        // A '.' without digits means precision 0, because formatReadNumber leaves the value alone
        // when it finds none.
        conv.precision = 0;
        if (!formatReadStar(f, i, conv.precisionArg))
            formatReadNumber(f, i, conv.precision);
    }
    // The doubled letters are tested first; otherwise "%hhd" would read one 'h' as the length and
    // the other as an unknown conversion.
    if (i + 1 < f.size() && ((f[i] == 'h' && f[i + 1] == 'h') || (f[i] == 'l' && f[i + 1] == 'l'))) {
        conv.length = f[i] == 'h' ? FormatDirective::Length::Char : FormatDirective::Length::Long;
        i += 2;
    } else if (i < f.size() && f[i] == 'h') {
        conv.length = FormatDirective::Length::Short;
        ++i;
    } else if (i < f.size() && std::string_view("lqLjzt").find(f[i]) != std::string_view::npos) {
        conv.length = FormatDirective::Length::Long;
        ++i;
    }
    if (i >= f.size())
        return false;
    // On an unknown letter i stays on it, so format can decide whether to copy it with the rest.
    conv.conversion = f[i];
    if (std::string_view("%@sSdiDuUoOxXfFeEgGaAcC").find(conv.conversion) == std::string_view::npos)
        return false;
    ++i;
    return true;
}

// Hands out arguments by cursor or by 1-based position. A positional take does not move the
// cursor, so in "%2$@ %@" the second conversion gets the first argument. It refers to the caller's
// array, which must outlive it.
class FormatArgs {
public:
    explicit FormatArgs(const ns::Array& args) : args_(args) {}
    const Value& take(size_t position)
    {
        const size_t index = position == 0 ? next_++ : position - 1;
        return index < args_.size() ? args_[index] : Value::nil();
    }

private:
    const ns::Array& args_;
    size_t next_ = 0;
};

int64_t formatCap(int64_t n) { return n > kFormatMaxWidth ? kFormatMaxWidth : n; }

// Stars are taken in C's order, width then precision, and before the value: "%*.*f" reads 8, 2,
// 3.14159 as width 8, precision 2 and the number.
void formatResolveStars(FormatDirective& conv, FormatArgs& args)
{
    if (conv.widthArg.present) {
        const int64_t w = args.take(conv.widthArg.position).toInt64();
        // A negative width means left alignment. The bound is tested before negating, because the
        // smallest int64_t has no positive counterpart.
        if (w < 0) {
            conv.minus = true;
            conv.width = w < -kFormatMaxWidth ? kFormatMaxWidth : -w;
        } else {
            conv.width = w;
        }
    }
    if (conv.precisionArg.present) {
        const int64_t p = args.take(conv.precisionArg.position).toInt64();
        conv.precision = p < 0 ? -1 : p;
    }
    // The cap is only an upper one, so -1 still means none.
    conv.width = formatCap(conv.width);
    conv.precision = formatCap(conv.precision);
}

// The caller passes the length in UTF-16 units, because text.size() counts UTF-8 bytes: a two-byte
// accented letter is one unit and gets two spaces at width 3. The fill is spaces even with the '0'
// flag.
void formatPad(std::string& out, const std::string& text, size_t units, const FormatDirective& conv)
{
    const size_t width = conv.width > 0 ? size_t(conv.width) : 0;
    const size_t fill = width > units ? width - units : 0;
    if (!conv.minus)
        out.append(fill, ' ');
    out += text;
    if (conv.minus)
        out.append(fill, ' ');
}

// Text conversions: the precision keeps at most that many UTF-16 units,
// dropping a character that would not fit whole.
void formatText(std::string& out, const Value& v, const FormatDirective& conv)
{
    const std::string text = v.isNil() ? std::string("(null)") : v.toString();
    size_t units = 0;
    size_t end = 0;
    const size_t limit = conv.precision >= 0 ? size_t(conv.precision) : std::numeric_limits<size_t>::max();
    for (size_t i = 0; i < text.size();) {
        // decodeUtf8 moves i past the character, which is what advances this loop. With precision
        // 2, a letter followed by a character above U+FFFF would need 3 units, so only the letter
        // is kept.
        const size_t size = decodeUtf8(text, i) >= 0x10000 ? 2 : 1;
        if (units + size > limit)
            break;
        units += size;
        end = i;
    }
    formatPad(out, text.substr(0, end), units, conv);
}

// A string gives its first character and anything else is read as a code point, with U+FFFD for
// numbers out of range. Zero writes no character but still gets its padding.
void formatChar(std::string& out, const Value& v, const FormatDirective& conv)
{
    char32_t c = 0;
    if (v.isString()) {
        const std::string& s = v.stringValue();
        size_t i = 0;
        c = s.empty() ? 0 : decodeUtf8(s, i);
    } else {
        const int64_t n = v.toInt64();
        c = n < 0 || n > 0x10FFFF ? 0xFFFD : char32_t(n);
    }
    std::string text;
    if (c != 0)
        appendUtf8(text, c);
    formatPad(out, text, c == 0 ? 0 : (c >= 0x10000 ? 2 : 1), conv);
}

// The printf directive for a checked conversion: flags, capped numbers and a
// fixed length and letter, so nothing of the caller's format reaches printf.
// Flags printf does not define for the letter are dropped.
std::string formatDirective(const FormatDirective& conv, std::string_view allowedFlags, const char* lengthAndLetter)
{
    std::string d = "%";
    const auto add = [&](bool on, char flag) {
        if (on && allowedFlags.find(flag) != std::string_view::npos)
            d += flag;
    };
    add(conv.minus, '-');
    add(conv.plus, '+');
    add(conv.space, ' ');
    add(conv.zero, '0');
    add(conv.hash, '#');
    if (conv.width > 0)
        d += std::to_string(conv.width);
    if (conv.precision >= 0)
        d += "." + std::to_string(conv.precision);
    return d + lengthAndLetter;
}

template <class T>
void formatPrintf(std::string& out, const std::string& directive, T value)
{
    char small[128];
    // snprintf returns the full length even when it truncates, so 127 characters fit beside the
    // terminator and 128 take the second pass. Long results are possible despite the caps: a large
    // double in %f has hundreds of digits before its precision is added.
    const int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    if (n < 0)
        return;
    if (size_t(n) < sizeof small) {
        out.append(small, size_t(n));
        return;
    }
    std::string big(size_t(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    big.resize(size_t(n));
    out += big;
}

// The value is cut to its length first, then printed as long long: 4294967297 gives 1 with %d, and
// 200 gives -56 with %hhd.
void formatSigned(std::string& out, const Value& v, const FormatDirective& conv)
{
    int64_t n = v.toInt64();
    switch (conv.length) {
    case FormatDirective::Length::Char: n = int8_t(n); break;
    case FormatDirective::Length::Short: n = int16_t(n); break;
    case FormatDirective::Length::Int: n = int32_t(n); break;
    case FormatDirective::Length::Long: break;
    }
    formatPrintf(out, formatDirective(conv, "-+ 0", "lld"), static_cast<long long>(n));
}

// Cuts like formatSigned, so 300 with %hhx prints 2c. The '#' flag is dropped for 'u', where C
// leaves it undefined, and '+' and space apply to signed conversions only.
void formatUnsigned(std::string& out, const Value& v, const FormatDirective& conv, char letter)
{
    uint64_t n = v.toUInt64();
    switch (conv.length) {
    case FormatDirective::Length::Char: n = uint8_t(n); break;
    case FormatDirective::Length::Short: n = uint16_t(n); break;
    case FormatDirective::Length::Int: n = uint32_t(n); break;
    case FormatDirective::Length::Long: break;
    }
    const char lengthAndLetter[] = {'l', 'l', letter, '\0'};
    const std::string directive = formatDirective(conv, letter == 'u' ? "-0" : "-0#", lengthAndLetter);
    formatPrintf(out, directive, static_cast<unsigned long long>(n));
}

// The parsed length is ignored: an 'L' passed on would make snprintf expect a long double where a
// double is given.
void formatFloating(std::string& out, const Value& v, const FormatDirective& conv)
{
    const char letter[] = {conv.conversion, '\0'};
    formatPrintf(out, formatDirective(conv, "-+ 0#", letter), v.toDouble());
}

void formatOne(std::string& out, FormatDirective conv, FormatArgs& args)
{
    // Returns before any argument is taken, so even "%*%" leaves the cursor where it was.
    if (conv.conversion == '%') {
        out += '%';
        return;
    }
    formatResolveStars(conv, args);
    const Value& v = args.take(conv.position);
    switch (conv.conversion) {
    case '@':
    case 's':
    case 'S': formatText(out, v, conv); return;
    case 'c':
    case 'C': formatChar(out, v, conv); return;
    // The capitals D, U and O read 64 bits whatever length was written, and are printed with the
    // lowercase letters that standard printf knows.
    case 'D': conv.length = FormatDirective::Length::Long; [[fallthrough]];
    case 'd':
    case 'i': formatSigned(out, v, conv); return;
    case 'U': conv.length = FormatDirective::Length::Long; formatUnsigned(out, v, conv, 'u'); return;
    case 'O': conv.length = FormatDirective::Length::Long; formatUnsigned(out, v, conv, 'o'); return;
    case 'u':
    case 'o':
    case 'x':
    case 'X': formatUnsigned(out, v, conv, conv.conversion); return;
    // Only floating-point letters get here, given the list in formatParse. An integer or text
    // letter added there needs its own case, or it would reach snprintf with a double.
    default: formatFloating(out, v, conv); return;
    }
}

} // namespace

std::string format(std::string_view fmt, const ns::Array& args)
{
    FormatArgs argList(args);
    std::string out;
    out.reserve(fmt.size());
    size_t i = 0;
    while (i < fmt.size()) {
        const size_t percent = fmt.find('%', i);
        out.append(fmt.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
        if (percent == std::string_view::npos)
            break;
        i = percent + 1;
        FormatDirective conv;
        if (formatParse(fmt, i, conv)) {
            formatOne(out, conv, argList);
            continue;
        }
        // Unknown or unfinished: copy it as written, with its letter when that
        // is a whole (ASCII) character so no UTF-8 sequence is cut.
        if (i < fmt.size() && static_cast<unsigned char>(fmt[i]) < 0x80)
            ++i;
        // So "%5k" comes out unchanged, and a lone '%' at the end is kept.
        out.append(fmt.substr(percent, i - percent));
    }
    return out;
}

} // namespace ns::str
