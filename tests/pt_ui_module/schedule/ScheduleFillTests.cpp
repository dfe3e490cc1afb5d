// The schedule form's working core through the main window and the
// simulated core: what a filled meeting item receives, in order, from
// given form states; when Schedule may be pressed and what a press posts;
// the text limits; a stored meeting loaded for editing; the error banner,
// Cancel and the calendar choice.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleTextLimit.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMeetingItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptuitest {
namespace {

// These two slots belong to the application interface and are answered through appAnswer. A test
// sets them before it opens a form anew.
constexpr int kAppSignedInUserSlot = 166;
constexpr int kAppSpecifiedDomainsSlot = 167;
// This one is answered on the profile interface, through core().setAnswer, so it must not be
// passed to appAnswer.
constexpr int kProfileLockSignedIn = 142;

// Gives each test a signed-in main window, ways to open the schedule form, and fill(), which has
// the form write to a simulated meeting item and returns the setter calls the item logged. Most
// tests compare those calls rather than the item's final values, which also shows order and
// repeated writes.
class ScheduleFillTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        // The sound log is shared by the whole process; a beep left from an earlier test would
        // upset the counts.
        ns::SoundLog::clear();
    }

    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    KLMasterWindow* mainWindow() { return mainMgr()->masterWindow(); }
    // Opens the form for a new meeting and returns it, or null when the schedule view did not
    // become the window's alert view. Callers assert on the result before using it. Opening again
    // without a clean-up gives back the same form object, so pointers to it stay good.
    KLScheduleMainView* open()
    {
        mainMgr()->scheduleNewMeeting();
        runUntilIdle();
        return mainWindow()->alertView() == mainMgr()->scheduleMgr()->view() ? mainMgr()->scheduleMgr()->mainView()
                                                                             : nullptr;
    }
    // Cleans up the schedule manager before opening, for a test that has changed the account's
    // answers and needs a form built with them. Form pointers from before the call should not be
    // used afterwards.
    KLScheduleMainView* openAnew()
    {
        mainMgr()->scheduleMgr()->cleanUp();
        return open();
    }
    // A fresh core item filled by the form; its setter calls in order.
    std::vector<std::string> fill(KLScheduleMainView* form, simcore::SimMeetingItem* into = nullptr)
    {
        // With a core item given, the adapter is wrapped around it, as when a stored meeting is
        // saved. Otherwise the helper makes a new item, as for a new meeting.
        ns::Ref<KXMeetingItemAdapter> item;
        if (into) {
            item = ns::make<KXMeetingItemAdapter>();
            item->initWithMeetingItem(into);
        } else {
            item = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->createMeetingItem();
        }
        // The cast holds because the core behind the adapter is the simulated one.
        auto* sim = static_cast<simcore::SimMeetingItem*>(item->getMeetingItem());
        // Clearing the log here leaves out whatever was written while the item was made or set up,
        // so the result holds the form's own calls.
        sim->setterLog.clear();
        EXPECT_EQ(form->updateMeetingItem(item.get()), item.get());
        // The calls are copied out now because the item that owns the log may be destroyed just
        // below.
        std::vector<std::string> calls = sim->setterLog;
        // An item made here is destroyed here; one passed in belongs to the caller and stays
        // alive.
        if (!into)
            KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->destroyMeetingItem(item.get());
        return calls;
    }
    void appAnswer(int slot, ns::Value value)
    {
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, slot, std::move(value));
    }
    // Despite its name this builds the start time line alone; the duration is a separate entry in
    // the expected list. The time is read from the form because a new meeting has no fixed start
    // the test could spell out.
    static std::string startAndDuration(KLScheduleMainView* f)
    {
        return "SetStartTime " + std::to_string(int64_t(f->startDate()->timeIntervalSince1970()));
    }
};

// --- Filling the item --------------------------------------------------------------------------------------

