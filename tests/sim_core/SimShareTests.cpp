// The simulated sharing core: my share's life as a core reports it, the
// shares by user in start order, the answers a test sets winning over the
// model, and the sharing lines refusing what does not fit without changing
// anything.
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimShareRender.h"

#include "core/IRnxShareEventSink.h"
#include "ns/GraphicsContext.h"
#include "ns/RunLoop.h"
#include "support/VirtualTime.h"

#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Every report of the core, as "Name(arguments)".
class RecordingSink final : public IRnxShareEventSink {
public:
    // In order of arrival. The tests compare the whole list, so a missing, repeated or reordered
    // report fails just as a wrong argument does.
    std::vector<std::string> events;

    // The reports with integer arguments or none go through add(), in the order the core passes
    // the arguments. They are only recorded: no handler here calls back into the core.
    void OnShareSettingTypeChanged(int32_t t) override { add("OnShareSettingTypeChanged", {t}); }
    void OnActiveShareSourceChanged(int32_t s) override { add("OnActiveShareSourceChanged", {s}); }
    void OnShareSourceContentSizeChanged(uint32_t u) override { add("OnShareSourceContentSizeChanged", {u}); }
    void OnShareSourceSendStatusChanged(uint32_t u) override { add("OnShareSourceSendStatusChanged", {u}); }
    void OnShareSourceContentTypeChanged(int32_t s, int32_t t) override { add("OnShareSourceContentTypeChanged", {s, t}); }
    // The flag widens to int64_t along with the other argument, so it is written as a number: user
    // 7 with flag 0 gives "(7, 0)" after the name.
    void OnShareSourceRemoteControlSupportPropertyChanged(int32_t s, uint8_t f) override { add("OnShareSourceRemoteControlSupportPropertyChanged", {s, f}); }
    void OnShareSourceAnnotationSupportPropertyChanged(int32_t s, uint8_t f) override { add("OnShareSourceAnnotationSupportPropertyChanged", {s, f}); }
    void OnShareSourceAudioSharingPropertyChanged(int32_t s, uint8_t f) override { add("OnShareSourceAudioSharingPropertyChanged", {s, f}); }
    void OnShareSourceVideoSharingPropertyChanged(int32_t s, uint8_t f) override { add("OnShareSourceVideoSharingPropertyChanged", {s, f}); }
    void OnShareSourceScreenListChanged(int32_t s) override { add("OnShareSourceScreenListChanged", {s}); }
    // Builds its text here because add() takes only integers. The shape must stay the same as
    // there, with ", " between arguments, or comparisons such as
    // "OnShareFileStorageRequested(Slides, box, 1)" fail.
    void OnShareFileStorageRequested(const Rnx::CStringT<char>& n, const Rnx::CStringT<char>& v, int32_t d) override
    {
        events.push_back(std::string("OnShareFileStorageRequested(") + n.c_str() + ", " + v.c_str() + ", " +
                         std::to_string(d) + ")");
    }
    void OnMyShareStarted() override { add("OnMyShareStarted", {}); }
    void OnMyShareStopped() override { add("OnMyShareStopped", {}); }
    void OnShareCapturerStatusChanged(int32_t m, int32_t r, int32_t d) override { add("OnShareCapturerStatusChanged", {m, r, d}); }
    void OnCaptureWindowChanged(uint32_t o, uint32_t n) override { add("OnCaptureWindowChanged", {o, n}); }
    void OnCableShareTrustChanged(int32_t t) override { add("OnCableShareTrustChanged", {t}); }
    void OnReserved() override { add("OnReserved", {}); }
    void OnStopShareRequestReceived() override { add("OnStopShareRequestReceived", {}); }
    void OnNewShareSourceStarted(uint32_t u) override { add("OnNewShareSourceStarted", {u}); }
    void OnShareSourceStopped(uint32_t u) override { add("OnShareSourceStopped", {u}); }
    void OnShareSourceContentReceived(uint32_t u) override { add("OnShareSourceContentReceived", {u}); }
    void OnRemoteControlRequestReceived(int32_t u) override { add("OnRemoteControlRequestReceived", {u}); }
    void OnRemoteControlPrivilegeChanged(int32_t s, int32_t c) override { add("OnRemoteControlPrivilegeChanged", {s, c}); }
    void OnRemoteControllingStatusChanged(int32_t s, int32_t c) override { add("OnRemoteControllingStatusChanged", {s, c}); }
    void OnDeclineRemoteControlResponseReceived(int32_t s) override { add("OnDeclineRemoteControlResponseReceived", {s}); }
    void OnGotRemoteControlPrivilege(int32_t s) override { add("OnGotRemoteControlPrivilege", {s}); }
    void OnLostRemoteControlPrivilege(int32_t s) override { add("OnLostRemoteControlPrivilege", {s}); }
    void OnEnterRemoteControllingStatus(int32_t s) override { add("OnEnterRemoteControllingStatus", {s}); }
    void OnLeaveRemoteControllingStatus(int32_t s) override { add("OnLeaveRemoteControllingStatus", {s}); }
    void OnStartSendPureComputerAudio() override { add("OnStartSendPureComputerAudio", {}); }
    void OnStopSendPureComputerAudio() override { add("OnStopSendPureComputerAudio", {}); }
    void OnStartViewPureComputerAudio(uint32_t u) override { add("OnStartViewPureComputerAudio", {u}); }
    void OnStopViewPureComputerAudio(uint32_t u) override { add("OnStopViewPureComputerAudio", {u}); }

private:
    // int64_t holds the whole range of int32_t, uint32_t and uint8_t, so -1 stays "-1" and a user
    // id above 2147483647 does not turn negative. An empty list gives the bare form,
    // "OnMyShareStarted()".
    void add(const char* name, std::vector<int64_t> arguments)
    {
        std::string text = std::string(name) + "(";
        // The separator goes before each argument but the first: {12, 14} becomes "12" and then
        // "12, 14".
        for (size_t i = 0; i < arguments.size(); ++i)
            text += (i ? ", " : "") + std::to_string(arguments[i]);
        events.push_back(text + ")");
    }
};

