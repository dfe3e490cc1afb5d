// What the toolbar and menus use of annotation and remote control, through
// the simulated core: the annotation rights kept by the core, who holds or
// uses control of a share, taking and giving control, the remote-control
// window and the support centre's requests.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "annotation/KLRemoteControlUserListWindowController.h"
#include "annotation/KLRemoteControlWindowController.h"
#include "frame/helpers/KXConfHelper.h"
#include "toolbar/KXConfMainTouchBar.h"

#include "core/IRnxShareAPI.h"
#include "ns/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// Calls the remote-control and annotation managers directly and judges them by what reaches the
// simulated core. A test sets answers by interface and slot, acts, then compares the arguments
// recorded for the slot that should have been called. Answers and recorded calls persist until
// replaced or cleared, so the table loops reset what the next case depends on. Beside the core's
// calls, the touch bar's update count and the tip notifications show the effects on the user
// interface.
class RemoteControlServicesTest : public MeetingUITest {
protected:
    static constexpr uint32_t kBo = 9;

    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        remote_ = ns::make<KLRemoteControlMgr>();
        annotation_ = ns::make<KLAnnotationMgr>();
        // The rights come from the core, so these tests need no share view.
        annotation_->initWithShareView(nullptr);
        // The touch bar is a shared object with a running update count, so it is reset on both
        // sides of a test to keep one from leaking into the next.
        KXConfMainTouchBar::resetForTesting();
    }
    void TearDown() override
    {
        // Both managers are released before the base fixture is torn down, so neither outlives the
        // meeting it was made in.
        remote_.reset();
        annotation_.reset();
        KXConfMainTouchBar::resetForTesting();
        MeetingUITest::TearDown();
    }

    // Slot 79 is the getter of the share interface; answering false makes it return null, as
    // hideSlot() does.
    void withoutShareApi() { core().setAnswer("IRnxConfMgrAPI", 0, 79, false); }
    // The arguments of each call to one share-interface slot.
    std::vector<ns::Array> shareCalls(int slot)
    {
        std::vector<ns::Array> out;
        for (const auto& call : core().recorder().callsTo("IRnxShareAPI", 0, slot))
            out.push_back(call.arguments);
        return out;
    }
    // The same for the meeting interface; the support requests are read through it, at slot 224.
    std::vector<ns::Array> confCalls(int slot)
    {
        std::vector<ns::Array> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, slot))
            out.push_back(call.arguments);
        return out;
    }

    ns::Ref<KLRemoteControlMgr> remote_;
    ns::Ref<KLAnnotationMgr> annotation_;
};

