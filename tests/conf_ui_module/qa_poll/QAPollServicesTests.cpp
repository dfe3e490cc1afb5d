// What the toolbar and menus use of Q&A and polls, through the simulated
// core: the Q&A counts and conditions, the Q&A window, whether polls are
// offered and which poll window opens.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "qa_poll/KLQAUIMgr.h"
#include "qa_poll/PollingMgr.h"
#include "qa_poll/PollsWindowMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace confuitest {
namespace {

// Runs its tests inside a started meeting. The Q&A manager comes from the registry, while the two
// poll managers are shared instances that outlive a test.
class QAPollServicesTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        ASSERT_NE(qa(), nullptr);
    }
    void TearDown() override
    {
        // The poll windows and the submitted flag sit in shared instances, so they are put back
        // here; otherwise the next test would start with this one's windows and flag.
        PollsWindowMgr::sharedInstance()->closeAllPollWindow();
        PollingMgr::sharedInstance()->setHasSubmitPolling(false);
        MeetingUITest::TearDown();
    }

    KLQAUIMgr* qa() const { return registry()->qaMgr(); }
    // Each well-formed entry is an array of poll id and state, such as p1 and 1. The cases use 1
    // for running, 2 for ended and 3 for shared results.
    void setPolls(ns::Array polls) { core().setAnswer("IRnxPollAPI", 0, 16, ns::Value(std::move(polls))); }
    void setPollHost(bool host) { core().setAnswer("IRnxPollAPI", 0, 10, host ? 1 : 0); }
};

TEST_F(QAPollServicesTest, QAAnswersFromTheComponentAndBlocksWithoutIt)
{
    // The script sets up the core for a case; the fields after it are the answers expected from
    // the Q&A manager.
    struct Case {
        const char* name;
        std::function<void(simcore::SimCore&)> script;
        int open;
        int unread;
        bool off;
        bool conflict;
        bool old;
        bool attendee;
    };
    const Case cases[] = {
        {"a current webinar with questions",
         [](simcore::SimCore& core) {
             core.setAnswer("IKeloQAComponent", 0, 24, 4);
             core.setAnswer("IKeloQAComponent", 0, 27, 2);
         },
         4, 2, false, false, false, false},
        {"switched off by the meeting", [](simcore::SimCore& core) { core.setAnswer("IRnxConfContext", 0, 103, 1); },
         0, 0, true, false, false, false},
        {"taken over by another sign-in",
         [](simcore::SimCore& core) { core.setAnswer("IKeloQAComponent", 0, 41, 1); }, 0, 0, false, true, false,
         false},
        {"an older webinar", [](simcore::SimCore& core) { core.setAnswer("IKeloQAComponent", 0, 1, ""); }, 0, 0,
         false, false, true, false},
        {"an attendee", [](simcore::SimCore& core) { core.setAnswer("IKeloQAComponent", 0, 21, 1); }, 0, 0, false,
         false, false, true},
        {"no Q&A component",
         [](simcore::SimCore& core) {
             // Four open questions are scripted although the component is then taken away, so the
             // expected 0 shows that the count is not used without it. Conflict, old webinar and
             // attendee turn true in that state, while isQAOff stays false: it follows the
             // conference context, as the second case shows.
             core.setAnswer("IKeloQAComponent", 0, 24, 4);
             core.setAnswer("IRnxConfMgrAPI", 0, 82, false);
         },
         0, 0, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the 4 and 2 scripted by the first case would still stand in the second,
        // which expects 0 and 0.
        core().clearAnswers();
        c.script(core());
        EXPECT_EQ(qa()->getOpenQuestionCount(), c.open);
        EXPECT_EQ(qa()->getUnreadCount(), c.unread);
        EXPECT_EQ(qa()->isQAOff(), c.off);
        EXPECT_EQ(qa()->isStreamConflict(), c.conflict);
        EXPECT_EQ(qa()->isOldWebinar(), c.old);
        EXPECT_EQ(qa()->isWebinarAttendee(), c.attendee);
    }
}

TEST_F(QAPollServicesTest, ShowingQAFloatsItsWindowMarksAllReadAndRefreshesTheQAButton)
{
    // A fresh controller starts its update counter anew, so the single update expected below can
    // be put down to showQAWindow.
    auto toolbar = ns::make<KXConfToolbarController>();
    main()->setToolbarController(toolbar);
    core().setAnswer("IKeloQAComponent", 0, 27, 3);
    // The count has to start above zero, or the 0 expected after showing the window would prove
    // nothing.
    ASSERT_EQ(qa()->getUnreadCount(), 3);
    qa()->showQAWindow();
    ASSERT_NE(qa()->qaWindow(), nullptr);
    EXPECT_TRUE(qa()->isQAWindowVisible());
    EXPECT_EQ(qa()->qaWindow()->level(), ns::WindowLevel::Floating);
    // Slot 12 is the mark-all-read request. The test leaves slot 27 as scripted, so the drop from
    // 3 to 0 must come from showing the window.
    EXPECT_EQ(core().recorder().count("IKeloQAComponent", 0, 12), 1u);
    EXPECT_EQ(qa()->getUnreadCount(), 0);
    EXPECT_EQ(toolbar->qaButtonUpdates(), 1);
    qa()->closeQAWindow();
    EXPECT_FALSE(qa()->isQAWindowVisible());
}

TEST_F(QAPollServicesTest, PollsAreOfferedToTheHostByTheCoreAndToOthersWhileAPollIsOpenToThem)
{
    PollingMgr* polls = PollingMgr::sharedInstance();
    struct Case {
        const char* name;
        bool host;
        int capability;
        ns::Array polls;
        bool submitted;
        bool offered;
    };
    const Case cases[] = {
        {"host with the capability", true, 1, {}, false, true},
        {"host without it", true, 0, {ns::Value(ns::Array{"p1", 1})}, false, false},
        {"a running poll not yet answered", false, 0, {ns::Value(ns::Array{"p1", 1})}, false, true},
        {"a running poll answered", false, 0, {ns::Value(ns::Array{"p1", 1})}, true, false},
        {"shared results, answered or not", false, 0, {ns::Value(ns::Array{"p1", 2}), ns::Value(ns::Array{"p2", 3})}, true, true},
        {"only an ended poll", false, 1, {ns::Value(ns::Array{"p1", 2})}, false, false},
        {"a damaged poll entry is skipped", false, 0, {ns::Value("p1"), ns::Value(ns::Array{"p2", 1})}, false, true},
        {"no polls", false, 1, {}, false, false},
    };
    // Host, capability, polls and submitted flag are set anew for each case, so no answers need
    // clearing in between.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPollHost(c.host);
        core().setAnswer("IRnxPollAPI", 0, 13, c.capability);
        setPolls(c.polls);
        polls->setHasSubmitPolling(c.submitted);
        EXPECT_EQ(polls->hasPollCapability(), c.offered);
    }
    // The same host and capability gave an offer in the first case; with slot 88 of the conference
    // manager answering false the offer is gone. This stays last because nothing in the test
    // restores that slot.
    setPollHost(true);
    core().setAnswer("IRnxPollAPI", 0, 13, 1);
    core().setAnswer("IRnxConfMgrAPI", 0, 88, false);
    EXPECT_FALSE(polls->hasPollCapability());
}

