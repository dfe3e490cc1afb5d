/*
 * Turns the constraints held in a view tree, together with autoresizing masks and intrinsic sizes,
 * into linear forms over frame values, solves them and sets the frames that result. The public
 * notifications mostly queue work, by marking records dirty or listing views; update() then runs
 * rounds that call updateConstraints, bring dirty records into the solvers and set frames, until
 * nothing is left to do or the round limit is reached. Views linked by forms share a group with
 * its own solver, and groups are joined when a new form spans them. Fitting mode solves for the
 * root's size and moves nothing. Subtrees must be registered for their constraints to count, and
 * unregistered while their views still hang together.
 */
#include "ns/LayoutEngine.h"

#include "ns/FiniteValues.h"
#include "ns/LayoutConstraint.h"
#include "ns/LayoutSolver.h"
#include "ns/Log.h"
#include "ns/String.h"
#include "ns/View.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ns {

// Records are owned by explicitRecords or by a Tracked entry, and groups by the groups map.
// Everything else holds raw pointers to them, so a record has to go through forget() before it is
// destroyed, and a group through dropGroupIfEmpty().
struct LayoutEngine::Impl {
    using Var = LayoutSolver::Variable;
    using Relation = LayoutSolver::Relation;

    // Y is measured down from the superview's top whether or not the superview is flipped;
    // frameValues and frameFromValues do the conversion at the border. Intrinsic records use the
    // same numbers 0 to 3 with another meaning, listed at Tracked::intrinsic.
    enum Slot : int { X = 0, Y = 1, W = 2, H = 3 };

    // A very weak wish that settles what nothing else does, and a probe just
    // stronger than a chain of them (but weaker than any real constraint).
    static constexpr double StayPriority = 0.01;
    static constexpr double ProbePriority = 0.9;
    // Just under LayoutPriorityRequired (1000): a required constraint that cannot hold still pulls
    // nearly as hard, but may give way.
    static constexpr double BrokenPriority = 999;
    // Setting frames can dirty forms that read them, so one round may not be enough; this bounds
    // the loop in update().
    static constexpr int MaxRounds = 8;

    // A linear form over the frame values of views, before they are mapped to
    // solver variables.
    struct LinTerm {
        // Must be tracked by the time sync() turns the term into a solver variable, since it looks
        // the view up with at().
        View* view;
        int slot;
        double coefficient;
    };
    // Stands for the sum of the terms plus the constant, compared with zero. "width == 100" is the
    // term 1 * W with constant -100.
    struct Lin {
        std::vector<LinTerm> terms;
        double constant = 0;
    };

    // Takes solver noise out of frames, so that the exact comparison in applyFrames can find them
    // unchanged: 10.0000000004 becomes 10. The test is negated so that a NaN also goes back as it
    // came.
    static double roundFrameValue(double v)
    {
        // Past this size a millionth is below a double's precision, and
        // scaling could overflow.
        if (!(std::abs(v) < 1e12))
            return v;
        double r = std::round(v * 1e6) / 1e6;
        return r == 0 ? 0 : r;  // no negative zero in frames
    }

    // Exact on purpose: a solved frame has been rounded, so no tolerance is needed for a view that
    // already has it.
    static bool sameRect(const Rect& a, const Rect& b)
    {
        return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
               a.size.height == b.size.height;
    }

    // Counts up to the top of the view tree, not to the engine's root; the callers only compare
    // depths with each other. v must not be null.
    static int depthOf(const View* v)
    {
        int depth = 0;
        for (const View* p = v->superview(); p; p = p->superview())
            ++depth;
        return depth;
    }

    // The view's frame values in its superview: x from the bounds' left, y down
    // from the bounds' top.
    static std::array<double, 4> frameValues(const View* v)
    {
        // In an unflipped superview 100 high with bounds origin 0, a frame at y 10 with height 20
        // gives Y = 0 + 100 - 10 - 20 = 70. Without a superview the frame is taken as it is.
        Rect f = v->frame();
        std::array<double, 4> out{f.origin.x, f.origin.y, f.size.width, f.size.height};
        if (const View* s = v->superview()) {
            Rect b = s->bounds();
            out[X] = f.origin.x - b.origin.x;
            out[Y] = s->isFlipped() ? f.origin.y - b.origin.y : b.origin.y + b.size.height - f.origin.y - f.size.height;
        }
        return out;
    }

    // The inverse of frameValues, with negative sizes cut to zero. It reads the superview's bounds
    // as they are now, so a superview has to get its own frame first: Y 70 with height 20 gives y
    // 10 in a height of 100, but 60 in a height of 150.
    static Rect frameFromValues(const View* v, double x, double y, double w, double h)
    {
        x = roundFrameValue(x);
        y = roundFrameValue(y);
        w = roundFrameValue(std::max(0.0, w));
        h = roundFrameValue(std::max(0.0, h));
        const View* s = v->superview();
        if (!s)
            return Rect(x, y, w, h);
        Rect b = s->bounds();
        double fy = s->isFlipped() ? y + b.origin.y : b.origin.y + b.size.height - y - h;
        return Rect(roundFrameValue(x + b.origin.x), roundFrameValue(fy), w, h);
    }

    // NotAnAttribute falls in the default and would pass for vertical, so explicitForm rules it
    // out before asking.
    static bool isHorizontal(LayoutAttribute a)
    {
        switch (a) {
        case LayoutAttribute::Left:
        case LayoutAttribute::Right:
        case LayoutAttribute::Leading:
        case LayoutAttribute::Trailing:
        case LayoutAttribute::Width:
        case LayoutAttribute::CenterX:
            return true;
        default:
            return false;
        }
    }

    static bool isSize(LayoutAttribute a)
    {
        return a == LayoutAttribute::Width || a == LayoutAttribute::Height;
    }

    struct Group;

    // One linear constraint the engine wants in a solver, whether it is installed, waiting or
    // found to have no form. sync() rebuilds it from its source and compares the outcome with what
    // was last installed.
    struct Record {
        enum class Kind { Explicit, Mask, Intrinsic } kind = Kind::Explicit;
        // Explicit: the constraint (alive while registered: its holder keeps it).
        LayoutConstraint* constraint = nullptr;
        // formOf() locks this one, so a constraint that has gone yields no form instead of being
        // read.
        Weak<LayoutConstraint> weakConstraint;
        // Mask and intrinsic: the view and which of its four.
        View* view = nullptr;
        int slot = 0;
        // As last installed.
        Group* group = nullptr;
        // Means something only to the solver of `group`; the two are set and cleared together.
        LayoutSolver::ConstraintId id = LayoutSolver::InvalidConstraint;
        // Kept to tell whether a rebuilt form differs in more than its constant, and to copy the
        // record into the scratch solver of conflictSet.
        std::vector<LayoutSolver::Term> terms;
        Relation relation = Relation::Equal;
        double priority = LayoutSolver::Required;
        // Set when the solver refused the form as required and it went in at BrokenPriority
        // instead. sync() clears it before a full reinstall, which tries the real priority again.
        bool broken = false;
        // Views whose frame values the form read, and the items it counts in.
        std::vector<View*> reads;
        // These add to Tracked::itemRefs. `reads` can name more views, such as the ancestors
        // between an item and the common space, which are not solved on this record's account.
        std::vector<View*> items;
        // Keeps the record from being queued twice in dirtyRecords; sync() clears it before it
        // does anything else.
        bool dirty = false;
        bool pending = false;
    };

