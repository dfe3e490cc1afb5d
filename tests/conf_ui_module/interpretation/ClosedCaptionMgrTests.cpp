// The closed-caption manager the registry made, over the simulated core:
// its answers to the toolbar, what the caption button opens, where the
// option popup goes, and what the host's live-transcript and typist commands
// send to the core.

#include "conf_ui_module/CoreAnswers.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "interpretation/KLClosedCaptionMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Window.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <gtest/gtest.h>

#include <vector>

namespace confuitest {
namespace captiontest {
namespace {

constexpr const char* kContext = "IRnxConfContext";
constexpr const char* kStatus = "IRnxConfStatus";
constexpr const char* kConf = "IRnxConfMgrAPI";
constexpr int kHostSlot = 37;
constexpr int kTypistSlot = 42;

// An answer names the core object, the slot and the value to return. Scripting these two makes
// captions and live transcription available.
const CoreAnswer kCaptions{kContext, 232, 1};
const CoreAnswer kTranscription{kContext, 233, 1};

// Starts a meeting for each test, so that the registry has built the caption manager and the
// simulated core has the users whose roles are set here.
class ClosedCaptionMgrTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    // Asks the registry on each call instead of keeping the pointer, because the caption button
    // test replaces the manager between cases.
    KLClosedCaptionMgr* cc() const { return registry()->closedCaptionMgr(); }
    // Writes all three roles, zeros included, so nothing lingers from an earlier case. Leaving out
    // the last argument also takes the typist role away from Ann.
    void setRoles(bool host, bool typist, bool annTypist = false)
    {
        conf().user(kMe)->set(kHostSlot, host ? 1 : 0);
        conf().user(kMe)->set(kTypistSlot, typist ? 1 : 0);
        conf().user(kAnn)->set(kTypistSlot, annTypist ? 1 : 0);
    }
    // Reduces the recorded calls to one slot of the conference object to pairs of command and
    // argument, in the order they were sent. An empty result means that nothing was sent.
    std::vector<std::pair<int64_t, int64_t>> commands(int slot)
    {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& call : core().recorder().callsTo(kConf, 0, slot))
            out.emplace_back(call.arguments[0].toInt64(), call.arguments[1].toInt64());
        return out;
    }
};

TEST_F(ClosedCaptionMgrTest, QueriesAnswerFromTheCore)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        bool typist, annTypist;
        bool captions, transcription, transcribing, editor;
    };
    // A feature counts as on for the answer 1 alone; 2 and 3 are read as off. Ann typing does not
    // make me the editor. In the last two cases the conference object withholds its status or
    // context object, and the queries must then answer false even though values of 1 are scripted
    // behind it.
    const Case cases[] = {
        {"nothing scripted", {}, false, false, false, false, false, false},
        {"both available, transcription on", {kCaptions, kTranscription, {kStatus, 48, 1}}, false, false, true, true,
         true, false},
        {"availability other than 1", {{kContext, 232, 2}, {kContext, 233, 3}, {kStatus, 48, 2}}, false, false, false,
         false, false, false},
        {"I type", {}, true, false, false, false, false, true},
        {"Ann types", {}, false, true, false, false, false, false},
        {"no status object", {{kConf, 76, false}, {kStatus, 48, 1}}, false, false, false, false, false, false},
        {"no context", {{kConf, 101, false}, kCaptions, kTranscription}, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers stay in force until cleared, so without this a case would inherit the
        // availability scripted by the one before.
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        setRoles(false, c.typist, c.annTypist);
        EXPECT_EQ(cc()->hasClosedCaption(), c.captions);
        EXPECT_EQ(cc()->hasLiveTranscription(), c.transcription);
        EXPECT_EQ(cc()->isLiveTranscriptionEnabled(), c.transcribing);
        EXPECT_EQ(cc()->isCCEditor(), c.editor);
    }
}

TEST_F(ClosedCaptionMgrTest, TheCaptionButtonOpensThePopupOrTheCaptionWindowOrLeavesItToTheToolbar)
{
    // Menu means that the manager returns false and opens nothing, leaving the click to the
    // toolbar. The other two are windows the manager opens itself.
    enum class Opens { Menu, Popup, CaptionWindow };
    struct Case {
        const char* name;
        bool host, typist, captions, transcription;
        Opens opens;
    };
    // A participant's result depends on typing alone. A host needs captions to get the popup, and
    // goes straight to the caption window when already typing with no transcription to choose.
    const Case cases[] = {
        {"a participant who does not type", false, false, true, true, Opens::Menu},
        {"the host, transcription only", true, false, false, true, Opens::Menu},
        {"the host, both", true, false, true, true, Opens::Popup},
        {"the host, captions only", true, false, true, false, Opens::Popup},
        {"the host typing, captions only", true, true, true, false, Opens::CaptionWindow},
        {"the host typing, both", true, true, true, true, Opens::Popup},
        {"a participant who types", false, true, false, false, Opens::CaptionWindow},
    };
    const ns::Rect button(500, 10, 40, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button toggles, so a window left from the previous case would turn the first click
        // into a close. The old manager cleans up before a fresh one takes its place.
        cc()->cleanUp();
        registry()->setClosedCaptionMgr(ns::make<KLClosedCaptionMgr>());
        core().clearAnswers();
        if (c.captions)
            applyAnswers(core(), {kCaptions});
        if (c.transcription)
            applyAnswers(core(), {kTranscription});
        setRoles(c.host, c.typist);
        EXPECT_EQ(cc()->onCCButtonClicked(button), c.opens != Opens::Menu);
        EXPECT_EQ(cc()->getCCOptionWindowVisible(), c.opens == Opens::Popup);
        EXPECT_EQ(cc()->getCCWindowVisible(), c.opens == Opens::CaptionWindow);
        if (c.opens == Opens::Menu)
            continue;
        // A second click closes what the first opened.
        EXPECT_TRUE(cc()->onCCButtonClicked(button));
        EXPECT_FALSE(cc()->getCCOptionWindowVisible());
        EXPECT_FALSE(cc()->getCCWindowVisible());
    }
}

