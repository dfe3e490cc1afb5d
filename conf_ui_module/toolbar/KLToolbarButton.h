#pragma once
// KLToolbarButton: a main button of the meeting toolbar, owned by the
// toolbar view. It draws its image above its title (image position
// ImageAbove); the other image positions draw as the framework's button
// does. It keeps no meeting state: the toolbar view sets its look.

#include "KCommonUI/KLButtons.h"

#include <functional>
#include <string>

class KLToolbarButton : public KLButton {
public:
    using KLButton::KLButton;

    void drawRect(ns::Rect dirtyRect) override;

    // A description computed whenever asked (counts that change often);
    // unset keeps the one set on the button.
    void setAccessibilityDescriptionProvider(std::function<std::string()> provider)
    {
        descriptionProvider_ = std::move(provider);
    }
    std::string accessibilityLabel() const override;

protected:
    // The image centred 3 points below the top edge, the title in a 17-point
    // band whose bottom lies 5 points above the button's bottom.
    void drawRectWithImageAbove();
    // The title as drawRectWithImageAbove draws it.
    void drawTitleBelowImage();

private:
    std::function<std::string()> descriptionProvider_;
};
