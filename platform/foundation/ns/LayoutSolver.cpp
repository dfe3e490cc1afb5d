/*
 * Solves linear equalities and inequalities over real variables with an incremental simplex
 * tableau, where optional constraints give way by priority. Adding a constraint turns its
 * expression into a row over the current tableau, picks a symbol to solve that row for,
 * substitutes it everywhere and then minimizes the violations. Changing a constant, which is also
 * how a suggested edit value works, shifts the constraint's marker symbol and repairs rows that
 * went negative with dual pivots. Every operation works on the state in Impl, so each tableau
 * change has to reach the rows, the objective and any temporary artificial objective together.
 */
#include "ns/LayoutSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ns {

namespace layout_solver_detail {

// Absolute tolerance for coefficients and constants. Cells that fall below it are dropped, so
// rounding residue such as 1e-12 left by a cancellation can't be picked later as a pivot and
// divided by.
constexpr double Epsilon = 1e-8;

bool nearZero(double v)
{
    return v < 0 ? -v < Epsilon : v < Epsilon;
}

// External symbols are the caller's variables and may take any sign. Slack and Error symbols must
// stay at or above zero. A Dummy marks a required equality: it stands for zero and is never picked
// to enter, yet its cells record which rows depend on that equality.
enum class SymbolKind : uint8_t { External, Slack, Error, Dummy };

// Identity and order use the id alone. Id 0 means "no symbol", so a default-constructed Symbol
// serves as the empty result of a search.
struct Symbol {
    uint32_t id = 0;
    SymbolKind kind = SymbolKind::External;
    bool valid() const { return id != 0; }
    bool isRestricted() const { return kind != SymbolKind::External; }
    bool isPivotable() const { return kind == SymbolKind::Slack || kind == SymbolKind::Error; }
    bool operator<(const Symbol& o) const { return id < o.id; }
    bool operator==(const Symbol& o) const { return id == o.id; }
};

// A row's cells kept sorted by symbol in one block: rows are small and are
// searched and rewritten on every pivot, where a node per cell cost an
// allocation each.
class Cells {
public:
    using Cell = std::pair<Symbol, double>;
    using iterator = std::vector<Cell>::iterator;
    using const_iterator = std::vector<Cell>::const_iterator;

    iterator begin() { return cells_.begin(); }
    iterator end() { return cells_.end(); }
    const_iterator begin() const { return cells_.begin(); }
    const_iterator end() const { return cells_.end(); }
    // Cells must stay sorted by symbol id, since lookups are binary searches and addScaled merges
    // in order. Callers that iterate may change coefficients but not symbols.
    bool empty() const { return cells_.empty(); }
    size_t size() const { return cells_.size(); }

