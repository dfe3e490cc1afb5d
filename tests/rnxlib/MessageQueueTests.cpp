// The message-queue service: modules by name, interfaces by class name, the
// slot layout callers rely on, and an absent service.
#include "RnxTestSupport.h"

#include "rnx/MessageQueue.h"
#include "support/ProcessState.h"

namespace {

// Only the address of this object matters to the tests: QueryInterface has to return the same
// pointer that was registered.
struct FakeAppApi {
    int marker = 7;
};

// The service and its module list outlive a test, while the modules and the replacement service
// are locals of the test body. TearDown runs after those are destroyed, so it drops the pointers
// that are left before another test can look them up.
class MessageQueueTest : public testsupport::ProcessStateTest {
protected:
    void TearDown() override
    {
        RnxMQ_ResetService();
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
        ProcessStateTest::TearDown();
    }
};

TEST_F(MessageQueueTest, SlotsAreInTheirTableOrder)
{
    // Slots count from zero. On a 64-bit platform GetModule's entry lies 40 bytes into the table,
    // and 40 / 8 = 5. Inserting or reordering a virtual function would still compile but would
    // move these numbers.
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::IRnxMQService::GetModule), 5u);
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::IRnxMQModule::reserved2), 2u);
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::IRnxMQModule::HandleMessage), 3u);
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::IRnxMQModule::GetClientName), 4u);
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::IRnxMQModule::QueryInterface), 7u);
}

TEST_F(MessageQueueTest, FindsModulesByNameAndInterfacesByClassName)
{
    FakeAppApi api;
    Rnx::CRnxMQModule darav("com.keloapp.module.DARav");
    ASSERT_TRUE(darav.RegisterInterface("keloapp.class.ICVPTAppAPI", &api));
    auto* imp = Rnx::CRnxMQServiceImp::GetImp();
    ASSERT_TRUE(imp->RegisterModule("com.keloapp.module.DARav", &darav));

    Rnx::IRnxMQService* service = RnxMQ_GetService();
    ASSERT_NE(service, nullptr);
    Rnx::IRnxMQModule* module = service->GetModule("com.keloapp.module.DARav");
    ASSERT_EQ(module, &darav);
    EXPECT_STREQ(module->GetClientName(), "com.keloapp.module.DARav");
    EXPECT_EQ(module->QueryInterface("keloapp.class.ICVPTAppAPI"), &api);
    // A plain module answers 0 for a message it does not know, and accepts null for both other
    // arguments.
    EXPECT_EQ(module->HandleMessage("anything", nullptr, nullptr), 0);
}

TEST_F(MessageQueueTest, MissingNamesAnswerNull)
{
    FakeAppApi api;
    Rnx::CRnxMQModule darav("com.keloapp.module.DARav");
    darav.RegisterInterface("keloapp.class.ICVPTAppAPI", &api);
    Rnx::CRnxMQServiceImp::GetImp()->RegisterModule("com.keloapp.module.DARav", &darav);
    Rnx::IRnxMQService* service = RnxMQ_GetService();

    // "darav" differs from the registered name only in case, so the lookup is case-sensitive.
    // Empty and null names are answered with null too.
    const char* missingModules[] = {"com.keloapp.module.ConfApp", "com.keloapp.module.darav", "", nullptr};
    for (const char* name : missingModules)
        EXPECT_EQ(service->GetModule(name), nullptr) << (name ? name : "(null)");
    const char* missingInterfaces[] = {"keloapp.class.IRnxConfMgrAPI", "keloapp.class.icvptappapi", "", nullptr};
    for (const char* name : missingInterfaces)
        EXPECT_EQ(darav.QueryInterface(name), nullptr) << (name ? name : "(null)");
}

TEST_F(MessageQueueTest, RegistrationRefusesDuplicatesAndNullsAndCanBeUndone)
{
    auto* imp = Rnx::CRnxMQServiceImp::GetImp();
    Rnx::CRnxMQModule first("first");
    Rnx::CRnxMQModule second("second");
    // The key is the name given here, not the module's own: a module called "first" is found under
    // "com.example.m".
    EXPECT_TRUE(imp->RegisterModule("com.example.m", &first));
    EXPECT_FALSE(imp->RegisterModule("com.example.m", &second));
    EXPECT_FALSE(imp->RegisterModule("", &second));
    EXPECT_FALSE(imp->RegisterModule("com.example.n", nullptr));
    // The refused second registration must not have replaced the first one.
    EXPECT_EQ(imp->GetModule("com.example.m"), &first);
    EXPECT_TRUE(imp->UnregisterModule("com.example.m"));
    // The second removal finds nothing and says so, so the return value tells whether an entry was
    // removed.
    EXPECT_FALSE(imp->UnregisterModule("com.example.m"));
    EXPECT_EQ(imp->GetModule("com.example.m"), nullptr);

    int value = 0;
    EXPECT_TRUE(first.RegisterInterface("c", &value));
    EXPECT_FALSE(first.RegisterInterface("c", &value));
    EXPECT_FALSE(first.RegisterInterface("d", nullptr));
    EXPECT_TRUE(first.UnregisterInterface("c"));
    EXPECT_EQ(first.QueryInterface("c"), nullptr);
}

TEST_F(MessageQueueTest, TheServiceCanBeAbsentOrReplaced)
{
    // Setting null is not the same as resetting: it makes the service absent, while
    // RnxMQ_ResetService brings the built-in one back.
    RnxMQ_SetService(nullptr);
    EXPECT_EQ(RnxMQ_GetService(), nullptr);

    // The replacement lives in this test's frame, so the service must let go of it before the
    // frame is gone.
    struct HostService : Rnx::IRnxMQService {
        Rnx::IRnxMQModule* GetModule(const char*) override { return nullptr; }
    } host;
    RnxMQ_SetService(&host);
    EXPECT_EQ(RnxMQ_GetService(), &host);
    RnxMQ_ResetService();
    EXPECT_EQ(RnxMQ_GetService(), Rnx::CRnxMQServiceImp::GetImp());
}

} // namespace
