// The four host messages: their parsing, the handler's results, the schema
// registration once per class, and the binding of the core on
// "notifyAfterInit" with its failure rows.
#include "pt_ui_module/PTUIModuleFixture.h"

#include "rnx/ArchiveObjHelper.h"

#include <functional>

namespace ptuitest {
namespace {

using MessageFactory = testsupport::HostMessageFactory;
using testsupport::encodedHostMessage;
using testsupport::noHostMessage;
using testsupport::rawHostMessage;

// One row of the result table. The message is held as a factory, so each row builds its own just
// before use, and a factory may also yield no message at all. The name may be null, which is a
// case of its own.
struct HandlerCase {
    const char* label;
    const char* name;
    MessageFactory message;
    int result;
};

using HostMessageTest = PTUIModuleTest;

TEST_F(HostMessageTest, HandlerResults)
{
    const char* registry = CCVMBMessage_NotifyClientRegistry::kMessageName;
    const char* unregistry = CCVMBMessage_NotifyClientUnRegistry::kMessageName;
    const char* afterInit = CCVMBMessage_NotifyAfterInit::kMessageName;
    const char* beforeTerm = CCVMBMessage_NotifyBeforeTerm::kMessageName;
    // Three results occur. A null name gives 4, with or without a message. A known name gives 7
    // when the message is absent or does not read as that name's class. Handled messages give 0,
    // and so do unknown names, even without a message, so 0 does not prove that anything was done.
    // An empty field value still parses.
    const HandlerCase cases[] = {
        {"null name", nullptr, encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(), 4},
        {"null name, no message", nullptr, noHostMessage(), 4},
        {"registry", registry, encodedHostMessage<CCVMBMessage_NotifyClientRegistry>("com.Corvane.module.PTUI"), 0},
        {"unregistry", unregistry, encodedHostMessage<CCVMBMessage_NotifyClientUnRegistry>("com.Corvane.module.PTUI"), 0},
        {"before-term", beforeTerm, encodedHostMessage<CCVMBMessage_NotifyBeforeTerm>("Corvane"), 0},
        {"after-init", afterInit, encodedHostMessage<CCVMBMessage_NotifyAfterInit>("Corvane"), 0},
        {"empty field value", registry, encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(""), 0},
        {"empty name", "", encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(), 0},
        {"unknown name", "com.Kelo.app.mainboard.notifySomething", noHostMessage(), 0},
        {"other letter case", "com.Kelo.app.mainboard.notifyclientregistry",
         encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(), 0},
        {"trailing space", "com.Kelo.app.mainboard.notifyBeforeTerm ", encodedHostMessage<CCVMBMessage_NotifyBeforeTerm>(), 0},
        {"registry without message", registry, noHostMessage(), 7},
        {"unregistry without message", unregistry, noHostMessage(), 7},
        {"before-term without message", beforeTerm, noHostMessage(), 7},
        {"after-init without message", afterInit, noHostMessage(), 7},
        {"message of another class", unregistry, encodedHostMessage<CCVMBMessage_NotifyClientRegistry>(), 7},
        {"field of another name", registry,
         [registry] {
             // The message name is right but the field is called "AppName" where this class
             // expects "ClientID", so the field name is part of what must match. The flattened
             // message is an object of its own, owned by the returned pointer, and outlives the
             // local template.
             Rnx::Archive::RnxMessageTemplate_1<Rnx::CStringT<char>> wrongField(registry, 20003, "AppName");
             wrongField.SetValue("x");
             return std::unique_ptr<Rnx::IRnxMessage>(wrongField.Flatten(-1));
         },
         7},
        {"empty message", registry, rawHostMessage({}), 7},
        {"garbage", beforeTerm, rawHostMessage({'R', 'N', 'X', 'M', 9, 9, 9}), 7},
    };
    // One module serves the whole table. The valid after-init row therefore binds the core for the
    // rows that follow, and their results must not depend on that.
    ASSERT_NE(init(), nullptr);
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The handler receives a bare pointer, so the row's message is kept in a local until the
        // call has returned.
        auto message = c.message();
        EXPECT_EQ(client()->HandleMessage(c.name, nullptr, message.get()), c.result);
    }
}

TEST_F(HostMessageTest, TruncatedMessagesDoNotParse)
{
    ASSERT_NE(init(), nullptr);
    auto whole = encode<CCVMBMessage_NotifyClientRegistry>("com.Corvane.module.PTUI");
    const std::vector<uint8_t> bytes(whole->GetData(), whole->GetData() + whole->GetLength());
    // Tries each proper prefix, from no bytes up to one byte short of the whole. The full length
    // is left out because that message parses and would return 0.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        Rnx::CRnxMessage cut(bytes.data(), length);
        EXPECT_EQ(client()->HandleMessage(CCVMBMessage_NotifyClientRegistry::kMessageName, nullptr, &cut), 7);
    }
}