TEST_F(QAPollServicesTest, ThePollWindowIsTheOneThePollsStateAndMyRoleCallFor)
{
    PollsWindowMgr* windows = PollsWindowMgr::sharedInstance();
    struct Case {
        const char* name;
        bool host;
        ns::Array polls;
        bool launch;
        int resultType;  // -1: no result window
    };
    // An ended poll does not stop the host from launching a new one, so state 2 leads to the
    // launch window. States 1 and 3 lead to a result window whose type also depends on the role:
    // state 1 is kResultHostRunning for the host but kResultVoting for an attendee.
    const Case cases[] = {
        {"host, no unfinished poll: launch", true, {ns::Value(ns::Array{"p1", 2})}, true, -1},
        {"host, running", true, {ns::Value(ns::Array{"p1", 1})}, false, PollsWindowMgr::kResultHostRunning},
        {"host, results shared", true, {ns::Value(ns::Array{"p1", 3})}, false, PollsWindowMgr::kResultHostSharing},
        {"attendee, running: voting", false, {ns::Value(ns::Array{"p1", 1})}, false, PollsWindowMgr::kResultVoting},
        {"attendee, results shared", false, {ns::Value(ns::Array{"p1", 3})}, false, PollsWindowMgr::kResultViewerSharing},
        {"attendee, nothing open", false, {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The launch window of the first case must be gone before the second, which expects none
        // visible.
        windows->closeAllPollWindow();
        setPollHost(c.host);
        setPolls(c.polls);
        windows->showPollWindow();
        // A window may be missing or merely hidden; both count as not shown, and the pointer is
        // tested before it is used.
        EXPECT_EQ(windows->pollLaunchWindow() && windows->pollLaunchWindow()->isVisible(), c.launch);
        ns::Window* result = windows->pollResultWindow();
        EXPECT_EQ(result && result->isVisible(), c.resultType >= 0);
        // Here -1 is a marker of the table, not a type to compare. The check above relies on the
        // real result types being zero or more.
        if (c.resultType >= 0) {
            EXPECT_EQ(windows->resultType(), c.resultType);
            EXPECT_EQ(windows->resultPollId(), "p1");
        }
    }
    // Held in the waiting room, nothing opens.
    windows->closeAllPollWindow();
    // A host without an unfinished poll would otherwise get the launch window, as in the first
    // case. The check is for a null pointer, so closeAllPollWindow must also let go of the window
    // that case opened, not just hide it.
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    setPollHost(true);
    setPolls({});
    windows->showPollWindow();
    EXPECT_EQ(windows->pollLaunchWindow(), nullptr);
}

} // namespace
} // namespace confuitest
