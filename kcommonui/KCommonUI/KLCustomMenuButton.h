#pragma once
// KLCustomMenuButton: one row of a KLCustomMenu: an optional icon (type 10,
// a check mark shown while the state is on), the title after it, the
// selected colour behind the row while the pointer is over it, or a thin
// separator line on its background. A click sends the action, then closes
// the menu holding the row. Owned by its menu; main thread only.

#include "KCommonUI/KLButtons.h"

class KLCustomMenu;

class KLCustomMenuButton : public KLButton {
public:
    static constexpr int kIconTypeNone = 0;
    static constexpr int kIconTypeCheck = 10;
    static constexpr double kIconSide = 12;

    explicit KLCustomMenuButton(ns::Rect frame = {});

    int iconType() const { return iconType_; }
    void setIconType(int type) { iconType_ = type; }
    double iconLeftMargin() const { return iconLeftMargin_; }
    void setIconLeftMargin(double margin) { iconLeftMargin_ = margin; }
    double iconRightMargin() const { return iconRightMargin_; }
    void setIconRightMargin(double margin) { iconRightMargin_ = margin; }
    double titleRightMargin() const { return titleRightMargin_; }
    void setTitleRightMargin(double margin) { titleRightMargin_ = margin; }
    const ns::Ref<ns::Color>& iconColor() const { return iconColour_; }
    void setIconColor(ns::Ref<ns::Color> colour) { iconColour_ = std::move(colour); }
    const ns::Ref<ns::Color>& selectedColor() const { return selectedColour_; }
    void setSelectedColor(ns::Ref<ns::Color> colour) { selectedColour_ = std::move(colour); }
    bool isSeparatorItem() const { return separator_; }
    void setIsSeparatorItem(bool separator) { separator_ = separator; }
    // Where the title starts: after the icon and its margins when it has one.
    double titleX() const;

    KLCustomMenu* menu() const { return menu_.lock().get(); }
    void setMenu(KLCustomMenu* menu);

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLCustomMenuButton"; }

protected:
    void didClick() override;

private:
    ns::Weak<KLCustomMenu> menu_;
    ns::Ref<ns::Color> iconColour_;
    ns::Ref<ns::Color> selectedColour_;
    double iconLeftMargin_ = 0;
    double iconRightMargin_ = 0;
    double titleRightMargin_ = 0;
    int iconType_ = kIconTypeNone;
    bool separator_ = false;
};
