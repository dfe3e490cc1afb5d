/*
 * Turns Value trees into JSON text and back through JsonCpp, with a Json::Value tree in between.
 * write runs Encoder and then a writer kept per thread; read runs a strict parser and then
 * Decoder. Values that plain JSON cannot hold, such as bytes, large unsigned numbers, non-finite
 * doubles and geometry, travel as an object with one key starting with a dollar sign. Ordinary
 * keys that start with one get a second, so the two cannot be confused. Failures return false and
 * fill an optional error string.
 */
#include "ns/Json.h"

#include <json/json.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace ns::json {

namespace json_detail {

// These tags are part of the stored format: renaming one makes documents already written with it
// unreadable in tagged mode. The messages in decodeTagged spell three of them out again.
constexpr const char* kTagData = "$data";
constexpr const char* kTagUInt = "$uint";
constexpr const char* kTagDouble = "$double";
constexpr const char* kTagPoint = "$point";
constexpr const char* kTagSize = "$size";
constexpr const char* kTagRect = "$rect";

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kBase64Alphabet, so the two must change together. The padding sign gives -1 as
// well; base64Decode deals with it before asking here.
int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isReservedKey(std::string_view key) { return !key.empty() && key[0] == '$'; }

// ---- writing ----

class Encoder {
public:
    // error may be null, and is then left alone; otherwise it must outlive the encoder.
    explicit Encoder(std::string* error) : error_(error) {}

    // depth is that of the container around the value. Starting from 0, the outermost array or
    // dictionary is at depth 1, so kMaxDepth levels of them still pass.
    bool encode(const Value& value, Json::Value& out, int depth)
    {
        switch (value.type()) {
        case Value::Type::Nil: out = Json::Value(Json::nullValue); return true;
        case Value::Type::Bool: out = Json::Value(value.toBool()); return true;
        case Value::Type::Int: out = Json::Value(Json::Int64(value.toInt64())); return true;
        case Value::Type::UInt: return encodeUnsigned(value.toUInt64(), out);
        case Value::Type::Double: out = encodeDouble(value.toDouble()); return true;
        case Value::Type::String: {
            const std::string& s = value.stringValue();
            // Passing both ends keeps zero bytes inside the string, where a plain C string would
            // stop at the first.
            out = Json::Value(s.data(), s.data() + s.size());
            return true;
        }
        case Value::Type::Data: out = tagged(kTagData, Json::Value(base64Encode(value.dataValue()))); return true;
        case Value::Type::Array: return encodeArray(value.arrayValue(), out, depth + 1);
        case Value::Type::Dict: return encodeDict(value.dictValue(), out, depth + 1);
        case Value::Type::Object: return fail("an object (" + value.objectValue()->className() + ") cannot be stored");
        case Value::Type::Point: {
            Point p = value.pointValue();
            out = tagged(kTagPoint, numbers({p.x, p.y}));
            return true;
        }
        case Value::Type::Size: {
            Size s = value.sizeValue();
            out = tagged(kTagSize, numbers({s.width, s.height}));
            return true;
        }
        case Value::Type::Rect: {
            Rect r = value.rectValue();
            out = tagged(kTagRect, numbers({r.origin.x, r.origin.y, r.size.width, r.size.height}));
            return true;
        }
        }
        // Every case above returns, so this is reached only by a type without a case.
        return fail("unknown value type");
    }

private:
    bool fail(std::string message)
    {
        if (error_)
            *error_ = std::move(message);
        return false;
    }

    static Json::Value tagged(const char* tag, Json::Value payload)
    {
        Json::Value object(Json::objectValue);
        object[tag] = std::move(payload);
        return object;
    }

    // JSON has no literal for NaN or the infinities, so they go out as tagged words that
    // decodeNonFinite reads back.
    static Json::Value encodeDouble(double d)
    {
        if (std::isnan(d))
            return tagged(kTagDouble, "nan");
        if (std::isinf(d))
            return tagged(kTagDouble, d < 0 ? "-inf" : "inf");
        return Json::Value(d);
    }

    // Each component goes through encodeDouble, so an infinite width becomes a nested "$double"
    // object inside the array, the form decodeComponent accepts.
    static Json::Value numbers(std::initializer_list<double> values)
    {
        Json::Value array(Json::arrayValue);
        for (double d : values)
            array.append(encodeDouble(d));
        return array;
    }

    // Numbers that fit a signed 64-bit integer go out plain and so come back as Int: an unsigned 5
    // returns as a signed 5. Larger ones are stored as text, as in {"$uint":
    // "9223372036854775808"}.
    bool encodeUnsigned(uint64_t u, Json::Value& out)
    {
        if (u <= uint64_t(std::numeric_limits<int64_t>::max()))
            out = Json::Value(Json::Int64(u));
        else
            out = tagged(kTagUInt, Json::Value(std::to_string(u)));
        return true;
    }

