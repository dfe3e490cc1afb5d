#pragma once
// ns::ActionCell: a cell that carries its control's target and action, as
// the platform's action cells do. The action is either a closure called
// with the sender, or a name performed on the target (Object::perform with
// the sender as argument); a named action without a target goes to the
// first responder that performs it. The target is held weakly.

#include "ns/Cell.h"
#include "ns/Delegate.h"

#include <functional>
#include <string>

namespace ns {

class ActionCell : public Cell {
public:
    using ActionHandler = std::function<void(Object* sender)>;

    using Cell::Cell;

    Object* target() const override { return target_.get(); }
    void setTarget(Object* target) override { target_.set(target); }
    std::string action() const override { return action_; }
    void setAction(std::string action) override { action_ = std::move(action); }
    // A closure called instead of the named action when set.
    const ActionHandler& actionHandler() const { return handler_; }
    void setActionHandler(ActionHandler handler) { handler_ = std::move(handler); }
    bool hasAction() const { return handler_ || !action_.empty(); }

private:
    WeakDelegate<Object> target_;
    std::string action_;
    ActionHandler handler_;
};

} // namespace ns