    iterator find(Symbol s)
    {
        auto it = lowerBound(s);
        return it != cells_.end() && it->first == s ? it : cells_.end();
    }
    const_iterator find(Symbol s) const
    {
        auto it = std::lower_bound(cells_.begin(), cells_.end(), s,
                                   [](const Cell& c, Symbol k) { return c.first < k; });
        return it != cells_.end() && it->first == s ? it : cells_.end();
    }
    double& operator[](Symbol s)
    {
        auto it = lowerBound(s);
        if (it == cells_.end() || !(it->first == s))
            it = cells_.insert(it, {s, 0.0});
        return it->second;
    }
    double at(Symbol s) const
    {
        auto it = find(s);
        if (it == cells_.end())
            throw std::out_of_range("layout row has no such symbol");
        return it->second;
    }
    void erase(iterator it) { cells_.erase(it); }
    void erase(Symbol s)
    {
        auto it = find(s);
        if (it != cells_.end())
            cells_.erase(it);
    }
    // this += other * c, dropping cells that cancel out.
    void addScaled(const Cells& other, double c)
    {
        // A short addend is inserted cell by cell; otherwise both lists are merged into a new
        // block in one pass. With 20 cells here, adding 4 takes the first path (16 < 20) and
        // adding 5 takes the merge (20 < 20 is false).
        if (other.cells_.size() * 4 < cells_.size()) {
            for (const auto& [s, v] : other.cells_)
                addOne(s, v * c);
            return;
        }
        std::vector<Cell> merged;
        merged.reserve(cells_.size() + other.cells_.size());
        auto a = cells_.begin();
        auto b = other.cells_.begin();
        while (a != cells_.end() || b != other.cells_.end()) {
            if (b == other.cells_.end() || (a != cells_.end() && a->first < b->first)) {
                merged.push_back(*a++);
            } else if (a == cells_.end() || b->first < a->first) {
                double v = b->second * c;
                if (!nearZero(v))
                    merged.emplace_back(b->first, v);
                ++b;
            } else {
                double v = a->second + b->second * c;
                if (!nearZero(v))
                    merged.emplace_back(a->first, v);
                ++a;
                ++b;
            }
        }
        cells_.swap(merged);
    }
    // Adds c to the cell of s, creating it if absent and erasing it if the sum is near zero, so a
    // cancelled symbol leaves the row instead of staying as a tiny coefficient.
    void addOne(Symbol s, double c)
    {
        auto it = lowerBound(s);
        if (it != cells_.end() && it->first == s) {
            it->second += c;
            if (nearZero(it->second))
                cells_.erase(it);
        } else if (!nearZero(c)) {
            cells_.insert(it, {s, c});
        }
    }

private:
    iterator lowerBound(Symbol s)
    {
        return std::lower_bound(cells_.begin(), cells_.end(), s, [](const Cell& c, Symbol k) { return c.first < k; });
    }
    std::vector<Cell> cells_;
};

// basic = constant + sum(cells), or, before a subject is chosen, 0 = the same.
struct Row {
    Cells cells;
    double constant = 0;

    double add(double v) { return constant += v; }
    void insert(Symbol s, double c) { cells.addOne(s, c); }
    void insert(const Row& other, double c)
    {
        constant += other.constant * c;
        cells.addScaled(other.cells, c);
    }
    // Valid only while the row still reads "0 = ...", because negating both sides leaves zero
    // unchanged. A row already solved for a symbol would change its meaning.
    void reverseSign()
    {
        constant = -constant;
        for (auto& [s, v] : cells)
            v = -v;
    }
    double coefficientFor(Symbol s) const
    {
        auto it = cells.find(s);
        return it == cells.end() ? 0 : it->second;
    }
    // 0 = constant + c*s + rest  becomes  s = (constant + rest) * (-1/c).
    void solveFor(Symbol s)
    {
        // The coefficient has to be read before the cell is erased, since the remaining cells are
        // scaled by it.
        double coeff = -1.0 / cells.at(s);
        cells.erase(s);
        constant *= coeff;
        for (auto& [sym, v] : cells)
            v *= coeff;
    }
    // lhs = constant + c*rhs + rest  becomes  rhs = ...
    void solveFor(Symbol lhs, Symbol rhs)
    {
        // Moving lhs to the right side gives a "0 = ..." row that the one-symbol form can solve.
        // For example a = 6 - 2b becomes 0 = 6 - 2b - a, the factor is -1 / -2 = 0.5, and the
        // result is b = 3 - 0.5a.
        insert(lhs, -1.0);
        solveFor(rhs);
    }
    void substitute(Symbol s, const Row& row)
    {
        auto it = cells.find(s);
        if (it == cells.end())
            return;
        // The coefficient is copied and the cell removed before the insert, because inserting
        // other cells may reallocate the vector and invalidate the iterator.
        double c = it->second;
        cells.erase(it);
        insert(row, c);
    }
};

// What is needed to find a constraint again after pivots have mixed its row into others. The
// marker is a symbol created for this constraint alone, so wherever it appears shows the
// constraint's influence.
struct Tag {
    Symbol marker;
    // The error symbol of an optional inequality, or the second error symbol of an optional
    // equality. It stays invalid for required constraints.
    Symbol other;
    // The marker's coefficient in the row as built from the expression
    // (before any sign reversal): a change of the expression's constant by d
    // is a shift of the marker by d / markerCoefficient.
    double markerCoefficient = 1;
    // The expression constant last accepted; setConstant computes its shift as the difference from
    // this value.
    double constant = 0;
    double priority = LayoutSolver::Required;
};

struct Edit {
    LayoutSolver::ConstraintId constraint = 0;
    double value = 0;
};

// Used only to report one figure for the objective: the solve itself
// compares priorities level by level (see Objective).
double weightFor(double priority)
{
    if (priority < 1)
        return std::max(priority, 0.0) * 1e-2;
    // Grows tenfold per 125 points: 250 gives 100 and 500 gives 10000. Priorities below 1 use the
    // linear branch instead, so 0.5 gives 0.005.
    return std::pow(10.0, priority / 125.0);
}

// The optional constraints' violations, one row per priority, strongest
// first. Levels compare lexicographically: no amount of violation at one
// priority buys the least relief at a higher one, so two constraints at 250
// never outweigh one at 251. Within a level each violation counts once.
struct Objective {
    std::vector<std::pair<double, Row>> levels;

