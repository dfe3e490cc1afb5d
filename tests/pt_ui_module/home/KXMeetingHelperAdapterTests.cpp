// The meeting helper adapter and the meeting item adapter against the
// simulated core: every helper slot reached, every item field written and
// read back, the core-absent answers, room devices and the web-calendar
// link.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLScheduleInterpreterItem.h"
#include "schedule/klTrackingFieldContent.h"

#include "ns/FileManager.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include <unistd.h>

#include <functional>

namespace ptuitest {
namespace {

// Works on the shared adapter instance, so what a test changes through it stays in the core for
// the rest of that test.
class KXMeetingHelperAdapterTest : public MeetingTest {
protected:
    KXMeetingHelperAdapter* meetings() { return KXPTAppInterfaceAdapter::sharedMeetingHelperInstance(); }
};

TEST_F(KXMeetingHelperAdapterTest, EveryOperationReachesItsHelperSlot)
{
    signIn();
    simcore::SimMeetingItem& listed = helper().addMeeting(81234567890, "Design review", 1767607200, 30);
    // This text is the meeting's ID, by which the first case finds it.
    listed.texts[21] = "mtg-id-1";
    // The helper takes over the entry. Its ID 77 is what the history cases below ask for.
    auto history = std::make_unique<simcore::SimMeetingHistory>();
    history->historyID = 77;
    helper().history().push_back(std::move(history));

    // One adapter operation and the helper slot it must reach; the call also checks the answer
    // where there is one to check.
    struct Case {
        const char* name;
        int slot;
        std::function<void(KXMeetingHelperAdapter&)> call;
    };
    // The cases share one core and run in this order. Those that need 81234567890 stand before
    // "delete"; later ones use 5550001234, the personal meeting. Entry 77 is still found after the
    // two history deletions, which are answered with true but leave the simulated list as it is.
    const Case cases[] = {
        {"by ID", 2, [](auto& m) { EXPECT_EQ(m.getMeetingItemByID("mtg-id-1")->getMeetingNumber(), 81234567890); }},
        {"by number text", 3, [](auto& m) { EXPECT_EQ(m.getMeetingItemByNumber("81234567890")->getMeetingTopic(), "Design review"); }},
        {"by number", 4, [](auto& m) { EXPECT_NE(m.getMeetingItemByNO(81234567890), nullptr); }},
        {"about to start", 7, [](auto& m) { m.checkCloseUpcomingMeeting(nullptr); }},
        {"create", 8, [](auto& m) { m.destroyMeetingItem(m.createMeetingItem().get()); }},
        {"schedule", 10, [](auto& m) {
             // Scheduling does not take the item over: it was created for the caller, who has to
             // hand it back afterwards.
             auto item = m.createMeetingItem();
             item->setMeetingTopic("Planning");
             EXPECT_TRUE(m.scheduleMeeting(item.get(), "Europe/Berlin", "host-1"));
             m.destroyMeetingItem(item.get());
         }},
        {"update", 11, [](auto& m) { EXPECT_TRUE(m.updateMeeting(m.getMeetingItemByNO(81234567890).get(), "UTC")); }},
        {"delete", 15, [](auto& m) { EXPECT_TRUE(m.deleteMeeting(81234567890)); }},
        {"info", 16, [](auto& m) { EXPECT_TRUE(m.getMeetingInfo("a", "b")); }},
        {"status", 17, [](auto& m) { EXPECT_TRUE(m.getMeetingStatus("123", "pw")); }},
        {"ics", 18, [](auto& m) {
             // The simulated core writes the file into the temporary folder.
             const std::string path = m.createIcsFileFromMeeting(m.getMeetingItemByNO(5550001234).get());
             // The file is named after the meeting number, so the expected path can be built here.
             EXPECT_EQ(path, ns::FileManager::defaultManager().temporaryDirectory() + "/meeting-5550001234.ics");
             // Proves that the file was really written, and removes it again.
             EXPECT_EQ(::unlink(path.c_str()), 0);
         }},
        {"calendar", 19, [](auto& m) { EXPECT_TRUE(m.addToGoogleCalendar(m.getMeetingItemByNO(5550001234).get())); }},
        {"list", 20, [](auto& m) { EXPECT_TRUE(m.listMeetingUpcoming()); }},
        {"loading", 21, [](auto& m) { EXPECT_FALSE(m.isLoadingMeetingList()); }},
        {"history", 22, [](auto& m) { EXPECT_TRUE(m.listMeetingHistory()); }},
        {"recording link", 24, [](auto& m) { m.appendKXKToURLWithString("https://corvane.example/rec/1"); }},
        {"change PMI", 36, [](auto& m) { EXPECT_TRUE(m.modifyPersonalMeetingID(5550001234, 5550009999)); }},
        {"always PMI", 38, [](auto& m) { m.setAlwaysUsePMI(true); }},
        {"PMI number", 39, [](auto& m) { EXPECT_NE(m.getPMIMeetingNumber(), 0); }},
        {"delete history", 45, [](auto& m) { EXPECT_TRUE(m.deleteHistory(77)); }},
        {"clear history", 46, [](auto& m) { EXPECT_TRUE(m.clearAllHistories()); }},
        {"webinar", 47, [](auto& m) { m.editWebinar(42); }},
        {"history count", 49, [](auto& m) { m.getHistoryCount(); }},
        {"history at", 50, [](auto& m) { EXPECT_NE(m.getHistoryAtIndex(0), nullptr); }},
        {"history by ID", 51, [](auto& m) { EXPECT_NE(m.getHistoryByID(77), nullptr); }},
        {"check list", 53, [](auto& m) { m.checkIfNeedToListUpcomingMeeting(); }},
        {"pairing", 54, [](auto& m) { EXPECT_TRUE(m.sendMeetingParingCode(42, "1234", true)); }},
        {"invitation texts", 55, [](auto& m) { m.setL10String("t", "f", "to", "p", "cc"); }},
        {"filter", 67, [](auto& m) { m.setFilterPerson("host-1"); }},
        {"count", 68, [](auto& m) { EXPECT_GE(m.getMeetingCount(), 1); }},
        {"at index", 69, [](auto& m) { EXPECT_TRUE(m.getMeetingItemByIndex(0)->isPersonalMeetingID()); }},
        {"room devices", 75, [](auto& m) { EXPECT_TRUE(m.getRoomDevicesForCurrentMeeting().empty()); }},
        {"call room", 76, [](auto& m) { EXPECT_TRUE(m.callRoomDevice(nullptr)); }},
        {"cancel room", 77, [](auto& m) { m.cancelCallRoomDevice(); }},
        {"calling room", 78, [](auto& m) { m.isCallingRoomDevice(); }},
        {"room status", 79, [](auto& m) { m.getCallingRoomDeviceStatus(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so an earlier case cannot supply the call that is being looked for.
        core().recorder().clear();
        c.call(*meetings());
        // At least one and not exactly one, because a call may look up or create a meeting on the
        // way.
        EXPECT_GE(helperCalls(c.slot), 1u);
    }
    // The app interface's operations of the adapter.
    core().recorder().clear();
    EXPECT_EQ(meetings()->getJoinURLByMeetingID("m1"), "https://corvane.example/j/m1");
    EXPECT_EQ(meetings()->getEmailInvitationTitleByMeetingID("m1"), "Invitation: m1");
    EXPECT_EQ(meetings()->getEmailInvitationBodyByMeetingID("m1"), "Join meeting m1");
    EXPECT_TRUE(meetings()->navigateVendorURL("https://corvane.example/x", 3));
    EXPECT_TRUE(meetings()->startMeeting(81));
    meetings()->startScheduleConfirm(81, true);
    EXPECT_TRUE(meetings()->isMeetingExtInfoReady());
    // The seven operations above go to the application interface instead of the helper. Each pair
    // is a base and a slot, and each must have been reached exactly once.
    for (auto [base, slot] : {std::pair{1, 116}, {1, 117}, {1, 118}, {1, 119}, {2, 35}, {2, 36}, {2, 45}})
        EXPECT_EQ(callsTo(kAppAPI, base, slot).size(), 1u) << base << ":" << slot;
    // Guards the access to the first call below, which would be undefined on an empty list.
    ASSERT_FALSE(callsTo(kAppAPI, 2, 36).empty());
    // The confirmation's true arrives as 1 behind the meeting number.
    EXPECT_EQ(callsTo(kAppAPI, 2, 36).front().arguments.at(1).toInt64(), 1);
    // A text the core does not vouch for is no text.
    core().setAnswer(kAppAPI, 1, 119, ns::Value(false));
    EXPECT_EQ(meetings()->getJoinURLByMeetingID("m1"), "");
    // The password comes from a third interface, neither the helper nor the application interface.
    core().setAnswer("ICVPTCallOutObject", 0, 161, ns::Value("s3cret"));
    EXPECT_EQ(meetings()->getMeetingPassword(), "s3cret");
}

TEST_F(KXMeetingHelperAdapterTest, WithoutTheCoreEveryOperationAnswersItsEmptyValue)
{
    // Started without signing in, and the slot set next answers false, which the adapter takes as
    // the core not being there.
    start();
    core().setAnswer(kAppAPI, 1, 9, ns::Value(false));
    KXMeetingHelperAdapter* m = meetings();
    EXPECT_EQ(m->getMeetingCount(), 0);
    EXPECT_EQ(m->getMeetingItemByIndex(0), nullptr);
    // Null here, while with the core present an unknown number text gives an empty adapter, as the
    // next test shows.
    EXPECT_EQ(m->getMeetingItemByNumber("1"), nullptr);
    EXPECT_EQ(m->createMeetingItem(), nullptr);
    EXPECT_FALSE(m->listMeetingUpcoming());
    EXPECT_FALSE(m->startMeeting(81));
    EXPECT_EQ(m->getJoinURLByMeetingID("m1"), "");
    EXPECT_EQ(m->getPMIMeetingNumber(), 0);
    EXPECT_TRUE(m->getRoomDevicesForCurrentMeeting().empty());
    EXPECT_EQ(m->getFilterPerson(), "");
    // The list request was answered with false before it got to the helper; the call was not made
    // and then ignored.
    EXPECT_EQ(helperCalls(20), 0u);
}

TEST_F(KXMeetingHelperAdapterTest, AnUnknownNumberIsNoMeetingByNumberButAnEmptyAdapterByText)
{
    signIn();
    // The two lookups differ on a miss: by number the result is null, by text it is an adapter
    // without an item. A caller of the second has to check the item, not the adapter.
    EXPECT_EQ(meetings()->getMeetingItemByNO(999), nullptr);
    ns::Ref<KXMeetingItemAdapter> empty = meetings()->getMeetingItemByNumber("999");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getMeetingItem(), nullptr);
    EXPECT_EQ(empty->getMeetingTopic(), "");
    EXPECT_EQ(empty->getMeetingNumber(), 0);
    EXPECT_FALSE(empty->getStartTime());
    EXPECT_FALSE(empty->isVoipOff());
    // The core stores the opposite of this flag, so a missing value of 0 reads as off, whereas the
    // plain flag before it reads as not off.
    EXPECT_TRUE(empty->isSelfTelephonyOff());
    EXPECT_EQ(empty->getAvailableDialinCountries(), nullptr);
    // A write without an item has nowhere to go and must simply do nothing.
    empty->setMeetingTopic("ignored");
}

TEST_F(KXMeetingHelperAdapterTest, EveryItemFieldIsWrittenAndReadBackThroughTheCore)
{
    signIn();
    ns::Ref<KXMeetingItemAdapter> item = meetings()->createMeetingItem();
    ASSERT_NE(item->getMeetingItem(), nullptr);
    // A setter and its getter as member pointers, so one loop can cover all plain text fields.
    struct Text {
        void (KXMeetingItemAdapter::*set)(const std::string&);
        std::string (KXMeetingItemAdapter::*get)() const;
    };
    const Text texts[] = {
        {&KXMeetingItemAdapter::setMeetingTopic, &KXMeetingItemAdapter::getMeetingTopic},
        {&KXMeetingItemAdapter::setMeetingID, &KXMeetingItemAdapter::getMeetingID},
        {&KXMeetingItemAdapter::setMeetingHostID, &KXMeetingItemAdapter::getMeetingHostID},
        {&KXMeetingItemAdapter::setMeetingHostName, &KXMeetingItemAdapter::getMeetingHostName},
        {&KXMeetingItemAdapter::setMeetingPassword, &KXMeetingItemAdapter::getMeetingPassword},
        {&KXMeetingItemAdapter::setToken, &KXMeetingItemAdapter::getToken},
        {&KXMeetingItemAdapter::setKCAddress, &KXMeetingItemAdapter::getKCAddress},
        {&KXMeetingItemAdapter::setCallInNumber, &KXMeetingItemAdapter::getCallInNumber},
        {&KXMeetingItemAdapter::setGoogleCalendarUrl, &KXMeetingItemAdapter::getGoogleCalendarUrl},
        {&KXMeetingItemAdapter::setInviteEmailContent, &KXMeetingItemAdapter::getInviteEmailContent},
        {&KXMeetingItemAdapter::setGmailInviteUrl, &KXMeetingItemAdapter::getGmailInviteUrl},
        {&KXMeetingItemAdapter::setYahooInviteUrl, &KXMeetingItemAdapter::getYahooInviteUrl},
        {&KXMeetingItemAdapter::setInviteEmailContentWithTime, &KXMeetingItemAdapter::getInviteEmailContentWithTime},
        {&KXMeetingItemAdapter::setInviteEmailSubject, &KXMeetingItemAdapter::getInviteEmailSubject},
        {&KXMeetingItemAdapter::setOtherTeleConfInfo, &KXMeetingItemAdapter::getOtherTeleConfInfo},
        {&KXMeetingItemAdapter::setRestrictJoinUserDomains, &KXMeetingItemAdapter::GetRestrictJoinUserDomains},
        {&KXMeetingItemAdapter::setSelectedTspAccount, &KXMeetingItemAdapter::getSelectedTspAccount},
    };
    int n = 0;
    for (const Text& t : texts) {
        // The running number makes each value different from the one before, and the accented
        // letter, two bytes in UTF-8, shows that text outside ASCII survives the way to the core
        // and back.
        const std::string value = "value " + std::to_string(++n) + " \xC3\xA9";
        ((*item).*t.set)(value);
        EXPECT_EQ(((*item).*t.get)(), value) << n;
    }
    struct Flag {
        void (KXMeetingItemAdapter::*set)(bool);
        bool (KXMeetingItemAdapter::*get)() const;
    };
    const Flag flags[] = {
        {&KXMeetingItemAdapter::setHasPassword, &KXMeetingItemAdapter::hasPassword},
        {&KXMeetingItemAdapter::setCanJoinBeforeHost, &KXMeetingItemAdapter::canJoinBeforeHost},
        {&KXMeetingItemAdapter::setSharingOnlyMeeting, &KXMeetingItemAdapter::isSharingOnlyMeeting},
        {&KXMeetingItemAdapter::turnOffVideoForHost, &KXMeetingItemAdapter::isHostVideoOff},
        {&KXMeetingItemAdapter::turnOffVideoForAttendee, &KXMeetingItemAdapter::isAttendeeVideoOff},
        {&KXMeetingItemAdapter::turnOffVoip, &KXMeetingItemAdapter::isVoipOff},
        {&KXMeetingItemAdapter::turnOffTelephony, &KXMeetingItemAdapter::isTelephonyOff},
        {&KXMeetingItemAdapter::turnOffSelfTelephony, &KXMeetingItemAdapter::isSelfTelephonyOff},
        {&KXMeetingItemAdapter::turnOnCNMeeting, &KXMeetingItemAdapter::isCNMeetingOn},
        {&KXMeetingItemAdapter::turnOnSignedInUserMeeting, &KXMeetingItemAdapter::isSignedInUserMeetingOn},
        {&KXMeetingItemAdapter::setUsePMIAsMeetingID, &KXMeetingItemAdapter::isUsePMIAsMeetingID},
        {&KXMeetingItemAdapter::setEnableLocalRecording, &KXMeetingItemAdapter::isEnableLocalRecording},
        {&KXMeetingItemAdapter::setEnableCloudRecording, &KXMeetingItemAdapter::isEnableCloudRecording},
        {&KXMeetingItemAdapter::setEnableMuteOnEntry, &KXMeetingItemAdapter::isEnableMuteOnEntry},
        {&KXMeetingItemAdapter::setEnableMeetingToPublic, &KXMeetingItemAdapter::isEnableMeetingToPublic},
        {&KXMeetingItemAdapter::setEnableAudioWatermark, &KXMeetingItemAdapter::isEnableAudioWatermark},
        {&KXMeetingItemAdapter::setEnableLanguageInterpretation, &KXMeetingItemAdapter::isEnableLanguageInterpretation},
    };
    for (const Flag& f : flags) {
        // Both values in turn, so a flag that ignores writes fails on one of them whatever it
        // started as.
        for (bool value : {true, false}) {
            ((*item).*f.set)(value);
            EXPECT_EQ(((*item).*f.get)(), value);
        }
    }
    // The core's side of the same item. Reading through the adapter alone would not notice a
    // setter and a getter that are wrong in the same way.
    auto* sim = static_cast<simcore::SimMeetingItem*>(item->getMeetingItem());
    // The core keeps "another provider's audio on": the adapter passes the inverse.
    item->turnOffSelfTelephony(true);
    // Turned off means 0 in the core; storing the flag unchanged would give 1.
    EXPECT_EQ(sim->number(90), 0);

    item->setMeetingNumber(81000000009);
    item->setDurationInMinutes(90);
    // The highest and the lowest of the 64 bits are set, so a narrower type anywhere on the way
    // would lose one of them.
    item->setMeetingOption(0x8000000000000001ull);
    item->setPhoneID(-3);
    item->setScheduleType(3);
    item->setStartTime(ns::Date(1767614400.9));  // 12:00:00.9
    // The core keeps whole seconds and the fraction is cut off, not rounded: .9 does not become
    // the next second.
    EXPECT_EQ(sim->number(30), 1767614400);
    EXPECT_EQ(item->getStartTime()->timeIntervalSince1970(), 1767614400.0);
    EXPECT_EQ(item->getMeetingNumber(), 81000000009);
    EXPECT_EQ(item->getDurationInMinutes(), 90u);
    EXPECT_EQ(item->getMeetingOption(), 0x8000000000000001ull);
    EXPECT_EQ(item->getPhoneID(), -3);
    EXPECT_EQ(item->getScheduleType(), 3);
    item->addAttendeeInfo("Ann", "ann@corvane.example", "u1", "https://corvane.example/u1");
    ASSERT_EQ(sim->attendees.size(), 1u);
    EXPECT_EQ(sim->attendees[0].email, "ann@corvane.example");

    // A webinar that is also a recurring web meeting is no webinar.
    sim->numbers[96] = 1;
    EXPECT_TRUE(item->isWebinarMeeting());
    // Set on top of the webinar mark, which stays at 1, so the second mark is what turns the
    // answer around.
    sim->numbers[97] = 1;
    EXPECT_FALSE(item->isWebinarMeeting());
    EXPECT_TRUE(item->isWebRecurring());

    // The invitation with time falls back to the join address.
    item->setInviteEmailContentWithTime("");
    sim->texts[28] = "https://corvane.example/j/81000000009";
    EXPECT_EQ(item->getInviteEmailContentWithTime(), "https://corvane.example/j/81000000009");
    // Items from createMeetingItem are handed back by the one who asked for them.
    meetings()->destroyMeetingItem(item.get());
}

TEST_F(KXMeetingHelperAdapterTest, ListFieldsKeepTheirOrderAndAnEmptyListClearsThem)
{
    signIn();
    ns::Ref<KXMeetingItemAdapter> item = meetings()->createMeetingItem();
    auto* sim = static_cast<simcore::SimMeetingItem*>(item->getMeetingItem());

    // The two addresses differ only in case and both must stay, so the comparison of hosts is
    // exact.
    item->setAlternateHosts({"b@corvane.example", "B@corvane.example"});
    // Fatal, because the next line takes the first element.
    ASSERT_FALSE(sim->alternateHosts.empty());
    // An exact repeat is added in the core directly. The getter drops it and keeps the order of
    // first appearance, leaving two of three.
    sim->alternateHosts.push_back(sim->alternateHosts.front());
    EXPECT_EQ(item->getAlternateHosts(), (std::vector<std::string>{"b@corvane.example", "B@corvane.example"}));
    EXPECT_EQ(sim->alternateHosts[0].value, 0);

    auto field = ns::make<klTrackingFieldContent>();
    field->setId("f1");
    field->setTrackingField("Cost centre");
    field->setMtValue("42");
    field->setRequired(true);
    // Setting a list replaces what was there, so the empty list further down clears the field
    // instead of adding nothing.
    item->setTrackingFields({field});
    ASSERT_EQ(item->GetTrackingFields().size(), 1u);
    EXPECT_EQ(item->GetTrackingFields()[0]->mtValue(), "42");
    EXPECT_TRUE(item->GetTrackingFields()[0]->required());
    item->setTrackingFields({});
    EXPECT_TRUE(sim->trackingFields.empty());

    auto interpreter = ns::make<KLScheduleInterpreterItem>();
    interpreter->initWithEmail("i@corvane.example", 3, 7);
    item->setInterpreters({interpreter});
    ASSERT_EQ(item->getInterpreters().size(), 1u);
    EXPECT_EQ(item->getInterpreters()[0]->secondLanguage(), 7);

    auto countries = ns::make<KLAvailableDialinCountryContent>();
    countries->setHash("h1");
    countries->setIncludeTollfree(true);
    // The accessor returns the list itself, so assigning to it fills the object before it is
    // passed on.
    countries->selectedCountries() = {"US", "GB"};
    // Passed as a plain pointer, and what comes back is read from the core, so the values have
    // made the full round trip.
    item->setAvailableDialinCountries(countries.get());
    ns::Ref<KLAvailableDialinCountryContent> back = item->getAvailableDialinCountries();
    EXPECT_EQ(back->hashText(), "h1");
    EXPECT_TRUE(back->includeTollfree());
    EXPECT_EQ(back->selectedCountries(), (std::vector<std::string>{"US", "GB"}));
    // Countries that were not set stay empty and are not filled from the selected ones.
    EXPECT_TRUE(sim->dialinCountries.otherCountries.empty());
    meetings()->destroyMeetingItem(item.get());
}

TEST_F(KXMeetingHelperAdapterTest, AClonedItemIsOwnedAndHandedBackWhenTheAdapterGoes)
{
    signIn();
    helper().addMeeting(81000000001, "Stand-up", 1767607200, 15);
    {
        // The inner scope decides when the clone's adapter ends; the checks after it depend on
        // that.
        auto clone = ns::make<KXMeetingItemAdapter>();
        // The adapter the item comes from is a temporary and is gone after this statement. The
        // clone does not depend on it, having its own item from the core.
        clone->initWithClonedMeetingItem(meetings()->getMeetingItemByNO(81000000001)->getMeetingItem());
        EXPECT_TRUE(clone->needDestroyMeetingItem());
        EXPECT_EQ(clone->getMeetingTopic(), "Stand-up");
    }
    // One clone made and one item handed back over the whole test. The temporary adapter of the
    // listed meeting gave nothing back, since it does not own its item.
    EXPECT_EQ(helperCalls(74), 1u);
    EXPECT_EQ(helperCalls(9), 1u);
}

TEST_F(KXMeetingHelperAdapterTest, RoomDevicesCrossAsRecordsWithTheirDefaults)
{
    signIn();
    // The number is left empty on purpose and must come out as nil, while name and type come
    // through as given.
    helper().roomDevices().push_back({"Room A", "10.0.0.5", "", 2, 0});
    std::vector<ns::Ref<KLRoomCalloutDevice>> devices = meetings()->getRoomDevicesForCurrentMeeting();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->name(), std::optional<std::string>("Room A"));
    EXPECT_EQ(devices[0]->e164num(), std::nullopt);
    EXPECT_EQ(devices[0]->type(), 2);

    struct Case {
        const char* type;
        int64_t expected;
    };
    // "SIP" gives 2 and "H323" gives 1; the lower-case spelling and the empty text end up at 1 as
    // well, the default.
    for (const Case& c : {Case{"H323", 1}, Case{"SIP", 2}, Case{"h323", 1}, Case{"", 1}}) {
        core().recorder().clear();
        EXPECT_TRUE(meetings()->callOutRoomDevice("Room", "10.0.0.9", "123", c.type));
        // A missing call makes at(0) throw, so the arguments are never read from nothing.
        const ns::Array args = callsTo(simcore::SimMeetingHelper::kInterface, 0, 76).at(0).arguments;
        EXPECT_EQ(args.at(3).toInt64(), c.expected) << c.type;
        EXPECT_EQ(args.at(4).toInt64(), 2);
    }
    core().recorder().clear();
    // Without a device the call is still made, with empty texts and the same defaults as above: 1
    // for the type and 2 for the last argument.
    EXPECT_TRUE(meetings()->callRoomDevice(nullptr));
    const ns::Array args = callsTo(simcore::SimMeetingHelper::kInterface, 0, 76).at(0).arguments;
    EXPECT_EQ(args.at(0).toString(), "");
    EXPECT_EQ(args.at(3).toInt64(), 1);
    EXPECT_EQ(args.at(4).toInt64(), 2);
    // The call above is still open in the core, so the state follows from it and ends with the
    // cancel.
    EXPECT_TRUE(meetings()->isCallingRoomDevice());
    EXPECT_TRUE(meetings()->cancelCallRoomDevice());
    EXPECT_FALSE(meetings()->isCallingRoomDevice());
}

TEST_F(KXMeetingHelperAdapterTest, AWebCalendarLinkGetsTheMeetingsDatesOnlyForHttpsCalendarPages)
{
    signIn();
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(backend, nullptr);
    // Ninety minutes from 12:00 UTC. In Tokyo, nine hours ahead, that is 21:00 to 22:30, the times
    // expected in the links below.
    simcore::SimMeetingItem& sim = helper().addMeeting(81000000002, "Review", 1767614400, 90);  // 12:00 UTC
    sim.texts[76] = "Asia/Tokyo";
    struct Case {
        const char* link;
        const char* opened;  // nullptr: the core's own calendar operation
    };
    // The dates are replaced where they stand, the time zone follows them, and an older ctz is
    // replaced while the fragment stays. The core's own operation is used for plain http, for a
    // host that merely begins like the calendar's, for a link without dates, for dates in last
    // place and for an empty link.
    const Case cases[] = {
        {"https://calendar.google.com/render?action=TEMPLATE&dates=X&text=Review",
         "https://calendar.google.com/render?action=TEMPLATE&dates=20260105T210000%2F20260105T223000&ctz=Asia%2FTokyo&text=Review"},
        {"https://calendar.google.com/render?dates=X&ctz=UTC&details=a#top",
         "https://calendar.google.com/render?dates=20260105T210000%2F20260105T223000&ctz=Asia%2FTokyo&details=a#top"},
        {"http://calendar.google.com/render?dates=X&text=a", nullptr},
        {"https://calendar.google.com.evil.example/render?dates=X&text=a", nullptr},
        {"https://calendar.google.com/render?text=a", nullptr},
        {"https://calendar.google.com/render?text=a&dates=X", nullptr},
        {"", nullptr},
    };
    // One adapter serves all cases, as the link is read from the core on each call and not when
    // the adapter is made.
    ns::Ref<KXMeetingItemAdapter> item = meetings()->getMeetingItemByNO(81000000002);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        sim.texts[49] = c.link;
        core().recorder().clear();
        // The backend keeps adding to its list, so the growth is compared and not the size itself.
        const size_t openedBefore = backend->openedURLs().size();
        // True on both ways; which one was taken shows only in the opened addresses and the helper
        // calls.
        EXPECT_TRUE(meetings()->addToGoogleCalendar(item.get()));
        if (c.opened) {
            ASSERT_EQ(backend->openedURLs().size(), openedBefore + 1);
            EXPECT_EQ(backend->openedURLs().back(), c.opened);
            // The two ways exclude each other: an opened link must not also start the core's
            // operation, or the event would be offered twice.
            EXPECT_EQ(helperCalls(19), 0u);
        } else {
            EXPECT_EQ(backend->openedURLs().size(), openedBefore);
            EXPECT_EQ(helperCalls(19), 1u);
        }
    }
    // Without a meeting there is no link and nothing to pass to the core, so the answer is false.
    EXPECT_FALSE(meetings()->addToGoogleCalendar(nullptr));
}

} // namespace
} // namespace ptuitest