// A result of 0 is not enough to tell a handled message from an ignored one, so this test looks at
// the effects: core calls, the global service pointer and the loader. The last message is
// "notifyAfterInit" in the wrong letter case, which must count as an unknown name and bind
// nothing.
TEST_F(HostMessageTest, OnlyAfterInitActsOnTheModule)
{
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(send<CCVMBMessage_NotifyClientRegistry>("com.Corvane.module.PTUI"), 0);
    EXPECT_EQ(send<CCVMBMessage_NotifyBeforeTerm>("Corvane"), 0);
    EXPECT_EQ(send<CCVMBMessage_NotifyClientUnRegistry>("com.Corvane.module.PTUI"), 0);
    EXPECT_EQ(client()->HandleMessage("com.Kelo.app.mainboard.notifyafterinit", nullptr,
                                      encode<CCVMBMessage_NotifyAfterInit>("Corvane").get()),
              0);
    // A started loader gives an idle pass every 0.1 s, so one second leaves room for about ten of
    // them to show up in the recorder.
    runFor(1);
    EXPECT_TRUE(core().recorder().calls().empty());
    EXPECT_EQ(g_pRnxMQService, nullptr);
    EXPECT_FALSE(KXLoader::sharedInstance()->isIdleMessageProcessing());
}

TEST_F(HostMessageTest, UnparsableAfterInitBindsNothing)
{
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(client()->HandleMessage(CCVMBMessage_NotifyAfterInit::kMessageName, nullptr, nullptr), 7);
    // The length 13 covers the text without its terminating zero.
    Rnx::CRnxMessage garbage("not a message", 13);
    EXPECT_EQ(client()->HandleMessage(CCVMBMessage_NotifyAfterInit::kMessageName, nullptr, &garbage), 7);
    runFor(1);
    EXPECT_TRUE(core().recorder().calls().empty());
    EXPECT_EQ(module()->GetPTAppAPI(), nullptr);
    EXPECT_FALSE(KXLoader::sharedInstance()->isIdleMessageProcessing());
}

