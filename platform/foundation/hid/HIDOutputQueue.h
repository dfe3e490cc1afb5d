#pragma once
// hid::OutputQueue: output and feature reports for one device, posted from
// any thread. hid::Device itself belongs to the main thread; code that talks
// to a device from threads of its own (a headset's call-control library)
// posts its reports here instead.
//
// Each device has one queue (Device::outputQueue()), with a writer thread of
// its own while the device is open. Reports are written in the order they
// were posted, one at a time; post() never waits for the device. A report
// the device refuses, and one still waiting when the device is closed or
// unplugged (NotOpen, NoDevice), reaches the error handler on the main run
// loop, never on the posting thread; without a handler it is logged. Nothing
// posted is dropped silently.
//
// A closed device's queue refuses posts (NotOpen) until the device opens
// again; closing waits for the report being written, so the device never
// sees a write after it was closed. While reports are pending they count as
// background work of the main run loop, so virtual-time tests see them
// written before a pass.

#include "hid/HIDTypes.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hid {

class Backend;
class Device;

class OutputQueue : public std::enable_shared_from_this<OutputQueue> {
public:
    using ErrorHandler = std::function<void(IOReturn result, Device& device, ReportType type, uint32_t reportID,
                                            const std::vector<uint8_t>& report)>;

    OutputQueue(DeviceID device, std::weak_ptr<Device> owner);
    ~OutputQueue();
    OutputQueue(const OutputQueue&) = delete;
    OutputQueue& operator=(const OutputQueue&) = delete;

    // --- Any thread ----------------------------------------------------------
    // Queues a report (as Device::setReport takes it): Success when it will
    // be written; BadArgument for a report setReport would refuse, NotOpen
    // while the device is closed and NoDevice once it is unplugged, and then
    // nothing is queued.
    IOReturn post(ReportType type, uint32_t reportID, std::vector<uint8_t> report);
    // Reports posted and not yet written or refused.
    size_t pendingCount() const;

    // --- Main thread ---------------------------------------------------------
    // Receives each report that was not written (empty: they are logged).
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

    // For hid::Device: the device opened on backend (the writer starts); it
    // closed or went (queued reports are refused with `reason`, and the call
    // returns once no write is under way).
    void start(std::shared_ptr<Backend> backend);
    void stop(IOReturn reason);

private:
    struct Pending {
        ReportType type;
        uint32_t reportID;
        std::vector<uint8_t> bytes;
    };

    void writerLoop();
    // Hands a report that was not written to the main run loop.
    void refuse(IOReturn result, Pending report);

    const DeviceID device_;
    const std::weak_ptr<Device> owner_;
    ErrorHandler errorHandler_;  // main thread

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> pending_;
    std::shared_ptr<Backend> backend_;  // while the device is open
    bool writing_ = false;              // a report is with the backend
    bool stopping_ = false;
    IOReturn closedReason_ = IOReturn::NotOpen;  // what a post answers while closed
    std::thread writer_;                // touched by the main thread only
};

} // namespace hid