// Gives each test its own core with me as user 1, two participants, Ann (7) and Bob (9), and a
// sink that hears the share reports. Tests act through api(), as a module would, or through
// fire(), as a scenario line would, and then compare sink_.events.
class SimShareTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        core_.confApp().addUser(1, "Me");
        core_.confApp().setMyUserId(1);
        core_.confApp().addUser(7, "Ann");
        core_.confApp().addUser(9, "Bob");
        // The core gets a bare pointer to a member of this fixture, which is why TearDown() has to
        // take it back.
        api().SetEventSink(&sink_);
    }
    void TearDown() override
    {
        // sink_ is declared after core_ and so is destroyed first. Without this the core would
        // still hold a pointer to a dead sink during its own destruction.
        api().SetEventSink(nullptr);
        VirtualTimeTest::TearDown();
    }
    // Returns the simulation's own type rather than an interface, so that a test can also look
    // into the model, as with source(7)->type.
    simcore::SimShareAPI& api() { return core_.confApp().shareSim(); }
    // Runs one scenario line, given as its event name and words, and returns whether the core
    // accepted it. The reason is handed out only to a caller that passes a string for it.
    bool fire(const std::string& event, std::vector<std::string> words, std::string* error = nullptr)
    {
        std::string reason;
        const bool ok = core_.fireEvent(event, words, reason);
        // The string is replaced after a success too, so one that is used again cannot keep an
        // earlier line's reason.
        if (error)
            *error = reason;
        // Reports wait for the run loop, so draining it here lets a test read sink_.events
        // straight after the line. It is drained after a refused line as well: a report queued by
        // such a line would come out and be seen.
        ns::RunLoop::main().runUntilIdle();
        return ok;
    }

    simcore::SimCore core_;
    RecordingSink sink_;
};