    // A view whose four frame values are solver variables. A view gets here as an item of an
    // explicit constraint, or as the root in Fitting mode.
    struct Tracked {
        Weak<View> weak;
        Group* group = nullptr;
        std::array<Var, 4> vars{};
        // How many explicit records name the view as an item. When a record lets go and this
        // reaches zero, setItems untracks the view and its frame is read as a constant again.
        int itemRefs = 0;
        // Comes about in Fitting mode only, because in Window mode solvable() keeps the root out
        // of the items. Such a root has no mask records and no stay wishes.
        bool isRoot = false;
        // The frame and superview size the mask constraints keep to.
        std::array<double, 4> maskFrame{};
        double maskSuperWidth = 0, maskSuperHeight = 0;
        // All four are null for the root, hence the null checks in untrack and markDirty.
        std::array<std::unique_ptr<Record>, 4> mask;
        std::array<std::unique_ptr<Record>, 4> intrinsic;  // hug w, resist w, hug h, resist h
        // Plain solver constraints with no Record behind them, so untrack has to remove them
        // itself.
        std::vector<LayoutSolver::ConstraintId> rootWishes;
    };

    // Views and records that share a solver. Variables and constraint ids belong to that solver,
    // so whatever moves to another group needs new ones.
    struct Group {
        LayoutSolver solver;
        std::vector<View*> views;
        std::unordered_set<Record*> records;
        // True exactly while the group is listed in changedGroups, so that it is listed once.
        bool changed = false;
    };

    Weak<View> root;
    // Window: the root's size is given and frames are set. Fitting: the root's size is itself an
    // unknown and no frame is touched.
    Mode mode;
    std::unordered_map<LayoutConstraint*, std::unique_ptr<Record>> explicitRecords;
    std::unordered_map<View*, Tracked> tracked;
    std::unordered_map<Group*, std::unique_ptr<Group>> groups;
    // Groups re-solved since their frames were last set.
    std::vector<Group*> changedGroups;
    // The reverse of Record::reads: the records to rebuild when a view's frame changes from
    // outside, or when the view starts or stops being solved.
    std::unordered_map<View*, std::unordered_set<Record*>> readers;
    // Tracked children by superview, so that frameDidChange walks the subviews only when one of
    // them is solved.
    std::unordered_map<View*, int> trackedChildren;
    std::vector<Record*> dirtyRecords;
    std::vector<View*> dirtyViews;  // mask or intrinsic records to rebuild
    // Views whose frame must be computed again, either because their group was solved anew or
    // because their superview's size changed under unchanged solver values.
    std::unordered_set<View*> reapply;
    // Explicit records with no usable form at present, for example because an item is outside the
    // tree. registerSubtree tries them again.
    std::unordered_set<Record*> pending;
    std::vector<Weak<View>> needsUpdateConstraints;
    // True around the engine's own setFrame, which lets frameDidChange tell it from a move made by
    // other code.
    bool applying = false;
    bool updating = false;

    Impl(View* r, Mode m) : root(weakRef(r)), mode(m) {}

    // The lock is released on return, so the pointer does not keep the root alive; it is null once
    // the root is gone.
    View* rootView() const { return root.lock().get(); }

    // The root counts as part of its tree. With the root gone, nothing is in it.
    bool inTree(const View* v) const
    {
        View* r = rootView();
        return v && r && (v == r || v->isDescendantOf(r));
    }

    // Groups --------------------------------------------------------------------------------------

    Group* newGroup()
    {
        auto g = std::make_unique<Group>();
        Group* raw = g.get();
        groups.emplace(raw, std::move(g));
        return raw;
    }

    void markChanged(Group* g)
    {
        if (!g || g->changed)
            return;
        g->changed = true;
        changedGroups.push_back(g);
    }

    // Destroys the group when neither views nor records are left, so callers must not use g
    // afterwards unless they know that it still has some.
    void dropGroupIfEmpty(Group* g)
    {
        if (!g || !g->views.empty() || !g->records.empty())
            return;
        if (g->changed)
            std::erase(changedGroups, g);
        groups.erase(g);
    }

    // Overwrites t.vars, so values still wanted from an earlier solver must be read first. `start`
    // does not matter for the root, whose wishes pull towards zero.
    void addVariables(Tracked& t, View* v, Group* g, const std::array<double, 4>& start)
    {
        t.group = g;
        g->views.push_back(v);
        for (int s = 0; s < 4; ++s)
            t.vars[size_t(s)] = g->solver.newVariable();
        if (t.isRoot) {
            // Origin fixed; size as small as the constraints allow.
            for (int s = 0; s < 4; ++s) {
                // The size is pulled to 0 at priority 50, so a "width >= 120" at 250 wins and the
                // root settles at 120.
                double priority = s < 2 ? LayoutSolver::Required : LayoutPriorityFittingSizeCompression;
                auto r = g->solver.addConstraint({{{t.vars[size_t(s)], 1}}, 0}, Relation::Equal, priority);
                t.rootWishes.push_back(r.id);
            }
            return;
        }
        for (int s = 0; s < 4; ++s) {
            // An edit variable at 0.01 holds the value the view has now until a real constraint
            // says otherwise; hasAmbiguousLayout relies on this wish being the weakest.
            g->solver.addEditVariable(t.vars[size_t(s)], StayPriority);
            g->solver.suggestValue(t.vars[size_t(s)], start[size_t(s)]);
        }
    }

    // Moves every view and record of the smaller group into the larger.
    Group* merge(Group* a, Group* b)
    {
        if (a == b)
            return a;
        // The smaller side moves, since each moved view needs new variables and each moved record
        // a new install. The caller must go on with the returned group, because the other one is
        // destroyed.
        if (a->views.size() + a->records.size() < b->views.size() + b->records.size())
            std::swap(a, b);
        std::vector<View*> views = b->views;
        std::vector<Record*> records(b->records.begin(), b->records.end());
        for (View* v : views) {
            Tracked& t = tracked.at(v);
            std::array<double, 4> now{};
            // Read from the old solver before addVariables replaces the variables, so that
            // undecided values stay where they are.
            for (int s = 0; s < 4; ++s)
                now[size_t(s)] = b->solver.value(t.vars[size_t(s)]);
            // These ids belong to the solver being dropped; addVariables makes new wishes for a
            // root.
            t.rootWishes.clear();
            addVariables(t, v, a, now);
        }
        for (Record* r : records) {
            // With no group, uninstall leaves the old solver alone and sync cannot take the record
            // for installed, so it goes into the new solver in full.
            r->group = nullptr;
            r->id = LayoutSolver::InvalidConstraint;
            markDirty(r);
        }
        // Emptied by hand, because dropGroupIfEmpty removes only a group without views and
        // records.
        b->views.clear();
        b->records.clear();
        dropGroupIfEmpty(b);
        markChanged(a);
        return a;
    }

