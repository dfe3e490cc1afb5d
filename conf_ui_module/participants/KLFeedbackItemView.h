#pragma once
// KLFeedbackItemView: one item of the feedback strip, 60 x 70 points: the
// round button, its title below and, above it, the count a host sees. The
// count reaches the label above because the item follows the button's title;
// the button's tool tip follows the title label, so a hidden title still
// reaches the user. Owned by the strip's split view; main thread only.

#include "ns/View.h"
#include "participants/KLObjectDispose.h"

#include <string>

namespace ns {
class Image;
class TextField;
}

class KLFeedbackButton;

class KLFeedbackItemView : public ns::View, public KLObjectDispose {
public:
    static constexpr double kWidth = 60;
    static constexpr double kHeight = 70;
    // How far the button and the count move down while the title is hidden.
    static constexpr double kHiddenTitleShift = 10;

    explicit KLFeedbackItemView(ns::Rect frame = {});
    // An item of the standard size, its views made and bound.
    static ns::Ref<KLFeedbackItemView> feedbcakItem();

    KLFeedbackButton* button() const { return button_.get(); }
    ns::TextField* txtTitle() const { return txtTitle_.get(); }
    ns::TextField* txtTip() const { return txtTip_.get(); }

    ns::Image* image() const { return image_.get(); }
    // Gives the image to the button.
    void setImage(ns::Ref<ns::Image> image);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& tip() const { return tip_; }
    void setTip(std::string tip);
    void setupTitle(std::string title, std::string tip, ns::Ref<ns::Image> image);
    bool titleHidden() const { return titleHidden_; }
    // Hides the title (the button and the count 10 points lower) or shows it.
    void setTitleHidden(bool hidden);

    bool isFlipped() const override { return false; }
    std::string className() const override { return "KLFeedbackItemView"; }

    void cleanUp() override;

private:
    void build();

    ns::Ref<KLFeedbackButton> button_;
    ns::Ref<ns::TextField> txtTitle_;
    ns::Ref<ns::TextField> txtTip_;
    ns::Ref<ns::Image> image_;
    std::string title_;
    std::string tip_;
    bool titleHidden_ = false;
};
