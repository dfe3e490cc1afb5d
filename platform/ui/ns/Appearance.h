#pragma once
// The light or dark look the user interface is drawn in. Dynamic colours
// resolve against Appearance::current() at the moment they are used, so the
// same colour object draws differently after the look changes.
//
// current() is process-wide and never null (light until someone sets it).
// The application layer sets it when the system look changes; drawing code
// that must use a view's own look wraps its work in performAsCurrent().
// Appearances are immutable and shared: named() returns one instance per
// known name.

#include "ns/Object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

inline constexpr const char* AppearanceNameAqua = "NSAppearanceNameAqua";
inline constexpr const char* AppearanceNameDarkAqua = "NSAppearanceNameDarkAqua";
inline constexpr const char* AppearanceNameVibrantLight = "NSAppearanceNameVibrantLight";
inline constexpr const char* AppearanceNameVibrantDark = "NSAppearanceNameVibrantDark";

class Appearance : public Object {
public:
    explicit Appearance(std::string name, bool dark) : name_(std::move(name)), dark_(dark) {}

    // One of the four names above; null for any other name.
    static Ref<Appearance> named(std::string_view name);
    static Ref<Appearance> aqua();
    static Ref<Appearance> darkAqua();

    // The appearance in force; aqua by default. Setting null restores aqua.
    static Ref<Appearance> current();
    static void setCurrent(Ref<Appearance> appearance);
    // Runs fn with this appearance as the current one, then puts the previous
    // one back (also when fn throws).
    void performAsCurrent(const std::function<void()>& fn);

    const std::string& name() const { return name_; }
    bool isDark() const { return dark_; }
    // The first of names that matches this appearance's family (light or
    // dark), or the empty string when none does.
    std::string bestMatch(const std::vector<std::string>& names) const;

    std::string description() const override { return "<Appearance " + name_ + ">"; }

private:
    std::string name_;
    bool dark_;
};

} // namespace ns