TEST_F(HostMessageTest, SchemaOfEachClassIsRegisteredOnceAtItsFirstMessage)
{
    struct Case {
        const char* name;
        const char* field;
        // Takes the fixture as an argument, so that each row can fix its message class at compile
        // time while all rows share one type.
        std::function<int(HostMessageTest&)> send;
    };
    const Case cases[] = {
        {CCVMBMessage_NotifyClientRegistry::kMessageName, "ClientID",
         [](HostMessageTest& t) { return t.send<CCVMBMessage_NotifyClientRegistry>("c"); }},
        {CCVMBMessage_NotifyClientUnRegistry::kMessageName, "ClientID",
         [](HostMessageTest& t) { return t.send<CCVMBMessage_NotifyClientUnRegistry>("c"); }},
        {CCVMBMessage_NotifyAfterInit::kMessageName, "AppName",
         [](HostMessageTest& t) { return t.send<CCVMBMessage_NotifyAfterInit>("a"); }},
        {CCVMBMessage_NotifyBeforeTerm::kMessageName, "AppName",
         [](HostMessageTest& t) { return t.send<CCVMBMessage_NotifyBeforeTerm>("a"); }},
    };
    auto* archive = Rnx::Archive::CRnxArchiveServiceImp::GetImp();
    ASSERT_NE(init(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The module is already initialized here, so a count of 0 shows that registration waits
        // for the first message of the class and is not part of the initialization.
        EXPECT_EQ(archive->CountPackageTrees(c.name), 0u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.send(*this), 0);
        // Three messages were sent and one tree exists: the second and third found the class
        // already registered.
        EXPECT_EQ(archive->CountPackageTrees(c.name), 1u);
        const Rnx::Archive::CRnxArchivePackageTree* tree = archive->FindPackageTree(c.name);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->GetVersion(), 10000);
        // The registered tree describes the message and holds no data of it. The root bears the
        // message name, and its single child is the required text field, which has a type but no
        // value even though three messages with a value went through.
        ASSERT_NE(tree->GetRoot(), nullptr);
        EXPECT_EQ(tree->GetRoot()->GetName(), c.name);
        ASSERT_EQ(tree->GetRoot()->GetChildCount(), 1u);
        const Rnx::Archive::CRnxArchiveTreeNode* field = tree->GetRoot()->GetChild(0);
        EXPECT_EQ(field->GetName(), c.field);
        EXPECT_FALSE(field->IsContainer());
        EXPECT_TRUE(field->IsEssential());
        EXPECT_EQ(field->GetCountAttr(), 1);
        EXPECT_EQ(field->GetData().GetType(), Rnx::CRnxArchiveVarivant::kTypeString);
        EXPECT_FALSE(field->GetData().HasValue());
    }
    // The total rules out trees under other names: four classes, four trees.
    EXPECT_EQ(archive->GetPackageTreeCount(), 4u);
    // A new module object in the same process does not register again.
    terminate();
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(send<CCVMBMessage_NotifyBeforeTerm>("a"), 0);
    EXPECT_EQ(archive->GetPackageTreeCount(), 4u);
}

TEST_F(HostMessageTest, SchemaIsRegisteredEvenWhenTheFirstMessageDoesNotParse)
{
    auto* archive = Rnx::Archive::CRnxArchiveServiceImp::GetImp();
    ASSERT_NE(init(), nullptr);
    // The result 7 and the count of 1 belong together: the class registers its schema when it is
    // constructed, which comes before the message is read.
    EXPECT_EQ(client()->HandleMessage(CCVMBMessage_NotifyBeforeTerm::kMessageName, nullptr, nullptr), 7);
    EXPECT_EQ(archive->CountPackageTrees(CCVMBMessage_NotifyBeforeTerm::kMessageName), 1u);
    // Unknown and null names construct no message class.
    client()->HandleMessage(nullptr, nullptr, nullptr);
    client()->HandleMessage("com.Kelo.app.mainboard.other", nullptr, nullptr);
    EXPECT_EQ(archive->GetPackageTreeCount(), 1u);
}

// --- Binding on notifyAfterInit ---------------------------------------------------

