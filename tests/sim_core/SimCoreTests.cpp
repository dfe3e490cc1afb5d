// The simulated core: registration with the message-queue service, its
// failure switches, the recorder and the answer and event tables.
#include "simcore/SimCore.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "core/ICVPTAppAPI.h"
#include "core/ICVPTAppSink.h"
#include "core/ICVMeetingItem.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "rnx/AppContext.h"
#include "rnx/MessageQueue.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Tests share one message-queue service, and attach() fails when a module name is already taken.
// The fixture therefore empties the service before and after each test, so nothing one test leaves
// registered can break the next. The core itself starts unattached; a test that wants its modules
// in the service calls attach() first.
class SimCoreTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override { ProcessStateTest::SetUp(); service()->UnregisterAllModules(); }
    // GoogleTest destroys the fixture after TearDown, so core_ goes only once its modules have
    // been unregistered behind its back. Detaching in the destructor has to cope with names that
    // are no longer there.
    void TearDown() override { service()->UnregisterAllModules(); ProcessStateTest::TearDown(); }

    static Rnx::CRnxMQServiceImp* service() { return Rnx::CRnxMQServiceImp::GetImp(); }
    // Finds an interface in the two steps a client takes, first the module by name and then the
    // class name within it. Null can mean that either step failed, so tests that must tell the two
    // apart also ask GetModule directly. The second step is a call the core records.
    static void* lookUp(const char* moduleName, const char* className)
    {
        Rnx::IRnxMQModule* module = service()->GetModule(moduleName);
        return module ? module->QueryInterface(className) : nullptr;
    }

    // GoogleTest builds a new fixture for each test, so answers, events, hidden names and recorded
    // calls start afresh. The answer and event tables work without attach().
    simcore::SimCore core_;
};

TEST_F(SimCoreTest, AttachRegistersBothCoreModules)
{
    ASSERT_TRUE(core_.attach());
    // QueryInterface hands back an untyped pointer, so the address must be exactly that of the
    // interface the caller will cast it to. With several bases, a pointer to another base of the
    // same object could differ.
    EXPECT_EQ(lookUp(kCVPTAppModuleName, kCVPTAppAPIClassName), static_cast<void*>(core_.appAPI()));
    EXPECT_EQ(lookUp(kRnxConfAppModuleName, kRnxConfMgrAPIClassName), static_cast<void*>(core_.confMgrAPI()));
    // Each module answers only its own interface.
    EXPECT_EQ(lookUp(kCVPTAppModuleName, kRnxConfMgrAPIClassName), nullptr);
    EXPECT_EQ(lookUp(kRnxConfAppModuleName, "keloapp.class.icvptappapi"), nullptr);
    core_.detach();
    EXPECT_EQ(service()->GetModule(kCVPTAppModuleName), nullptr);
    EXPECT_EQ(service()->GetModule(kRnxConfAppModuleName), nullptr);
}

// Attaching is all or nothing. The squatter holds the conference module's name, and the check on
// the other name shows that the core leaves no half registration behind.
TEST_F(SimCoreTest, AttachFailsWithoutRegisteringWhenANameIsTaken)
{
    Rnx::CRnxMQModule squatter(kRnxConfAppModuleName);
    ASSERT_TRUE(service()->RegisterModule(kRnxConfAppModuleName, &squatter));
    EXPECT_FALSE(core_.attach());
    EXPECT_FALSE(core_.isAttached());
    EXPECT_EQ(service()->GetModule(kCVPTAppModuleName), nullptr);
    // The earlier holder keeps its place; a failed attach() neither replaces it nor removes it.
    EXPECT_EQ(service()->GetModule(kRnxConfAppModuleName), &squatter);
}

TEST_F(SimCoreTest, DestructionDetaches)
{
    {
        // A core of its own in an inner scope, so that its destructor has run by the time the
        // service is asked.
        simcore::SimCore core;
        ASSERT_TRUE(core.attach());
    }
    EXPECT_EQ(service()->GetModule(kCVPTAppModuleName), nullptr);
}

TEST_F(SimCoreTest, ModulesAndInterfacesCanBeHiddenAndShownAgain)
{
    ASSERT_TRUE(core_.attach());
    // Hiding a module takes its name out of the service itself, while the core stays attached and
    // can put it back. The result says whether the name is one the core knows, which is why the
    // unknown names at the end of the test give false.
    EXPECT_TRUE(core_.setModulePresent(kCVPTAppModuleName, false));
    EXPECT_EQ(service()->GetModule(kCVPTAppModuleName), nullptr);
    EXPECT_TRUE(core_.setModulePresent(kCVPTAppModuleName, true));
    EXPECT_NE(lookUp(kCVPTAppModuleName, kCVPTAppAPIClassName), nullptr);

    EXPECT_TRUE(core_.setInterfacePresent(kRnxConfMgrAPIClassName, false));
    // Hiding an interface is the narrower switch: the module is still found, and only its
    // QueryInterface answers null for that class name.
    EXPECT_NE(service()->GetModule(kRnxConfAppModuleName), nullptr);
    EXPECT_EQ(lookUp(kRnxConfAppModuleName, kRnxConfMgrAPIClassName), nullptr);
    EXPECT_TRUE(core_.setInterfacePresent(kRnxConfMgrAPIClassName, true));
    EXPECT_EQ(lookUp(kRnxConfAppModuleName, kRnxConfMgrAPIClassName), static_cast<void*>(core_.confMgrAPI()));

    EXPECT_FALSE(core_.setModulePresent("com.keloapp.module.Other", false));
    EXPECT_FALSE(core_.setInterfacePresent("keloapp.class.Other", false));
}