TEST_F(ScheduleFillTest, ANewMeetingIsWrittenInTheFixedOrder)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    f->subjectField()->setStringValue("Design review");
    // The demo account: a random password, "Both", the generated ID,
    // recording allowed but off, alternative hosts and dial-in countries
    // shown, no public list, no provider accounts, no interpretation.
    const std::vector<std::string> expected = {
        "SetTopic \"Design review\"",
        "SetHasPassword 1",
        "SetPassword \"k3Rt9w\"",
        "SetCanJoinBeforeHost 0",
        "SetScheduleType 2",
        "SetSharingOnlyMeeting 0",
        startAndDuration(f),
        "SetDurationInMinutes 30",
        "TurnOffVideoForHost 0",
        "TurnOffVideoForAttendee 0",
        "TurnOffTelephony 0",
        "TurnOffVoip 0",
        "TurnOnSelfTelephony 0",
        "SetUsePMIAsMeetingID 0",
        "SetEnableAudioWatermark 0",
        "SetEnableAutoRecordingMtgLevelFirst 1",
        "SetEnableCloudRecording 0",
        "SetEnableLocalRecording 0",
        "SetAlternateHosts []",
        "SetEnableMuteOnEntry 0",
        "SetAvailableDialinCountries [US] tollfree 0",
    };
    // The whole lists are compared, so an extra, missing, repeated or moved setter call fails the
    // test.
    EXPECT_EQ(fill(f), expected);
}

