#pragma once
// KLFeedbackButton: a round (or square) image button of the feedback strip
// and the emoji picker. Its tag is the feedback type it sends. It draws its
// border when selected or hovered and a darker copy of its image while
// pressed, and tells its delegate when the pointer enters and leaves. A
// change hook lets the item that shows the button follow its title. Owned by
// its superview; main thread only.

#include "KCommonUI/KLButtons.h"
#include "ns/Delegate.h"
#include "participants/KLObjectDispose.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ns {
class Color;
class Image;
}

class KLFeedbackButton;

class KLFeedbackButtonDelegate {
public:
    virtual ~KLFeedbackButtonDelegate() = default;
    virtual void feedbackButtonBeginHover(KLFeedbackButton*) {}
    virtual void feedbackButtonEndHover(KLFeedbackButton*) {}
};

class KLFeedbackButton : public KXTrackingButton, public KLObjectDispose {
public:
    enum BorderType : unsigned { Oval = 0, Rectangle = 1, RoundedRectangle = 2 };

    explicit KLFeedbackButton(ns::Rect frame = {});
    static ns::Ref<KLFeedbackButton> feedbackButtonWithFrame(ns::Rect frame);

    // --- Appearance ---
    KLFeedbackButtonDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLFeedbackButtonDelegate* delegate) { delegate_.set(delegate); }
    unsigned borderType() const { return borderType_; }
    void setBorderType(unsigned type);
    ns::Color* fillColor() const { return fillColor_.get(); }
    void setFillColor(ns::Ref<ns::Color> color);
    double imageDrawingPadding() const { return imageDrawingPadding_; }
    void setImageDrawingPadding(double padding);
    bool selected() const { return selected_; }
    // Redraws; the button's state (on or off) follows, so that assistive
    // technology reads it.
    void setSelected(bool selected);
    // The image tinted darker, made once per image.
    ns::Image* hoveredImage();
    // What drawRect draws: the hovered image while pressed, else the image.
    ns::Image* displayingImage();
    virtual ns::Rect frameForBorder() const;
    virtual ns::Rect frameForImage() const;

    // The title, telling the change hook after each change.
    void setTitle(std::string title);
    void setTitleChangeHook(std::function<void(const std::string&)> hook) { titleHook_ = std::move(hook); }

    // --- Feedback state (defined with the strip's controller) ---
    // Selected and counted by the feedback of its own tag.
    void updateByFeedback();
    // Selected by my feedback (tag 11: any emoji); a host sees the count as
    // the title, everyone else an empty title.
    void updateByFeedbackWithCount(uint64_t count);

    // --- NSView ---
    bool isFlipped() const override { return false; }
    bool acceptsFirstResponder() const override { return true; }
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLFeedbackButton"; }

    // Drops the delegate, the hovered image, the fill colour and the action.
    void cleanUp() override;

protected:
    // A click leaves the state alone: it follows what the core took.
    void advanceStateForClick() override {}
    // Drawn after the border and the image.
    virtual void drawAfterImage() {}

private:
    ns::WeakDelegate<KLFeedbackButtonDelegate> delegate_;
    unsigned borderType_ = Oval;
    ns::Ref<ns::Color> fillColor_;
    double imageDrawingPadding_ = 0;
    bool selected_ = false;
    ns::Ref<ns::Image> hoveredImage_;
    ns::Image* hoveredImageSource_ = nullptr;
    std::function<void(const std::string&)> titleHook_;
};