    // Tracking ------------------------------------------------------------------------------------

    Tracked& track(View* v)
    {
        auto it = tracked.find(v);
        if (it != tracked.end())
            return it->second;
        // References into an unordered_map survive later insertions, so t stays usable while other
        // views are tracked.
        Tracked& t = tracked[v];
        t.weak = weakRef(v);
        t.isRoot = v == rootView();
        // Starts in a group of its own; the first form that links the view to another one merges
        // the two.
        addVariables(t, v, newGroup(), frameValues(v));
        if (View* s = v->superview())
            ++trackedChildren[s];
        for (int s = 0; s < 4; ++s) {
            if (!t.isRoot)
                t.mask[size_t(s)] = makeOwnRecord(Record::Kind::Mask, v, s);
            t.intrinsic[size_t(s)] = makeOwnRecord(Record::Kind::Intrinsic, v, s);
        }
        if (!t.isRoot)
            snapshotMask(t, v);
        // Forms that read this view as a constant now read its variables.
        markReadersDirty(v);
        return t;
    }

    // Only queues the record. Its form is built in syncDirty, by when the view's tracked entry is
    // complete.
    std::unique_ptr<Record> makeOwnRecord(Record::Kind kind, View* v, int slot)
    {
        auto r = std::make_unique<Record>();
        r->kind = kind;
        r->view = v;
        r->slot = slot;
        markDirty(r.get());
        return r;
    }

    // Sets the starting point from which the mask forms measure. It is retaken when the mask, or
    // the frame from outside the engine, changes, so that the view keeps the place it was given.
    void snapshotMask(Tracked& t, View* v)
    {
        t.maskFrame = frameValues(v);
        if (View* s = v->superview()) {
            t.maskSuperWidth = s->bounds().size.width;
            t.maskSuperHeight = s->bounds().size.height;
        }
        for (auto& r : t.mask)
            markDirty(r.get());
    }

    void untrack(View* v)
    {
        auto it = tracked.find(v);
        if (it == tracked.end())
            return;
        Tracked& t = it->second;
        // Forgetting the records cannot drop the group, since v is still among its views; t.group
        // therefore stays valid until the end of this method.
        for (auto* list : {&t.mask, &t.intrinsic}) {
            for (auto& r : *list) {
                if (r)
                    forget(*r);
            }
        }
        Group* g = t.group;
        if (g) {
            for (auto id : t.rootWishes)
                g->solver.removeConstraint(id);
            for (Var var : t.vars) {
                if (g->solver.hasEditVariable(var))
                    g->solver.removeEditVariable(var);
            }
            std::erase(g->views, v);
        }
        // The counts balance only while v has the superview it had in track(), so a view has to be
        // untracked before it leaves its superview.
        if (View* s = v->superview()) {
            if (--trackedChildren[s] <= 0)
                trackedChildren.erase(s);
        }
        reapply.erase(v);
        std::erase(dirtyViews, v);
        // Destroys t and its records, which is why the group was copied to g beforehand.
        tracked.erase(it);
        dropGroupIfEmpty(g);
        // Forms that used the variables must be rebuilt with the view's current frame values as
        // constants.
        markReadersDirty(v);
    }

    // Records -------------------------------------------------------------------------------------

    void markDirty(Record* r)
    {
        if (!r || r->dirty)
            return;
        r->dirty = true;
        dirtyRecords.push_back(r);
    }

    void markReadersDirty(View* v)
    {
        auto it = readers.find(v);
        if (it == readers.end())
            return;
        for (Record* r : it->second)
            markDirty(r);
    }

    // Keeps `readers` in step with r.reads. The list may name a view twice, as when a form uses
    // both its x and its width; the set holds the record once, and a second removal finds nothing.
    void setReads(Record& r, std::vector<View*> reads)
    {
        for (View* v : r.reads) {
            auto it = readers.find(v);
            if (it != readers.end()) {
                it->second.erase(&r);
                if (it->second.empty())
                    readers.erase(it);
            }
        }
        r.reads = std::move(reads);
        for (View* v : r.reads)
            readers[v].insert(&r);
    }

    // The new items are counted before the old ones are let go, so a view in both lists does not
    // reach zero and lose its variables: going from A, B to A, C, A's count goes from 1 to 2 and
    // back to 1.
    void setItems(Record& r, std::vector<View*> items)
    {
        for (View* v : items)
            ++track(v).itemRefs;
        std::vector<View*> old = std::move(r.items);
        r.items = std::move(items);
        for (View* v : old) {
            auto it = tracked.find(v);
            if (it != tracked.end() && --it->second.itemRefs <= 0)
                untrack(v);
        }
    }

    // For a record that is not installed this only clears the id and the terms. The group may be
    // destroyed here, if the record was the last thing in it.
    void uninstall(Record& r)
    {
        if (r.group) {
            r.group->solver.removeConstraint(r.id);
            r.group->records.erase(&r);
            markChanged(r.group);
            Group* g = r.group;
            r.group = nullptr;
            dropGroupIfEmpty(g);
        }
        r.id = LayoutSolver::InvalidConstraint;
        r.terms.clear();
    }

    // Removes the record from every container that holds it by raw pointer. An explicit record
    // also has items to give back, which removeExplicit does through setItems.
    void forget(Record& r)
    {
        uninstall(r);
        setReads(r, {});
        pending.erase(&r);
        std::erase(dirtyRecords, &r);
        r.dirty = false;
    }

    // Linear forms --------------------------------------------------------------------------------

    // A frame value of v: its variable when solved, its current value
    // otherwise (then remembered as read).
    void addValue(Lin& lin, View* v, int slot, double coefficient, std::vector<View*>& reads)
    {
        // Noted for solved views too: if one stops being solved, markReadersDirty has to find this
        // form and rebuild it with a constant.
        reads.push_back(v);
        if (tracked.count(v)) {
            lin.terms.push_back({v, slot, coefficient});
            return;
        }
        if (mode == Mode::Window && v == rootView() && slot < 2)
            return;  // the root's own origin is the origin of everything
        lin.constant += coefficient * frameValues(v)[size_t(slot)];
    }