TEST_F(SimCoreTest, HiddenBeforeAttachStaysHidden)
{
    // The switch is remembered even though nothing is registered yet. attach() then registers the
    // other module and still reports success, so its result alone does not prove that both names
    // are present.
    core_.setModulePresent(kRnxConfAppModuleName, false);
    ASSERT_TRUE(core_.attach());
    EXPECT_EQ(service()->GetModule(kRnxConfAppModuleName), nullptr);
    EXPECT_NE(service()->GetModule(kCVPTAppModuleName), nullptr);
}

TEST_F(SimCoreTest, RecordsCallsAndKeepsTheRegisteredSinks)
{
    // An empty body is enough because the sink interface leaves no pure virtual method to fill in.
    // Only the object's address matters here.
    struct Sink final : ICVPTAppSink {
    } sink;
    ASSERT_TRUE(core_.attach());
    // The result is dropped on purpose: the look-up is made for the QueryInterface call it leaves
    // as the first entry in the record.
    lookUp(kCVPTAppModuleName, kCVPTAppAPIClassName);
    core_.appAPI()->RegisterAppSink(&sink);
    core_.appAPI()->EnergizeIdleProcess();
    core_.confMgrAPI()->RegisterDeviceUI(nullptr);
    EXPECT_EQ(core_.appSink(), &sink);
    EXPECT_EQ(core_.deviceUI(), nullptr);

    const auto& calls = core_.recorder().calls();
    // One entry for the QueryInterface inside lookUp and one for each of the three calls after it.
    // Finding the module in the service adds none.
    ASSERT_EQ(calls.size(), 4u);
    // The description leaves out the base when it is 0, as here and for IRnxConfMgrAPI below, and
    // prints it otherwise, as in "base 1 slot 8".
    EXPECT_EQ(calls[0].description(), "com.keloapp.module.DARav slot 7 QueryInterface(\"keloapp.class.ICVPTAppAPI\")");
    EXPECT_EQ(calls[1].interface, "ICVPTAppAPI");
    EXPECT_EQ(calls[1].base, 1);
    EXPECT_EQ(calls[1].slot, 8);
    // The recorded argument reads as <ICVPTAppSink> but compares by address, so it equals a plain
    // pointer value made from the same object.
    EXPECT_EQ(calls[1].arguments, ns::Array{simcore::pointerValue(&sink)});
    EXPECT_EQ(calls[1].description(), "ICVPTAppAPI base 1 slot 8 RegisterAppSink(<ICVPTAppSink>)");
    EXPECT_EQ(calls[2].description(), "ICVPTAppAPI base 1 slot 114 EnergizeIdleProcess()");
    EXPECT_EQ(calls[3].description(), "IRnxConfMgrAPI slot 20 RegisterDeviceUI((null))");
    EXPECT_EQ(core_.recorder().count("ICVPTAppAPI", 1, 114), 1u);

    // Registering null is how a sink is withdrawn; the core must not keep the old pointer, which
    // belongs to the caller.
    core_.appAPI()->RegisterAppSink(nullptr);
    EXPECT_EQ(core_.appSink(), nullptr);
    core_.recorder().clear();
    EXPECT_TRUE(core_.recorder().calls().empty());
}

TEST(CallRecorderTest, PointersReadAsTheirInterfaceOrInHexadecimalAndCompareByAddress)
{
    // Two elements of one array, to have two addresses that are sure to differ.
    int objects[2] = {};
    const ns::Value sink = simcore::sinkValue(&objects[0], "ICVPTAppSink");
    const ns::Value plain = simcore::pointerValue(&objects[0]);
    EXPECT_EQ(sink.description(), "<ICVPTAppSink>");
    char hex[32];
    // The expected text is built from the real address, which changes from run to run: 0x, then
    // lower-case digits without padding.
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&objects[0])));
    EXPECT_EQ(plain.description(), hex);
    // The interface name serves only the description. Two values for one address are equal even
    // when one was made with a name and the other without.
    EXPECT_EQ(sink, plain);
    EXPECT_NE(plain, simcore::pointerValue(&objects[1]));
    // A pointer keeps its own kind: the same bits held as an unsigned number do not compare equal
    // to it.
    EXPECT_NE(plain, ns::Value(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&objects[0]))));
    // Null becomes nil in both makers, so the interface name given with it is lost and it prints
    // as (null).
    EXPECT_TRUE(simcore::sinkValue(nullptr, "ICVPTAppSink").isNil());
    EXPECT_TRUE(simcore::pointerValue(nullptr).isNil());
}

