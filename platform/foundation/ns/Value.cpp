/*
 * Holds one dynamic value in a variant and converts, compares, renders and edits it. Reads branch
 * on type(), which is the variant's index cast to Type, so the enumerators and the variant's
 * alternatives must keep the same order. Text conversions go through the small parsers at the top,
 * which answer 0 or false for unusable text. Data, arrays and dictionaries sit behind shared
 * pointers to const, so copies share them; set, remove and append build a changed copy and then
 * replace the pointer.
 */
#include "ns/Value.h"

#include "ns/String.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ns {

namespace {

// Fallbacks for the accessors that return references: a mismatched type or a missing key needs an
// object that outlives the call, which a temporary would not.
const std::string kEmptyString;
const ns::Data kEmptyData;
const ns::Array kEmptyArray;
const ns::Dict kEmptyDict;
const Value kNil;

// Leading number of a string as the frameworks read it: blanks skipped, an
// optional sign, digits; anything unparsable is 0.
int64_t leadingInt(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    // One sign at most: "+-5" stops at the '-' and gives 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Accumulate in unsigned to saturate instead of overflowing.
    uint64_t magnitude = 0;
    // The negative side reaches one further, as int64_t runs from -9223372036854775808 to
    // 9223372036854775807.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        unsigned digit = unsigned(s[i] - '0');
        // Tests magnitude * 10 + digit > limit without computing it. For a positive number that
        // has reached 922337203685477580, a 7 passes and lands on the maximum, while an 8 lowers
        // the bound to 922337203685477579 and saturates.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // The negative limit, 2^63, does not fit int64_t, so it cannot be cast and negated like the
    // rest; the minimum is returned directly.
    if (negative)
        return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return int64_t(magnitude);
}

double leadingDouble(const std::string& s)
{
    const char* begin = s.c_str();
    char* end = nullptr;
    double d = std::strtod(begin, &end);
    // strtod leaves end at the start when it read no number. The text "nan" does parse, and
    // becomes 0 here, so a string never converts to NaN.
    if (end == begin || std::isnan(d))
        return 0;
    return d;
}

// Skips blanks, one sign and leading zeros, then lets a single character decide: " -007" is true
// by its 7, "000" runs out and is false, "Yes" is true and "no" is false.
bool stringAsBool(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && s[i] == '0')
        ++i;
    if (i >= s.size())
        return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Casting a NaN or an out-of-range double to an integer is undefined in C++, so those cases are
// answered before the cast. The literal 9223372036854775807.0 rounds to 2^63 as a double, hence >=
// and not >.
int64_t clampToInt64(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

// Negative input goes through the signed conversion and wraps: -1.0 gives 18446744073709551615, as
// an Int of -1 does in toUInt64(), while -0.5 gives 0. NaN fails d <= -1 and gives 0.
uint64_t clampToUInt64(double d)
{
    if (std::isnan(d) || d <= 0)
        return d <= -1 ? uint64_t(clampToInt64(d)) : 0;
    if (d >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    return uint64_t(d);
}

} // namespace

// A null pointer becomes an empty String, not Nil.
Value::Value(const char* s) : v_(std::string(s ? s : "")) {}
Value::Value(ns::Data d) : v_(std::make_shared<const ns::Data>(std::move(d))) {}
Value::Value(ns::Array a) : v_(std::make_shared<const ns::Array>(std::move(a))) {}
Value::Value(ns::Dict d) : v_(std::make_shared<const ns::Dict>(std::move(d))) {}
// A null reference leaves v_ at its default, Nil, so no constructor makes an Object value around
// null. description() and operator== rely on that when they call through the pointer.
Value::Value(Ref<Object> o)
{
    if (o)
        v_ = std::move(o);
}

const Value& Value::nil() { return kNil; }

bool Value::isNumber() const
{
    switch (type()) {
    case Type::Bool:
    case Type::Int:
    case Type::UInt:
    case Type::Double:
        return true;
    default:
        return false;
    }
}

bool Value::toBool() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Int: return std::get<int64_t>(v_) != 0;
    case Type::UInt: return std::get<uint64_t>(v_) != 0;
    case Type::Double: return std::get<double>(v_) != 0;
    case Type::String: return stringAsBool(std::get<std::string>(v_));
    default: return false;
    }
}

