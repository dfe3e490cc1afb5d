#pragma once
// Nib: named interface descriptions that build objects for an owner. Here a
// nib is a registered builder: instantiating one runs it with the owner,
// which is how the builder "connects" what it made (a window, views) to the
// owner's outlets. Main thread only.

#include <functional>
#include <string>

namespace ns {

class Object;

class Nib {
public:
    using Builder = std::function<void(Object& owner)>;

    // Registers (or replaces) the builder of a nib name; an empty builder
    // removes it.
    static void registerNib(const std::string& name, Builder builder);
    static bool hasNib(const std::string& name);
    // Runs the nib's builder with the owner; false, with nothing built, when
    // no nib has that name.
    static bool instantiateNibWithName(const std::string& name, Object& owner);
};

} // namespace ns