    // v's attribute in the bounds coordinates of ancestor `space` (y down
    // from its top), added to lin with coefficient.
    bool addAttribute(Lin& lin, View* v, LayoutAttribute attribute, View* space, double coefficient,
                      std::vector<View*>& reads)
    {
        // Adds up the offsets from v up to, but not including, space: a view at x 5 in a parent at
        // x 20 has its left at 25. When v is space itself the sum is empty, and its left edge is
        // 0.
        auto origin = [&](int slot) {
            for (View* u = v; u && u != space; u = u->superview())
                addValue(lin, u, slot, coefficient, reads);
        };
        // Leading and trailing are handled as left and right, whatever the view.
        switch (attribute) {
        case LayoutAttribute::Width:
            addValue(lin, v, W, coefficient, reads);
            return true;
        case LayoutAttribute::Height:
            addValue(lin, v, H, coefficient, reads);
            return true;
        case LayoutAttribute::Left:
        case LayoutAttribute::Leading:
            origin(X);
            return true;
        case LayoutAttribute::Right:
        case LayoutAttribute::Trailing:
            origin(X);
            addValue(lin, v, W, coefficient, reads);
            return true;
        case LayoutAttribute::CenterX:
            origin(X);
            // The centre is the origin plus half the size, so the width goes in with half the
            // coefficient: x 10 and width 40 give 30.
            addValue(lin, v, W, coefficient / 2, reads);
            return true;
        case LayoutAttribute::Top:
            origin(Y);
            return true;
        case LayoutAttribute::Bottom:
            origin(Y);
            addValue(lin, v, H, coefficient, reads);
            return true;
        case LayoutAttribute::CenterY:
            origin(Y);
            addValue(lin, v, H, coefficient / 2, reads);
            return true;
        case LayoutAttribute::FirstBaseline: {
            origin(Y);
            double offset = v->firstBaselineOffsetFromTop();
            // A view without a first baseline, or with one that is not finite, uses its bottom
            // edge instead.
            if (offset == ViewNoIntrinsicMetric || !acceptFinite(v, "first baseline offset", offset))
                addValue(lin, v, H, coefficient, reads);
            else
                lin.constant += coefficient * offset;
            return true;
        }
        case LayoutAttribute::LastBaseline:
            origin(Y);
            addValue(lin, v, H, coefficient, reads);
            // The offset counts up from the bottom: a height of 20 and an offset of 4 put the
            // baseline 16 below the top. A non-finite offset leaves it at the bottom edge.
            if (double offset = v->lastBaselineOffsetFromBottom(); acceptFinite(v, "last baseline offset", offset))
                lin.constant -= coefficient * offset;
            return true;
        case LayoutAttribute::NotAnAttribute:
            return false;
        }
        return false;
    }

    // What sync() should have installed for a record. When valid is false, the record must not be
    // in a solver for now.
    struct Form {
        Lin lin;
        Relation relation = Relation::Equal;
        double priority = LayoutSolver::Required;
        std::vector<View*> reads;
        std::vector<View*> items;
        bool valid = false;
    };

    static Relation relationOf(LayoutRelation r)
    {
        return r == LayoutRelation::Equal           ? Relation::Equal
               : r == LayoutRelation::LessThanOrEqual ? Relation::LessThanOrEqual
                                                      : Relation::GreaterThanOrEqual;
    }

    // In Window mode the root's size comes from outside, so it enters the forms as a constant; in
    // Fitting mode it is the unknown to be found.
    bool solvable(View* v) const { return v != rootView() || mode == Mode::Fitting; }

    // Moves everything to one side: "a.width = 0.5 * b.width + 10" becomes a.W - 0.5 * b.W - 10 ==
    // 0. An invalid form leaves the record pending.
    Form explicitForm(const LayoutConstraint& c)
    {
        Form f;
        auto first = c.firstItem();
        auto second = c.secondItem();
        LayoutAttribute a1 = c.firstAttribute(), a2 = c.secondAttribute();
        if (a1 == LayoutAttribute::NotAnAttribute || (second && a2 == LayoutAttribute::NotAnAttribute))
            return f;
        if (!first || !inTree(first.get()) || (second && !inTree(second.get())))
            return f;
        // With one item there is no space to measure a position in, so only a width or a height
        // makes sense alone.
        if (!second && !isSize(a1))
            return f;
        // Both attributes must share an axis, and a position cannot be tied to a size. Width
        // against height is let through, as an aspect ratio needs it.
        if (second && (isHorizontal(a1) != isHorizontal(a2) || isSize(a1) != isSize(a2)) &&
            !(isSize(a1) && isSize(a2)))
            return f;
        View* space = second ? first->ancestorSharedWithView(second.get()) : first.get();
        if (!space || !inTree(space))
            return f;
        // An item named on both sides, as in width = 2 * height of one view, is listed once, so it
        // is counted once in itemRefs.
        for (View* item : {first.get(), second.get()}) {
            if (item && solvable(item) && std::find(f.items.begin(), f.items.end(), item) == f.items.end())
                f.items.push_back(item);
        }
        // Items first, so that their variables are there when read.
        for (View* item : f.items)
            track(item);
        if (!addAttribute(f.lin, first.get(), a1, space, 1, f.reads))
            return f;
        if (second && !addAttribute(f.lin, second.get(), a2, space, -c.multiplier(), f.reads))
            return f;
        f.lin.constant -= c.constant();
        f.relation = relationOf(c.relation());
        f.priority = c.priority();
        f.valid = true;
        return f;
    }

