// Scheduling for another host on the schedule form, through the simulated
// core's schedule-for list: the helper's names, IDs, personal meeting IDs,
// titles and countries; the chooser; every switch of host or meeting-ID
// choice (the user's own, another host's stored or awaited meeting, the
// wait's time-out, an edited meeting); the arrow walk through the
// choices, Return, and the option box's layout.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAlternateHostCell.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostSearchListWindowController.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLMeetingScheduleHelper.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleWaitingView.h"
#include "simcore/SimCVPTAppAPI.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLChatTableView.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/ProgressIndicator.h"
#include "ns/ScrollView.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// A slot means something only together with the interface and the number passed beside it: 87 and
// 10 go with SimMeetingHelper and 0, 150 with SimCVPTAppAPI and 1, and 139 with kProfile and 0.
// Pairing a slot with another interface would count or answer a different call.
constexpr int kScheduleForRequestDetailsSlot = 87;
constexpr int kScheduleForScheduleSlot = 10;
constexpr int kScheduleForHostsSlot = 150;
constexpr int kScheduleForLockJBHSlot = 139;
// Both numbers have ten digits, the length for which the form builds a grouped title: 5551230001
// shows as 555-123-0001.
constexpr int64_t kScheduleForAnnPMI = 5551230001;
constexpr int64_t kScheduleForBoPMI = 5551230002;

// A test gives the core its hosts first and then calls open(), so that the form is filled from
// them. Hosts added while the form is up are brought in with initFields(). Answers from the core
// are replaced before the action that asks for them, and a host's details are delivered by hand
// through detail().
class ScheduleForTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        // The choice of meeting ID is kept in the standard user defaults, which outlive a single
        // form. Clearing it before signing in lets each test start with nothing stored.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKXScheduleMeetingUsePMIKey);
        signIn();
    }
    void TearDown() override
    {
        // Cleared again on the way out, so that an "ON" or "OFF" written by a test does not decide
        // the starting state of whatever runs next.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKXScheduleMeetingUsePMIKey);
        MeetingTest::TearDown();
    }

    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    // Looked up afresh on each call and opens nothing itself. After the form has been closed or
    // cleaned up, take the pointer again from open() rather than keep the earlier one.
    KLScheduleMainView* form() { return mainMgr()->scheduleMgr()->mainView(); }
    static KLMeetingScheduleHelper* scheduleHelper() { return KLMeetingScheduleHelper::sharedScheduleHelper(); }
    void addTwoHosts()
    {
        // The fields after "add" are ID, first name, last name, address and personal meeting ID. A
        // "-" leaves a field empty, and the last one may be missing, which gives the number 0. The
        // order of adding sets the core index, so Ann is 0 and Bo is 1.
        fire("schedule-for", {"add", "host-ann", "Ann", "Lee", "ann@corvane.example", std::to_string(kScheduleForAnnPMI)});
        fire("schedule-for", {"add", "host-bo", "Bo", "Ek", "bo@corvane.example", std::to_string(kScheduleForBoPMI)});
    }
    // The core stops answering the form's requests for personal meetings.
    void silenceDetails()
    {
        // The requests are still recorded, so a test can check what was asked. What changes is
        // that no details come back, which leaves detail() to decide when a wait ends.
        core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, kScheduleForRequestDetailsSlot, ns::Value(int64_t(0)));
    }
    KLScheduleMainView* open()
    {
        // The form's opening work is finished by running until idle, so callers see it filled and
        // laid out.
        mainMgr()->scheduleNewMeeting();
        runUntilIdle();
        return form();
    }
    void detail(int64_t number, const std::string& host)
    {
        // The event text joins its parts with colons: number, host ID, then the flags. The "jbh"
        // flag is what makes the form switch join before host on when these details are applied,
        // unless the account locks it off.
        fire("schedule-event", {"24", "0", "detail:" + std::to_string(number) + ":" + host + ":pmi:jbh"});
        runFor(0);
    }
    std::vector<std::string> rowTitles()
    {
        // The result is empty both when there is no menu and when the menu has no rows, so a test
        // for "nobody offered" holds in either case.
        std::vector<std::string> titles;
        if (KLCMenu* menu = form()->optionScheduleForMenu())
            for (const auto& row : menu->items())
                titles.push_back(row->title());
        return titles;
    }
    // The argument is the position in the menu, not the core index. The two differ once a host has
    // been left out of the menu. A row that does not exist makes at() throw instead of choosing
    // nothing.
    void chooseRow(size_t row) { form()->optionScheduleForMenu()->items().at(row)->sendAction(); }
    std::string banner() { return form()->mainErrorTextField()->stringValue(); }
    std::optional<std::string> storedChoice()
    {
        // An empty optional means that no choice was ever stored, which is different from a stored
        // "OFF".
        return ns::UserDefaults::standardUserDefaults()->stringForKey(kKXScheduleMeetingUsePMIKey);
    }
    bool jbhOn() { return form()->enableJoinBeforeHost()->state() != 0; }
};