int64_t Value::toInt64() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return std::get<int64_t>(v_);
    // Wraps above the signed range, so 18446744073709551615 becomes -1; doubles clamp instead.
    case Type::UInt: return int64_t(std::get<uint64_t>(v_));
    case Type::Double: return clampToInt64(std::get<double>(v_));
    case Type::String: return leadingInt(std::get<std::string>(v_));
    default: return 0;
    }
}

uint64_t Value::toUInt64() const
{
    switch (type()) {
    case Type::UInt: return std::get<uint64_t>(v_);
    case Type::Double: return clampToUInt64(std::get<double>(v_));
    case Type::String: {
        const std::string& s = std::get<std::string>(v_);
        size_t i = 0;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        // Text without a minus is read by strtoull, since leadingInt would stop at
        // 9223372036854775807 and lose the upper half of the range. Text with a minus takes the
        // signed path and wraps, so "-1" gives 18446744073709551615.
        if (i < s.size() && s[i] != '-') {
            char* end = nullptr;
            unsigned long long u = std::strtoull(s.c_str() + i, &end, 10);
            return end == s.c_str() + i ? 0 : uint64_t(u);
        }
        return uint64_t(leadingInt(s));
    }
    default: return uint64_t(toInt64());
    }
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return double(std::get<int64_t>(v_));
    case Type::UInt: return double(std::get<uint64_t>(v_));
    case Type::Double: return std::get<double>(v_);
    case Type::String: return leadingDouble(std::get<std::string>(v_));
    default: return 0;
    }
}

std::string Value::toString() const
{
    switch (type()) {
    case Type::Nil: return {};
    case Type::Bool: return std::get<bool>(v_) ? "1" : "0";
    case Type::Int: return std::to_string(std::get<int64_t>(v_));
    case Type::UInt: return std::to_string(std::get<uint64_t>(v_));
    case Type::Double: return str::fromDouble(std::get<double>(v_));
    case Type::String: return std::get<std::string>(v_);
    // toString() and description() fall back on each other, so each type must have its own case in
    // at least one of them; a type missing from both would recurse without end.
    default: return description();
    }
}

// The reference points into this value and ends with its next change. Those from dataValue(),
// arrayValue() and dictValue() point into shared storage without keeping a share, so they last
// while some Value still holds that storage.
const std::string& Value::stringValue() const
{
    return type() == Type::String ? std::get<std::string>(v_) : kEmptyString;
}

const ns::Data& Value::dataValue() const
{
    return type() == Type::Data ? *std::get<std::shared_ptr<const ns::Data>>(v_) : kEmptyData;
}

const ns::Array& Value::arrayValue() const
{
    return type() == Type::Array ? *std::get<std::shared_ptr<const ns::Array>>(v_) : kEmptyArray;
}

const ns::Dict& Value::dictValue() const
{
    return type() == Type::Dict ? *std::get<std::shared_ptr<const ns::Dict>>(v_) : kEmptyDict;
}

Ref<Object> Value::objectValue() const
{
    return type() == Type::Object ? std::get<Ref<Object>>(v_) : nullptr;
}

Point Value::pointValue() const { return type() == Type::Point ? std::get<Point>(v_) : Point{}; }
Size Value::sizeValue() const { return type() == Type::Size ? std::get<Size>(v_) : Size{}; }
Rect Value::rectValue() const { return type() == Type::Rect ? std::get<Rect>(v_) : Rect{}; }

// A key stored with a nil value and a missing key both answer nil here; contains() tells them
// apart. The string_view is searched for directly because Dict's std::less<> compares it without
// building a std::string.
const Value& Value::operator[](std::string_view key) const
{
    if (type() != Type::Dict)
        return kNil;
    const auto& d = dictValue();
    auto it = d.find(key);
    return it == d.end() ? kNil : it->second;
}

const Value& Value::at(size_t index) const
{
    if (type() != Type::Array)
        return kNil;
    const auto& a = arrayValue();
    return index < a.size() ? a[index] : kNil;
}

size_t Value::count() const
{
    if (type() == Type::Array)
        return arrayValue().size();
    if (type() == Type::Dict)
        return dictValue().size();
    return 0;
}