TEST(CallRecorderTest, ALimitKeepsTheLatestCallsAndCountsTheDropped)
{
    simcore::CallRecorder recorder;
    // The slot carries the running index of the call, so the entries that survive can be told
    // apart later.
    const auto call = [](int slot) { return simcore::RecordedCall{"ICVPTAppAPI", 1, slot, "Op", {}}; };
    // Without a limit every call stays.
    for (int i = 0; i < 100; ++i)
        recorder.record(call(i));
    EXPECT_EQ(recorder.calls().size(), 100u);
    EXPECT_EQ(recorder.dropped(), 0u);

    // With one, the oldest go a quarter at a time and the newest stay.
    recorder.setLimit(8);
    // A limit of 8 drops 2 calls at a time, so the size moves between 6 and 8. The hundred calls
    // recorded before the limit was set come under it too.
    for (int i = 100; i < 1100; ++i)
        recorder.record(call(i));
    const auto& kept = recorder.calls();
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), 8u);
    EXPECT_GE(kept.size(), 6u);
    EXPECT_EQ(kept.back().slot, 1099);
    // No call may vanish uncounted: 100 without a limit and 1000 with one make 1100, either kept
    // or dropped.
    EXPECT_EQ(recorder.dropped() + kept.size(), 1100u);
    // Numbering starts at 0, so with no clear so far the number of the oldest kept call equals the
    // count of those dropped before it.
    EXPECT_EQ(recorder.firstNumber(), recorder.dropped());
    EXPECT_EQ(kept.front().slot, int(recorder.firstNumber()));

    // Clearing forgets the count, and the numbering goes on.
    recorder.clear();
    EXPECT_EQ(recorder.dropped(), 0u);
    // After a clear, firstNumber() is the number the next call will get. Calls 0 to 1099 have been
    // recorded, so that is 1100.
    EXPECT_EQ(recorder.firstNumber(), 1100u);
    recorder.record(call(7));
    EXPECT_EQ(recorder.calls().size(), 1u);
}

TEST(CallRecorderTest, KeepingOffKeepsNothingAndTheNumberingGoesOn)
{
    // Each of the three forms, pending and with a limit, against a recorder
    // that keeps every call: the numbering and counts must agree with it.
    for (const size_t limit : {size_t(0), size_t(8)}) {
        SCOPED_TRACE(limit);
        simcore::CallRecorder recorder;
        simcore::CallRecorder all;
        recorder.setLimit(limit);
        // keptName() gives a pointer to a name the recorder holds, for recordKept() to use without
        // passing the text again. Each recorder is asked for its own pointer, and the helper below
        // takes the recorder and its pointer as a pair.
        const std::string* kept = recorder.keptName("IRnxConfMgrAPI");
        const std::string* keptAll = all.keptName("IRnxConfMgrAPI");
        // Records one call through each form, so every use moves the numbering on by three. The
        // last two forms share interface, base and slot and differ only in the operation's name.
        const auto three = [&](simcore::CallRecorder& r, const std::string* name, int slot) {
            r.record({"ICVPTAppAPI", 1, slot, "Op", {ns::Value(int64_t(slot))}});
            r.recordNamed("IRnxConfMgrAPI", 0, slot, "Named", {});
            r.recordKept(name, 0, slot, "Kept", {ns::Value(true)});
        };
        for (int slot = 0; slot < 2; ++slot) {
            three(recorder, kept, slot);
            three(all, keptAll, slot);
        }
        EXPECT_TRUE(recorder.keeping());
        recorder.setKeeping(false);
        EXPECT_FALSE(recorder.keeping());
        // What was kept goes, counted as dropped.
        EXPECT_TRUE(recorder.calls().empty());
        EXPECT_EQ(recorder.count("ICVPTAppAPI", 1, 0), 0u);
        // Two rounds of three calls were kept until now. Turning keeping off empties the record
        // and moves all six to the dropped count.
        EXPECT_EQ(recorder.dropped(), 6u);
        EXPECT_EQ(recorder.firstNumber(), 6u);
        for (int slot = 2; slot < 40; ++slot) {
            three(recorder, kept, slot);
            three(all, keptAll, slot);
        }
        EXPECT_TRUE(recorder.calls().empty());
        EXPECT_EQ(recorder.count("IRnxConfMgrAPI", 0, 5), 0u);
        EXPECT_TRUE(recorder.callsTo("IRnxConfMgrAPI", 0, 5).empty());
        // Slots 2 to 39 are 38 rounds, or 114 calls passed over; with the 6 dropped earlier that
        // makes 120.
        EXPECT_EQ(recorder.dropped(), 120u);
        // The other recorder has no limit and was never cleared, so its first number plus its size
        // is the number of the next call.
        EXPECT_EQ(recorder.firstNumber(), uint64_t(all.firstNumber() + all.calls().size()));

        // On again: the next call is the one after the last passed over.
        recorder.setKeeping(true);
        three(recorder, kept, 40);
        three(all, keptAll, 40);
        ASSERT_EQ(recorder.calls().size(), 3u);
        // The three new calls are numbers 120 to 122, just as they would be had keeping never been
        // off.
        EXPECT_EQ(recorder.firstNumber(), 120u);
        const auto& everything = all.calls();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(recorder.calls()[i].description(), everything[everything.size() - 3 + i].description());
        // The named and the kept form count together, because a count goes by interface, base and
        // slot and not by the operation's name.
        EXPECT_EQ(recorder.count("IRnxConfMgrAPI", 0, 40), 2u);
        recorder.clear();
        EXPECT_EQ(recorder.dropped(), 0u);
        // Clearing resets the dropped count but not the numbering: 120 passed over or dropped plus
        // 3 kept gives 123.
        EXPECT_EQ(recorder.firstNumber(), 123u);
    }
}