TEST_F(ScheduleFillTest, EachAudioChoiceAndOtherStatesReachTheItem)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    struct Case {
        const char* name;
        KLScheduleMainView::AudioType audio;  // -1: none on
        std::vector<std::string> audioCalls;
    };
    // Note the sense of the first two calls: they turn something off, so choosing the telephone
    // writes 0 for telephony and 1 for VoIP. The third-party choice turns both off, and with no
    // button on, none of these calls is made.
    const Case cases[] = {
        {"telephone", KLScheduleMainView::kAudioTelephone,
         {"TurnOffTelephony 0", "TurnOffVoip 1", "TurnOnSelfTelephony 0"}},
        {"VoIP", KLScheduleMainView::kAudioVoIP, {"TurnOffTelephony 1", "TurnOffVoip 0", "TurnOnSelfTelephony 0"}},
        {"both", KLScheduleMainView::kAudioBoth, {"TurnOffTelephony 0", "TurnOffVoip 0", "TurnOnSelfTelephony 0"}},
        {"3rd party", KLScheduleMainView::kAudio3rdParty,
         {"TurnOffTelephony 1", "TurnOffVoip 1", "TurnOnSelfTelephony 1", "SetOtherTeleConfInfo \"Dial 555\""}},
        {"none", KLScheduleMainView::AudioType(-1), {}},
    };
    // The text is there for every case, yet the expected lists hold it for the third-party choice
    // alone: unused text must not reach the item.
    f->thirdPartyTextView()->setString("Dial 555");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The states are set directly rather than by clicks so that the last case can leave all
        // four off, since its type of -1 equals none of them.
        for (auto type : {KLScheduleMainView::kAudioTelephone, KLScheduleMainView::kAudioVoIP,
                          KLScheduleMainView::kAudioBoth, KLScheduleMainView::kAudio3rdParty})
            f->audioButton(type)->setState(type == c.audio ? 1 : 0);
        const std::vector<std::string> calls = fill(f);
        // The audio calls sit between these two neighbours in the fixed order, so the slice after
        // the first and before the second is exactly the audio part. It must be empty for "none".
        const auto from = std::find(calls.begin(), calls.end(), "TurnOffVideoForAttendee 0");
        const auto to = std::find(calls.begin(), calls.end(), "SetUsePMIAsMeetingID 0");
        // Both neighbours must be found before the slice is built, since a range from a missing
        // one would be invalid.
        ASSERT_TRUE(from != calls.end() && to != calls.end());
        EXPECT_EQ(std::vector<std::string>(from + 1, to), c.audioCalls);
    }

    // Recurring, join before host, video off, no password, mute on.
    f->recurringButton()->setState(1);
    f->enableJoinBeforeHost()->setState(1);
    // Column 1 of the video choice means off, which reaches the item as "TurnOffVideoForHost 1".
    f->hostVideoOptionMatrix()->selectCellAtRow(0, 1);
    // Switching the box off must write an empty password as well as the flag, although the field
    // may still hold one.
    f->needPasswordButton()->setState(0);
    f->muteParticipantsUponEntry()->setState(1);
    const std::vector<std::string> calls = fill(f);
    // The order was settled by the test before this one, so here it is enough that each call
    // appears.
    for (const char* call : {"SetHasPassword 0", "SetPassword \"\"", "SetCanJoinBeforeHost 1", "SetScheduleType 3",
                             "TurnOffVideoForHost 1", "TurnOffVideoForAttendee 0", "SetEnableMuteOnEntry 1"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
}

TEST_F(ScheduleFillTest, JoinRestrictionsComeFromTheAccountAndVisibleBoxesInOneWrite)
{
    // The account's answers must be in place before the form is opened anew, because the form
    // takes them up as it opens.
    appAnswer(kAppSignedInUserSlot, ns::Value(true));
    appAnswer(kAppSpecifiedDomainsSlot, ns::Value(true));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isSignedInUserMeetingOn());
    // The edition hides both boxes: hidden boxes count as off.
    ASSERT_TRUE(f->onlySignedInUserJoin()->isHidden());
    // The hidden box is switched on deliberately: the item must still receive 0, which shows that
    // visibility counts as well as state.
    f->onlySignedInUserJoin()->setState(1);
    // Counts the calls that begin with a name, whatever value follows, so a second write with a
    // different value would be noticed.
    auto count = [](const std::vector<std::string>& calls, const std::string& prefix) {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    std::vector<std::string> calls = fill(f);
    EXPECT_EQ(count(calls, "TurnOnSignedInUserMeeting"), 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TurnOnSignedInUserMeeting 0"), calls.end());
    // With the domain box hidden, no domain list may be written, not even an empty one.
    EXPECT_EQ(count(calls, "SetRestrictJoinUserDomains"), 0);
    // The account locks it on.
    core().setAnswer(kProfile, 0, kProfileLockSignedIn, ns::Value(true));
    calls = fill(f);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TurnOnSignedInUserMeeting 1"), calls.end());
    // A visible box that is on, with its domain list.
    core().setAnswer(kProfile, 0, kProfileLockSignedIn, ns::Value(false));
    f->onlySpecifiedDomainsJoin()->setHidden(false);
    f->onlySpecifiedDomainsJoin()->setState(1);
    f->specifiedDomainScrollView()->setHidden(false);
    f->specifiedDomainsTextView()->setString("a.com;b.com");
    calls = fill(f);
    // The restriction can come from the account's lock or from either box, yet it is written once
    // with the combined answer. Here the lock is off and the first box is still hidden, so the 1
    // comes from the domain box.
    EXPECT_EQ(count(calls, "TurnOnSignedInUserMeeting"), 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TurnOnSignedInUserMeeting 1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetRestrictJoinUserDomains \"a.com;b.com\""), calls.end());
}

// --- The Schedule button ------------------------------------------------------------------------------------

TEST_F(ScheduleFillTest, ScheduleIsEnabledOnlyForCompleteInput)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    KLButton* schedule = f->scheduleButton();
    struct Case {
        const char* name;
        std::string topic;
        bool passwordOn;
        std::string password;
        bool thirdParty;
        std::string thirdPartyText;
        const char* domains;  // null: the list hidden
        bool enabled;
    };
    // The domain text is split at semicolons. "a.com;;b.com" gives two names and an empty part,
    // which is skipped, while "a.com;b" fails on "b", which has no dot. A wholly empty list does
    // not block scheduling. Text made of blanks and line breaks counts as empty for the topic, the
    // password and the third-party details.
    const Case cases[] = {
        {"complete", "Review", true, "abc", false, "", nullptr, true},
        {"spaces-only topic", "  \n ", true, "abc", false, "", nullptr, false},
        {"spaces-only password", "Review", true, "   ", false, "", nullptr, false},
        {"password box off", "Review", false, "   ", false, "", nullptr, true},
        {"empty 3rd-party text", "Review", false, "", true, " \n", nullptr, false},
        {"3rd-party text", "Review", false, "", true, "Dial 555", nullptr, true},
        {"two domains, empty part skipped", "Review", false, "", false, "", "a.com;;b.com", true},
        {"a part without a dot", "Review", false, "", false, "", "a.com;b", false},
        {"an empty list", "Review", false, "", false, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->subjectField()->setStringValue(c.topic);
        f->needPasswordButton()->setState(c.passwordOn ? 1 : 0);
        f->passwordField()->setStringValue(c.password);
        // The audio choice is made by a click, so it runs through the form's own handling and
        // releases the choice left by the row before.
        f->audioButton(c.thirdParty ? KLScheduleMainView::kAudio3rdParty : KLScheduleMainView::kAudioBoth)
            ->performClick();
        f->thirdPartyTextView()->setString(c.thirdPartyText);
        f->specifiedDomainScrollView()->setHidden(c.domains == nullptr);
        f->specifiedDomainsTextView()->setString(c.domains ? c.domains : "");
        // The check is run by hand once the whole row is in place, since texts set from code stand
        // in for typing here.
        f->checkScheduleButtonStatus();
        EXPECT_EQ(schedule->isEnabled(), c.enabled);
    }
}

// Stands for anything bound to Schedule's enabled state: it hears every
// change the button makes.
class EnabledListener : public ns::View {
public:
    std::vector<bool> heard;
    // The value offered for reading is a constant: this view records what it is told and keeps no
    // state of its own.
    std::optional<ns::Value> valueForBindingKey(std::string_view key) const override
    {
        return key == "enabled" ? std::optional<ns::Value>(ns::Value(true)) : ns::View::valueForBindingKey(key);
    }
    bool setValueForBindingKey(std::string_view key, const ns::Value& value) override
    {
        if (key != "enabled")
            return ns::View::setValueForBindingKey(key, value);
        // Each value is noted without comparing it to the last, so a needless repeat of the same
        // state shows up as well.
        heard.push_back(value.toBool());
        return true;
    }
};

TEST_F(ScheduleFillTest, AnOpeningOrEditSetsScheduleOnceToWhatAFreshCheckGives)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    KLButton* schedule = f->scheduleButton();
    auto listener = ns::make<EnabledListener>();
    // Binding makes the button report to the listener. Anything heard before an opening or edit is
    // cleared inside the loop, so it does not count.
    ASSERT_TRUE(listener->bind("enabled", schedule, "enabled"));
    helper().addMeeting(81234567890, "Budget", 1800000000, 45);
    // The states a person may leave the form in before it is opened again.
    struct Before {
        const char* name;
        std::string topic;
        bool passwordOn;
        std::string password;
        const char* domains;
    };
    // The first state leaves Schedule enabled and the other three leave it disabled, which covers
    // both an opening that changes nothing and one that has to enable the button.
    const Before befores[] = {{"complete", "Review", false, "", nullptr},
                              {"empty topic", "", false, "", nullptr},
                              {"empty password", "Review", true, " ", nullptr},
                              {"a wrong domain", "Review", false, "", "a.com;b"}};
    for (const bool edit : {false, true})
        for (const Before& b : befores) {
            SCOPED_TRACE(std::string(edit ? "edit after " : "opening after ") + b.name);
            f->subjectField()->setStringValue(b.topic);
            f->needPasswordButton()->setState(b.passwordOn ? 1 : 0);
            f->passwordField()->setStringValue(b.password);
            f->specifiedDomainScrollView()->setHidden(b.domains == nullptr);
            f->specifiedDomainsTextView()->setString(b.domains ? b.domains : "");
            f->checkScheduleButtonStatus();
            const bool before = schedule->isEnabled();
            // Setting up the earlier state may itself have changed the button, so the record
            // starts empty right before the step under test.
            listener->heard.clear();
            if (edit)
                mainMgr()->editMeetingWithID(81234567890);
            else
                ASSERT_EQ(open(), f);
            const bool after = schedule->isEnabled();
            // One change at most, never a passing state on the way.
            EXPECT_EQ(listener->heard, before == after ? std::vector<bool>{} : std::vector<bool>{after});
            // Both a new meeting and the stored one come with complete input, so the button ends
            // enabled whatever was in the form before.
            EXPECT_TRUE(after);
            // What the opening left is what checking the fields now gives.
            f->checkScheduleButtonStatus();
            EXPECT_EQ(schedule->isEnabled(), after);
            // The extra check above must add no entry either, since it finds the state already
            // right.
            EXPECT_EQ(listener->heard.size(), before == after ? 0u : 1u);
        }
    // The button belongs to the form and can outlive this listener, so the binding is taken off
    // before the listener goes.
    listener->unbind("enabled");
}

