// hid::OutputQueue: reports posted from threads of their own reach the
// device in order, written off the main thread; what the device refuses,
// and what a close or an unplug leaves unwritten, reaches the error handler
// on the main run loop. The platform's own threads run these tests under
// ThreadSanitizer too.
#include "hid/HIDManager.h"
#include "hid/HIDOutputQueue.h"
#include "hid/SimulatedHIDBackend.h"

#include "ns/Thread.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr uint8_t kLED = 2;    // the report id the device takes
constexpr uint8_t kRing = 3;   // the one it is made to refuse

// One call of the error handler, kept for the tests to look at after the loop has run. It records
// the thread and the loop's state at the moment of the call, because neither can be found out
// afterwards.
struct Refused {
    hid::IOReturn result;
    std::vector<uint8_t> report;
    bool onMainThread;
    bool whileLoopRan;
};

// Fixture with one open device and its output queue. Tests post to the queue, run the loop, then
// compare what the simulated device received with what the error handler collected in refused.
class HIDOutputQueueTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the manager, device and queue live
        // entirely inside its environment.
        VirtualTimeTest::SetUp();
        hid::DeviceInfo info;
        info.vendorID = 0x0B0E;
        info.productID = 0x0420;
        info.product = "Speak";
        id = sim().plug(info);
        manager = hid::Manager::create();
        manager->setDeviceMatching({{hid::kVendorIDKey, 0x0B0E}});
        // A fatal failure in SetUp keeps the test body from running, so the tests may use device
        // and queue without checking them.
        ASSERT_EQ(manager->open(), hid::IOReturn::Success);
        auto devices = manager->copyDevices();
        ASSERT_EQ(devices.size(), 1u);
        device = devices[0];
        queue = device->outputQueue();
        // The handler checks the sender, type and id for every test that uses the fixture. Reading
        // report[0] relies on post() refusing empty reports, which a test below confirms.
        queue->setErrorHandler([this](hid::IOReturn result, hid::Device& sender, hid::ReportType type, uint32_t reportID,
                                      const std::vector<uint8_t>& report) {
            EXPECT_EQ(&sender, device.get());
            EXPECT_EQ(type, hid::ReportType::Output);
            EXPECT_EQ(reportID, report[0]);
            refused.push_back({result, report, ns::Thread::isMainThread(), loop().isRunning()});
        });
    }
    void TearDown() override
    {
        // Lets go of the queue, the device and the manager before the base class tears its
        // environment down. Resetting is harmless when SetUp stopped early and left them empty.
        queue.reset();
        device.reset();
        manager.reset();
        VirtualTimeTest::TearDown();
    }

    hid::SimulatedHIDBackend& sim() { return *hid::Manager::simulated(); }

    // The bytes the device accepted, in the order they arrived, without the type or thread that
    // the simulated backend also records.
    std::vector<std::vector<uint8_t>> written()
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& sent : sim().sentReports(id))
            out.push_back(sent.bytes);
        return out;
    }

    hid::DeviceID id = 0;
    ns::Ref<hid::Manager> manager;
    ns::Ref<hid::Device> device;
    // Shared ownership matters here: threads take a copy of their own, so the queue stays valid
    // for them even after the fixture lets go of the device.
    std::shared_ptr<hid::OutputQueue> queue;
    // Has no lock. It is filled by the error handler, which is to run on the main thread, and read
    // by the test bodies on that same thread.
    std::vector<Refused> refused;
};