// --- The helper ----------------------------------------------------------------------------------------------

TEST_F(ScheduleForTest, TheHelperNamesIndexesAndTitlesTheHostsAndLeavesOutOneWithoutNameOrAddress)
{
    // The four hosts take core indexes 0 to 3. host-none, at 1, has neither name nor address and
    // gets no entry, so the entries left carry 0, 2 and 3: the gap stays and nothing is
    // renumbered.
    fire("schedule-for", {"add", "host-ann", "Ann", "Lee", "ann@corvane.example", "1234567890"});
    fire("schedule-for", {"add", "host-none", "-", "-", "-", "5550000001"});
    fire("schedule-for", {"add", "host-cy", "-", "Moss", "cy@corvane.example", "12345678"});
    fire("schedule-for", {"add", "host-di", "-", "-", "di@corvane.example"});
    KLMeetingScheduleHelper* h = scheduleHelper();
    const auto& hosts = h->getAlternativeHostEntries();
    ASSERT_EQ(hosts.size(), 3u);
    struct Row {
        int index;
        const char* id;
        const char* name;
        int64_t pmi;
    };
    // The name is first and last name joined, or the one that is there, or the address when both
    // are empty. host-di was added without a number and so has 0.
    const Row rows[] = {{0, "host-ann", "Ann Lee", 1234567890}, {2, "host-cy", "Moss", 12345678},
                        {3, "host-di", "di@corvane.example", 0}};
    // The loop counter is the place in the entry list, while getAlternativeHostIDAtIndex takes the
    // core index. For host-cy these are 1 and 2.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(hosts[i].index, rows[i].index);
        EXPECT_EQ(hosts[i].hostID, rows[i].id);
        EXPECT_EQ(hosts[i].name, rows[i].name);
        EXPECT_EQ(h->getHostPMIByID(rows[i].id), rows[i].pmi);
        EXPECT_EQ(h->getHostNameFromID(rows[i].id), rows[i].name);
        EXPECT_EQ(h->getAlternativeHostIDAtIndex(rows[i].index), rows[i].id);
    }
    // An unknown or empty ID gives 0, the same as a known host without a number, so 0 alone does
    // not tell whether the host exists.
    EXPECT_EQ(h->getHostPMIByID("nobody"), 0);
    EXPECT_EQ(h->getHostPMIByID(""), 0);
    const std::string pmi = KXBundleHelper::localizedString("Personal Meeting ID");
    // Ten digits are grouped 3-3-4. The eight-digit number of index 2 gets no title at all,
    // although getHostPMIByID still returns it.
    EXPECT_EQ(h->getUsePMITitle4Schedule(0), pmi + " 123-456-7890");
    EXPECT_EQ(h->getUsePMITitle4Schedule(2), std::nullopt) << "8 digits";
    // Titles by the name's last letter; the nameless host's index has no title of its own.
    EXPECT_EQ(h->getMeetingTitle4Schedule(0),
              ns::str::formatv(KXBundleHelper::localizedString("LN_Meeting_Topic_S_66362"), std::string("Ann Lee")));
    // The address standing in for the name goes through the same rule. It ends in "e" as "Ann Lee"
    // does, so both use the same format.
    EXPECT_EQ(h->getMeetingTitle4Schedule(3),
              ns::str::formatv(KXBundleHelper::localizedString("LN_Meeting_Topic_S_66362"),
                               std::string("di@corvane.example")));
    // An index that has no entry falls back to the plain title instead of failing.
    EXPECT_EQ(h->getMeetingTitle4Schedule(1), KXBundleHelper::localizedString("My Meeting"));
    // Asking every host's personal meeting reads the list once, not per host.
    core().recorder().clear();
    h->getAlternativeHostsPersonalMeetingDetailsForScheduler();
    EXPECT_EQ(callsTo(simcore::SimCVPTAppAPI::kInterface, 1, kScheduleForHostsSlot).size(), 4u);
    std::vector<std::string> asked;
    for (const auto& call : callsTo(simcore::SimMeetingHelper::kInterface, 0, kScheduleForRequestDetailsSlot))
        asked.push_back(call.arguments.at(0).toString());
    // host-di is asked for too, with the number 0, while host-none, which has no entry, is not
    // asked for.
    EXPECT_EQ(asked, (std::vector<std::string>{"1234567890", "12345678", "0"}));
    core().recorder().clear();
    // The recorder was just cleared, so a single read of the host list during this lookup would
    // make the next check fail.
    EXPECT_EQ(h->getHostPMIByID("host-cy"), 12345678);
    EXPECT_TRUE(callsTo(simcore::SimCVPTAppAPI::kInterface, 1, kScheduleForHostsSlot).empty())
        << "a question by ID is answered from the index";
}

