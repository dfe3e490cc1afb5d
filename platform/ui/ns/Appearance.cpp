/*
 * Keeps the four shared appearances and the one currently in force in a single registry built on
 * first use. Lookups by name and family matching go through the same four instances, while
 * performAsCurrent swaps the current one for the length of a call.
 */
#include "ns/Appearance.h"

namespace ns {

namespace {

struct AppearanceRegistry {
    Ref<Appearance> aqua = make<Appearance>(AppearanceNameAqua, false);
    Ref<Appearance> darkAqua = make<Appearance>(AppearanceNameDarkAqua, true);
    Ref<Appearance> vibrantLight = make<Appearance>(AppearanceNameVibrantLight, false);
    Ref<Appearance> vibrantDark = make<Appearance>(AppearanceNameVibrantDark, true);
    // Must stay declared after aqua: members are initialised in declaration order, and this one
    // copies it.
    Ref<Appearance> current = aqua;
};

AppearanceRegistry& appearanceRegistry()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static AppearanceRegistry& registry = *new AppearanceRegistry;
    return registry;
}

} // namespace

Ref<Appearance> Appearance::named(std::string_view name)
{
    auto& r = appearanceRegistry();
    for (const auto& a : {r.aqua, r.darkAqua, r.vibrantLight, r.vibrantDark}) {
        if (a->name() == name)
            return a;
    }
    return {};
}

Ref<Appearance> Appearance::aqua()
{
    return appearanceRegistry().aqua;
}

Ref<Appearance> Appearance::darkAqua()
{
    return appearanceRegistry().darkAqua;
}

Ref<Appearance> Appearance::current()
{
    return appearanceRegistry().current;
}

void Appearance::setCurrent(Ref<Appearance> appearance)
{
    appearanceRegistry().current = appearance ? std::move(appearance) : appearanceRegistry().aqua;
}

void Appearance::performAsCurrent(const std::function<void()>& fn)
{
    // The destructor puts the previous appearance back on every way out, and nested calls unwind
    // in reverse order.
    struct Restore {
        Ref<Appearance> previous;
        ~Restore() { setCurrent(previous); }
    } restore{current()};
    if (auto self = refOf(this))
        setCurrent(self);
    if (fn)
        fn();
}

std::string Appearance::bestMatch(const std::vector<std::string>& names) const
{
    for (const auto& n : names) {
        if (n == name_)
            return n;
    }
    // Reached only without an exact match. For a vibrant dark appearance and the names aqua, dark
    // aqua, the first loop finds nothing, then aqua is passed over as light and dark aqua is
    // returned. Unknown names are skipped.
    for (const auto& n : names) {
        auto other = named(n);
        if (other && other->isDark() == dark_)
            return n;
    }
    return {};
}

} // namespace ns
