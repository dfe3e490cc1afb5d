#pragma once
// ns::HeldObjects: what the process-wide singletons of this layer hold, for
// checking that an unloaded module left nothing behind. A held object is
// named by its vtable and a held closure by its type information; both lie
// in the code of whoever defined the type. Releasing such a thing after its
// module was unloaded would run code that is gone, so after TermModule the
// list for the module's image must be empty.
//
// Covered holders: the default and distributed notification centres
// (observers and their handlers), the pending delayed performs (targets and
// blocks) and the main run loop (timers' targets and blocks, delayed and
// async blocks); the UI library adds its own (the workspace centre, the user
// notification centre, the application's windows and menu, the status bar)
// through addHolders when it loads. Holders in other layers add theirs
// through inImageOf's `more`. Main thread.

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace ns {

class Object;

class HeldObjects {
public:
    // Called with an address inside the held thing's type (its vtable or
    // type information) and a description of who holds it.
    using Visitor = std::function<void(const void* anchor, const std::string& holder)>;

    using Holders = std::function<void(const Visitor&)>;

    static void visit(const Visitor& visitor);
    // Adds holders that visit() walks after the foundation's own, in the
    // order added. For libraries above the foundation, once, as they load;
    // never removed.
    static void addHolders(Holders holders);
    // "holder" lines for every held thing whose type lies in the loaded
    // image (program or shared library) that contains `addressInImage`.
    // `more` visits holders outside this layer with the same visitor.
    static std::vector<std::string> inImageOf(const void* addressInImage,
                                              const Holders& more = {});

    // The object's vtable; null for null.
    static const void* anchorOf(const Object* object);
    // The closure's type information; null for an empty closure.
    template <class F>
    static const void* anchorOfClosure(const F& closure)
    {
        return closure ? static_cast<const void*>(&closure.target_type()) : nullptr;
    }
};

} // namespace ns