    bool encodeArray(const Array& array, Json::Value& out, int depth)
    {
        if (depth > kMaxDepth)
            return fail("nesting deeper than " + std::to_string(kMaxDepth));
        // Starting from a typed value makes an empty array come out as [] rather than null;
        // encodeDict does the same for {}.
        Json::Value result(Json::arrayValue);
        for (const Value& element : array) {
            Json::Value encoded;
            // Passes its own depth on unchanged: encode adds one only for an element that is
            // itself a container.
            if (!encode(element, encoded, depth))
                return false;
            result.append(std::move(encoded));
        }
        out = std::move(result);
        return true;
    }

    bool encodeDict(const Dict& dict, Json::Value& out, int depth)
    {
        if (depth > kMaxDepth)
            return fail("nesting deeper than " + std::to_string(kMaxDepth));
        Json::Value result(Json::objectValue);
        for (const auto& [key, element] : dict) {
            Json::Value encoded;
            // Each dictionary level puts its key in front while the recursion unwinds, so a
            // failure under "b" inside "a" reads "a": "b": and then the message. Arrays add
            // nothing to this path.
            if (!encode(element, encoded, depth)) {
                if (error_)
                    *error_ = "\"" + key + "\": " + *error_;
                return false;
            }
            // Doubles the leading dollar sign: a user's key "$data" is stored as "$$data" and
            // cannot be taken for a tag.
            result[isReservedKey(key) ? "$" + key : key] = std::move(encoded);
        }
        out = std::move(result);
        return true;
    }

    std::string* error_;
};

// ---- reading ----

class Decoder {
public:
    // With tagged false, keys starting with a dollar sign are plain data, which suits JSON that
    // this encoder did not write.
    Decoder(std::string* error, bool tagged) : error_(error), tagged_(tagged) {}

    bool decode(const Json::Value& json, Value& out, int depth)
    {
        switch (json.type()) {
        case Json::nullValue: out = Value(); return true;
        case Json::booleanValue: out = Value(json.asBool()); return true;
        case Json::intValue: out = Value(int64_t(json.asInt64())); return true;
        // Values within the signed range become Int here too, so a number gets the same Value type
        // whichever integer type the parser chose.
        case Json::uintValue: {
            uint64_t u = json.asUInt64();
            out = u <= uint64_t(std::numeric_limits<int64_t>::max()) ? Value(int64_t(u)) : Value(u);
            return true;
        }
        case Json::realValue: out = Value(json.asDouble()); return true;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            // Failure leaves both pointers null, and a string built from them is empty.
            if (!json.getString(&begin, &end))
                begin = end = nullptr;
            out = Value(std::string(begin, end));
            return true;
        }
        case Json::arrayValue: return decodeArray(json, out, depth + 1);
        case Json::objectValue: return decodeObject(json, out, depth + 1);
        }
        return fail("unknown JSON type");
    }

private:
    bool fail(std::string message)
    {
        if (error_)
            *error_ = std::move(message);
        return false;
    }

    bool decodeArray(const Json::Value& json, Value& out, int depth)
    {
        if (depth > kMaxDepth)
            return fail("nesting deeper than " + std::to_string(kMaxDepth));
        Array array;
        array.reserve(json.size());
        for (Json::ArrayIndex i = 0; i < json.size(); ++i) {
            Value element;
            if (!decode(json[i], element, depth))
                return false;
            array.push_back(std::move(element));
        }
        out = Value(std::move(array));
        return true;
    }

    bool decodeObject(const Json::Value& json, Value& out, int depth)
    {
        if (depth > kMaxDepth)
            return fail("nesting deeper than " + std::to_string(kMaxDepth));
        // A lone key with a single leading dollar sign marks a tagged value; with two, it is an
        // escaped ordinary key. {"$$data": 1} therefore becomes a dictionary whose key is "$data".
        if (tagged_ && json.size() == 1) {
            auto it = json.begin();
            std::string name = it.name();
            if (isReservedKey(name) && name.compare(0, 2, "$$") != 0)
                return decodeTagged(name, *it, out);
        }
        Dict dict;
        for (auto it = json.begin(); it != json.end(); ++it) {
            std::string key = it.name();
            if (tagged_ && isReservedKey(key)) {
                // The encoder doubles the sign on ordinary keys, so a single one beside other keys
                // is not something it writes, and it is refused rather than guessed at.
                if (key.compare(0, 2, "$$") != 0)
                    return fail("reserved key \"" + key + "\" in a dictionary");
                // Takes off the one dollar sign that encodeDict put in front.
                key.erase(0, 1);
            }
            Value element;
            if (!decode(*it, element, depth))
                return false;
            dict.emplace(std::move(key), std::move(element));
        }
        out = Value(std::move(dict));
        return true;
    }

