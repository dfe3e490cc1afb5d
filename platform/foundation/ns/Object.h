#pragma once
// The root of every object type of the stand-in frameworks and the modules.
//
// Objects are always owned through ns::Ref (a shared pointer) and created with
// ns::make<T>(...). Anything that only watches an object (notification
// observers, timers, delayed performs, delegates) holds an ns::Weak and skips
// the object once it has died. Constructors only set fields; work that needs
// a reference to the object itself belongs in an init method called right
// after make, because weak references to an object do not exist before make
// returns.
//
// A few calls travel as data, with the method named by a string; an object
// that receives such calls fills its own name-to-member table with
// registerAction(), and callers use respondsTo()/perform(). There is no other
// reflection.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace ns {

class Value;

template <class T>
using Ref = std::shared_ptr<T>;
template <class T>
using Weak = std::weak_ptr<T>;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // The class name as the design spells it; subclasses that are looked up
    // by name override this. The default is the demangled C++ type name.
    virtual std::string className() const;
    virtual std::string description() const;
    // Value equality where a class defines it; identity otherwise.
    virtual bool isEqual(const Object* other) const { return this == other; }
    virtual size_t hash() const;

    // Calls that travel with the method's name as data.
    bool respondsTo(const std::string& name) const;
    // Runs the named action; false (and nothing done) when there is none.
    bool perform(const std::string& name, const Value& argument);
    bool perform(const std::string& name);

    Ref<Object> self() { return shared_from_this(); }
    Weak<Object> weakSelf() { return weak_from_this(); }
    // True once the object is owned by a Ref (created with make).
    bool isShared() const { return !weak_from_this().expired(); }

protected:
    void registerAction(const std::string& name, std::function<void(const Value&)> action);

private:
    std::unordered_map<std::string, std::function<void(const Value&)>> actions_;
};

namespace object_detail {
// Takes ownership of a new object. The reference counts live in this
// library, not in the caller's: a module's objects may be watched (weakly)
// by the platform after the module was unloaded, and releasing such a watch
// must not call into the module's code.
Ref<Object> adoptObject(Object* object);
} // namespace object_detail

template <class T, class... Args>
Ref<T> make(Args&&... args)
{
    if constexpr (std::is_base_of_v<Object, T>) {
        return std::static_pointer_cast<T>(object_detail::adoptObject(new T(std::forward<Args>(args)...)));
    } else {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
}

// The owning reference behind a raw pointer the caller is using: empty when
// the object is null or not owned by a Ref (never created with make).
template <class T>
Ref<T> refOf(T* object)
{
    if (!object)
        return {};
    auto owner = object->weak_from_this().lock();
    if (!owner)
        return {};
    return Ref<T>(owner, object);
}

// Keeps an object alive across a call-out. A method that calls code it does
// not control (a block, an observer, a delegate, an action, the next
// responder) and touches the object afterwards starts with
//     auto protect = ns::protect(this);
// Empty, and harmless, for an object not owned by a Ref.
template <class T>
[[nodiscard]] Ref<T> protect(T* object)
{
    return refOf(object);
}

template <class T>
Weak<T> weakRef(T* object)
{
    return refOf(object);
}

} // namespace ns
