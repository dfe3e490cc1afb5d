/*
 * Builds, converts, compares and prints colours of two forms: plain ones, with a colour space and
 * four components held within 0 to 1, and dynamic ones, which hold a light and a dark colour. A
 * non-null light_ marks the dynamic form, and nearly every method branches on it first. Readers of
 * components resolve a dynamic colour against the current appearance, so their answer can change
 * with the look. System colours are dynamic colours built from a table on first request and then
 * shared. Setting a colour passes its resolved form to the current graphics context.
 */
#include "ns/Color.h"

#include "ns/Appearance.h"
#include "ns/GraphicsContext.h"
#include "ns/String.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace ns {

namespace {

// NaN needs its own test: comparisons with it are false, so std::clamp would hand it back.
// Infinities end up at 0 or 1.
double colorClampComponent(double v)
{
    if (std::isnan(v))
        return 0;
    return std::clamp(v, 0.0, 1.0);
}

bool colorIsGraySpace(ColorSpace s)
{
    return s == ColorSpace::GenericGray || s == ColorSpace::DeviceGray;
}

// The weights add up to 1, so equal components keep their value, while pure green gives 0.587.
double colorLuma(double r, double g, double b)
{
    return 0.299 * r + 0.587 * g + 0.114 * b;
}


// Rounds to the nearest step, halves upwards: 0.5 gives 127.5 and so 128.
int colorTo8Bit(double v)
{
    return int(std::lround(colorClampComponent(v) * 255.0));
}

// Gives two upper-case digits, high half first: 171 becomes "AB". Bits above the low eight are
// masked off.
std::string colorHexByte(int v)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[(v >> 4) & 0xF], digits[v & 0xF]};
}

// Light and dark values of the system colours. The values approximate the
// platform's; what matters to callers is that they differ between looks.
struct SystemColorEntry {
    const char* name;
    bool gray;  // components are (white, alpha) in generic gray
    // Red, green, blue and alpha, unless `gray` is set, when just the first two values are read.
    double light[4];
    double dark[4];
};

// The names are the keys system() looks up, and the named accessors further down pass them as
// literals, so a renamed entry must be renamed there too. Gray entries leave their last two values
// at zero.
constexpr SystemColorEntry kSystemColorTable[] = {
    {"labelColor", true, {0, 0.85}, {1, 0.85}},
    {"secondaryLabelColor", true, {0, 0.5}, {1, 0.55}},
    {"tertiaryLabelColor", true, {0, 0.26}, {1, 0.25}},
    {"quaternaryLabelColor", true, {0, 0.1}, {1, 0.1}},
    {"textColor", true, {0, 1}, {1, 1}},
    {"textBackgroundColor", true, {1, 1}, {0.118, 1}},
    {"selectedTextColor", true, {0, 1}, {1, 1}},
    {"selectedTextBackgroundColor", false, {0.702, 0.843, 1, 1}, {0.247, 0.388, 0.545, 1}},
    {"unemphasizedSelectedTextBackgroundColor", false, {0.863, 0.863, 0.863, 1}, {0.275, 0.275, 0.275, 1}},
    {"windowBackgroundColor", true, {0.925, 1}, {0.196, 1}},
    {"underPageBackgroundColor", true, {0.588, 1}, {0.157, 1}},
    {"controlColor", true, {1, 1}, {1, 0.25}},
    {"controlBackgroundColor", true, {1, 1}, {0.118, 1}},
    {"controlTextColor", true, {0, 0.85}, {1, 0.85}},
    {"disabledControlTextColor", true, {0, 0.25}, {1, 0.25}},
    {"selectedControlColor", false, {0.702, 0.843, 1, 1}, {0.247, 0.388, 0.545, 1}},
    {"selectedControlTextColor", true, {0, 0.85}, {1, 0.85}},
    {"alternateSelectedControlColor", false, {0, 0.388, 0.882, 1}, {0, 0.349, 0.82, 1}},
    {"alternateSelectedControlTextColor", true, {1, 1}, {1, 1}},
    {"secondarySelectedControlColor", true, {0.863, 1}, {0.275, 1}},
    {"selectedMenuItemTextColor", true, {1, 1}, {1, 1}},
    {"keyboardFocusIndicatorColor", false, {0, 0.404, 0.957, 0.5}, {0.102, 0.663, 1, 0.5}},
    {"separatorColor", true, {0, 0.1}, {1, 0.1}},
    {"gridColor", true, {0.9, 1}, {0.1, 1}},
    {"controlHighlightColor", true, {0.847, 1}, {0.25, 1}},
    {"controlLightHighlightColor", true, {1, 1}, {0.2, 1}},
    {"headerTextColor", true, {0, 0.85}, {1, 1}},
    {"linkColor", false, {0, 0.408, 0.855, 1}, {0.255, 0.612, 1, 1}},
    {"controlAccentColor", false, {0, 0.478, 1, 1}, {0.039, 0.518, 1, 1}},
    {"highlightColor", true, {1, 1}, {0.706, 1}},
    {"shadowColor", true, {0, 1}, {0, 1}},
    {"windowFrameTextColor", true, {0, 0.85}, {1, 0.85}},
    {"systemBlueColor", false, {0, 0.478, 1, 1}, {0.039, 0.518, 1, 1}},
    {"systemRedColor", false, {1, 0.231, 0.188, 1}, {1, 0.271, 0.227, 1}},
    {"systemGreenColor", false, {0.157, 0.804, 0.255, 1}, {0.196, 0.843, 0.294, 1}},
    {"systemOrangeColor", false, {1, 0.584, 0, 1}, {1, 0.624, 0.039, 1}},
    {"systemYellowColor", false, {1, 0.8, 0, 1}, {1, 0.839, 0.039, 1}},
    {"systemPurpleColor", false, {0.686, 0.322, 0.871, 1}, {0.749, 0.353, 0.949, 1}},
    {"systemPinkColor", false, {1, 0.176, 0.333, 1}, {1, 0.216, 0.373, 1}},
    {"systemGrayColor", false, {0.557, 0.557, 0.576, 1}, {0.596, 0.596, 0.616, 1}},
};