    // Payload types are checked before each conversion because JsonCpp throws when asked for the
    // string of an array or object, and read calls the decoder outside its try block.
    bool decodeTagged(const std::string& tag, const Json::Value& payload, Value& out)
    {
        if (tag == kTagData) {
            Data data;
            if (!payload.isString() || !base64Decode(payload.asString(), data))
                return fail("bad base64 in \"$data\"");
            out = Value(std::move(data));
            return true;
        }
        // A number in this tag stays unsigned even when it is small, unlike a plain one.
        if (tag == kTagUInt) {
            uint64_t u = 0;
            if (!payload.isString() || !parseUnsigned(payload.asString(), u))
                return fail("bad number in \"$uint\"");
            out = Value(u);
            return true;
        }
        if (tag == kTagDouble) {
            double d = 0;
            if (!decodeNonFinite(payload, d))
                return fail("bad \"$double\"");
            out = Value(d);
            return true;
        }
        if (tag == kTagPoint || tag == kTagSize || tag == kTagRect) {
            // The order matches what the encoder writes: x, y for a point, width, height for a
            // size, and all four in that order for a rectangle.
            const Json::ArrayIndex n = tag == kTagRect ? 4 : 2;
            double c[4] = {};
            if (!payload.isArray() || payload.size() != n)
                return fail("\"" + tag + "\" needs " + std::to_string(n) + " numbers");
            for (Json::ArrayIndex i = 0; i < n; ++i) {
                if (!decodeComponent(payload[i], c[i]))
                    return fail("\"" + tag + "\" needs " + std::to_string(n) + " numbers");
            }
            if (tag == kTagPoint)
                out = Value(Point{c[0], c[1]});
            else if (tag == kTagSize)
                out = Value(Size{c[0], c[1]});
            else
                out = Value(Rect(c[0], c[1], c[2], c[3]));
            return true;
        }
        return fail("unknown tag \"" + tag + "\"");
    }

    // Accepts digits only, so signs and spaces fail. The largest 64-bit value,
    // 18446744073709551615, has 20 digits; a 20-digit number above it passes the length test and
    // is caught by from_chars as out of range.
    static bool parseUnsigned(const std::string& s, uint64_t& out)
    {
        if (s.empty() || s.size() > 20)
            return false;
        for (char c : s) {
            if (c < '0' || c > '9')
                return false;
        }
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size();
    }

    // Takes only the three words encodeDouble writes, so a finite number inside "$double" is an
    // error. Every NaN comes back as the same quiet NaN.
    static bool decodeNonFinite(const Json::Value& payload, double& out)
    {
        if (!payload.isString())
            return false;
        const std::string text = payload.asString();
        if (text == "nan")
            out = std::numeric_limits<double>::quiet_NaN();
        else if (text == "inf")
            out = std::numeric_limits<double>::infinity();
        else if (text == "-inf")
            out = -std::numeric_limits<double>::infinity();
        else
            return false;
        return true;
    }

    // A geometry component: a number or {"$double": ...}.
    static bool decodeComponent(const Json::Value& json, double& out)
    {
        const Json::ValueType type = json.type();
        // Integers are allowed as well, so a hand-written [10, 20] works as a point.
        if (type == Json::intValue || type == Json::uintValue || type == Json::realValue) {
            out = json.asDouble();
            return true;
        }
        // The object test must come before isMember, which is meant for objects and can throw on
        // other kinds.
        if (!json.isObject() || json.size() != 1 || !json.isMember(kTagDouble))
            return false;
        return decodeNonFinite(json[kTagDouble], out);
    }

    std::string* error_;
    bool tagged_;
};

} // namespace json_detail

namespace {

// This thread's writer of each layout. Making one reads its settings again,
// which cost more than most documents take to write; a writer keeps no state
// from one document to the next.
std::unique_ptr<Json::StreamWriter>& keptWriter(bool pretty)
{
    // Slot 1 holds the indented layout, slot 0 the compact one. The caller gets a reference to the
    // slot itself, so that it can empty it after a failure and have the next call build a fresh
    // writer.
    thread_local std::unique_ptr<Json::StreamWriter> writers[2];
    std::unique_ptr<Json::StreamWriter>& writer = writers[pretty ? 1 : 0];
    if (!writer) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = pretty ? "  " : "";
        builder["emitUTF8"] = true;
        // Seventeen significant digits are enough for any finite double to read back unchanged;
        // 0.1 is written as 0.10000000000000001.
        builder["precision"] = 17;
        builder["precisionType"] = "significant";
        builder["commentStyle"] = "None";
        writer.reset(builder.newStreamWriter());
    }
    return writer;
}

} // namespace