TEST_F(ScheduleForTest, AHostsDialInCountriesComeFromItsRecord)
{
    // This answer replaces the whole host list with one record, so index 0 is Ann and index 1 does
    // not exist. The country fields are comma-separated text that the helper has to split.
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, kScheduleForHostsSlot,
                     ns::Value(ns::Array{ns::Value(ns::Dict{{"hostId", ns::Value("host-ann")},
                                                            {"firstName", ns::Value("Ann")},
                                                            {"dialinHash", ns::Value("h1")},
                                                            {"dialinSelected", ns::Value("US,DE")},
                                                            {"dialinAll", ns::Value("US,DE,FR")},
                                                            {"dialinTollfree", ns::Value(true)}})}));
    const ns::Ref<KLAvailableDialinCountryContent> countries = scheduleHelper()->getScheduleForCountries(0);
    ASSERT_TRUE(countries);
    EXPECT_EQ(countries->hashText(), "h1");
    EXPECT_TRUE(countries->includeTollfree());
    EXPECT_EQ(countries->selectedCountries(), (std::vector<std::string>{"US", "DE"}));
    // Every country in "dialinAll" is listed, and the ones also named in "dialinSelected" are
    // marked: DE at place 1 is, FR at place 2 is not.
    ASSERT_EQ(countries->allCountries().size(), 3u);
    EXPECT_TRUE(countries->allCountries()[1]->selected());
    EXPECT_FALSE(countries->allCountries()[2]->selected());
    // An index below zero or past the end gives an empty reference, so callers must test the
    // result before using it.
    EXPECT_FALSE(scheduleHelper()->getScheduleForCountries(-1));
    EXPECT_FALSE(scheduleHelper()->getScheduleForCountries(1)) << "no such record";
}

// --- The chooser ---------------------------------------------------------------------------------------------

