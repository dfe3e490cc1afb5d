// Nibs as registered builders: instantiating runs the builder with the owner.
#include "ns/Nib.h"
#include "ns/Object.h"

#include <gtest/gtest.h>

namespace {

class NibTestOwner : public ns::Object {
public:
    int built = 0;
};

TEST(NibTest, InstantiatingRunsTheRegisteredBuilderWithTheOwner)
{
    auto owner = ns::make<NibTestOwner>();
    EXPECT_FALSE(ns::Nib::instantiateNibWithName("Panel", *owner));
    ns::Nib::registerNib("Panel", [](ns::Object& o) { ++static_cast<NibTestOwner&>(o).built; });
    EXPECT_TRUE(ns::Nib::hasNib("Panel"));
    EXPECT_TRUE(ns::Nib::instantiateNibWithName("Panel", *owner));
    EXPECT_TRUE(ns::Nib::instantiateNibWithName("Panel", *owner));
    EXPECT_EQ(owner->built, 2);
    // An empty builder removes the nib.
    ns::Nib::registerNib("Panel", nullptr);
    EXPECT_FALSE(ns::Nib::hasNib("Panel"));
    EXPECT_FALSE(ns::Nib::instantiateNibWithName("Panel", *owner));
    EXPECT_EQ(owner->built, 2);
}

} // namespace