// Calls the API directly instead of fire(), because fire() drains the run loop and would hide the
// state between the request and the start.
TEST_F(SimShareTest, MyShareStartsOnePassAfterTheRequestAndStopsTheSameWay)
{
    EXPECT_EQ(api().SetCaptureSource(1, 88, 1), 1);
    EXPECT_EQ(api().StartShare(), 1);
    // 1 is the state between: the request is accepted, but the share runs only from the next pass,
    // when the status becomes 2.
    EXPECT_EQ(api().GetShareStatus(), 1);
    // Nothing may be reported from inside StartShare(), so a caller is not called back before its
    // own call has returned.
    EXPECT_TRUE(sink_.events.empty());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(api().GetShareStatus(), 2);
    EXPECT_EQ(sink_.events, (std::vector<std::string>{"OnMyShareStarted()"}));
    // Mine is not among the participants' shares, but answers by my id.
    EXPECT_EQ(api().GetShareSourceCount(), 0);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(api().GetShareSourceById(1), nullptr);
    EXPECT_EQ(api().GetShareSourceById(1)->GetShareType(), 1);
    EXPECT_EQ(api().GetMyShareSource(), api().GetShareSourceById(1));
    EXPECT_EQ(api().IsWindowFilterActive(), 1);

    EXPECT_EQ(api().StopShare(), 1);
    // Stopping has no state between: the status is 0 at once, and only the reports wait for the
    // run loop.
    EXPECT_EQ(api().GetShareStatus(), 0);
    ns::RunLoop::main().runUntilIdle();
    // My share source goes with my share, as a participant's does.
    EXPECT_EQ(sink_.events, (std::vector<std::string>{"OnMyShareStarted()", "OnMyShareStopped()",
                                                      "OnShareSourceStopped(1)"}));
    EXPECT_EQ(api().GetMyShareSource(), nullptr);
    EXPECT_EQ(api().IsWindowFilterActive(), 0);
}

TEST_F(SimShareTest, FailuresAsTheLinesSetThem)
{
    // The line sets up a failure for a later call instead of failing itself. StartShare() then
    // returns 0, leaves 105 as the last error and keeps the status at 0, so no share is left half
    // started.
    ASSERT_TRUE(fire("share-fail", {"start", "105"}));
    EXPECT_EQ(api().StartShare(), 0);
    EXPECT_EQ(api().GetLastErrorCode(), 105);
    EXPECT_EQ(api().GetShareStatus(), 0);
    ASSERT_TRUE(fire("share-fail", {"capture"}));
    EXPECT_EQ(api().SetCaptureSource(2, 1, 0), 0);
    // After "off" both calls that failed above succeed again, with the same arguments for
    // SetCaptureSource().
    ASSERT_TRUE(fire("share-fail", {"off"}));
    EXPECT_EQ(api().SetCaptureSource(2, 1, 0), 1);
    EXPECT_EQ(api().StartShare(), 1);
    // The 105 of the failed start must not linger once a start has succeeded.
    EXPECT_EQ(api().GetLastErrorCode(), 0);
}

