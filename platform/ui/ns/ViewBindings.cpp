// ns::View: bindings of one view's property to another view's, as the Touch
// Bar's copies of buttons follow the buttons they copy.
#include "ns/View.h"

#include <algorithm>
#include <map>

namespace ns {

struct View::Bindings {
    struct Observer {
        Weak<View> target;
        std::string binding;
        std::string key;
    };
    struct Source {
        Weak<View> view;
        std::string key;
    };
    std::vector<Observer> observers;                      // views bound to this one
    std::map<std::string, Source, std::less<>> sources;  // this view's bindings
};

// Besides the properties the header names, a view's "toolTip" may follow a
// source, and a control's "value" (its string value) may be one.
std::optional<Value> View::valueForBindingKey(std::string_view key) const
{
    if (key == "hidden")
        return Value(isHidden());
    if (key == "toolTip")
        return Value(toolTip());
    return std::nullopt;
}

bool View::setValueForBindingKey(std::string_view key, const Value& value)
{
    if (key == "toolTip") {
        setToolTip(value.toString());
        return true;
    }
    if (key != "hidden")
        return false;
    setHidden(value.toBool());
    return true;
}

bool View::bind(const std::string& binding, View* source, const std::string& keyPath)
{
    if (!source || source == this || !valueForBindingKey(binding))
        return false;
    auto self = std::static_pointer_cast<View>(weak_from_this().lock());
    auto from = std::static_pointer_cast<View>(source->weak_from_this().lock());
    const auto value = source->valueForBindingKey(keyPath);
    if (!self || !from || !value)
        return false;
    unbind(binding);
    if (!bindings_)
        bindings_ = std::make_shared<Bindings>();
    if (!source->bindings_)
        source->bindings_ = std::make_shared<Bindings>();
    bindings_->sources[binding] = {from, keyPath};
    source->bindings_->observers.push_back({self, binding, keyPath});
    setValueForBindingKey(binding, *value);
    return true;
}

void View::unbind(const std::string& binding)
{
    if (!bindings_)
        return;
    auto it = bindings_->sources.find(binding);
    if (it == bindings_->sources.end())
        return;
    auto source = it->second.view.lock();
    bindings_->sources.erase(it);
    if (!source || !source->bindings_)
        return;
    std::erase_if(source->bindings_->observers, [this, &binding](const Bindings::Observer& observer) {
        auto target = observer.target.lock();
        return !target || (target.get() == this && observer.binding == binding);
    });
}

View* View::bindingSource(const std::string& binding) const
{
    if (!bindings_)
        return nullptr;
    auto it = bindings_->sources.find(binding);
    return it == bindings_->sources.end() ? nullptr : it->second.view.lock().get();
}

void View::didChangeBindableValue(std::string_view key)
{
    if (!bindings_ || bindings_->observers.empty())
        return;
    const auto value = valueForBindingKey(key);
    if (!value)
        return;
    auto protect = ns::protect(this);
    // A bound view's setter calls out; walk a copy and skip views unbound
    // meanwhile.
    const auto observers = bindings_->observers;
    for (const auto& observer : observers) {
        if (observer.key != key)
            continue;
        auto target = observer.target.lock();
        if (!target || target->bindingSource(observer.binding) != this)
            continue;
        target->setValueForBindingKey(observer.binding, *value);
    }
    std::erase_if(bindings_->observers, [](const Bindings::Observer& observer) { return observer.target.expired(); });
}

} // namespace ns
