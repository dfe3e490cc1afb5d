#pragma once
// KLPListTabItem: one tab of the participants panel's tab bar: a rounded
// blue fill while selected, the title alone, or a badge image at its left
// (the raised hands on that tab) with the title after it.

#include "KCommonUI/KLButtons.h"

class KLPListTabItem : public KLButton {
public:
    using KLButton::KLButton;

    // The image shown while the tab is selected.
    ns::Ref<ns::Image> selectedImage() const { return selectedImage_; }
    void setSelectedImage(ns::Ref<ns::Image> image);
    ns::Ref<ns::Image> disableImage() const { return disableImage_; }
    void setDisableImage(ns::Ref<ns::Image> image);
    // Disabled, selected, pressed, hovered, else the plain image.
    ns::Ref<ns::Image> getDisplayImage() const;

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLPListTabItem"; }

protected:
    void drawBackground() override;
    // The image (5 from the left, or centred without a title), the title after it.
    void drawImageLeft();

private:
    ns::Ref<ns::Image> selectedImage_;
    ns::Ref<ns::Image> disableImage_;
};