    // Finds the row for a priority, inserting an empty one in descending order if there is none.
    // Priorities are compared exactly, so 250 and 250.5 are separate levels. An insertion may move
    // the vector's elements, so references and pointers to levels must not be kept across a call
    // that can add one.
    Row& level(double priority)
    {
        auto it = std::lower_bound(levels.begin(), levels.end(), priority,
                                   [](const auto& l, double p) { return l.first > p; });
        if (it == levels.end() || it->first != priority)
            it = levels.insert(it, {priority, Row{}});
        return it->second;
    }
    void substitute(Symbol s, const Row& row)
    {
        for (auto& [p, r] : levels)
            r.substitute(s, row);
    }
    void add(double delta, Symbol of)
    {
        for (auto& [p, r] : levels)
            r.add(delta * r.coefficientFor(of));
    }
    void erase(Symbol s)
    {
        for (auto& [p, r] : levels)
            r.cells.erase(s);
    }
    double weighted() const
    {
        double sum = 0;
        for (const auto& [p, r] : levels)
            sum += weightFor(p) * r.constant;
        return sum;
    }
};

// Non-finite input is refused before it reaches the tableau, where substitution would spread a NaN
// or infinity into other rows.
bool allFinite(const LayoutSolver::Expression& e)
{
    if (!std::isfinite(e.constant))
        return false;
    return std::all_of(e.terms.begin(), e.terms.end(), [](const auto& t) { return std::isfinite(t.coefficient); });
}

} // namespace layout_solver_detail

namespace lsd = layout_solver_detail;

struct LayoutSolver::Impl {
    // Starts at 1 because id 0 marks an invalid symbol. Variables share this counter with slack,
    // error and dummy symbols, so variable ids are unique but not consecutive.
    uint32_t nextSymbol = 1;
    ConstraintId nextConstraint = 1;
    std::map<Variable, lsd::Symbol> variables;
    std::map<ConstraintId, lsd::Tag> constraints;
    // Maps each basic symbol to the row that gives its value. A basic symbol appears in no row's
    // cells, and symbols without a row have the value zero, so a row's constant is its symbol's
    // current value.
    std::map<lsd::Symbol, lsd::Row> rows;
    std::map<Variable, lsd::Edit> edits;
    // Candidates for dualOptimize. Entries may be repeated or out of date, because later pivots
    // can repair or remove a row, so each one is checked again when taken out.
    std::vector<lsd::Symbol> infeasible;
    lsd::Objective objective;
    // The temporary objective of addWithArtificialVariable. It is kept here so that substitute
    // updates it along with the rows during the pivots.
    std::unique_ptr<lsd::Row> artificial;

    lsd::Symbol newSymbol(lsd::SymbolKind kind) { return lsd::Symbol{nextSymbol++, kind}; }

