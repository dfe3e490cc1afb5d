// The four host messages: the handler's results, the schema registration
// once per class, and the binding of the meeting core on "notifyAfterInit"
// with its failure rows.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "frame/loader/KXConfUILoader.h"

#include <functional>

namespace confuitest {
namespace {

using MessageFactory = testsupport::HostMessageFactory;
using testsupport::encodedHostMessage;
using testsupport::noHostMessage;
using testsupport::rawHostMessage;

using HostMessageTest = ConfUIModuleTest;

// The rows share one module object, so the rows after "after-init" run against a module that is
// already bound. A null name answers 4 even though its message is well formed. A name that matches
// none of the four answers 0 and its message does not matter: the wrong-case row carries a
// message, the unknown row carries none. A known name answers 7 when its message is absent,
// belongs to another class or cannot be parsed.
TEST_F(HostMessageTest, HandlerResults)
{
    const char* registry = CCVMBMessage_NotifyClientRegistry::kMessageName;
    const char* unregistry = CCVMBMessage_NotifyClientUnRegistry::kMessageName;
    const char* afterInit = CCVMBMessage_NotifyAfterInit::kMessageName;
    const char* beforeTerm = CCVMBMessage_NotifyBeforeTerm::kMessageName;
    struct Case {
        const char* label;
        const char* name;
        // Holds a factory instead of a message, so a row's message is built when the row runs and
        // not when the table is set up.
        MessageFactory message;
        int result;
    };
    const Case cases[] = {
        {"null name", nullptr, encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(), 4},
        {"registry", registry, encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(kConfUIModuleClientName), 0},
        {"unregistry", unregistry, encodedHostMessage<CCVMBMessage_NotifyClientUnRegistry>(kConfUIModuleClientName), 0},
        {"before-term", beforeTerm, encodedHostMessage<CCVMBMessage_NotifyBeforeTerm>("Corvane"), 0},
        {"after-init", afterInit, encodedHostMessage<CCVMBMessage_NotifyAfterInit>("Corvane"), 0},
        {"unknown name", "com.Kelo.app.mainboard.notifySomething", noHostMessage(), 0},
        {"other letter case", "com.Kelo.app.mainboard.notifyClientregistry",
         encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(), 0},
        {"empty name", "", noHostMessage(), 0},
        {"registry without message", registry, noHostMessage(), 7},
        {"after-init without message", afterInit, noHostMessage(), 7},
        {"before-term without message", beforeTerm, noHostMessage(), 7},
        {"message of another class", unregistry, encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(), 7},
        {"garbage", afterInit, rawHostMessage({'R', 'N', 'X', 9, 9}), 7},
    };
    ASSERT_NE(init(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The local keeps the message alive for the whole call, because HandleMessage is handed a
        // raw pointer.
        auto message = c.message();
        EXPECT_EQ(client()->HandleMessage(c.name, nullptr, message.get()), c.result);
    }
}

// Registry and before-term are sent first and must leave the call log empty and the loader absent.
// The lookup and the loader seen afterwards can then come from after-init alone.
TEST_F(HostMessageTest, AfterInitBindsTheMeetingCoreAndStartsTheLoader)
{
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(send<CCVMBMessage_NotifyClientRegistry>(kConfUIModuleClientName), 0);
    EXPECT_EQ(send<CCVMBMessage_NotifyBeforeTerm>("Corvane"), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(KXConfUILoader::sharedInstance(), nullptr);

    EXPECT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
    EXPECT_EQ(module()->GetConfMgrAPI(), core().confMgrAPI());
    ASSERT_NE(KXConfUILoader::sharedInstance(), nullptr);
    EXPECT_EQ(KXConfUILoader::sharedInstance()->getConfAPI(), core().confMgrAPI());
    // The module only looks the interface up: it registers nothing with the core.
    EXPECT_EQ(callNames(), std::vector<std::string>{"com.keloapp.module.ConfApp 0:7 QueryInterface"});
    // The EXPECT on the names does not stop the test when it fails, so this ASSERT keeps the index
    // below from reading an empty list.
    ASSERT_GE(calls().size(), 1u);
    EXPECT_EQ(calls()[0].arguments[0], ns::Value("keloapp.class.IRnxConfMgrAPI"));
}

// One 0:7 lookup belongs to start() and one to the message sent here, which makes 2, while the
// loader pointer has to stay the same.
TEST_F(HostMessageTest, AfterInitTwiceBindsAgainAndKeepsTheOneLoader)
{
    start();
    KXConfUILoader* loader = KXConfUILoader::sharedInstance();
    EXPECT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
    EXPECT_EQ(KXConfUILoader::sharedInstance(), loader);
    EXPECT_EQ(core().recorder().count(kRnxConfAppModuleName, 0, 7), 2u);
}

// Each row removes one link of the lookup: the service, the ConfApp module or the interface. The
// outcome must not differ between them: result 0, one more assert line, a null API pointer and no
// loader. That separates a failed binding from an unreadable message, which answers 7.
TEST_F(HostMessageTest, FailedBindingIsLoggedAndStillAnswersZero)
{
    struct Case {
        const char* label;
        std::function<void(ConfUIModuleTest&, simcore::SimCore&)> breakIt;
    };
    const Case cases[] = {
        {"no service", [](ConfUIModuleTest&, simcore::SimCore&) { RnxMQ_SetService(nullptr); }},
        {"no ConfApp module",
         [](ConfUIModuleTest&, simcore::SimCore& core) { core.setModulePresent(kRnxConfAppModuleName, false); }},
        {"no interface",
         [](ConfUIModuleTest&, simcore::SimCore& core) { core.setInterfacePresent(kRnxConfMgrAPIClassName, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(init(), nullptr);
        c.breakIt(*this, core());
        // Counted before the send because the log may already hold this line from an earlier row;
        // the difference of one is what belongs to this message.
        const size_t before = assertLines("Assert failed: 0. ");
        EXPECT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
        EXPECT_EQ(assertLines("Assert failed: 0. "), before + 1);
        EXPECT_EQ(module()->GetConfMgrAPI(), nullptr);
        EXPECT_EQ(KXConfUILoader::sharedInstance(), nullptr);
        // All three breaks are undone whichever row ran, so the next round's init() meets a
        // complete core again.
        RnxMQ_ResetService();
        core().setModulePresent(kRnxConfAppModuleName, true);
        core().setInterfacePresent(kRnxConfMgrAPIClassName, true);
        terminate();
    }
}

// The result 7 would not by itself show that the handler stopped before binding, so the core's
// call log, the API pointer and the loader are checked as well.
TEST_F(HostMessageTest, UnparsableAfterInitBindsNothing)
{
    ASSERT_NE(init(), nullptr);
    // 13 is the length of the text without its terminating zero.
    Rnx::CRnxMessage garbage("not a message", 13);
    EXPECT_EQ(client()->HandleMessage(CCVMBMessage_NotifyAfterInit::kMessageName, nullptr, &garbage), 7);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(module()->GetConfMgrAPI(), nullptr);
    EXPECT_EQ(KXConfUILoader::sharedInstance(), nullptr);
}

// For each class the tree count goes from 0 to 1 and stays at 1 over three sends. The zero check
// also requires that init() and the classes sent in earlier rows registered nothing under this
// name.
TEST_F(HostMessageTest, EachClassRegistersItsSchemaOnceAtItsFirstMessage)
{
    struct Case {
        const char* name;
        // send is a template, so its message class is fixed at compile time and cannot be picked
        // from the name; each row therefore carries its own callable.
        std::function<int(ConfUIModuleTest&)> sendIt;
    };
    const Case cases[] = {
        {CCVMBMessage_NotifyClientRegistry::kMessageName,
         [](ConfUIModuleTest& t) { return t.send<CCVMBMessage_NotifyClientRegistry>("c"); }},
        {CCVMBMessage_NotifyClientUnRegistry::kMessageName,
         [](ConfUIModuleTest& t) { return t.send<CCVMBMessage_NotifyClientUnRegistry>("c"); }},
        {CCVMBMessage_NotifyAfterInit::kMessageName,
         [](ConfUIModuleTest& t) { return t.send<CCVMBMessage_NotifyAfterInit>("a"); }},
        {CCVMBMessage_NotifyBeforeTerm::kMessageName,
         [](ConfUIModuleTest& t) { return t.send<CCVMBMessage_NotifyBeforeTerm>("a"); }},
    };
    auto* archive = Rnx::Archive::CRnxArchiveServiceImp::GetImp();
    ASSERT_NE(init(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(archive->CountPackageTrees(c.name), 0u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.sendIt(*this), 0);
        EXPECT_EQ(archive->CountPackageTrees(c.name), 1u);
        const Rnx::Archive::CRnxArchivePackageTree* tree = archive->FindPackageTree(c.name);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->GetVersion(), 10000);
    }
}

} // namespace
} // namespace confuitest