    // Up to four required equalities keep a view with a translated mask where autoresizing would
    // put it. They can conflict with explicit required constraints, and are then named in the log.
    Form maskForm(Tracked& t, View* v, int slot)
    {
        Form f;
        if (!v->translatesAutoresizingMaskIntoConstraints() || t.isRoot)
            return f;
        View* s = v->superview();
        if (!s)
            return f;
        unsigned mask = v->autoresizingMask();
        bool horizontal = slot == X || slot == W;
        // The first vertical slot is the margin above the view: MinY in a flipped superview, MaxY
        // in an unflipped one.
        bool flexMin = horizontal ? (mask & AutoresizingMask::MinXMargin)
                                  : (mask & (s->isFlipped() ? AutoresizingMask::MinYMargin : AutoresizingMask::MaxYMargin));
        bool flexSize = mask & (horizontal ? AutoresizingMask::WidthSizable : AutoresizingMask::HeightSizable);
        bool flexMax = horizontal ? (mask & AutoresizingMask::MaxXMargin)
                                  : (mask & (s->isFlipped() ? AutoresizingMask::MaxYMargin : AutoresizingMask::MinYMargin));
        int flexible = int(flexMin) + int(flexSize) + int(flexMax);
        bool flexThis = slot == X || slot == Y ? flexMin : flexSize;
        // The change is split evenly. With width and right margin flexible, each takes half: if
        // the superview grows by 200, the width grows by 100 and x, being fixed, stays.
        double share = flexible && flexThis ? 1.0 / flexible : 0;
        double start = t.maskFrame[size_t(slot)];
        double superStart = horizontal ? t.maskSuperWidth : t.maskSuperHeight;
        if (slot == Y && !s->isFlipped()) {
            // Unflipped, the margin that stays when nothing is flexible is
            // the bottom one: superHeight - y - height == bottom + share * change.
            bool flexBottom = mask & AutoresizingMask::MinYMargin;
            double bottomShare = flexible && flexBottom ? 1.0 / flexible : 0;
            double bottom = t.maskSuperHeight - t.maskFrame[Y] - t.maskFrame[H];
            // The distance to the bottom is tied instead of y. With a superview 100 high, Y 70 and
            // height 20, the bottom margin is 10; if nothing is flexible and the superview grows
            // to 150, Y + height becomes 140, so Y is 120.
            f.lin.terms.push_back({v, Y, -1});
            f.lin.terms.push_back({v, H, -1});
            f.reads.push_back(v);
            addValue(f.lin, s, H, 1 - bottomShare, f.reads);
            f.lin.constant -= bottom - bottomShare * t.maskSuperHeight;
            f.valid = true;
            return f;
        }
        // value == start + share * (superSize - superStart), as autoresizing
        // shares a change of the superview's size among the flexible parts.
        f.lin.terms.push_back({v, slot, 1});
        f.reads.push_back(v);
        // With no share in the change, the superview is not read at all, so its resizing does not
        // dirty this form.
        if (share != 0)
            addValue(f.lin, s, horizontal ? W : H, -share, f.reads);
        // With the width as the one flexible part, 50 wide in a superview of 200 that grows to
        // 260, the form gives 50 + 1 * (260 - 200) = 110.
        f.lin.constant -= start - share * superStart;
        f.valid = true;
        return f;
    }

    // Each dimension gets two inequalities of separate strength. An intrinsic width of 80 gives W
    // - 80 <= 0 at the hugging priority and W - 80 >= 0 at the compression resistance priority.
    Form intrinsicForm(Tracked& t, View* v, int slot)
    {
        Form f;
        if (t.isRoot && mode == Mode::Window)
            return f;
        Size intrinsic = v->intrinsicContentSize();
        bool horizontal = slot < 2;
        double metric = horizontal ? intrinsic.width : intrinsic.height;
        // The view states no size of its own in this dimension, so neither hugging nor resistance
        // applies.
        if (metric == ViewNoIntrinsicMetric || metric < 0)
            return f;
        // Logged once for the pair of a dimension's records.
        if (!std::isfinite(metric)) {
            if (slot % 2 == 0)
                acceptFinite(v, horizontal ? "intrinsic width" : "intrinsic height", metric);
            return f;
        }
        auto orientation = horizontal ? LayoutConstraintOrientation::Horizontal : LayoutConstraintOrientation::Vertical;
        bool hug = slot % 2 == 0;
        f.lin.terms.push_back({v, horizontal ? W : H, 1});
        f.reads.push_back(v);
        f.lin.constant = -metric;
        f.relation = hug ? Relation::LessThanOrEqual : Relation::GreaterThanOrEqual;
        f.priority = hug ? v->contentHuggingPriorityForOrientation(orientation)
                         : v->contentCompressionResistancePriorityForOrientation(orientation);
        f.valid = true;
        return f;
    }

    // A constraint that is gone or no longer active gives an empty form, which makes sync() take
    // it out of the solver.
    Form formOf(Record& r)
    {
        if (r.kind == Record::Kind::Explicit) {
            auto alive = r.weakConstraint.lock();
            if (!alive || !alive->isActive())
                return {};
            return explicitForm(*alive);
        }
        auto it = tracked.find(r.view);
        if (it == tracked.end())
            return {};
        return r.kind == Record::Kind::Mask ? maskForm(it->second, r.view, r.slot)
                                            : intrinsicForm(it->second, r.view, r.slot);
    }

    // Brings one record's installed form up to date: a new constant goes
    // down the solver's incremental path, anything else re-installs it.
    void sync(Record& r)
    {
        // Cleared first, so that a merge further down can queue this very record again.
        r.dirty = false;
        Form f = formOf(r);
        // After formOf, which has tracked the new items, and before the old items that are no
        // longer named are let go.
        if (r.kind == Record::Kind::Explicit)
            setItems(r, f.valid ? f.items : std::vector<View*>{});
        if (!f.valid) {
            uninstall(r);
            setReads(r, f.reads);
            // Mask and intrinsic records do not wait here; a change of their view marks them dirty
            // again.
            if (r.kind == Record::Kind::Explicit)
                pending.insert(&r);
            return;
        }
        pending.erase(&r);
        setReads(r, f.reads);
        // Every view the form solves for shares one group.
        Group* g = nullptr;
        for (const LinTerm& term : f.lin.terms) {
            Group* own = tracked.at(term.view).group;
            // If this joins two groups, the records of the smaller one are queued again, maybe
            // this one too. Its second sync then finds nothing changed and returns.
            g = g ? merge(g, own) : own;
        }
        // Looked up only after the merging, because merge gives the views it moves new variables.
        std::vector<LayoutSolver::Term> terms;
        for (const LinTerm& term : f.lin.terms)
            terms.push_back({tracked.at(term.view).vars[size_t(term.slot)], term.coefficient});
        // A broken record sits in the solver at BrokenPriority. Comparing with its own priority
        // would look like a change on each sync, and would install and log it again.
        double wanted = r.broken ? BrokenPriority : f.priority;
        if (r.group && r.group == g && r.relation == f.relation && r.priority == wanted && sameTerms(r.terms, terms)) {
            // An identical form leaves the group unmarked, so no frames are computed for it.
            if (g->solver.constantOf(r.id) == f.lin.constant)
                return;
            if (g->solver.setConstant(r.id, f.lin.constant) == LayoutSolver::Status::Ok) {
                markChanged(g);
                return;
            }
            // A required constraint that can no longer hold: break it.
            uninstall(r);
            install(r, g, terms, f, f.priority);
            return;
        }
        // g outlives this even if r was its last record, since the views of the form's terms
        // belong to it.
        uninstall(r);
        r.broken = false;
        // No term means that none of the views read is solved, so there is no solver to put the
        // form in.
        if (!g) {
            checkConstantForm(r, f);
            return;
        }
        install(r, g, terms, f, f.priority);
    }