TEST_F(ScheduleForTest, TheChooserTellsHostsOfOneNameApartAndSchedulesForTheChosenHostsID)
{
    // Two hosts share the name "Ann Lee" and differ by address, and host-none takes core index 2
    // without getting a row. That makes menu row 2 stand for core index 3, which the later steps
    // depend on.
    fire("schedule-for", {"add", "host-a1", "Ann", "Lee", "ann@one.example"});
    fire("schedule-for", {"add", "host-a2", "Ann", "Lee", "ann@two.example"});
    fire("schedule-for", {"add", "host-none", "-", "-", "-"});
    fire("schedule-for", {"add", "host-bo", "Bo", "Ek", "bo@corvane.example"});
    KLScheduleMainView* f = open();
    ASSERT_FALSE(f->meetingScheduleForBox()->isHidden());
    // The address is added just where a name occurs twice, so Bo's row shows the bare name.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Ann Lee <ann@one.example>", "Ann Lee <ann@two.example>",
                                                     "Bo Ek"}));
    // New meeting: the first host pre-chosen, the box off and enabled, the box 54 high.
    EXPECT_EQ(f->optionScheduleForButton()->title(), "Ann Lee <ann@one.example>");
    // A host is already chosen in the menu, yet the meeting counts as the user's own until the box
    // is on. Read isForMyself() before trusting the chosen row.
    EXPECT_TRUE(f->isForMyself());
    EXPECT_TRUE(f->meetingScheduleForButton()->isEnabled());
    EXPECT_EQ(f->meetingScheduleForBox()->frame().size.height, 54);
    // With the box off, choosing changes only the chooser.
    chooseRow(1);
    EXPECT_EQ(f->optionScheduleForIndexOfSelectedItem(), 1);
    // Index -1 stands for no other host, so the subject is still the user's own title after the
    // row was changed.
    EXPECT_EQ(f->subjectField()->stringValue(), scheduleHelper()->getMeetingTitle4Schedule(-1));
    f->meetingScheduleForButton()->performClick();
    EXPECT_FALSE(f->isForMyself());
    chooseRow(2);
    EXPECT_EQ(f->optionScheduleForIndexOfSelectedItem(), 3) << "the row keeps its core index";
    // Now that the box is on, the choice reaches the subject as well. The title is looked up by
    // core index 3, not by row 2.
    EXPECT_EQ(f->subjectField()->stringValue(), scheduleHelper()->getMeetingTitle4Schedule(3));

    core().recorder().clear();
    f->scheduleButton()->performClick();
    runFor(0);
    const auto calls = callsTo(simcore::SimMeetingHelper::kInterface, 0, kScheduleForScheduleSlot);
    ASSERT_EQ(calls.size(), 1u);
    // The third argument of the schedule call carries the host's ID. Passing the row position
    // through by mistake would name a host other than Bo.
    EXPECT_EQ(calls[0].arguments[2].toString(), "host-bo");
}

TEST_F(ScheduleForTest, WithoutHostsTheRowIsHiddenAndNoHostIsChosen)
{
    KLScheduleMainView* f = open();
    EXPECT_TRUE(f->meetingScheduleForBox()->isHidden());
    // Without hosts the selection is -1, a value no core index can have, and choosing by title
    // reports failure instead of changing anything.
    EXPECT_EQ(f->optionScheduleForIndexOfSelectedItem(), -1);
    EXPECT_FALSE(f->optionScheduleForSelectItemWithTitle("Ann Lee"));
}

TEST_F(ScheduleForTest, HostsWithdrawnBeforeTheFormOpensAgainAreNoLongerOffered)
{
    addTwoHosts();
    KLScheduleMainView* f = open();
    ASSERT_EQ(rowTitles().size(), 2u);
    // The second host is chosen on purpose: a selection left over from this form would then show
    // up as index 1 or as Bo's ID after the list is cleared.
    chooseRow(1);
    f->cancelButton()->performClick();
    runUntilIdle();

    // The account may schedule for nobody now: the form, opened again,
    // offers no host of before and schedules for nobody else.
    fire("schedule-for", {"clear"});
    // The pointer is taken again, because the checks below concern the form as it is after
    // reopening.
    f = open();
    EXPECT_TRUE(f->meetingScheduleForBox()->isHidden());
    EXPECT_EQ(rowTitles(), std::vector<std::string>{});
    EXPECT_EQ(f->optionScheduleForIndexOfSelectedItem(), -1);
    EXPECT_EQ(f->optionScheduleForSelectedHostID(), "");
    EXPECT_FALSE(f->optionScheduleForSelectItemWithTitle("Bo Ek"));
    EXPECT_TRUE(f->isForMyself());
}

// --- Switching host and meeting-ID choice ------------------------------------------------------------------------

TEST_F(ScheduleForTest, TheUsersOwnChoiceSwitchesAtOnceAndIsRemembered)
{
    KLScheduleMainView* f = open();
    // The user's own personal meeting needs no details from another host, so the choice takes
    // effect and is stored within the click.
    f->PMIMeetingButton()->performClick();
    EXPECT_FALSE(f->isWaitingForBossPMI());
    EXPECT_EQ(f->PMIMeetingButton()->state(), 1);
    EXPECT_EQ(f->generatedMeetingButton()->state(), 0);
    EXPECT_EQ(storedChoice(), "ON");
    f->generatedMeetingButton()->performClick();
    EXPECT_EQ(storedChoice(), "OFF");
    EXPECT_EQ(f->generatedMeetingButton()->state(), 1);
}