// Encodes the whole tree before producing any text, so a value that cannot be stored fails here
// without touching out or the kept writer.
bool write(const Value& value, std::string& out, std::string* error, WriteOptions options)
{
    Json::Value root;
    json_detail::Encoder encoder(error);
    if (!encoder.encode(value, root, 0))
        return false;
    std::unique_ptr<Json::StreamWriter>& writer = keptWriter(options.pretty);
    // JsonCpp reports trouble by throwing; callers see only false and the message.
    try {
        Json::OStringStream text;
        writer->write(root, &text);
        out = text.str();
        if (options.pretty)
            out += '\n';
    } catch (const std::exception& e) {
        // A write given up part way may leave the writer's state behind.
        writer.reset();
        if (error)
            *error = e.what();
        return false;
    }
    return true;
}

// Parses the whole text first and then converts the tree, so syntax errors come from JsonCpp and
// errors about tags or depth from the decoder.
bool read(std::string_view text, Value& out, std::string* error, ReadOptions options)
{
    Json::Value root;
    // JsonCpp throws when nesting passes stackLimit, so the parse has to stay inside this block.
    try {
        Json::CharReaderBuilder builder;
        // Strict mode refuses comments, repeated keys and text after the document. Switching
        // strictRoot off again lets a bare value such as 5 be a document, which write can produce.
        Json::CharReaderBuilder::strictMode(&builder.settings_);
        builder["strictRoot"] = false;
        // Two more than our own limit: the decoder reports the depth error
        // itself, with the same wording both ways.
        builder["stackLimit"] = kMaxDepth + 2;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::String errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
            if (error)
                *error = errors.empty() ? "not JSON" : errors;
            return false;
        }
    } catch (const std::exception& e) {
        if (error)
            *error = std::string("not JSON: ") + e.what();
        return false;
    }
    // Decoded into a local first, so a failure part way leaves out as it was.
    Value decoded;
    json_detail::Decoder decoder(error, options.tagged);
    if (!decoder.decode(root, decoded, 0))
        return false;
    out = std::move(decoded);
    return true;
}

std::string base64Encode(const Data& data)
{
    std::string out;
    // Rounds up to whole groups of three: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Packs three bytes into 24 bits and cuts them into four 6-bit digits. The bytes 77, 97,
        // 110 give 19, 22, 5, 46, which is "TWFu". The topmost digit needs no mask, as nothing
        // lies above bit 23.
        uint32_t n = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += json_detail::kBase64Alphabet[n >> 18];
        out += json_detail::kBase64Alphabet[(n >> 12) & 63];
        out += json_detail::kBase64Alphabet[(n >> 6) & 63];
        out += json_detail::kBase64Alphabet[n & 63];
    }
    size_t rest = data.size() - i;
    if (rest > 0) {
        // One or two bytes remain, and the missing ones count as zero bits, which base64Decode
        // insists on. The single byte 77 gives digits 16 and 19 in reverse order, that is "TQ==".
        uint32_t n = uint32_t(data[i]) << 16 | (rest == 2 ? uint32_t(data[i + 1]) << 8 : 0);
        out += json_detail::kBase64Alphabet[n >> 18];
        out += json_detail::kBase64Alphabet[(n >> 12) & 63];
        out += rest == 2 ? json_detail::kBase64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Strict on purpose of form: line breaks, spaces and missing padding all fail. Empty text is valid
// and gives empty data.
bool base64Decode(std::string_view text, Data& out)
{
    if (text.size() % 4 != 0)
        return false;
    Data result;
    result.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int d[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Padding is allowed only in the last two places of the last group; anywhere else the
            // sign reaches base64Digit and is refused there.
            if (c == '=' && last && k >= 2) {
                d[k] = 0;
                ++padding;
                continue;
            }
            // Refuses a group such as "TQ=a", where a digit follows the padding.
            if (padding > 0)
                return false;  // data after padding
            d[k] = json_detail::base64Digit(c);
            if (d[k] < 0)
                return false;
        }
        // Rebuilds the 24 bits: "TQ==" has digits 19, 16, 0, 0, giving 0x4D0000 and the single
        // byte 77. "TR==" would leave 0x1000 below that byte and is refused by the next test.
        uint32_t n = uint32_t(d[0]) << 18 | uint32_t(d[1]) << 12 | uint32_t(d[2]) << 6 | uint32_t(d[3]);
        // Bits below the last full byte must be zero, so each byte string
        // has exactly one encoding.
        if ((padding == 1 && (n & 0xFF) != 0) || (padding == 2 && (n & 0xFFFF) != 0))
            return false;
        result.push_back(uint8_t(n >> 16));
        // Each padding sign stands for one byte less in the last group.
        if (padding < 2)
            result.push_back(uint8_t(n >> 8));
        if (padding < 1)
            result.push_back(uint8_t(n));
    }
    // Replaced only after every group was valid, so a failure leaves out untouched.
    out = std::move(result);
    return true;
}

} // namespace ns::json
