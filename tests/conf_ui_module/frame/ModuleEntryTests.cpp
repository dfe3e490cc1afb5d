// The module's entry points, the module object's slot tables as the host and
// the core call them, the meeting-left flag and the leave helper.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/entry/ConfUIDelayCallCMD.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/ICVUIProvider.h"

namespace confuitest {
namespace {

using ModuleEntryTest = ConfUIModuleTest;

// Returns the raw pointers in table order, so index i belongs to kConfUIDelayCallRows[i]. A global
// that is empty gives a nullptr entry and is not skipped. The pointers own nothing: once the
// module has ended, a list taken earlier is good for comparing but not for dereferencing.
std::vector<ConfUIDelayCallCMD*> currentDelayCalls()
{
    std::vector<ConfUIDelayCallCMD*> calls;
    for (const ConfUIDelayCallRow& row : kConfUIDelayCallRows)
        calls.push_back(row.global->get());
    return calls;
}

// Besides being present and idle, the coalescers must be distinct objects. The inner loop compares
// each one with those before it, so every pair is checked once: the fourth, for example, against
// the first three.
TEST_F(ModuleEntryTest, InitModuleBuildsTheObjectAndTheSevenCoalescers)
{
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(g_pConfUI, static_cast<CCVConfUI*>(module()));
    EXPECT_EQ(module()->GetConfMgrAPI(), nullptr);
    EXPECT_EQ(module()->IsConfLeft(), 0);
    const auto coalescers = currentDelayCalls();
    for (size_t i = 0; i < coalescers.size(); ++i) {
        SCOPED_TRACE(kConfUIDelayCallRows[i].notification);
        ASSERT_NE(coalescers[i], nullptr);
        EXPECT_FALSE(coalescers[i]->hasDelayCall());
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(coalescers[i], coalescers[j]);
    }
    // Nothing is started and nothing reaches the core before the host speaks.
    EXPECT_EQ(KXConfUILoader::sharedInstance(), nullptr);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(assertLines("Assert failed: !g_pConfUI. "), 0u);
}

// A null client answers -1 with no module present. The rest ends a module that was bound to the
// core, which the ASSERT on its API pointer establishes; clearCalls() then drops the lookup made
// by start(), so the final check covers the shutdown alone.
TEST_F(ModuleEntryTest, TermModuleAnswersMinusOneAndReleasesTheModuleWideState)
{
    EXPECT_EQ(TermModule(nullptr), -1);
    start();
    IRnxConfMgrAPI* bound = module()->GetConfMgrAPI();
    ASSERT_NE(bound, nullptr);
    clearCalls();
    terminate();
    EXPECT_EQ(g_pConfUI, nullptr);
    for (ConfUIDelayCallCMD* coalescer : currentDelayCalls())
        EXPECT_EQ(coalescer, nullptr);
    // The core is told nothing on the way out.
    EXPECT_TRUE(calls().empty());
}

// The post is still waiting when the module ends. In the next test a live coalescer delivers the
// same post within 0.2 s, so silence over the same time means that it was withdrawn and is not
// merely late.
TEST_F(ModuleEntryTest, TermModuleTakesBackAPostStillWaitingSoNoneRunsAfterTheModule)
{
    ASSERT_NE(init(), nullptr);
    NotificationLog posts({kNotiUserActiveVideo});
    g_delayActiveVideo->callCMD(kNotiUserActiveVideo, 42);
    terminate();
    runFor(0.2);
    EXPECT_EQ(posts.size(), 0u);
}

// The first client comes from InitModule() directly and is kept in a local, because init() then
// makes the second object the current one. The test ends the first by hand through
// TermModule(first) and the second through terminate().
TEST_F(ModuleEntryTest, SecondInitModuleAssertsAndTakesThePlaceOfTheFirst)
{
    Rnx::IRnxMessageQueueClient* first = InitModule();
    const auto firstCoalescers = currentDelayCalls();
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(assertLines("Assert failed: !g_pConfUI. "), 1u);
    EXPECT_EQ(g_pConfUI, static_cast<CCVConfUI*>(module()));
    const auto secondCoalescers = currentDelayCalls();
    // The old pointers are compared by value only, since the objects behind them may already be
    // gone.
    EXPECT_NE(secondCoalescers[0], firstCoalescers[0]);
    // The first object going away leaves the second one, its coalescers and
    // the post one of them has waiting.
    NotificationLog posts({kNotiUserActiveVideo});
    // Queued before the first module is ended, so the post has to survive that shutdown and still
    // arrive once with its value 42.
    g_delayActiveVideo->callCMD(kNotiUserActiveVideo, 42);
    EXPECT_EQ(TermModule(first), -1);
    EXPECT_EQ(g_pConfUI, static_cast<CCVConfUI*>(module()));
    EXPECT_EQ(currentDelayCalls(), secondCoalescers);
    runFor(0.2);
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_GE(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].userInfo.at("param"), ns::Value(42u));
    terminate();
    EXPECT_EQ(g_pConfUI, nullptr);
    EXPECT_EQ(g_delayFECCUpdate, nullptr);
}

// The assert line is counted again after the successful call and must still be 1, which shows that
// GetConfUI() logs when the object is absent and stays quiet when it exists.
TEST_F(ModuleEntryTest, GetConfUIAssertsWithoutAModuleObject)
{
    EXPECT_EQ(GetConfUI(), nullptr);
    EXPECT_EQ(assertLines("Assert failed: g_pConfUI. "), 1u);
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(GetConfUI(), static_cast<CCVConfUI*>(module()));
    EXPECT_EQ(assertLines("Assert failed: g_pConfUI. "), 1u);
}

// The slots are called by their position in the virtual table. Reordering or inserting a virtual
// method would still compile here but would break a caller that was built against the old order,
// and this test notices it.
TEST_F(ModuleEntryTest, MessageQueueClientSlotsByPosition)
{
    ASSERT_NE(init(), nullptr);
    void* object = client();
    callSlot<void>(object, 2);
    EXPECT_EQ(callSlot<int>(object, 3, static_cast<const char*>(nullptr), static_cast<void*>(nullptr),
                            static_cast<Rnx::IRnxMessage*>(nullptr)),
              4);
    EXPECT_STREQ(callSlot<const char*>(object, 4), "com.keloapp.module.ConfUI");
    EXPECT_EQ(callSlot<int>(object, 5), 0);
    EXPECT_EQ(callSlot<int>(object, 6), 0);

    // The cast to IRnxConfUIAPI has to come before the conversion to void*. The object has several
    // bases at different addresses, and slot 7 must hand out the address of this one.
    void* callbacks = static_cast<IRnxConfUIAPI*>(module());
    struct Case {
        const char* className;
        void* expected;
    };
    // The class name has to match exactly: another letter case, a trailing space, another
    // interface, an empty name and a null name all give nullptr.
    const Case cases[] = {
        {"keloapp.class.IRnxConfUIAPI", callbacks},
        {"keloapp.class.irnxconfuiapi", nullptr},
        {"KELOAPP.CLASS.IRNXCONFUIAPI", nullptr},
        {"keloapp.class.IRnxConfUIAPI ", nullptr},
        {"keloapp.class.IRnxConfMgrAPI", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className ? c.className : "(null)");
        EXPECT_EQ(callSlot<void*>(object, 7, c.className), c.expected);
    }
}

// The dynamic_cast from the client and the static_cast from the module must reach the same
// address, so both routes lead to one provider part of the object.
TEST_F(ModuleEntryTest, UIProviderSlotsByPosition)
{
    ASSERT_NE(init(), nullptr);
    void* provider = static_cast<Rnx::ICVUIProvider*>(module());
    EXPECT_EQ(dynamic_cast<Rnx::ICVUIProvider*>(client()), provider);
    struct Case {
        size_t slot;
        int result;
    };
    // Slot 6 is missing from this list because it takes two arguments; the loop below calls it.
    for (const Case& c : {Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{5, 0}, Case{7, 0}, Case{8, 0}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(callSlot<int>(provider, c.slot), c.result);
    }
    for (int32_t type : {0, 1, 2, -1}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(callSlot<int>(provider, 6, uint32_t(0), type), 1);
    }
    // Without a loader (nothing bound yet) creating the UI builds nothing.
    EXPECT_EQ(KXConfUIMgr::sharedUIMgr(), nullptr);
    EXPECT_TRUE(calls().empty());
}

TEST_F(ModuleEntryTest, SecondBaseOfTheCallbackPartHasItsOwnTable)
{
    ASSERT_NE(init(), nullptr);
    void* oex = static_cast<IRnxConfUIAPIOex*>(module());
    // Both sides are compared as void*, so the raw addresses count; unequal addresses mean that
    // this base has its own place in the object.
    EXPECT_NE(oex, static_cast<void*>(static_cast<IRnxConfUIAPI*>(module())));
    callSlot<void>(oex, 0);
    EXPECT_EQ(callSlot<int>(oex, 1), 0);
}

// Deleting through a base pointer reaches the full object only while that base's destructor is
// virtual. The two globals being null afterwards shows that the module's own cleanup ran too.
TEST_F(ModuleEntryTest, DeletingThroughTheCallbackPartDestroysTheWholeModuleObject)
{
    ASSERT_NE(init(), nullptr);
    IRnxConfUIAPI* callbacks = module();
    // The fixture gives up its client before the delete, since the object must not be ended a
    // second time.
    forgetClient();
    delete callbacks;  // slot 5 of the callback table
    EXPECT_EQ(g_pConfUI, nullptr);
    EXPECT_EQ(g_delayActiveVideo, nullptr);
}

// The UI is created twice, first through the core's event and then by calling CreateUI() directly.
// The flag is set to 1 before each, so reading 0 afterwards shows that the creation cleared it.
TEST_F(ModuleEntryTest, CreateUIBuildsTheMeetingUIAndClearsTheMeetingLeftFlag)
{
    start();
    ASSERT_NE(KXConfUILoader::sharedInstance(), nullptr);
    // The core reported that this client left an earlier meeting.
    module()->SetConfLeft(1);
    std::string error;
    ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
    EXPECT_EQ(module()->IsConfLeft(), 0);
    ASSERT_NE(KXConfUIMgr::sharedUIMgr(), nullptr);
    EXPECT_TRUE(KXConfUIMgr::sharedUIMgr()->isUIInitialized());
    // The core now holds the module's callback object.
    EXPECT_EQ(conf().confUI(), static_cast<IRnxConfUIAPI*>(module()));
    // A second meeting reuses the registry.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    module()->SetConfLeft(1);
    EXPECT_EQ(module()->CreateUI(), 1);
    EXPECT_EQ(KXConfUIMgr::sharedUIMgr(), registry);
    EXPECT_EQ(module()->IsConfLeft(), 0);
}

// init() is not called here, so the core has no module to ask, and its error text names the one it
// looked for. The event is refused with an extra argument as well.
TEST_F(ModuleEntryTest, TheCoreCannotCreateTheUIOfAnUnregisteredModule)
{
    std::string error;
    EXPECT_FALSE(core().fireEvent("meeting-ui", {}, error));
    EXPECT_EQ(error, "no module com.keloapp.module.ConfUI is registered");
    EXPECT_FALSE(core().fireEvent("meeting-ui", {"now"}, error));
}

// The reason is 53 when the system sleeps or the telephone is to be kept, and 0 otherwise. Without
// a registry there is no sleep state to ask, so the telephone setting alone decides, as the last
// two rows show.
TEST_F(ModuleEntryTest, LeaveConfSendsTheLeaveReason)
{
    struct Case {
        const char* label;
        bool registry;
        bool asleep;
        bool keepTelephone;
        int32_t reason;
    };
    const Case cases[] = {
        {"awake", true, false, false, 0},
        {"asleep", true, true, false, 53},
        {"asleep, keeping the telephone", true, true, true, 53},
        {"keeping the telephone", true, false, true, 53},
        {"no registry", false, false, false, 0},
        {"no registry, keeping the telephone", false, false, true, 53},
    };
    start();
    auto* confirm = KXConfUILoader::sharedInstance()->leaveConfirmController();
    ASSERT_EQ(confirm, KXLeaveConfConfirmWindowController::sharedLeaveWindow());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The registry is torn down for each row and rebuilt where the row wants one, so a sleep
        // flag cannot carry over from the row before.
        KXConfUIMgr::uninitUIMgr();
        if (c.registry) {
            KXConfUIMgr::initUIMgr();
            KXConfUIMgr::sharedUIMgr()->setIsSystemSleep(c.asleep);
        }
        // Set in every row, because the controller is one shared object that would otherwise keep
        // the previous row's choice.
        confirm->setShouldKeepTeleRunningWhenLeaveMeeting(c.keepTelephone);
        clearCalls();
        LeaveConf(module()->GetConfMgrAPI());
        ASSERT_EQ(callNames(), std::vector<std::string>{"IRnxConfMgrAPI 0:17 ConfCommand"});
        ASSERT_GE(calls().size(), 1u);
        EXPECT_EQ(calls()[0].arguments[0], ns::Value(c.reason));
    }
    clearCalls();
    // With a null API the helper returns without sending anything.
    LeaveConf(nullptr);
    EXPECT_TRUE(calls().empty());
}

// The controller is fetched before the module exists and stays the same object throughout. It
// gains its meeting object at after-init, not at init(), and loses it when the meeting UI is
// destroyed.
TEST_F(ModuleEntryTest, LeaveConfirmationAcceptsLeaveActionsOnceTheLoaderExists)
{
    auto* confirm = KXLeaveConfConfirmWindowController::sharedLeaveWindow();
    ASSERT_NE(init(), nullptr);
    EXPECT_FALSE(confirm->hasMeetingObject());
    ASSERT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
    EXPECT_TRUE(confirm->hasMeetingObject());
    // Having a meeting object is not enough to allow leaving at this point.
    EXPECT_FALSE(confirm->canLeaveConferenceNow());
    confirm->onMeetingUIDestroyed();
    EXPECT_FALSE(confirm->hasMeetingObject());
}

} // namespace
} // namespace confuitest
