// The simulated core's answers to a person's start, join and leave
// requests: which events it fires, when, and the meeting facts it reports.
// The meeting module's events are replaced by recorders, so the answers are
// seen as a module would receive them.
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingAnswers.h"
#include "simcore/SimMeetingItem.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using simcore::SimMeetingAnswers;

// Public: the case tables' lambdas reach the fixture through a reference.
class SimMeetingAnswersTest : public testsupport::VirtualTimeTest {
public:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        core_ = std::make_unique<simcore::SimCore>();
        start_ = ns::RunLoop::now();
        for (const char* name : {"meeting-ui", "conf-ui", "app-event"}) {
            core_->addEvent(name, [this, name](simcore::SimCore&, const std::vector<std::string>& words, std::string&) {
                std::string line = name;
                for (const std::string& word : words)
                    line += " " + word;
                // Tenths of a second since the test began.
                const long tenths = std::lround((ns::RunLoop::now() - start_) * 10);
                heard_.push_back(std::to_string(tenths) + ": " + line);
                return true;
            });
        }
        core_->meetingAnswers().setEnabled(true);
    }
    void TearDown() override
    {
        core_.reset();
        heard_.clear();
        VirtualTimeTest::TearDown();
    }

    simcore::SimCVPTAppAPI& app() { return *static_cast<simcore::SimCVPTAppAPI*>(core_->appAPI()); }

    int32_t joinByNumber(int64_t number, const char* password = "")
    {
        int32_t error = 0;
        return app().JoinMeetingByNumber(error, Rnx::CStringT<char>(), number, Rnx::CStringT<char>(password), 0, 0);
    }

    std::unique_ptr<simcore::SimCore> core_;
    double start_ = 0;
    std::vector<std::string> heard_;
};

// Each request, the events the module hears (at tenths of a second after
// it) and the meeting it reports once ready.
TEST_F(SimMeetingAnswersTest, StartAndJoinRequestsBringAMeetingThatBecomesReady)
{
    struct Case {
        const char* request;
        std::function<void(SimMeetingAnswersTest&)> make;
        int64_t number;
        const char* topic;
    };
    const std::vector<Case> cases = {
        {"New Meeting",
         [](SimMeetingAnswersTest& t) {
             t.app().StartGroupVideoCallByJIDs({}, {}, Rnx::CStringT<char>("invite"), 0, 3);
         },
         SimMeetingAnswers::kFirstInstantMeetingNumber, "Demo User's Meeting"},
        {"Start on a listed meeting",
         [](SimMeetingAnswersTest& t) {
             t.core_->meetingHelper().addMeeting(845123456, "Design review", 0, 30);
             t.app().StartMeeting(845123456);
         },
         845123456, "Design review"},
        {"Join by number",
         [](SimMeetingAnswersTest& t) { t.joinByNumber(simcore::SimCVPTAppAPI::kDemoPersonalMeetingNumber); },
         simcore::SimCVPTAppAPI::kDemoPersonalMeetingNumber, "Demo User's Personal Meeting Room"},
        {"Join from the meeting's join dialog",
         [](SimMeetingAnswersTest& t) {
             t.core_->confApp().JoinMeetingByID(0, Rnx::CStringT<char>("555 010-0100"), 0, 0);
         },
         5550100100, "Demo User's Personal Meeting Room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        TearDown();
        SetUp();
        c.make(*this);
        EXPECT_TRUE(heard_.empty()) << "nothing is fired inside the request";
        runFor(0.35);
        EXPECT_EQ(heard_, (std::vector<std::string>{"3: meeting-ui", "3: conf-ui 9 6"}));
        EXPECT_EQ(core_->meetingAnswers().state(), SimMeetingAnswers::State::Joining);
        runFor(1);
        EXPECT_EQ(heard_, (std::vector<std::string>{"3: meeting-ui", "3: conf-ui 9 6", "13: conf-ui 8 8 0",
                                                    "13: app-event 22 2"}));
        EXPECT_EQ(core_->meetingAnswers().state(), SimMeetingAnswers::State::InMeeting);
        // What the modules read back: the meeting's number and topic, and me
        // in it with my participant id; the call is on.
        EXPECT_EQ(core_->answerFor("IRnxConfContext", 0, 40, ns::Value()).toString(), std::to_string(c.number));
        EXPECT_EQ(core_->answerFor("ICVMeetingItem", 0, 20, ns::Value()).toString(), c.topic);
        simcore::SimConfUser* me = core_->confApp().user(core_->confApp().myUserId());
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->GetAttendeeID(), SimMeetingAnswers::kFirstParticipantID);
        EXPECT_EQ(app().GetActiveMeetingNo(), c.number);
        EXPECT_EQ(app().GetCallStatus(), 2u);
    }
}