TEST_F(ScheduleForTest, AnotherHostsStoredMeetingFillsTheOptionsWithoutAWait)
{
    addTwoHosts();
    // Silenced before the form opens, so that the details counted below are the ones this test
    // sends and not answers to the form's own requests.
    silenceDetails();
    KLScheduleMainView* f = open();
    // The details arrive while the box is still off. They are kept under the host for later use
    // and change no option yet.
    detail(kScheduleForAnnPMI, "host-ann");
    ASSERT_EQ(f->scheduleForMeetingDetailsCount(), 1u);
    f->meetingScheduleForButton()->performClick();
    // Turning the box on picks Ann but leaves the meeting ID generated, so her personal meeting's
    // options are not applied. They come in with the click on the personal meeting ID below.
    EXPECT_FALSE(jbhOn());
    f->PMIMeetingButton()->performClick();
    EXPECT_FALSE(f->isWaitingForBossPMI());
    EXPECT_TRUE(jbhOn()) << "the host's meeting lets people join before the host";
    EXPECT_EQ(f->PMIMeetingButton()->title(),
              KXBundleHelper::localizedString("Personal Meeting ID") + " 555-123-0001");
    EXPECT_EQ(storedChoice(), "ON");
}

TEST_F(ScheduleForTest, AWaitEndsWithTheHostsDetailsOrUndoesTheChoiceAfterFiveSeconds)
{
    addTwoHosts();
    silenceDetails();
    // The account locks join before host off: the late details obey it too.
    core().setAnswer(kProfile, 0, kScheduleForLockJBHSlot, ns::Value(true));
    KLScheduleMainView* f = open();
    f->meetingScheduleForButton()->performClick();
    ASSERT_FALSE(f->isForMyself());

    // Ended by the details.
    core().recorder().clear();
    f->PMIMeetingButton()->performClick();
    EXPECT_TRUE(f->isWaitingForBossPMI());
    EXPECT_TRUE(f->waitingView()->indicator()->isAnimating());
    EXPECT_EQ(f->waitingView()->superview(), f->superview()) << "the waiting view covers the form";
    EXPECT_EQ(f->window()->firstResponder(), f->waitingView());
    const auto asked = callsTo(simcore::SimMeetingHelper::kInterface, 0, kScheduleForRequestDetailsSlot);
    ASSERT_EQ(asked.size(), 1u);
    // Nobody was picked from the menu. The number asked for is Ann's because the first host is
    // chosen in advance.
    EXPECT_EQ(asked[0].arguments.at(0).toString(), std::to_string(kScheduleForAnnPMI));
    detail(kScheduleForBoPMI, "host-bo");
    EXPECT_TRUE(f->isWaitingForBossPMI()) << "another host's details are only kept";
    runFor(3);
    // Three of the five seconds have passed, so these details come in time, and they carry the
    // host and number the form is waiting for.
    detail(kScheduleForAnnPMI, "host-ann");
    EXPECT_FALSE(f->isWaitingForBossPMI());
    EXPECT_FALSE(f->waitingView()->indicator()->isAnimating());
    EXPECT_EQ(f->waitingView()->superview(), nullptr);
    EXPECT_EQ(f->PMIMeetingButton()->state(), 1);
    EXPECT_EQ(storedChoice(), "ON");
    // The details ask for join before host, but the account's lock wins: the option stays off and
    // cannot be changed. In the test without the lock the same details switch it on.
    EXPECT_FALSE(jbhOn());
    EXPECT_FALSE(f->enableJoinBeforeHost()->isEnabled());
    // With the three seconds before the details this makes six since the wait began. A timer still
    // running would have fired at five and undone the choice.
    runFor(3);
    EXPECT_EQ(f->PMIMeetingButton()->state(), 1) << "the time-out was cancelled";

    // Ended by the time-out: Bo's details are kept but a later copy of Ann's
    // does not end a wait; a host without details waits and gives up.
    f->generatedMeetingButton()->performClick();
    EXPECT_EQ(storedChoice(), "OFF");
    fire("schedule-for", {"add", "host-cy", "Cy", "Moss", "cy@corvane.example", "5551230003"});
    // The open form does not offer Cy until its fields are filled again. This also turns the box
    // off, which is why the next click turns it on.
    f->initFields();
    f->meetingScheduleForButton()->performClick();
    chooseRow(2);
    f->PMIMeetingButton()->performClick();
    EXPECT_TRUE(f->isWaitingForBossPMI());
    detail(kScheduleForAnnPMI, "host-ann");
    EXPECT_TRUE(f->isWaitingForBossPMI());
    // The two runs bracket the limit: still waiting at 4.9 seconds, given up at 5.1. A changed
    // time-out has to be followed here and in the last wait of this test.
    runFor(4.9);
    EXPECT_TRUE(f->isWaitingForBossPMI());
    runFor(0.2);
    EXPECT_FALSE(f->isWaitingForBossPMI());
    EXPECT_EQ(f->PMIMeetingButton()->state(), 0);
    EXPECT_EQ(f->generatedMeetingButton()->state(), 1);
    // The choice is stored when it succeeds, not when the button is clicked. A wait that fails
    // therefore leaves the earlier "OFF" in place.
    EXPECT_EQ(storedChoice(), "OFF") << "the stored default stays as it was";
    EXPECT_EQ(banner(), KXBundleHelper::localizedString("LN_Schedule_UnableConnect_NewIM"));

    // A host change that waits in vain puts the previous host back.
    detail(5551230003, "host-cy");
    f->PMIMeetingButton()->performClick();
    EXPECT_FALSE(f->isWaitingForBossPMI());
    fire("schedule-for", {"add", "host-di", "Di", "Ng", "di@corvane.example", "5551230004"});
    f->initFields();
    // The personal meeting is chosen while the box is off, so it is the user's own. Turning the
    // box on then moves to Ann, whose details are already kept. The one wait left is the one
    // caused by picking Di.
    f->PMIMeetingButton()->performClick();
    f->meetingScheduleForButton()->performClick();
    chooseRow(3);
    EXPECT_TRUE(f->isWaitingForBossPMI());
    runFor(5.1);
    // Going back means Ann, the host before Di. The time-out restores whichever setting started
    // the wait: here the host, earlier the choice of meeting ID.
    EXPECT_EQ(f->optionScheduleForButton()->title(), "Ann Lee");
}

