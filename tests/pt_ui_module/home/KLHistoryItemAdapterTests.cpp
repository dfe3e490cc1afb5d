// The meeting history adapters over the simulated core's history entries:
// every slot they read, the participants with their preset type, the
// recording locations as the lists use them, and the answers without an
// entry.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "home/KLHistoryItemAdapter.h"
#include "home/KXMeetingListHelper.h"
#include "frame/KXLoader.h"

#include "simcore/SimMeetingItem.h"

#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

class KLHistoryItemAdapterTest : public MeetingTest {};

TEST_F(KLHistoryItemAdapterTest, EverySlotOfTheEntryIsRead)
{
    // Lives on the stack and is only pointed to by the adapter, so it has to outlast the adapter's
    // last read.
    simcore::SimMeetingHistory entry;
    entry.type = 3;
    entry.meetingNumber = 81000000071;
    entry.topic = "Standup";
    entry.joinedTime = 1767600000;
    entry.durationInMinutes = 25;
    entry.historyID = 71;
    entry.cmr = true;
    entry.recordingPath = "https://kelo.example/rec/a%20b";
    // Ann has every field filled and Bob has a name alone, with type 0, to show both the values
    // and what takes their place.
    entry.participants = {{"Ann", "/avatars/ann.png", "sns-1", 7, "dev-1"}, {"Bob", "", "", 0, ""}};
    auto adapter = ns::make<KLHistoryItemAdapter>();
    adapter->initWithHistoryItem(&entry);

    EXPECT_EQ(adapter->getHistoryItem(), &entry);
    EXPECT_EQ(adapter->getType(), 3);
    EXPECT_EQ(adapter->getMeetingNumber(), 81000000071);
    EXPECT_EQ(adapter->getMeetingTopic(), std::optional<std::string>("Standup"));
    // Fatal, since the next line dereferences the optional.
    ASSERT_TRUE(adapter->getJoinedTime().has_value());
    EXPECT_EQ(adapter->getJoinedTime()->timeIntervalSince1970(), 1767600000);
    EXPECT_EQ(adapter->getDurationInMinutes(), 25u);
    EXPECT_EQ(adapter->getHistoryID(), 71);
    EXPECT_TRUE(adapter->hasRecording());
    EXPECT_TRUE(adapter->isCMR());
    // The entry is a cloud recording, so the address comes back as it is, with %20 left encoded.
    EXPECT_EQ(adapter->getRecordingPath(), std::optional<std::vector<std::string>>({"https://kelo.example/rec/a%20b"}));
    EXPECT_EQ(adapter->getInviter(), std::nullopt);

    ASSERT_EQ(adapter->getParticipantCount(), 2u);
    ns::Ref<KLHistoryParticipantAdapter> ann = adapter->getParticipantAtIndex(0);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->getDisplayName(), std::optional<std::string>("Ann"));
    EXPECT_EQ(ann->getAvatarPath(), std::optional<std::string>("/avatars/ann.png"));
    EXPECT_EQ(ann->getSNSID(), std::optional<std::string>("sns-1"));
    EXPECT_EQ(ann->getDeviceID(), std::optional<std::string>("dev-1"));
    EXPECT_EQ(ann->getSNSType(), 7);
    // What the core leaves empty stays nil; the type keeps its preset.
    ns::Ref<KLHistoryParticipantAdapter> bob = adapter->getParticipantAtIndex(1);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->getAvatarPath(), std::nullopt);
    EXPECT_EQ(bob->getSNSID(), std::nullopt);
    EXPECT_EQ(bob->getDeviceID(), std::nullopt);
    // Type 0 counts as not set, so the preset stands instead of being overwritten with zero.
    EXPECT_EQ(bob->getSNSType(), KLHistoryItemAdapter::kParticipantPresetSNSType);
    // With two participants the valid indexes are 0 and 1; the one just past the end gives null.
    EXPECT_EQ(adapter->getParticipantAtIndex(2), nullptr);

    // The entry is changed behind the adapter's back. The getters follow, which shows that they
    // read the entry on each call and keep no copy from the initialization.
    entry.topic.clear();
    entry.recordingPath.clear();
    EXPECT_EQ(adapter->getMeetingTopic(), std::nullopt);
    EXPECT_FALSE(adapter->hasRecording());
    EXPECT_EQ(adapter->getRecordingPath(), std::nullopt);
}

