#pragma once
// ns::Value is the dynamic value of the design (NSNumber, NSString, NSData,
// NSArray, NSDictionary, id, NSValue of a geometry type, nil).
//
// Values are immutable and cheap to copy: arrays and dictionaries are shared
// until changed through the mutating helpers, which copy on write. Equality
// is by value, as isEqual: is: numbers compare numerically across their
// representations (1 == 1u == 1.0 == true), objects by Object::isEqual.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ns {

class Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value, std::less<>>;
using Data = std::vector<uint8_t>;

class Value {
public:
    enum class Type { Nil, Bool, Int, UInt, Double, String, Data, Array, Dict, Object, Point, Size, Rect };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int64_t(i)) {}
    Value(long i) : v_(int64_t(i)) {}
    Value(long long i) : v_(int64_t(i)) {}
    Value(unsigned i) : v_(uint64_t(i)) {}
    Value(unsigned long i) : v_(uint64_t(i)) {}
    Value(unsigned long long i) : v_(uint64_t(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(double(f)) {}
    Value(const char* s);
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(ns::Data d);
    Value(ns::Array a);
    Value(ns::Dict d);
    Value(Ref<Object> o);
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Value(Ref<T> o) : Value(Ref<Object>(std::move(o))) {}
    Value(Point p) : v_(p) {}
    Value(Size s) : v_(s) {}
    Value(Rect r) : v_(r) {}

    Type type() const { return Type(v_.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isNumber() const;  // bool, signed, unsigned or double
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }
    bool isObject() const { return type() == Type::Object; }

    // Conversions with the frameworks' answers: a number as a boolean is
    // non-zero; a string as a boolean starts (after blanks) with Y, y, T, t
    // or a digit 1-9; a string as a number is its leading number, else 0;
    // anything else is false/0. toString() of a number is its decimal text.
    bool toBool() const;
    int64_t toInt64() const;
    uint64_t toUInt64() const;
    int32_t toInt32() const { return int32_t(toInt64()); }
    double toDouble() const;
    std::string toString() const;

    // Typed access; an empty value of the type when the value is another type.
    const std::string& stringValue() const;
    const ns::Data& dataValue() const;
    const ns::Array& arrayValue() const;
    const ns::Dict& dictValue() const;
    Ref<Object> objectValue() const;
    // The object without taking a reference: for hot read-only paths that
    // hold the value for the pointer's whole use.
    Object* objectPointer() const
    {
        const Ref<Object>* object = std::get_if<Ref<Object>>(&v_);
        return object ? object->get() : nullptr;
    }
    template <class T>
    Ref<T> objectAs() const { return std::dynamic_pointer_cast<T>(objectValue()); }
    Point pointValue() const;
    Size sizeValue() const;
    Rect rectValue() const;

    // Dictionary and array look-ups: nil for a missing key, an index out of
    // range, or a value that is not a dictionary/array.
    const Value& operator[](std::string_view key) const;
    const Value& at(size_t index) const;
    size_t count() const;  // elements of an array or dictionary, else 0
    bool contains(std::string_view key) const;

    // Copy-on-write mutation of arrays and dictionaries. Setting a key on a
    // nil value makes it a dictionary; appending to nil makes an array.
    void set(std::string_view key, Value value);
    void remove(std::string_view key);
    void append(Value value);

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A readable rendering (property-list like) for logs and test failures.
    std::string description() const;

    static const Value& nil();

private:
    std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string,
                 std::shared_ptr<const ns::Data>, std::shared_ptr<const ns::Array>,
                 std::shared_ptr<const ns::Dict>, Ref<Object>, Point, Size, Rect>
        v_;
};

// Reads of a dictionary with the design's answers for missing keys.
const Value& valueFor(const Dict& dict, std::string_view key);

} // namespace ns
