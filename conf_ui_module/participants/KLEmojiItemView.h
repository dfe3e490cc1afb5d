#pragma once
// KLEmojiItemView: one emoji reaction in the picker, a square feedback
// button 28 points wide whose count (for a host) is drawn in small grey type
// above the image. It takes focus while the pointer is over it, so that the
// keyboard and the pointer show the same item. Owned by the picker.

#include "participants/KLFeedbackButton.h"

class KLEmojiItemView : public KLFeedbackButton {
public:
    static constexpr double standardWidth = 28;
    static constexpr double standardHeight = 28;
    static constexpr double standardHeightWithTitle = 40;

    explicit KLEmojiItemView(ns::Rect frame = {});
    // An item of the image, zero frame, image padding 5.
    static ns::Ref<KLEmojiItemView> itemWithEmoji(ns::Ref<ns::Image> emoji);

    bool drawTitle() const { return drawTitle_; }
    void setDrawTitle(bool on);

    // A square of the width: border inset 1, image inset by the padding,
    // title strip above the image.
    ns::Rect frameForBorder() const override;
    ns::Rect frameForImage() const override;
    ns::Rect frameForTitle() const;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    std::string className() const override { return "KLEmojiItemView"; }

protected:
    void drawAfterImage() override;

private:
    bool drawTitle_ = false;
};