    // Depends on order: the same terms in another order count as different, which costs a
    // reinstall but stays correct.
    static bool sameTerms(const std::vector<LayoutSolver::Term>& a, const std::vector<LayoutSolver::Term>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.variable == y.variable && x.coefficient == y.coefficient;
               });
    }

    void install(Record& r, Group* g, std::vector<LayoutSolver::Term> terms, const Form& f, double priority)
    {
        LayoutSolver::Expression e{terms, f.lin.constant};
        auto result = g->solver.addConstraint(e, f.relation, priority);
        if (result.status == LayoutSolver::Status::Unsatisfiable) {
            // Logged before the form goes back in at the lower priority, while the solver still
            // holds just the constraints it conflicts with.
            logConflict(r, g, e, f.relation);
            r.broken = true;
            priority = BrokenPriority;
            result = g->solver.addConstraint(e, f.relation, priority);
        }
        // On another failure the record stays without a group, as uninstall left it.
        if (result.status != LayoutSolver::Status::Ok)
            return;
        r.group = g;
        r.id = result.id;
        r.terms = std::move(terms);
        r.relation = f.relation;
        r.priority = priority;
        g->records.insert(&r);
        markChanged(g);
    }

    // A form over constants only (two views neither of which is solved):
    // it holds or it does not; there is nothing to solve.
    void checkConstantForm(Record& r, const Form& f)
    {
        // With no unknowns the constant alone decides, within a millionth: an equality left at 0.5
        // fails, one at 1e-9 holds. Failure is logged for required forms only, as a weaker one is
        // free to miss.
        double c = f.lin.constant;
        bool holds = f.relation == Relation::Equal ? std::abs(c) < 1e-6
                     : f.relation == Relation::LessThanOrEqual ? c <= 1e-6
                                                               : c >= -1e-6;
        if (!holds && f.priority >= LayoutSolver::Required)
            logConflict(r, nullptr, {}, f.relation);
    }

    // For an intrinsic record an even slot is hugging and an odd one resistance, and slots 0 and 1
    // are the width.
    std::string describe(const Record& r) const
    {
        switch (r.kind) {
        case Record::Kind::Explicit:
            return r.constraint ? describeConstraint(*r.constraint) : "(gone)";
        case Record::Kind::Mask:
            return viewNameForLog(r.view) + " autoresizing-mask " + "xywh"[r.slot] + std::string(" (translated)");
        case Record::Kind::Intrinsic:
            return viewNameForLog(r.view) + (r.slot % 2 == 0 ? " hugging " : " compression resistance ") +
                   (r.slot < 2 ? "width" : "height");
        }
        return {};
    }

    static std::string describeConstraint(const LayoutConstraint& c)
    {
        auto first = c.firstItem();
        auto second = c.secondItem();
        std::string text = viewNameForLog(first.get()) + "." + layoutAttributeName(c.firstAttribute()) + " " +
                           layoutRelationText(c.relation()) + " ";
        if (second)
            text += str::fromDouble(c.multiplier()) + " * " + viewNameForLog(second.get()) + "." +
                    layoutAttributeName(c.secondAttribute()) + " + ";
        text += str::fromDouble(c.constant());
        if (c.priority() < LayoutPriorityRequired)
            text += " @" + str::fromDouble(c.priority());
        if (!c.identifier().empty())
            text += " '" + c.identifier() + "'";
        return text;
    }

    // The required constraints of the group without which the refused one
    // would hold: a smallest set, found by taking each candidate out of a
    // scratch solver in turn and keeping it out while the conflict stays.
    std::vector<const Record*> conflictSet(const Record& refused, Group& g, const LayoutSolver::Expression& e,
                                           Relation relation)
    {
        // Candidates: required records tied to the refused one's variables
        // through other required records.
        std::vector<Record*> required;
        for (Record* other : g.records) {
            if (other != &refused && other->id != LayoutSolver::InvalidConstraint &&
                other->priority >= LayoutSolver::Required)
                required.push_back(other);
        }
        // Only constraints linked through shared variables can take part in the conflict. The loop
        // adds those that touch a reached variable, then their variables, until a whole sweep adds
        // nothing.
        std::unordered_set<Var> reached;
        for (const auto& t : e.terms)
            reached.insert(t.variable);
        std::vector<Record*> candidates;
        for (bool grew = true; grew;) {
            grew = false;
            for (Record*& other : required) {
                if (!other)
                    continue;
                bool touches = std::any_of(other->terms.begin(), other->terms.end(),
                                           [&](const auto& t) { return reached.count(t.variable) != 0; });
                if (!touches)
                    continue;
                for (const auto& t : other->terms)
                    reached.insert(t.variable);
                candidates.push_back(other);
                // Marks it as taken, so that later sweeps pass over it.
                other = nullptr;
                grew = true;
            }
        }
        // Creation order, so the log reads the same on every run.
        std::sort(candidates.begin(), candidates.end(), [](const Record* a, const Record* b) { return a->id < b->id; });
        // The trials add and remove constraints freely, so they run in a solver of their own and
        // leave the group's solution alone.
        LayoutSolver scratch;
        std::unordered_map<Var, Var> vars;
        auto map = [&](const std::vector<LayoutSolver::Term>& terms) {
            std::vector<LayoutSolver::Term> out;
            for (const auto& t : terms) {
                // Gives each of the group's variables one counterpart in the scratch solver,
                // whichever form names it first.
                auto [it, added] = vars.try_emplace(t.variable, 0);
                if (added)
                    it->second = scratch.newVariable();
                out.push_back({it->second, t.coefficient});
            }
            return out;
        };
        std::vector<LayoutSolver::ConstraintId> ids;
        for (Record* c : candidates)
            ids.push_back(scratch.addConstraint({map(c->terms), g.solver.constantOf(c->id)}, c->relation,
                                                LayoutSolver::Required).id);
        LayoutSolver::Expression refusedHere{map(e.terms), e.constant};
        std::vector<const Record*> out;
        // Suppose "width == 100" and "width >= 80" stand against a refused "width == 50". Without
        // the first the conflict remains, so it stays out. Without the second the refused one
        // fits, so the second goes back in and is reported.
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (ids[i] == LayoutSolver::InvalidConstraint)
                continue;
            scratch.removeConstraint(ids[i]);
            auto probe = scratch.addConstraint(refusedHere, relation, LayoutSolver::Required);
            if (probe.status != LayoutSolver::Status::Ok)
                continue;  // not needed for the conflict: it stays out
            scratch.removeConstraint(probe.id);
            scratch.addConstraint({map(candidates[i]->terms), g.solver.constantOf(candidates[i]->id)},
                                  candidates[i]->relation, LayoutSolver::Required);
            out.push_back(candidates[i]);
        }
        return out;
    }

    // Lists exactly the constraints of the conflict, then the one broken.
    void logConflict(const Record& r, Group* g, const LayoutSolver::Expression& e, Relation relation)
    {
        std::string text = "Unable to simultaneously satisfy constraints:";
        // There is no group for a form made of constants only; the log then names just the record
        // itself.
        if (g) {
            for (const Record* other : conflictSet(r, *g, e, relation))
                text += "\n  " + describe(*other);
        }
        text += "\n  " + describe(r);
        text += "\nWill attempt to recover by breaking constraint\n  " + describe(r);
        Log::write(LogSeverity::Error, "Layout", text);
    }

    // The pass ------------------------------------------------------------------------------------

    void runUpdateConstraints()
    {
        if (needsUpdateConstraints.empty())
            return;
        // Strong references, since an updateConstraints call may remove other views in the list.
        std::vector<Ref<View>> views;
        for (auto& w : needsUpdateConstraints) {
            if (auto v = w.lock(); v && v->needsUpdateConstraints())
                views.push_back(std::move(v));
        }
        // Emptied before the calls, so that requests made during them are kept for the next round.
        needsUpdateConstraints.clear();
        // Deepest first, so subviews have their constraints ready before their superviews run. The
        // stable sort keeps the order of requests within a depth.
        std::stable_sort(views.begin(), views.end(),
                         [](const Ref<View>& a, const Ref<View>& b) { return depthOf(a.get()) > depthOf(b.get()); });
        for (auto& v : views) {
            // A view can be listed more than once; its flag is down after the first turn.
            if (!v->needsUpdateConstraints())
                continue;
            // Lowered before the call, so that a view asking again from within updateConstraints
            // stays flagged.
            v->setNeedsUpdateConstraints(false);
            v->updateConstraints();
        }
    }

    void syncDirty()
    {
        // Intrinsic sizes and masks first: they may track views.
        std::vector<View*> views = std::move(dirtyViews);
        dirtyViews.clear();
        for (View* v : views) {
            // Looked up at this point because the list may hold views that are not tracked; those
            // have no records to rebuild.
            auto it = tracked.find(v);
            if (it == tracked.end())
                continue;
            for (auto& r : it->second.intrinsic)
                markDirty(r.get());
        }
        // Syncing can queue more records, by tracking a view or merging groups, so this runs until
        // the list is empty instead of walking it once.
        while (!dirtyRecords.empty()) {
            Record* r = dirtyRecords.back();
            dirtyRecords.pop_back();
            if (r->dirty)
                sync(*r);
        }
    }

    void applyFrames()
    {
        if (mode == Mode::Fitting) {
            // Measuring moves nothing.
            for (Group* g : changedGroups)
                g->changed = false;
            changedGroups.clear();
            reapply.clear();
            return;
        }
        std::vector<View*> moved;
        // Taken over before frames are set, so that groups changed by code reacting to setFrame
        // are left for the next round.
        std::vector<Group*> changed = std::move(changedGroups);
        changedGroups.clear();
        for (Group* g : changed) {
            g->changed = false;
            for (View* v : g->views) {
                reapply.insert(v);
                holdInPlace(*g, tracked.at(v));
            }
        }
        if (reapply.empty())
            return;
        moved.assign(reapply.begin(), reapply.end());
        reapply.clear();
        std::vector<std::pair<int, View*>> ordered;
        for (View* v : moved) {
            if (tracked.count(v))
                ordered.push_back({depthOf(v), v});
        }
        // Superviews come before their subviews, because frameFromValues needs a superview's final
        // height to place a child in unflipped coordinates.
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second->frame().origin.x < b.second->frame().origin.x;
        });
        // Code that reacts to setFrame may release views further down the list; these references
        // keep the pointers valid to the end.
        std::vector<Ref<View>> keep;
        for (auto& [depth, v] : ordered)
            keep.push_back(protect(v));
        for (auto& [depth, v] : ordered) {
            // Looked up again for each view, since an earlier setFrame may have led to its being
            // untracked.
            auto it = tracked.find(v);
            if (it == tracked.end() || it->second.isRoot)
                continue;
            Rect frame = solvedFrame(v, it->second);
            // Without this check views already in place would get setFrame again, with all that
            // follows from it.
            if (sameRect(frame, v->frame()))
                continue;
            applying = true;
            v->setFrame(frame);
            applying = false;
        }
    }

    // What nothing decides stays where it is now, not where it first was.
    static void holdInPlace(Group& g, const Tracked& t)
    {
        // A root has no edit variables, so it keeps its pull towards the smallest size.
        for (Var var : t.vars) {
            if (g.solver.hasEditVariable(var))
                g.solver.suggestValue(var, g.solver.value(var));
        }
    }

    // Reads the solver as it stands; changes that are still queued do not show.
    Rect solvedFrame(View* v, const Tracked& t) const
    {
        const LayoutSolver& s = t.group->solver;
        return frameFromValues(v, s.value(t.vars[X]), s.value(t.vars[Y]), s.value(t.vars[W]), s.value(t.vars[H]));
    }

    // Pending records do not count: they wait for views to join the tree, and another round would
    // not help them.
    bool busy() const
    {
        if (!dirtyRecords.empty() || !dirtyViews.empty() || !reapply.empty() || !needsUpdateConstraints.empty())
            return true;
        return !changedGroups.empty();
    }

    // Picks up what was set before the view joined the tree: its constraints and an update request
    // that no engine was told about.
    void registerHeld(View* v)
    {
        for (const auto& c : v->constraints())
            addExplicit(c.get());
        if (v->needsUpdateConstraints())
            needsUpdateConstraints.push_back(weakRef(v));
    }

    // Only queues the record; the constraint reaches a solver in the next syncDirty. Adding one
    // twice has no effect.
    void addExplicit(LayoutConstraint* c)
    {
        if (!c || explicitRecords.count(c))
            return;
        auto r = std::make_unique<Record>();
        r->constraint = c;
        r->weakConstraint = weakRef(c);
        markDirty(r.get());
        explicitRecords.emplace(c, std::move(r));
    }

    // The order matters: out of the solver and the raw pointer lists, then the items given back,
    // and only then is the record destroyed.
    void removeExplicit(LayoutConstraint* c)
    {
        auto it = explicitRecords.find(c);
        if (it == explicitRecords.end())
            return;
        Record& r = *it->second;
        forget(r);
        setItems(r, {});
        explicitRecords.erase(it);
    }
};

