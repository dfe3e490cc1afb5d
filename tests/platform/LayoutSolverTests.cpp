/*
 * Checks a constraint solver through its public calls: variables are made, linear constraints with
 * a relation and a priority are added over them, and the solved values are read back. Fixed tables
 * cover known solutions, strict ranking of priorities, refusal of non-finite numbers, edit
 * variables and later changes of constants. A last test compares a solver changed step by step
 * with one rebuilt from the same data. The expected numbers follow from one convention, that an
 * expression is compared with zero, so a constant of -10 on x stands for x = 10. Each case builds
 * its own solver, so state does not leak from one to the next.
 */
#include "ns/LayoutSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using ns::LayoutSolver;
using Relation = LayoutSolver::Relation;
using Status = LayoutSolver::Status;

constexpr double Req = LayoutSolver::Required;

// One constraint of a case over the variables a, b, c (indexes 0..2):
// ca*a + cb*b + cc*c + k  relation  0.
struct Row {
    // k is on the left of the relation, so it carries the opposite sign of the bound: {1, 0, 0,
    // -10, GE} reads a - 10 >= 0, which is a >= 10.
    double ca, cb, cc, k;
    Relation relation;
    double priority;
    // Last with a default, so that a row names a status only when it is to be refused.
    Status expected = Status::Ok;
};

// Rows are added in order, which decides which one of a conflicting pair is refused. The doubles
// a, b and c are the values expected once the last row is in.
struct Case {
    const char* name;
    std::vector<Row> rows;
    double a, b, c;
};

// Passes all three terms even where a coefficient is 0, so the table also exercises expressions
// with zero terms. v must hold at least three variables.
LayoutSolver::Expression expressionOf(const Row& r, const std::vector<LayoutSolver::Variable>& v)
{
    return {{{v[0], r.ca}, {v[1], r.cb}, {v[2], r.cc}}, r.k};
}

const Relation EQ = Relation::Equal;
const Relation LE = Relation::LessThanOrEqual;
const Relation GE = Relation::GreaterThanOrEqual;
const Status Unsat = Status::Unsatisfiable;

