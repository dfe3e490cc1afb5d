#pragma once
// MutableArray: an array passed by reference, so that the receiver of a
// call can read it and append its answer (the platform's mutable array
// passed as an object parameter). A plain ns::Array passed as a value is
// the immutable kind. Main thread only, like the calls that carry it.

#include "ns/Object.h"
#include "ns/Value.h"

#include <utility>

namespace ns {

class MutableArray : public Object {
public:
    MutableArray() = default;
    explicit MutableArray(Array items) : items_(std::move(items)) {}

    const Array& items() const { return items_; }
    Array& items() { return items_; }
    size_t count() const { return items_.size(); }
    void addObject(Value value) { items_.push_back(std::move(value)); }

private:
    Array items_;
};

} // namespace ns
