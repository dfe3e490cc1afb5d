#pragma once
// KLJumpToBtn: the white button over a message list that jumps to the
// latest message (type 0) or to the first unread one (any other type):
// its title with a red arrow to the right of it, bordered, with its own
// colours for hover and press. Owned by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

#include <cstdint>

class KLJumpToBtn : public KLButton {
public:
    static constexpr double kWidth = 200;
    static constexpr double kHeight = 30;
    static constexpr double kRadius = 8;
    static constexpr double kLeftMargin = 8;
    static constexpr double kRightMargin = 12;
    // Between the title and the arrow.
    static constexpr double kImageGap = 4;
    static constexpr const char* kUpArrowImage = "NewUI_Chats_Red_UpArrow";
    static constexpr const char* kDownArrowImage = "NewUI_Chats_Red_DownArrow";

    // Sets the looks and type 0; make one with newJumpToBtn.
    explicit KLJumpToBtn(ns::Rect frame = {});
    // A button 200 by 30.
    static ns::Ref<KLJumpToBtn> newJumpToBtn();

    uint64_t jumpType() const { return jumpType_; }
    // The title and arrow of the type: 0 the latest message (down), else
    // the first unread one (up).
    void updateToType(uint64_t type);
    // Swaps only the arrow, keeping the title.
    void updateArrowToUp(bool up);
    bool isArrowUp() const { return arrowUp_; }

    // The width the title and arrow need with the margins, whole points.
    double getFitWidth() const;
    // The border of the state: pressed, hovered, else normal.
    ns::Ref<ns::Color> borderColorForState() const;

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLJumpToBtn"; }

protected:
    void setHovered(bool hovered) override;

private:
    uint64_t jumpType_ = 0;
    bool arrowUp_ = false;
    ns::Ref<ns::Color> normalBorder_;
    ns::Ref<ns::Color> hoverBorder_;
    ns::Ref<ns::Color> pressBorder_;
};