TEST(LayoutSolverTest, SmallSystemsHaveTheirKnownSolutions)
{
    // Two cases worth tracing. In the chain pushed against its maximum, c <= 100 forces b <= 90
    // and a <= 80, so the wish for a = 95 stops at 80, and the minimum gaps of 10 then leave only
    // 90 and 100 for the others. In the ambiguous sum, a + b = 10 has endless solutions, and the
    // expected 10 and 0 fix which one is reported.
    const Case cases[] = {
        {"one required equality", {{1, 0, 0, -10, EQ, Req}}, 10, 0, 0},
        {"equalities chained", {{1, 0, 0, -5, EQ, Req}, {1, 1, 0, -20, EQ, Req}, {0, -2, 1, 0, EQ, Req}}, 5, 15, 30},
        {"multiplier and constant (b = 0.5 a + 10)", {{1, 0, 0, -200, EQ, Req}, {-0.5, 1, 0, -10, EQ, Req}}, 200, 110, 0},
        {"required minimum beats an optional wish", {{1, 0, 0, -10, GE, Req}, {1, 0, 0, 0, EQ, 250}}, 10, 0, 0},
        {"required maximum beats an optional wish", {{1, 0, 0, -5, LE, Req}, {1, 0, 0, -10, EQ, 500}}, 5, 0, 0},
        {"higher priority wins a conflict", {{1, 0, 0, -20, EQ, 250}, {1, 0, 0, -10, EQ, 750}}, 10, 0, 0},
        {"optional inequality holds when it can", {{1, 0, 0, -30, GE, 500}, {1, 0, 0, -20, EQ, 250}}, 30, 0, 0},
        {"inequality chain with weak ends",
         {{1, 0, 0, 0, GE, Req},
          {-1, 1, 0, -10, GE, Req},
          {0, -1, 1, -10, GE, Req},
          {0, 0, 1, -100, LE, Req},
          {1, 0, 0, -50, EQ, 500},
          {0, 0, 1, 0, EQ, 250}},
         50, 60, 70},
        {"chain pushed against its maximum",
         {{1, 0, 0, 0, GE, Req},
          {-1, 1, 0, -10, GE, Req},
          {0, -1, 1, -10, GE, Req},
          {0, 0, 1, -100, LE, Req},
          {1, 0, 0, -95, EQ, 500}},
         80, 90, 100},
        {"redundant required equality is accepted", {{1, 0, 0, -10, EQ, Req}, {2, 0, 0, -20, EQ, Req}}, 10, 0, 0},
        {"conflicting required equality is refused",
         {{1, 0, 0, -10, EQ, Req}, {1, 0, 0, -20, EQ, Req, Unsat}, {0, 1, 0, -1, EQ, Req}},
         10, 1, 0},
        {"empty range is refused", {{1, 0, 0, -10, GE, Req}, {1, 0, 0, -5, LE, Req, Unsat}}, 10, 0, 0},
        {"refused through a chain", {{1, -1, 0, 0, EQ, Req}, {0, 1, -1, 0, EQ, Req}, {1, 0, 0, -3, EQ, Req},
                                     {0, 0, 1, -4, EQ, Req, Unsat}}, 3, 3, 3},
        {"ambiguous sum: undetermined variables read 0", {{1, 1, 0, -10, EQ, Req}}, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutSolver solver;
        std::vector<LayoutSolver::Variable> v{solver.newVariable(), solver.newVariable(), solver.newVariable()};
        size_t kept = 0;
        for (const Row& r : c.rows) {
            // A refused row does not end the case. After a = 20 is turned down against a = 10, the
            // next row still has to set b to 1, which shows that the refusal left the solver
            // usable.
            auto result = solver.addConstraint(expressionOf(r, v), r.relation, r.priority);
            EXPECT_EQ(result.status, r.expected);
            EXPECT_EQ(result.id != LayoutSolver::InvalidConstraint, r.expected == Status::Ok);
            // Adds 1 for an accepted row and 0 for a refused one, so the count below proves that
            // refused constraints are not kept.
            kept += result.status == Status::Ok;
        }
        EXPECT_EQ(solver.constraintCount(), kept);
        EXPECT_NEAR(solver.value(v[0]), c.a, 1e-6);
        EXPECT_NEAR(solver.value(v[1]), c.b, 1e-6);
        EXPECT_NEAR(solver.value(v[2]), c.c, 1e-6);
    }
}

TEST(LayoutSolverTest, AHigherPriorityIsNeverTradedForAnyNumberOfLowerOnes)
{
    struct Pull {
        const char* name;
        int weakCount;
        double weakPriority;
        double strongPriority;
    };
    // In each entry the weak priorities add up to more than the strong one: 2 * 250 = 500 against
    // 251, 200 * 1 against 2, and 50 * 749.5 = 37475 against 749.75. A solver that merely summed
    // priorities as weights would leave x at 0 and fail.
    const Pull pulls[] = {
        {"two at 250 against one at 251", 2, 250, 251},
        {"two hundred at 1 against one at 2", 200, 1, 2},
        {"fractional priorities", 50, 749.5, 749.75},
    };
    for (const Pull& p : pulls) {
        SCOPED_TRACE(p.name);
        LayoutSolver solver;
        auto x = solver.newVariable();
        // The weak constraints all want x = 0 and the strong one wants x = 10, so x shows directly
        // which side won.
        std::vector<LayoutSolver::ConstraintId> weak;
        for (int i = 0; i < p.weakCount; ++i)
            weak.push_back(solver.addConstraint({{{x, 1}}, 0}, EQ, p.weakPriority).id);
        auto strong = solver.addConstraint({{{x, 1}}, -10}, EQ, p.strongPriority);
        ASSERT_EQ(strong.status, Status::Ok);
        EXPECT_NEAR(solver.value(x), 10, 1e-9);
        // Incrementally too: moving the strong one's constant moves x with it.
        ASSERT_EQ(solver.setConstant(strong.id, -40), Status::Ok);
        EXPECT_NEAR(solver.value(x), 40, 1e-9);
        // Once it is gone the weak ones have their way.
        ASSERT_EQ(solver.removeConstraint(strong.id), Status::Ok);
        EXPECT_NEAR(solver.value(x), 0, 1e-9);
    }

    // Across variables: a chain's stronger wish holds even though two
    // weaker wishes on the other end would together be violated less.
    LayoutSolver solver;
    auto a = solver.newVariable(), b = solver.newVariable();
    solver.addConstraint({{{b, 1}, {a, -1}}, -100}, EQ, Req);  // b = a + 100
    // As plain weights, a = 0 would cost 251 * 50 = 12550 and a = 50 would cost 2 * 250 * 50 =
    // 25000, so the sum favours a = 0. The ranking has to choose a = 50 all the same, and the
    // required link then puts b at 150.
    solver.addConstraint({{{b, 1}}, -100}, EQ, 250);           // b wants 100 (a at 0)
    solver.addConstraint({{{b, 1}}, -100}, EQ, 250);
    solver.addConstraint({{{a, 1}}, -50}, EQ, 251);             // a wants 50
    EXPECT_NEAR(solver.value(a), 50, 1e-9);
    EXPECT_NEAR(solver.value(b), 150, 1e-9);
}

TEST(LayoutSolverTest, NonFiniteNumbersAreRefusedAndLeaveTheSolverAsItWas)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    LayoutSolver solver;
    auto x = solver.newVariable();
    // This constraint holds x at 10 through all the refused calls, so a bad number that leaked
    // into the solver's state would show in the value, the constant or the count at the end.
    auto base = solver.addConstraint({{{x, 1}}, -10}, EQ, 500);
    ASSERT_EQ(base.status, Status::Ok);
    // Gives suggestValue a variable it may act on, so that the refusal further down is due to the
    // infinite number and not to an unknown variable.
    ASSERT_EQ(solver.addEditVariable(x, 1), Status::Ok);
    struct Bad {
        const char* name;
        LayoutSolver::Expression e;
        double priority;
    };
    const Bad bad[] = {
        {"NaN constant", {{{x, 1}}, nan}, Req},
        {"infinite constant", {{{x, 1}}, -inf}, 250},
        {"NaN coefficient", {{{x, nan}}, 0}, Req},
        {"infinite coefficient", {{{x, inf}}, 0}, 250},
        {"NaN priority", {{{x, 1}}, 0}, nan},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        auto r = solver.addConstraint(b.e, EQ, b.priority);
        EXPECT_EQ(r.status, Status::NonFinite);
        EXPECT_EQ(r.id, LayoutSolver::InvalidConstraint);
    }
    EXPECT_EQ(solver.setConstant(base.id, nan), Status::NonFinite);
    EXPECT_EQ(solver.setConstant(base.id, inf), Status::NonFinite);
    EXPECT_EQ(solver.suggestValue(x, -inf), Status::NonFinite);
    EXPECT_EQ(solver.addEditVariable(solver.newVariable(), nan), Status::NonFinite);
    // The edit on x was accepted, yet the count is 1: edit variables are not counted as
    // constraints.
    EXPECT_EQ(solver.constraintCount(), 1u);
    EXPECT_EQ(solver.constantOf(base.id), -10);
    EXPECT_NEAR(solver.value(x), 10, 1e-9);
}

