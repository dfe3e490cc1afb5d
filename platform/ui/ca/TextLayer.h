#pragma once
// ca::TextLayer: a layer that draws a string in its bounds: a plain string
// in its font (Helvetica unless named; a missing face falls back to the
// system font) at fontSize (36 by default) in the foreground colour (opaque
// white by default), aligned by alignmentMode, wrapped at the bounds' width
// when `wrapped` is on, else on one line truncated by truncationMode; or an
// attributed string as it is (its own fonts and colours).

#include "ca/Layer.h"

namespace ns {
class AttributedString;
}

namespace ca {

inline constexpr const char* AlignmentNatural = "natural";
inline constexpr const char* AlignmentLeft = "left";
inline constexpr const char* AlignmentRight = "right";
inline constexpr const char* AlignmentCenter = "center";
inline constexpr const char* AlignmentJustified = "justified";
inline constexpr const char* TruncationNone = "none";
inline constexpr const char* TruncationStart = "start";
inline constexpr const char* TruncationEnd = "end";
inline constexpr const char* TruncationMiddle = "middle";

class TextLayer : public Layer {
public:
    TextLayer();
    static ns::Ref<TextLayer> layer() { return ns::make<TextLayer>(); }

    const std::string& string() const { return text_.string; }
    // Replaces any attributed string.
    void setString(std::string text);
    const ns::Ref<ns::AttributedString>& attributedString() const { return text_.attributed; }
    // Kept as a copy; null goes back to the plain string.
    void setAttributedString(const ns::AttributedString* text);
    const std::string& fontName() const { return text_.fontName; }
    void setFontName(std::string name);
    double fontSize() const { return text_.fontSize; }
    void setFontSize(double size);
    const ns::Ref<ns::Color>& foregroundColor() const { return text_.foregroundColor; }
    void setForegroundColor(ns::Ref<ns::Color> color);
    const std::string& alignmentMode() const { return text_.alignmentMode; }
    void setAlignmentMode(std::string mode);
    bool isWrapped() const { return text_.wrapped; }
    void setWrapped(bool wrapped);
    const std::string& truncationMode() const { return text_.truncationMode; }
    void setTruncationMode(std::string mode);

    // What is drawn: the attributed string, or the plain one with the
    // layer's font, colour and paragraph style.
    ns::Ref<ns::AttributedString> displayedText() const;

    // Adds "string", "fontSize", "foregroundColor".
    ns::Value valueForKeyPath(std::string_view keyPath) const override;
    void setValueForKeyPath(const ns::Value& value, std::string_view keyPath) override;

protected:
    ns::Ref<Layer> makePresentationCopy() const override;
    void renderOwnContent(ns::GraphicsContext& context) override;

private:
    struct TextState {
        std::string string;
        ns::Ref<ns::AttributedString> attributed;
        std::string fontName = "Helvetica";
        double fontSize = 36;
        ns::Ref<ns::Color> foregroundColor;
        std::string alignmentMode = AlignmentNatural;
        bool wrapped = false;
        std::string truncationMode = TruncationNone;
    };
    TextState text_;
};

} // namespace ca