TEST_F(SimMeetingAnswersTest, LeaveEndsTheMeetingAndTheCall)
{
    app().StartGroupVideoCallByJIDs({}, {}, Rnx::CStringT<char>(), 0, 3);
    runFor(2);
    heard_.clear();
    start_ = ns::RunLoop::now();
    // Leave, keep the phone audio, end for all: each a leave; another
    // command is not.
    core_->confApp().ConfCommand(70, 0);
    runFor(1);
    EXPECT_TRUE(heard_.empty());
    start_ = ns::RunLoop::now();
    core_->confApp().ConfCommand(54, 0);
    core_->confApp().ConfCommand(0, 0);  // asked twice: answered once
    runFor(1);
    EXPECT_EQ(heard_, (std::vector<std::string>{"1: conf-ui 8 0 0", "4: conf-ui 8 1 1", "4: app-event 22 0"}));
    EXPECT_EQ(core_->meetingAnswers().state(), SimMeetingAnswers::State::Idle);
    EXPECT_EQ(app().GetCallStatus(), 0u);
    // The next meeting gets a fresh number and participant id.
    app().StartGroupVideoCallByJIDs({}, {}, Rnx::CStringT<char>(), 0, 3);
    runFor(2);
    EXPECT_EQ(core_->meetingAnswers().meetingNumber(), SimMeetingAnswers::kFirstInstantMeetingNumber + 1);
    EXPECT_EQ(core_->meetingAnswers().participantID(), SimMeetingAnswers::kFirstParticipantID + 1);
}

TEST_F(SimMeetingAnswersTest, SilentCoreAndFailedRequestsAnswerNothing)
{
    struct Case {
        const char* what;
        std::function<void(SimMeetingAnswersTest&)> make;
    };
    const std::vector<Case> cases = {
        {"a join with a wrong number", [](SimMeetingAnswersTest& t) { t.joinByNumber(123456789); }},
        {"a join with a wrong password",
         [](SimMeetingAnswersTest& t) { t.joinByNumber(simcore::SimCVPTAppAPI::kDemoScheduledMeetingNumber, "x"); }},
        {"the menu-bar join, which opens the join dialog", [](SimMeetingAnswersTest& t) { t.joinByNumber(0); }},
        {"a join-dialog text that is no number",
         [](SimMeetingAnswersTest& t) { t.core_->confApp().JoinMeetingByID(0, Rnx::CStringT<char>("abc"), 0, 0); }},
        {"a start the core refuses",
         [](SimMeetingAnswersTest& t) {
             t.core_->setAnswer("ICVPTAppAPI", 3, 16, 8);
             t.app().StartGroupVideoCallByJIDs({}, {}, Rnx::CStringT<char>(), 0, 3);
         }},
        {"a leave with no meeting", [](SimMeetingAnswersTest& t) { t.core_->confApp().ConfCommand(0, 0); }},
        {"auto-answers off",
         [](SimMeetingAnswersTest& t) {
             std::string error;
             ASSERT_TRUE(t.core_->fireEvent("auto-answers", {"off"}, error)) << error;
             t.app().StartGroupVideoCallByJIDs({}, {}, Rnx::CStringT<char>(), 0, 3);
         }},
        {"auto-answers off while joining",
         [](SimMeetingAnswersTest& t) {
             t.app().StartGroupVideoCallByJIDs({}, {}, Rnx::CStringT<char>(), 0, 3);
             std::string error;
             ASSERT_TRUE(t.core_->fireEvent("auto-answers", {"off"}, error)) << error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.make(*this);
        runFor(3);
        EXPECT_TRUE(heard_.empty());
        EXPECT_EQ(core_->meetingAnswers().state(), SimMeetingAnswers::State::Idle);
    }
    // Switched on again, the core answers the next request.
    core_->meetingAnswers().setEnabled(true);
    app().StartGroupVideoCallByJIDs({}, {}, Rnx::CStringT<char>(), 0, 3);
    runFor(2);
    EXPECT_EQ(heard_.size(), 4u);
    std::string error;
    EXPECT_FALSE(core_->fireEvent("auto-answers", {"maybe"}, error));
    EXPECT_EQ(error, "expected \"auto-answers on|off\"");
}

} // namespace
