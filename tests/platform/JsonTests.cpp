/*
 * Checks how ns::Value is written as JSON and read back. Values go out through ns::json::write and
 * return through ns::json::read, and jsonSameValue then compares both ends more strictly than ==
 * would for doubles. Other tests pin the exact text of the tagged forms, the limits on nesting,
 * and the rule that a refused write or read leaves the caller's output as it was. Writers live on
 * per thread, so one test compares text from a used thread with text from a new one. Untagged
 * reading and the Base64 decoder have their own cases.
 */
#include "ns/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Same type and same value; NaN equals NaN here, and a signed zero keeps its
// sign (0.0 == -0.0 would hide a lost sign).
bool jsonSameValue(const ns::Value& a, const ns::Value& b)
{
    // Type is compared before content, so 2.0 that came back as the integer 2 counts as a
    // difference. The accessors below also rely on both sides having one type.
    if (a.type() != b.type())
        return false;
    // NaN == NaN is false, so two NaNs are matched by isnan, whatever their sign bits. Infinities
    // go through the second half like ordinary numbers.
    auto sameDouble = [](double x, double y) {
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    };
    switch (a.type()) {
    case ns::Value::Type::Double: return sameDouble(a.toDouble(), b.toDouble());
    // A point can hold NaN, as one of the round-trip cases does, and a plain comparison of its
    // coordinates would then fail.
    case ns::Value::Type::Point:
        return sameDouble(a.pointValue().x, b.pointValue().x) && sameDouble(a.pointValue().y, b.pointValue().y);
    case ns::Value::Type::Array:
        if (a.count() != b.count())
            return false;
        for (size_t i = 0; i < a.count(); ++i) {
            if (!jsonSameValue(a.at(i), b.at(i)))
                return false;
        }
        return true;
    case ns::Value::Type::Dict:
        if (a.count() != b.count())
            return false;
        // With equal counts, finding each key of a in b is enough to make the key sets equal.
        // contains is asked first, so a missing key is a difference whatever b[key] would give for
        // it.
        for (const auto& [key, value] : a.dictValue()) {
            if (!b.contains(key) || !jsonSameValue(value, b[key]))
                return false;
        }
        return true;
    // The sizes and rects in the cases hold finite numbers, so plain == is enough for them.
    default: return a == b;
    }
}

// Builds from the inside out: depth 0 gives 1 and depth 2 gives [[1]]. The depth counts the
// arrays, not the number in the middle.
ns::Value jsonNested(int depth)
{
    ns::Value v = 1;
    for (int i = 0; i < depth; ++i)
        v = ns::Value(ns::Array{v});
    return v;
}

class JsonTestObject : public ns::Object {};

TEST(JsonTest, EveryStorableValueTypeRoundTrips)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ns::Data allBytes;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int i = 0; i < 256; ++i)
        allBytes.push_back(uint8_t(i));
    // The values sit on the edges of the encoding. INT64_MAX + 1 is the first integer that needs
    // the unsigned type, and 2.0 must not turn into an integer. Data of 1, 2 and 3 bytes needs
    // two, one and no Base64 padding characters. Strings with a NUL inside are given their length,
    // or they would end at the NUL.
    const std::vector<ns::Value> cases = {
        ns::Value(),
        true,
        false,
        0,
        std::numeric_limits<int64_t>::min(),
        std::numeric_limits<int64_t>::max(),
        uint64_t(std::numeric_limits<int64_t>::max()) + 1,
        std::numeric_limits<uint64_t>::max(),
        0.1,
        2.0,
        -0.0,
        1e300,
        5e-324,
        nan,
        inf,
        -inf,
        "",
        "caf\xC3\xA9 \xF0\x9F\x98\x80 \"quoted\" \\ \n\t",
        std::string("nul\0inside", 10),
        "$not a tag",
        ns::Data{},
        ns::Data{1},
        ns::Data{1, 2},
        ns::Data{1, 2, 3},
        allBytes,
        ns::Point{1.5, -2},
        ns::Point{nan, inf},
        ns::Size{640, 480},
        ns::Rect(1, 2, 3.25, 4),
        ns::Array{},
        ns::Array{1, "two", ns::Array{3.5, ns::Dict{}}},
        ns::Dict{},
        ns::Dict{{"$data", "looks like a tag"}},
        ns::Dict{{"$", 1}, {"$$x", 2}, {"plain", ns::Dict{{"$uint", "no"}}}},
        ns::Dict{{std::string("k\0ey", 4), ns::Data{9}}, {"", -1}},
    };
    for (bool pretty : {true, false}) {
        for (const auto& value : cases) {
            SCOPED_TRACE(value.description() + (pretty ? " pretty" : " compact"));
            std::string text;
            std::string error;
            ASSERT_TRUE(ns::json::write(value, text, &error, {pretty})) << error;
            ns::Value back;
            ASSERT_TRUE(ns::json::read(text, back, &error)) << error << "\n" << text;
            EXPECT_TRUE(jsonSameValue(value, back)) << text << " read back as " << back.description();
        }
    }
}