TEST_F(ScheduleFillTest, TypingReChecksAndAPressPostsTheRightNotice)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // The observers below write to this list through a reference, so they are removed at the end
    // of the test, before the list goes away.
    std::vector<std::string> posted;
    auto& center = ns::NotificationCenter::defaultCenter();
    auto listener = ns::make<ns::Object>();
    for (const char* name : {kNoti_PT_OnScheduleAction, kNoti_PT_OnEditScheduledMeeting})
        center.addObserver(listener.get(), name, nullptr, [&posted](const ns::Notification& n) { posted.push_back(n.name()); });

    // The topic's own change notice re-checks the button.
    f->subjectField()->setStringValue("   ");
    // Setting the field from code stands in for typing, so the change notice is delivered by hand;
    // the button is then re-checked by the form with no direct call from the test.
    f->controlTextDidChange(ns::Notification(ns::ControlTextDidChangeNotification, f->subjectField()));
    EXPECT_FALSE(f->scheduleButton()->isEnabled());
    f->subjectField()->setStringValue("Review");
    f->controlTextDidChange(ns::Notification(ns::ControlTextDidChangeNotification, f->subjectField()));
    EXPECT_TRUE(f->scheduleButton()->isEnabled());

    // Clicks re-check too: the password box over an empty password (the
    // account gives no random one), the 3rd-party choice without its text.
    core().setAnswer(kProfile, 0, 74, ns::Value(""));
    f->passwordField()->setStringValue("");
    // The box starts off, so the first click switches it on over an empty password and disables
    // Schedule, and the second switches it off and enables it again.
    f->needPasswordButton()->setState(0);
    f->needPasswordButton()->performClick();
    EXPECT_FALSE(f->scheduleButton()->isEnabled());
    f->needPasswordButton()->performClick();
    EXPECT_TRUE(f->scheduleButton()->isEnabled());
    f->thirdPartyTextView()->setString("");
    f->audioButton(KLScheduleMainView::kAudio3rdParty)->performClick();
    EXPECT_FALSE(f->scheduleButton()->isEnabled());
    f->audioButton(KLScheduleMainView::kAudioBoth)->performClick();
    EXPECT_TRUE(f->scheduleButton()->isEnabled());

    // Return in the topic is taken and schedules nothing.
    EXPECT_TRUE(f->controlTextViewDoCommandBySelector(f->subjectField(), nullptr, "insertNewline:"));
    // True means the form has dealt with the key and the field must do nothing more; for the
    // password field the answer is false and the usual handling goes on.
    EXPECT_FALSE(f->controlTextViewDoCommandBySelector(f->passwordField(), nullptr, "insertNewline:"));
    // Up to here there have been edits and clicks on other controls, and none of them may post a
    // schedule notice.
    EXPECT_TRUE(posted.empty());

    f->specifiedDomainsTextView()->setString("corp.example");
    f->scheduleButton()->performClick();
    EXPECT_EQ(posted, std::vector<std::string>{kNoti_PT_OnScheduleAction});
    // A press also stores the domain text in the user defaults, not just in a meeting.
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey(kScheduleSpecifiedDomainsListOption),
              "corp.example");

    posted.clear();
    // The meeting has to be known to the helper first, because the edit looks it up by its number.
    helper().addMeeting(81234567890, "Budget", 1800000000, 45);
    mainMgr()->editMeetingWithID(81234567890);
    // The same button now posts the edit notice in place of the schedule one, because the form
    // holds a stored meeting.
    f->scheduleButton()->performClick();
    EXPECT_EQ(posted, std::vector<std::string>{kNoti_PT_OnEditScheduledMeeting});
    // The observer's block refers to a local list, so it must not stay registered once this
    // function returns.
    center.removeObserver(listener.get());
}