TEST(LayoutSolverTest, WeakEditVariablesSettleAnAmbiguousSystemWhereItWas)
{
    LayoutSolver solver;
    auto a = solver.newVariable(), b = solver.newVariable();
    // Both edits share one low priority, so neither variable is preferred once the sum below makes
    // them compete.
    for (auto v : {a, b})
        ASSERT_EQ(solver.addEditVariable(v, 0.1), Status::Ok);
    ASSERT_EQ(solver.suggestValue(a, 3), Status::Ok);
    ASSERT_EQ(solver.suggestValue(b, 4), Status::Ok);
    EXPECT_NEAR(solver.value(a), 3, 1e-9);
    auto sum = solver.addConstraint({{{a, 1}, {b, 1}}, -10}, Relation::Equal, Req);
    ASSERT_EQ(sum.status, Status::Ok);
    // Both cannot stay: the result is one of the two, and the same each time.
    double first = solver.value(a);
    EXPECT_NEAR(solver.value(a) + solver.value(b), 10, 1e-9);
    // With a + b = 10, keeping a = 3 moves b from 4 to 7, and keeping b = 4 moves a from 3 to 6.
    // Each choice moves one variable by 3, hence a tie, and a split such as 4.5 and 5.5 is not
    // accepted.
    EXPECT_TRUE(std::abs(first - 3) < 1e-9 || std::abs(first - 6) < 1e-9);
    LayoutSolver again;
    auto a2 = again.newVariable(), b2 = again.newVariable();
    for (auto v : {a2, b2})
        again.addEditVariable(v, 0.1);
    again.suggestValue(a2, 3);
    again.suggestValue(b2, 4);
    again.addConstraint({{{a2, 1}, {b2, 1}}, -10}, Relation::Equal, Req);
    // Compared exactly, without a tolerance: the same calls in the same order must break the tie
    // the same way, down to the last bit.
    EXPECT_EQ(again.value(a2), first);

    // An edit stronger than the required sum cannot be; a stronger optional
    // edit moves the other variable.
    ASSERT_EQ(solver.removeEditVariable(a), Status::Ok);
    // The strength belongs to the edit, so a is taken out and added again to go from 0.1 to 500.
    // Its wish for 8 then outranks b's wish for 4, and the required sum leaves 2 for b.
    ASSERT_EQ(solver.addEditVariable(a, 500), Status::Ok);
    ASSERT_EQ(solver.suggestValue(a, 8), Status::Ok);
    EXPECT_NEAR(solver.value(a), 8, 1e-9);
    EXPECT_NEAR(solver.value(b), 2, 1e-9);
    // A variable that exists but was not made an edit variable cannot take a suggestion.
    EXPECT_EQ(solver.suggestValue(solver.newVariable(), 1), Status::UnknownVariable);
}