TEST(JsonTest, TaggedEncodingsAreTheDocumentedText)
{
    struct Case {
        ns::Value value;
        std::string text;
    };
    // Bytes 01 02 split into the six-bit groups 0, 16 and 8, which are A, Q and I, plus one pad.
    // An unsigned 7 is written as plain 7 and so loses its unsigned type, which is why the
    // round-trip list keeps to unsigned values above INT64_MAX. A key that starts with a dollar
    // gets a second one, so it can't be taken for a tag.
    const std::vector<Case> cases = {
        {ns::Data{1, 2}, R"({"$data":"AQI="})"},
        {std::numeric_limits<uint64_t>::max(), R"({"$uint":"18446744073709551615"})"},
        {uint64_t(7), "7"},
        {std::numeric_limits<double>::quiet_NaN(), R"({"$double":"nan"})"},
        {-std::numeric_limits<double>::infinity(), R"({"$double":"-inf"})"},
        {ns::Point{1, 2}, R"({"$point":[1.0,2.0]})"},
        {ns::Rect(0, 0, 10, 20), R"({"$rect":[0.0,0.0,10.0,20.0]})"},
        {ns::Dict{{"$key", 1}}, R"({"$$key":1})"},
        {2.0, "2.0"},
    };
    for (const auto& c : cases) {
        std::string text;
        ASSERT_TRUE(ns::json::write(c.value, text, nullptr, {false}));
        EXPECT_EQ(text, c.text);
    }
}

TEST(JsonTest, EachDocumentIsWrittenAsByAFreshWriter)
{
    // Every thread keeps its writers; what one document leaves in them must
    // not show in the next, in either layout.
    const std::vector<ns::Value> documents = {
        ns::Dict{{"list", ns::Array{1, 2, ns::Dict{{"deep", ns::Array{"a", "b"}}}}}, {"text", "x"}},
        ns::Array{ns::Array{}, ns::Dict{}, 1.5, "long enough text to make this array wrap onto lines of its own"},
        ns::Dict{{"one", true}},
        7,
    };
    // A new thread has no writers left over from earlier documents. The join comes before the
    // return, so text is complete and the captured references stay valid while the thread runs.
    const auto writeOnFreshThread = [](const ns::Value& value, bool pretty) {
        std::string text;
        std::thread([&] { EXPECT_TRUE(ns::json::write(value, text, nullptr, {pretty})); }).join();
        return text;
    };
    for (bool pretty : {true, false}) {
        // In the second round the first document follows the last one, so it too is written after
        // a different document.
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < documents.size(); ++i) {
                std::string text;
                ASSERT_TRUE(ns::json::write(documents[i], text, nullptr, {pretty}));
                EXPECT_EQ(text, writeOnFreshThread(documents[i], pretty)) << "document " << i << " pretty " << pretty;
            }
        }
    }
    // A refused document leaves the writers as they were.
    std::string text = "kept";
    EXPECT_FALSE(ns::json::write(ns::Value(ns::make<ns::Object>()), text));
    EXPECT_EQ(text, "kept");
    // No options are passed here, yet the text must match the pretty layout, so pretty is the
    // default.
    ASSERT_TRUE(ns::json::write(documents[0], text));
    EXPECT_EQ(text, writeOnFreshThread(documents[0], true));
}

TEST(JsonTest, PlainJsonNumbersKeepTheirKind)
{
    ns::Value v;
    // The fourth number is 2^63, one past INT64_MAX, and becomes unsigned. The fifth is 2^64 and
    // fits neither integer type.
    ASSERT_TRUE(ns::json::read(R"([1, -1, 2.0, 9223372036854775808, 18446744073709551616])", v));
    EXPECT_EQ(v.at(0).type(), ns::Value::Type::Int);
    EXPECT_EQ(v.at(1).toInt64(), -1);
    EXPECT_EQ(v.at(2).type(), ns::Value::Type::Double);
    EXPECT_EQ(v.at(3).type(), ns::Value::Type::UInt);
    EXPECT_EQ(v.at(3).toUInt64(), uint64_t(1) << 63);
    EXPECT_EQ(v.at(4).type(), ns::Value::Type::Double);  // past UINT64_MAX
}

