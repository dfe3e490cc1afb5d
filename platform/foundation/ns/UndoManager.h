#pragma once
// ns::UndoManager: the design's undo manager. Changes register how to undo
// themselves; registrations are collected into groups, and undo and redo
// work a group at a time. A registration made while no group is open forms
// a group of its own (there is no run-loop grouping: callers that want
// several registrations undone together open a group around them).
//
// Undoing a group runs its actions in reverse order of registration; what
// they register meanwhile becomes the redo group, and what redo's actions
// register becomes an undo group again. A fresh registration outside undo
// and redo clears the redo stack, as on the platform.
//
// Targets are held weakly: they only name who registered (for
// removeAllActionsWithTarget); an action whose target has died is skipped.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ns {

class UndoManager : public Object {
public:
    // ---- Registering ----
    // Records how to undo a change made for target. Does nothing while
    // registration is disabled.
    void registerUndo(Object* target, std::function<void()> action);
    void beginUndoGrouping();
    // Closes the innermost group; an outermost group that recorded nothing
    // is dropped.
    void endUndoGrouping();
    int groupingLevel() const { return int(openGroups_.size()); }
    // Names the group being recorded (or the last one, when none is open).
    void setActionName(std::string name);
    void disableUndoRegistration() { ++disabled_; }
    void enableUndoRegistration()
    {
        if (disabled_ > 0)
            --disabled_;
    }
    bool isUndoRegistrationEnabled() const { return disabled_ == 0; }

    // ---- Undo and redo ----
    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    // Each closes open groups first, as the platform's undo menu item does.
    void undo();
    void redo();
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }
    std::string undoActionName() const { return undoStack_.empty() ? std::string() : undoStack_.back().name; }
    std::string redoActionName() const { return redoStack_.empty() ? std::string() : redoStack_.back().name; }

    // ---- Clearing ----
    void removeAllActions();
    void removeAllActionsWithTarget(const Object* target);
    // Groups kept at most (0: no limit); the oldest go first.
    size_t levelsOfUndo() const { return levels_; }
    void setLevelsOfUndo(size_t levels);

    // Changes each time the stacks change; a caller that keeps adding to
    // its own last group compares it to know nobody else registered since.
    uint64_t changeCount() const { return changeCount_; }

private:
    struct Action {
        Weak<Object> target;
        const Object* key = nullptr;  // identity for removal, never dereferenced
        std::function<void()> run;
    };
    struct Group {
        std::string name;
        std::vector<Action> actions;
    };

    void closeAllGroups();
    void pushGroup(Group group);
    void trim(std::vector<Group>& stack) const;
    // Runs the top group of from; what it registers lands on the other stack.
    void replay(std::vector<Group>& from, bool undoing);

    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    std::vector<Group> openGroups_;
    size_t levels_ = 0;
    int disabled_ = 0;
    bool undoing_ = false;
    bool redoing_ = false;
    uint64_t changeCount_ = 0;
};

} // namespace ns
