/*
 * Carries reports from posting threads to the backend through one deque and one writer thread.
 * post() appends under mutex_ and wakes writerLoop(), which takes the oldest report, writes it
 * with the mutex released and passes a failure to refuse(), which brings it to the main run loop.
 * start() supplies the backend and the thread; stop() joins the writer, drops the backend and then
 * refuses what was still waiting.
 */
#include "hid/HIDOutputQueue.h"

#include "hid/HIDBackend.h"
#include "hid/HIDDevice.h"

#include "ns/Log.h"
#include "ns/RunLoop.h"

namespace hid {

OutputQueue::OutputQueue(DeviceID device, std::weak_ptr<Device> owner) : device_(device), owner_(std::move(owner)) {}

OutputQueue::~OutputQueue()
{
    // The device stops its queue before it goes; this only keeps a thread
    // from outliving the object whatever happens.
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Gives back the unit of background work post() took for each report still queued.
        for (size_t i = 0; i < pending_.size(); ++i)
            ns::RunLoop::main().endBackgroundWork();
        pending_.clear();
    }
    wake_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

IOReturn OutputQueue::post(ReportType type, uint32_t reportID, std::vector<uint8_t> report)
{
    // A nonzero id must also be the report's first byte: id 5 needs report[0] == 5. Id 0 leaves
    // the first byte unchecked.
    if (report.empty() || type == ReportType::Input || reportID > 0xFF || (reportID != 0 && report[0] != reportID))
        return IOReturn::BadArgument;
    {
        std::lock_guard lock(mutex_);
        if (!backend_ || stopping_)
            return closedReason_;
        pending_.push_back(Pending{type, reportID, std::move(report)});
        // Counted under the mutex, so the writer cannot take the report and end the work before it
        // has begun.
        ns::RunLoop::main().beginBackgroundWork();
    }
    wake_.notify_one();
    return IOReturn::Success;
}

size_t OutputQueue::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size() + (writing_ ? 1 : 0);
}

void OutputQueue::start(std::shared_ptr<Backend> backend)
{
    std::lock_guard lock(mutex_);
    if (backend_ || !backend)
        return;
    backend_ = std::move(backend);
    stopping_ = false;
    writer_ = std::thread([this] { writerLoop(); });
}

void OutputQueue::stop(IOReturn reason)
{
    std::deque<Pending> refused;
    {
        std::lock_guard lock(mutex_);
        // Set even when already closed, so a device unplugged after a close changes the answer of
        // later posts.
        closedReason_ = reason;
        if (!backend_)
            return;
        stopping_ = true;
        refused.swap(pending_);
    }
    wake_.notify_all();
    // The report being written finishes first; the caller closes the
    // device after this returns.
    if (writer_.joinable())
        writer_.join();
    {
        std::lock_guard lock(mutex_);
        // Reset after the join, because writerLoop() uses a raw pointer to the backend while
        // unlocked.
        backend_.reset();
    }
    for (Pending& report : refused)
        refuse(reason, std::move(report));
}

void OutputQueue::writerLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_)
            return;
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        writing_ = true;
        Backend* backend = backend_.get();
        lock.unlock();
        const IOReturn result = backend->setReport(device_, next.type, next.bytes);
        lock.lock();
        writing_ = false;
        lock.unlock();
        // The run loop sees the work end only once the queue says so too.
        if (result == IOReturn::Success)
            ns::RunLoop::main().endBackgroundWork();
        else
            refuse(result, std::move(next));
        lock.lock();
    }
}

void OutputQueue::refuse(IOReturn result, Pending report)
{
    ns::RunLoop::main().async([self = shared_from_this(), result, report = std::move(report)] {
        auto device = self->owner_.lock();
        if (device && self->errorHandler_) {
            // A copy, so the handler may replace itself through setErrorHandler() while it runs.
            auto handler = self->errorHandler_;
            handler(result, *device, report.type, report.reportID, report.bytes);
            return;
        }
        ns::Log::write(ns::LogSeverity::Warning, "hid",
                       "output report " + std::to_string(report.reportID) + " of device " +
                           std::to_string(self->device_) + " not written: " + toString(result));
    });
    // Ended after the callback is queued, so the run loop does not look idle in between.
    ns::RunLoop::main().endBackgroundWork();
}

} // namespace hid
