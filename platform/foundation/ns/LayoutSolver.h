#pragma once
// ns::LayoutSolver: an incremental linear constraint solver of the
// Cassowary kind (a simplex tableau kept feasible and optimal as constraints
// come and go). Pure arithmetic: it knows nothing of views.
//
// Constraints are linear expressions related to zero (expr == 0, expr <= 0,
// expr >= 0) with a priority from 1 to 1000. Priority 1000 is required:
// adding a required constraint that cannot hold with the others fails and
// leaves the solver as it was. Lower priorities are optional and strictly
// ordered: the solver first minimises the violations at the highest
// priority, then, without giving any of that back, those at the next, and so
// on; within one priority the violations add up. So one constraint at 251
// wins against any number at 250. Non-finite numbers are refused
// (Status::NonFinite) and leave the solver as it was.
//
// Incremental paths: changing a constraint's constant, and suggesting a
// value for an edit variable, re-optimise from the current tableau rather
// than from scratch; their cost follows the rows the change touches.
//
// A variable nothing determines reads 0; callers that want such variables
// kept where they were give them a weak edit variable (see addEditVariable).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ns {

class LayoutSolver {
public:
    using Variable = uint32_t;
    using ConstraintId = uint32_t;
    static constexpr ConstraintId InvalidConstraint = 0;
    static constexpr double Required = 1000;

    struct Term {
        Variable variable;
        double coefficient;
    };
    // sum(coefficient * variable) + constant.
    struct Expression {
        std::vector<Term> terms;
        double constant = 0;
    };
    enum class Relation { LessThanOrEqual, Equal, GreaterThanOrEqual };

    enum class Status {
        Ok,
        Unsatisfiable,    // a required constraint cannot hold with the others
        UnknownConstraint,
        UnknownVariable,
        Unbounded,        // internal fault: the objective has no lower bound
        NonFinite,        // a NaN or infinite coefficient, constant, value or priority: refused
    };
    struct AddResult {
        Status status = Status::Ok;
        ConstraintId id = InvalidConstraint;
    };

    LayoutSolver();
    ~LayoutSolver();
    LayoutSolver(const LayoutSolver&) = delete;
    LayoutSolver& operator=(const LayoutSolver&) = delete;

    // Variables -------------------------------------------------------------
    Variable newVariable();
    // The current value (0 for a variable the solver never saw).
    double value(Variable variable) const;

    // Constraints -----------------------------------------------------------
    // Adds `expression relation 0` at priority (at most 1000; priorities
    // below 1, which the platform does not give out, weigh less than any
    // that it does).
    AddResult addConstraint(const Expression& expression, Relation relation, double priority);
    Status removeConstraint(ConstraintId id);
    bool hasConstraint(ConstraintId id) const;
    // Replaces the constant of the expression the constraint was added with,
    // re-optimising incrementally. A required constraint that can no longer
    // hold keeps its old constant and the call answers Unsatisfiable.
    Status setConstant(ConstraintId id, double constant);
    double constantOf(ConstraintId id) const;

    // Edit variables: an optional "variable == value" whose value changes
    // often (suggestValue). Priority must be below Required.
    Status addEditVariable(Variable variable, double priority);
    Status removeEditVariable(Variable variable);
    bool hasEditVariable(Variable variable) const;
    Status suggestValue(Variable variable, double value);

    // Queries ------------------------------------------------------------------
    size_t constraintCount() const;
    // The weighted sum of the optional constraints' violations (0 when all
    // hold).
    double objectiveValue() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ns