// The fitting root is tracked at once, so that rootSize has variables to read even if no
// constraint names the root. The subtree is not registered here.
LayoutEngine::LayoutEngine(View* root, Mode mode) : impl_(std::make_unique<Impl>(root, mode))
{
    if (mode == Mode::Fitting && root)
        impl_->track(root);
}

LayoutEngine::~LayoutEngine() = default;

View* LayoutEngine::root() const
{
    return impl_->rootView();
}

// Walks the subtree with its own stack instead of recursion. Registering a view again adds no
// second record for its constraints.
void LayoutEngine::registerSubtree(View* view)
{
    if (!view)
        return;
    std::vector<View*> stack{view};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        impl_->registerHeld(v);
        for (const auto& child : v->subviews())
            stack.push_back(child.get());
    }
    // Constraints that waited for these views.
    for (auto* r : std::vector<Impl::Record*>(impl_->pending.begin(), impl_->pending.end()))
        impl_->markDirty(r);
}

// Has to run while the views still have their superviews and subviews, as both the walk and the
// child counts in untrack go by them.
void LayoutEngine::unregisterSubtree(View* view)
{
    if (!view)
        return;
    Impl& d = *impl_;
    std::vector<View*> stack{view};
    std::vector<View*> all;
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        all.push_back(v);
        for (const auto& c : v->constraints())
            d.removeExplicit(c.get());
        for (const auto& child : v->subviews())
            stack.push_back(child.get());
    }
    // Constraints held above that name these views wait for them again;
    // the views themselves are no longer solved.
    for (View* v : all) {
        auto it = d.readers.find(v);
        if (it != d.readers.end()) {
            for (auto* r : std::vector<Impl::Record*>(it->second.begin(), it->second.end())) {
                if (r->kind == Impl::Record::Kind::Explicit) {
                    d.uninstall(*r);
                    d.setItems(*r, {});
                    d.setReads(*r, {});
                    d.pending.insert(r);
                }
            }
        }
    }
    // Covers the views still solved at this point; for the others untrack finds nothing to do.
    for (View* v : all)
        d.untrack(v);
}