TEST_F(HIDOutputQueueTest, SeveralThreadsWriteInTheirOwnOrderAndRefusalsComeBackOnTheMainRunLoop)
{
    constexpr int kWriters = 4;
    constexpr int kReports = 60;
    sim().setReportFailure(id, kRing, hid::IOReturn::Error);
    std::atomic<int> notAccepted{0};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // The writer number is copied because the loop variable changes while threads start, and
        // the queue pointer is copied so each thread has its own share. The counter is used by
        // reference and is atomic for that reason.
        writers.emplace_back([&, writer, queue = queue] {
            for (int n = 0; n < kReports; ++n) {
                // Each tenth report goes to the id the device refuses: n = 9, 19 and so on to 59,
                // which is 6 per writer. Of 240 reports, 216 should be written and 24 refused.
                const uint8_t reportID = n % 10 == 9 ? kRing : kLED;
                // Success means the report was accepted into the queue, not that the device took
                // it. Posts to the failing id therefore succeed too, and their refusal comes later
                // through the handler.
                if (queue->post(hid::ReportType::Output, reportID, {reportID, uint8_t(writer), uint8_t(n)}) !=
                    hid::IOReturn::Success)
                    ++notAccepted;
            }
        });
    }
    // All posts are done after the joins, but the main run loop has not run yet, so no refusal can
    // have been handed over.
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(notAccepted.load(), 0);
    EXPECT_TRUE(refused.empty()) << "refusals wait for the main run loop";

    runUntilIdle();
    EXPECT_EQ(queue->pendingCount(), 0u);

    const auto sent = sim().sentReports(id);
    ASSERT_EQ(sent.size(), size_t(kWriters * kReports * 9 / 10));
    // Holds, for each writer, the lowest number its next report may have. The test compares with
    // "at least" because refused numbers are missing from this list: after 8 the next one written
    // is 10, while 9 is expected. How the writers interleave is left open.
    std::vector<int> next(kWriters, 0);
    for (const auto& report : sent) {
        ASSERT_EQ(report.bytes.size(), 3u);
        EXPECT_EQ(report.bytes[0], kLED);
        EXPECT_FALSE(report.fromMainThread) << "the queue's writer writes";
        const int writer = report.bytes[1];
        EXPECT_GE(int(report.bytes[2]), next[writer]) << "writer " << writer << " out of order";
        next[writer] = report.bytes[2] + 1;
    }

    ASSERT_EQ(refused.size(), size_t(kWriters * kReports / 10));
    // The refusals get the same order check on their own, where each writer's numbers run 9, 19,
    // 29 and so on.
    std::vector<int> nextRefused(kWriters, 0);
    for (const auto& r : refused) {
        EXPECT_EQ(r.result, hid::IOReturn::Error);
        EXPECT_EQ(r.report[0], kRing);
        EXPECT_TRUE(r.onMainThread);
        EXPECT_TRUE(r.whileLoopRan);
        const int writer = r.report[1];
        EXPECT_GE(int(r.report[2]), nextRefused[writer]);
        nextRefused[writer] = r.report[2] + 1;
    }
}

