#pragma once
// ns::LayoutEngine: turns the active layout constraints of a view tree into
// frames. A window owns one for its content view (created when the first
// constraint arrives); ns::View::fittingSize makes a short-lived one whose
// root is the measured view.
//
// Which views it solves: the items of active constraints (the root
// excepted). Each gets four unknowns: its frame's x and y in its
// superview's bounds (y measured down from the superview's top edge, so
// that "top" reads the same in flipped and unflipped superviews), width and
// height. Every other view a constraint mentions (the root, ancestors
// between an item and the constraint's holder) enters with its current
// frame as a constant. A solved view that translates its autoresizing mask
// into constraints gets required constraints that keep its frame where the
// mask would put it; a view with an intrinsic content size gets its
// hugging and compression-resistance constraints; and every solved value
// has a very weak wish to stay where it was, so an ambiguous layout keeps
// its last frames (hasAmbiguousLayout reports it).
//
// Views that constraints tie together, directly or through each other,
// form a group with a solver of its own, so a change inside one group
// re-solves that group alone: a changed constant goes down the solver's
// incremental path, and only frames that moved are set.
//
// Required constraints that cannot all hold are logged ("Layout",
// error) with the constraints they conflict with, and the newcomer is kept
// at priority 999 instead; nothing throws.
//
// Owned by its window; views and constraints are referred to weakly or for
// the duration of a call. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <memory>

namespace ns {

class View;
class LayoutConstraint;

class LayoutEngine {
public:
    enum class Mode {
        Window,   // the root keeps the frame its window gives it
        Fitting,  // the root's size is solved too, as small as allowed
    };
    LayoutEngine(View* root, Mode mode);
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    View* root() const;

    // What the views tell it ---------------------------------------------------
    // Registers the constraints held by view and its descendants.
    void registerSubtree(View* view);
    // Forgets the constraints held in the subtree and the views in it.
    void unregisterSubtree(View* view);
    void constraintAdded(LayoutConstraint* constraint);
    void constraintRemoved(LayoutConstraint* constraint);
    // Constant or priority changed.
    void constraintChanged(LayoutConstraint* constraint);
    // Intrinsic size, hugging or compression resistance changed.
    void intrinsicSizeChanged(View* view);
    // translatesAutoresizingMaskIntoConstraints or the mask changed.
    void autoresizingChanged(View* view);
    // Every frame change of a view in the tree (cheap when it concerns no
    // constraint).
    void frameDidChange(View* view, Rect oldFrame);
    void setNeedsUpdateConstraints(View* view);

    // The pass --------------------------------------------------------------------
    // True when constraints, intrinsic sizes or frames the engine reads
    // changed since the last pass.
    bool needsUpdate() const;
    // Calls updateConstraints on the views that asked (deepest first),
    // re-solves the groups that changed and sets the frames that moved,
    // parents before children. Repeats while that changes what it reads.
    void update();

    // Queries -------------------------------------------------------------------
    // True when some frame value of the view is not settled by its
    // constraints (only the engine's wish to keep it in place holds it).
    bool hasAmbiguousLayout(View* view);
    // Fitting mode: the root's solved size.
    Size rootSize();
    // The solved frame of a view (its current frame when not solved).
    Rect solvedFrame(View* view);
    bool isSolving(const View* view) const;
    // True while update() runs.
    bool isUpdating() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ns
