#pragma once
// An immutable colour: components in a colour space, or a dynamic pair that
// resolves to its light or dark member against Appearance::current() each
// time it is used.
//
// Components are clamped to 0...1. There is no colour management: moving a
// colour between RGB spaces keeps its components, gray maps to equal RGB
// components, and RGB maps to gray by luma (0.299 R + 0.587 G + 0.114 B).
// The space is kept on the colour so callers and tests can tell a
// calibrated colour from a device or sRGB one.
//
// Colours are shared objects (Ref<Color>); a null Ref is the design's nil
// colour. Equality (isEqual) compares space, components and, for system and
// dynamic colours, their name and members.
//
// set(), setFill() and setStroke() change the current graphics context's
// state; they do nothing when no context is current.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ns {

class Appearance;

enum class ColorSpace : int {
    SRGB,         // colorWithRed:…, colorWithSRGBRed:…, the hex helpers
    GenericRGB,   // calibrated RGB
    DeviceRGB,
    DisplayP3,
    GenericGray,  // calibrated white
    DeviceGray,
    Catalog,      // system colours (always dynamic here)
};

const char* toString(ColorSpace space);

class Color : public Object {
public:
    struct RGBA {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 1;
        bool operator==(const RGBA&) const = default;
    };

    // ---- Making colours ----
    static Ref<Color> rgb(double r, double g, double b, double a = 1.0);  // sRGB
    static Ref<Color> srgb(double r, double g, double b, double a = 1.0);
    static Ref<Color> calibratedRGB(double r, double g, double b, double a = 1.0);
    static Ref<Color> deviceRGB(double r, double g, double b, double a = 1.0);
    static Ref<Color> displayP3(double r, double g, double b, double a = 1.0);
    static Ref<Color> white(double w, double a = 1.0);  // generic gray
    static Ref<Color> calibratedWhite(double w, double a = 1.0);
    static Ref<Color> deviceWhite(double w, double a = 1.0);
    static Ref<Color> withSpace(ColorSpace space, double r, double g, double b, double a = 1.0);
    // 0-255 components, in sRGB.
    static Ref<Color> fromRGB255(double r, double g, double b, double a = 1.0);
    // 0xRRGGBB in sRGB.
    static Ref<Color> fromHex(uint32_t rgb, double alpha = 1.0);
    // "#RRGGBB", "RRGGBB" or "0xRRGGBB"; eight digits carry their own alpha
    // (RRGGBBAA), which multiplies the alpha argument. Null when malformed.
    static Ref<Color> fromHexString(std::string_view text, double alpha = 1.0);
    // A colour that is `light` under a light appearance and `dark` under a
    // dark one. Null members resolve to clear.
    static Ref<Color> dynamic(Ref<Color> light, Ref<Color> dark, std::string name = {});

    // ---- Standard colours (generic gray or generic RGB, as the platform) ----
    static Ref<Color> black();
    static Ref<Color> white();
    static Ref<Color> clear();
    static Ref<Color> gray();
    static Ref<Color> darkGray();
    static Ref<Color> lightGray();
    static Ref<Color> red();
    static Ref<Color> green();
    static Ref<Color> blue();
    static Ref<Color> cyan();
    static Ref<Color> yellow();
    static Ref<Color> magenta();
    static Ref<Color> orange();
    static Ref<Color> purple();
    static Ref<Color> brown();

