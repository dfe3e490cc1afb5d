// The interfaces the host and the core call by position keep their slot
// numbers: a misplaced placeholder would send every later call to the wrong
// operation.
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTAppSink.h"
#include "core/ICVUIProvider.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxMessageQueueClient.h"
#include "core/MainboardMessages.h"

#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

using rnxtest::VtableSlot;

TEST(CoreApiSlotTest, MessageQueueClient)
{
    EXPECT_EQ(VtableSlot(&Rnx::IRnxMessageQueueClient::reserved2), 2u);
    EXPECT_EQ(VtableSlot(&Rnx::IRnxMessageQueueClient::HandleMessage), 3u);
    EXPECT_EQ(VtableSlot(&Rnx::IRnxMessageQueueClient::GetClientName), 4u);
    EXPECT_EQ(VtableSlot(&Rnx::IRnxMessageQueueClient::QueryInterface), 7u);
}

TEST(CoreApiSlotTest, UIProvider)
{
    struct Case {
        size_t slot;
        size_t expected;
    };
    for (const Case& c : {Case{VtableSlot(&Rnx::ICVUIProvider::reserved2), 2},
                          Case{VtableSlot(&Rnx::ICVUIProvider::CreateUI), 3},
                          Case{VtableSlot(&Rnx::ICVUIProvider::StopUI), 4},
                          Case{VtableSlot(&Rnx::ICVUIProvider::reserved5), 5},
                          Case{VtableSlot(&Rnx::ICVUIProvider::ShowUI), 6},
                          Case{VtableSlot(&Rnx::ICVUIProvider::reserved8), 8}})
        EXPECT_EQ(c.slot, c.expected);
}

TEST(CoreApiSlotTest, AppInterfaceBaseOne)
{
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::RegisterAppSink), 8u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::reserved9), 9u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::reserved113), 113u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::EnergizeIdleProcess), 114u);
}

TEST(CoreApiSlotTest, AppInterfaceHasSevenDistinctBases)
{
    // Each base has its own table, in declaration order.
    struct Probe final : ICVPTAppAPI {
        void RegisterAppSink(ICVPTAppSink*) override {}
        void EnergizeIdleProcess() override {}
    } probe;
    const char* self = reinterpret_cast<const char*>(&probe);
    const char* bases[] = {
        reinterpret_cast<const char*>(static_cast<ICVPTAppHelperAPI*>(&probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTUICommandLogAPI*>(&probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTCallAPI*>(&probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTAppBase4API*>(&probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTRoomSystemAPI*>(&probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTAccountAPI*>(&probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTAppBase7API*>(&probe)),
    };
    EXPECT_EQ(bases[0], self);
    for (size_t i = 1; i < std::size(bases); ++i)
        EXPECT_EQ(bases[i] - bases[i - 1], static_cast<ptrdiff_t>(sizeof(void*))) << "base " << i + 1;
}

TEST(CoreApiSlotTest, ConferenceManagerAndSink)
{
    EXPECT_EQ(VtableSlot(&IRnxConfMgrAPI::reserved19), 19u);
    EXPECT_EQ(VtableSlot(&IRnxConfMgrAPI::RegisterDeviceUI), 20u);
    // The presence events take slots 0 to 6 of the sink; its destructor follows.
    EXPECT_EQ(VtableSlot(&IPTAppSink_KeloPresence::reserved6), 6u);
}

TEST(CoreApiSlotTest, HostMessageClasses)
{
    struct Case {
        const Rnx::Archive::RnxMessageTemplate_1<Rnx::CStringT<char>>& message;
        const char* name;
        int32_t id;
        const char* field;
    };
    const CCVMBMessage_NotifyClientRegistry registry;
    const CCVMBMessage_NotifyClientUnRegistry unregistry;
    const CCVMBMessage_NotifyAfterInit afterInit;
    const CCVMBMessage_NotifyBeforeTerm beforeTerm;
    const Case cases[] = {
        {registry, "com.Kelo.app.mainboard.notifyClientRegistry", 20003, "ClientID"},
        {unregistry, "com.Kelo.app.mainboard.notifyClientUnregistry", 20004, "ClientID"},
        {afterInit, "com.Kelo.app.mainboard.notifyAfterInit", 20005, "AppName"},
        {beforeTerm, "com.Kelo.app.mainboard.notifyBeforeTerm", 20006, "AppName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.GetName(), c.name);
        EXPECT_EQ(c.message.GetId(), c.id);
        EXPECT_EQ(c.message.GetFieldName(), c.field);
        EXPECT_TRUE(c.message.GetValue().empty());
    }
}

} // namespace