TEST_F(RemoteControlServicesTest, AnnotationRightsAreTheCoresAndEachToggleSetsTheOpposite)
{
    struct Case {
        const char* name;
        int readSlot;
        int writeSlot;
        std::function<bool(KLAnnotationMgr&)> read;
        std::function<void(KLAnnotationMgr&)> toggle;
    };
    const Case cases[] = {
        {"attendees' annotation lock", 51, 50, [](KLAnnotationMgr& a) { return a.isAttendeeAnnotateLocked(); },
         [](KLAnnotationMgr& a) { a.onAttendeeAnnotateLock(); }},
        {"annotators' names", 53, 52, [](KLAnnotationMgr& a) { return a.isShowAnnotatorName(); },
         [](KLAnnotationMgr& a) { a.onAnnotatorNameDisplayChanged(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with the share interface hidden. Without this, the next one
        // would find no interface and read false throughout.
        core().clearAnswers();
        core().recorder().clear();
        EXPECT_FALSE(c.read(*annotation_));
        c.toggle(*annotation_);
        EXPECT_TRUE(c.read(*annotation_));
        c.toggle(*annotation_);
        EXPECT_FALSE(c.read(*annotation_));
        // Starting from unset, the first toggle writes 1 and the second 0.
        ASSERT_EQ(shareCalls(c.writeSlot), (std::vector<ns::Array>{{1}, {0}}));
        // The core's word, not the last toggle, is the answer.
        core().setAnswer("IRnxShareAPI", 0, c.readSlot, 1);
        EXPECT_TRUE(c.read(*annotation_));
        c.toggle(*annotation_);
        // The read slot is now fixed at 1 although the last write was 0. The toggle writes 0
        // again, which shows that the opposite is taken from the core's answer.
        EXPECT_EQ(shareCalls(c.writeSlot).back(), ns::Array{0});
        withoutShareApi();
        // The read slot still answers 1, so false here comes from the missing interface alone.
        EXPECT_FALSE(c.read(*annotation_));
    }
}

TEST_F(RemoteControlServicesTest, WhoHoldsAndWhoUsesControlIsTheCoresAndNoWithoutIt)
{
    // Gives Ann a share source, which the questions about her share need.
    conf().shareSim().setUserSharing(kAnn, true);
    struct Case {
        const char* name;
        // The user id that the share source names as holder, 0 for nobody.
        int privileged;
        int controlling;
        bool viewOnly;
        bool mine;
        bool someoneHolds;
        bool someoneControls;
    };
    const Case cases[] = {
        {"nobody", 0, 0, false, false, false, false},
        {"Bo holds it", int(kBo), 0, false, false, true, false},
        {"Bo controls", int(kBo), 1, false, false, true, true},
        {"I hold it", int(kMe), 0, false, true, true, false},
        {"I hold it but view only", int(kMe), 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxShareSource", 0, 12, c.privileged);
        core().setAnswer("IRnxShareAPI", 0, 114, c.privileged == int(kMe) ? 1 : 0);
        core().setAnswer("IRnxShareAPI", 0, 115, c.controlling);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnly ? 1 : 0);
        // View only takes away just my own claim: in the last case this is false while the next
        // line still reports that someone holds control.
        EXPECT_EQ(remote_->amIHasPrivilegeWithShareSourceId(kAnn), c.mine);
        EXPECT_EQ(remote_->isSomeoneHasPrivilegeWithShareSourceId(kAnn), c.someoneHolds);
        EXPECT_EQ(remote_->isSomeoneControllingShareSource(kAnn), c.someoneControls);
    }
    // A user without a share has no source to hold.
    EXPECT_FALSE(remote_->isSomeoneHasPrivilegeWithShareSourceId(kBo));
    withoutShareApi();
    // The last case left me as the holder in slot 12, so without the interface check this would be
    // true.
    EXPECT_FALSE(remote_->isSomeoneHasPrivilegeWithShareSourceId(kAnn));
    EXPECT_FALSE(remote_->isSomeoneControllingShareSource(kAnn));
}

TEST_F(RemoteControlServicesTest, TakingAndGivingControlReachTheCoreAndRefreshTheTouchBar)
{
    conf().shareSim().setUserSharing(kMe, true);
    struct Case {
        const char* name;
        std::function<void(KLRemoteControlMgr&)> act;
        int slot;
        std::vector<ns::Array> calls;
    };
    // The expected arguments name the owner of the share first, then the user whose control
    // changes. Grabbing Ann's share sends kAnn, kMe, 1 to slot 113; taking mine back from Bo sends
    // kMe, kBo, 0 to slot 112.
    const Case cases[] = {
        {"grab Ann's share", [](KLRemoteControlMgr& r) { r.onGrabRemoteControlWithShareSourceId(kAnn); }, 113,
         {{kAnn, kMe, 1}}},
        {"give up Ann's share", [](KLRemoteControlMgr& r) { r.giveUpRemoteControlPrivilegeWithShareSourceId(kAnn); },
         112, {{kAnn, kMe, 0}}},
        {"the presenter takes it back from Bo",
         [this](KLRemoteControlMgr& r) {
             core().setAnswer("IRnxShareSource", 0, 12, int(kBo));
             r.presenterStopRemoteControl();
         },
         112, {{kMe, kBo, 0}}},
        {"nobody to take it back from",
         [this](KLRemoteControlMgr& r) {
             // With no holder there is nobody to name, so nothing is sent and the touch bar is
             // left alone.
             core().setAnswer("IRnxShareSource", 0, 12, 0);
             r.presenterStopRemoteControl();
         },
         112, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().recorder().clear();
        // The count only has meaning as a difference: one refresh for a case that reaches the
        // core, none for the case that does not.
        const uint64_t updates = KXConfMainTouchBar::sharedMainTouchBar()->updateCount();
        c.act(*remote_);
        EXPECT_EQ(shareCalls(c.slot), c.calls);
        EXPECT_EQ(KXConfMainTouchBar::sharedMainTouchBar()->updateCount() - updates, c.calls.empty() ? 0u : 1u);
    }
    withoutShareApi();
    core().recorder().clear();
    remote_->onGrabRemoteControlWithShareSourceId(kAnn);
    EXPECT_TRUE(core().recorder().callsTo("IRnxShareAPI", 0, 113).empty());
}

TEST_F(RemoteControlServicesTest, MyOwnPressTakesMyScreenBackButTheControllersInjectedInputNever)
{
    using T = ns::EventType;
    const ns::EventSource person = ns::EventSource::user();
    // The marker is what tells the controller's input from other injected input. A press injected
    // with 7 still takes control back.
    const ns::EventSource controller = ns::EventSource::injected(kRnxRemoteInputEventMarker);
    struct Case {
        const char* name;
        T type;
        ns::EventSource source;
        bool sending, controlled;
        bool takesBack;
    };
    // Only presses count, of whichever button. The last two cases each drop one condition, being
    // controlled or sharing, and either alone is enough to stop the call.
    const Case cases[] = {
        {"my left press", T::LeftMouseDown, person, true, true, true},
        {"my right press", T::RightMouseDown, person, true, true, true},
        {"my other button", T::OtherMouseDown, person, true, true, true},
        {"a press the process made", T::LeftMouseDown, ns::EventSource::synthetic(), true, true, true},
        {"the controller's press", T::LeftMouseDown, controller, true, true, false},
        {"the controller's right press", T::RightMouseDown, controller, true, true, false},
        {"another injector's press", T::LeftMouseDown, ns::EventSource::injected(7), true, true, true},
        {"my release", T::LeftMouseUp, person, true, true, false},
        {"my move", T::MouseMoved, person, true, true, false},
        {"nobody controls", T::LeftMouseDown, person, true, false, false},
        {"not sharing", T::LeftMouseDown, person, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slot 5 is my share status, where 2 makes me the one sending; slot 115 says whether the
        // share is being controlled.
        core().setAnswer("IRnxShareAPI", 0, 5, c.sending ? 2 : 0);
        core().setAnswer("IRnxShareAPI", 0, 115, c.controlled ? 1 : 0);
        core().recorder().clear();
        auto event = ns::Event::mouseEvent(c.type, ns::Point(10, 10), nullptr);
        event->setSource(c.source);
        remote_->receiveEvent(*event);
        // Taking back is the same slot 113 call as grabbing, with me as both owner of the share
        // and the user who gets control.
        const std::vector<ns::Array> takenBack = {{kMe, kMe, 1}};
        EXPECT_EQ(shareCalls(113), c.takesBack ? takenBack : std::vector<ns::Array>());
    }
}

TEST_F(RemoteControlServicesTest, TheRemoteControlWindowExistsFromCreateToClose)
{
    EXPECT_EQ(remote_->getRemoteControllUserList(), nullptr);
    KLRemoteControlWindowController* window = remote_->createRemoteControlWindow();
    ASSERT_NE(window, nullptr);
    // A second create hands back the existing window instead of opening another.
    EXPECT_EQ(remote_->createRemoteControlWindow(), window);
    EXPECT_EQ(remote_->getRemoteControllUserList(), window);
    remote_->closeRemoteControlWindow();
    EXPECT_EQ(remote_->getRemoteControllUserList(), nullptr);
    // Closing twice must be harmless.
    remote_->closeRemoteControlWindow();
    EXPECT_EQ(remote_->getRemoteControllUserList(), nullptr);
}

TEST_F(RemoteControlServicesTest, SupportRequestsGoToTheCoreOrThroughThePicker)
{
    EXPECT_FALSE(remote_->isSupportCenterEnabled());
    core().setAnswer("IRnxConfContext", 0, 136, 1);
    EXPECT_TRUE(remote_->isSupportCenterEnabled());

    NotificationLog tips({kNotiConfPoppingUpTipRequest});
    struct Case {
        const char* name;
        int participants;
        // The user the core names as sharing, 0 for nobody. Only the stop request, type 4, is sent
        // to this user.
        int sharer;
        int type;
        // What the core returns for the request. False still leaves the call in the record, but no
        // tip may follow.
        bool sentAnswer;
        std::vector<ns::Array> requests;
        int pickerType;  // 0: no picker shown
        size_t tips;
        uint32_t annCapabilities = 0;
    };
    // With two participants the request goes straight to Ann if her capabilities allow it: 0x2 is
    // enough for types 1 and 2, while type 3 needs 0x4. With three, types 1 and 3 open the picker,
    // which takes over the type. Type 4 skips both and goes to the sharer, provided that user is
    // still in the meeting.
    const Case cases[] = {
        {"two participants, the other shares automatically: asked at once", 2, 0, 1, true, {{kAnn, 1}}, 0, 1, 0x2},
        {"two participants, application control", 2, 0, 2, true, {{kAnn, 2}}, 0, 1, 0x2},
        {"two participants, restart needs the restart capability", 2, 0, 3, true, {}, 0, 0, 0x2},
        {"two participants, restart with it", 2, 0, 3, true, {{kAnn, 3}}, 0, 1, 0x4},
        {"two participants, the other cannot be supported", 2, 0, 1, true, {}, 0, 0, 0},
        {"two participants, the request not sent: no tip", 2, 0, 1, false, {{kAnn, 1}}, 0, 0, 0x2},
        {"alone", 1, 0, 1, true, {}, 0, 0, 0x2},
        {"desktop control with three participants: the picker", 3, 0, 1, true, {}, 1, 0},
        {"restart with three participants: the picker", 3, 0, 3, true, {}, 3, 0},
        {"stop remote support: to whoever shares", 3, int(kAnn), 4, true, {{kAnn, 4}}, 0, 0},
        {"stop with nobody sharing", 3, 0, 4, true, {}, 0, 0},
        {"stop with a sharer who is no longer in the meeting", 3, 4242, 4, true, {}, 0, 0},
        {"an unknown type", 3, int(kAnn), 7, true, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().recorder().clear();
        tips.clear();
        // The picker outlives a case, so one left open would count as shown in the next.
        remote_->hideUserListWindow();
        core().setAnswer("IRnxConfMgrAPI", 0, 90, c.participants);
        core().setAnswer("IRnxShareAPI", 0, 15, c.sharer);
        core().setAnswer("IRnxConfMgrAPI", 0, 224, c.sentAnswer ? 1 : 0);
        // Ann's capabilities are her user property 12. Cases that leave the field out give her 0,
        // and the picker still opens.
        conf().user(kAnn)->set(12, int64_t(c.annCapabilities));
        remote_->onSupportCenterRequestRemoteControlWithType(c.type);
        EXPECT_EQ(confCalls(224), c.requests);
        KLRemoteControlUserListWindowController* picker = remote_->remoteControlUserListWindowController();
        // The picker may not exist yet in the early cases, hence the null test before its
        // visibility.
        EXPECT_EQ(picker && picker->isWindowVisible(), c.pickerType != 0);
        if (c.pickerType != 0) {
            EXPECT_EQ(picker->type(), c.pickerType);
        }
        EXPECT_EQ(tips.size(), c.tips);
    }
    remote_->hideUserListWindow();
    // Hiding keeps the controller, so it can still be asked after the window has gone.
    EXPECT_FALSE(remote_->remoteControlUserListWindowController()->isWindowVisible());

    // A request to one user tells the host it waits, only when it was sent.
    tips.clear();
    // Slot 224 still answers 1 from the last case, so this counts as sent. Ann's capabilities are
    // 0 by now, and a request naming the user goes out regardless.
    remote_->onSupportCenterRequestRemoteControlWithUserId(kAnn, 2);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips.entries()[0].userInfo.at(kParamConfPoppingUpTipMessage).toString(),
              "Waiting for Ann to approve your request");
    core().setAnswer("IRnxConfMgrAPI", 0, 224, 0);
    remote_->onSupportCenterRequestRemoteControlWithUserId(kAnn, 2);
    // The log was not cleared, so the count staying at 1 means the refused request added no tip.
    EXPECT_EQ(tips.size(), 1u);
}

} // namespace
} // namespace confuitest