TEST(CallRecorderTest, CountsAndLookUpsAnswerForTheCallsKept)
{
    // Operations that share a base and slot or an interface, recorded in a
    // fixed shuffled order and through the three forms of recording (the
    // kept interface names taken once, before any call and any clear),
    // under no limit, then a limit, then after a clear: every answer
    // matches a walk over the calls kept.
    const simcore::RecordedCall kinds[] = {{"ICVPTAppAPI", 1, 5, "A", {}},
                                           {"ICVPTAppAPI", 2, 5, "B", {}},
                                           {"IKeloMessenger", 1, 5, "C", {}},
                                           {"IKeloMessenger", 0, 9, "D", {}}};
    simcore::CallRecorder recorder;
    std::vector<const std::string*> keptInterfaces;
    for (const auto& kind : kinds)
        keptInterfaces.push_back(recorder.keptName(kind.interface.c_str()));
    // Counts and look-ups come first, while calls are still pending: they
    // answer without turning them into the record.
    const auto expectAnswersMatchTheRecord = [&] {
        // Everything is gathered before the first call to calls(), since reading the whole record
        // settles the pending calls and the look-ups would then no longer be tested against them.
        std::vector<std::vector<int64_t>> found;
        std::vector<size_t> counted;
        for (const auto& kind : kinds) {
            found.emplace_back();
            for (const auto& call : recorder.callsTo(kind.interface, kind.base, kind.slot))
                found.back().push_back(call.arguments.at(0).toInt64());
            counted.push_back(recorder.count(kind.interface, kind.base, kind.slot));
        }
        // This interface is recorded under bases 1 and 2 at slot 5, never base 0, so a key that
        // ignored the base would show up here.
        EXPECT_EQ(recorder.count("ICVPTAppAPI", 0, 5), 0u);
        for (size_t k = 0; k < std::size(kinds); ++k) {
            // The plain walk is the reference: it filters the whole record by hand, and the
            // look-up must give the same arguments in the same order.
            std::vector<int64_t> walked;
            for (const auto& call : recorder.calls())
                if (call.interface == kinds[k].interface && call.base == kinds[k].base && call.slot == kinds[k].slot)
                    walked.push_back(call.arguments.at(0).toInt64());
            EXPECT_EQ(found[k], walked) << kinds[k].name;
            EXPECT_EQ(counted[k], walked.size()) << kinds[k].name;
        }
    };
    // A fixed seed gives the same shuffle in every run. The state carries on between batches, so
    // each batch gets a different mix.
    uint32_t state = 7;
    const auto recordSome = [&](int calls) {
        for (int i = 0; i < calls; ++i) {
            // Unsigned arithmetic wraps at 32 bits by definition, which keeps the sequence the
            // same on every platform. From 7 the first step gives 3429651764: bits 16 and 17 are
            // 0, which picks kind A, and the top two bits are 3, which picks recordNamed.
            state = state * 1103515245u + 12345u;
            const size_t k = (state >> 16) % 4;
            const simcore::RecordedCall& kind = kinds[k];
            // The top two bits choose the form: 0 goes to record, 1 to recordKept, and both 2 and
            // 3 to recordNamed.
            if (state >> 30 == 0) {
                simcore::RecordedCall call = kind;
                // The argument is the index within the batch. It restarts at 0 with each batch, so
                // it is the sequence of values, not a single one, that shows whether order was
                // kept.
                call.arguments.push_back(ns::Value(int64_t(i)));
                recorder.record(std::move(call));
            } else if (state >> 30 == 1) {
                recorder.recordKept(keptInterfaces[k], kind.base, kind.slot, kind.name.c_str(),
                                    {ns::Value(int64_t(i))});
            } else {
                recorder.recordNamed(kind.interface.c_str(), kind.base, kind.slot, kind.name.c_str(),
                                     {ns::Value(int64_t(i))});
            }
        }
    };
    recordSome(50);
    expectAnswersMatchTheRecord();
    recorder.setLimit(13);
    // Fifty calls are already there when the limit of 13 arrives, and 200 more follow, so calls
    // must have been dropped and the look-ups must forget them too.
    recordSome(200);
    EXPECT_GT(recorder.dropped(), 0u);
    expectAnswersMatchTheRecord();
    recorder.clear();
    expectAnswersMatchTheRecord();
    // The interface names taken before the first call are used again here, so clear() must leave
    // those pointers valid.
    recordSome(30);
    expectAnswersMatchTheRecord();
    // Settled and pending calls together.
    recordSome(40);
    expectAnswersMatchTheRecord();
    // No limit again: the walk above settled the calls, these stay pending
    // on top of them; then pending calls cleared unread, and new ones.
    recorder.setLimit(0);
    recordSome(40);
    expectAnswersMatchTheRecord();
    recordSome(25);
    // The batch just recorded has not been read, so it is cleared while still pending; none of it
    // may appear in the count below.
    recorder.clear();
    EXPECT_EQ(recorder.count("IKeloMessenger", 0, 9), 0u);
    recordSome(35);
    expectAnswersMatchTheRecord();
    // Pending calls over several of the record's blocks (a thousand calls
    // each): counted and looked up across them, then read in order.
    recordSome(2600);
    expectAnswersMatchTheRecord();
    // 35 calls from the batch before and 2600 from this one; the limit is off, so none may be
    // missing.
    ASSERT_EQ(recorder.calls().size(), 2635u);
    recorder.clear();
    // Just past one block again, this time starting from a cleared record.
    recordSome(1100);
    expectAnswersMatchTheRecord();
    EXPECT_EQ(recorder.calls().size(), 1100u);
}