    // Builds "0 = constant + cells" in terms of non-basic symbols, fills in the tag and registers
    // error symbols in the objective. Near-zero terms and unknown variables are skipped, and
    // repeated variables add up. The result has a constant of zero or more, which chooseSubject
    // relies on.
    lsd::Row createRow(const Expression& e, Relation relation, double priority, lsd::Tag& tag)
    {
        lsd::Row row;
        row.constant = e.constant;
        for (const Term& t : e.terms) {
            if (lsd::nearZero(t.coefficient))
                continue;
            auto v = variables.find(t.variable);
            lsd::Symbol s = v == variables.end() ? lsd::Symbol{} : v->second;
            if (!s.valid())
                continue;
            auto basic = rows.find(s);
            // A basic variable is replaced by its row, so that the new row mentions only non-basic
            // symbols.
            if (basic != rows.end())
                row.insert(basic->second, t.coefficient);
            else
                row.insert(s, t.coefficient);
        }
        bool required = priority >= Required;
        if (relation != Relation::Equal) {
            // For "expression <= 0" the row is expression + slack - error = 0, and for ">=" both
            // signs flip. With x - 10 <= 0 as an optional constraint, x = 13 is met by slack 0 and
            // error 3, and that 3 is what the objective counts.
            double sign = relation == Relation::LessThanOrEqual ? 1.0 : -1.0;
            lsd::Symbol slack = newSymbol(lsd::SymbolKind::Slack);
            tag.marker = slack;
            tag.markerCoefficient = sign;
            row.insert(slack, sign);
            if (!required) {
                lsd::Symbol error = newSymbol(lsd::SymbolKind::Error);
                tag.other = error;
                row.insert(error, -sign);
                objective.level(priority).insert(error, 1.0);
            }
        } else if (required) {
            lsd::Symbol dummy = newSymbol(lsd::SymbolKind::Dummy);
            tag.marker = dummy;
            tag.markerCoefficient = 1;
            row.insert(dummy, 1.0);
        } else {
            // An optional equality becomes expression - plus + minus = 0: plus takes up an excess
            // above zero and minus a shortfall. Both cost 1 at the constraint's level, so
            // minimizing drives the deviation to zero in either direction.
            lsd::Symbol plus = newSymbol(lsd::SymbolKind::Error);
            lsd::Symbol minus = newSymbol(lsd::SymbolKind::Error);
            tag.marker = plus;
            tag.other = minus;
            tag.markerCoefficient = -1;
            row.insert(plus, -1.0);
            row.insert(minus, 1.0);
            lsd::Row& level = objective.level(priority);
            level.insert(plus, 1.0);
            level.insert(minus, 1.0);
        }
        if (row.constant < 0)
            row.reverseSign();
        return row;
    }

    // The symbol to make basic for a new row: an unrestricted variable if
    // there is one, else a marker or error that enters with a negative
    // coefficient (its value can then start at the row's non-negative
    // constant).
    static lsd::Symbol chooseSubject(const lsd::Row& row, const lsd::Tag& tag)
    {
        for (const auto& [s, c] : row.cells) {
            if (s.kind == lsd::SymbolKind::External)
                return s;
        }
        // The marker and other symbol of an optional constraint enter with opposite signs, so one
        // of them always qualifies here. Only a required row can return an invalid symbol.
        if (tag.marker.isPivotable() && row.coefficientFor(tag.marker) < 0)
            return tag.marker;
        if (tag.other.valid() && tag.other.isPivotable() && row.coefficientFor(tag.other) < 0)
            return tag.other;
        return {};
    }

    static bool allDummies(const lsd::Row& row)
    {
        return std::all_of(row.cells.begin(), row.cells.end(),
                           [](const auto& cell) { return cell.first.kind == lsd::SymbolKind::Dummy; });
    }

    // Replaces s by its row throughout the tableau, which keeps basic symbols out of all cells.
    // Restricted rows whose constant turns negative are queued for dualOptimize.
    void substitute(lsd::Symbol s, const lsd::Row& row)
    {
        for (auto& [basic, r] : rows) {
            r.substitute(s, row);
            if (basic.isRestricted() && r.constant < 0)
                infeasible.push_back(basic);
        }
        objective.substitute(s, row);
        if (artificial)
            artificial->substitute(s, row);
    }