TEST_F(SimShareTest, SharesByUserInStartOrderWithTheirContent)
{
    // 9 starts before 7 on purpose: a list sorted by user id would put 7 first and fail below. 9
    // names its type, 1, while 7 leaves it out and gets 2.
    ASSERT_TRUE(fire("share", {"9", "on", "1"}));
    ASSERT_TRUE(fire("share", {"7", "on"}));
    ASSERT_EQ(api().GetShareSourceCount(), 2);
    EXPECT_EQ(api().GetShareSourceAt(0)->GetUserId(), 9u);
    EXPECT_EQ(api().GetShareSourceAt(0)->GetShareType(), 1);
    EXPECT_EQ(api().GetShareSourceAt(1)->GetShareType(), 2);
    // One past the end gives null, so a caller may walk the list until it meets null.
    EXPECT_EQ(api().GetShareSourceAt(2), nullptr);
    ASSERT_TRUE(fire("share-content", {"7", "1920", "1080"}));
    // The height sits in the upper 16 bits and the width in the lower: 1080 * 65536 + 1920 =
    // 70780800. Neither can exceed 65535 without spilling out of its half.
    EXPECT_EQ(api().GetShareContentSize(7), (1080u << 16) | 1920u);
    // The second size is not the first content any more, so it adds only a size report. The first
    // one gave two, content received and then size changed.
    ASSERT_TRUE(fire("share-content", {"7", "1280", "720"}));
    EXPECT_EQ(sink_.events, (std::vector<std::string>{"OnNewShareSourceStarted(9)", "OnNewShareSourceStarted(7)",
                                                      "OnShareSourceContentReceived(7)",
                                                      "OnShareSourceContentSizeChanged(7)",
                                                      "OnShareSourceContentSizeChanged(7)"}));
    // The list closes up when a share ends: Ann moves from index 1 to index 0, so an index is good
    // only until the next change, while a user id keeps its meaning.
    ASSERT_TRUE(fire("share", {"9", "off"}));
    EXPECT_EQ(api().GetShareSourceAt(0)->GetUserId(), 7u);
    EXPECT_EQ(api().GetShareSourceById(9), nullptr);
    // An answer a test sets wins over the model.
    core_.setAnswer("IRnxShareAPI", 0, 20, 5);
    // The model holds one share at this point, so 5 can only come from the answer set above.
    EXPECT_EQ(api().GetShareSourceCount(), 5);
}

// The type can change from a scenario line or from the module's own call, and both ways lead to
// the same report.
TEST_F(SimShareTest, TheSettingTypeIsReportedWhenItChanges)
{
    ASSERT_TRUE(fire("share-setting", {"3"}));
    EXPECT_EQ(api().GetShareSettingType(), 3);
    api().SetShareSettingType(0);
    EXPECT_EQ(api().GetShareSettingType(), 0);
    // Setting 0 over 0 is no change, so the list below ends with a single report of 0.
    api().SetShareSettingType(0);
    // The setter calls did not go through fire(), so their reports still have to be let out.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(sink_.events,
              (std::vector<std::string>{"OnShareSettingTypeChanged(3)", "OnShareSettingTypeChanged(0)"}));
}

// Each line names a sink operation and its arguments as words, which are turned into the types
// that operation takes: numbers, a flag, strings, or none at all. This lets a scenario raise
// reports for which the model has no event of its own.
TEST_F(SimShareTest, AnySinkOperationByName)
{
    ASSERT_TRUE(fire("share-event", {"OnCaptureWindowChanged", "12", "14"}));
    ASSERT_TRUE(fire("share-event", {"OnShareFileStorageRequested", "Slides", "box", "1"}));
    ASSERT_TRUE(fire("share-event", {"OnShareSourceAnnotationSupportPropertyChanged", "7", "0"}));
    ASSERT_TRUE(fire("share-event", {"OnReserved"}));
    EXPECT_EQ(sink_.events, (std::vector<std::string>{"OnCaptureWindowChanged(12, 14)",
                                                      "OnShareFileStorageRequested(Slides, box, 1)",
                                                      "OnShareSourceAnnotationSupportPropertyChanged(7, 0)",
                                                      "OnReserved()"}));
}