TEST(CallRecorderTest, NamesReadAsTheyWereWhenRecordedInTheOrderOfRecording)
{
    // A caller's buffer reused for another name, and the two forms mixed.
    simcore::CallRecorder recorder;
    // Taken while the record is empty and read again after five calls, to show that the reference
    // stays good as the record grows.
    const auto& held = recorder.calls();
    char name[] = "First";
    recorder.recordNamed("IRnxConfMgrAPI", 0, 3, name, {ns::Value(int64_t(8))});
    // The new text has the same length, so it fits the buffer. The address is unchanged while the
    // text is not, so a recorder that told names apart by pointer alone would get one of the two
    // wrong.
    std::strcpy(name, "Other");
    recorder.recordNamed("IRnxConfMgrAPI", 0, 3, name, {});
    recorder.record({"ICVPTAppAPI", 2, 4, "Eager", {}});
    recorder.recordNamed("IRnxConfMgrAPI", 0, 3, "First", {});
    std::vector<std::string> read;
    for (const auto& call : recorder.calls())
        read.push_back(call.description());
    EXPECT_EQ(recorder.calls().front().arguments, (ns::Array{ns::Value(int64_t(8))}));
    EXPECT_EQ(read, (std::vector<std::string>{"IRnxConfMgrAPI slot 3 First(8)", "IRnxConfMgrAPI slot 3 Other()",
                                              "ICVPTAppAPI base 2 slot 4 Eager()", "IRnxConfMgrAPI slot 3 First()"}));
    // Both First calls and the Other call share interface, base and slot, so they count as three
    // whatever their names.
    EXPECT_EQ(recorder.count("IRnxConfMgrAPI", 0, 3), 3u);

    // A reference held from before sees every call; a copy only those of its
    // moment.
    const simcore::CallRecorder::Calls copy = recorder.calls();
    recorder.recordNamed("IRnxConfMgrAPI", 0, 3, "Later", {});
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held.back().name, "Later");
    EXPECT_EQ(copy.size(), 4u);

    // Calls cleared before anyone read them still count in the numbering.
    recorder.recordNamed("IRnxConfMgrAPI", 0, 3, "First", {});
    recorder.clear();
    // Five calls were read and one was still pending at the clear, so the next number is 6.
    EXPECT_EQ(recorder.firstNumber(), 6u);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(recorder.count("IRnxConfMgrAPI", 0, 3), 0u);
}

TEST_F(SimCoreTest, AnswersFallBackUntilSet)
{
    EXPECT_EQ(core_.answerFor("ICVPTAppAPI", 1, 67, ns::Value(0)), ns::Value(0));
    core_.setAnswer("ICVPTAppAPI", 1, 67, ns::Value(1));
    EXPECT_EQ(core_.answerFor("ICVPTAppAPI", 1, 67, ns::Value(0)), ns::Value(1));
    // An answer is found by interface, base and slot together; another base falls back to the
    // default.
    EXPECT_EQ(core_.answerFor("ICVPTAppAPI", 3, 67, ns::Value(0)), ns::Value(0));
    // Interfaces sharing a base and slot answer apart; a new answer replaces
    // the old one of its own interface only.
    core_.setAnswer("IKeloMessenger", 1, 67, ns::Value(2));
    core_.setAnswer("ICVPTAppAPI", 1, 67, ns::Value(3));
    EXPECT_EQ(core_.answerFor("ICVPTAppAPI", 1, 67, ns::Value(0)), ns::Value(3));
    EXPECT_EQ(core_.answerFor("IKeloMessenger", 1, 67, ns::Value(0)), ns::Value(2));
    // A longer name that begins with a known one must not match, and neither may the same two
    // numbers with base and slot exchanged.
    EXPECT_EQ(core_.answerFor("IKeloMessengerX", 1, 67, ns::Value(0)), ns::Value(0));
    EXPECT_EQ(core_.answerFor("ICVPTAppAPI", 67, 1, ns::Value(0)), ns::Value(0));
    core_.clearAnswers();
    EXPECT_EQ(core_.answerFor("ICVPTAppAPI", 1, 67, ns::Value(0)), ns::Value(0));
    EXPECT_EQ(core_.answerFor("IKeloMessenger", 1, 67, ns::Value(0)), ns::Value(0));
}

