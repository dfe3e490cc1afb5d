/*
 * Gives objects a printable name, an identity hash and a table of actions keyed by string.
 * registerAction fills the table; respondsTo and both perform overloads look names up in it, the
 * overload without an argument passing a default Value.
 */
#include "ns/Object.h"

#include "ns/Value.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace ns {

Object::~Object() = default;

std::string Object::className() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangled text is malloc'd by the ABI call, so it is freed here, after name has copied
    // it; free accepts the null left by a failed demangling.
    std::free(demangled);
    return name;
}

std::string Object::description() const
{
    return "<" + className() + ">";
}

size_t Object::hash() const
{
    return std::hash<const void*>()(this);
}

bool Object::respondsTo(const std::string& name) const
{
    return actions_.count(name) != 0;
}

bool Object::perform(const std::string& name, const Value& argument)
{
    auto it = actions_.find(name);
    if (it == actions_.end())
        return false;
    // Copy first: the action may replace the table while it runs.
    auto action = it->second;
    action(argument);
    return true;
}

bool Object::perform(const std::string& name)
{
    return perform(name, Value());
}

void Object::registerAction(const std::string& name, std::function<void(const Value&)> action)
{
    // A second registration under the same name replaces the first.
    actions_[name] = std::move(action);
}

namespace object_detail {

Ref<Object> adoptObject(Object* object)
{
    return Ref<Object>(object);
}

} // namespace object_detail

} // namespace ns