// --- Text limits ---------------------------------------------------------------------------------------------

TEST(ScheduleTextLimitTest, ChangesPastTheLimitAreRefusedOrCutOnACharacterBoundary)
{
    using kl_text_limit::Outcome;
    // Exactly at the limit used below, so one more unit is already too much.
    const std::string full(256, 'a');
    const std::string emoji = "\xF0\x9F\x98\x80";          // one character, two UTF-16 units
    const std::string combined = "e\xCC\x81\xCC\xA3";      // e with two combining marks, three units
    struct Case {
        const char* name;
        std::string current;
        ns::Range range;
        std::string replacement;
        Outcome outcome;
        size_t length;  // of the cut text, in UTF-16 units
    };
    // Lengths are for the whole text after the edit. Pasting 300 over 20 of 100 units leaves 80 in
    // place and room for 176, which makes 256. An emoji after 255 units would end at 257, so it is
    // dropped whole and 255 remain; after 254 it ends at 256 and stays, while the "q" goes. The
    // letter with two marks takes three units, so after 254 it goes as a whole.
    const Case cases[] = {
        {"fits", "abc", {3, 0}, "d", Outcome::Allow, 0},
        {"a 257th character", full, {256, 0}, "b", Outcome::Refuse, 0},
        {"300 pasted over a selection", std::string(100, 'x'), {10, 20}, std::string(300, 'p'), Outcome::Cut, 256},
        {"deleting a selection", full, {0, 10}, "", Outcome::Allow, 0},
        {"an emoji across the cut is left out", std::string(10, 'x'), {0, 10}, std::string(255, 'p') + emoji,
         Outcome::Cut, 255},
        {"an emoji ending at the cut is kept", std::string(10, 'x'), {0, 10}, std::string(254, 'p') + emoji + "q",
         Outcome::Cut, 256},
        {"a letter with its marks stays whole", std::string(10, 'x'), {0, 10}, std::string(254, 'p') + combined,
         Outcome::Cut, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kl_text_limit::Decision d = kl_text_limit::decide(c.current, c.range, c.replacement, 256);
        // A change is refused when there is no room for any of it, and cut when a part still fits;
        // a deletion from a full text is allowed because the result is shorter.
        EXPECT_EQ(d.outcome, c.outcome);
        if (c.outcome == Outcome::Cut) {
            EXPECT_EQ(ns::str::utf16Length(d.text), c.length);
            // A surrogate pair split by the cut could not survive the trip to UTF-16 and back
            // unchanged.
            EXPECT_EQ(ns::str::fromUtf16(ns::str::toUtf16(d.text)), d.text) << "valid text";
        }
    }
}

TEST_F(ScheduleFillTest, TheFormsTextViewsKeepTheirLimitsWithABeep)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    ns::TextView* domains = f->specifiedDomainsTextView();
    domains->setString(std::string(100, 'x'));
    // The answer is false although text was taken: the form has put the cut text into the view
    // itself, and the view must not apply the original paste on top. The 256 units checked next
    // show that the cut text went in.
    EXPECT_FALSE(f->textViewShouldChangeTextInRange(domains, {10, 20}, std::string(300, 'p')));
    EXPECT_EQ(ns::str::utf16Length(domains->string()), 256u);
    // The text is now full, so this is a plain refusal. A cut and a refusal each give one beep.
    EXPECT_FALSE(f->textViewShouldChangeTextInRange(domains, {256, 0}, "q"));
    EXPECT_EQ(ns::SoundLog::entries(), (std::vector<std::string>{"beep", "beep"}));
    // The other text views take 2048.
    ns::TextView* audio = f->thirdPartyTextView();
    audio->setString(std::string(2000, 'x'));
    // 2000 and 48 make exactly 2048, which is allowed. The call only asks for permission, so the
    // view still holds 2000 units and the next line tries 49 from the same start.
    EXPECT_TRUE(f->textViewShouldChangeTextInRange(audio, {2000, 0}, std::string(48, 'y')));
    EXPECT_FALSE(f->textViewShouldChangeTextInRange(audio, {2000, 0}, std::string(49, 'y')));
    // One beep more than before: the allowed change made no sound and the one past the limit did.
    EXPECT_EQ(ns::SoundLog::entries().size(), 3u);
}