void LayoutEngine::constraintAdded(LayoutConstraint* constraint)
{
    impl_->addExplicit(constraint);
}

void LayoutEngine::constraintRemoved(LayoutConstraint* constraint)
{
    impl_->removeExplicit(constraint);
}

// Marks the record only. If just the constant differs, sync hands it to the solver without a
// reinstall. A constraint this engine does not know is ignored.
void LayoutEngine::constraintChanged(LayoutConstraint* constraint)
{
    auto it = impl_->explicitRecords.find(constraint);
    if (it != impl_->explicitRecords.end())
        impl_->markDirty(it->second.get());
}

// An untracked view has no intrinsic records to rebuild; it gets fresh ones if it is tracked
// later.
void LayoutEngine::intrinsicSizeChanged(View* view)
{
    if (impl_->tracked.count(view))
        impl_->dirtyViews.push_back(view);
}

// Measures afresh from the present frame, so that a new mask acts on changes from here on and does
// not move the view by itself.
void LayoutEngine::autoresizingChanged(View* view)
{
    auto it = impl_->tracked.find(view);
    if (it != impl_->tracked.end() && !it->second.isRoot)
        impl_->snapshotMask(it->second, view);
}

void LayoutEngine::frameDidChange(View* view, Rect oldFrame)
{
    Impl& d = *impl_;
    auto t = d.tracked.find(view);
    bool solved = t != d.tracked.end();
    // A frame set from outside becomes the new starting point of the mask forms. The engine's own
    // frames are left out, since they already follow from the old one.
    if (solved && !d.applying && !t->second.isRoot && view->translatesAutoresizingMaskIntoConstraints())
        d.snapshotMask(t->second, view);
    // When the engine moves a solved view, forms read its variables, which are up to date. In the
    // other cases they may have used the old frame values.
    if (!solved || !d.applying)
        d.markReadersDirty(view);
    // Solved children of a view whose height changed keep their distance
    // from its top: in an unflipped view that moves their frames.
    if (oldFrame.size != view->frame().size && d.trackedChildren.count(view)) {
        // The children's solver values have not changed, so their group may not be marked; they
        // are queued by hand to get their frames converted again.
        for (const auto& child : view->subviews()) {
            if (d.tracked.count(child.get()))
                d.reapply.insert(child.get());
        }
    }
}

// Listed without a check for repeats; runUpdateConstraints drops views that are gone or already
// served.
void LayoutEngine::setNeedsUpdateConstraints(View* view)
{
    impl_->needsUpdateConstraints.push_back(weakRef(view));
}

bool LayoutEngine::needsUpdate() const
{
    return impl_->busy();
}

void LayoutEngine::update()
{
    Impl& d = *impl_;
    // Code called from the pass (updateConstraints, frame observers) may ask
    // for layout again: what it changes is taken up by the running pass.
    if (d.updating)
        return;
    d.updating = true;
    // Lowers the flag on every way out, also when called code throws; otherwise later updates
    // would return at once.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{d.updating};
    for (int round = 0; round < Impl::MaxRounds; ++round) {
        if (!d.busy())
            return;
        // In this order a round finishes what it starts: constraints made by updateConstraints are
        // installed next, and the frames come from the solvers just brought up to date.
        d.runUpdateConstraints();
        d.syncDirty();
        d.applyFrames();
    }
    // What is still queued is not lost; the next update goes on with it.
    if (d.busy())
        Log::write(LogSeverity::Warning, "Layout", "Layout did not settle: frames keep changing what constraints read");
}

// False for a view that is not solved, whose frame simply stands, and for the root.
bool LayoutEngine::hasAmbiguousLayout(View* view)
{
    Impl& d = *impl_;
    update();
    auto it = d.tracked.find(view);
    if (it == d.tracked.end() || it->second.isRoot)
        return false;
    Impl::Tracked& t = it->second;
    LayoutSolver& s = t.group->solver;
    // A probe weaker than any real constraint moves only a value that the
    // engine's wishes to stay in place alone hold.
    for (Impl::Var var : t.vars) {
        // The probe asks for the value plus 10. An x of 30 held only by its stay wish of 0.01
        // gives in to the probe's 0.9 and moves to 40; one fixed by a real constraint stays at 30.
        double before = s.value(var);
        auto probe = s.addConstraint({{{var, 1}}, -(before + 10)}, LayoutSolver::Relation::Equal,
                                     Impl::ProbePriority);
        double after = s.value(var);
        // Taken out before the next variable is tried, so that the probes do not influence each
        // other.
        s.removeConstraint(probe.id);
        if (std::abs(after - before) > 1e-6)
            return true;
    }
    return false;
}

// In Fitting mode this is the smallest size the constraints allow. A root that is not solved, as
// in Window mode, reports its frame's size.
Size LayoutEngine::rootSize()
{
    update();
    View* r = root();
    auto it = r ? impl_->tracked.find(r) : impl_->tracked.end();
    if (it == impl_->tracked.end())
        return r ? r->frame().size : Size{};
    const LayoutSolver& s = it->second.group->solver;
    return Size{Impl::roundFrameValue(std::max(0.0, s.value(it->second.vars[Impl::W]))),
                Impl::roundFrameValue(std::max(0.0, s.value(it->second.vars[Impl::H])))};
}

// Does not run a pass, unlike rootSize, so call update() first if changes may be waiting. A view
// that is not solved returns its own frame.
Rect LayoutEngine::solvedFrame(View* view)
{
    auto it = impl_->tracked.find(view);
    if (it == impl_->tracked.end() || !view)
        return view ? view->frame() : Rect{};
    return impl_->solvedFrame(view, it->second);
}

bool LayoutEngine::isUpdating() const
{
    return impl_->updating;
}

// The cast is there only because the map's keys are not const; the view is not touched.
bool LayoutEngine::isSolving(const View* view) const
{
    return impl_->tracked.count(const_cast<View*>(view)) != 0;
}

} // namespace ns
