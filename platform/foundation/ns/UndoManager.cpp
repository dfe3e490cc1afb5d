/*
 * Collects undo closures into groups and replays a group to reverse a change. A new action joins
 * the innermost open group, or goes through pushGroup as a group of one. pushGroup picks the stack
 * from undoing_ and redoing_, which replay sets while it runs a group's actions. replay also opens
 * a group around those actions, so what they register becomes the counterpart on the other stack.
 */
#include "ns/UndoManager.h"

#include <algorithm>

namespace ns {

void UndoManager::registerUndo(Object* target, std::function<void()> action)
{
    if (!isUndoRegistrationEnabled() || !action)
        return;
    // The raw key is kept beside the weak reference so that replay can tell an action registered
    // without a target, which still runs, from one whose target has died.
    Action entry{target ? Weak<Object>(refOf(target)) : Weak<Object>(), target, std::move(action)};
    ++changeCount_;
    if (!openGroups_.empty()) {
        openGroups_.back().actions.push_back(std::move(entry));
        return;
    }
    Group group;
    group.actions.push_back(std::move(entry));
    pushGroup(std::move(group));
}

void UndoManager::beginUndoGrouping()
{
    openGroups_.emplace_back();
}

void UndoManager::endUndoGrouping()
{
    if (openGroups_.empty())
        return;
    Group group = std::move(openGroups_.back());
    openGroups_.pop_back();
    if (!openGroups_.empty()) {
        // A nested group folds into its parent.
        Group& parent = openGroups_.back();
        // The parent's own name wins; a nested name only fills a blank one.
        if (parent.name.empty())
            parent.name = group.name;
        for (auto& action : group.actions)
            parent.actions.push_back(std::move(action));
        return;
    }
    if (!group.actions.empty())
        pushGroup(std::move(group));
}

void UndoManager::pushGroup(Group group)
{
    // Where the group goes depends on what is being replayed.
    if (undoing_) {
        redoStack_.push_back(std::move(group));
        trim(redoStack_);
        return;
    }
    // During a redo the remaining redo groups must survive: with A and B stacked, redoing B leaves
    // A available.
    if (!redoing_)
        redoStack_.clear();
    undoStack_.push_back(std::move(group));
    trim(undoStack_);
}

void UndoManager::setActionName(std::string name)
{
    if (!openGroups_.empty()) {
        openGroups_.back().name = std::move(name);
        return;
    }
    std::vector<Group>& stack = undoing_ ? redoStack_ : undoStack_;
    if (!stack.empty())
        stack.back().name = std::move(name);
}

void UndoManager::closeAllGroups()
{
    while (!openGroups_.empty())
        endUndoGrouping();
}

void UndoManager::undo()
{
    closeAllGroups();
    replay(undoStack_, true);
}

void UndoManager::redo()
{
    // Closing a non-empty open group here counts as a new change, so it clears the redo stack and
    // the replay finds nothing.
    closeAllGroups();
    replay(redoStack_, false);
}

void UndoManager::replay(std::vector<Group>& from, bool undoing)
{
    if (from.empty() || undoing_ || redoing_)
        return;
    auto protect = ns::protect(this);
    // Moved off the stack before anything runs, so actions that clear or extend the stacks cannot
    // disturb this loop.
    Group group = std::move(from.back());
    from.pop_back();
    ++changeCount_;
    (undoing ? undoing_ : redoing_) = true;
    beginUndoGrouping();
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it) {
        auto target = it->target.lock();
        if (it->key && !target)
            continue;
        it->run();
    }
    // The replayed group's name carries over to its counterpart.
    if (!openGroups_.empty() && openGroups_.back().name.empty())
        openGroups_.back().name = group.name;
    // Must come before the flag is reset: pushGroup reads it, and an undo's counterpart would
    // otherwise land on the undo stack.
    endUndoGrouping();
    (undoing ? undoing_ : redoing_) = false;
}

void UndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    openGroups_.clear();
    ++changeCount_;
}

void UndoManager::removeAllActionsWithTarget(const Object* target)
{
    auto strip = [target](std::vector<Group>& stack) {
        for (Group& group : stack)
            std::erase_if(group.actions, [target](const Action& a) { return a.key == target; });
        std::erase_if(stack, [](const Group& g) { return g.actions.empty(); });
    };
    strip(undoStack_);
    strip(redoStack_);
    // Open groups stay even when emptied, since their endUndoGrouping calls are still to come.
    for (Group& group : openGroups_)
        std::erase_if(group.actions, [target](const Action& a) { return a.key == target; });
    ++changeCount_;
}

void UndoManager::setLevelsOfUndo(size_t levels)
{
    levels_ = levels;
    trim(undoStack_);
    trim(redoStack_);
}

void UndoManager::trim(std::vector<Group>& stack) const
{
    // With 5 groups and a limit of 3, the first 2 are erased.
    if (levels_ > 0 && stack.size() > levels_)
        stack.erase(stack.begin(), stack.begin() + long(stack.size() - levels_));
}

} // namespace ns