// --- Editing a stored meeting ---------------------------------------------------------------------------------

TEST_F(ScheduleFillTest, AStoredMeetingLoadsIntoTheFormAndSavesWithItsOwnSharingFlag)
{
    // The returned reference is to the stored meeting itself, so the options set through it are
    // what the form finds when it loads the meeting.
    simcore::SimMeetingItem& stored = helper().addMeeting(81234567890, "Budget", 1800000000, 95);
    stored.numbers[45] = KLScheduleMainView::kScheduleTypeRecurring;
    stored.numbers[66] = 1;  // join before host
    stored.numbers[82] = 1;  // host video off
    stored.numbers[80] = 1;  // sharing only
    stored.password = "Zq9";
    // The form is opened for a new meeting first, so that the edit has to replace defaults that
    // are already showing.
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    mainMgr()->editMeetingWithID(81234567890);
    ASSERT_EQ(mainWindow()->alertView(), mainMgr()->scheduleMgr()->view());
    EXPECT_TRUE(f->isEditing());
    EXPECT_EQ(f->meetingNumberforEdit(), 81234567890);
    EXPECT_EQ(f->subjectField()->stringValue(), "Budget");
    EXPECT_EQ(f->scheduleButton()->title(), KXBundleHelper::localizedString("Save"));
    EXPECT_EQ(f->recurringButton()->state(), 1);
    EXPECT_EQ(f->enableJoinBeforeHost()->state(), 1);
    EXPECT_EQ(f->hostVideoOptionMatrix()->selectedColumn(), 1);
    EXPECT_EQ(f->passwordField()->stringValue(), "Zq9");
    EXPECT_EQ(f->startDate()->timeIntervalSince1970(), 1800000000);
    // The form has no duration to compare here but an end: 95 minutes are 5700 seconds, so the end
    // lies at 1800005700. Filling the item turns the span back into 95 minutes.
    EXPECT_EQ(f->endDate()->timeIntervalSince1970(), 1800000000 + 95 * 60);

    // The form writes to the stored item, as a save does, and not to a fresh one.
    const std::vector<std::string> calls = fill(f, &stored);
    // A new meeting writes 0 here, so the 1 can only have come from the stored meeting.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetSharingOnlyMeeting 1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetDurationInMinutes 95"), calls.end());

    // A number the core does not know leaves the form as it was.
    f->initByMeetingNumber(5);
    EXPECT_EQ(f->subjectField()->stringValue(), "Budget");
    // A new opening is a new meeting again.
    open();
    EXPECT_FALSE(f->isEditing());
    EXPECT_EQ(f->scheduleButton()->title(), KXBundleHelper::localizedString("Schedule"));
    // The sharing flag of the meeting edited before must not leak into the next new one.
    const std::vector<std::string> fresh = fill(f);
    EXPECT_NE(std::find(fresh.begin(), fresh.end(), "SetSharingOnlyMeeting 0"), fresh.end());
}

