#include "ns/Nib.h"

#include <map>

namespace ns {

namespace {

std::map<std::string, Nib::Builder>& nibRegistry()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static std::map<std::string, Nib::Builder>& registry = *new std::map<std::string, Nib::Builder>;
    return registry;
}

} // namespace

void Nib::registerNib(const std::string& name, Builder builder)
{
    if (builder)
        nibRegistry()[name] = std::move(builder);
    else
        nibRegistry().erase(name);
}

bool Nib::hasNib(const std::string& name)
{
    return nibRegistry().count(name) != 0;
}

bool Nib::instantiateNibWithName(const std::string& name, Object& owner)
{
    auto it = nibRegistry().find(name);
    if (it == nibRegistry().end())
        return false;
    // A copy: the builder may register nibs of its own.
    Builder builder = it->second;
    builder(owner);
    return true;
}

} // namespace ns