TEST(LayoutSolverTest, ConstantChangesAndRemovalsGiveWhatAFreshSolveGives)
{
    // A row of three boxes: a (left), b (gap then width), c = right edge.
    LayoutSolver solver;
    auto a = solver.newVariable(), b = solver.newVariable(), c = solver.newVariable();
    auto left = solver.addConstraint({{{a, 1}}, -10}, Relation::Equal, Req);
    auto gap = solver.addConstraint({{{b, 1}, {a, -1}}, -20}, Relation::GreaterThanOrEqual, Req);
    auto width = solver.addConstraint({{{c, 1}, {b, -1}}, -30}, Relation::Equal, 750);
    auto limit = solver.addConstraint({{{c, 1}}, -100}, Relation::LessThanOrEqual, Req);
    auto tight = solver.addConstraint({{{b, 1}, {a, -1}}, -20}, Relation::Equal, 250);
    auto ordered = solver.addConstraint({{{c, 1}, {b, -1}}, 0}, Relation::GreaterThanOrEqual, Req);
    for (auto r : {left, gap, width, limit, tight, ordered})
        ASSERT_EQ(r.status, Status::Ok);
    // a = 10, the optional gap settles b at its minimum of 30, and the width adds 30, so c = 60.
    EXPECT_NEAR(solver.value(c), 60, 1e-9);

    struct Step {
        const char* name;
        LayoutSolver::ConstraintId id;
        double constant;
        Status status;
        double a, b, c;
    };
    // The steps build on each other, so their order matters. The second asks for c = 60 + 80 = 140
    // and is cut to 100, and raising the limit to 200 gives the 140 back. A left edge at 190 would
    // need b >= 210 and c >= b, beyond 200, so it is refused and the values stay.
    const Step steps[] = {
        {"move the left edge", left.id, -40, Status::Ok, 40, 60, 90},
        {"widen: the limit cuts the optional width", width.id, -80, Status::Ok, 40, 60, 100},
        {"the limit grows", limit.id, -200, Status::Ok, 40, 60, 140},
        {"a required left edge beyond the limit is refused", left.id, -190, Unsat, 40, 60, 140},
        {"the gap's minimum pushes past the optional gap", gap.id, -50, Status::Ok, 40, 90, 170},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(solver.setConstant(s.id, s.constant), s.status);
        EXPECT_NEAR(solver.value(a), s.a, 1e-9);
        EXPECT_NEAR(solver.value(b), s.b, 1e-9);
        EXPECT_NEAR(solver.value(c), s.c, 1e-9);
    }
    // The refused step must also leave the stored constant at its last accepted value, not at
    // -190.
    EXPECT_EQ(solver.constantOf(left.id), -40);

    // Without the minimum of 50 only the optional gap of 20 is left, so b returns from 90 to 60,
    // and c follows at 60 + 80 = 140.
    ASSERT_EQ(solver.removeConstraint(gap.id), Status::Ok);
    EXPECT_NEAR(solver.value(b), 60, 1e-9);
    EXPECT_NEAR(solver.value(c), 140, 1e-9);
    EXPECT_EQ(solver.removeConstraint(gap.id), Status::UnknownConstraint);
    EXPECT_EQ(solver.setConstant(gap.id, 0), Status::UnknownConstraint);
    EXPECT_FALSE(solver.hasConstraint(gap.id));
}

