#pragma once
// Number: a number boxed as an object, where an object is wanted (the object
// of a notification). Compared by identity, like any object; read value().

#include "ns/Object.h"
#include "ns/Value.h"

namespace ns {

class Number : public Object {
public:
    explicit Number(Value value) : value_(std::move(value)) {}
    static Ref<Number> numberWithValue(Value value) { return make<Number>(std::move(value)); }

    const Value& value() const { return value_; }

private:
    Value value_;
};

} // namespace ns