    void pivot(lsd::Symbol leaving, lsd::Symbol entering)
    {
        // The row is taken out of the map before substitution, so only the remaining rows are
        // rewritten; it goes back in under the entering symbol.
        auto node = rows.extract(leaving);
        lsd::Row row = std::move(node.mapped());
        row.solveFor(leaving, entering);
        substitute(entering, row);
        rows.emplace(entering, std::move(row));
    }

    // The pointers stay valid through optimize because pivots change the level rows in place and
    // add no levels.
    std::vector<const lsd::Row*> objectiveLevels() const
    {
        std::vector<const lsd::Row*> out;
        out.reserve(objective.levels.size());
        for (const auto& [p, r] : objective.levels)
            out.push_back(&r);
        return out;
    }

    // Primal simplex until no symbol lowers the objective: a symbol enters
    // when its first coefficient that is not zero, strongest level first,
    // is negative.
    bool optimize(const std::vector<const lsd::Row*>& levels)
    {
        for (;;) {
            lsd::Symbol entering;
            for (size_t i = 0; i < levels.size() && !entering.valid(); ++i) {
                for (const auto& [s, c] : levels[i]->cells) {
                    if (s.kind == lsd::SymbolKind::Dummy || c >= 0 || lsd::nearZero(c))
                        continue;
                    // A symbol that is negative here but not near zero at a stronger level would
                    // worsen that level by entering, so it is passed over.
                    bool strongerSilent = true;
                    for (size_t j = 0; j < i && strongerSilent; ++j)
                        strongerSilent = lsd::nearZero(levels[j]->coefficientFor(s));
                    if (strongerSilent) {
                        entering = s;
                        break;
                    }
                }
            }
            if (!entering.valid())
                return true;
            // The entering symbol can grow only until some restricted row reaches zero. For basic
            // = 6 - 2s the limit is -6 / -2 = 3, and the row with the least limit leaves, so the
            // others stay non-negative. Unrestricted variables set no limit, and equal limits keep
            // the lower symbol id.
            lsd::Symbol leaving;
            double best = std::numeric_limits<double>::max();
            for (const auto& [basic, r] : rows) {
                if (!basic.isRestricted())
                    continue;
                double c = r.coefficientFor(entering);
                if (c >= 0 || lsd::nearZero(c))
                    continue;
                double ratio = -r.constant / c;
                if (ratio < best) {
                    best = ratio;
                    leaving = basic;
                }
            }
            // No row limits the entering symbol, so the objective could fall without end.
            if (!leaving.valid())
                return false;
            pivot(leaving, entering);
        }
    }

    bool optimizeObjective() { return optimize(objectiveLevels()); }

    // Dual simplex: restores feasibility of the rows a constant change made
    // negative, keeping the objective optimal.
    bool dualOptimize()
    {
        while (!infeasible.empty()) {
            lsd::Symbol leaving = infeasible.back();
            infeasible.pop_back();
            auto it = rows.find(leaving);
            if (it == rows.end() || lsd::nearZero(it->second.constant) || it->second.constant >= 0)
                continue;
            // The entering symbol keeps the objective optimal: the least
            // ratio of its objective coefficients to its cell, compared
            // level by level.
            lsd::Symbol entering;
            std::vector<double> best;
            for (const auto& [s, c] : it->second.cells) {
                // Only a symbol with a positive cell can raise the negative row back to zero by
                // growing from zero.
                if (c <= 0 || lsd::nearZero(c) || s.kind == lsd::SymbolKind::Dummy)
                    continue;
                std::vector<double> ratio;
                ratio.reserve(objective.levels.size());
                for (const auto& [p, level] : objective.levels)
                    ratio.push_back(level.coefficientFor(s) / c);
                if (!entering.valid() || lexLess(ratio, best)) {
                    best = std::move(ratio);
                    entering = s;
                }
            }
            // Nothing can raise this row, so the constraints contradict each other. The queue is
            // emptied so that a caller undoing its change starts with a fresh one.
            if (!entering.valid()) {
                infeasible.clear();
                return false;
            }
            pivot(leaving, entering);
        }
        return true;
    }

