#pragma once
// KLQuickStartButton: one of the quick-start panel's three large buttons,
// owned by the panel's view. It draws top-down: its image at its own size,
// centred at the top, the title 10 points below it and an optional grey
// subtitle (the audio button's connection state) on the line under that.
// It keeps no meeting state; the panel sets its texts and images.

#include "KCommonUI/KLButtons.h"

#include <string>

class KLQuickStartButton : public KLButton {
public:
    using KLButton::KLButton;
    std::string className() const override { return "KLQuickStartButton"; }

    const std::string& subTitle() const { return subTitle_; }
    // Redraws when the text changes; empty for none.
    void setSubTitle(const std::string& subTitle);
    // The image shown while the button is disabled; null keeps the normal one.
    ns::Ref<ns::Image> disableImage() const { return disableImage_; }
    void setDisableImage(ns::Ref<ns::Image> image);

    // The widest of the title, the subtitle (in the title's font) and the
    // current width, at most kMaxWidth: the button never narrows by it.
    double getBtnWidth() const;
    static constexpr double kMaxWidth = 230;

    void drawRect(ns::Rect dirtyRect) override;
    // The title as a button's, then the subtitle line a user reads under it.
    std::string dumpSummary() const override;
    bool isFlipped() const override { return true; }

private:
    ns::Ref<ns::Image> shownImage() const;

    std::string subTitle_;
    ns::Ref<ns::Image> disableImage_;
};