TEST_F(SimCoreTest, NumbersAndObjectsAnswerAsTheTableReadsThem)
{
    // The meeting core reads a number or a flag in place: every kind of
    // value answers as the table's value read as one, and no entry as the
    // default.
    simcore::SimRnxConfMgrAPI& conf = core_.confApp();
    const ns::Value values[] = {ns::Value(int64_t(-5)), ns::Value(true), ns::Value(false), ns::Value("12"),
                                ns::Value("no"),        ns::Value(2.7),  ns::Value(uint64_t(1) << 40), ns::Value()};
    // With no entry, the number falls back to 0 and the object to one that exists.
    EXPECT_EQ(conf.IsViewOnlyClient(), 0);
    EXPECT_NE(conf.GetShareAPI(), nullptr);
    for (const ns::Value& value : values) {
        core_.setAnswer("IRnxConfMgrAPI", 0, 34, value);
        core_.setAnswer("IRnxConfMgrAPI", 0, 79, value);
        // The expected result comes from the value's own conversion, so no rule is spelled out
        // twice. 1 shifted left by 40 does not fit in 32 bits, and the method must narrow it
        // exactly as toInt32() does.
        EXPECT_EQ(conf.IsViewOnlyClient(), value.toInt32()) << value.description();
        // For a method that returns an object the answer is read as a flag: a false one makes the
        // getter return null, which is how a test takes the object away.
        EXPECT_EQ(conf.GetShareAPI() != nullptr, value.toBool()) << value.description();
    }
    // Another interface's entry for the same slot answers nothing here.
    core_.clearAnswers();
    core_.setAnswer("IRnxConfStatus", 0, 34, ns::Value(9));
    core_.setAnswer("IRnxConfStatus", 0, 79, ns::Value(false));
    EXPECT_EQ(conf.IsViewOnlyClient(), 0);
    EXPECT_NE(conf.GetShareAPI(), nullptr);
    // One call before the loop, eight in it and one after the clear make ten. The method records
    // each call, whether or not an answer was set and without the core being attached.
    EXPECT_EQ(core_.recorder().count("IRnxConfMgrAPI", 0, 34), 10u);
}

TEST_F(SimCoreTest, EventsRunByName)
{
    std::string error;
    // An unknown name is refused, and the reason repeats the name so that a mistyped script line
    // can be found.
    EXPECT_FALSE(core_.fireEvent("sign-in", {}, error));
    EXPECT_NE(error.find("sign-in"), std::string::npos);
    std::vector<std::string> seen;
    // The handler gets the core, the words after the event's name and a place for a reason; its
    // result becomes that of fireEvent. It refers to a local variable here, so it may only be
    // fired within this test.
    core_.addEvent("sign-in", [&seen](simcore::SimCore&, const std::vector<std::string>& arguments, std::string&) {
        seen = arguments;
        return true;
    });
    EXPECT_TRUE(core_.fireEvent("sign-in", {"alice"}, error));
    EXPECT_EQ(seen, std::vector<std::string>{"alice"});
    const auto names = core_.eventNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "sign-in"), names.end());
    // Added events join the built-in ones instead of replacing them.
    EXPECT_NE(std::find(names.begin(), names.end(), "meeting-ui"), names.end());
}

TEST_F(SimCoreTest, EveryEventHasAUsageLineAndEveryLineAnEvent)
{
    // Whatever makes an event's words from its usage (the storm, the fuzz
    // targets) can reach the event only through a line of its own.
    std::set<std::string> named;
    // The event's name is the text up to the first space. A line without a space is taken whole,
    // since substr accepts the npos that find returns. The set lets one event have several lines.
    for (const std::string& line : simcore::SimCore::eventUsage())
        named.insert(line.substr(0, line.find(' ')));
    const auto names = core_.eventNames();
    EXPECT_EQ(named, std::set<std::string>(names.begin(), names.end()));
}

