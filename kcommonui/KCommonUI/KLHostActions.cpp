/*
 * Keeps a map from name to callable. setAction and removeAction edit it, run looks a name up and
 * calls what it finds, and names lists the keys in the map's sorted order.
 */
#include "KCommonUI/KLHostActions.h"

KLHostActions* KLHostActions::shared()
{
    static KLHostActions* registry = new KLHostActions();
    return registry;
}

void KLHostActions::setAction(const std::string& name, Action action)
{
    // Calling an empty std::function throws, so setting one takes the name away instead.
    if (!action) {
        removeAction(name);
        return;
    }
    actions_[name] = std::move(action);
}

void KLHostActions::removeAction(const std::string& name)
{
    actions_.erase(name);
}

bool KLHostActions::run(const std::string& name, const std::vector<std::string>& arguments, std::string& error)
{
    // Cleared before the lookup, so an unknown name also leaves an empty report rather than the
    // previous run's lines.
    report_.clear();
    auto found = actions_.find(name);
    if (found == actions_.end()) {
        std::string offered;
        for (const auto& [each, action] : actions_)
            offered += (offered.empty() ? "" : ", ") + each;
        error = "no module offers the action " + name + " (offered: " + (offered.empty() ? "none" : offered) + ")";
        return false;
    }
    // A copy: the action may remove itself.
    const Action action = found->second;
    return action(arguments, error);
}

std::vector<std::string> KLHostActions::names() const
{
    std::vector<std::string> result;
    for (const auto& [name, action] : actions_)
        result.push_back(name);
    return result;
}
