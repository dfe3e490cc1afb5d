#pragma once
// ns::Box: a titled group or a separator line. A box holds one content view
// (made on first use, or set), laid out inside its border and margins and
// below (or above) its title band; the content moves and resizes with the
// box. A custom box draws its own fill, border colour, width and corner
// radius; a separator draws a line along its longer side; a primary box a
// light rounded panel.
//
// Defaults as the platform's: title "Title" at the top in the 11-point
// system font, primary type, margins 5 by 5, 1-point border, no corner
// radius, clear fill.

#include "ns/View.h"

#include <string>

namespace ns {

class Color;
class Font;

// Numeric values as on the platform.
enum class BoxType : int { Primary = 0, Secondary = 1, Separator = 2, OldStyle = 3, Custom = 4 };
enum class TitlePosition : int {
    NoTitle = 0,
    AboveTop = 1,
    AtTop = 2,
    BelowTop = 3,
    AboveBottom = 4,
    AtBottom = 5,
    BelowBottom = 6,
};
enum class BorderType : int { NoBorder = 0, LineBorder = 1, BezelBorder = 2, GrooveBorder = 3 };

class Box : public View {
public:
    explicit Box(Rect frame = {});

    // Title --------------------------------------------------------------------------
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    TitlePosition titlePosition() const { return titlePosition_; }
    void setTitlePosition(TitlePosition position);
    Ref<Font> titleFont() const { return titleFont_; }
    void setTitleFont(Ref<Font> font);
    // Where the title is drawn; empty without a title.
    Rect titleRect() const;

    // Look ---------------------------------------------------------------------------
    BoxType boxType() const { return boxType_; }
    void setBoxType(BoxType type);
    BorderType borderType() const { return borderType_; }
    void setBorderType(BorderType type);
    Ref<Color> borderColor() const { return borderColor_; }
    void setBorderColor(Ref<Color> color);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    Ref<Color> fillColor() const { return fillColor_; }
    void setFillColor(Ref<Color> color);
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool on);
    // The rectangle the border is drawn around.
    Rect borderRect() const;

    // Content -----------------------------------------------------------------------------
    // Made on first use.
    View* contentView();
    void setContentView(Ref<View> view);
    Size contentViewMargins() const { return margins_; }
    void setContentViewMargins(Size margins);
    // Resizes the box so that its content view gets contentFrame (in the
    // superview's coordinates).
    void setFrameFromContentFrame(Rect contentFrame);
    // Fits the box around its content view's subviews.
    void sizeToFit();

    void setFrame(Rect frame) override;
    void layout() override;
    void resizeSubviewsWithOldSize(Size oldSize) override;
    void viewDidMoveToSuperview() override;
    void drawRect(Rect dirtyRect) override;
    std::string dumpSummary() const override;

private:
    bool showsTitle() const;
    double titleBand() const;
    Rect contentRect() const;
    void tile();

    std::string title_ = "Title";
    TitlePosition titlePosition_ = TitlePosition::AtTop;
    Ref<Font> titleFont_;
    BoxType boxType_ = BoxType::Primary;
    BorderType borderType_ = BorderType::LineBorder;
    Ref<Color> borderColor_;
    double borderWidth_ = 1;
    double cornerRadius_ = 0;
    Ref<Color> fillColor_;
    bool transparent_ = false;
    Size margins_{5, 5};
    Ref<View> content_;
};

} // namespace ns