    static bool lexLess(const std::vector<double>& a, const std::vector<double>& b)
    {
        for (size_t i = 0; i < a.size(); ++i) {
            if (lsd::nearZero(a[i] - b[i]))
                continue;
            return a[i] < b[i];
        }
        return false;
    }

    // Handles a required row that has no direct subject. The artificial symbol is made basic at
    // the row's non-negative constant and then minimized; the constraint can hold only if it
    // reaches zero.
    bool addWithArtificialVariable(const lsd::Row& row)
    {
        lsd::Symbol art = newSymbol(lsd::SymbolKind::Slack);
        rows.emplace(art, row);
        artificial = std::make_unique<lsd::Row>(row);
        bool optimal = optimize({artificial.get()});
        bool success = optimal && lsd::nearZero(artificial->constant);
        artificial.reset();
        auto it = rows.find(art);
        if (it != rows.end()) {
            // The artificial symbol may still be basic, at about zero on success. It is pivoted
            // out against a slack or error symbol so that its row doesn't stay in the tableau.
            lsd::Row r = std::move(it->second);
            rows.erase(it);
            if (r.cells.empty())
                return success;
            lsd::Symbol entering;
            for (const auto& [s, c] : r.cells) {
                if (s.isPivotable()) {
                    entering = s;
                    break;
                }
            }
            if (!entering.valid())
                return false;
            r.solveFor(art, entering);
            substitute(entering, r);
            rows.emplace(entering, std::move(r));
        }
        // The artificial symbol is non-basic now and stands for zero, so its cells can be deleted
        // without changing a value.
        for (auto& [basic, r] : rows)
            r.cells.erase(art);
        objective.erase(art);
        return success;
    }

    // The row to pivot a non-basic marker into, so it can be removed: the
    // restricted row it limits most, else any row that holds it.
    lsd::Symbol markerLeavingRow(lsd::Symbol marker) const
    {
        // The least ratio among rows with a negative cell wins, then the least among those with a
        // positive cell, so the pivot keeps the other restricted rows non-negative. An
        // unrestricted row is the last resort. An invalid result means that no row holds the
        // marker.
        double r1 = std::numeric_limits<double>::max(), r2 = r1;
        lsd::Symbol first, second, third;
        for (const auto& [basic, r] : rows) {
            double c = r.coefficientFor(marker);
            if (c == 0)
                continue;
            if (!basic.isRestricted()) {
                third = basic;
            } else if (c < 0) {
                double ratio = -r.constant / c;
                if (ratio < r1) {
                    r1 = ratio;
                    first = basic;
                }
            } else {
                double ratio = r.constant / c;
                if (ratio < r2) {
                    r2 = ratio;
                    second = basic;
                }
            }
        }
        if (first.valid())
            return first;
        if (second.valid())
            return second;
        return third;
    }

    // Takes one unit of the error back out of its level. If the error is basic, the objective
    // holds its substituted row instead of the symbol, so that row is subtracted.
    void removeErrorEffects(lsd::Symbol error, double priority)
    {
        lsd::Row& level = objective.level(priority);
        auto it = rows.find(error);
        if (it != rows.end())
            level.insert(it->second, -1.0);
        else
            level.insert(error, -1.0);
    }

    // Shifts the marker by delta through every row that holds it. An error
    // marker counts in the objective as itself, not as its shifted self.
    void shiftMarker(lsd::Symbol marker, double delta, double priority)
    {
        if (marker.kind == lsd::SymbolKind::Error)
            objective.level(priority).add(-delta);
        // A basic marker appears only as its own row, and the shift moves it the opposite way: if
        // marker + delta equals the row, the marker equals the row minus delta.
        auto it = rows.find(marker);
        if (it != rows.end()) {
            if (it->second.add(-delta) < 0 && marker.isRestricted())
                infeasible.push_back(marker);
            return;
        }
        for (auto& [basic, r] : rows) {
            double c = r.coefficientFor(marker);
            if (c == 0)
                continue;
            if (r.add(delta * c) < 0 && basic.isRestricted())
                infeasible.push_back(basic);
        }
        objective.add(delta, marker);
    }
};