TEST_F(HostMessageTest, AfterInitBindsTheCoreInOrderThenStartsTheLoader)
{
    start();
    // Each interface is queried before the sink is registered on it, and the app side is finished
    // before the conference side begins.
    EXPECT_EQ(bindingCalls(), (std::vector<std::string>{
                                  "com.keloapp.module.DARav 0:7 QueryInterface",
                                  "ICVPTAppAPI 1:8 RegisterAppSink",
                                  "com.keloapp.module.ConfApp 0:7 QueryInterface",
                                  "IRnxConfMgrAPI 0:20 RegisterDeviceUI",
                              }));
    // The entries line up with the list above: 0 and 2 are the queries, which pass the class name
    // of the wanted interface, and 1 and 3 are the registrations, which pass the sink.
    const auto& calls = core().recorder().calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].arguments, ns::Array{ns::Value(kCVPTAppAPIClassName)});
    EXPECT_EQ(calls[2].arguments, ns::Array{ns::Value(kRnxConfMgrAPIClassName)});
    // The sinks registered are the object's own parts.
    EXPECT_EQ(core().appSink(), static_cast<ICVPTAppSink*>(module()));
    EXPECT_EQ(core().deviceUI(), static_cast<IRnxDeviceUIAPI*>(module()));
    EXPECT_EQ(calls[1].arguments, ns::Array{simcore::pointerValue(core().appSink())});
    EXPECT_EQ(calls[3].arguments, ns::Array{simcore::pointerValue(core().deviceUI())});
    EXPECT_EQ(module()->GetPTAppAPI(), core().appAPI());
    EXPECT_EQ(module()->GetConfMgrAPI(), core().confMgrAPI());
    EXPECT_EQ(g_pRnxMQService, RnxMQ_GetService());
    EXPECT_EQ(log().lines().size(), 0u);

    // The loader was started last: the core's idle passes follow the
    // binding, one every 0.1 s.
    EXPECT_TRUE(KXLoader::sharedInstance()->isIdleMessageProcessing());
    // Starting the loader gives no pass at once; the first one comes a full interval later.
    EXPECT_EQ(idlePasses(), 0u);
    // Passes fall at 0.1, 0.2 and 0.3 s, which makes three. Ending halfway to the next one keeps
    // the count clear of a boundary.
    runFor(0.35);
    EXPECT_EQ(idlePasses(), 3u);
}

TEST_F(HostMessageTest, SecondAfterInitBindsAgainWithoutDoublingTheIdlePasses)
{
    start();
    runFor(0.1);
    EXPECT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
    // One registration from the start and one from the second message: binding again is not
    // skipped when a binding exists.
    EXPECT_EQ(core().recorder().count("ICVPTAppAPI", 1, 8), 2u);
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 20), 2u);
    // Counted from here, one second at 0.1 s a pass gives 10. A second timer running beside the
    // first would give 20.
    const size_t passes = idlePasses();
    runFor(1.0);
    EXPECT_EQ(idlePasses() - passes, 10u);
}

TEST_F(HostMessageTest, DestructionWithdrawsTheSinksFromTheBoundInterfaces)
{
    start();
    terminate();
    const auto& calls = core().recorder().calls();
    ASSERT_GE(calls.size(), 2u);
    // The last two calls pass null to both interfaces, app sink first. Without them the core would
    // keep pointers to an object that has been destroyed.
    EXPECT_EQ(calls[calls.size() - 2].name, "RegisterAppSink");
    EXPECT_EQ(calls[calls.size() - 2].arguments, ns::Array{ns::Value()});
    EXPECT_EQ(calls.back().name, "RegisterDeviceUI");
    EXPECT_EQ(calls.back().arguments, ns::Array{ns::Value()});
    EXPECT_EQ(core().appSink(), nullptr);
    EXPECT_EQ(core().deviceUI(), nullptr);
    // The loader lives on, but finds no core to give idle passes to.
    const size_t passes = idlePasses();
    runFor(1);
    EXPECT_EQ(idlePasses(), passes);
}

TEST_F(HostMessageTest, DestructionOfAnUnboundModuleCallsNoCore)
{
    ASSERT_NE(init(), nullptr);
    terminate();
    EXPECT_TRUE(core().recorder().calls().empty());
}

// One row of the binding table. The arrange step removes parts of the simulated core, and the rest
// is what must come of it. Each bound flag stands for two things at once: the module holds the
// interface, and the core holds the module's sink.
struct BindingCase {
    const char* label;
    std::function<void(simcore::SimCore&)> arrange;
    bool appBound;
    bool confBound;
    bool loaderStarted;
    size_t assertLines;
    std::vector<std::string> calls;
};

// GoogleTest finds this by the type of its argument, so it must stay in the same namespace as the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const BindingCase& c, std::ostream* os)
{
    *os << c.label;
}