TEST_F(SimCoreTest, ShareOnlyTurnsTheMeetingsAnswerOnAndOff)
{
    std::string error;
    EXPECT_TRUE(core_.fireEvent("share-only", {"on"}, error)) << error;
    // The fallback is the opposite of the expected answer, here and for off below, so a missing
    // entry cannot pass for a set one.
    EXPECT_EQ(core_.answerFor("IRnxConfContext", 0, 58, ns::Value(0)).toInt64(), 1);
    EXPECT_TRUE(core_.fireEvent("share-only", {"off"}, error)) << error;
    EXPECT_EQ(core_.answerFor("IRnxConfContext", 0, 58, ns::Value(1)).toInt64(), 0);
    // The first list names its type because bare braces alone would give the loop nothing to
    // deduce an element type from.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{}, {"yes"}, {"on", "off"}}) {
        error.clear();
        EXPECT_FALSE(core_.fireEvent("share-only", bad, error));
        EXPECT_EQ(error, "expected \"share-only on|off\"");
    }
    EXPECT_EQ(core_.answerFor("IRnxConfContext", 0, 58, ns::Value(1)).toInt64(), 0);
}

TEST_F(SimCoreTest, TheBreakoutNameLineNamesTheRoomUntilTheClientLeavesIt)
{
    std::string error;
    // Reads the table entry that both breakout-name and breakout-room change.
    auto name = [&] { return core_.answerFor("IRnxConfContext", 0, 199, ns::Value()).toString(); };
    ASSERT_TRUE(core_.fireEvent("breakout-name", {"Design room"}, error)) << error;
    EXPECT_EQ(name(), "Design room");
    // A dash stands for the empty name; a truly empty word is refused, as the bad lines below
    // show.
    ASSERT_TRUE(core_.fireEvent("breakout-name", {"-"}, error)) << error;
    EXPECT_EQ(name(), "");
    ASSERT_TRUE(core_.fireEvent("breakout-name", {"Room 2"}, error)) << error;
    // Leaving the room also drops its name, so a stale one cannot show up in the next room.
    ASSERT_TRUE(core_.fireEvent("breakout-room", {"out"}, error)) << error;
    EXPECT_EQ(name(), "");
    for (const std::vector<std::string>& bad : {std::vector<std::string>{}, {""}, {"a", "b"}}) {
        error.clear();
        EXPECT_FALSE(core_.fireEvent("breakout-name", bad, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SimCoreTest, ContextTextsReadNumbersAsDigitsAndARenameBecomesTheTopic)
{
    IRnxConfMgrAPI& conf = core_.confApp();
    IRnxConfContext* context = conf.GetConfContext();
    ASSERT_NE(context, nullptr);
    // An answer line gives a number for a word of digits.
    core_.setAnswer("IRnxConfContext", 0, 40, ns::Value(int64_t(845123456)));
    core_.setAnswer("IRnxConfContext", 0, 254, "Room01");
    EXPECT_EQ(std::string(context->GetMeetingNumber()), "845123456");
    EXPECT_EQ(std::string(context->GetInvitedRoomSystemName()), "Room01");
    // Only texts and numbers can stand for a text. A flag reads as empty instead of turning into a
    // word.
    core_.setAnswer("IRnxConfContext", 0, 10, ns::Value(true));
    EXPECT_EQ(std::string(context->GetH323Password()), "") << "yes or no is no text";

    // The rename is both recorded as a call and carried into the meeting item, so a later read of
    // the topic sees it.
    conf.ChangeMeetingTopic(Rnx::CStringT<char>("Planning"));
    // Asserted and not just expected, because the next line indexes the first entry.
    ASSERT_EQ(core_.recorder().count("IRnxConfMgrAPI", 0, 244), 1u);
    EXPECT_EQ(core_.recorder().callsTo("IRnxConfMgrAPI", 0, 244)[0].arguments.at(0).toString(), "Planning");
    ASSERT_NE(context->GetMeetingItem(), nullptr);
    EXPECT_EQ(std::string(context->GetMeetingItem()->GetTopic()), "Planning");
}

TEST_F(SimCoreTest, AnAnswerLineSetsTheTableAndABadLineSetsNothing)
{
    std::string error;
    struct Case {
        const char* value;
        ns::Value expected;
    };
    // Whole numbers become 64-bit integers, so 4294967295 keeps its value; yes and no become
    // flags; a lone dash is the empty text; anything else, such as 1.5, stays text.
    const Case cases[] = {
        {"0", ns::Value(int64_t{0})},
        {"-7", ns::Value(int64_t{-7})},
        {"4294967295", ns::Value(int64_t{4294967295})},
        {"yes", ns::Value(true)},
        {"no", ns::Value(false)},
        {"Desk Mic", ns::Value("Desk Mic")},
        {"-", ns::Value(std::string())},
        {"1.5", ns::Value("1.5")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(core_.fireEvent("answer", {"IRnxAudioAPI", "0", "8", c.value}, error)) << c.value << ": " << error;
        const ns::Value answer = core_.answerFor("IRnxAudioAPI", 0, 8, ns::Value());
        // The type is compared as well as the text, because a number and a string of the same
        // digits read alike.
        EXPECT_EQ(answer.type(), c.expected.type()) << c.value;
        EXPECT_EQ(answer.toString(), c.expected.toString()) << c.value;
    }
    // Leaves a known 1 in the entry. The refused lines below that get as far as a readable value
    // mostly carry 2, so a line wrongly let through would change it.
    ASSERT_TRUE(core_.fireEvent("answer", {"IRnxAudioAPI", "0", "8", "1"}, error)) << error;
    // Each line breaks one rule: the word count, the characters of a name, the range of base (0 to
    // 15) or slot (0 to 1999), a stray letter after digits, or a value too large for 64 bits. Only
    // a part of the reason is compared.
    const struct {
        std::vector<std::string> words;
        const char* reason;
    } bad[] = {
        {{"IRnxAudioAPI", "0", "8"}, "expected \"answer INTERFACE BASE SLOT VALUE\""},
        {{"IRnxAudioAPI", "0", "8", "1", "2"}, "expected \"answer INTERFACE BASE SLOT VALUE\""},
        {{"", "0", "8", "2"}, "INTERFACE is a name"},
        {{"IRnx;Audio", "0", "8", "2"}, "INTERFACE is a name"},
        {{"IRnxAudioAPI", "-1", "8", "2"}, "BASE is a number from 0 to 15, not -1"},
        {{"IRnxAudioAPI", "x", "8", "2"}, "BASE is a number"},
        {{"IRnxAudioAPI", "0", "2000", "2"}, "SLOT is a number from 0 to 1999, not 2000"},
        {{"IRnxAudioAPI", "0", "8a", "2"}, "SLOT is a number"},
        {{"IRnxAudioAPI", "0", "8", "99999999999999999999"}, "VALUE 99999999999999999999 is out of range"},
    };
    for (const auto& line : bad) {
        error.clear();
        EXPECT_FALSE(core_.fireEvent("answer", line.words, error));
        EXPECT_NE(error.find(line.reason), std::string::npos) << error;
    }
    EXPECT_EQ(core_.answerFor("IRnxAudioAPI", 0, 8, ns::Value()).toInt64(), 1);
    // Slot 1000 is within the allowed range but was never set, so it gives back the nil fallback.
    EXPECT_TRUE(core_.answerFor("IRnxAudioAPI", 0, 1000, ns::Value()).isNil());
}

TEST_F(SimCoreTest, BreakoutRoomLinesSetTheRoomAndModeratorAnswers)
{
    std::string error;
    // The fallback of -1 keeps a missing entry apart from an answer of 0.
    auto inRoom = [&] { return core_.answerFor("IRnxBOMgrAPI", 0, 8, ns::Value(-1)).toInt64(); };
    auto moderating = [&] { return core_.answerFor("IRnxBOMgrAPI", 0, 15, ns::Value(-1)).toInt64(); };
    ASSERT_TRUE(core_.fireEvent("breakout-room", {"in", "moderator"}, error)) << error;
    EXPECT_EQ(inRoom(), 1);
    EXPECT_EQ(moderating(), 1);
    // A plain "in" is not neutral about the moderator: it turns the earlier 1 back to 0, so both
    // answers always follow the latest line.
    ASSERT_TRUE(core_.fireEvent("breakout-room", {"in"}, error)) << error;
    EXPECT_EQ(inRoom(), 1);
    EXPECT_EQ(moderating(), 0);
    ASSERT_TRUE(core_.fireEvent("breakout-room", {"out"}, error)) << error;
    EXPECT_EQ(inRoom(), 0);
    // "out" takes no second word, and "in" takes only moderator. The room answer is still 0 after
    // all of them, although some begin with a valid "in".
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{}, {"inside"}, {"out", "moderator"}, {"in", "host"}, {"in", "moderator", "x"}}) {
        error.clear();
        EXPECT_FALSE(core_.fireEvent("breakout-room", bad, error));
        EXPECT_EQ(error, "expected \"breakout-room in [moderator]\" or \"breakout-room out\"");
    }
    EXPECT_EQ(inRoom(), 0);
}

TEST_F(SimCoreTest, ASettingLineWritesTheSettingsStoreAndBadWordsWriteNothing)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    ASSERT_NE(context, nullptr);
    // Starts from -1, which GetBool leaves in place when the key was never written, so the result
    // tells unset from off. The section comes last in this call but first in the event's words.
    auto read = [context](const char* key) {
        int32_t value = -1;
        context->GetBool(Rnx::CStringT<char>(key), value, Rnx::CStringT<char>("Section"));
        return value;
    };
    std::string error;
    ASSERT_TRUE(core_.fireEvent("setting", {"Section", "Split", "on"}, error)) << error;
    EXPECT_EQ(read("Split"), 1);
    ASSERT_TRUE(core_.fireEvent("setting", {"Section", "Split", "off"}, error)) << error;
    EXPECT_EQ(read("Split"), 0);
    const std::vector<std::string> bad[] = {
        {}, {"Section", "Other"}, {"Section", "Other", "yes"}, {"", "Other", "on"}, {"Section", "", "on"},
        {"Section", "Other", "on", "now"},
    };
    for (const auto& words : bad) {
        error.clear();
        EXPECT_FALSE(core_.fireEvent("setting", words, error));
        EXPECT_FALSE(error.empty());
    }
    // The bad lines use a key of their own, so -1 here shows that not even the ones with a valid
    // section and key wrote anything.
    EXPECT_EQ(read("Other"), -1);
}

} // namespace
