// The module's entry points and the two slot tables the host calls by
// position: the message-queue client and the UI provider.
#include "pt_ui_module/PTUIModuleFixture.h"

#include "frame/CNotificationRegistry.h"
#include "frame/CNotifyIconMgr.h"
#include "frame/KXPTAppSinkWrapper.h"

#include <cstring>

namespace ptuitest {
namespace {

// Calls entry `slot` of the object's table of virtual operations, as a host
// that knows only slot numbers does (Itanium layout: `this` first).
template <class Result, class... Arguments>
Result callSlot(void* object, size_t slot, Arguments... arguments)
{
    // The first word of the object is the pointer to its table, so the caller has to pass the
    // address of the very base whose slots are meant. The cast below takes Result and Arguments on
    // trust: they must match the real signature of the slot, as the compiler cannot check it.
    void** table = *static_cast<void***>(object);
    using Function = Result (*)(void*, Arguments...);
    return reinterpret_cast<Function>(table[slot])(object, arguments...);
}

using ModuleEntryTest = PTUIModuleTest;

TEST_F(ModuleEntryTest, InitModuleBuildsTheModuleObjectAndItsParts)
{
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(g_pPTUI, static_cast<CCVPTUI*>(module()));
    ASSERT_NE(module()->GetNotifyIconMgr(), nullptr);
    EXPECT_EQ(module()->GetPTAppAPI(), nullptr);
    EXPECT_EQ(module()->GetConfMgrAPI(), nullptr);
    ASSERT_NE(KXLoader::sharedInstance(), nullptr);
    EXPECT_FALSE(KXLoader::sharedInstance()->isIdleMessageProcessing());
    // The app sink listens to id 35; the notify-icon manager to nothing.
    auto& registry = CNotificationRegistry::GetInstance();
    // The handler is compared as its INotifcationHandler base, the type that the registry stores;
    // with several bases that address can differ from the address of the whole object.
    EXPECT_EQ(registry.GetHandlers(35), std::vector<INotifcationHandler*>{static_cast<INotifcationHandler*>(module())});
    EXPECT_EQ(registry.GetListCount(), 1u);
    EXPECT_EQ(assertLines("Assert failed: !g_pPTUI. "), 0u);
    // Nothing reached the core before the host's messages.
    EXPECT_TRUE(core().recorder().calls().empty());
}

TEST_F(ModuleEntryTest, TermModuleDestroysTheObjectAndAlwaysAnswersMinusOne)
{
    // No module exists yet, so -1 cannot be read as a sign that something failed.
    EXPECT_EQ(TermModule(nullptr), -1);
    ASSERT_NE(init(), nullptr);
    Rnx::IRnxMessageQueueClient* object = client();
    CNotifyIconMgr* iconMgr = module()->GetNotifyIconMgr();
    // The notification is sent to start the manager's timer, so that the module goes away with a
    // timer pending. The temporary integer lives until the end of this statement, which covers the
    // call but nothing after it.
    iconMgr->OnNotification(CNotifyIconMgr::kConnectingNotificationId, std::make_unique<int32_t>(0).get(), 0);
    ASSERT_TRUE(iconMgr->IsTimerRunning());
    terminate();
    // The object is gone by now; just the saved address is looked at.
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(g_pPTUI, nullptr);
    EXPECT_TRUE(CNotificationRegistry::GetInstance().GetHandlers(35).empty());
    // The manager's timer went with it; the loop runs on without it.
    runFor(1);
    // The loader outlives the module object.
    EXPECT_NE(KXLoader::sharedInstance(), nullptr);
}

TEST_F(ModuleEntryTest, SecondInitModuleAssertsAndMovesTheModuleWidePointer)
{
    // Called directly so that the fixture's module() stands for the second object, made by init()
    // below. The first one is then this test's to destroy, through TermModule.
    Rnx::IRnxMessageQueueClient* first = InitModule();
    KXLoader* loader = KXLoader::sharedInstance();
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(assertLines("Assert failed: !g_pPTUI. "), 1u);
    EXPECT_EQ(g_pPTUI, static_cast<CCVPTUI*>(module()));
    EXPECT_EQ(KXLoader::sharedInstance(), loader);
    // The first object going away leaves the second one published.
    EXPECT_EQ(TermModule(first), -1);
    EXPECT_EQ(g_pPTUI, static_cast<CCVPTUI*>(module()));
    terminate();
    EXPECT_EQ(g_pPTUI, nullptr);
}

TEST_F(ModuleEntryTest, AssertLinesFollowTheLogLevel)
{
    struct Case {
        int minLevel;
        size_t lines;
    };
    // The line is written at minimum levels 0 and 5 and dropped at 6.
    for (const Case& c : {Case{0, 1}, Case{5, 1}, Case{6, 0}}) {
        SCOPED_TRACE(c.minLevel);
        // The log keeps the lines of earlier rows, so each row counts the difference.
        const size_t before = assertLines("Assert failed: !g_pPTUI. ");
        logging::SetMinLogLevel(c.minLevel);
        Rnx::IRnxMessageQueueClient* first = InitModule();
        Rnx::IRnxMessageQueueClient* second = InitModule();
        // The level is process-wide and goes back to 0 before anything is checked or destroyed.
        logging::SetMinLogLevel(0);
        EXPECT_EQ(assertLines("Assert failed: !g_pPTUI. ") - before, c.lines);
        // Both objects have to go before the next row. A module left published would make that
        // row's first InitModule assert as well, and the count would be 2 instead of 1.
        TermModule(second);
        TermModule(first);
    }
}

TEST_F(ModuleEntryTest, GetCVPTUIAssertsWhenThereIsNoModule)
{
    EXPECT_EQ(GetCVPTUI(), nullptr);
    // This text has no '!' and so is counted apart from the assertion in InitModule, which fires
    // in the opposite case.
    EXPECT_EQ(assertLines("Assert failed: g_pPTUI. "), 1u);
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(GetCVPTUI(), static_cast<CCVPTUI*>(module()));
    EXPECT_EQ(assertLines("Assert failed: g_pPTUI. "), 1u);
}

TEST_F(ModuleEntryTest, MessageQueueClientSlotsByPosition)
{
    ASSERT_NE(init(), nullptr);
    void* object = client();
    callSlot<void>(object, 2);
    // The casts give the argument pack the pointer types of the slot's signature; a bare nullptr
    // would be deduced as std::nullptr_t.
    EXPECT_EQ(callSlot<int>(object, 3, static_cast<const char*>(nullptr), static_cast<void*>(nullptr),
                            static_cast<Rnx::IRnxMessage*>(nullptr)),
              4);
    EXPECT_STREQ(callSlot<const char*>(object, 4), "com.Corvane.module.PTUI");
    for (size_t slot : {5u, 6u}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(callSlot<int>(object, slot), 0);
    }
    for (const char* className : {kCVPTAppAPIClassName, kRnxConfMgrAPIClassName, "", "anything"})
        EXPECT_EQ(callSlot<void*>(object, 7, className), nullptr) << className;
}

TEST_F(ModuleEntryTest, UIProviderConstantSlotsByPosition)
{
    ASSERT_NE(init(), nullptr);
    // Casting to the base before the conversion to void* selects the table of that base. The plain
    // module pointer could lead to the table of another base, where the same slot numbers mean
    // other operations.
    void* provider = static_cast<Rnx::ICVUIProvider*>(module());
    EXPECT_EQ(dynamic_cast<Rnx::ICVUIProvider*>(client()), provider);
    struct Case {
        size_t slot;
        int result;
    };
    // Slots 4 and 6 are left out because they do more than return a constant; they are StopUI and
    // ShowUI, which have tests of their own.
    for (const Case& c : {Case{2, 0}, Case{3, 1}, Case{5, 1}, Case{7, 0}, Case{8, 0}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(callSlot<int>(provider, c.slot), c.result);
    }
    // Creating the UI creates nothing.
    EXPECT_TRUE(core().recorder().calls().empty());
    EXPECT_FALSE(KXLoader::sharedInstance()->isPTStartQuiting());
}

TEST_F(ModuleEntryTest, ShowUIAnswersOneForTypeTwoOnly)
{
    ASSERT_NE(init(), nullptr);
    void* provider = static_cast<Rnx::ICVUIProvider*>(module());
    struct Case {
        uint32_t what;
        int32_t type;
        int result;
    };
    // The first number has no influence: 0 and 7 both give 1 with type 2. The other types tried,
    // among them -2, give 0.
    const Case cases[] = {{0, 2, 1}, {7, 2, 1}, {0, 1, 0}, {0, 0, 0}, {0, 3, 0}, {0, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << "," << c.type);
        EXPECT_EQ(callSlot<int>(provider, 6, c.what, c.type), c.result);
    }
    // Showing the user interface this way shows nothing and starts nothing.
    EXPECT_FALSE(KXLoader::sharedInstance()->isPTStartQuiting());
    EXPECT_FALSE(KXLoader::sharedInstance()->isIdleMessageProcessing());
}

TEST_F(ModuleEntryTest, ShowUIStillAnswersOneWithoutTheAppEventFamily)
{
    ASSERT_NE(init(), nullptr);
    KXPTAppSinkWrapper::sharedInstance()->m_pAppEventWrapper.reset();
    EXPECT_EQ(module()->ShowUI(0, 2), 1);
    EXPECT_EQ(module()->ShowUI(0, 1), 0);
}

TEST_F(ModuleEntryTest, StopUICleansTheLoaderUp)
{
    start();
    KXLoader* loader = KXLoader::sharedInstance();
    ASSERT_TRUE(loader->isIdleMessageProcessing());
    EXPECT_EQ(callSlot<int>(static_cast<Rnx::ICVUIProvider*>(module()), 4), 1);
    EXPECT_TRUE(loader->isPTStartQuiting());
    EXPECT_FALSE(loader->isIdleMessageProcessing());
    // The count is taken after the stop and compared after the loop has run on, so an idle pass
    // that was still scheduled would show up.
    const size_t passes = idlePasses();
    runFor(1);
    EXPECT_EQ(idlePasses(), passes);
    // A second stop finds nothing more to do.
    EXPECT_EQ(module()->StopUI(), 1);
}

TEST_F(ModuleEntryTest, StopUIWithoutALoaderAnswersOne)
{
    ASSERT_NE(init(), nullptr);
    // Puts the module in a state where sharedInstance has no loader to offer, which StopUI has to
    // cope with.
    KXLoader::resetForTesting();
    EXPECT_EQ(module()->StopUI(), 1);
    EXPECT_EQ(module()->ShowUI(0, 2), 1);
}

} // namespace
} // namespace ptuitest