bool Value::contains(std::string_view key) const
{
    return type() == Type::Dict && dictValue().find(key) != dictValue().end();
}

// Copies the whole dictionary even when nothing else shares it, so each call costs its size. For a
// value of another type dictValue() is empty, so a number or string is replaced by a dictionary
// with just this key.
void Value::set(std::string_view key, Value value)
{
    ns::Dict d = dictValue();
    // The argument has its own share of the old storage, so setting a dictionary inside itself
    // nests the former contents and makes no cycle.
    d[std::string(key)] = std::move(value);
    v_ = std::make_shared<const ns::Dict>(std::move(d));
}

void Value::remove(std::string_view key)
{
    if (type() != Type::Dict)
        return;
    ns::Dict d = dictValue();
    // Searches the copy, since erase needs an iterator of that same map. When the key is missing,
    // v_ stays on its old storage.
    auto it = d.find(key);
    if (it == d.end())
        return;
    d.erase(it);
    v_ = std::make_shared<const ns::Dict>(std::move(d));
}

// Copies like set(): adding n items one by one copies about n * n / 2 elements. A value that is
// not an array starts over as a one-element array.
void Value::append(Value value)
{
    ns::Array a = arrayValue();
    a.push_back(std::move(value));
    v_ = std::make_shared<const ns::Array>(std::move(a));
}

bool Value::operator==(const Value& other) const
{
    if (isNumber() && other.isNumber()) {
        // Compare exactly where both fit an integer type; doubles otherwise.
        Type a = type(), b = other.type();
        if (a == Type::Double || b == Type::Double)
            return toDouble() == other.toDouble();
        if (a == Type::UInt || b == Type::UInt) {
            // One side is unsigned here, so a negative on the other side means unequal. Without
            // this test Int -1 would equal UInt 18446744073709551615, as toUInt64() gives the same
            // result for both.
            bool aNeg = a != Type::UInt && toInt64() < 0;
            bool bNeg = b != Type::UInt && other.toInt64() < 0;
            if (aNeg || bNeg)
                return aNeg && bNeg && toInt64() == other.toInt64();
            return toUInt64() == other.toUInt64();
        }
        return toInt64() == other.toInt64();
    }
    // Past the numbers the types have to match: String "1" is not equal to Int 1. Arrays and
    // dictionaries compare their elements with this same operator, so an array of 1 equals an
    // array of 1.0.
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::Nil: return true;
    case Type::String: return stringValue() == other.stringValue();
    case Type::Data: return dataValue() == other.dataValue();
    case Type::Array: return arrayValue() == other.arrayValue();
    case Type::Dict: return dictValue() == other.dictValue();
    case Type::Object: {
        auto a = objectValue();
        auto b = other.objectValue();
        return a == b || a->isEqual(b.get());
    }
    case Type::Point: return pointValue() == other.pointValue();
    case Type::Size: return sizeValue() == other.sizeValue();
    case Type::Rect: return rectValue() == other.rectValue();
    default: return false;
    }
}

// Containers render their elements recursively, dictionaries in key order because the map is
// sorted. An array of 1 and nil gives (1, (null)); keys b = 1 and a = "x" give {a = "x"; b = 1}.
std::string Value::description() const
{
    switch (type()) {
    case Type::Nil: return "(null)";
    case Type::String: return "\"" + stringValue() + "\"";
    case Type::Data: return "<" + std::to_string(dataValue().size()) + " bytes>";
    case Type::Array: {
        std::string out = "(";
        bool first = true;
        for (const auto& v : arrayValue()) {
            out += first ? "" : ", ";
            out += v.description();
            first = false;
        }
        return out + ")";
    }
    case Type::Dict: {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, v] : dictValue()) {
            out += first ? "" : "; ";
            out += k + " = " + v.description();
            first = false;
        }
        return out + "}";
    }
    case Type::Object: return objectValue()->description();
    case Type::Point: return ns::toString(pointValue());
    case Type::Size: return ns::toString(sizeValue());
    case Type::Rect: return ns::toString(rectValue());
    default: return toString();
    }
}

const Value& valueFor(const Dict& dict, std::string_view key)
{
    auto it = dict.find(key);
    return it == dict.end() ? kNil : it->second;
}

} // namespace ns