LayoutSolver::LayoutSolver() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because std::unique_ptr needs that to delete it.
LayoutSolver::~LayoutSolver() = default;

LayoutSolver::Variable LayoutSolver::newVariable()
{
    lsd::Symbol s = impl_->newSymbol(lsd::SymbolKind::External);
    impl_->variables.emplace(s.id, s);
    return s.id;
}

// A variable without a row is non-basic and reads as 0, as does an unknown one.
double LayoutSolver::value(Variable variable) const
{
    auto v = impl_->variables.find(variable);
    if (v == impl_->variables.end())
        return 0;
    auto r = impl_->rows.find(v->second);
    return r == impl_->rows.end() ? 0 : r->second.constant;
}

LayoutSolver::AddResult LayoutSolver::addConstraint(const Expression& expression, Relation relation,
                                                    double priority)
{
    Impl& d = *impl_;
    if (!lsd::allFinite(expression) || !std::isfinite(priority))
        return {Status::NonFinite, InvalidConstraint};
    // The lower bound keeps the priority positive, and anything above Required is treated as
    // Required.
    priority = std::clamp(priority, 1e-9, Required);
    lsd::Tag tag;
    tag.constant = expression.constant;
    tag.priority = priority;
    lsd::Row row = d.createRow(expression, relation, priority, tag);
    lsd::Symbol subject = Impl::chooseSubject(row, tag);
    bool ok = true;
    if (!subject.valid() && Impl::allDummies(row)) {
        // Dummies stand for zero, so the row reduces to "0 = constant": it is either already
        // implied by other required equalities or contradicts them.
        ok = lsd::nearZero(row.constant);
        // A redundant required equality: nothing to add, but its marker
        // stays known so removing it works.
    } else if (!subject.valid()) {
        ok = d.addWithArtificialVariable(row);
    } else {
        row.solveFor(subject);
        // Substitution has to come before the move, which hands the row's cells over to the map.
        d.substitute(subject, row);
        d.rows.emplace(subject, std::move(row));
    }
    if (!ok) {
        // Only a required row can fail: it has no error symbols, so taking
        // its marker back out restores the solver.
        ConstraintId id = d.nextConstraint++;
        // Registered only so that removeConstraint can find the tag; the caller never receives
        // this id.
        d.constraints.emplace(id, tag);
        removeConstraint(id);
        return {Status::Unsatisfiable, InvalidConstraint};
    }
    if (!d.optimizeObjective())
        return {Status::Unbounded, InvalidConstraint};
    ConstraintId id = d.nextConstraint++;
    d.constraints.emplace(id, tag);
    return {Status::Ok, id};
}

LayoutSolver::Status LayoutSolver::removeConstraint(ConstraintId id)
{
    Impl& d = *impl_;
    auto it = d.constraints.find(id);
    if (it == d.constraints.end())
        return Status::UnknownConstraint;
    lsd::Tag tag = it->second;
    d.constraints.erase(it);
    // The error effects are removed while the rows are still intact, because a basic error's share
    // of the objective is read from its row.
    if (tag.priority < Required) {
        if (tag.marker.kind == lsd::SymbolKind::Error)
            d.removeErrorEffects(tag.marker, tag.priority);
        if (tag.other.valid() && tag.other.kind == lsd::SymbolKind::Error)
            d.removeErrorEffects(tag.other, tag.priority);
    }
    auto row = d.rows.find(tag.marker);
    if (row != d.rows.end()) {
        d.rows.erase(row);
    } else {
        lsd::Symbol leaving = d.markerLeavingRow(tag.marker);
        if (leaving.valid()) {
            auto node = d.rows.extract(leaving);
            lsd::Row r = std::move(node.mapped());
            // Solving the row for the marker and substituting it removes the marker from all the
            // others. The row itself isn't put back, and with it the constraint's equation
            // disappears.
            r.solveFor(leaving, tag.marker);
            d.substitute(tag.marker, r);
        }
    }
    // The other error symbol may linger in rows with a zero effect on the
    // objective; it is never chosen again, so leave it.
    return d.optimizeObjective() ? Status::Ok : Status::Unbounded;
}

