#pragma once
// ns::Value <-> JSON text, the storage format of defaults and of other small
// files the stand-in keeps.
//
// Plain JSON types map directly: null, booleans, integers (int64; unsigned
// up to UINT64_MAX when the text holds one), finite doubles, strings,
// arrays and objects. Value types JSON lacks are written as an object with
// exactly one reserved key, so every storable value reads back as it was:
//
//   data                    {"$data": "<standard base64, padded>"}
//   unsigned > INT64_MAX    {"$uint": "<decimal digits>"}
//   NaN, +inf, -inf         {"$double": "nan" | "inf" | "-inf"}
//   point                   {"$point": [x, y]}
//   size                    {"$size": [width, height]}
//   rect                    {"$rect": [x, y, width, height]}
//
// Geometry components are numbers or {"$double": ...}. Keys beginning with
// "$" are reserved for these tags: a dictionary key that begins with "$" is
// written with one more "$" in front ("$x" -> "$$x") and read back without
// it. Unsigned values up to INT64_MAX are written as plain integers and read
// back as signed ones (equal as values).
//
// Objects (Ref<Object>) are not storable: writing one is an error, never a
// silent substitute. Reading is defensive: malformed text, unknown tags,
// misused reserved keys, duplicate keys and nesting deeper than kMaxDepth
// are errors; nothing in the input can crash the reader.

#include "ns/Value.h"

#include <string>
#include <string_view>

namespace ns::json {

// Arrays and dictionaries nested deeper than this are refused both ways, so
// whatever is written can be read back.
inline constexpr int kMaxDepth = 100;

struct WriteOptions {
    bool pretty = true;  // two-space indentation and one member per line
};

struct ReadOptions {
    // When false, "$" keys are ordinary keys and no tag is decoded (for files
    // whose format is plain JSON, such as string tables).
    bool tagged = true;
};

// Writes value as JSON into out. On failure returns false, leaves out
// unchanged and describes the first unstorable element in *error.
bool write(const Value& value, std::string& out, std::string* error = nullptr, WriteOptions options = {});
// Parses text (UTF-8, one JSON value, nothing after it but blanks). On
// failure returns false, leaves out unchanged and describes why in *error.
bool read(std::string_view text, Value& out, std::string* error = nullptr, ReadOptions options = {});

// Base64 of the "$data" tag, exposed because other stored formats reuse it.
std::string base64Encode(const Data& data);
// Strict: standard alphabet, padded, no blanks; false on anything else.
bool base64Decode(std::string_view text, Data& out);

} // namespace ns::json