TEST_F(ScheduleForTest, AnEditedMeetingOfAnotherHostNamesTheHostAndUsesItsPersonalMeeting)
{
    addTwoHosts();
    silenceDetails();
    // addMeeting returns a reference to the item the core holds, so setting hostID changes the
    // stored meeting. This has to happen before the form opens for editing and reads it.
    simcore::SimMeetingItem& stored = helper().addMeeting(81234567891, "Board", 1700000000, 30);
    stored.hostID = "host-bo";
    mainMgr()->editMeetingWithID(81234567891);
    runUntilIdle();
    KLScheduleMainView* f = form();
    EXPECT_FALSE(f->meetingScheduleForBox()->isHidden());
    // The host of an existing meeting cannot be changed: the box is on but disabled, and a label
    // with the name takes the place of the menu. Without the menu the box is 24 high instead of
    // 54.
    EXPECT_EQ(f->meetingScheduleForButton()->state(), 1);
    EXPECT_FALSE(f->meetingScheduleForButton()->isEnabled());
    EXPECT_TRUE(f->optionScheduleForButton()->isHidden());
    EXPECT_EQ(f->meetingScheduleForEditingLabel()->stringValue(), "Bo Ek");
    EXPECT_EQ(f->meetingScheduleForBox()->frame().size.height, 24);
    // The number is already known from the host list, so the title is complete before any details
    // arrive. While editing, three spaces separate it from the text, where a new meeting has one.
    EXPECT_EQ(f->PMIMeetingButton()->title(),
              KXBundleHelper::localizedString("Personal Meeting ID") + "   555-123-0002");
    // Knowing the number is not enough. The host's options still have to come with the details, so
    // an edited meeting waits as a new one does.
    f->PMIMeetingButton()->performClick();
    EXPECT_TRUE(f->isWaitingForBossPMI());
    detail(kScheduleForBoPMI, "host-bo");
    EXPECT_FALSE(f->isWaitingForBossPMI());
    EXPECT_TRUE(jbhOn());
}

// --- Keyboard ------------------------------------------------------------------------------------------------------