    // ---- System colours: dynamic, named as the platform names them ----
    // Null for an unknown name. Known: labelColor, secondaryLabelColor,
    // tertiaryLabelColor, quaternaryLabelColor, textColor,
    // textBackgroundColor, selectedTextColor, selectedTextBackgroundColor,
    // unemphasizedSelectedTextBackgroundColor,
    // windowBackgroundColor, underPageBackgroundColor, controlColor,
    // controlBackgroundColor, controlTextColor, disabledControlTextColor,
    // selectedControlColor, selectedControlTextColor, alternateSelectedControlColor,
    // alternateSelectedControlTextColor, secondarySelectedControlColor,
    // selectedMenuItemTextColor,
    // keyboardFocusIndicatorColor, separatorColor, gridColor,
    // controlHighlightColor, controlLightHighlightColor, headerTextColor,
    // linkColor, controlAccentColor, highlightColor, shadowColor,
    // windowFrameTextColor, systemBlueColor, systemRedColor,
    // systemGreenColor, systemOrangeColor, systemYellowColor,
    // systemPurpleColor, systemPinkColor, systemGrayColor.
    static Ref<Color> system(std::string_view name);
    static Ref<Color> labelColor();
    static Ref<Color> secondaryLabelColor();
    static Ref<Color> textColor();
    static Ref<Color> textBackgroundColor();
    static Ref<Color> windowBackgroundColor();
    static Ref<Color> controlColor();
    static Ref<Color> controlTextColor();
    static Ref<Color> controlBackgroundColor();
    static Ref<Color> selectedControlColor();
    static Ref<Color> alternateSelectedControlColor();
    static Ref<Color> selectedTextBackgroundColor();
    // The selection of text that is not taking keystrokes (not first
    // responder, or in a window that is not key).
    static Ref<Color> unemphasizedSelectedTextBackgroundColor();
    static Ref<Color> keyboardFocusIndicatorColor();
    static Ref<Color> separatorColor();
    static Ref<Color> gridColor();
    static Ref<Color> linkColor();
    static Ref<Color> controlAccentColor();
    static Ref<Color> systemBlue();
    static Ref<Color> systemRed();
    static Ref<Color> systemGreen();
    static Ref<Color> systemGray();
    static Ref<Color> systemOrange();
    static Ref<Color> systemYellow();

    // ---- Queries ----
    ColorSpace colorSpace() const { return space_; }
    bool isDynamic() const { return bool(light_); }
    // The catalog name of a system or named dynamic colour, else empty.
    const std::string& name() const { return name_; }
    // The static colour this one stands for now (itself when static).
    Ref<Color> resolved() const;
    Ref<Color> resolved(const Appearance& appearance) const;
    Ref<Color> lightColor() const { return light_; }
    Ref<Color> darkColor() const { return dark_; }

    // Components of the resolved colour as RGB (gray spreads to all three).
    RGBA components() const;
    double redComponent() const { return components().red; }
    double greenComponent() const { return components().green; }
    double blueComponent() const { return components().blue; }
    double alphaComponent() const { return components().alpha; }
    // Gray level: the gray component of a gray colour, else luma.
    double whiteComponent() const;
    // "#RRGGBB" of the resolved colour, components rounded to 8 bits.
    std::string hexString() const;
    // "#RRGGBB", or "#RRGGBBAA" when alpha is not 255 after rounding.
    std::string hexStringWithAlpha() const;

    // ---- Derived colours ----
    // Same colour (or both members of a dynamic pair) with a new alpha.
    Ref<Color> withAlpha(double alpha) const;
    // The resolved colour moved into another space; null for Catalog.
    Ref<Color> usingColorSpace(ColorSpace space) const;
    // fraction of `other` mixed into this colour, componentwise in RGB.
    Ref<Color> blended(double fraction, const Color& other) const;

    // ---- Drawing state of the current context ----
    void set() const;
    void setFill() const;
    void setStroke() const;

    bool isEqual(const Object* other) const override;
    size_t hash() const override;
    std::string description() const override;

    // Use the factories; public for ns::make.
    Color(ColorSpace space, double r, double g, double b, double a);
    Color(Ref<Color> light, Ref<Color> dark, std::string name);

private:
    ColorSpace space_;
    double c_[4];  // red, green, blue, alpha; gray spaces keep r == g == b
    std::string name_;
    Ref<Color> light_;
    Ref<Color> dark_;
};

} // namespace ns
