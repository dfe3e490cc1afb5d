#pragma once
// KLContactActionItem: one action of a contact card or of the cloud-contacts
// group (the connect-contact-book prompt): a title, the action it runs on
// its target (held weakly: a target that is gone gets nothing) and its hover
// state. A plain model made with ns::make.

#include "ns/Object.h"

#include <functional>
#include <string>

class KLContactActionItem : public ns::Object {
public:
    using Action = std::function<void(ns::Object* target, KLContactActionItem* sender)>;

    ~KLContactActionItem() override;

    std::string title;
    bool isHover = false;

    void setTarget(const ns::Ref<ns::Object>& target) { target_ = target; }
    ns::Object* target() const { return target_.lock().get(); }
    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Runs the action on the target; nothing without either.
    void perform();

private:
    ns::Weak<ns::Object> target_;
    Action action_;
};
