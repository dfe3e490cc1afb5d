/*
 * Bases both equality and hash on the same stored text, so equal objects hash alike and can serve
 * as keys.
 */
#include "ns/StringObject.h"

#include <functional>

namespace ns {

Ref<StringObject> StringObject::withString(std::string text)
{
    return make<StringObject>(std::move(text));
}

bool StringObject::isEqual(const Object* other) const
{
    const auto* text = dynamic_cast<const StringObject*>(other);
    return text && text->text_ == text_;
}

size_t StringObject::hash() const
{
    return std::hash<std::string>{}(text_);
}

} // namespace ns
