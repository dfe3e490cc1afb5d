#pragma once
// KLHBadgeView: a plain rounded badge with a short text, for badges that
// sit inside a label (the sample badge of the unread-badge setting, say).
// Owned by its superview. It never resizes itself; the owner gives it its
// frame. Colours and radius always have a usable value: nil colours fall
// back to white text on the framework red, radii of 0 or less to 6.

#include "ns/View.h"

#include <string>

namespace ns {
class Color;
}

class KLHBadgeView : public ns::View {
public:
    static constexpr double kDefaultCornerRadius = 6;

    explicit KLHBadgeView(ns::Rect frame = {});

    // Each setter redraws.
    const std::string& string() const { return string_; }
    void setString(std::string text);
    // White when unset.
    ns::Ref<ns::Color> foregroundColor() const;
    // Nil means white.
    void setForegroundColor(ns::Ref<ns::Color> color);
    // #E02828 when unset.
    ns::Ref<ns::Color> kl_backgroundColor() const;
    // Nil means the framework red.
    void setKl_backgroundColor(ns::Ref<ns::Color> color);
    double cornerRadius() const { return cornerRadius_; }
    // 0 or less is stored as 6.
    void setCornerRadius(double radius);

    // The badge's text.
    std::string accessibilityLabel() const override { return string_; }

    void drawRect(ns::Rect dirtyRect) override;
    std::string dumpSummary() const override;

private:
    void commonInit();

    std::string string_;
    ns::Ref<ns::Color> foregroundColor_;
    ns::Ref<ns::Color> backgroundColor_;
    double cornerRadius_ = 0;
};