class BindingFailureTest : public PTUIModuleTest, public testing::WithParamInterface<BindingCase> {};

TEST_P(BindingFailureTest, BindsWhatIsThereAndStartsTheLoaderUnlessTheServiceIsMissing)
{
    const BindingCase& c = GetParam();
    ASSERT_NE(init(), nullptr);
    // Has to come after the module is created and before the message, since the message is what
    // makes the module look for the core's parts.
    c.arrange(core());
    // The handler still returns 0 when binding fails: the result speaks for the parsing of the
    // message, not for the binding.
    EXPECT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
    EXPECT_EQ(module()->GetPTAppAPI() != nullptr, c.appBound);
    EXPECT_EQ(core().appSink() != nullptr, c.appBound);
    EXPECT_EQ(module()->GetConfMgrAPI() != nullptr, c.confBound);
    EXPECT_EQ(core().deviceUI() != nullptr, c.confBound);
    EXPECT_EQ(KXLoader::sharedInstance()->isIdleMessageProcessing(), c.loaderStarted);
    EXPECT_EQ(assertLines("Assert failed: 0. "), c.assertLines);
    EXPECT_EQ(bindingCalls(), c.calls);
    // Idle passes reach the core only when its app interface is bound.
    runFor(0.2);
    // The loader may run with nothing to serve. Without the app interface it is started and yet no
    // pass reaches the core; with it, 0.2 s gives two.
    EXPECT_EQ(idlePasses(), c.appBound ? 2u : 0u);
}

// These texts must match the recorder's output exactly: module or interface name, the pair of
// numbers, then the method.
const std::string kQueryApp = "com.keloapp.module.DARav 0:7 QueryInterface";
const std::string kRegisterSink = "ICVPTAppAPI 1:8 RegisterAppSink";
const std::string kQueryConf = "com.keloapp.module.ConfApp 0:7 QueryInterface";
const std::string kRegisterDevice = "IRnxConfMgrAPI 0:20 RegisterDeviceUI";

// The app and conference sides fail independently, so a missing part of one leaves the calls of
// the other in place. An absent module leaves no query in the list, while an absent interface
// leaves its query but no registration. Only a missing service stops everything, the loader
// included. The labels become part of the test names, so they may hold only letters, digits and
// underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Rows, BindingFailureTest,
    testing::Values(
        BindingCase{"everything", [](simcore::SimCore&) {}, true, true, true, 0,
                    {kQueryApp, kRegisterSink, kQueryConf, kRegisterDevice}},
        BindingCase{"no_service", [](simcore::SimCore&) { RnxMQ_SetService(nullptr); }, false, false, false, 1, {}},
        BindingCase{"no_DARav",
                    [](simcore::SimCore& core) { core.setModulePresent(kCVPTAppModuleName, false); }, false, true,
                    true, 1, {kQueryConf, kRegisterDevice}},
        BindingCase{"no_app_interface",
                    [](simcore::SimCore& core) { core.setInterfacePresent(kCVPTAppAPIClassName, false); }, false,
                    true, true, 1, {kQueryApp, kQueryConf, kRegisterDevice}},
        BindingCase{"no_ConfApp",
                    [](simcore::SimCore& core) { core.setModulePresent(kRnxConfAppModuleName, false); }, true,
                    false, true, 1, {kQueryApp, kRegisterSink}},
        BindingCase{"no_conference_interface",
                    [](simcore::SimCore& core) { core.setInterfacePresent(kRnxConfMgrAPIClassName, false); }, true,
                    false, true, 1, {kQueryApp, kRegisterSink, kQueryConf}},
        BindingCase{"no_core_modules",
                    [](simcore::SimCore& core) {
                        // Two missing modules give two assert lines, one for each side, and the
                        // loader still starts. A missing service ends the binding earlier, with a
                        // single line and no loader.
                        core.setModulePresent(kCVPTAppModuleName, false);
                        core.setModulePresent(kRnxConfAppModuleName, false);
                    },
                    false, false, true, 2, {}}),
    [](const testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace ptuitest
