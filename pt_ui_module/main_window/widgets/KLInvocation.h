#pragma once
// KLInvocation: a named command (title, image, target, action) that menus
// and button lists turn into items. The target is not retained: a command
// whose target has gone sends nothing.

#include "ns/Object.h"

#include <string>

namespace ns {
class Image;
}

class KLInvocation : public ns::Object {
public:
    KLInvocation() = default;

    // Stores all four values.
    void initWithName(std::string name, ns::Ref<ns::Image> image, ns::Object* target, std::string selector);
    static ns::Ref<KLInvocation> invocationWithName(std::string name, ns::Ref<ns::Image> image, ns::Object* target,
                                                    std::string selector);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }
    // Null once the target has died.
    ns::Object* target() const { return target_.lock().get(); }
    void setTarget(ns::Object* target) { target_ = ns::weakRef(target); }
    // The named action sent to the target, with the sender as its argument.
    const std::string& selector() const { return selector_; }
    void setSelector(std::string selector) { selector_ = std::move(selector); }

private:
    std::string name_;
    ns::Ref<ns::Image> image_;
    ns::Weak<ns::Object> target_;
    std::string selector_;
};
