#pragma once
// KLBOWarningView: a rounded notice with a title (a warning over a window's
// options, such as settings the account has locked). The owner gives it its
// colours, radius, font and the title's left offset; sizeToFit keeps the
// width and takes the height the wrapped title needs, never below
// kMinimumHeight. Owned by its superview; main thread only.

#include "ns/View.h"

#include <string>

namespace ns {
class Color;
class Font;
class TextField;
}

class KLBOWarningView : public ns::View {
public:
    static constexpr double kMinimumHeight = 52;
    static constexpr double kVerticalPadding = 10;

    explicit KLBOWarningView(ns::Rect frame = {});
    std::string className() const override { return "KLBOWarningView"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    void setTitleColor(ns::Ref<ns::Color> color);
    void setTitleFont(ns::Ref<ns::Font> font);
    // The title's distance from the left (and right) edge.
    double titleLeftOffset() const { return titleLeftOffset_; }
    void setTitleLeftOffset(double offset);
    void setBackgroundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> backgroundColor() const { return background_; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    ns::TextField* titleField() const { return titleField_.get(); }

    void sizeToFit();
    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;

private:
    void layoutTitle();

    std::string title_;
    ns::Ref<ns::TextField> titleField_;
    ns::Ref<ns::Color> background_;
    double cornerRadius_ = 0;
    double titleLeftOffset_ = 12;
};