TEST_F(ScheduleForTest, NumericPadArrowsWalkTheChoicesCyclicallyAndReturnSchedules)
{
    // Radio buttons take the focus with the machine's keyboard navigation on.
    const bool navigationBefore = ns::Control::isFullKeyboardAccessEnabled();
    ns::Control::setFullKeyboardAccessEnabled(true);
    KLScheduleMainView* f = open();
    ns::Window* w = f->window();
    ASSERT_TRUE(w);
    // The key goes straight to the form's own keyDown, so the walk is tested whichever control has
    // the focus. The focus still matters, since it decides which group the form walks through.
    auto arrow = [&](bool left) {
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, left ? ns::KeyCode::LeftArrow : ns::KeyCode::RightArrow,
                                         left ? "\xef\x9c\x82" : "\xef\x9c\x83", w,
                                         ns::EventModifier::NumericPad | ns::EventModifier::Function);
        f->keyDown(*event);
    };
    // Which audio choices are shown can vary, so the visible ones are collected in the order the
    // arrows follow. At least two are needed, or walking round the end would prove nothing.
    std::vector<KLScheduleRadioButton*> audio;
    for (auto type : {KLScheduleMainView::kAudioTelephone, KLScheduleMainView::kAudioVoIP,
                      KLScheduleMainView::kAudioBoth, KLScheduleMainView::kAudio3rdParty})
        if (f->audioButton(type) && !f->audioButton(type)->isHiddenOrHasHiddenAncestor())
            audio.push_back(f->audioButton(type));
    ASSERT_GE(audio.size(), 2u);
    w->makeFirstResponder(audio.back());
    // Right from the last choice goes round to the first, and left from there goes back to the
    // last. The arrows also select: the state moves together with the focus.
    arrow(false);
    EXPECT_EQ(w->firstResponder(), audio.front());
    EXPECT_EQ(audio.front()->state(), 1);
    arrow(true);
    EXPECT_EQ(w->firstResponder(), audio.back());
    EXPECT_EQ(audio.back()->state(), 1);

    w->makeFirstResponder(f->generatedMeetingButton());
    arrow(false);
    EXPECT_EQ(w->firstResponder(), f->PMIMeetingButton());
    EXPECT_EQ(f->PMIMeetingButton()->state(), 1);
    // Walking to a choice stores it exactly as a click does. With two choices in this group, the
    // second step right comes back to the first.
    EXPECT_EQ(storedChoice(), "ON");
    arrow(false);
    EXPECT_EQ(w->firstResponder(), f->generatedMeetingButton());
    w->makeFirstResponder(f->needPasswordButton());
    EXPECT_FALSE(f->setOptionFirstResponderByArrow(false)) << "outside the groups nothing moves";
    EXPECT_EQ(w->firstResponder(), f->needPasswordButton());

    // Return that no field takes presses Schedule.
    core().recorder().clear();
    w->makeFirstResponder(f->generatedMeetingButton());
    auto enter = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Return, "\r", w);
    // Unlike the arrows, Return is sent through the window, so it passes the focused radio button
    // before it can press Schedule.
    w->sendEvent(*enter);
    runFor(0);
    EXPECT_EQ(callsTo(simcore::SimMeetingHelper::kInterface, 0, kScheduleForScheduleSlot).size(), 1u);
    // The setting is static on ns::Control and outlives the form, so it is put back to what it
    // was.
    ns::Control::setFullKeyboardAccessEnabled(navigationBefore);
}

// --- Alternative hosts: the list and the token labels ----------------------------------------------------------

TEST_F(ScheduleForTest, TokenLabelsAreCutOnCharacterBoundaries)
{
    const std::string a27(27, 'a');
    const std::string accented = "e\xcc\x81";  // e and a combining acute: two units
    struct Case {
        std::string name;
        std::string label;
    };
    // Length is counted in UTF-16 units. Up to 29 stay whole. From 30 on, the label keeps 28 units
    // and adds "...", but steps back if the cut would split a character. In the second case unit
    // 28 is the "e" and unit 29 its accent, so 27 are kept. The emoji takes units 28 and 29 and is
    // dropped in the same way.
    const Case cases[] = {
        {a27 + accented, a27 + accented},                  // 29 units: whole
        {a27 + accented + "x", a27 + "..."},               // 30: the mark is not cut from its base
        {std::string(28, 'b') + "cc", std::string(28, 'b') + "..."},
        {a27 + "\xf0\x9f\x98\x80" + "x", a27 + "..."},     // a surrogate pair at the cut
    };
    for (const Case& c : cases) {
        auto attachment = KLAlternateHostCell::attachmentWith(c.name, "x@corvane.example", "");
        auto* cell = dynamic_cast<KLAlternateHostCell*>(attachment->attachmentCell().get());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->labelString(), c.label) << c.name;
    }
}

