/*
 * Checks the typed pasteboard and named sounds against exact expected contents. The pasteboard
 * test works on the shared general instance, so it resets that first and measures change counts
 * from the value it starts with. The sound tests look a sound up by name, and the first clears the
 * shared log before it reads back what was recorded.
 */
#include "ns/Pasteboard.h"
#include "ns/Sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PasteboardTest, WritesAndReadsTypedDataAndCountsChanges)
{
    ns::Pasteboard::resetForTesting();
    auto& pb = ns::Pasteboard::general();
    int64_t start = pb.changeCount();
    EXPECT_EQ(pb.clearContents(), start + 1);
    EXPECT_FALSE(pb.stringForType().has_value());
    EXPECT_TRUE(pb.setString("hello"));
    EXPECT_TRUE(pb.setData({1, 2, 3}, ns::PasteboardTypePNG));
    EXPECT_FALSE(pb.setData({1}, ""));
    EXPECT_EQ(pb.stringForType(), "hello");
    EXPECT_EQ(pb.dataForType(ns::PasteboardTypePNG), (ns::Data{1, 2, 3}));
    EXPECT_EQ(pb.types(), (std::vector<std::string>{ns::PasteboardTypeString, ns::PasteboardTypePNG}));
    EXPECT_EQ(pb.availableTypeFromArray({ns::PasteboardTypeTIFF, ns::PasteboardTypePNG}), ns::PasteboardTypePNG);
    // The clear accounts for one change and the two accepted writes for the others, so the write
    // refused for its empty type adds none.
    EXPECT_EQ(pb.changeCount(), start + 3);

    pb.clearContents();
    EXPECT_TRUE(pb.writeURLs({"https://example.invalid/a", "file:///tmp/x.txt", ""}));
    // Each URL becomes an item of its own and the empty string is dropped, so three strings give
    // two items.
    ASSERT_EQ(pb.items().size(), 2u);
    EXPECT_EQ(pb.readURLs(), (std::vector<std::string>{"https://example.invalid/a", "file:///tmp/x.txt"}));
    EXPECT_TRUE(pb.items()[1].dataFor(ns::PasteboardTypeFileURL));
    // Named pasteboards are separate from the general one.
    EXPECT_TRUE(ns::Pasteboard::named(ns::PasteboardNameDrag).types().empty());
}

TEST(SoundTest, RecordsBeepsAndPlays)
{
    ns::SoundLog::clear();
    ns::beep();
    auto ring = ns::Sound::named("ring");
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->play());
    EXPECT_FALSE(ring->play());
    EXPECT_TRUE(ring->stop());
    EXPECT_FALSE(ring->stop());
    EXPECT_EQ(ns::Sound::named(""), nullptr);
    // The refused second play and second stop leave no entry.
    EXPECT_EQ(ns::SoundLog::entries(), (std::vector<std::string>{"beep", "play ring", "stop ring"}));
}

TEST(SoundTest, AVolumeOutsideZeroToOneOrNaNIsRefusedAndTheOldOneKept)
{
    auto ring = ns::Sound::named("ring");
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->setVolume(0.4));
    for (double bad : {std::nan(""), -0.5, 1.01, std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(ring->setVolume(bad)) << bad;
    EXPECT_DOUBLE_EQ(ring->volume(), 0.4);
    EXPECT_TRUE(ring->setVolume(0.0));
    EXPECT_TRUE(ring->setVolume(1.0));
}

} // namespace