TEST_F(ClosedCaptionMgrTest, ThePopupHangsCentredAboveTheButtonOnTheMeetingWindowAndIsDroppedWhenClosed)
{
    setRoles(true, false);
    // Switched on beforehand, so that the check after closing shows that closing the popup
    // switched the button off.
    main()->toolbarController()->updateClosedCaptionButton(true);
    cc()->showCCOptionWindow(ns::Rect(500, 10, 40, 40));
    ns::Window* popup = cc()->ccOptionWindow();
    ASSERT_NE(popup, nullptr);
    // The button's centre is 500 + 40 / 2 = 520, less half the popup's width, 161, gives x 359.
    // The button's top is at 10 + 40 = 50, and a gap of 5 gives y 55.
    EXPECT_EQ(popup->frame(), ns::Rect(359, 55, 322, 200));
    EXPECT_EQ(popup->parentWindow(), window());
    // It follows the button after a relayout.
    cc()->showCCOptionWindow(ns::Rect(600, 10, 40, 40));
    // The second call moves the existing popup instead of making another. The button went 100 to
    // the right and so does the popup, from 359 to 459.
    EXPECT_EQ(cc()->ccOptionWindow(), popup);
    EXPECT_EQ(popup->frame(), ns::Rect(459, 55, 322, 200));

    cc()->closeCCOptionWindow();
    // The manager drops the window on closing, so the popup pointer taken earlier must not be used
    // from here on. The meeting window must lose it as a child as well.
    EXPECT_EQ(cc()->ccOptionWindow(), nullptr);
    EXPECT_FALSE(main()->toolbarController()->isClosedCaptionButtonOn());
    EXPECT_TRUE(window()->childWindows().empty());
}

TEST_F(ClosedCaptionMgrTest, OnlyTheHostSwitchesLiveTranscription)
{
    struct Case {
        const char* name;
        bool host;
        int status;
        std::vector<std::pair<int64_t, int64_t>> sent;
    };
    // The command depends on the current status: 0 sends on, 1 sends off, and 2 sends nothing, so
    // a click during a change does not queue a second command. A participant's click sends nothing
    // even when the status is 0.
    const Case cases[] = {
        {"host, off", true, 0, {{KLClosedCaptionMgr::kLiveTranscriptOnCommand, 0}}},
        {"host, on", true, 1, {{KLClosedCaptionMgr::kLiveTranscriptOffCommand, 0}}},
        {"host, in between", true, 2, {}},
        {"participant, off", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the calls of the previous case, so that the comparison below sees just what this
        // click sent.
        core().recorder().clear();
        core().setAnswer(kStatus, 0, 48, c.status);
        setRoles(c.host, false);
        cc()->onLiveTranscriptButtonClicked();
        EXPECT_EQ(commands(17), c.sent);
    }
}

// The first call, made as a participant, must send nothing. The host's call then leaves a single
// command with my own user id as its argument, so the exact comparison also proves that the first
// call added none.
TEST_F(ClosedCaptionMgrTest, TheHostTakesTheTypistRole)
{
    setRoles(false, false);
    cc()->grabCCEditorRole();
    EXPECT_TRUE(commands(16).empty());
    setRoles(true, false);
    cc()->grabCCEditorRole();
    EXPECT_EQ(commands(16), (std::vector<std::pair<int64_t, int64_t>>{{KLClosedCaptionMgr::kAssignCCEditorCommand, kMe}}));
}

TEST_F(ClosedCaptionMgrTest, TheFirstCaptionShowsTheButtonAndAHostWhoDoesNotTypeFollowsTheSubtitles)
{
    setRoles(true, false);
    EXPECT_FALSE(cc()->isNeedShowCCButton());
    // An empty caption does not count as the first one, so the button stays hidden. The unfinished
    // text that follows does count, although no complete caption has arrived.
    cc()->ccMessageReceivedWithString("", std::nullopt);
    EXPECT_FALSE(cc()->isNeedShowCCButton());
    cc()->ccRealtimeMessageReceived("Hel");
    EXPECT_TRUE(cc()->isNeedShowCCButton());
    EXPECT_TRUE(main()->toolbarController()->isClosedCaptionButtonOn());
    EXPECT_TRUE(cc()->isLTWindowShouldShow());
}

TEST_F(ClosedCaptionMgrTest, TheSubtitleWindowOpensForThoseWhoMayNotType)
{
    setRoles(false, false, true);
    cc()->openCCWindow();
    EXPECT_FALSE(cc()->getCCWindowVisible());
    EXPECT_TRUE(cc()->getCCLiveTranscriptWindowVisible());
    EXPECT_TRUE(cc()->isLTWindowShouldShow());
    // Closing the caption window also closes the subtitle window opened in its place and withdraws
    // the wish to show it.
    cc()->closeCCWindow();
    EXPECT_FALSE(cc()->getCCLiveTranscriptWindowVisible());
    EXPECT_FALSE(cc()->isLTWindowShouldShow());

    // Nobody types: the host may.
    setRoles(true, false);
    // The roles set just above also cleared Ann's typist role, which is what makes the typing
    // window available to the host here.
    cc()->openCCWindow();
    EXPECT_TRUE(cc()->getCCWindowVisible());
    cc()->closeAllWindow();
    EXPECT_FALSE(cc()->getCCWindowVisible());
}

} // namespace
} // namespace captiontest
} // namespace confuitest
