#pragma once
// tb::ButtonTouchBarItem: a Touch Bar item that is a push button: a title,
// an image, a bezel colour, enabled or not, and an action sent to a target
// (or a handler) when it is touched. The item owns its button, which is
// its view.

#include "tb/TouchBarItem.h"

#include <functional>

namespace ns {
class Button;
class Color;
class Image;
} // namespace ns

namespace tb {

class ButtonTouchBarItem : public TouchBarItem {
public:
    explicit ButtonTouchBarItem(std::string identifier);
    ~ButtonTouchBarItem() override;
    static ns::Ref<ButtonTouchBarItem> buttonTouchBarItem(std::string identifier, std::string title,
                                                          ns::Object* target, std::string action);
    static ns::Ref<ButtonTouchBarItem> buttonTouchBarItem(std::string identifier, ns::Ref<ns::Image> image,
                                                          ns::Object* target, std::string action);

    ns::View* view() const override;
    ns::Button* button() const { return button_.get(); }

    std::string title() const;
    void setTitle(std::string title);
    ns::Ref<ns::Image> image() const;
    void setImage(ns::Ref<ns::Image> image);
    ns::Ref<ns::Color> bezelColor() const;
    void setBezelColor(ns::Ref<ns::Color> color);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    void setTarget(ns::Object* target);
    void setAction(std::string action);

    // Touching the item: the button's action, as a click would send it;
    // nothing while it is disabled.
    void touch();

private:
    ns::Ref<ns::Button> button_;
};

} // namespace tb