TEST_F(SimShareTest, AnotherClientsStartArrivesWithItsCredentials)
{
    std::vector<ns::DistributedNotification> heard;
    // The handler keeps copies of the whole notification, since the sender's details are checked
    // only after it has returned.
    auto token = ns::DistributedNotificationCenter::defaultCenter().addObserverForName(
        "KeloStartNewSendSharingAndStopOldOne", std::nullopt,
        [&heard](const ns::DistributedNotification& note) { heard.push_back(note); });
    // Without a third word the sender passes for another process running this same program: the
    // pid is the one given, the uid and the executable are the test's own. The next line names its
    // executable and gets that one instead.
    ASSERT_TRUE(fire("other-client", {"start-share", "4242"}));
    ASSERT_TRUE(fire("other-client", {"start-share", "77", "/opt/other"}));
    ns::RunLoop::main().runUntilIdle();
    // An ASSERT, because the checks below index both entries.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].userInfo.at("ProcessID").toInt64(), 4242);
    // The sender is optional, so it has to be known to be there before it is dereferenced.
    ASSERT_TRUE(heard[0].sender.has_value());
    EXPECT_EQ(heard[0].sender->pid, 4242);
    EXPECT_EQ(heard[0].sender->uid, ::getuid());
    EXPECT_EQ(heard[0].sender->executable, ns::LocalConnectionServer::selfExecutable());
    EXPECT_EQ(heard[1].sender->executable, "/opt/other");
}