bool LayoutSolver::hasConstraint(ConstraintId id) const
{
    return impl_->constraints.count(id) != 0;
}

// The constant is the one in "expression + constant", so moving x - 10 <= 0 to a limit of 15 takes
// -15. The change is -5 with a marker coefficient of 1, and in x = 10 - slack the shift adds -5 *
// -1, giving x = 15 - slack.
LayoutSolver::Status LayoutSolver::setConstant(ConstraintId id, double constant)
{
    Impl& d = *impl_;
    auto it = d.constraints.find(id);
    if (it == d.constraints.end())
        return Status::UnknownConstraint;
    if (!std::isfinite(constant))
        return Status::NonFinite;
    lsd::Tag& tag = it->second;
    double change = constant - tag.constant;
    if (change == 0)
        return Status::Ok;
    d.shiftMarker(tag.marker, change / tag.markerCoefficient, tag.priority);
    if (d.dualOptimize()) {
        // Stored only after success, so a refused change leaves the recorded constant matching the
        // tableau.
        tag.constant = constant;
        return Status::Ok;
    }
    // Only required rows can run out of pivots: undo in the current tableau.
    d.shiftMarker(tag.marker, -change / tag.markerCoefficient, tag.priority);
    d.dualOptimize();
    return Status::Unsatisfiable;
}

double LayoutSolver::constantOf(ConstraintId id) const
{
    auto it = impl_->constraints.find(id);
    return it == impl_->constraints.end() ? 0 : it->second.constant;
}

LayoutSolver::Status LayoutSolver::addEditVariable(Variable variable, double priority)
{
    Impl& d = *impl_;
    if (!d.variables.count(variable))
        return Status::UnknownVariable;
    // A second call for the same variable keeps the existing edit and ignores the new priority.
    if (d.edits.count(variable))
        return Status::Ok;
    if (!std::isfinite(priority))
        return Status::NonFinite;
    // A priority below 1 is allowed for edits: it weighs less than any
    // constraint.
    priority = std::clamp(priority, 1e-9, Required - 1);
    // The edit starts as "variable == 0", which pulls the variable towards 0 until a value is
    // suggested.
    Expression e{{{variable, 1.0}}, 0};
    Impl& self = d;
    lsd::Tag tag;
    tag.constant = 0;
    tag.priority = priority;
    lsd::Row row = self.createRow(e, Relation::Equal, priority, tag);
    lsd::Symbol subject = Impl::chooseSubject(row, tag);
    if (subject.valid()) {
        row.solveFor(subject);
        self.substitute(subject, row);
        self.rows.emplace(subject, std::move(row));
    } else if (!self.addWithArtificialVariable(row)) {
        return Status::Unsatisfiable;
    }
    self.optimizeObjective();
    ConstraintId id = self.nextConstraint++;
    self.constraints.emplace(id, tag);
    d.edits.emplace(variable, lsd::Edit{id, 0});
    return Status::Ok;
}

LayoutSolver::Status LayoutSolver::removeEditVariable(Variable variable)
{
    auto it = impl_->edits.find(variable);
    if (it == impl_->edits.end())
        return Status::UnknownVariable;
    ConstraintId id = it->second.constraint;
    impl_->edits.erase(it);
    return removeConstraint(id);
}

bool LayoutSolver::hasEditVariable(Variable variable) const
{
    return impl_->edits.count(variable) != 0;
}

LayoutSolver::Status LayoutSolver::suggestValue(Variable variable, double value)
{
    auto it = impl_->edits.find(variable);
    if (it == impl_->edits.end())
        return Status::UnknownVariable;
    if (!std::isfinite(value))
        return Status::NonFinite;
    it->second.value = value;
    // The edit row is "variable - value == 0": its constant is -value.
    return setConstant(it->second.constraint, -value);
}

size_t LayoutSolver::constraintCount() const
{
    // Each edit owns one entry in constraints that the caller didn't add, so those are subtracted.
    return impl_->constraints.size() - impl_->edits.size();
}

double LayoutSolver::objectiveValue() const
{
    return impl_->objective.weighted();
}

} // namespace ns