TEST_F(KLHistoryItemAdapterTest, WithoutAnEntryEverythingIsEmpty)
{
    // Never initialized with an entry, so each getter has to answer without one: zero for numbers,
    // nil for texts and dates.
    auto adapter = ns::make<KLHistoryItemAdapter>();
    EXPECT_EQ(adapter->getType(), 0);
    EXPECT_EQ(adapter->getMeetingNumber(), 0);
    EXPECT_EQ(adapter->getMeetingTopic(), std::nullopt);
    EXPECT_EQ(adapter->getJoinedTime(), std::nullopt);
    EXPECT_EQ(adapter->getDurationInMinutes(), 0u);
    EXPECT_EQ(adapter->getParticipantCount(), 0u);
    EXPECT_EQ(adapter->getParticipantAtIndex(0), nullptr);
    EXPECT_EQ(adapter->getHistoryID(), 0);
    EXPECT_FALSE(adapter->hasRecording());
    EXPECT_EQ(adapter->getRecordingPath(), std::nullopt);
    EXPECT_FALSE(adapter->isCMR());
}

TEST_F(KLHistoryItemAdapterTest, RecordingLocationsAreSplitAndLocalOnesDecoded)
{
    struct Case {
        const char* text;
        bool cloud;
        std::vector<std::string> paths;
    };
    // The text is split at semicolons and reading stops at the first empty piece:
    // "/rec/one;;/rec/three" gives one path and a leading semicolon gives none, while a trailing
    // one does no harm. Local pieces are decoded after the split, so "%3B" becomes the single path
    // ";". A piece with a broken escape, or with %00, stays as written. Cloud pieces are split but
    // not decoded.
    const Case cases[] = {
        {"/rec/a%20b", false, {"/rec/a b"}},
        {"https://kelo.example/rec/a%20b", true, {"https://kelo.example/rec/a%20b"}},
        {"/rec/one;/rec/two", false, {"/rec/one", "/rec/two"}},
        {"/rec/one;;/rec/three", false, {"/rec/one"}},
        {";/rec/after-empty", false, {}},
        {"/rec/one;", false, {"/rec/one"}},
        {"/rec/50%;/rec/%zz;/rec/%4", false, {"/rec/50%", "/rec/%zz", "/rec/%4"}},
        {"/rec/%00x", false, {"/rec/%00x"}},
        {"%3B", false, {";"}},
        {"a;b;;c", true, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KLHistoryItemAdapter::recordingPathsFromText(c.text, c.cloud), c.paths);
    }
}

TEST_F(KLHistoryItemAdapterTest, TheCoresHistoryIsScriptedWithParticipantsAndRecordings)
{
    signIn();
    fire("meeting", {"history", "81", "81000000081", "Retro", "3600", "45"});
    fire("meeting", {"participant", "81", "Ann", "/avatars/ann.png"});
    fire("meeting", {"participant", "81", "Bob"});
    // One text with two encoded local paths, to be split and decoded on the way to the adapter.
    fire("meeting", {"recording", "81", "/rec/Retro%20Jan;/rec/Retro%20Feb"});
    runUntilIdle();
    // The key is 81, the entry's own ID in the script, and not the meeting number 81000000081.
    ns::Ref<KLHistoryItemAdapter> retro = KXLoader::sharedInstance()->meetingListController()->getHistoryInfoByNumber(81);
    ASSERT_NE(retro, nullptr);
    EXPECT_EQ(retro->getParticipantCount(), 2u);
    EXPECT_EQ(retro->getParticipantAtIndex(1)->getDisplayName(), std::optional<std::string>("Bob"));
    EXPECT_EQ(retro->getRecordingPath(), std::optional<std::vector<std::string>>({"/rec/Retro Jan", "/rec/Retro Feb"}));
    std::string error;
    // A recording for an entry that was never scripted is refused with a message, so a mistyped ID
    // in a script does not pass silently.
    EXPECT_FALSE(core().fireEvent("meeting", {"recording", "99", "/x"}, error));
    EXPECT_NE(error.find("no history entry"), std::string::npos);
}

} // namespace
} // namespace ptuitest
