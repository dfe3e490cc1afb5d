/*
 * Checks constraint objects and a view's constraint list without a window or a solving pass. One
 * test builds constraints through the factory call and reads their terms back, one pins the
 * attribute numbers, and one adds and removes constraints on a view. No frame is looked at here.
 */
#include "ns/LayoutConstraint.h"
#include "ns/View.h"

#include <gtest/gtest.h>

namespace {

using ns::LayoutAttribute;

TEST(LayoutConstraintTest, KeepsItsTermsAndHoldsItemsWeakly)
{
    auto parent = ns::make<ns::View>();
    auto child = ns::make<ns::View>();
    auto c = ns::LayoutConstraint::constraintWithItem(child.get(), LayoutAttribute::Width,
                                                      ns::LayoutRelation::GreaterThanOrEqual, parent.get(),
                                                      LayoutAttribute::Width, 0.5, 10);
    EXPECT_EQ(c->firstItem(), child);
    EXPECT_EQ(c->secondItem(), parent);
    EXPECT_EQ(long(c->firstAttribute()), 7);
    EXPECT_EQ(c->relation(), ns::LayoutRelation::GreaterThanOrEqual);
    EXPECT_EQ(c->multiplier(), 0.5);
    EXPECT_EQ(c->constant(), 10);
    EXPECT_EQ(c->priority(), ns::LayoutPriorityRequired);
    EXPECT_FALSE(c->isActive());
    // Priorities are clamped to the range 1 to 1000: 5000 reads back as 1000, and 0 as 1.
    c->setPriority(5000);
    EXPECT_EQ(c->priority(), 1000);
    c->setPriority(0);
    EXPECT_EQ(c->priority(), 1);

    // This drops the test's only reference to the first view; had the constraint kept it alive,
    // firstItem() would not turn null.
    child.reset();
    EXPECT_EQ(c->firstItem(), nullptr);

    // With no second item the second attribute means nothing, so the Top passed here reads back as
    // NotAnAttribute.
    auto alone = ns::LayoutConstraint::constraintWithItem(parent.get(), LayoutAttribute::Height,
                                                          ns::LayoutRelation::Equal, nullptr, LayoutAttribute::Top, 1, 20);
    EXPECT_EQ(alone->secondItem(), nullptr);
    EXPECT_EQ(alone->secondAttribute(), LayoutAttribute::NotAnAttribute);
}

TEST(LayoutConstraintTest, AttributesHaveThePlatformNumbers)
{
    const std::pair<LayoutAttribute, long> table[] = {
        {LayoutAttribute::Left, 1},     {LayoutAttribute::Right, 2},    {LayoutAttribute::Top, 3},
        {LayoutAttribute::Bottom, 4},   {LayoutAttribute::Leading, 5},  {LayoutAttribute::Trailing, 6},
        {LayoutAttribute::Width, 7},    {LayoutAttribute::Height, 8},   {LayoutAttribute::CenterX, 9},
        {LayoutAttribute::CenterY, 10},
    };
    for (const auto& [attribute, number] : table)
        EXPECT_EQ(long(attribute), number);
}

TEST(LayoutConstraintTest, ViewsHoldAddedConstraintsOnceAndInOrder)
{
    auto view = ns::make<ns::View>();
    auto a = ns::LayoutConstraint::constraintWithItem(view.get(), LayoutAttribute::Top, ns::LayoutRelation::Equal,
                                                      nullptr, LayoutAttribute::NotAnAttribute, 1, 0);
    auto b = ns::LayoutConstraint::constraintWithItem(view.get(), LayoutAttribute::Left, ns::LayoutRelation::Equal,
                                                      nullptr, LayoutAttribute::NotAnAttribute, 1, 0);
    view->addConstraint(a);
    view->addConstraint(b);
    // The repeated add and the null one change nothing: four calls leave two entries, in the order
    // of first adding.
    view->addConstraint(a);
    view->addConstraint(nullptr);
    ASSERT_EQ(view->constraints().size(), 2u);
    EXPECT_EQ(view->constraints()[0], a);
    EXPECT_EQ(view->constraints()[1], b);
    EXPECT_TRUE(a->isActive());

    view->removeConstraint(a.get());
    ASSERT_EQ(view->constraints().size(), 1u);
    EXPECT_EQ(view->constraints()[0], b);
    EXPECT_FALSE(a->isActive());
    // Removing a constraint the view no longer holds leaves the list as it is.
    view->removeConstraint(a.get());
    EXPECT_EQ(view->constraints().size(), 1u);
}

} // namespace