// Random layouts of boxes on a line, changed one constant at a time: the
// incremental answer must be as good as that of a solver built from scratch
// with the same constants (equal optimal objectives; ties between equal
// weights may pick different points).
TEST(LayoutSolverTest, IncrementalChangesMatchFreshSolvesOnRandomSystems)
{
    // Stands for first - second + constant, or first + constant alone, compared with 0. Keeping
    // the plan apart from any solver lets the same system be built again with changed constants.
    struct Planned {
        int first, second;  // second < 0: no second variable
        double constant;
        Relation relation;
        double priority;
    };
    // A fixed seed makes the rounds repeat, so a failing round number can be run again.
    std::mt19937 random(7);
    const Relation relations[] = {Relation::Equal, Relation::LessThanOrEqual, Relation::GreaterThanOrEqual};
    const double priorities[] = {750, 500, 250, 50};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int n = 5;
        std::vector<Planned> planned;
        // Gives every variable a weak wish of its own, with priorities 1 to 5, so none is left
        // without a pull. The conversion to double comes before the minus sign because negating
        // the generator's unsigned result would wrap around.
        for (int i = 0; i < n; ++i)
            planned.push_back({i, -1, -double(random() % 200), Relation::Equal, 1 + double(i)});
        for (int i = 0; i < 8; ++i) {
            int x = int(random() % n), y = int(random() % n);
            // A pair of the same variable would cancel to 0 and constrain nothing, so it is
            // skipped. A round therefore has between 5 and 13 constraints.
            if (x == y)
                continue;
            planned.push_back({x, y, -double(random() % 60), relations[random() % 3], priorities[random() % 4]});
        }
        // Adds in the order of the plan, so ids[i] belongs to planned[i]. The changes below rely
        // on that when they use one index for both.
        auto build = [&](LayoutSolver& s, std::vector<LayoutSolver::Variable>& vars,
                         std::vector<LayoutSolver::ConstraintId>& ids) {
            for (int i = 0; i < n; ++i)
                vars.push_back(s.newVariable());
            for (const Planned& p : planned) {
                LayoutSolver::Expression e{{{vars[size_t(p.first)], 1}}, p.constant};
                if (p.second >= 0)
                    e.terms.push_back({vars[size_t(p.second)], -1});
                ids.push_back(s.addConstraint(e, p.relation, p.priority).id);
            }
        };
        LayoutSolver incremental;
        std::vector<LayoutSolver::Variable> vars;
        std::vector<LayoutSolver::ConstraintId> ids;
        build(incremental, vars, ids);
        for (int change = 0; change < 6; ++change) {
            size_t which = random() % planned.size();
            ASSERT_NE(ids[which], LayoutSolver::InvalidConstraint);
            double constant = -double(random() % 200);
            ASSERT_EQ(incremental.setConstant(ids[which], constant), Status::Ok);
            // The plan must take the new constant before the fresh solver is built, or the two
            // would solve different systems. The incremental solver lives through all six changes,
            // so an error in one would carry into the next comparisons.
            planned[which].constant = constant;
            LayoutSolver fresh;
            std::vector<LayoutSolver::Variable> freshVars;
            std::vector<LayoutSolver::ConstraintId> freshIds;
            build(fresh, freshVars, freshIds);
            // The tolerance grows with the objective, 0.005 for an objective of 5000, and does not
            // fall below 1e-6 when the objective is near 0.
            EXPECT_NEAR(incremental.objectiveValue(), fresh.objectiveValue(),
                        1e-6 * std::max(1.0, std::abs(fresh.objectiveValue())));
        }
    }
}

} // namespace
