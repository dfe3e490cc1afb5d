#pragma once
// tb::PopoverTouchBarItem: an item that shows a collapsed form (a view, or
// a button made of its label and image) and, when shown, brings up a Touch
// Bar of its own over the one it sits in until it is dismissed. A press
// and hold can bring up another bar (the same one when set so).

#include "tb/TouchBarItem.h"

namespace ns {
class Image;
}

namespace tb {

class TouchBar;

class PopoverTouchBarItem : public TouchBarItem {
public:
    explicit PopoverTouchBarItem(std::string identifier);
    ~PopoverTouchBarItem() override;

    // The collapsed form: the view set, else a button of label and image.
    ns::View* view() const override;
    ns::View* collapsedRepresentation() const;
    void setCollapsedRepresentation(ns::Ref<ns::View> view) { collapsed_ = std::move(view); }
    const std::string& collapsedRepresentationLabel() const { return label_; }
    void setCollapsedRepresentationLabel(std::string label);
    ns::Image* collapsedRepresentationImage() const { return image_.get(); }
    void setCollapsedRepresentationImage(ns::Ref<ns::Image> image);

    // The bar shown by the popover; an empty one until set.
    TouchBar* popoverTouchBar() const { return popover_.get(); }
    void setPopoverTouchBar(ns::Ref<TouchBar> bar);
    TouchBar* pressAndHoldTouchBar() const { return pressAndHold_.get(); }
    void setPressAndHoldTouchBar(ns::Ref<TouchBar> bar) { pressAndHold_ = std::move(bar); }
    bool showsCloseButton() const { return showsClose_; }
    void setShowsCloseButton(bool shows) { showsClose_ = shows; }

    // Brings the popover's bar up over every other bar until dismissed
    // (see TouchBar::presentedTouchBar).
    void showPopover(ns::Object* sender = nullptr);
    void dismissPopover(ns::Object* sender = nullptr);
    bool isPopoverShown() const;

private:
    void makeCollapsedButton();

    ns::Ref<ns::View> collapsed_;
    ns::Ref<ns::View> collapsedButton_;
    std::string label_;
    ns::Ref<ns::Image> image_;
    ns::Ref<TouchBar> popover_;
    ns::Ref<TouchBar> pressAndHold_;
    bool showsClose_ = true;
};

} // namespace tb