TEST_F(ScheduleForTest, TheSearchListPaintsItsSelectionInItsOwnColour)
{
    // The list is built without a form, since the table and its colour do not depend on one.
    auto list = KLAlternateHostSearchListWindowController::initWithScheduleMainView(nullptr);
    auto* table = dynamic_cast<KLChatTableView*>(list->tableView());
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->selectedRowColor());
    // Compared as hex text, because these are two separate colour objects and comparing the
    // references would fail even for equal colours.
    EXPECT_EQ(table->selectedRowColor()->hexString(), ns::Color::fromRGB255(230, 241, 248)->hexString());
    list->cleanUp();
}

// --- Layout ----------------------------------------------------------------------------------------------------------

TEST_F(ScheduleForTest, TheOptionBoxAndButtonsFollowTheShownControls)
{
    KLScheduleMainView* f = open();
    // The button's height is measured instead of written down, so the sums below hold whatever
    // size the button takes.
    const double button = f->advanceOptionsButton()->frame().size.height;
    // Collapsed, with the signed-in group off: the button and 8.
    EXPECT_EQ(f->meetingOptionBox()->frame().size.height, button + 8);
    // Expanded with join before host, mute on entry and recording with its choice.
    f->advanceOptionsButton()->performClick();
    ASSERT_TRUE(f->advanceUIMode());
    std::vector<ns::View*> shown = {f->enableJoinBeforeHost(), f->muteParticipantsUponEntry(), f->autoRecordingButton(),
                                    f->autoRecordingOptionMatrix()};
    // The last three views are added to the list so that they are hidden as well. One left visible
    // would add to the height expected below.
    std::vector<ns::View*> all = f->advancedOptionViews();
    all.insert(all.end(), {f->onlySignedInUserJoin(), f->onlySpecifiedDomainsJoin(), f->specifiedDomainScrollView()});
    for (ns::View* view : all)
        view->setHidden(std::find(shown.begin(), shown.end(), view) == shown.end());
    // Hiding views directly does not lay the box out again. This call does, and the sizes below
    // are read after it.
    f->alternateHostFieldDidRearrange();
    // Each of the four shown controls takes a row of 25. With a button 20 high, for example, the
    // box would be 20 + 100 + 8 = 128.
    EXPECT_EQ(f->meetingOptionBox()->frame().size.height, button + 25 * 4 + 8);
    EXPECT_EQ(f->autoRecordingOptionMatrix()->frame().origin.x, f->autoRecordingButton()->frame().origin.x + 20);
    EXPECT_EQ(f->autoRecordingOptionMatrix()->frame().origin.y, f->autoRecordingButton()->frame().origin.y - 25);
    // Schedule is at least 100 wide, 32 from the right; Cancel 16 to its left.
    EXPECT_GE(f->scheduleButton()->frame().size.width, 100);
    EXPECT_EQ(ns::maxX(f->scheduleButton()->frame()), f->scheduleButton()->superview()->bounds().size.width - 32);
    EXPECT_EQ(ns::maxX(f->cancelButton()->frame()), f->scheduleButton()->frame().origin.x - 16);

    // Google Calendar off for the account and no Outlook: "Other Calendars" at half of 528 - 32.
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 163, ns::Value(true));
    // The account setting changed while a form existed. Cleaning up first makes open() build the
    // calendar choices from the new answer.
    mainMgr()->scheduleMgr()->cleanUp();
    f = open();
    ASSERT_TRUE(f->isHideGoogle() && f->isHideOutlook());
    EXPECT_EQ(f->meetingCalendarBox()->frame().size.width, 528);
    // Half of 528 - 32 is 496 / 2 = 248.
    EXPECT_EQ(f->optionUrl()->frame().origin.x, 248);
}

} // namespace
} // namespace ptuitest