TEST_F(ScheduleFillTest, EachOpeningOrEditLeavesTheTopicAndButtonPlacesAFreshOneGives)
{
    // An edit's reset leaves the topic and the buttons' places to the
    // meeting; whatever the form showed before, each step must end with
    // the topic it names and the buttons where placing them afresh puts
    // them, placed for the title they show.
    helper().addMeeting(81234567890, "Budget", 1800000000, 45);
    helper().addMeeting(81234567891, "A much longer topic for the second meeting", 1800003600, 30);
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // The topic of a new meeting is remembered rather than spelled out. It must not be empty,
    // because an empty topic in the table below means "this one".
    const std::string fresh = f->subjectField()->stringValue();
    ASSERT_FALSE(fresh.empty());
    struct Step {
        const char* name;
        const char* typed;     // typed into the topic first, if any
        int64_t edit;          // 0: a new opening; else the meeting edited
        bool throughWindow;    // the window's edit, else the form's own
        std::string topic;     // "": the new meeting's
        const char* title;
    };
    // The steps run on one form, and each starts from what the step before left behind, so their
    // order is part of the test. Meeting 5 does not exist: editing it through the form falls back
    // to a new meeting, with the default topic and the "Schedule" title.
    const Step steps[] = {
        {"edit after typing", "Typed", 81234567890, true, "Budget", "Save"},
        {"edit of another", nullptr, 81234567891, true, "A much longer topic for the second meeting", "Save"},
        {"new after edit", nullptr, 0, true, "", "Schedule"},
        {"edit again", "Other", 81234567890, true, "Budget", "Save"},
        {"form's edit of no meeting", "Typed", 5, false, "", "Schedule"},
        {"edit after no meeting", nullptr, 81234567891, true, "A much longer topic for the second meeting", "Save"},
        {"new after typing", "Typed", 0, true, "", "Schedule"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.typed)
            f->subjectField()->setStringValue(step.typed);
        // There are three ways in: a new opening, an edit through the main window, and the form's
        // own edit, which skips the window.
        if (step.edit == 0)
            ASSERT_EQ(open(), f);
        else if (step.throughWindow)
            mainMgr()->editMeetingWithID(step.edit);
        else
            f->editNormalMeetingItem(step.edit);
        runUntilIdle();
        EXPECT_EQ(f->subjectField()->stringValue(), step.topic.empty() ? fresh : step.topic);
        EXPECT_EQ(f->scheduleButton()->title(), KXBundleHelper::localizedString(step.title));
        // The places are noted before a fresh layout and compared after it. If the title had
        // changed between "Save" and "Schedule" without the buttons being placed again, the layout
        // would now move them.
        const ns::Rect schedule = f->scheduleButton()->frame();
        const ns::Rect cancel = f->cancelButton()->frame();
        f->relayout();
        EXPECT_EQ(f->scheduleButton()->frame(), schedule);
        EXPECT_EQ(f->cancelButton()->frame(), cancel);
    }
}