TEST_F(SimShareTest, ALineWrittenWrongFailsWithItsReasonAndChangesNothing)
{
    // One share is running first, so that lines about user 7 fail for their wording and not
    // because 7 does not share, and so that there is a state which a refused line could spoil.
    ASSERT_TRUE(fire("share", {"7", "on"}));
    // Drops the report of that start, so the list is empty at the end only if no refused line
    // reported anything.
    sink_.events.clear();
    // The reason may be only a part of the message, which lets an entry stop early, as "a process
    // id is a number from 1 to" does.
    struct Case {
        const char* event;
        std::vector<std::string> words;
        const char* reason;
    };
    // Covers a word too many or too few, values just outside their range (type 15, width 0, flag
    // 2), unknown names, and lines that are well formed but do not fit the state, such as content
    // for user 9, who does not share.
    const Case cases[] = {
        {"share", {"7", "off", "2"}, "expected \"share USER on [TYPE]|off\""},
        {"share", {"9", "on", "15"}, "a sharing type is a number from -1 to 14, not 15"},
        {"share-setting", {"4"}, "a share setting type is a number from 0 to 3, not \"4\""},
        {"share-content", {"9", "10", "10"}, "participant 9 does not share"},
        {"share-content", {"7", "0", "10"}, "a width is a number from 1 to 65535, not \"0\""},
        {"share-source", {"7", "type=1", "colour=red"}, "no share-source field \"colour\""},
        {"share-source", {"7", "type=1", "active=maybe"}, "active is yes or no, not \"maybe\""},
        {"share-fail", {"start"}, "expected \"share-fail start CODE\""},
        {"share-event", {"OnMyShareBegan"}, "no share event sink operation \"OnMyShareBegan\""},
        {"share-event", {"OnCaptureWindowChanged", "12"}, "OnCaptureWindowChanged takes 2 argument(s), not 1"},
        {"share-event", {"OnShareSourceAnnotationSupportPropertyChanged", "7", "2"}, "a flag is a number from 0 to 1"},
        {"capture", {"window-closed"}, "my share is not running"},
        {"capture", {"paused"}, "expected \"capture window-closed|paused REASON"},
        {"capture", {"frozen"}, "expected \"capture window-closed|paused REASON"},
        {"other-client", {"start-share"}, "expected \"other-client start-share PID [EXECUTABLE]\""},
        {"other-client", {"start-share", "-3"}, "a process id is a number from 1 to"},
        {"other-client", {"stop-share", "42"}, "expected \"other-client start-share PID [EXECUTABLE]\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        std::string error;
        // fire() drains the run loop for each refused line, so late reports are caught as well.
        EXPECT_FALSE(fire(c.event, c.words, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(sink_.events.empty());
    // Two refused lines begin with the valid field "type=1". The type is still the 2 that 7
    // started with, so a line is checked to its end before any field takes effect.
    EXPECT_EQ(api().source(7)->type, 2);
    EXPECT_EQ(api().GetShareSettingType(), 0);
    // Only Ann's share: the refused start for user 9 left no entry behind.
    EXPECT_EQ(api().GetShareSourceCount(), 1);
}

// What the share picture shows, set the way the core sets it.
struct SharePicture {
    std::string sharer = "Ann";
    uint32_t width = 1600;
    uint32_t height = 900;
    int32_t mode = 0;
    ns::Rect visible = ns::Rect(10, 20, 640, 360);
    double factor = 1.5;

    // Calls all four setters even if one value differs, as the core does. Whether a redraw is
    // asked for is therefore decided in the setters, by comparing with what the view holds.
    void applyTo(simcore::SimShareDrawingView& view) const
    {
        view.setShare(sharer, width, height);
        view.setMode(mode);
        view.setVisibleRect(visible);
        view.setFactor(factor);
    }
};

// Draws the view and returns the drawing as text, so two drawings can be compared as strings.
// Displaying also clears needsDisplay(), which the test relies on before each new change.
std::string drawingOf(simcore::SimShareDrawingView& view)
{
    // The context takes the view's size and flip, so that the recorded operations use the view's
    // own coordinates.
    auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
    view.display(context.get());
    return ns::dumpOps(context->ops());
}

// The core sets the whole picture again at every change of placement or
// scale: what the view already shows asks for no redraw, and every change
// that reaches the drawing still redraws, drawing what a fresh view shows.
TEST(SimShareDrawingViewTest, ThePictureItShowsAgainAsksForNoRedraw)
{
    const SharePicture start;
    struct Case {
        // A plain function pointer is enough, since the lambdas capture nothing and change only
        // the picture passed to them.
        const char* what;
        void (*change)(SharePicture&);
    };
    // Each entry moves one value away from the start, so a setter that forgets to compare that
    // value is named by its trace. In the last one 0 is kept as 1, which still differs from the
    // starting 1.5.
    const Case cases[] = {
        {"the sharer", [](SharePicture& p) { p.sharer = "Bob"; }},
        {"the width", [](SharePicture& p) { p.width = 1280; }},
        {"the height", [](SharePicture& p) { p.height = 1024; }},
        {"the mode (fit)", [](SharePicture& p) { p.mode = 2; }},
        {"the visible origin", [](SharePicture& p) { p.visible.origin.x = 300; }},
        {"the visible size", [](SharePicture& p) { p.visible.size.width = 100; }},
        {"the factor", [](SharePicture& p) { p.factor = 2.5; }},
        {"no factor (drawn at 1)", [](SharePicture& p) { p.factor = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = ns::make<simcore::SimShareDrawingView>(ns::Rect(0, 0, 320, 180));
        start.applyTo(*view);
        const std::string first = drawingOf(*view);
        // If the flag were still set here, every later check of it would mean nothing, so the test
        // stops.
        ASSERT_FALSE(view->needsDisplay());
        start.applyTo(*view);
        EXPECT_FALSE(view->needsDisplay());
        SharePicture changed = start;
        c.change(changed);
        changed.applyTo(*view);
        EXPECT_TRUE(view->needsDisplay());
        const std::string after = drawingOf(*view);
        // A view without a past shows whether the changed one kept anything of its earlier
        // picture.
        auto fresh = ns::make<simcore::SimShareDrawingView>(ns::Rect(0, 0, 320, 180));
        changed.applyTo(*fresh);
        EXPECT_EQ(after, drawingOf(*fresh));
        // Going back has to count as a change too, and has to give the first drawing again
        // exactly.
        start.applyTo(*view);
        EXPECT_TRUE(view->needsDisplay());
        EXPECT_EQ(drawingOf(*view), first);
    }
    // A factor of none is kept as 1: asking for 1 then changes nothing.
    auto view = ns::make<simcore::SimShareDrawingView>(ns::Rect(0, 0, 320, 180));
    view->setFactor(0);
    // Called only to clear the flag; the text is not needed.
    drawingOf(*view);
    view->setFactor(1.0);
    EXPECT_FALSE(view->needsDisplay());
}

} // namespace