// Taking the array by reference keeps its length in the type, so only arrays of four are accepted.
Ref<Color> makeSystemColorMember(bool gray, const double (&c)[4])
{
    if (gray)
        return Color::white(c[0], c[1]);
    return Color::srgb(c[0], c[1], c[2], c[3]);
}

} // namespace

const char* toString(ColorSpace space)
{
    switch (space) {
    case ColorSpace::SRGB:
        return "sRGB";
    case ColorSpace::GenericRGB:
        return "genericRGB";
    case ColorSpace::DeviceRGB:
        return "deviceRGB";
    case ColorSpace::DisplayP3:
        return "displayP3";
    case ColorSpace::GenericGray:
        return "genericGray";
    case ColorSpace::DeviceGray:
        return "deviceGray";
    case ColorSpace::Catalog:
        return "catalog";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

Color::Color(ColorSpace space, double r, double g, double b, double a)
    : space_(space)
    , c_{colorClampComponent(r), colorClampComponent(g), colorClampComponent(b), colorClampComponent(a)}
{
    // Gray colours repeat the white value in all three components, so components() and hexString()
    // need no special case for them. The second and third arguments are ignored.
    if (colorIsGraySpace(space_))
        c_[1] = c_[2] = c_[0];
}

// A missing side becomes clear, so both sides are set in every dynamic colour. Other methods rely
// on this when they test light_ alone and then use dark_. The components stay zero and are not
// read in this form.
Color::Color(Ref<Color> light, Ref<Color> dark, std::string name)
    : space_(ColorSpace::Catalog)
    , c_{0, 0, 0, 0}
    , name_(std::move(name))
    , light_(light ? std::move(light) : Color::clear())
    , dark_(dark ? std::move(dark) : Color::clear())
{
}

Ref<Color> Color::withSpace(ColorSpace space, double r, double g, double b, double a)
{
    // The catalog space is reserved for light and dark pairs, so a request for it with plain
    // components gives an sRGB colour.
    if (space == ColorSpace::Catalog)
        space = ColorSpace::SRGB;
    return make<Color>(space, r, g, b, a);
}

Ref<Color> Color::rgb(double r, double g, double b, double a) { return withSpace(ColorSpace::SRGB, r, g, b, a); }
Ref<Color> Color::srgb(double r, double g, double b, double a) { return withSpace(ColorSpace::SRGB, r, g, b, a); }
Ref<Color> Color::calibratedRGB(double r, double g, double b, double a)
{
    return withSpace(ColorSpace::GenericRGB, r, g, b, a);
}
Ref<Color> Color::deviceRGB(double r, double g, double b, double a)
{
    return withSpace(ColorSpace::DeviceRGB, r, g, b, a);
}
Ref<Color> Color::displayP3(double r, double g, double b, double a)
{
    return withSpace(ColorSpace::DisplayP3, r, g, b, a);
}
Ref<Color> Color::white(double w, double a) { return withSpace(ColorSpace::GenericGray, w, w, w, a); }
// Gives the same result as white(): both use the generic gray space.
Ref<Color> Color::calibratedWhite(double w, double a) { return withSpace(ColorSpace::GenericGray, w, w, w, a); }
Ref<Color> Color::deviceWhite(double w, double a) { return withSpace(ColorSpace::DeviceGray, w, w, w, a); }

// Takes components on a 0 to 255 scale, but alpha on the usual 0 to 1 scale.
Ref<Color> Color::fromRGB255(double r, double g, double b, double a)
{
    return srgb(r / 255.0, g / 255.0, b / 255.0, a);
}

// Reads red from the highest of the three bytes: 0xFF8000 gives 255, 128 and 0. Bits above the low
// 24 are ignored.
Ref<Color> Color::fromHex(uint32_t rgb, double alpha)
{
    return fromRGB255((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

// Accepts six digits, or eight with alpha as the last pair, after an optional "#" or "0x". Any
// other length or a character that is not a hex digit gives a null reference, so callers must
// check the result.
Ref<Color> Color::fromHexString(std::string_view text, double alpha)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.size() != 6 && text.size() != 8)
        return {};
    uint32_t value = 0;
    for (char c : text) {
        const int d = str::hexDigitValue(c);
        if (d < 0)
            return {};
        // Each digit adds four bits, so eight digits just fill the 32-bit value.
        value = (value << 4) | uint32_t(d);
    }
    // The alpha in the text scales the argument instead of replacing it: "FF000080" with alpha 0.5
    // gives red at 128/255 * 0.5, about 0.25. The shift drops the alpha byte and leaves the six
    // colour digits.
    if (text.size() == 8)
        return fromHex(value >> 8, alpha * double(value & 0xFF) / 255.0);
    return fromHex(value, alpha);
}

Ref<Color> Color::dynamic(Ref<Color> light, Ref<Color> dark, std::string name)
{
    return make<Color>(std::move(light), std::move(dark), std::move(name));
}

Ref<Color> Color::black() { return white(0.0, 1.0); }
Ref<Color> Color::white() { return white(1.0, 1.0); }
// Transparent black; it also stands in for a missing side of a dynamic colour.
Ref<Color> Color::clear() { return white(0.0, 0.0); }
Ref<Color> Color::gray() { return white(0.5, 1.0); }
Ref<Color> Color::darkGray() { return white(1.0 / 3.0, 1.0); }
Ref<Color> Color::lightGray() { return white(2.0 / 3.0, 1.0); }
Ref<Color> Color::red() { return calibratedRGB(1, 0, 0); }
Ref<Color> Color::green() { return calibratedRGB(0, 1, 0); }
Ref<Color> Color::blue() { return calibratedRGB(0, 0, 1); }
Ref<Color> Color::cyan() { return calibratedRGB(0, 1, 1); }
Ref<Color> Color::yellow() { return calibratedRGB(1, 1, 0); }
Ref<Color> Color::magenta() { return calibratedRGB(1, 0, 1); }
Ref<Color> Color::orange() { return calibratedRGB(1, 0.5, 0); }
Ref<Color> Color::purple() { return calibratedRGB(0.5, 0, 0.5); }
Ref<Color> Color::brown() { return calibratedRGB(0.6, 0.4, 0.2); }

Ref<Color> Color::system(std::string_view name)
{
    // One instance per name, so identity checks of callers hold as well.
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static std::map<std::string, Ref<Color>, std::less<>>& cache = *new std::map<std::string, Ref<Color>, std::less<>>;
    // The std::less<> comparator lets the string_view be looked up without making a std::string
    // first.
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    for (const auto& e : kSystemColorTable) {
        if (name == e.name) {
            // The shared instance holds both looks, so it need not be rebuilt when the appearance
            // changes.
            auto color = dynamic(makeSystemColorMember(e.gray, e.light), makeSystemColorMember(e.gray, e.dark), e.name);
            cache.emplace(e.name, color);
            return color;
        }
    }
    // An unknown name gives a null reference and is not cached.
    return {};
}

Ref<Color> Color::labelColor() { return system("labelColor"); }
Ref<Color> Color::secondaryLabelColor() { return system("secondaryLabelColor"); }
Ref<Color> Color::textColor() { return system("textColor"); }
Ref<Color> Color::textBackgroundColor() { return system("textBackgroundColor"); }
Ref<Color> Color::windowBackgroundColor() { return system("windowBackgroundColor"); }
Ref<Color> Color::controlColor() { return system("controlColor"); }
Ref<Color> Color::controlTextColor() { return system("controlTextColor"); }
Ref<Color> Color::controlBackgroundColor() { return system("controlBackgroundColor"); }
Ref<Color> Color::selectedControlColor() { return system("selectedControlColor"); }
Ref<Color> Color::alternateSelectedControlColor() { return system("alternateSelectedControlColor"); }
Ref<Color> Color::selectedTextBackgroundColor() { return system("selectedTextBackgroundColor"); }
Ref<Color> Color::unemphasizedSelectedTextBackgroundColor()
{
    return system("unemphasizedSelectedTextBackgroundColor");
}
Ref<Color> Color::keyboardFocusIndicatorColor() { return system("keyboardFocusIndicatorColor"); }
Ref<Color> Color::separatorColor() { return system("separatorColor"); }
Ref<Color> Color::gridColor() { return system("gridColor"); }
Ref<Color> Color::linkColor() { return system("linkColor"); }
Ref<Color> Color::controlAccentColor() { return system("controlAccentColor"); }
Ref<Color> Color::systemBlue() { return system("systemBlueColor"); }
Ref<Color> Color::systemRed() { return system("systemRedColor"); }
Ref<Color> Color::systemGreen() { return system("systemGreenColor"); }
Ref<Color> Color::systemGray() { return system("systemGrayColor"); }
Ref<Color> Color::systemOrange() { return system("systemOrangeColor"); }
Ref<Color> Color::systemYellow() { return system("systemYellowColor"); }

Ref<Color> Color::resolved() const
{
    // Uses the appearance current at the time of the call, so the result should not be kept across
    // a change of look.
    return resolved(*Appearance::current());
}

Ref<Color> Color::resolved(const Appearance& appearance) const
{
    // A side may itself be dynamic, so the choice is repeated until a plain colour is reached.
    if (light_)
        return (appearance.isDark() ? dark_ : light_)->resolved(appearance);
    // A plain colour is its own resolved form and is returned as is where a reference to it can be
    // had; otherwise an equal copy is made. The cast is needed because the result refers to a
    // non-const Color.
    if (auto self = refOf(const_cast<Color*>(this)))
        return self;
    return make<Color>(space_, c_[0], c_[1], c_[2], c_[3]);
}

// For a dynamic colour these are the components of the side that fits the current appearance.
Color::RGBA Color::components() const
{
    if (light_)
        return resolved()->components();
    return {c_[0], c_[1], c_[2], c_[3]};
}

double Color::whiteComponent() const
{
    if (light_)
        return resolved()->whiteComponent();
    // Gray spaces hold the white value directly; other colours are reduced to their luma, so pure
    // red gives 0.299.
    if (colorIsGraySpace(space_))
        return c_[0];
    return colorLuma(c_[0], c_[1], c_[2]);
}

// Leaves out alpha. A half gray gives "#808080", as its white value is repeated in all three
// components.
std::string Color::hexString() const
{
    const auto c = components();
    return "#" + colorHexByte(colorTo8Bit(c.red)) + colorHexByte(colorTo8Bit(c.green)) + colorHexByte(colorTo8Bit(c.blue));
}

std::string Color::hexStringWithAlpha() const
{
    const int alpha = colorTo8Bit(components().alpha);
    // Alpha is left out when it rounds to 255, so 0.999 counts as opaque, while 0.5 appends "80".
    return alpha == 255 ? hexString() : hexString() + colorHexByte(alpha);
}

// Replaces the alpha instead of multiplying it. A dynamic colour gets it on both sides and stays
// dynamic, so the result still follows the appearance.
Ref<Color> Color::withAlpha(double alpha) const
{
    if (light_)
        return dynamic(light_->withAlpha(alpha), dark_->withAlpha(alpha), name_);
    return make<Color>(space_, c_[0], c_[1], c_[2], alpha);
}

// The result is plain and fixed to the look current now, even when this colour is dynamic. Asking
// for the catalog space gives a null reference, since components alone cannot make a light and
// dark pair.
Ref<Color> Color::usingColorSpace(ColorSpace space) const
{
    if (space == ColorSpace::Catalog)
        return {};
    const auto c = components();
    if (colorIsGraySpace(space)) {
        const double w = whiteComponent();
        return make<Color>(space, w, w, w, c.alpha);
    }
    // The component values carry over as they are; just the space attached to them changes.
    return make<Color>(space, c.red, c.green, c.blue, c.alpha);
}

// A fraction of 0 gives this colour's components and 1 the other's; 0.25 between 0.2 and 0.6 gives
// 0.3. Both are resolved first, so the blend no longer follows the appearance.
Ref<Color> Color::blended(double fraction, const Color& other) const
{
    const double f = colorClampComponent(fraction);
    const auto a = components();
    const auto b = other.components();
    auto mix = [f](double x, double y) { return x + (y - x) * f; };
    const ColorSpace base = resolved()->colorSpace();
    // A gray result would keep only the red component of the mix, so blending from gray moves to
    // sRGB.
    const ColorSpace space = colorIsGraySpace(base) ? ColorSpace::SRGB : base;
    return make<Color>(space, mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
}

void Color::set() const
{
    setFill();
    setStroke();
}

void Color::setFill() const
{
    // Without a current context this does nothing. The context receives the resolved colour, so a
    // later change of look needs another call.
    if (auto* context = GraphicsContext::current())
        context->setFillColor(resolved());
}

void Color::setStroke() const
{
    if (auto* context = GraphicsContext::current())
        context->setStrokeColor(resolved());
}

bool Color::isEqual(const Object* other) const
{
    auto o = dynamic_cast<const Color*>(other);
    if (!o)
        return false;
    if (o == this)
        return true;
    // A dynamic colour equals only another dynamic one with the same name and equal sides, never a
    // plain colour that it happens to resolve to.
    if (light_ || o->light_) {
        return light_ && o->light_ && name_ == o->name_ && light_->isEqual(o->light_.get())
            && dark_->isEqual(o->dark_.get());
    }
    // Exact comparison, with the space included: white in generic gray and white in sRGB are
    // different colours.
    return space_ == o->space_ && c_[0] == o->c_[0] && c_[1] == o->c_[1] && c_[2] == o->c_[2] && c_[3] == o->c_[3];
}

// Uses the same parts as isEqual(), so that equal colours get equal hashes; a part added to one
// must suit the other.
size_t Color::hash() const
{
    if (light_)
        return std::hash<std::string>()(name_) ^ (light_->hash() * 31) ^ dark_->hash();
    size_t h = size_t(space_);
    for (double v : c_)
        h = h * 1000003u ^ std::hash<double>()(v);
    return h;
}

std::string Color::description() const
{
    // Shows both sides of a dynamic colour instead of resolving it, so the text does not depend on
    // the current appearance.
    if (light_) {
        const std::string label = name_.empty() ? "dynamic" : name_;
        return label + "(light " + light_->description() + ", dark " + dark_->description() + ")";
    }
    std::string out = toString(space_);
    out += "(";
    // Gray colours print their single white value, others all three components, with alpha after
    // the slash.
    if (colorIsGraySpace(space_)) {
        out += str::fromDouble(c_[0]);
    } else {
        out += str::fromDouble(c_[0]) + " " + str::fromDouble(c_[1]) + " " + str::fromDouble(c_[2]);
    }
    out += " / " + str::fromDouble(c_[3]) + ")";
    return out;
}

} // namespace ns