TEST(JsonTest, ObjectsAreRefusedWithTheirPlace)
{
    ns::Value value = ns::Dict{{"list", ns::Array{1, ns::make<JsonTestObject>()}}};
    std::string text = "untouched";
    std::string error;
    EXPECT_FALSE(ns::json::write(value, text, &error));
    EXPECT_EQ(text, "untouched");
    // The message has to name the key on the way to the object, in quotes, as well as the kind of
    // value refused.
    EXPECT_NE(error.find("\"list\""), std::string::npos) << error;
    EXPECT_NE(error.find("object"), std::string::npos) << error;
}

TEST(JsonTest, NestingIsLimitedBothWays)
{
    std::string text;
    // Exactly kMaxDepth arrays around a number are still accepted, in both directions.
    ASSERT_TRUE(ns::json::write(jsonNested(ns::json::kMaxDepth), text));
    ns::Value back;
    EXPECT_TRUE(ns::json::read(text, back));

    std::string error;
    EXPECT_FALSE(ns::json::write(jsonNested(ns::json::kMaxDepth + 1), text, &error));
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;

    // The depths go from just past the limit to 100000, where a reader that recursed without a
    // limit could run out of stack. Arrays and objects are both tried, as either may nest; depth 2
    // gives {"a":{"a":1}}.
    for (int depth : {ns::json::kMaxDepth + 1, ns::json::kMaxDepth + 3, 100000}) {
        std::string deep = std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
        EXPECT_FALSE(ns::json::read(deep, back, &error)) << depth;
        std::string deepObjects;
        for (int i = 0; i < depth; ++i)
            deepObjects += "{\"a\":";
        deepObjects += "1" + std::string(size_t(depth), '}');
        EXPECT_FALSE(ns::json::read(deepObjects, back, &error)) << depth;
    }
}

TEST(JsonTest, MalformedInputIsAnErrorAndLeavesTheOutputAlone)
{
    // Duplicate keys, comments and trailing commas are errors, and so is 1e400, which overflows a
    // double. Tagged values are held to their exact form: AQI lacks its padding, AB== has leftover
    // bits that aren't zero, and $uint needs a string from 0 to 2^64 - 1.
    const std::vector<std::string> cases = {
        "",
        "   ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\":1,\"a\":2}",
        "1 2",
        "// comment\n1",
        "'single'",
        "nan",
        "1e400",
        "\"unterminated",
        "{\"$data\":\"!!!!\"}",
        "{\"$data\":\"AQI\"}",
        "{\"$data\":\"AB==\"}",
        "{\"$data\":\"A=B=\"}",
        "{\"$data\":1}",
        "{\"$uint\":\"-1\"}",
        "{\"$uint\":\"18446744073709551616\"}",
        "{\"$uint\":18}",
        "{\"$double\":\"NaN\"}",
        "{\"$point\":[1]}",
        "{\"$rect\":[1,2,3,\"4\"]}",
        "{\"$size\":{\"w\":1}}",
        "{\"$unknown\":1}",
        "{\"$data\":\"AA==\",\"other\":1}",
        std::string("{\"a\":\0}", 7),
    };
    for (const auto& text : cases) {
        // The output starts as a string, so a half-read value or a reset to nil would show.
        ns::Value out = "untouched";
        std::string error;
        EXPECT_FALSE(ns::json::read(text, out, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(out, ns::Value("untouched")) << text;
    }
}

TEST(JsonTest, PlainModeTakesDollarKeysLiterally)
{
    ns::Value v;
    // In tagged mode the first entry would be refused as bad Base64 and $$x would lose a dollar.
    // With tags off both keys stay as written.
    ASSERT_TRUE(ns::json::read(R"({"$data":"not base64","$$x":1})", v, nullptr, {.tagged = false}));
    EXPECT_EQ(v["$data"], ns::Value("not base64"));
    EXPECT_EQ(v["$$x"], ns::Value(1));
}

TEST(JsonTest, Base64IsStrict)
{
    ns::Data out;
    EXPECT_TRUE(ns::json::base64Decode("", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(ns::json::base64Decode("AA==", out));
    EXPECT_EQ(out, ns::Data{0});
    // The characters stand for 62, 63 and 60, or 111110 111111 111100. The first 16 bits are FB FF
    // and the last two must be zero.
    EXPECT_TRUE(ns::json::base64Decode("+/8=", out));
    EXPECT_EQ(out, (ns::Data{0xFB, 0xFF}));
    // These cover wrong lengths, padding in the wrong place, a line break, a character outside the
    // standard alphabet, and nonzero leftover bits in AB==.
    for (const char* bad : {"A", "AA=", "AA=A", "=AAA", "AA\nA", "AAA-", "AB=="})
        EXPECT_FALSE(ns::json::base64Decode(bad, out)) << bad;
}

} // namespace
