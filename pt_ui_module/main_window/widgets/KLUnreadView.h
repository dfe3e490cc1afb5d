#pragma once
// KLUnreadView: the red unread badge of the main window's tab buttons and
// of chat group rows. It shows a count (capped as "99+"), an exclamation
// mark or a plain dot, sizes its own frame to that content and can draw a
// ring of a border colour around itself.
//
// The owner (a tab button, a row) creates it, sets its look and adds it as
// a subview; everything starts at zero or nil. Setting a value equal to the
// current one changes nothing (no resize, no redraw).

#include "KCommonUI/KLBaseViews.h"

#include <cstdint>
#include <string>

namespace ns {
class Color;
}

class KLUnreadView : public KLAccessibleView {
public:
    // Values of `style`.
    enum Style : uint64_t {
        kStyleDot = 0,          // a dot as wide as a one-character badge
        kStyleCount = 1,        // the unread count
        kStyleSmallDot = 2,     // an 8 x 8 dot
        kStyleExclamation = 3,  // "!"
    };
    static constexpr uint32_t kBadgeColorHex = 0xE02828;

    explicit KLUnreadView(ns::Rect frame = {});

    // Content: each resizes (calculateSize) and redraws when it changes.
    uint64_t unreadCount() const { return unreadCount_; }
    void setUnreadCount(uint64_t count);
    uint64_t style() const { return style_; }
    void setStyle(uint64_t style);
    ns::Size insetSize() const { return insetSize_; }
    void setInsetSize(ns::Size size);

    // Look: each redraws.
    double cornerRadius() const { return badgeCornerRadius_; }
    void setCornerRadius(double radius);
    ns::Ref<ns::Color> borderColor() const { return borderColor_; }
    void setBorderColor(ns::Ref<ns::Color> color);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    // True when a ring is drawn: a border width other than 0 and a colour.
    bool needDrawBorder() const;

    // Sizing inputs, used at the next calculateSize. Fixed sizes of 0 or
    // less mean "from the text".
    double minWidth() const { return minWidth_; }
    void setMinWidth(double width) { minWidth_ = width; }
    double intrinsicWidth() const { return intrinsicWidth_; }
    void setIntrinsicWidth(double width) { intrinsicWidth_ = width; }
    double intrinsicHeight() const { return intrinsicHeight_; }
    void setIntrinsicHeight(double height) { intrinsicHeight_ = height; }

    // Computes the size for the content, stores it as the intrinsic content
    // size and gives it to the frame.
    void calculateSize();
    ns::Size intrinsicContentSize() const override { return intrinsicSize_; }

    // The text drawn: the count ("99+" above 99) in the count style, "!" in
    // the dot and exclamation styles, nothing for the small dot.
    std::string label() const;

    void drawRect(ns::Rect dirtyRect) override;
    std::string dumpSummary() const override;

private:
    std::string measuredLabel() const;

    uint64_t unreadCount_ = 0;
    uint64_t style_ = kStyleDot;
    ns::Size insetSize_;
    double badgeCornerRadius_ = 0;
    ns::Ref<ns::Color> borderColor_;
    double borderWidth_ = 0;
    double minWidth_ = 0;
    double intrinsicWidth_ = 0;
    double intrinsicHeight_ = 0;
    ns::Size intrinsicSize_;
};