TEST_F(ScheduleFillTest, AMeetingOnThePersonalIDShowsThePersonalMeetingsOptions)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // The personal meeting is a separate item from the listed one added below, and its options are
    // set through the simulated item behind the adapter.
    ns::Ref<KXMeetingItemAdapter> personal = f->getPMIMeetingItem();
    ASSERT_NE(personal, nullptr);
    auto* pmi = static_cast<simcore::SimMeetingItem*>(personal->getMeetingItem());
    pmi->numbers[66] = 1;  // join before host
    pmi->numbers[84] = 1;  // participants' video off
    pmi->password = "Pm1";
    // A listed meeting on the personal ID: its own topic and ID choice.
    simcore::SimMeetingItem& onPMI = helper().addMeeting(81234567899, "Weekly on PMI", 1800000000, 30);
    // This marks the listed meeting as using the personal ID, and the form answers by selecting
    // that choice in place of the generated ID.
    onPMI.numbers[101] = 1;
    f->editNormalMeetingItem(81234567899);
    // Sharing the personal ID does not bring in the personal meeting's topic.
    EXPECT_EQ(f->subjectField()->stringValue(), "Weekly on PMI");
    EXPECT_EQ(f->PMIMeetingButton()->state(), 1);
    EXPECT_EQ(f->generatedMeetingButton()->state(), 0);
    EXPECT_EQ(f->scheduleButton()->title(), KXBundleHelper::localizedString("Save"));
    // The personal meeting's options go to the controls as they are.
    f->initOptionsByMeetingItem(personal.get());
    EXPECT_EQ(f->enableJoinBeforeHost()->state(), 1);
    EXPECT_EQ(f->attendeeVideoOptionMatrix()->selectedColumn(), 1);
    EXPECT_EQ(f->needPasswordButton()->state(), 1);
    EXPECT_EQ(f->passwordField()->stringValue(), "Pm1");
    // A null item is ignored: the controls keep what they show, here the personal meeting's
    // password.
    f->initOptionsByMeetingItem(nullptr);
    EXPECT_EQ(f->passwordField()->stringValue(), "Pm1");
    // Back to the account's defaults.
    f->initOptionsData();
    EXPECT_EQ(f->attendeeVideoOptionMatrix()->selectedColumn(), 0);
    // This is the same password the account gives a new meeting, so nothing of the personal
    // meeting's remains.
    EXPECT_EQ(f->passwordField()->stringValue(), "k3Rt9w");
}

// --- Banner, Cancel and the calendar --------------------------------------------------------------------------

TEST_F(ScheduleFillTest, TheErrorBannerShowsAtTheTopForFiveSecondsAndCancelClosesTheForm)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    KLFlashNotificationTextField* banner = f->mainErrorTextField();
    f->showErrorMsg("Could not schedule");
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->stringValue(), "Could not schedule");
    // The tool tip repeats the message, so a text too long for the banner can still be read.
    EXPECT_EQ(banner->toolTip(), "Could not schedule");
    // The vertical axis points up, so a top edge equal to the form's height puts the banner
    // against the top.
    EXPECT_EQ(ns::maxY(banner->frame()), f->bounds().size.height);
    // The two runs stop at 4.9 and 5.1 seconds, either side of the five-second limit, so the test
    // does not hang on the exact moment.
    runFor(4.9);
    EXPECT_FALSE(banner->isHidden());
    runFor(0.2);
    EXPECT_TRUE(banner->isHidden());

    f->cancelButton()->performClick();
    // Cancel works through the window: the form is no longer its alert view.
    EXPECT_EQ(mainWindow()->alertView(), nullptr);
}

TEST_F(ScheduleFillTest, TheCalendarTypeIsStoredButTheNextFormStartsOnOtherCalendars)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // The choice goes to the user defaults at once, without a meeting being scheduled.
    f->setLastSelectedCalendarType("ical");
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey(kScheduleLastSelectedCalendarType), "ical");
    // The calendar choices exclude each other, so clicking one must release the other.
    f->optionICal()->performClick();
    EXPECT_EQ(f->optionICal()->state(), 1);
    EXPECT_EQ(f->optionUrl()->state(), 0);
    open();
    // Neither the stored type nor the click before carries over: opening the form again puts the
    // choice back.
    EXPECT_EQ(f->optionUrl()->state(), 1);
    EXPECT_EQ(f->optionICal()->state(), 0);
    // The topic counts as edited once it differs from the default title.
    EXPECT_FALSE(f->meetingTitleHasBeenEdit());
    // The topic is compared with the default title when asked, so setting it from code is enough
    // and no change notice is needed.
    f->subjectField()->setStringValue("Something else");
    EXPECT_TRUE(f->meetingTitleHasBeenEdit());
}

} // namespace
} // namespace ptuitest
