/*
 * Exercises a registry that maps names to value transformers, along with the transformers it
 * starts with and the pass-through base class. A custom centimetre-to-inch transformer is
 * registered, fetched by name, run in both directions and removed by registering null. The
 * registry outlives a single test, so the fixture resets it after each one.
 */
#include "ns/ValueTransformer.h"

#include <gtest/gtest.h>

namespace {

// Centimetres shown as inches, and back.
class InchesTransformer : public ns::ValueTransformer {
public:
    std::string transformedValueClass() const override { return "NSNumber"; }
    bool allowsReverseTransformation() const override { return true; }
    ns::Value transformedValue(const ns::Value& value) const override { return ns::Value(value.toDouble() / 2.54); }
    ns::Value reverseTransformedValue(const ns::Value& value) const override
    {
        return ns::Value(value.toDouble() * 2.54);
    }
};

struct ValueTransformerTest : ::testing::Test {
    // Without this, a name added or removed in one test would still be so in the next one run in
    // the same process.
    void TearDown() override { ns::ValueTransformer::resetForTesting(); }
};

TEST_F(ValueTransformerTest, TheRegistryFindsTransformersByNameAndForgetsOnNull)
{
    EXPECT_EQ(ns::ValueTransformer::valueTransformerForName("Inches"), nullptr);
    auto inches = ns::make<InchesTransformer>();
    ns::ValueTransformer::setValueTransformer(inches, "Inches");
    EXPECT_EQ(ns::ValueTransformer::valueTransformerForName("Inches"), inches);
    // The comparison is exact and ordered: names come back ascending, with the three built-in ones
    // beside the one just added.
    EXPECT_EQ(ns::ValueTransformer::valueTransformerNames(),
              (std::vector<std::string>{"Inches", "NSIsNil", "NSIsNotNil", "NSNegateBoolean"}));
    auto found = ns::ValueTransformer::valueTransformerForName("Inches");
    EXPECT_DOUBLE_EQ(found->transformedValue(ns::Value(25.4)).toDouble(), 10);
    EXPECT_DOUBLE_EQ(found->reverseTransformedValue(ns::Value(10.0)).toDouble(), 25.4);
    ns::ValueTransformer::setValueTransformer(nullptr, "Inches");
    EXPECT_EQ(ns::ValueTransformer::valueTransformerForName("Inches"), nullptr);
}

TEST_F(ValueTransformerTest, ThePlatformsOwnTransformersAndTheBaseClassReverse)
{
    struct Case {
        const char* name;
        ns::Value in;
        ns::Value out;
        // A nil here is compared like any other value, so a refused reverse needs no separate
        // branch in the loop.
        ns::Value reversed;  // nil: the reverse is refused
    };
    // Nil counts as false when negated, giving true, and reversing that true gives false. The
    // round trip therefore does not bring the nil back.
    const Case cases[] = {
        {ns::NegateBooleanTransformerName, ns::Value(true), ns::Value(false), ns::Value(true)},
        {ns::NegateBooleanTransformerName, ns::Value(), ns::Value(true), ns::Value(false)},
        {ns::IsNilTransformerName, ns::Value(), ns::Value(true), ns::Value()},
        {ns::IsNilTransformerName, ns::Value("x"), ns::Value(false), ns::Value()},
        {ns::IsNotNilTransformerName, ns::Value("x"), ns::Value(true), ns::Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto transformer = ns::ValueTransformer::valueTransformerForName(c.name);
        // A fatal check, since the next lines dereference the pointer.
        ASSERT_NE(transformer, nullptr);
        EXPECT_EQ(transformer->transformedValue(c.in), c.out);
        // The reverse is fed the expected output rather than the original input.
        EXPECT_EQ(transformer->reverseTransformedValue(c.out), c.reversed);
    }
    // The base class passes values through and refuses to go back.
    auto plain = ns::make<ns::ValueTransformer>();
    EXPECT_EQ(plain->transformedValue(ns::Value("same")), ns::Value("same"));
    EXPECT_FALSE(plain->allowsReverseTransformation());
    EXPECT_TRUE(plain->reverseTransformedValue(ns::Value("same")).isNil());
    // A removed platform transformer comes back with the reset.
    ns::ValueTransformer::setValueTransformer(nullptr, ns::IsNilTransformerName);
    // Null removes a built-in name just as it removes a custom one, until the reset registers it
    // again.
    EXPECT_EQ(ns::ValueTransformer::valueTransformerForName(ns::IsNilTransformerName), nullptr);
    ns::ValueTransformer::resetForTesting();
    EXPECT_NE(ns::ValueTransformer::valueTransformerForName(ns::IsNilTransformerName), nullptr);
}

} // namespace
