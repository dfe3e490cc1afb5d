#pragma once
// MutableString: a text passed by reference, so that the receiver of a call
// can write its answer into it (the platform's mutable string passed as an
// object parameter). Main thread only, like the calls that carry it.

#include "ns/Object.h"

#include <string>
#include <utility>

namespace ns {

class MutableString : public Object {
public:
    MutableString() = default;
    explicit MutableString(std::string text) : text_(std::move(text)) {}

    const std::string& string() const { return text_; }
    void setString(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

} // namespace ns
