#pragma once
// ns::StringObject: a text as an object, where the design passes a string in
// an object's place (a notification's sender, an object argument). Equal to
// another StringObject of the same text.

#include "ns/Object.h"

#include <string>

namespace ns {

class StringObject : public Object {
public:
    explicit StringObject(std::string text) : text_(std::move(text)) {}
    static Ref<StringObject> withString(std::string text);

    const std::string& string() const { return text_; }

    std::string description() const override { return text_; }
    bool isEqual(const Object* other) const override;
    size_t hash() const override;

private:
    std::string text_;
};

} // namespace ns