TEST_F(HIDOutputQueueTest, AReportTheDeviceWouldRefuseIsNotQueued)
{
    // Each case breaks one rule. For 0x102 the low byte is 0x02, equal to the first data byte, so
    // a check that cut the id down to a byte would wrongly accept it. The input report has a
    // matching id, which leaves its type as the reason.
    const struct {
        const char* name;
        hid::ReportType type;
        uint32_t reportID;
        std::vector<uint8_t> report;
    } cases[] = {
        {"empty", hid::ReportType::Output, 0, {}},
        {"an input report", hid::ReportType::Input, kLED, {kLED, 1}},
        {"an id over a byte", hid::ReportType::Output, 0x102, {0x02, 1}},
        {"a first byte that is not the id", hid::ReportType::Feature, kLED, {kRing, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These refusals come back from post() itself. The handler must not hear of them as well,
        // which the check on refused at the end confirms.
        EXPECT_EQ(queue->post(c.type, c.reportID, c.report), hid::IOReturn::BadArgument);
    }
    EXPECT_EQ(queue->post(hid::ReportType::Feature, kLED, {kLED, 9}), hid::IOReturn::Success);
    runUntilIdle();
    ASSERT_EQ(sim().sentReports(id).size(), 1u);
    EXPECT_EQ(sim().sentReports(id)[0].type, hid::ReportType::Feature);
    EXPECT_TRUE(refused.empty());
}

TEST_F(HIDOutputQueueTest, ClosingWritesNothingMoreAndHandsBackWhatWasStillQueued)
{
    // A thread keeps posting while the main thread closes the device.
    std::atomic<bool> posting{true};
    // Counted on the writer thread and read by the main thread while it waits, so both counters
    // have to be atomic.
    std::atomic<int> accepted{0};
    std::atomic<int> notOpen{0};
    std::thread writer([&, queue = queue] {
        // 200 numbers fit into the one byte that carries them, so each report can be told from the
        // others. More than 256 would wrap and spoil the order check below.
        for (int n = 0; n < 200; ++n) {
            const auto result = queue->post(hid::ReportType::Output, kLED, {kLED, uint8_t(n)});
            if (result == hid::IOReturn::Success)
                ++accepted;
            else if (result == hid::IOReturn::NotOpen)
                ++notOpen;
        }
        posting = false;
    });
    // Waits until at least 20 reports are accepted so that the close falls into the middle of the
    // stream. The posting flag ends the wait if the writer finishes first.
    while (posting && accepted < 20)
        std::this_thread::yield();
    manager->close();
    EXPECT_FALSE(device->isOpen());
    // The writer is joined before the loop runs, so that no post can still come in when the
    // leftovers are handed back and counted.
    writer.join();
    runUntilIdle();

    EXPECT_EQ(sim().writesWhileClosed(id), 0u) << "no write reached the device after it closed";
    // A third kind of result would be counted in neither number, so the sum also proves that each
    // post ended in Success or NotOpen.
    EXPECT_EQ(accepted + notOpen, 200);
    const auto sent = written();
    EXPECT_EQ(sent.size() + refused.size(), size_t(accepted.load())) << "every accepted report is written or refused";
    // The written ones come first, then the refused ones, all in order.
    std::vector<std::vector<uint8_t>> all = sent;
    for (const auto& r : refused) {
        EXPECT_EQ(r.result, hid::IOReturn::NotOpen);
        all.push_back(r.report);
    }
    // Posts fail from the close onwards, so the accepted ones are numbered from 0 without a gap.
    // With 20 written and 5 handed back, for example, the joined list must read 0 to 24.
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i][1], uint8_t(i));

    // Closed: posts are refused at once; opened again, they are written.
    EXPECT_EQ(queue->post(hid::ReportType::Output, kLED, {kLED, 0xEE}), hid::IOReturn::NotOpen);
    // Opening the device again revives the same queue object; no new one has to be fetched.
    ASSERT_EQ(device->open(), hid::IOReturn::Success);
    EXPECT_EQ(queue->post(hid::ReportType::Output, kLED, {kLED, 0xEF}), hid::IOReturn::Success);
    runUntilIdle();
    EXPECT_EQ(written().back(), (std::vector<uint8_t>{kLED, 0xEF}));
    device->close();
}

TEST_F(HIDOutputQueueTest, AnUnpluggedDeviceRefusesWithNoDeviceEvenToAThreadThatOutlivesIt)
{
    ASSERT_EQ(device->outputQueue(), queue) << "one queue per device";
    sim().setReportFailure(id, kLED, hid::IOReturn::Error);
    // Accepted although the device will refuse it. This gives one refusal through the handler
    // while the device is present, to set against the NoDevice results below.
    EXPECT_EQ(queue->post(hid::ReportType::Output, kLED, {kLED, 1}), hid::IOReturn::Success);
    runUntilIdle();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].result, hid::IOReturn::Error);

    sim().unplug(id);
    runUntilIdle();
    EXPECT_FALSE(device->isPresent());
    EXPECT_EQ(queue->post(hid::ReportType::Output, kLED, {kLED, 2}), hid::IOReturn::NoDevice);

    // The queue a thread still holds answers the same once the device object
    // itself is gone.
    manager.reset();
    // With the manager and the device let go, the fixture's queue pointer and the thread's copy
    // are what keep the queue alive.
    device.reset();
    std::thread late([queue = queue] {
        EXPECT_EQ(queue->post(hid::ReportType::Output, kLED, {kLED, 3}), hid::IOReturn::NoDevice);
    });
    late.join();
    runUntilIdle();
    // Still the one refusal from before the unplug: posts to a device that is gone are answered by
    // their return value and never reach the handler.
    EXPECT_EQ(refused.size(), 1u);
}

} // namespace
