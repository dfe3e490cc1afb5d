// The utility helper's settings: the generic accessors, the named switches,
// mute on entry, the meeting reminder and the NRV account page, with the
// stores present, absent and holding values other than 0 and 1.
#include "pt_ui_module/utility/UtilHelperFixture.h"

namespace ptuitest {
namespace {

using UtilHelperSettingsTest = UtilHelperTest;

// The getter compares the stored integer with 1, so 2 and -1 both read as false although neither
// is zero.
TEST_F(UtilHelperSettingsTest, BooleansCountAsSetOnlyWhenTheyEqualOne)
{
    // The values go straight into the store because the helper's own boolean setters write just 1
    // or 0 and could not produce 2 or -1.
    context().SetInt("Flag", 2, KXPTUtilKeys::kSettingsSection);
    context().SetInt("Minus", -1, KXPTUtilKeys::kSettingsSection);
    context().SetInt("One", 1, KXPTUtilKeys::kSettingsSection);
    EXPECT_FALSE(helper().getSettingsItemValueForKey("Flag"));
    EXPECT_FALSE(helper().getSettingsItemValueForKey("Minus"));
    EXPECT_TRUE(helper().getSettingsItemValueForKey("One"));
    // A key that was not written reads as false too, so this getter cannot tell "off" from "not
    // set"; existsSettingsItemValueForKey can.
    EXPECT_FALSE(helper().getSettingsItemValueForKey("Unknown"));

    // The named readers follow the same rule.
    context().SetInt(KXPTUtilKeys::kEnableShareRecordFile, 2, KXPTUtilKeys::kSettingsSection);
    EXPECT_FALSE(helper().isEnableShareRecordFile());
    helper().setEnableShareRecordFile(true);
    EXPECT_TRUE(helper().isEnableShareRecordFile());
}

// -1 is the answer for a key that cannot be read, so a stored -1 would look the same as no value
// to a caller.
TEST_F(UtilHelperSettingsTest, IntegersAnswerMinusOneWhenUnreadable)
{
    EXPECT_EQ(helper().getSettingsItemIntValueForKey("Unknown"), -1);
    helper().setSettingsItemIntValueForKey("Count", 42);
    EXPECT_EQ(helper().getSettingsItemIntValueForKey("Count"), 42);
    // Other negative numbers come back unchanged, so a caller must compare with -1 exactly and not
    // test for "below zero".
    helper().setSettingsItemIntValueForKey("Count", -7);
    EXPECT_EQ(helper().getSettingsItemIntValueForKey("Count"), -7);
}

TEST_F(UtilHelperSettingsTest, EmptyKeysAreNeverWrittenNorFound)
{
    helper().setSettingsItemBoolValueForKey("", true);
    helper().setSettingsItemIntValueForKey("", 5);
    // The store is asked directly, because the helper's exists check might refuse an empty key by
    // itself and hide a write that went through.
    EXPECT_FALSE(context().HasKey("", KXPTUtilKeys::kSettingsSection));
    EXPECT_FALSE(helper().existsSettingsItemValueForKey(""));

    // Saving false still creates the key: it exists with a value that reads as off, which is a
    // different state from a key not saved.
    helper().setSettingsItemBoolValueForKey("Shown", false);
    EXPECT_TRUE(helper().existsSettingsItemValueForKey("Shown"));
    EXPECT_FALSE(helper().getSettingsItemValueForKey("Shown"));
}

TEST_F(UtilHelperSettingsTest, NamedSwitchesWriteOneOrZeroUnderTheirKeys)
{
    struct Row {
        // A pointer to member lets one loop drive all the setters, since they share the signature
        // void(bool).
        void (KXPTUtilHelper::*setter)(bool);
        const char* key;
    };
    const Row rows[] = {
        {&KXPTUtilHelper::setEnableDualMonitorMode, KXPTUtilKeys::kEnableDualMonitor},
        {&KXPTUtilHelper::setFitWindow4ViewingSharing, KXPTUtilKeys::kFitWindow4ViewingSharing},
        {&KXPTUtilHelper::setAutoFullscreenWhenStartingConferenceVideo,
         KXPTUtilKeys::kAutoFullscreenWhenStartingVideo},
        {&KXPTUtilHelper::setEnableShareRecordFile, KXPTUtilKeys::kEnableShareRecordFile},
        {&KXPTUtilHelper::setEnableShowUserName, KXPTUtilKeys::kEnableShowUserName},
        {&KXPTUtilHelper::savePTLoginStatus, KXPTUtilKeys::kPTLoginStatus},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        (helper().*row.setter)(true);
        // The raw integer is compared, not the helper's reader, because a reader would report 0
        // and 2 alike as false.
        EXPECT_EQ(settingsInt(row.key), 1);
        (helper().*row.setter)(false);
        // Writing false after true shows that the 1 is replaced by a stored 0; a removed key would
        // give an empty optional and fail here.
        EXPECT_EQ(settingsInt(row.key), 0);
    }
    // The loop left this switch at 0, so it is turned on again before its reader is tried.
    helper().setEnableShowUserName(true);
    EXPECT_TRUE(helper().isEnableShowUserName());
}

// Without the application context the setters return quietly and the getters give the answers they
// give for an unknown key: false, or -1 for integers.
TEST_F(UtilHelperSettingsTest, MissingApplicationContextGivesDefaultsAndSkipsWrites)
{
    Rnx::SetAppContextAvailable(false);
    helper().setSettingsItemBoolValueForKey("Flag", true);
    helper().setSettingsItemIntValueForKey("Count", 3);
    helper().setEnableShowUserName(true);
    EXPECT_FALSE(helper().getSettingsItemValueForKey("Flag"));
    EXPECT_FALSE(helper().existsSettingsItemValueForKey("Flag"));
    EXPECT_EQ(helper().getSettingsItemIntValueForKey("Count"), -1);
    EXPECT_FALSE(helper().isEnableShowUserName());
    EXPECT_FALSE(helper().isUseSystemNotification());

    // Bringing the context back shows that the writes were dropped, and not merely kept out of
    // sight while it was away.
    Rnx::SetAppContextAvailable(true);
    EXPECT_FALSE(context().HasKey("Flag", KXPTUtilKeys::kSettingsSection));
    EXPECT_FALSE(context().HasKey("Count", KXPTUtilKeys::kSettingsSection));
    EXPECT_FALSE(context().HasKey(KXPTUtilKeys::kEnableShowUserName, KXPTUtilKeys::kSettingsSection));
}

TEST_F(UtilHelperSettingsTest, SystemNotificationsNeedTheKeyToExist)
{
    EXPECT_FALSE(helper().isUseSystemNotification());
    // The key now exists but holds 2, so existence alone does not switch system notifications on;
    // the value must be 1 as well.
    context().SetInt(KXPTUtilKeys::kUseSystemNotification, 2, KXPTUtilKeys::kSettingsSection);
    EXPECT_FALSE(helper().isUseSystemNotification());
    context().SetBool(KXPTUtilKeys::kUseSystemNotification, 1, KXPTUtilKeys::kSettingsSection);
    EXPECT_TRUE(helper().isUseSystemNotification());
}

// Mute on entry lives in two places: bit 0x2000 of the general mask in the property store, and a 1
// or 0 of its own in the settings section. Both must change together.
TEST_F(UtilHelperSettingsTest, MuteOnEntryKeepsTheOtherGeneralBits)
{
    // Off without a mask stores 0; on stores the bit alone.
    helper().setEnableMuteOnEntry4MicAndSpeaker(false);
    EXPECT_EQ(propsInt(KXPTUtilKeys::kGeneralSettings), 0);
    EXPECT_EQ(settingsInt(KXPTUtilKeys::kMicSpeakerMuteOnEntry), 0);
    // Removing the mask returns to the state before any save, so the "on" case starts with no
    // value and not with the 0 just stored.
    props().RemoveKey(KXPTUtilKeys::kGeneralSettings, KXPTUtilKeys::kPropSection);
    helper().setEnableMuteOnEntry4MicAndSpeaker(true);
    EXPECT_EQ(propsInt(KXPTUtilKeys::kGeneralSettings), 0x2000);
    EXPECT_EQ(settingsInt(KXPTUtilKeys::kMicSpeakerMuteOnEntry), 1);

    // 0x6005 is 0x4000 + 0x2000 + 0x5. Turning mute off clears 0x2000 and leaves 0x4005; turning
    // it on sets the bit again and gives 0x6005.
    props().SetInt(KXPTUtilKeys::kGeneralSettings, 0x6005, KXPTUtilKeys::kPropSection, 0);
    helper().setEnableMuteOnEntry4MicAndSpeaker(false);
    EXPECT_EQ(propsInt(KXPTUtilKeys::kGeneralSettings), 0x4005);
    helper().setEnableMuteOnEntry4MicAndSpeaker(true);
    EXPECT_EQ(propsInt(KXPTUtilKeys::kGeneralSettings), 0x6005);
}

TEST_F(UtilHelperSettingsTest, MuteOnEntryNeedsBothStores)
{
    // The first pass has the property store without the context, the second the context without
    // the property store, so exactly one of the two is present each time.
    for (bool contextPresent : {false, true}) {
        Rnx::SetAppContextAvailable(contextPresent);
        Rnx::SetKeloAppPropDataAvailable(!contextPresent);
        helper().setEnableMuteOnEntry4MicAndSpeaker(true);
    }
    Rnx::SetAppContextAvailable(true);
    Rnx::SetKeloAppPropDataAvailable(true);
    // An empty optional, not 0, is expected: with one store absent the setter must not write to
    // the other, or the two records would disagree.
    EXPECT_EQ(settingsInt(KXPTUtilKeys::kMicSpeakerMuteOnEntry), std::nullopt);
    EXPECT_EQ(propsInt(KXPTUtilKeys::kGeneralSettings), std::nullopt);
}

TEST_F(UtilHelperSettingsTest, MeetingReminderDefaults)
{
    // Never saved: no switch, no time.
    EXPECT_FALSE(helper().queryHasDefaultKeyValue());
    EXPECT_FALSE(helper().queryUpcomingMeetingAlertEnable());
    EXPECT_EQ(helper().queryUpcomingMeetingReminderTime(), 0);

    // The switch alone: 5 minutes.
    props().SetBool(KXPTUtilKeys::kEnableRemindMeetingTime, 0, KXPTUtilKeys::kPropSection, 0);
    // A stored 0 counts as a saved value here, because this query asks whether the key exists and
    // not whether the reminder is on.
    EXPECT_TRUE(helper().queryHasDefaultKeyValue());
    EXPECT_FALSE(helper().queryUpcomingMeetingAlertEnable());
    EXPECT_EQ(helper().queryUpcomingMeetingReminderTime(), 5);

    // The second argument is a switch: 7 is stored as 1, so the alert query, which needs a 1,
    // answers true.
    helper().saveReminderMeetingTime(15, 7);
    EXPECT_EQ(propsInt(KXPTUtilKeys::kEnableRemindMeetingTime), 1);
    EXPECT_TRUE(helper().queryUpcomingMeetingAlertEnable());
    EXPECT_EQ(helper().queryUpcomingMeetingReminderTime(), 15);

    // Switching the alert off still saves the minutes, so 10 replaces 15 and is there when the
    // alert is turned on again.
    helper().saveReminderMeetingTime(10, 0);
    EXPECT_FALSE(helper().queryUpcomingMeetingAlertEnable());
    EXPECT_EQ(helper().queryUpcomingMeetingReminderTime(), 10);

    Rnx::SetKeloAppPropDataAvailable(false);
    helper().saveReminderMeetingTime(30, 1);
    EXPECT_FALSE(helper().queryHasDefaultKeyValue());
    EXPECT_EQ(helper().queryUpcomingMeetingReminderTime(), 0);
    Rnx::SetKeloAppPropDataAvailable(true);
    // The earlier 10 is still stored, so the save of 30 made while the property store was away had
    // no effect.
    EXPECT_EQ(helper().queryUpcomingMeetingReminderTime(), 10);
}

TEST_F(UtilHelperSettingsTest, AccountPageAppearsOnceInTheNRVEditionOnly)
{
    EXPECT_FALSE(helper().needsSettingsAccountAutoAppeare());
    helper().setSettingsAccountAutoAppeared();
    // Outside the NRV edition the call leaves no mark, so a later change of edition still finds
    // the page not yet shown.
    EXPECT_EQ(propsInt(KXPTUtilKeys::kSettingsAccountAppeared), std::nullopt);

    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::NRV);
    EXPECT_TRUE(helper().needsSettingsAccountAutoAppeare());
    // A stored 2 does not count as "already appeared"; the mark has to equal 1, like the other
    // switches.
    props().SetBool(KXPTUtilKeys::kSettingsAccountAppeared, 2, KXPTUtilKeys::kPropSection, 0);
    EXPECT_TRUE(helper().needsSettingsAccountAutoAppeare());
    helper().setSettingsAccountAutoAppeared();
    EXPECT_FALSE(helper().needsSettingsAccountAutoAppeare());

    Rnx::SetKeloAppPropDataAvailable(false);
    // With no property store the mark cannot be read, so the helper answers that the page is still
    // needed, even though it was recorded just before.
    EXPECT_TRUE(helper().needsSettingsAccountAutoAppeare());
}

} // namespace
} // namespace ptuitest
