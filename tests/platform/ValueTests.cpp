/*
 * Checks how a value that can hold nil, numbers, strings, arrays, dictionaries or objects
 * compares, converts and copies, and how objects are owned and called by action name. Numbers go
 * first, then conversions to bool, integer and text, then writes through copies. Object tests use
 * a small class whose equality rests on its id, so two separate instances can match. Each test
 * builds its own values and shares nothing with the others.
 */
#include "ns/Value.h"

#include <gtest/gtest.h>

namespace {

class Thing : public ns::Object {
public:
    explicit Thing(int id) : id(id) {}
    bool isEqual(const ns::Object* other) const override
    {
        // The cast gives null both for a null argument and for an object of another class, so
        // either one compares unequal before any id is read.
        auto t = dynamic_cast<const Thing*>(other);
        return t && t->id == id;
    }
    int id;
};

TEST(ValueTest, NumbersCompareByValueAcrossRepresentations)
{
    EXPECT_EQ(ns::Value(1), ns::Value(1u));
    EXPECT_EQ(ns::Value(1), ns::Value(1.0));
    EXPECT_EQ(ns::Value(true), ns::Value(1));
    // Converted to unsigned, -1 has the same bits as UINT64_MAX, so the comparison has to take the
    // sign into account.
    EXPECT_NE(ns::Value(-1), ns::Value(uint64_t(UINT64_MAX)));
    EXPECT_EQ(ns::Value(uint64_t(UINT64_MAX)), ns::Value(uint64_t(UINT64_MAX)));
    EXPECT_NE(ns::Value(1), ns::Value("1"));
    EXPECT_EQ(ns::Value(), ns::Value(nullptr));
}

TEST(ValueTest, ConversionsFollowTheFrameworkRules)
{
    struct Case {
        ns::Value value;
        bool asBool;
        int64_t asInt;
        std::string asString;
    };
    // Bool and integer are judged separately for strings: "YES" is true yet gives 0. Text is read
    // as a leading number, so "  12abc" gives 12, and twenty nines stop at INT64_MAX.
    const Case cases[] = {
        {ns::Value(), false, 0, ""},
        {ns::Value(0), false, 0, "0"},
        {ns::Value(7), true, 7, "7"},
        {ns::Value(2.5), true, 2, "2.5"},
        {ns::Value(true), true, 1, "1"},
        {ns::Value("YES"), true, 0, "YES"},
        {ns::Value("true"), true, 0, "true"},
        {ns::Value("  12abc"), true, 12, "  12abc"},
        {ns::Value("0"), false, 0, "0"},
        {ns::Value("007"), true, 7, "007"},
        {ns::Value("-3"), true, -3, "-3"},
        {ns::Value("no"), false, 0, "no"},
        {ns::Value("99999999999999999999"), true, INT64_MAX, "99999999999999999999"},
        {ns::Value(ns::Array{1, 2}), false, 0, "(1, 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.description());
        EXPECT_EQ(c.value.toBool(), c.asBool);
        EXPECT_EQ(c.value.toInt64(), c.asInt);
        EXPECT_EQ(c.value.toString(), c.asString);
    }
    EXPECT_DOUBLE_EQ(ns::Value("3.25 px").toDouble(), 3.25);
    // 1e300 is far outside the range of int64_t, where a plain cast would be undefined behaviour,
    // so the result is clamped.
    EXPECT_EQ(ns::Value(1e300).toInt64(), INT64_MAX);
}

TEST(ValueTest, DictionariesAndArraysAreCopiedOnWrite)
{
    ns::Value a;
    a.set("k", 1);
    ns::Value b = a;
    b.set("k", 2);
    EXPECT_EQ(a["k"].toInt64(), 1);
    EXPECT_EQ(b["k"].toInt64(), 2);
    EXPECT_TRUE(a["missing"].isNil());
    // A lookup in something that is no dictionary gives nil, as a missing key does.
    EXPECT_TRUE(ns::Value(5)["k"].isNil());

    ns::Value list;
    list.append("x");
    ns::Value copy = list;
    copy.append("y");
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(copy.count(), 2u);
    EXPECT_TRUE(copy.at(5).isNil());
}

TEST(ValueTest, ObjectsCompareWithIsEqual)
{
    auto a = ns::make<Thing>(1);
    auto b = ns::make<Thing>(1);
    auto c = ns::make<Thing>(2);
    EXPECT_EQ(ns::Value(a), ns::Value(b));
    EXPECT_NE(ns::Value(a), ns::Value(c));
    EXPECT_EQ(ns::Value(a).objectAs<Thing>()->id, 1);
    EXPECT_TRUE(ns::Value(ns::Ref<Thing>()).isNil());
}

TEST(ObjectTest, RefOfFindsTheOwnerAndActionsRunByName)
{
    class Target : public ns::Object {
    public:
        void init()
        {
            // The action captures a bare this. A strong reference here would make the object own
            // itself, and the weak reference below would not expire.
            registerAction("doThing:", [this](const ns::Value& v) { got = v.toInt64(); });
        }
        int64_t got = 0;
    };
    auto t = ns::make<Target>();
    t->init();
    EXPECT_EQ(ns::refOf(t.get()), t);
    EXPECT_TRUE(t->respondsTo("doThing:"));
    EXPECT_FALSE(t->respondsTo("other"));
    EXPECT_TRUE(t->perform("doThing:", 42));
    EXPECT_EQ(t->got, 42);
    EXPECT_FALSE(t->perform("other"));

    ns::Weak<Target> weak = t;
    t.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ns::refOf<Target>(nullptr), nullptr);
}

} // namespace
